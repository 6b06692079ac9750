-- The host's core tables the plug-in reads and writes.
-- Types valid on both engines: NUMERIC for Oracle NUMBER, VARCHAR, TEXT and TIMESTAMP(0)
-- for Oracle DATE (SQLite keeps it as the text "YYYY-MM-DD HH:MM:SS"). Binary columns,
-- indexes, views and functions belong to the engine parts.

-- Session rows and IN lists belong to one database session, as they do in the host:
-- the tables carry the session id, and the engine parts publish the views
-- zenta.zenta_session and zenta.clausula_in that show and change only the calling
-- session's rows.
CREATE TABLE zenta.zenta_session_dados (
    id_sessao  VARCHAR(36)   NOT NULL,
    name       VARCHAR(100)  NOT NULL,
    c_value    VARCHAR(4000),
    n_value    NUMERIC
);

CREATE TABLE zenta.clausula_in_dados (
    id_sessao  VARCHAR(36)   NOT NULL,
    chave      NUMERIC(10)   NOT NULL,
    numero     NUMERIC,
    data       TIMESTAMP(0),
    caracter   VARCHAR(4000)
);

-- Installation settings: exactly one row, one column per setting.
CREATE TABLE zenta.config_zenta (
    id_config_zenta     NUMERIC(1)   DEFAULT 1 NOT NULL PRIMARY KEY
                                     CHECK (id_config_zenta = 1),
    utiliza_rendimento  NUMERIC(1)   DEFAULT 0 NOT NULL
                                     CHECK (utiliza_rendimento IN (0, 1)),
    nome_instalacao     VARCHAR(100)
);

INSERT INTO zenta.config_zenta (id_config_zenta, utiliza_rendimento) VALUES (1, 0);

-- Companies. LOGOTIPO (the picture) is added by the engine parts.
CREATE TABLE zenta_fis.empresa (
    codigo_empresa  NUMERIC(5)    NOT NULL PRIMARY KEY,
    razao_social    VARCHAR(100)  NOT NULL,
    nome_fantasia   VARCHAR(60),
    cnpj            VARCHAR(18),
    inscricao_estadual VARCHAR(20),
    cidade          VARCHAR(60),
    uf              CHAR(2),
    sif             NUMERIC(6),
    ativa           NUMERIC(1)    DEFAULT 1 NOT NULL
);

-- Label layouts: a new layout (NOVO_LAYOUT = 1) holds printer-language templates per
-- resolution and the query that feeds them; a text layout is described by records and
-- fields of its own tables.
CREATE TABLE zenta_ven.layout_exp (
    id_layout_exp           NUMERIC(10)   NOT NULL PRIMARY KEY,
    descricao               VARCHAR(100)  NOT NULL,
    prefixo                 VARCHAR(20),
    extensao                VARCHAR(10),
    tipo                    VARCHAR(1),
    id_idioma               NUMERIC(5),
    sql                     TEXT,
    ativo                   NUMERIC(1)    DEFAULT 1 NOT NULL,
    novo_layout             NUMERIC(1)    DEFAULT 0,
    layout_etiqueta         TEXT,
    layout_etiqueta_300dpi  TEXT,
    layout_etiqueta_600dpi  TEXT,
    data_utilizacao         TIMESTAMP(0)
);
