-- SQLite: the dialect's functions are C++ callbacks registered on every connection
-- (db/SqliteFunctions.cpp). Sequences live in sequencias.db beside the data files.

ALTER TABLE zenta_fis.empresa ADD COLUMN logotipo BLOB;

CREATE INDEX zenta.zenta_session_dados_ix ON zenta_session_dados (id_sessao, name);
CREATE INDEX zenta.clausula_in_dados_ix ON clausula_in_dados (id_sessao, chave);

-- The calling session's rows. Objects of an attached file may only name objects of the same
-- file, hence the unqualified names inside.
CREATE VIEW zenta.zenta_session AS
    SELECT name, c_value, n_value
      FROM zenta_session_dados
     WHERE id_sessao = id_sessao();

CREATE TRIGGER zenta.zenta_session_insert INSTEAD OF INSERT ON zenta_session
BEGIN
    INSERT INTO zenta_session_dados (id_sessao, name, c_value, n_value)
    VALUES (id_sessao(), NEW.name, NEW.c_value, NEW.n_value);
END;

CREATE TRIGGER zenta.zenta_session_update INSTEAD OF UPDATE ON zenta_session
BEGIN
    UPDATE zenta_session_dados
       SET name = NEW.name, c_value = NEW.c_value, n_value = NEW.n_value
     WHERE id_sessao = id_sessao() AND name = OLD.name
       AND c_value IS OLD.c_value AND n_value IS OLD.n_value;
END;

CREATE TRIGGER zenta.zenta_session_delete INSTEAD OF DELETE ON zenta_session
BEGIN
    DELETE FROM zenta_session_dados
     WHERE id_sessao = id_sessao() AND name = OLD.name
       AND c_value IS OLD.c_value AND n_value IS OLD.n_value;
END;

CREATE VIEW zenta.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM clausula_in_dados
     WHERE id_sessao = id_sessao();

CREATE TRIGGER zenta.clausula_in_insert INSTEAD OF INSERT ON clausula_in
BEGIN
    INSERT INTO clausula_in_dados (id_sessao, chave, numero, data, caracter)
    VALUES (id_sessao(), NEW.chave, NEW.numero, NEW.data, NEW.caracter);
END;

CREATE TRIGGER zenta.clausula_in_update INSTEAD OF UPDATE ON clausula_in
BEGIN
    UPDATE clausula_in_dados
       SET chave = NEW.chave, numero = NEW.numero, data = NEW.data, caracter = NEW.caracter
     WHERE id_sessao = id_sessao() AND chave = OLD.chave
       AND numero IS OLD.numero AND data IS OLD.data AND caracter IS OLD.caracter;
END;

CREATE TRIGGER zenta.clausula_in_delete INSTEAD OF DELETE ON clausula_in
BEGIN
    DELETE FROM clausula_in_dados
     WHERE id_sessao = id_sessao() AND chave = OLD.chave
       AND numero IS OLD.numero AND data IS OLD.data AND caracter IS OLD.caracter;
END;
