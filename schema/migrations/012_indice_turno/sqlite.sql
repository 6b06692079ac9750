-- The shift panel reads a day's records by date and, of each, its line, message, label state
-- and stock entry: the date index carries those columns, so that the day is read from the
-- index alone, without a visit to every row. PostgreSQL keeps the narrow index: a message of
-- up to 4000 characters could outgrow one of its index entries.
DROP INDEX zenta_pcp.producao_automatica_data_ix;
CREATE INDEX zenta_pcp.producao_automatica_data_ix ON producao_automatica
    (data_criacao, id_linha_producao, mensagem_erro, etiqueta_impressa, id_lote_entrada);
