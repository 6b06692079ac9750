-- What a label is checked against before it is registered and printed: product descriptions
-- per language, the stock horizon of the product's warehouse, the yield parameters (the raw
-- materials of a product family), traced reception items and raw-material returns.

-- Product descriptions in the label languages.
CREATE TABLE zenta_ven.produto_pcp (
    sequencial_produto  NUMERIC(10)   NOT NULL,
    id_idioma           NUMERIC(5)    NOT NULL,
    descricao           VARCHAR(100)  NOT NULL,
    PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Warehouses, and how many days ahead of today a company's stock may be dated.
CREATE TABLE zenta_mat.almoxarifado (
    codigo_almoxarifado  NUMERIC(10)   NOT NULL PRIMARY KEY,
    codigo_empresa       NUMERIC(5)    NOT NULL,
    descricao            VARCHAR(100)
);

CREATE TABLE zenta_mat.parametro_materiais (
    codigo_empresa        NUMERIC(5)  NOT NULL PRIMARY KEY,
    dias_futuros_estoque  NUMERIC(5)
);

-- The product's warehouse, unit of measure ("KG", "UN", ...) and piece type (raw-material
-- returns are parameterised by piece type).
ALTER TABLE zenta_ven.produto ADD COLUMN codigo_almoxarifado NUMERIC(10);
ALTER TABLE zenta_ven.produto ADD COLUMN codigo_unidade_medida VARCHAR(6);
ALTER TABLE zenta_ven.produto ADD COLUMN tipo_peca VARCHAR(10);

-- Yield control: a product's group belongs to a family, and the family lists the raw
-- materials it is made from.
CREATE TABLE zenta_pcp.familia (
    id_familia  NUMERIC(10)   NOT NULL PRIMARY KEY,
    descricao   VARCHAR(100)
);

CREATE TABLE zenta_pcp.grupo (
    id_grupo    NUMERIC(10)   NOT NULL PRIMARY KEY,
    descricao   VARCHAR(100),
    id_familia  NUMERIC(10)
);

CREATE TABLE zenta_pcp.familia_materia_prima (
    id_familia_materia_prima  NUMERIC(10)  NOT NULL PRIMARY KEY,
    id_familia                NUMERIC(10)  NOT NULL,
    codigo_material           NUMERIC(10)  NOT NULL
);

-- Received raw material, traced item by item. A box row that carries the reception item
-- (id_item_recepcao_produto) is the received weight; one that carries only the traced item
-- (id_rastreio_origem) and an order is weight produced from it.
CREATE TABLE zenta_ven.recepcao_produto (
    id_recepcao_produto    NUMERIC(12)    NOT NULL PRIMARY KEY,
    data_recepcao          TIMESTAMP(0)   NOT NULL,
    tipo_certificado       VARCHAR(20),
    certificado_sanitario  VARCHAR(40)
);

CREATE TABLE zenta_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado  NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_recepcao_produto         NUMERIC(12)    NOT NULL,
    sequencial_produto          NUMERIC(10)    NOT NULL,
    ignorar_recepcao            NUMERIC(1)     DEFAULT 0,
    sif                         VARCHAR(10),
    tipo                        VARCHAR(20),
    documento                   VARCHAR(40),
    data_producao               TIMESTAMP(0),
    data_validade               TIMESTAMP(0),
    lote                        VARCHAR(30)
);

ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_item_recepcao_produto NUMERIC(12);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_item_lote_devolucao NUMERIC(12);

-- Raw-material returns: which piece types a product takes back into stock (per company
-- parameters), the deboning weighings' products and the weight already returned per
-- production record.
ALTER TABLE zenta_pcp.parametros ADD COLUMN id_parametros NUMERIC(10);
ALTER TABLE zenta_pec.pesagem_desossa ADD COLUMN sequencial_produto NUMERIC(10);

CREATE TABLE zenta_pcp.parametros_produto_retorno (
    id_parametros_produto_retorno  NUMERIC(10)  NOT NULL PRIMARY KEY,
    id_parametros                  NUMERIC(10)  NOT NULL,
    sequencial_produto             NUMERIC(10)  NOT NULL,
    tipo_peca_retorno              VARCHAR(10)  NOT NULL
);

CREATE TABLE zenta_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno  NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_ordem_producao           NUMERIC(12)    NOT NULL,
    peso_retorno                NUMERIC(12,3)
);
