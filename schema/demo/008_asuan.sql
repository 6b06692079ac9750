-- Demo plant: an Asuan line. Its PLC hands each box over through Modbus holding registers
-- (the demo runs zenta-sim-plc on port 9203): HR10 the station's ready flag, HR11 the PLC's
-- data-ready flag, HR100 to HR131 the character codes of the box string.
INSERT INTO zenta_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, fornecedor_esteira_automat,
     utiliza_esteira_automatizada, imprime_etiqueta_erro, timeout_pesagem,
     host_automatizacao, port_automatizacao)
VALUES (4, 1, 'Linha Asuan', 1, 'Asuan', 1, 0, 3000, NULL, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida)
VALUES (4, 'Embalagem - Linha Asuan', 'M', 'M')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.linha_producao_processo
    (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, agrupar,
     imprimir_etiqueta)
VALUES (4, 4, 4, 1, 1, 1)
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
