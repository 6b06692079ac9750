-- PostgreSQL: the host packages the plug-in calls. A package function pkg.fn becomes the
-- function pkg__fn of the package's schema; procedures return void.

CREATE SEQUENCE zenta_fis.sq_inconsistencia_contabil;
ALTER TABLE zenta_fis.inconsistencia_contabil_dados
    ALTER COLUMN id_inconsistencia SET DEFAULT nextval('zenta_fis.sq_inconsistencia_contabil');
ALTER TABLE zenta_fis.inconsistencia_contabil_dados
    ALTER COLUMN id_sessao SET DEFAULT public.id_sessao();
CREATE INDEX inconsistencia_contabil_dados_ix
    ON zenta_fis.inconsistencia_contabil_dados (id_sessao, gravada);

-- A simple view: PostgreSQL inserts and deletes through it, new rows taking the session id
-- and GRAVADA = 1 from the column defaults.
CREATE VIEW zenta_fis.inconsistencia_contabilizacao AS
    SELECT id_inconsistencia, codigo_empresa, data, chave, especie, documento,
           descricao_erro, valor
      FROM zenta_fis.inconsistencia_contabil_dados
     WHERE id_sessao = public.id_sessao() AND gravada = 1;

-- ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL, as the SQLite callbacks: REGISTRA_INCONSISTENCIA
-- adds one inconsistency to the session's package state (it stands in for the host's
-- accounting run); GRAVA_INCONSISTENCIA records the pending ones in
-- zenta_fis.inconsistencia_contabilizacao; ZERA_INCONSISTENCIA drops those still pending.
CREATE OR REPLACE FUNCTION zenta_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
    p_codigo_empresa numeric, p_data timestamp, p_chave numeric, p_especie text,
    p_documento text, p_descricao_erro text, p_valor numeric)
RETURNS void
LANGUAGE sql AS $$
    INSERT INTO zenta_fis.inconsistencia_contabil_dados
        (gravada, codigo_empresa, data, chave, especie, documento, descricao_erro, valor)
    VALUES (0, p_codigo_empresa, p_data, p_chave, nullif(p_especie, ''),
            nullif(p_documento, ''), nullif(p_descricao_erro, ''), p_valor)
$$;

CREATE OR REPLACE FUNCTION zenta_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
RETURNS void
LANGUAGE sql AS $$
    UPDATE zenta_fis.inconsistencia_contabil_dados
       SET gravada = 1
     WHERE id_sessao = public.id_sessao() AND gravada = 0
$$;

CREATE OR REPLACE FUNCTION zenta_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
RETURNS void
LANGUAGE sql AS $$
    DELETE FROM zenta_fis.inconsistencia_contabil_dados
     WHERE id_sessao = public.id_sessao() AND gravada = 0
$$;

-- ZENTA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA: the port a station
-- detected for one of its scales.
CREATE OR REPLACE FUNCTION zenta_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(
    p_id_parametro_balanca_item numeric, p_porta text)
RETURNS void
LANGUAGE sql AS $$
    UPDATE zenta_pcp.parametro_balanca_item
       SET porta = nullif(p_porta, '')
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item
$$;
