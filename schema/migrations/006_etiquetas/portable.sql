-- Box registration and labels: the columns of a registered box, the numbering parameters,
-- the layouts' records and fields, and the label bookkeeping tables.

ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN data_producao TIMESTAMP(0);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN tipo_movimento NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN especie_movimento VARCHAR(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN data_validade TIMESTAMP(0);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN tipo_embalagem NUMERIC(5);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN estorno NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN segunda_via NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN reprocessamento NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN reimpressao NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN producao NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN liberado NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN cancelado NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN codigo_almoxarifado NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN tara_embalagem NUMERIC(12,3);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN tara_caixa NUMERIC(12,3);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN usuario_criacao VARCHAR(30);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_idioma NUMERIC(5);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN data_impressa TIMESTAMP(0);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN sexo VARCHAR(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN origem VARCHAR(2);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN nome_terminal VARCHAR(60);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_parametro_lote NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_linha_producao NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN codigo_sif VARCHAR(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN utiliza_processo_producao NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN peso_recipiente NUMERIC(12,3);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN qtde_vara NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN tara_total_vara NUMERIC(12,3);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_ordem_venda NUMERIC(12);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN data_abate TIMESTAMP(0);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN peso_padrao_real NUMERIC(12,3);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_processo NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_lote_anterior NUMERIC(12);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN data_congelamento TIMESTAMP(0);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_local_producao NUMERIC(10);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_pallet NUMERIC(12);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN agruparprocesso VARCHAR(20);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_recipiente_industrial NUMERIC(12);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_recepcao_origem NUMERIC(12);
ALTER TABLE zenta_pcp.lote_entrada ADD COLUMN id_rastreio_origem NUMERIC(12);

ALTER TABLE zenta_pcp.parametro_numero_etiqueta ADD COLUMN formato_numero_caixa VARCHAR(30);
-- "1" 203 dpi, "2" 300 dpi, "3" 600 dpi.
ALTER TABLE zenta_pcp.parametro_balanca ADD COLUMN resolucao_impressora_zebra VARCHAR(1);

-- The label layouts of an order item (normal and reprocessing).
ALTER TABLE zenta_pcp.item_tabela_pcp ADD COLUMN id_layout_exp NUMERIC(10);
ALTER TABLE zenta_pcp.item_tabela_pcp ADD COLUMN id_layout_exp_reprocesso NUMERIC(10);

-- Stock movement types and their kinds.
CREATE TABLE zenta_mat.tipo_movimentacao (
    codigo_tipo_movimentacao  NUMERIC(10)  NOT NULL PRIMARY KEY,
    codigo_especie            VARCHAR(10)
);

-- Text layouts: output lines (records) and their fields.
CREATE TABLE zenta_ven.layout_exp_registro (
    id_layout_exp_registro  NUMERIC(10)  NOT NULL PRIMARY KEY,
    id_layout_exp           NUMERIC(10)  NOT NULL,
    ordem                   NUMERIC(5)   NOT NULL,
    fixo                    NUMERIC(1)   DEFAULT 0
);

CREATE TABLE zenta_ven.layout_exp_campo (
    id_layout_exp_campo     NUMERIC(10)   NOT NULL PRIMARY KEY,
    id_layout_exp_registro  NUMERIC(10)   NOT NULL,
    ordem                   NUMERIC(5)    NOT NULL,
    tipo                    VARCHAR(1)    NOT NULL,
    formato                 VARCHAR(60),
    tamanho                 NUMERIC(5),
    conteudo                VARCHAR(400),
    nome                    VARCHAR(60),
    elimina_espaco_vazio    NUMERIC(1)    DEFAULT 0
);

CREATE TABLE zenta_pcp.etiqueta_interna (
    id_etiqueta_interna  NUMERIC(12)  NOT NULL PRIMARY KEY,
    id_lote_entrada      NUMERIC(12)
);

CREATE TABLE zenta_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate  NUMERIC(12)  NOT NULL PRIMARY KEY,
    id_lote_entrada             NUMERIC(12)  NOT NULL,
    id_lote_abate               NUMERIC(12)  NOT NULL,
    quantidade_peca             NUMERIC(10)  DEFAULT 0 NOT NULL
);

CREATE TABLE zenta_pcp.prateleira (
    id_prateleira       NUMERIC(10)  NOT NULL PRIMARY KEY,
    numero_prateleira   NUMERIC(10)  NOT NULL,
    sequencial_produto  NUMERIC(10),
    corredor            NUMERIC(5)
);

CREATE TABLE zenta_pcp.item_prateleira (
    id_item_prateleira  NUMERIC(10)  NOT NULL PRIMARY KEY,
    id_prateleira       NUMERIC(10)  NOT NULL,
    ordem               NUMERIC(5)   NOT NULL,
    id_lote_entrada     NUMERIC(12)
);

CREATE TABLE zenta_pcp.segunda_via (
    id_lote_entrada        NUMERIC(12),
    id_motivo_segunda_via  NUMERIC(10),
    estacao                VARCHAR(60),
    data_criacao           TIMESTAMP(0)
);

-- Slaughter records as the label marks them printed (by the first four badge characters).
ALTER TABLE zenta_pec.registro_abate ADD COLUMN cracha VARCHAR(20);
ALTER TABLE zenta_pec.registro_abate ADD COLUMN data_abate TIMESTAMP(0);
ALTER TABLE zenta_pec.registro_abate ADD COLUMN codigo_empresa NUMERIC(5);
ALTER TABLE zenta_pec.registro_abate ADD COLUMN imprimiu NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pec.registro_abate ADD COLUMN segunda_via NUMERIC(1) DEFAULT 0;
ALTER TABLE zenta_pec.registro_abate ADD COLUMN usuario_segunda_via VARCHAR(30);

CREATE TABLE zenta_pcp.conta_corrente_lote (
    id_conta_corrente_lote  NUMERIC(12)   NOT NULL PRIMARY KEY,
    id_lote_entrada         NUMERIC(12),
    data_criacao            TIMESTAMP(0)
);

