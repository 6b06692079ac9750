-- The PLC of an Asuan line, per workstation: the tag server and the names of the items the
-- station exchanges with it (data-ready flag, the 32 data items' base name, station-ready
-- flag). plc_comunicacao is kept for the host's forms; the station does not use it.
ALTER TABLE zenta_pcp.parametro_balanca ADD COLUMN plc_comunicacao VARCHAR(20);
ALTER TABLE zenta_pcp.parametro_balanca ADD COLUMN plc_tag_server VARCHAR(100);
ALTER TABLE zenta_pcp.parametro_balanca ADD COLUMN plc_tag_identificador VARCHAR(100);
ALTER TABLE zenta_pcp.parametro_balanca ADD COLUMN plc_tag_read_item1 VARCHAR(100);
ALTER TABLE zenta_pcp.parametro_balanca ADD COLUMN plc_tag_write_item1 VARCHAR(100);
