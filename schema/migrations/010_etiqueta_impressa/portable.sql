-- Whether the label of a registered box came out of the printer: 0 on the registration
-- record until the label job reports it printed, then 1. Null on older rows and on every
-- other record kind.
ALTER TABLE zenta_pcp.producao_automatica ADD COLUMN etiqueta_impressa NUMERIC(1);
