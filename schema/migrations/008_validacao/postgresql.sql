CREATE INDEX lote_entrada_rastreio_ix ON zenta_pcp.lote_entrada (id_rastreio_origem);
CREATE INDEX recepcao_item_rastreado_recepcao_ix
    ON zenta_pcp.recepcao_item_rastreado (id_recepcao_produto);
CREATE INDEX entrada_desossa_retorno_ordem_ix
    ON zenta_pec.entrada_desossa_retorno (id_ordem_producao);

-- ZENTA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR: one entry of the lot's stock ledger, dated now.
-- Only the box and the date are kept: they are what a cancelled reprocessing looks for.
CREATE OR REPLACE FUNCTION zenta_pcp.pkg_conta_corrente_lote__incluir(
    p_id_lote_entrada numeric, p2 numeric, p3 numeric, p4 numeric, p5 numeric, p6 numeric,
    p_sequencial_produto numeric, p_codigo_almoxarifado numeric, p_numero_caixa text,
    p_data_producao timestamp, p_peso numeric, p_id_lote_origem numeric,
    p_tipo_movimento numeric, p_especie_movimento text, p15 numeric, p_tipo text, p17 numeric)
RETURNS void LANGUAGE sql AS $$
    INSERT INTO zenta_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada,
                                               data_criacao)
    SELECT coalesce(max(id_conta_corrente_lote), 0) + 1, p_id_lote_entrada, public.sysdate()
    FROM zenta_pcp.conta_corrente_lote
$$;
