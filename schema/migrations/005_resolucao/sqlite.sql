-- SQLite: sequences, indexes and the sample flag as 'S' / 'N'. The host functions the order
-- and lot statements call are C++ callbacks (db/SqliteFuncoesProducao.cpp).

SELECT create_sequence('zenta_pcp.sq_lote_separacao', 1);

CREATE INDEX zenta_pcp.item_tabela_pcp_tabela_ix ON item_tabela_pcp (id_tabela_pcp);
CREATE INDEX zenta_pcp.tabela_pcp_programacao_ix
    ON tabela_pcp (id_linha_producao, data_programacao);
CREATE INDEX zenta_pcp.historico_horas_tabela_pcp_ix ON historico_horas_tabela_pcp (id_tabela_pcp);
CREATE INDEX zenta_pcp.lote_separacao_produto_ix ON lote_separacao (sequencial_produto, data_lote);
CREATE INDEX zenta_pcp.lote_separacao_data_ix ON lote_separacao (data_lote);
CREATE INDEX zenta_pcp.pre_etiqueta_lote_ix ON pre_etiqueta (id_lote_separacao);
CREATE INDEX zenta_pcp.pre_etiqueta_produto_ix ON pre_etiqueta (sequencial_produto, data_criacao);
CREATE INDEX zenta_pcp.producao_automatica_pre_etiqueta_ix
    ON producao_automatica (id_pre_etiqueta);
CREATE INDEX zenta_pcp.lote_entrada_tabela_ix ON lote_entrada (id_tabela_pcp);

-- The sample flag was numeric (1 = sample); the station writes 'S' / 'N'. A column's type
-- cannot change here: the flag moves to a new column of that name.
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN amostra_sn VARCHAR(1) DEFAULT 'N';
UPDATE zenta_pcp.pre_etiqueta
   SET amostra_sn = CASE WHEN amostra IS NULL THEN NULL WHEN amostra = 1 THEN 'S' ELSE 'N' END;
ALTER TABLE zenta_pcp.pre_etiqueta DROP COLUMN amostra;
ALTER TABLE zenta_pcp.pre_etiqueta RENAME COLUMN amostra_sn TO amostra;
