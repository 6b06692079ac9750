-- The lot step of a destination that keeps its lots per order weighs, for each order of the
-- line and day, that order's lot pre-labels of the product, and looks for its last one: read
-- through the order, so that a box costs the same after years of pre-labels of the product.
CREATE INDEX pre_etiqueta_ordem_ix ON zenta_pcp.pre_etiqueta (id_tabela_pcp, sequencial_produto);
