-- Demo plant: box labels. Products 1 to 3 print a ZPL layout (203 and 300 dpi), product 4 a
-- text layout; boxes are numbered with eight digits followed by the line's factory code; the
-- demo station prints at 203 dpi on the raw TCP printer of 004_estacao.sql.
INSERT INTO zenta_ven.layout_exp
    (id_layout_exp, descricao, tipo, ativo, novo_layout, sql, layout_etiqueta,
     layout_etiqueta_300dpi)
VALUES (101, 'Caixa - ZPL', 'E', 1, 1,
        'select p.codigo_produto, p.descricao, :numero_caixa numero_caixa, :peso peso, '
        || 'to_char(:data_producao, ''DD/MM/YYYY'') data_producao from zenta_ven.produto p '
        || 'where p.sequencial_produto = :sequencial_produto',
        '^XA^CI28^FO40,30^A0N,40,40^FD<<DESCRICAO>>^FS^FO40,90^A0N,30,30^FDProduto <<CODIGO_PRODUTO>>^FS'
        || '^FO40,140^A0N,30,30^FDPeso liquido <<PESO>> kg^FS^FO40,190^A0N,30,30^FDProducao <<DATA_PRODUCAO>>^FS'
        || '^FO40,250^BY3^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ',
        '^XA^CI28^FO60,45^A0N,60,60^FD<<DESCRICAO>>^FS^FO60,135^A0N,45,45^FDProduto <<CODIGO_PRODUTO>>^FS'
        || '^FO60,210^A0N,45,45^FDPeso liquido <<PESO>> kg^FS^FO60,285^A0N,45,45^FDProducao <<DATA_PRODUCAO>>^FS'
        || '^FO60,375^BY4^BCN,150,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_ven.layout_exp (id_layout_exp, descricao, tipo, ativo, novo_layout, sql)
VALUES (102, 'Caixa - texto', 'E', 1, 0,
        'select p.descricao, :numero_caixa numero_caixa, :peso peso from zenta_ven.produto p '
        || 'where p.sequencial_produto = :sequencial_produto')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)
VALUES (1021, 102, 1, 1), (1022, 102, 2, 0)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_ven.layout_exp_campo
    (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo,
     elimina_espaco_vazio)
VALUES (10211, 1021, 1, 'C', NULL, 8, 'CAIXA', 0),
       (10212, 1021, 2, 'V', NULL, 12, 'NUMERO_CAIXA', 0),
       (10221, 1022, 1, 'V', NULL, 40, 'DESCRICAO', 1),
       (10222, 1022, 2, 'C', NULL, 3, ' - ', 0),
       (10223, 1022, 3, 'V', '9G990D000', 10, 'PESO', 1),
       (10224, 1022, 4, 'C', NULL, 3, ' kg', 0)
ON CONFLICT DO NOTHING;

UPDATE zenta_mat.material SET id_layout_exp = 101
 WHERE codigo_material = 1 AND id_layout_exp IS NULL;
INSERT INTO zenta_mat.material (codigo_material, descricao, codigo_almoxarifado, id_layout_exp)
VALUES (2, 'Produto acabado - etiqueta texto', 10, 102)
ON CONFLICT DO NOTHING;
UPDATE zenta_ven.produto SET codigo_material = 2
 WHERE sequencial_produto = 4 AND codigo_material = 1;

INSERT INTO zenta_mat.tipo_movimentacao (codigo_tipo_movimentacao, codigo_especie)
VALUES (1, 'PRD'), (2, 'REP'), (3, 'RCL')
ON CONFLICT DO NOTHING;

UPDATE zenta_pcp.parametro_numero_etiqueta SET formato_numero_caixa = '00000000'
 WHERE codigo_empresa = 1 AND formato_numero_caixa IS NULL;
UPDATE zenta_pcp.linha_producao SET codigo_fabrica = id_linha_producao
 WHERE codigo_empresa = 1 AND codigo_fabrica IS NULL;
UPDATE zenta_pcp.parametro_balanca SET resolucao_impressora_zebra = '1'
 WHERE id_parametro_balanca = 1 AND resolucao_impressora_zebra IS NULL;
