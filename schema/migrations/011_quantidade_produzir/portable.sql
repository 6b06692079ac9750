-- The order item's quantity to produce carries the name the ERP's own table gives it, so
-- the station's statements run unchanged against the host's tables. Renamed in place: the
-- quantities already programmed stay with their items.
ALTER TABLE zenta_pcp.item_tabela_pcp RENAME COLUMN quantidade TO quantidade_produzir;
