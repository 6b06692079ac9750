CREATE SEQUENCE zenta_pcp.sq_lote_entrada;
CREATE SEQUENCE zenta_pcp.sq_numero_caixa;
CREATE SEQUENCE zenta_pcp.sq_lote_entrada_lote_abate;

CREATE INDEX lote_entrada_item_ix ON zenta_pcp.lote_entrada (id_item_tabela_pcp);
