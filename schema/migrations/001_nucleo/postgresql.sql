-- PostgreSQL: the role, the dialect's functions and the session views.

-- The role the plug-in enables after connecting by itself (SET ROLE zenta_user). It owns
-- nothing; the schema runner grants it the rights on every table and sequence. Roles belong
-- to the server: when an administrator made it (and made us a member), no CREATEROLE is needed.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zenta_user') THEN
        BEGIN
            CREATE ROLE zenta_user NOLOGIN;
        EXCEPTION
            WHEN duplicate_object OR unique_violation THEN
                NULL; -- another database created it meanwhile
            WHEN insufficient_privilege THEN
                RAISE EXCEPTION 'falta o papel zenta_user e o usuário % não tem o privilégio CREATEROLE para criá-lo', session_user
                    USING ERRCODE = 'insufficient_privilege',
                          HINT = format('Um administrador executa: CREATE ROLE zenta_user NOLOGIN; GRANT zenta_user TO %I;', session_user);
        END;
    END IF;
    IF NOT pg_has_role(session_user, 'zenta_user', 'MEMBER') THEN
        BEGIN
            EXECUTE format('GRANT zenta_user TO %I', session_user);
        EXCEPTION WHEN insufficient_privilege THEN
            RAISE EXCEPTION 'o usuário % não é membro do papel zenta_user e não tem o privilégio CREATEROLE para se incluir', session_user
                USING ERRCODE = 'insufficient_privilege',
                      HINT = format('Um administrador executa: GRANT zenta_user TO %I;', session_user);
        END;
    END IF;
END
$$;

ALTER TABLE zenta_fis.empresa ADD COLUMN logotipo BYTEA;

-- ---------------------------------------------------------------------------------------
-- Session

-- An id for this database session, made on first use. Session rows are filed under it.
CREATE OR REPLACE FUNCTION public.id_sessao() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_id text := nullif(current_setting('zenta.id_sessao', true), '');
BEGIN
    IF v_id IS NULL THEN
        v_id := gen_random_uuid()::text;
        PERFORM set_config('zenta.id_sessao', v_id, false);
    END IF;
    RETURN v_id;
END
$$;

-- Package variables: custom settings "zenta.<name>" of the session.
CREATE OR REPLACE FUNCTION public.session_set(p_name text, p_value text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF lower(p_name) !~ '^[a-z_][a-z0-9_]*$' THEN
        RAISE EXCEPTION 'invalid session variable name "%"', lower(p_name);
    END IF;
    PERFORM set_config('zenta.' || lower(p_name), coalesce(p_value, ''), false);
END
$$;

CREATE OR REPLACE FUNCTION public.session_get(p_name text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF lower(p_name) !~ '^[a-z_][a-z0-9_]*$' THEN
        RAISE EXCEPTION 'invalid session variable name "%"', lower(p_name);
    END IF;
    RETURN nullif(current_setting('zenta.' || lower(p_name), true), '');
END
$$;

ALTER TABLE zenta.zenta_session_dados ALTER COLUMN id_sessao SET DEFAULT public.id_sessao();
ALTER TABLE zenta.clausula_in_dados ALTER COLUMN id_sessao SET DEFAULT public.id_sessao();
CREATE INDEX zenta_session_dados_ix ON zenta.zenta_session_dados (id_sessao, name);
CREATE INDEX clausula_in_dados_ix ON zenta.clausula_in_dados (id_sessao, chave);

-- Simple views: PostgreSQL inserts, updates and deletes through them, new rows getting the
-- session id from the column default.
CREATE VIEW zenta.zenta_session AS
    SELECT name, c_value, n_value
      FROM zenta.zenta_session_dados
     WHERE id_sessao = public.id_sessao();

CREATE VIEW zenta.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM zenta.clausula_in_dados
     WHERE id_sessao = public.id_sessao();

-- ---------------------------------------------------------------------------------------
-- Oracle built-ins with Oracle semantics (the dialect layer calls these names). An empty
-- text counts as null, as it does in Oracle. Same results as db/SqliteFunctions.cpp.

CREATE OR REPLACE FUNCTION public.sysdate() RETURNS timestamp(0)
LANGUAGE sql VOLATILE AS $$
    SELECT date_trunc('second', clock_timestamp())::timestamp(0)
$$;

CREATE OR REPLACE FUNCTION public.current_db_user() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT upper(session_user::text)
$$;

CREATE OR REPLACE FUNCTION public.nvl(anycompatible, anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce($1, $2)
$$;

CREATE OR REPLACE FUNCTION public.ora_trunc(p_value timestamp, p_format text DEFAULT 'DD')
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_format text := upper(btrim(p_format));
BEGIN
    IF p_value IS NULL OR nullif(p_format, '') IS NULL THEN
        RETURN NULL;
    ELSIF v_format IN ('DD', 'DDD', 'J') THEN
        RETURN date_trunc('day', p_value);
    ELSIF v_format IN ('MM', 'MON', 'MONTH') THEN
        RETURN date_trunc('month', p_value);
    ELSIF v_format = 'Q' THEN
        RETURN date_trunc('quarter', p_value);
    ELSIF v_format IN ('YYYY', 'YYY', 'YY', 'Y', 'YEAR') THEN
        RETURN date_trunc('year', p_value);
    ELSIF v_format IN ('HH', 'HH12', 'HH24') THEN
        RETURN date_trunc('hour', p_value);
    ELSIF v_format = 'MI' THEN
        RETURN date_trunc('minute', p_value);
    END IF;
    RAISE EXCEPTION 'ora_trunc: invalid date format %', p_format;
END
$$;

CREATE OR REPLACE FUNCTION public.ora_trunc(p_value numeric, p_places numeric DEFAULT 0)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT trunc(p_value, greatest(least(trunc(p_places), 1000), -1000)::integer)
$$;

-- Oracle: the last day of a month stays the last day; a day the target month lacks becomes
-- its last day.
CREATE OR REPLACE FUNCTION public.ora_add_months(p_value timestamp, p_months numeric)
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_result timestamp;
BEGIN
    IF p_value IS NULL OR p_months IS NULL THEN
        RETURN NULL;
    END IF;
    v_result := p_value + make_interval(months => trunc(p_months)::integer);
    IF p_value::date = (date_trunc('month', p_value) + interval '1 month - 1 day')::date THEN
        v_result := (date_trunc('month', v_result) + interval '1 month - 1 day')::date
                    + p_value::time;
    END IF;
    RETURN v_result;
END
$$;

-- Positions and lengths are whole numbers (fractions truncated), clamped far beyond any
-- text length.
CREATE OR REPLACE FUNCTION public.ora_whole(p_value numeric) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
    SELECT greatest(least(trunc(p_value), 1e15), -1e15)::bigint
$$;

CREATE OR REPLACE FUNCTION public.ora_substr(p_text text, p_start numeric, p_length numeric)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_len bigint := length(p_text);
    v_pos bigint := public.ora_whole(p_start);
    v_count bigint := public.ora_whole(p_length);
BEGIN
    IF nullif(p_text, '') IS NULL OR v_pos IS NULL OR v_count IS NULL THEN
        RETURN NULL;
    END IF;
    IF v_pos = 0 THEN
        v_pos := 1;
    ELSIF v_pos < 0 THEN
        v_pos := v_len + v_pos + 1;
    END IF;
    IF v_pos < 1 OR v_pos > v_len OR v_count < 1 THEN
        RETURN NULL;
    END IF;
    RETURN nullif(substr(p_text, v_pos::integer, least(v_count, v_len)::integer), '');
END
$$;

CREATE OR REPLACE FUNCTION public.ora_substr(p_text text, p_start numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT public.ora_substr(p_text, p_start, coalesce(length(p_text), 0))
$$;

CREATE OR REPLACE FUNCTION public.ora_instr(p_text text, p_search text,
                                            p_position numeric DEFAULT 1,
                                            p_occurrence numeric DEFAULT 1)
RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_len bigint := length(p_text);
    v_sub integer := length(p_search);
    v_pos bigint := public.ora_whole(p_position);
    v_occurrence bigint := public.ora_whole(p_occurrence);
    v_found bigint := 0;
    i bigint;
BEGIN
    IF nullif(p_text, '') IS NULL OR nullif(p_search, '') IS NULL OR v_pos IS NULL
       OR v_occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    IF v_occurrence < 1 THEN
        RAISE EXCEPTION 'argument ''%'' is out of range', v_occurrence;
    END IF;
    IF v_pos > 0 THEN
        i := v_pos;
        WHILE i + v_sub - 1 <= v_len LOOP
            IF substr(p_text, i::integer, v_sub) = p_search THEN
                v_found := v_found + 1;
                IF v_found = v_occurrence THEN
                    RETURN i;
                END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSIF v_pos < 0 THEN
        i := v_len + v_pos + 1;
        WHILE i >= 1 LOOP
            IF substr(p_text, i::integer, v_sub) = p_search THEN
                v_found := v_found + 1;
                IF v_found = v_occurrence THEN
                    RETURN i;
                END IF;
            END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END
$$;

CREATE OR REPLACE FUNCTION public.ora_rpad(p_text text, p_width numeric, p_fill text DEFAULT ' ')
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN nullif(p_text, '') IS NULL OR nullif(p_fill, '') IS NULL OR p_width IS NULL
             OR public.ora_whole(p_width) < 1 THEN NULL
        ELSE rpad(p_text, least(public.ora_whole(p_width), 1048576)::integer, p_fill)
    END
$$;

CREATE OR REPLACE FUNCTION public.ora_lpad(p_text text, p_width numeric, p_fill text DEFAULT ' ')
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN nullif(p_text, '') IS NULL OR nullif(p_fill, '') IS NULL OR p_width IS NULL
             OR public.ora_whole(p_width) < 1 THEN NULL
        ELSE lpad(p_text, least(public.ora_whole(p_width), 1048576)::integer, p_fill)
    END
$$;

-- TO_CHAR of a number without a mask: no trailing zeros, no zero before the point.
CREATE OR REPLACE FUNCTION public.ora_number_text(p_value numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN t LIKE '0.%' THEN substr(t, 2)
        WHEN t LIKE '-0.%' THEN '-' || substr(t, 3)
        ELSE t
    END
    FROM (SELECT trim_scale(p_value)::text AS t) x
$$;

-- Oracle number masks: 9 0 , . G D, leading or trailing S, trailing MI, FM; the NLS text
-- may name the decimal and group characters (NLS_NUMERIC_CHARACTERS=',.').
CREATE OR REPLACE FUNCTION public.ora_format_number(p_value numeric, p_mask text, p_nls text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_mask text := p_mask;
    v_width integer := length(p_mask) + 1;
    v_fill boolean := false;
    v_sign text := 'floating';
    v_nls text[];
    v_dec text := '.';
    v_grp text := ',';
    v_point integer;
    v_int_mask text;
    v_frac_mask text;
    v_n_int integer;
    v_n_frac integer;
    v_rounded numeric;
    v_negative boolean;
    v_whole text;
    v_frac text;
    v_digits integer;
    v_shown integer;
    v_first_zero integer := 0;
    v_pos integer := 0;
    v_int text := '';
    v_j integer := 0;
    v_c text;
    v_keep integer;
    v_number text;
    v_lead integer;
    v_out text;
BEGIN
    IF upper(left(v_mask, 2)) = 'FM' THEN
        v_fill := true;
        v_mask := substr(v_mask, 3);
    END IF;
    IF upper(left(v_mask, 1)) = 'S' THEN
        v_sign := 'leading';
        v_mask := substr(v_mask, 2);
    ELSIF upper(right(v_mask, 2)) = 'MI' THEN
        v_sign := 'minus';
        v_mask := left(v_mask, -2);
    ELSIF upper(right(v_mask, 1)) = 'S' THEN
        v_sign := 'trailing';
        v_mask := left(v_mask, -1);
    END IF;
    IF v_mask !~* '^[09,G]*([.D][09]*)?$' OR v_mask !~ '[09]' THEN
        RAISE EXCEPTION 'invalid number format model: %', p_mask;
    END IF;
    v_mask := upper(v_mask);
    v_nls := regexp_match(coalesce(p_nls, ''),
                          'NLS_NUMERIC_CHARACTERS\s*=\s*''?([^''])([^''])', 'i');
    IF v_nls IS NOT NULL THEN
        v_dec := v_nls[1];
        v_grp := v_nls[2];
    END IF;

    v_point := greatest(strpos(v_mask, '.'), strpos(v_mask, 'D'));
    IF v_point = 0 THEN
        v_int_mask := v_mask;
        v_frac_mask := '';
    ELSE
        v_int_mask := left(v_mask, v_point - 1);
        v_frac_mask := substr(v_mask, v_point + 1);
    END IF;
    v_n_int := length(v_int_mask) - length(replace(replace(v_int_mask, '9', ''), '0', ''));
    v_n_frac := length(v_frac_mask);

    v_rounded := round(abs(p_value), v_n_frac);
    v_negative := p_value < 0 AND v_rounded <> 0;
    v_whole := ltrim(split_part(v_rounded::text, '.', 1), '0');
    v_frac := split_part(v_rounded::text, '.', 2);
    v_digits := length(v_whole);
    IF v_digits > v_n_int THEN
        RETURN repeat('#', v_width - CASE WHEN v_fill THEN 2 ELSE 0 END);
    END IF;

    -- Digits are shown from the first '0' of the mask on, and at least one for zero.
    FOR i IN 1 .. length(v_int_mask) LOOP
        v_c := substr(v_int_mask, i, 1);
        IF v_c = '0' THEN
            v_first_zero := v_n_int - v_pos;
            EXIT;
        ELSIF v_c = '9' THEN
            v_pos := v_pos + 1;
        END IF;
    END LOOP;
    v_shown := greatest(v_digits, v_first_zero);
    IF v_n_int > 0 AND ((v_n_frac = 0 AND v_digits = 0) OR (v_fill AND v_rounded = 0)) THEN
        v_shown := greatest(v_shown, 1);
    END IF;

    FOR i IN REVERSE length(v_int_mask) .. 1 LOOP
        v_c := substr(v_int_mask, i, 1);
        IF v_c IN ('9', '0') THEN
            v_int := CASE
                         WHEN v_j < v_digits THEN substr(v_whole, v_digits - v_j, 1)
                         WHEN v_j < v_shown THEN '0'
                         ELSE ' '
                     END || v_int;
            v_j := v_j + 1;
        ELSE
            v_int := CASE
                         WHEN v_j < v_shown THEN CASE WHEN v_c = 'G' THEN v_grp ELSE ',' END
                         ELSE ' '
                     END || v_int;
        END IF;
    END LOOP;

    IF v_fill THEN
        v_keep := length(v_frac);
        WHILE v_keep > 0 AND substr(v_frac, v_keep, 1) = '0'
              AND substr(v_frac_mask, v_keep, 1) = '9' LOOP
            v_keep := v_keep - 1;
        END LOOP;
        v_frac := left(v_frac, v_keep);
    END IF;
    v_number := v_int;
    IF v_point > 0 THEN
        v_number := v_number
                    || CASE WHEN substr(v_mask, v_point, 1) = 'D' THEN v_dec ELSE '.' END
                    || v_frac;
    END IF;

    IF v_sign IN ('floating', 'leading') THEN
        v_lead := length(v_number) - length(ltrim(v_number, ' '));
        v_out := left(v_number, v_lead)
                 || CASE
                        WHEN v_negative THEN '-'
                        WHEN v_sign = 'leading' THEN '+'
                        ELSE ' '
                    END
                 || substr(v_number, v_lead + 1);
    ELSIF v_sign = 'trailing' THEN
        v_out := v_number || CASE WHEN v_negative THEN '-' ELSE '+' END;
    ELSE
        v_out := v_number || CASE WHEN v_negative THEN '-' ELSE ' ' END;
    END IF;
    IF v_fill THEN
        v_out := btrim(v_out, ' ');
    END IF;
    RETURN nullif(v_out, '');
END
$$;

-- Oracle date masks. FM toggles fill mode for the rest of the mask; unknown letters are
-- copied, "quoted text" is literal. Each element is printed by PostgreSQL's own to_char.
CREATE OR REPLACE FUNCTION public.ora_format_date(p_value timestamp, p_mask text)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_elements text[] := ARRAY['FM', 'SSSSS', 'YYYY', 'RRRR', 'HH24', 'HH12', 'MONTH', 'A.M.',
                               'P.M.', 'YYY', 'DDD', 'DAY', 'MON', 'YY', 'RR', 'MM', 'DD', 'DY',
                               'HH', 'MI', 'SS', 'AM', 'PM', 'WW', 'Y', 'D', 'Q', 'W', 'J'];
    v_out text := '';
    v_fill boolean := false;
    v_len integer := length(p_mask);
    v_i integer := 1;
    v_end integer;
    v_element text;
    v_found boolean;
    v_written text;
    v_pg text;
BEGIN
    WHILE v_i <= v_len LOOP
        IF substr(p_mask, v_i, 1) = '"' THEN
            v_end := strpos(substr(p_mask, v_i + 1), '"');
            IF v_end = 0 THEN
                v_out := v_out || substr(p_mask, v_i + 1);
                EXIT;
            END IF;
            v_out := v_out || substr(p_mask, v_i + 1, v_end - 1);
            v_i := v_i + v_end + 1;
            CONTINUE;
        END IF;
        v_found := false;
        FOREACH v_element IN ARRAY v_elements LOOP
            IF upper(substr(p_mask, v_i, length(v_element))) = v_element THEN
                v_found := true;
                EXIT;
            END IF;
        END LOOP;
        IF NOT v_found THEN
            v_out := v_out || substr(p_mask, v_i, 1);
            v_i := v_i + 1;
            CONTINUE;
        END IF;
        v_written := substr(p_mask, v_i, length(v_element));
        v_i := v_i + length(v_element);
        IF v_element = 'FM' THEN
            v_fill := NOT v_fill;
            CONTINUE;
        END IF;
        v_pg := CASE v_element
                    WHEN 'RRRR' THEN 'YYYY'
                    WHEN 'RR' THEN 'YY'
                    WHEN 'HH' THEN 'HH12'
                    WHEN 'PM' THEN 'AM'
                    WHEN 'P.M.' THEN 'A.M.'
                    ELSE v_element
                END;
        -- Names take the case of the mask: MONTH, Month, month.
        IF v_element IN ('MONTH', 'MON', 'DAY', 'DY', 'AM', 'PM', 'A.M.', 'P.M.') THEN
            IF left(v_written, 1) <> upper(left(v_written, 1)) THEN
                v_pg := lower(v_pg);
            ELSIF v_element IN ('MONTH', 'MON', 'DAY', 'DY')
                  AND substr(v_written, 2, 1) <> upper(substr(v_written, 2, 1)) THEN
                v_pg := initcap(v_pg);
            END IF;
        END IF;
        v_out := v_out || to_char(p_value, CASE WHEN v_fill THEN 'FM' ELSE '' END || v_pg);
    END LOOP;
    RETURN nullif(v_out, '');
END
$$;

-- Without a mask a date prints as the plant's usual day, month, year and time.
CREATE OR REPLACE FUNCTION public.ora_to_char(p_value timestamp, p_mask text DEFAULT NULL,
                                              p_nls text DEFAULT NULL)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN p_value IS NULL THEN NULL
        ELSE public.ora_format_date(p_value,
                                    coalesce(nullif(p_mask, ''), 'DD/MM/YYYY HH24:MI:SS'))
    END
$$;

CREATE OR REPLACE FUNCTION public.ora_to_char(p_value numeric, p_mask text DEFAULT NULL,
                                              p_nls text DEFAULT NULL)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN p_value IS NULL THEN NULL
        WHEN nullif(p_mask, '') IS NULL THEN public.ora_number_text(p_value)
        ELSE public.ora_format_number(p_value, p_mask, p_nls)
    END
$$;

-- A text is itself without a mask; with one it must be a number.
CREATE OR REPLACE FUNCTION public.ora_to_char(p_value text, p_mask text DEFAULT NULL,
                                              p_nls text DEFAULT NULL)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN nullif(p_value, '') IS NULL THEN NULL
        WHEN nullif(p_mask, '') IS NULL THEN p_value
        ELSE public.ora_format_number(btrim(p_value)::numeric, p_mask, p_nls)
    END
$$;
