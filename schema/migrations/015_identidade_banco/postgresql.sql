INSERT INTO zenta_pcp.identidade_banco (identidade)
    VALUES (md5(random()::text || clock_timestamp()::text || pg_backend_pid()::text));
