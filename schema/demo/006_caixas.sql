-- Demo plant: what a box needs to be resolved. Packing lines (origin "P"), products with
-- packaging and tares, the company's default order and an order programmed for the day the
-- plant was loaded, destinations with and without separation lots and sampling.
--
-- What the demo boxes meet on the Torfresma line (pre-label -> product):
--   1000000001 Picanha, export order: first box of a separation lot, kept as a sample
--   1000000002 Contrafilé, standard weight 10 kg +/- 0.5: 9.85 kg gross is out of range
--   1000000003 Costela in a plastic bag: more pieces than the item allows
--   1000000004 Pernil, default order: passes every check
--   1000000008 Pernil: heavier than the product allows
--   1000000061 Meia carcaça (trolley and hook): passes every check
UPDATE zenta_pcp.linha_producao SET tipo_processo = 'D'
 WHERE tipo_processo IS NULL AND id_linha_producao IN (1, 2, 3);

INSERT INTO zenta_ven.linha (sequencial_linha, descricao, origem)
VALUES (1, 'Cortes embalados', 'P')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_mat.material (codigo_material, descricao, codigo_almoxarifado)
VALUES (1, 'Produto acabado', 10)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_ven.embalagem
    (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES
    (1, 'Caixa de papelão 20 kg', 0.45, 0, NULL),
    (2, 'Caixa com saco plástico', 0.6, 1, 0.05),
    (3, 'Sem embalagem', 0, 0, NULL)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, tara_producao)
VALUES (5, 100301, 'Meia Carcaça Suína', 0)
ON CONFLICT DO NOTHING;

UPDATE zenta_ven.produto
   SET sequencial_linha = 1, codigo_material = 1,
       id_embalagem = CASE sequencial_produto WHEN 3 THEN 2 WHEN 5 THEN 3 ELSE 1 END,
       peso_bruto = CASE sequencial_produto WHEN 5 THEN 50 ELSE 12 END,
       peso_liquido = CASE sequencial_produto WHEN 5 THEN 50 ELSE 10 END,
       dias_validade = CASE sequencial_produto WHEN 3 THEN 365 ELSE 30 END,
       permite_peso_padrao = CASE sequencial_produto WHEN 2 THEN 1 ELSE 0 END,
       tipo_peso_padrao = CASE sequencial_produto WHEN 2 THEN 'V' END,
       variacao_peso_padrao_minimo = CASE sequencial_produto WHEN 2 THEN 0.5 END,
       variacao_peso_padrao_maximo = CASE sequencial_produto WHEN 2 THEN 0.5 END,
       tipo_classificacao = CASE sequencial_produto WHEN 5 THEN 'CCO' END,
       utiliza_gancheira = CASE sequencial_produto WHEN 5 THEN 1 ELSE 0 END,
       tara_gancheira = CASE sequencial_produto WHEN 5 THEN 0.8 END
 WHERE sequencial_linha IS NULL AND sequencial_produto BETWEEN 1 AND 5;

UPDATE zenta_pcp.parametros SET tara_carretilha = 1.2, tara_gancheira = 0.5
 WHERE codigo_empresa = 1 AND tara_carretilha = 0 AND id_tabela_pcp IS NULL;

-- Destinations: the internal market keeps no lots; the export destination groups each
-- product's boxes into lots of 500 kg and samples the first, the last and two more.
INSERT INTO zenta_pec.destino_abate
    (id_destino_abate, descricao, sigla, mercado_interno, tipo_destino, modelo_rastreabilidade,
     utiliza_controle_peca, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote,
     tempo_parada_lote, coleta_primeira_caixa_lote, coleta_aleatoria_caixa_lote,
     qtde_caixa_coleta_lote, coleta_ultima_caixa_lote, utiliza_coleta_lote, controle_lote_por_op)
VALUES
    (1, 'Mercado interno', 'MI', 1, 'D', 'N', 0, 0, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0),
    (2, 'Exportação União Europeia', 'UE', 0, 'E', 'S', 0, 1, 500, '{DATA}-{PRODUTO}-{SEQ}',
     1, 1, 1, 2, 1, 1, 0)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_ven.ordem_venda (id_ordem_venda, codigo_empresa, id_destino_abate)
VALUES (1, 1, 1), (2, 1, 2)
ON CONFLICT DO NOTHING;

-- Order 1 is the company's default order (no programming date, any line); order 2 is
-- programmed for the Torfresma line on the production day the plant was loaded on
-- (the loader fills it in: at 02:30 that is still yesterday, the lines' day starting at 05:00).
INSERT INTO zenta_pcp.tabela_pcp
    (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, data_programacao,
     situacao, prioridade, operacao, utiliza_controle_producao)
VALUES
    (1, 1, 'Produção geral', NULL, NULL, 'A', 9, 'P', 0),
    (2, 1, 'Exportação do dia', 1, {DIA_PRODUCAO}, 'A', 1, 'P', 0)
ON CONFLICT DO NOTHING;

UPDATE zenta_pcp.parametros SET id_tabela_pcp = 1
 WHERE codigo_empresa = 1 AND id_tabela_pcp IS NULL;

-- The station searches the items of the process it has selected for the line (process n
-- on line n): the default order has an item of every product for each line's process.
INSERT INTO zenta_pcp.item_tabela_pcp
    (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao,
     id_processo, id_ordem_venda, quantidade_produzir, tolerancia, tipo_unidade_medida,
     qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem, tara_ordem_producao,
     fator_rastreabilidade_desossa)
SELECT 10 * p.id_processo + s.sequencial_produto, 1, s.sequencial_produto, 'A',
       s.sequencial_produto, p.id_processo, 1, 10000, 0, 'P',
       CASE s.sequencial_produto WHEN 5 THEN 0 ELSE 1 END,
       CASE s.sequencial_produto WHEN 5 THEN 2 ELSE 20 END,
       CASE s.sequencial_produto WHEN 3 THEN 0.2 END,
       CASE s.sequencial_produto WHEN 3 THEN 0.6 END, 1
  FROM zenta_ven.produto s, zenta_pcp.processo p
 WHERE s.sequencial_produto BETWEEN 1 AND 5 AND p.id_processo BETWEEN 1 AND 3
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.item_tabela_pcp
    (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao,
     id_processo, id_ordem_venda, quantidade_produzir, tolerancia, tipo_unidade_medida,
     qtd_minima_pecas, qtd_maxima_pecas, fator_rastreabilidade_desossa)
VALUES
    (101, 2, 1, 'A', 1, 1, 2, 2000, 5, 'P', 1, 20, 1),
    (102, 2, 2, 'A', 2, 1, 2, 2000, 5, 'P', 1, 20, 1)
ON CONFLICT DO NOTHING;

-- Carcass pre-labels of the Torfresma line.
INSERT INTO zenta_pcp.pre_etiqueta
    (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra, data_criacao)
VALUES
    (1000000061, 1, 5, 'N', sysdate()),
    (1000000062, 1, 5, 'N', sysdate()),
    (1000000063, 1, 5, 'N', sysdate())
ON CONFLICT DO NOTHING;
