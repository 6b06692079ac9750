-- Every box counts and weighs the boxes already produced on its order item: from the index
-- alone, so that the cost stays small as the item's boxes grow through the day.
DROP INDEX zenta_pcp.lote_entrada_item_ix;
CREATE INDEX zenta_pcp.lote_entrada_item_ix ON lote_entrada (id_item_tabela_pcp, producao, peso);

-- Every box finds its product and label layout by the product code.
CREATE INDEX zenta_ven.produto_codigo_ix ON produto (codigo_produto);
