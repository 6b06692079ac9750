-- The companies the connected user may work for.
CREATE VIEW zenta.empresas_permitidas AS
    SELECT codigo_empresa FROM zenta.usuario_empresa WHERE usuario = current_db_user();

CREATE INDEX producao_automatica_data_ix ON zenta_pcp.producao_automatica (data_criacao);
CREATE INDEX pre_etiqueta_alfa_ix ON zenta_pcp.pre_etiqueta (id_alfa);

CREATE SEQUENCE zenta_pcp.sq_producao_automatica;
