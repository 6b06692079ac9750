-- SQLite: the packages are C++ callbacks (db/SqliteFunctions.cpp). INTEGER PRIMARY KEY is
-- the row id here: a row inserted without one gets the next.

CREATE INDEX zenta_fis.inconsistencia_contabil_dados_ix
    ON inconsistencia_contabil_dados (id_sessao, gravada);

-- Objects of an attached file may only name objects of the same file, hence the
-- unqualified names inside.
CREATE VIEW zenta_fis.inconsistencia_contabilizacao AS
    SELECT id_inconsistencia, codigo_empresa, data, chave, especie, documento,
           descricao_erro, valor
      FROM inconsistencia_contabil_dados
     WHERE id_sessao = id_sessao() AND gravada = 1;

CREATE TRIGGER zenta_fis.inconsistencia_contabilizacao_insert
INSTEAD OF INSERT ON inconsistencia_contabilizacao
BEGIN
    INSERT INTO inconsistencia_contabil_dados
        (id_inconsistencia, id_sessao, gravada, codigo_empresa, data, chave, especie,
         documento, descricao_erro, valor)
    VALUES (NEW.id_inconsistencia, id_sessao(), 1, NEW.codigo_empresa, NEW.data, NEW.chave,
            NEW.especie, NEW.documento, NEW.descricao_erro, NEW.valor);
END;

CREATE TRIGGER zenta_fis.inconsistencia_contabilizacao_delete
INSTEAD OF DELETE ON inconsistencia_contabilizacao
BEGIN
    DELETE FROM inconsistencia_contabil_dados
     WHERE id_inconsistencia = OLD.id_inconsistencia AND id_sessao = id_sessao();
END;
