-- The companies the connected user may work for. Objects of an attached file may only name
-- objects of the same file, hence the unqualified name inside.
CREATE VIEW zenta.empresas_permitidas AS
    SELECT codigo_empresa FROM usuario_empresa WHERE usuario = current_db_user();

CREATE INDEX zenta_pcp.producao_automatica_data_ix ON producao_automatica (data_criacao);
CREATE INDEX zenta_pcp.pre_etiqueta_alfa_ix ON pre_etiqueta (id_alfa);

SELECT create_sequence('zenta_pcp.sq_producao_automatica', 1);
