-- PostgreSQL: sequences, indexes, the sample flag as 'S' / 'N', and the host functions the
-- order and lot statements call (the SQLite twins are C++ callbacks).

CREATE SEQUENCE zenta_pcp.sq_lote_separacao;

CREATE INDEX item_tabela_pcp_tabela_ix ON zenta_pcp.item_tabela_pcp (id_tabela_pcp);
CREATE INDEX tabela_pcp_programacao_ix
    ON zenta_pcp.tabela_pcp (id_linha_producao, data_programacao);
CREATE INDEX historico_horas_tabela_pcp_ix ON zenta_pcp.historico_horas_tabela_pcp (id_tabela_pcp);
CREATE INDEX lote_separacao_produto_ix
    ON zenta_pcp.lote_separacao (sequencial_produto, data_lote);
CREATE INDEX lote_separacao_data_ix ON zenta_pcp.lote_separacao (data_lote);
CREATE INDEX pre_etiqueta_lote_ix ON zenta_pcp.pre_etiqueta (id_lote_separacao);
CREATE INDEX pre_etiqueta_produto_ix ON zenta_pcp.pre_etiqueta (sequencial_produto, data_criacao);
CREATE INDEX producao_automatica_pre_etiqueta_ix
    ON zenta_pcp.producao_automatica (id_pre_etiqueta);
CREATE INDEX lote_entrada_tabela_ix ON zenta_pcp.lote_entrada (id_tabela_pcp);

-- The sample flag was numeric (1 = sample); the station writes 'S' / 'N'.
ALTER TABLE zenta_pcp.pre_etiqueta ALTER COLUMN amostra DROP DEFAULT;
ALTER TABLE zenta_pcp.pre_etiqueta ALTER COLUMN amostra TYPE VARCHAR(1)
    USING CASE WHEN amostra IS NULL THEN NULL WHEN amostra = 1 THEN 'S' ELSE 'N' END;
ALTER TABLE zenta_pcp.pre_etiqueta ALTER COLUMN amostra SET DEFAULT 'N';

-- ZENTA_PCP.PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO(order, line, kind): null when the order is
-- not restricted to a shift, 1 when the server's time lies in its shift
-- [HORA_INICIO_TURNO, HORA_FIM_TURNO) (a shift may pass midnight), else 0.
CREATE OR REPLACE FUNCTION zenta_pcp.pkg_linha_producao__visualizaopturno(
    p_id_tabela_pcp numeric, p_id_linha_producao numeric, p_tipo text)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE
             WHEN t.hora_inicio_turno IS NULL OR t.hora_fim_turno IS NULL THEN NULL
             WHEN t.hora_inicio_turno <= t.hora_fim_turno THEN
               CASE WHEN to_char(public.sysdate(), 'HH24:MI') >= t.hora_inicio_turno
                     AND to_char(public.sysdate(), 'HH24:MI') < t.hora_fim_turno
                    THEN 1 ELSE 0 END
             ELSE
               CASE WHEN to_char(public.sysdate(), 'HH24:MI') >= t.hora_inicio_turno
                      OR to_char(public.sysdate(), 'HH24:MI') < t.hora_fim_turno
                    THEN 1 ELSE 0 END
           END::numeric
      FROM zenta_pcp.tabela_pcp t
     WHERE t.id_tabela_pcp = p_id_tabela_pcp
$$;

-- ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(order): the state its latest
-- hour-history row tells: 'Encerrada', 'Fechada', 'Iniciada'; 'Não Iniciada' without one.
CREATE OR REPLACE FUNCTION zenta_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(
    p_id_tabela_pcp numeric)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(
        (SELECT CASE
                  WHEN h.data_encerramento IS NOT NULL THEN 'Encerrada'
                  WHEN h.data_fechamento IS NOT NULL THEN 'Fechada'
                  WHEN h.data_inicio IS NOT NULL THEN 'Iniciada'
                  ELSE 'Não Iniciada'
                END
           FROM zenta_pcp.historico_horas_tabela_pcp h
          WHERE h.id_tabela_pcp = p_id_tabela_pcp
          ORDER BY h.id_historico_horas_tabela_pcp DESC
          LIMIT 1),
        'Não Iniciada')
$$;

-- ZENTA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(lot date, product code, lot sequence, format):
-- the lot's printed code. The format's {DATA} becomes the date as DDMMYY, {PRODUTO} the
-- product code and {SEQ} the sequence with three digits; without a format,
-- "DDMMYY-SSS".
CREATE OR REPLACE FUNCTION zenta_pcp.pkg_lote_separacao__etiqueta_lote(
    p_data_lote timestamp, p_codigo_produto numeric, p_sequencia_lote numeric,
    p_formatacao text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT replace(replace(replace(
               coalesce(nullif(p_formatacao, ''), '{DATA}-{SEQ}'),
               '{DATA}', to_char(p_data_lote, 'DDMMYY')),
               '{PRODUTO}', coalesce(trim_scale(p_codigo_produto)::text, '')),
               '{SEQ}', lpad(coalesce(trim_scale(p_sequencia_lote)::text, ''), 3, '0'))
$$;

-- ZENTA_VEN.PESO_BRUTO_PRODUTO(product key, net weight, pieces, boxes, box tare): the gross
-- weight of that many pieces and boxes: net weight + boxes x (the given box tare when
-- greater than 0, else the product's packaging weight) + pieces x the product's piece
-- tare. Null for an unknown product.
CREATE OR REPLACE FUNCTION zenta_ven.peso_bruto_produto(
    p_sequencial_produto numeric, p_peso_liquido numeric, p_qtd_pc numeric,
    p_qtd_cx numeric, p_tara numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce(p_peso_liquido, 0)
         + coalesce(p_qtd_cx, 0) * CASE WHEN coalesce(p_tara, 0) > 0 THEN p_tara
                                        ELSE coalesce(e.peso, 0) END
         + coalesce(p_qtd_pc, 0) * coalesce(p.tara_peca, 0)
      FROM zenta_ven.produto p
      LEFT JOIN zenta_ven.embalagem e ON e.id_embalagem = p.id_embalagem
     WHERE p.sequencial_produto = p_sequencial_produto
$$;
