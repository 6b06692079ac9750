-- PostgreSQL: the host packages the plug-in calls. A package function pkg.fn becomes the
-- function pkg__fn of the package's schema; procedures return void.

-- ZENTA.PKG_ZENTA: the company the session works for.
CREATE OR REPLACE FUNCTION zenta.pkg_zenta__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$
    SELECT public.session_set('empresa', trim_scale(p_empresa)::text)
$$;

CREATE OR REPLACE FUNCTION zenta.pkg_zenta__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT public.session_get('empresa')::numeric
$$;

-- ZENTA.SET_NLS_PARAMETERS: dates and numbers in the forms the plug-in reads.
CREATE OR REPLACE FUNCTION zenta.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
    PERFORM set_config('IntervalStyle', 'postgres', false);
    PERFORM set_config('lc_numeric', 'C', false);
END
$$;

-- ZENTA.PKG_ERRO.MENSAGEM_ERRO: operator message for a technical error text.
CREATE OR REPLACE FUNCTION zenta.pkg_erro__mensagem_erro(p_texto text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(
        (SELECT e.mensagem
           FROM zenta.erro_mensagem e
          WHERE strpos(lower(p_texto), lower(e.padrao)) > 0
          ORDER BY e.prioridade, e.id_erro_mensagem
          LIMIT 1),
        nullif(p_texto, ''))
$$;

-- ZENTA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO: stamps a layout's last use.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp numeric)
RETURNS void
LANGUAGE sql AS $$
    UPDATE zenta_ven.layout_exp
       SET data_utilizacao = public.sysdate()
     WHERE id_layout_exp = p_id_layout_exp
$$;
