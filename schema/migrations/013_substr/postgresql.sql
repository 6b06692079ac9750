-- SUBSTR with a whole start and length from 1, as the statements write it ("substr(x, 1, 10)"),
-- is PostgreSQL's own substr with Oracle's null for an empty result; the planner inlines this
-- function and keeps only that branch, where the PL/pgSQL routine cost a call per row (the
-- shift panel takes the error code of every refused box so). Any other start or length goes
-- through the routine as before.
ALTER FUNCTION public.ora_substr(text, numeric, numeric) RENAME TO ora_substr_geral;

CREATE FUNCTION public.ora_substr(p_text text, p_start numeric, p_length numeric)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN p_start >= 1 AND p_length >= 1 AND p_start <= 2147483647
             AND p_length <= 2147483647 AND p_start = trunc(p_start)
             AND p_length = trunc(p_length)
        THEN nullif(substr(p_text, p_start::integer, p_length::integer), '')
        ELSE public.ora_substr_geral(p_text, p_start, p_length)
    END
$$;
