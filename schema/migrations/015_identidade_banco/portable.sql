-- The database's own name for itself, drawn once when the schema is made: a station's journal
-- of records waiting for the server keys its entries by it, so that the same server reached
-- as "localhost" or by its address is one database.
CREATE TABLE zenta_pcp.identidade_banco (identidade VARCHAR(64) NOT NULL);
