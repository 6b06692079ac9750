-- The demo operator: a login of its own that takes the plug-in's role.
DO $$
BEGIN
    BEGIN
        CREATE ROLE operador LOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
        NULL; -- roles belong to the server: another demo database created it already
    END;
    GRANT zenta_user TO operador;
END
$$;
