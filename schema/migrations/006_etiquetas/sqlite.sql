SELECT create_sequence('zenta_pcp.sq_lote_entrada', 1);
SELECT create_sequence('zenta_pcp.sq_numero_caixa', 1);
SELECT create_sequence('zenta_pcp.sq_lote_entrada_lote_abate', 1);

CREATE INDEX zenta_pcp.lote_entrada_item_ix ON lote_entrada (id_item_tabela_pcp);
