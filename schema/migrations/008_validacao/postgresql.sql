CREATE INDEX lote_entrada_rastreio_ix ON zenta_pcp.lote_entrada (id_rastreio_origem);
CREATE INDEX recepcao_item_rastreado_recepcao_ix
    ON zenta_pcp.recepcao_item_rastreado (id_recepcao_produto);
CREATE INDEX entrada_desossa_retorno_ordem_ix
    ON zenta_pec.entrada_desossa_retorno (id_ordem_producao);
