CREATE INDEX zenta_pcp.lote_entrada_rastreio_ix ON lote_entrada (id_rastreio_origem);
CREATE INDEX zenta_pcp.recepcao_item_rastreado_recepcao_ix
    ON recepcao_item_rastreado (id_recepcao_produto);
CREATE INDEX zenta_pec.entrada_desossa_retorno_ordem_ix
    ON entrada_desossa_retorno (id_ordem_producao);
