-- Demo plant: the automated lines of company 1, one per kind of station: a Torfresma
-- conveyor (it connects to the station), an Aplipack conveyor (the station connects to it)
-- and a line with a barcode reader and a scale.
INSERT INTO zenta_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, fornecedor_esteira_automat,
     utiliza_esteira_automatizada, imprime_etiqueta_erro, timeout_pesagem,
     host_automatizacao, port_automatizacao)
VALUES
    (1, 1, 'Linha Torfresma', 1, 'Torfresma', 1, 0, 3000, '127.0.0.1', 9201),
    (2, 1, 'Linha Aplipack', 1, 'Aplipack', 1, 0, 3000, '127.0.0.1', 9202),
    (3, 1, 'Linha Leitor e Balança', 1, NULL, 1, 0, 3000, NULL, NULL)
ON CONFLICT DO NOTHING;

-- Production parameters of company 1.
INSERT INTO zenta_pcp.parametros
    (codigo_empresa, producao, reprocessamento, reclassificacao, miudos, desossa,
     hora_inicio_dia, atualiza_tara_embalagem, informar_layout_reprocesso,
     impressao_automatica_producao, impressao_automatica_miudos, impressao_automatica_tendal,
     utiliza_estocagem_producao, utiliza_estocagem_miudos, tara_carretilha, tara_gancheira,
     desmontar_pallet_ler_etq_exp, utiliza_controle_paradas)
VALUES (1, 1, 2, 3, 4, 5, '2000-01-01 05:00:00', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.parametro_numero_etiqueta
    (codigo_empresa, imprime_lote_abate_testeira, imprime_empresa)
VALUES (1, 0, 1)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 0)
ON CONFLICT DO NOTHING;

-- One packing process per line, weighed by the station at the output.
INSERT INTO zenta_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida)
VALUES
    (1, 'Embalagem - Linha Torfresma', 'M', 'M'),
    (2, 'Embalagem - Linha Aplipack', 'M', 'M'),
    (3, 'Embalagem - Linha Leitor e Balança', 'M', 'M')
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.linha_producao_processo
    (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, agrupar,
     imprimir_etiqueta)
VALUES (1, 1, 1, 1, 1, 1), (2, 2, 2, 1, 1, 1), (3, 3, 3, 1, 1, 1)
ON CONFLICT DO NOTHING;

-- Products. The codes have six digits, the width an Aplipack conveyor sends; a tare of 0
-- makes the station take the box's own tare.
INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, tara_producao)
VALUES
    (1, 100101, 'Picanha Bovina Resfriada', 0.450),
    (2, 100102, 'Contrafilé Bovino Resfriado', 0.450),
    (3, 100201, 'Costela Suína Congelada', 0.600),
    (4, 100202, 'Pernil Suíno Resfriado', 0)
ON CONFLICT DO NOTHING;

-- Twenty pre-printed labels per line, the products taking turns: Torfresma 1000000001 to
-- 1000000020, Aplipack 1000000021 to 1000000040 (with the 7-character codes A100021 to
-- A100040 the conveyor reads), reader and scale 1000000041 to 1000000060.
WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
INSERT INTO zenta_pcp.pre_etiqueta
    (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, amostra, data_criacao)
SELECT 1000000000 + i,
       CASE WHEN i BETWEEN 21 AND 40 THEN 'A' || (100000 + i) END,
       (i - 1) / 20 + 1,
       (i - 1) % 4 + 1,
       'N',
       sysdate()
  FROM n
 WHERE true
ON CONFLICT DO NOTHING;
