-- The host's integrations the plug-in calls: the accounting inconsistencies shown after an
-- online accounting failure, and the scale port a station detected.

-- Inconsistencies of a failed accounting run. The host keeps them per database session (its
-- package state and a session-private table), so one station's clean-up never removes what
-- another station is showing: the rows carry the session id, and the engine parts publish
-- the view zenta_fis.inconsistencia_contabilizacao with the calling session's recorded rows.
-- GRAVADA is 0 while a row is only in the package state (registered, not recorded yet).
CREATE TABLE zenta_fis.inconsistencia_contabil_dados (
    id_inconsistencia  INTEGER        NOT NULL PRIMARY KEY,
    id_sessao          VARCHAR(36)    NOT NULL,
    gravada            NUMERIC(1)     DEFAULT 1 NOT NULL,
    codigo_empresa     NUMERIC(5),
    data               TIMESTAMP(0),
    chave              NUMERIC(12),
    especie            VARCHAR(20),
    documento          VARCHAR(30),
    descricao_erro     VARCHAR(4000),
    valor              NUMERIC(15,2)
);
