-- The production station: lines and who may run them, pre-labels, products, boxes, the
-- station's records, company parameters, processes, and the per-station peripherals.

CREATE TABLE zenta.usuario_empresa (
    usuario         VARCHAR(30)  NOT NULL,
    codigo_empresa  NUMERIC(5)   NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

CREATE TABLE zenta_pcp.linha_producao (
    id_linha_producao              NUMERIC(10)   NOT NULL PRIMARY KEY,
    codigo_empresa                 NUMERIC(5)    NOT NULL,
    descricao                      VARCHAR(100)  NOT NULL,
    ativa                          NUMERIC(1)    DEFAULT 1 NOT NULL,
    codigo_almoxarifado_producao   NUMERIC(10),
    fornecedor_esteira_automat     VARCHAR(20),
    utiliza_esteira_automatizada   NUMERIC(1)    DEFAULT 0 NOT NULL,
    id_layout_pre_etq_produto      NUMERIC(10),
    id_layout_pre_etq_quantidade   NUMERIC(10),
    tipo_processo                  VARCHAR(2),
    codigo_fabrica                 NUMERIC(10),
    desativar_controle_pc_produz   NUMERIC(1)    DEFAULT 0,
    permite_selecionar_op          NUMERIC(1)    DEFAULT 0,
    lote_abate_etiqueta_op_destino NUMERIC(1)    DEFAULT 0,
    informar_qtde_pecas            NUMERIC(1)    DEFAULT 0,
    possui_etapas_producao         NUMERIC(1)    DEFAULT 0,
    localiza_op_said_prod_codbarra NUMERIC(1)    DEFAULT 0,
    identifica_produto_produzir    NUMERIC(1)    DEFAULT 0,
    permite_alt_dt_impres_sd_prd   NUMERIC(1)    DEFAULT 0,
    id_layout_etq_entrada_desossa  NUMERIC(10),
    id_layout_pre_etq_erro         NUMERIC(10),
    imprime_etiqueta_erro          NUMERIC(1)    DEFAULT 0 NOT NULL,
    timeout_pesagem                NUMERIC(10)   DEFAULT 7000 NOT NULL,
    host_automatizacao             VARCHAR(100),
    port_automatizacao             NUMERIC(5)
);

CREATE TABLE zenta_pcp.usuario_linha_producao (
    usuario            VARCHAR(30)  NOT NULL,
    id_linha_producao  NUMERIC(10)  NOT NULL,
    PRIMARY KEY (usuario, id_linha_producao)
);

CREATE TABLE zenta_ven.produto (
    sequencial_produto  NUMERIC(10)    NOT NULL PRIMARY KEY,
    codigo_produto      NUMERIC(10)    NOT NULL,
    descricao           VARCHAR(100)   NOT NULL,
    tara_producao       NUMERIC(12,3)  DEFAULT 0 NOT NULL
);

-- The pre-printed label of a packed box: the station identifies each box by it.
CREATE TABLE zenta_pcp.pre_etiqueta (
    id_pre_etiqueta      NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_alfa              VARCHAR(7),
    id_linha_producao    NUMERIC(10),
    sequencial_produto   NUMERIC(10),
    peso_liquido         NUMERIC(12,3),
    quantidade           NUMERIC(10),
    amostra              NUMERIC(1)     DEFAULT 0,
    data_coleta_amostra  TIMESTAMP(0),
    data_criacao         TIMESTAMP(0)
);

-- A registered box: the stock entry of the station.
CREATE TABLE zenta_pcp.lote_entrada (
    id_lote_entrada     NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_pre_etiqueta     NUMERIC(12),
    sequencial_produto  NUMERIC(10),
    id_tabela_pcp       NUMERIC(12),
    numero_caixa        VARCHAR(30),
    data_etiqueta       TIMESTAMP(0),
    peso                NUMERIC(12,3),
    tara_total          NUMERIC(12,3),
    quantidade          NUMERIC(10)
);

-- One row per box the station handled: success or error.
CREATE TABLE zenta_pcp.producao_automatica (
    id_producao_automatica  NUMERIC(12)    NOT NULL PRIMARY KEY,
    id_linha_producao       NUMERIC(10),
    id_pre_etiqueta         NUMERIC(12),
    id_lote_entrada         NUMERIC(12),
    data_producao           TIMESTAMP(0),
    data_criacao            TIMESTAMP(0)   NOT NULL,
    usuario_criacao         VARCHAR(30),
    string_plc              VARCHAR(4000),
    mensagem_erro           VARCHAR(4000),
    id_tabela_pcp           NUMERIC(12),
    origem_automatica       NUMERIC(1)     DEFAULT 1 NOT NULL
);

CREATE TABLE zenta_pcp.processo (
    id_processo       NUMERIC(10)   NOT NULL PRIMARY KEY,
    descricao         VARCHAR(100)  NOT NULL,
    pesagem_entrada   VARCHAR(1)    DEFAULT 'M' NOT NULL,
    pesagem_saida     VARCHAR(1)    DEFAULT 'M' NOT NULL
);

CREATE TABLE zenta_pcp.linha_producao_processo (
    id_linha_producao_processo  NUMERIC(10)  NOT NULL PRIMARY KEY,
    id_linha_producao           NUMERIC(10)  NOT NULL,
    id_processo                 NUMERIC(10)  NOT NULL,
    sequencia                   NUMERIC(5)   DEFAULT 1 NOT NULL,
    agrupar                     NUMERIC(5),
    imprimir_etiqueta           NUMERIC(1)   DEFAULT 1,
    codigo_almoxarifado         NUMERIC(10)
);

-- Production parameters of a company.
CREATE TABLE zenta_pcp.parametros (
    codigo_empresa                  NUMERIC(5)     NOT NULL PRIMARY KEY,
    producao                        NUMERIC(10),
    reprocessamento                 NUMERIC(10),
    reclassificacao                 NUMERIC(10),
    miudos                          NUMERIC(10),
    desossa                         NUMERIC(10),
    hora_inicio_dia                 TIMESTAMP(0),
    atualiza_tara_embalagem         NUMERIC(1)     DEFAULT 0,
    informar_layout_reprocesso      NUMERIC(1)     DEFAULT 0,
    impressao_automatica_producao   NUMERIC(1)     DEFAULT 0,
    impressao_automatica_miudos     NUMERIC(1)     DEFAULT 0,
    impressao_automatica_tendal     NUMERIC(1)     DEFAULT 0,
    sql_carne_com_osso              VARCHAR(4000),
    utiliza_estocagem_producao      NUMERIC(1)     DEFAULT 0,
    utiliza_estocagem_miudos        NUMERIC(1)     DEFAULT 0,
    tipo_mov_industrializado        NUMERIC(10),
    tara_carretilha                 NUMERIC(12,3)  DEFAULT 0,
    tara_gancheira                  NUMERIC(12,3)  DEFAULT 0,
    desmontar_pallet_ler_etq_exp    NUMERIC(1)     DEFAULT 0,
    utiliza_controle_paradas        NUMERIC(1)     DEFAULT 0,
    id_motivo_estorno               NUMERIC(10)
);

CREATE TABLE zenta_pcp.parametro_numero_etiqueta (
    codigo_empresa               NUMERIC(5)  NOT NULL PRIMARY KEY,
    imprime_lote_abate_testeira  NUMERIC(1)  DEFAULT 0,
    imprime_empresa              NUMERIC(1)  DEFAULT 0
);

CREATE TABLE zenta_pec.parametros (
    codigo_empresa  NUMERIC(5)  NOT NULL PRIMARY KEY,
    habilitado_ue   NUMERIC(1)  DEFAULT 0
);

-- Scale models.
CREATE TABLE zenta_pcp.balanca (
    id_balanca                  NUMERIC(10)   NOT NULL PRIMARY KEY,
    nome_modelo_balanca         VARCHAR(60)   NOT NULL,
    rotina                      VARCHAR(1),
    forma_envio_peso            NUMERIC(2),
    posicao_inicio_seq_pesagem  NUMERIC(4),
    tamanho_seq_pesagem         NUMERIC(4)
);

-- One row per station and company: readers, printers and station-wide scale settings.
CREATE TABLE zenta_pcp.parametro_balanca (
    id_parametro_balanca            NUMERIC(10)   NOT NULL PRIMARY KEY,
    codigo_empresa                  NUMERIC(5)    NOT NULL,
    estacao                         VARCHAR(60)   NOT NULL,
    balanca                         VARCHAR(60),
    armazena_buffer                 NUMERIC(1),
    bits_dados                      NUMERIC(2),
    bits_parada                     NUMERIC(3,1),
    bits_segundos                   NUMERIC(7),
    caracter_estab                  VARCHAR(5),
    caracter_zerada                 VARCHAR(5),
    casas_decimais_arredonda_peso   NUMERIC(2),
    controle_fluxo                  VARCHAR(20),
    fim_string                      NUMERIC(3),
    inicio_string                   NUMERIC(3),
    intervalo_peso                  NUMERIC(6),
    mascara_string_peso             VARCHAR(60),
    numero_decimais                 NUMERIC(2),
    paridade                        VARCHAR(20),
    porta                           VARCHAR(60),
    posicoes_estab                  NUMERIC(4),
    posicoes_peso                   NUMERIC(4),
    quantidade_verificacao_peso     NUMERIC(4),
    sleep                           NUMERIC(6),
    tamanho_string                  NUMERIC(4),
    utiliza_estabilizacao_balanca   NUMERIC(1),
    variacao_verificacao_peso       NUMERIC(12,3),
    utiliza_estabilizacao_balancao  NUMERIC(1),
    porta_leitor                    VARCHAR(60),
    tipo_leitor                     VARCHAR(20),
    string_inicio_leitor            VARCHAR(20),
    string_fim_leitor               VARCHAR(20),
    bits_segundos_leitor            NUMERIC(7),
    bits_dados_leitor               NUMERIC(2),
    bits_parada_leitor              NUMERIC(3,1),
    usa_spool_impressao_etiqueta    NUMERIC(1),
    terminal_sem_porta_serial       NUMERIC(1)    DEFAULT 0,
    paridade_leitor                 VARCHAR(20),
    controle_fluxo_leitor           VARCHAR(20),
    tamanho_string_leitor_ph        NUMERIC(4),
    numero_decimais_medicao_ph      NUMERIC(2),
    posicao_inicio_medicao_ph       NUMERIC(4),
    tamanho_medicao_ph              NUMERIC(4),
    string_fim_leitor_ph            VARCHAR(20),
    string_inicio_leitor_ph         VARCHAR(20),
    controle_fluxo_leitor_ph        VARCHAR(20),
    bits_parada_leitor_ph           NUMERIC(3,1),
    paridade_leitor_ph              VARCHAR(20),
    bits_dados_leitor_ph            NUMERIC(2),
    bits_segundos_leitor_ph         NUMERIC(7),
    porta_leitor_ph                 VARCHAR(60),
    tipo_leitor_ph                  VARCHAR(20),
    utiliza_rfid                    NUMERIC(1),
    utiliza_leitor_ph               NUMERIC(1),
    equip_clas_confirmacao_auto     NUMERIC(1),
    equip_clas_carc_ini_str         VARCHAR(20),
    equip_clas_carc_fim_str         VARCHAR(20),
    equip_clas_utiliza              NUMERIC(1),
    equip_clas_porta                VARCHAR(60),
    equip_clas_bits_segundos        NUMERIC(7),
    equip_clas_bits_dados           NUMERIC(2),
    equip_clas_paridade             VARCHAR(20),
    equip_clas_bits_parada          NUMERIC(3,1),
    equip_clas_controle_fluxo       VARCHAR(20),
    equip_clas_inicio_toucinho      NUMERIC(4),
    equip_clas_tamanho_toucinho     NUMERIC(4),
    equip_clas_inicio_lombo         NUMERIC(4),
    equip_clas_tamanho_lombo        NUMERIC(4),
    equip_clas_inicio_pcm           NUMERIC(4),
    equip_clas_tamanho_pcm          NUMERIC(4),
    trocar_prod_balanca_zerada      NUMERIC(1),
    porta_impressora_1              VARCHAR(200),
    porta_impressora_2              VARCHAR(200),
    terminal_dif                    NUMERIC(1),
    enviar_feedback_leitor_serial   NUMERIC(1),
    tipo_leitor_2                   VARCHAR(20),
    porta_leitor_2                  VARCHAR(60),
    bits_segundos_leitor_2          NUMERIC(7),
    bits_dados_leitor_2             NUMERIC(2),
    paridade_leitor_2               VARCHAR(20),
    bits_parada_leitor_2            NUMERIC(3,1),
    controle_fluxo_leitor_2         VARCHAR(20),
    tamanho_string_leitor_2         NUMERIC(4),
    string_inicio_leitor_2          VARCHAR(20),
    string_fim_leitor_2             VARCHAR(20),
    env_feedback_leitor_serial_2    NUMERIC(1),
    ativa_leitor_2                  NUMERIC(1)
);

-- One row per scale attached to a station; null columns fall back to the station's.
CREATE TABLE zenta_pcp.parametro_balanca_item (
    id_parametro_balanca_item      NUMERIC(10)   NOT NULL PRIMARY KEY,
    id_parametro_balanca           NUMERIC(10)   NOT NULL,
    id_balanca                     NUMERIC(10),
    padrao                         NUMERIC(1),
    comunicacao                    VARCHAR(1)    DEFAULT 'S',
    ip                             VARCHAR(100),
    ip_porta                       NUMERIC(5),
    detectar_porta_serial          NUMERIC(1)    DEFAULT 0,
    comando_leitura_balanca        NUMERIC(4),
    protocolo_captura_peso         NUMERIC(4),
    tamanho_buffer                 NUMERIC(6),
    armazena_buffer                NUMERIC(1),
    bits_dados                     NUMERIC(2),
    bits_parada                    NUMERIC(3,1),
    bits_segundos                  NUMERIC(7),
    caracter_estab                 VARCHAR(5),
    caracter_zerada                VARCHAR(5),
    casas_decimais_arredonda_peso  NUMERIC(2),
    controle_fluxo                 VARCHAR(20),
    fim_string                     NUMERIC(3),
    inicio_string                  NUMERIC(3),
    intervalo_peso                 NUMERIC(6),
    mascara_string_peso            VARCHAR(60),
    numero_decimais                NUMERIC(2),
    paridade                       VARCHAR(20),
    porta                          VARCHAR(60),
    posicoes_estab                 NUMERIC(4),
    posicoes_peso                  NUMERIC(4),
    quantidade_verificacao_peso    NUMERIC(4),
    sleep                          NUMERIC(6),
    tamanho_string                 NUMERIC(4),
    utiliza_estabilizacao_balanca  NUMERIC(1),
    variacao_verificacao_peso      NUMERIC(12,3),
    forma_envio_peso               NUMERIC(2),
    posicao_inicio_seq_pesagem     NUMERIC(4),
    tamanho_seq_pesagem            NUMERIC(4)
);
