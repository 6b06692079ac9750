-- Demo plant: what a validated label is checked against. Stock of company 1 may be dated up
-- to 30 days ahead; the products are weighed in kilograms and described in language 1;
-- Pernil (product 4) belongs to a family with yield parameters, is made from a traced
-- reception of 500 kg and takes back "MC" pieces (half carcasses) as raw-material returns.
INSERT INTO zenta_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao)
VALUES (10, 1, 'Câmara de produto acabado')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque)
VALUES (1, 30)
ON CONFLICT DO NOTHING;

UPDATE zenta_ven.produto
   SET codigo_almoxarifado = 10, codigo_unidade_medida = 'KG',
       tipo_peca = CASE sequencial_produto WHEN 5 THEN 'MC' END
 WHERE codigo_almoxarifado IS NULL AND sequencial_produto BETWEEN 1 AND 5;

INSERT INTO zenta_ven.produto_pcp (sequencial_produto, id_idioma, descricao)
SELECT p.sequencial_produto, 1, p.descricao
  FROM zenta_ven.produto p
 WHERE p.sequencial_produto BETWEEN 1 AND 5
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.familia (id_familia, descricao)
VALUES (1, 'Suínos')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.grupo (id_grupo, descricao, id_familia)
VALUES (1, 'Pernil', 1)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, codigo_material)
VALUES (1, 1, 1)
ON CONFLICT DO NOTHING;

UPDATE zenta_ven.produto SET id_grupo = 1
 WHERE sequencial_produto = 4 AND id_grupo IS NULL;

INSERT INTO zenta_ven.recepcao_produto
    (id_recepcao_produto, data_recepcao, tipo_certificado, certificado_sanitario)
VALUES (1, {DIA_PRODUCAO}, 'GTA', '123456')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.recepcao_item_rastreado
    (id_recepcao_item_rastreado, id_recepcao_produto, sequencial_produto, ignorar_recepcao, sif,
     lote, data_producao, data_validade)
VALUES (1, 1, 4, 0, '1234', 'L-001', {DIA_PRODUCAO}, ora_add_months({DIA_PRODUCAO}, 1))
ON CONFLICT DO NOTHING;

-- The received weight is a box row of the reception item, outside any order.
INSERT INTO zenta_pcp.lote_entrada
    (id_lote_entrada, sequencial_produto, numero_caixa, peso, quantidade, data_producao,
     id_item_recepcao_produto, id_rastreio_origem, id_recepcao_origem)
VALUES (900001, 4, 'RECEPCAO-1', 500, 0, {DIA_PRODUCAO}, 1, 1, 1)
ON CONFLICT DO NOTHING;

UPDATE zenta_pcp.parametros SET id_parametros = 1
 WHERE codigo_empresa = 1 AND id_parametros IS NULL;

INSERT INTO zenta_pcp.parametros_produto_retorno
    (id_parametros_produto_retorno, id_parametros, sequencial_produto, tipo_peca_retorno)
VALUES (1, 1, 4, 'MC')
ON CONFLICT DO NOTHING;
