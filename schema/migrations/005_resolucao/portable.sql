-- What the station reads and writes to resolve a box: production orders and their items,
-- lot parameters, sales orders and their destinations, products with their lines,
-- materials and packaging, separation lots, the raw material that entered an order
-- (deboning and carcass weighings) and the order hour history.

-- Product lines, materials and packaging of the products.
CREATE TABLE zenta_ven.linha (
    sequencial_linha  NUMERIC(10)   NOT NULL PRIMARY KEY,
    descricao         VARCHAR(100)  NOT NULL,
    origem            VARCHAR(2)
);

CREATE TABLE zenta_mat.material (
    codigo_material      NUMERIC(10)   NOT NULL PRIMARY KEY,
    descricao            VARCHAR(100)  NOT NULL,
    codigo_almoxarifado  NUMERIC(10),
    id_layout_exp        NUMERIC(10)
);

CREATE TABLE zenta_ven.embalagem (
    id_embalagem                 NUMERIC(10)    NOT NULL PRIMARY KEY,
    descricao                    VARCHAR(100)   NOT NULL,
    peso                         NUMERIC(12,3),
    utiliza_embalagem_plastica   NUMERIC(1)     DEFAULT 0,
    peso_embalagem_plastica      NUMERIC(12,3)
);

ALTER TABLE zenta_ven.produto ADD COLUMN sequencial_linha NUMERIC(10);
ALTER TABLE zenta_ven.produto ADD COLUMN codigo_material NUMERIC(10);
ALTER TABLE zenta_ven.produto ADD COLUMN id_embalagem NUMERIC(10);
ALTER TABLE zenta_ven.produto ADD COLUMN id_grupo NUMERIC(10);
ALTER TABLE zenta_ven.produto ADD COLUMN peso_liquido NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN peso_bruto NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN tara_peca NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN permite_peso_padrao NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_ven.produto ADD COLUMN tipo_peso_padrao VARCHAR(1);
ALTER TABLE zenta_ven.produto ADD COLUMN variacao_peso_padrao_minimo NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN variacao_peso_padrao_maximo NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN tipo_classificacao VARCHAR(3);
ALTER TABLE zenta_ven.produto ADD COLUMN utiliza_gancheira NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_ven.produto ADD COLUMN tara_gancheira NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN tara_carretilha NUMERIC(12,3);
ALTER TABLE zenta_ven.produto ADD COLUMN dias_validade NUMERIC(5);
ALTER TABLE zenta_ven.produto ADD COLUMN calcula_validade_sobre VARCHAR(1);
ALTER TABLE zenta_ven.produto ADD COLUMN tipo_unidade_medida VARCHAR(1);
ALTER TABLE zenta_ven.produto ADD COLUMN dias_congelamento NUMERIC(5);

-- Destinations of slaughtered and packed goods, with their separation-lot and sampling
-- rules; sales orders name one.
CREATE TABLE zenta_pec.destino_abate (
    id_destino_abate             NUMERIC(10)    NOT NULL PRIMARY KEY,
    descricao                    VARCHAR(100)   NOT NULL,
    sigla                        VARCHAR(10),
    mercado_interno              NUMERIC(1)     DEFAULT 0,
    tipo_destino                 VARCHAR(1),
    modelo_rastreabilidade       VARCHAR(1),
    utiliza_controle_peca        NUMERIC(1)     DEFAULT 0,
    data_producao_data_abate     NUMERIC(1)     DEFAULT 0,
    exige_etiqueta_interna       NUMERIC(1)     DEFAULT 0,
    programado_op                NUMERIC(1)     DEFAULT 0,
    utiliza_separacao_lote       NUMERIC(1)     DEFAULT 0,
    qtde_maxima_kg_lote          NUMERIC(12,3),
    formatacao_lote              VARCHAR(60),
    tempo_parada_lote            NUMERIC(12,6),
    coleta_primeira_caixa_lote   NUMERIC(1)     DEFAULT 0,
    coleta_aleatoria_caixa_lote  NUMERIC(1)     DEFAULT 0,
    qtde_caixa_coleta_lote       NUMERIC(5)     DEFAULT 0,
    coleta_ultima_caixa_lote     NUMERIC(1)     DEFAULT 0,
    utiliza_coleta_lote          NUMERIC(1)     DEFAULT 0,
    controle_lote_por_op         NUMERIC(1)     DEFAULT 0
);

CREATE TABLE zenta_ven.ordem_venda (
    id_ordem_venda    NUMERIC(12)  NOT NULL PRIMARY KEY,
    codigo_empresa    NUMERIC(5),
    id_destino_abate  NUMERIC(10)
);

-- Lot numbering rules an order item may follow.
CREATE TABLE zenta_pcp.parametro_lote (
    id_parametro_lote  NUMERIC(10)  NOT NULL PRIMARY KEY,
    descricao          VARCHAR(100),
    operacao_lote      VARCHAR(20),
    numero_lote        VARCHAR(30)
);

-- Production orders (OP) and their items. SITUACAO 'A' open, 'C' closed ('P' of an item:
-- paused). An order without DATA_PROGRAMACAO is generic (the company's default order).
-- HORA_INICIO_TURNO / HORA_FIM_TURNO ("HH24:MI") restrict the order to a shift.
CREATE TABLE zenta_pcp.tabela_pcp (
    id_tabela_pcp              NUMERIC(12)   NOT NULL PRIMARY KEY,
    codigo_empresa             NUMERIC(5)    NOT NULL,
    descricao                  VARCHAR(100),
    id_linha_producao          NUMERIC(10),
    data_programacao           TIMESTAMP(0),
    data_etiqueta              TIMESTAMP(0),
    situacao                   VARCHAR(1)    DEFAULT 'A' NOT NULL,
    prioridade                 NUMERIC(5)    DEFAULT 0,
    operacao                   VARCHAR(2),
    origem                     VARCHAR(2),
    id_familia                 NUMERIC(10),
    utiliza_controle_producao  NUMERIC(1)    DEFAULT 0,
    situacao_historico         VARCHAR(1),
    hora_inicio_turno          VARCHAR(5),
    hora_fim_turno             VARCHAR(5)
);

CREATE TABLE zenta_pcp.item_tabela_pcp (
    id_item_tabela_pcp             NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_tabela_pcp                  NUMERIC(12)    NOT NULL,
    sequencial_produto             NUMERIC(10)    NOT NULL,
    situacao                       VARCHAR(1)     DEFAULT 'A' NOT NULL,
    prioridade_producao            NUMERIC(5)     DEFAULT 0,
    id_processo                    NUMERIC(10),
    id_parametro_lote              NUMERIC(10),
    id_ordem_venda                 NUMERIC(12),
    quantidade                     NUMERIC(12,3),
    tolerancia                     NUMERIC(7,3),
    quantidade_produzida           NUMERIC(12,3)  DEFAULT 0,
    tipo_unidade_medida            VARCHAR(1),
    data_producao                  TIMESTAMP(0),
    data_etiqueta                  TIMESTAMP(0),
    data_abate                     TIMESTAMP(0),
    dias_validade                  NUMERIC(5),
    dias_congelamento              NUMERIC(5),
    qtd_minima_pecas               NUMERIC(5),
    qtd_maxima_pecas               NUMERIC(5),
    limite_minimo_peso             NUMERIC(12,3),
    limite_maximo_peso             NUMERIC(12,3),
    tara_embalagem                 NUMERIC(12,3),
    tara_ordem_producao            NUMERIC(12,3),
    fator_rastreabilidade_desossa  NUMERIC(12,4),
    id_idioma                      NUMERIC(5),
    sexo                           VARCHAR(1),
    imprime_etiqueta_pallet        NUMERIC(1)     DEFAULT 0,
    id_layout_etiqueta_pallet      NUMERIC(10),
    quantidade_produzida_pallet    NUMERIC(12,3),
    unidade_produzida_pallet       VARCHAR(1),
    enderecar_automaticamente      NUMERIC(1),
    id_endereco_almoxarifado       NUMERIC(10),
    pallet_distinto                NUMERIC(1)     DEFAULT 0
);

-- Start and end of the work on an order: the latest row tells its state.
CREATE TABLE zenta_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp  NUMERIC(12)   NOT NULL PRIMARY KEY,
    id_tabela_pcp                  NUMERIC(12)   NOT NULL,
    data_inicio                    TIMESTAMP(0),
    data_fechamento                TIMESTAMP(0),
    usuario_fechamento             VARCHAR(30),
    data_encerramento              TIMESTAMP(0)
);

-- The company's default order.
ALTER TABLE zenta_pcp.parametros ADD COLUMN id_tabela_pcp NUMERIC(12);

-- Separation lots: boxes of one product and day grouped up to a weight.
CREATE TABLE zenta_pcp.lote_separacao (
    id_lote_separacao   NUMERIC(12)    NOT NULL PRIMARY KEY,
    codigo_empresa      NUMERIC(5),
    data_lote           TIMESTAMP(0)   NOT NULL,
    sequencial_produto  NUMERIC(10)    NOT NULL,
    sequencia_lote      NUMERIC(6)     NOT NULL,
    peso_limite_lote    NUMERIC(12,3),
    peso_produzido      NUMERIC(12,3)  DEFAULT 0,
    total_amostras      NUMERIC(5)     DEFAULT 0,
    situacao            VARCHAR(1)     DEFAULT 'A' NOT NULL
);

-- What the lot step writes on a box's pre-label.
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN tara NUMERIC(12,3);
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN pecas NUMERIC(5);
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN id_lote_separacao NUMERIC(12);
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN sequencia_etiqueta NUMERIC(6);
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN amostra_automatica NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN user_separacao_amostra VARCHAR(30);
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN data_separacao_amostra TIMESTAMP(0);
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN ultima_etiqueta_lote NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.pre_etiqueta ADD COLUMN id_tabela_pcp NUMERIC(12);

-- The order item a registered box belongs to.
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_item_tabela_pcp NUMERIC(12);

-- Traceable pieces: product groups, their raw materials, and composition families (a
-- product made from the products of other groups).
CREATE TABLE zenta_pcp.grupo_materia_prima (
    id_grupo_materia_prima  NUMERIC(10)  NOT NULL PRIMARY KEY,
    id_grupo                NUMERIC(10)  NOT NULL,
    codigo_material         NUMERIC(10)  NOT NULL
);

CREATE TABLE zenta_pcp.familia_composicao_produto (
    id_familia_composicao  NUMERIC(10)  NOT NULL PRIMARY KEY,
    sequencial_produto     NUMERIC(10)  NOT NULL,
    id_grupo               NUMERIC(10)  NOT NULL
);

-- Raw material entering an order: deboning weighings (through the order's production
-- records) and carcass weighings of the slaughter.
CREATE TABLE zenta_pcp.ordem_producao (
    id_ordem_producao  NUMERIC(12)  NOT NULL PRIMARY KEY,
    id_tabela_pcp      NUMERIC(12)  NOT NULL,
    id_linha_producao  NUMERIC(10)
);

CREATE TABLE zenta_pec.pesagem_desossa (
    id_pesagem_desossa  NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_ordem_producao   NUMERIC(12)    NOT NULL,
    codigo_material     NUMERIC(10),
    peso                NUMERIC(12,3)
);

CREATE TABLE zenta_pec.ordem_compra_gado (
    id_ordem_compra_gado  NUMERIC(12)  NOT NULL PRIMARY KEY,
    codigo_empresa        NUMERIC(5)   NOT NULL
);

CREATE TABLE zenta_pec.lote_abate (
    id_lote_abate         NUMERIC(12)   NOT NULL PRIMARY KEY,
    id_ordem_compra_gado  NUMERIC(12),
    data_abate            TIMESTAMP(0)  NOT NULL
);

CREATE TABLE zenta_pec.registro_abate (
    id_registro_abate  NUMERIC(12)  NOT NULL PRIMARY KEY,
    id_lote_abate      NUMERIC(12)  NOT NULL,
    id_destino_abate   NUMERIC(10)
);

CREATE TABLE zenta_pec.carcaca_pesagem (
    id_carcaca_pesagem       NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_registro_abate        NUMERIC(12)    NOT NULL,
    id_linha_producao        NUMERIC(10),
    id_item_tabela_pcp       NUMERIC(12),
    resultado_classificacao  VARCHAR(2),
    peso                     NUMERIC(12,3)
);
