INSERT INTO zenta_pcp.identidade_banco (identidade) VALUES (lower(hex(randomblob(16))));
