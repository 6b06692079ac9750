-- Demo plant: an Asuan line. Its PLC hands each box over through Modbus holding registers
-- (the demo runs zenta-sim-plc on port 9203): HR10 the station's ready flag, HR11 the PLC's
-- data-ready flag, HR100 to HR131 the character codes of the box string.
INSERT INTO zenta_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, fornecedor_esteira_automat,
     utiliza_esteira_automatizada, imprime_etiqueta_erro, timeout_pesagem,
     host_automatizacao, port_automatizacao)
VALUES (4, 1, 'Linha Asuan', 1, 'Asuan', 1, 0, 3000, NULL, NULL)
ON CONFLICT DO NOTHING;

-- A packing line, as the others (the boxes' origin follows from it).
UPDATE zenta_pcp.linha_producao SET tipo_processo = 'D'
 WHERE tipo_processo IS NULL AND id_linha_producao = 4;
-- Its factory code, which the company's box numbers carry, as for the other lines.
UPDATE zenta_pcp.linha_producao SET codigo_fabrica = 4
 WHERE codigo_fabrica IS NULL AND id_linha_producao = 4;

INSERT INTO zenta_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida)
VALUES (4, 'Embalagem - Linha Asuan', 'M', 'M')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.linha_producao_processo
    (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, agrupar,
     imprimir_etiqueta)
VALUES (4, 4, 4, 1, 1, 1)
ON CONFLICT DO NOTHING;

-- The default order's items for the Asuan line's process, as for the other lines.
INSERT INTO zenta_pcp.item_tabela_pcp
    (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao,
     id_processo, id_ordem_venda, quantidade_produzir, tolerancia, tipo_unidade_medida,
     qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem, tara_ordem_producao,
     fator_rastreabilidade_desossa)
SELECT 40 + s.sequencial_produto, 1, s.sequencial_produto, 'A', s.sequencial_produto, 4, 1,
       10000, 0, 'P',
       CASE s.sequencial_produto WHEN 5 THEN 0 ELSE 1 END,
       CASE s.sequencial_produto WHEN 5 THEN 2 ELSE 20 END,
       CASE s.sequencial_produto WHEN 3 THEN 0.2 END,
       CASE s.sequencial_produto WHEN 3 THEN 0.6 END, 1
  FROM zenta_ven.produto s
 WHERE s.sequencial_produto BETWEEN 1 AND 5
ON CONFLICT DO NOTHING;

-- Twenty pre-labels of the Asuan line, 1000000101 to 1000000120, the products taking turns.
WITH RECURSIVE n (i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 120)
INSERT INTO zenta_pcp.pre_etiqueta
    (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, amostra, data_criacao)
SELECT 1000000000 + i, NULL, 4, (i - 1) % 4 + 1, 'N', sysdate()
  FROM n
 WHERE true
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.usuario_linha_producao (usuario, id_linha_producao)
SELECT u.usuario, 4
  FROM (SELECT 'OPERADOR' AS usuario UNION SELECT current_db_user()) u
 WHERE true
ON CONFLICT DO NOTHING;

-- The demo workstation's PLC tags.
UPDATE zenta_pcp.parametro_balanca
   SET plc_comunicacao = 'OPC',
       plc_tag_server = 'modbus-tcp://127.0.0.1:9203/1',
       plc_tag_identificador = 'HR11',
       plc_tag_read_item1 = 'HR100',
       plc_tag_write_item1 = 'HR10'
 WHERE codigo_empresa = 1 AND estacao = 'ESTACAO-DEMO';
