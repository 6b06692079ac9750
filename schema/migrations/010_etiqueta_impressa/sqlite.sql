-- The station lists, when it starts, the boxes of its line left without a label.
CREATE INDEX zenta_pcp.producao_automatica_etiqueta_ix
    ON producao_automatica (id_linha_producao, etiqueta_impressa, data_criacao);
