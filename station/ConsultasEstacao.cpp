// The statement texts of the station window's queries. The reader thread copies the ones it
// runs (CriaQuerys); every text goes through the dialect translation when it runs.

#include "EstacaoProducao.h"
#include "station/caixa/ConsultasCaixa.h"

#include <QHash>

namespace zenta {

namespace {

// The columns of an automated line, as Q_Empresa lists them.
const char* const kColunasLinha =
    "l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao, "
    "l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto, "
    "l.id_layout_pre_etq_quantidade layout_pre_etq_quantidade, l.tipo_processo, "
    "l.codigo_fabrica, l.desativar_controle_pc_produz, l.permite_selecionar_op, "
    "l.lote_abate_etiqueta_op_destino, l.informar_qtde_pecas, l.possui_etapas_producao, "
    "l.localiza_op_said_prod_codbarra, l.identifica_produto_produzir, "
    "l.permite_alt_dt_impres_sd_prd, l.id_layout_etq_entrada_desossa, l.id_layout_pre_etq_erro, "
    "l.imprime_etiqueta_erro, l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao";

// Active automated lines of permitted companies assigned to the connected user.
const char* const kLinhasDoUsuario =
    " from zenta_pcp.linha_producao l"
    " join zenta_fis.empresa e on e.codigo_empresa = l.codigo_empresa"
    " join zenta_pcp.usuario_linha_producao u on u.id_linha_producao = l.id_linha_producao"
    " where e.codigo_empresa in (select ep.codigo_empresa from zenta.empresas_permitidas ep)"
    " and l.ativa = 1"
    " and l.utiliza_esteira_automatizada = 1"
    " and u.usuario = trim(user)";

// The supplier name is pasted between quotes into the SQL, not bound, so callers must pass a
// constant without quotes. The `.arg` applies to the last literal alone, so the shared line filter
// before it is not searched for placeholders.
QString linhasDoFornecedor(const char* fornecedor) {
    return QStringLiteral("select /*PRG #8214*/ l.id_linha_producao, l.codigo_empresa, "
                          "l.descricao, l.timeout_pesagem, l.host_automatizacao, "
                          "l.port_automatizacao") +
           QLatin1String(kLinhasDoUsuario) +
           QStringLiteral(" and l.fornecedor_esteira_automat = '%1' order by l.descricao")
               .arg(QLatin1String(fornecedor));
}

// A scale item's port: its serial port, or IP:port for a TCP item. Concatenation skips a
// null part, as Oracle's does.
QString portaDoItem(const char* item) {
    // The alias replaces all four `%1` marks. PORTA wins whenever it is filled; otherwise an IP of
    // X with an IP_PORTA of 4001 gives 'X:4001', and an IP without IP_PORTA gives just 'X'.
    // Q_Balanca uses this expression on both sides of its comparison, so a change here keeps the
    // two sides alike.
    return QStringLiteral("NVL(%1.PORTA,NULLIF(NVL(%1.IP,'')||CASE WHEN %1.IP_PORTA IS NOT NULL "
                          "THEN ':'||%1.IP_PORTA ELSE '' END,''))")
        .arg(QLatin1String(item));
}

// Builds the table that `consulta` reads, from statement name to SQL text. Names must be unique: a
// second insert under the same name silently replaces the first text.
QHash<QString, QString> criaConsultas() {
    QHash<QString, QString> c;
    // The first branch makes up a row with id 0 for all lines, with its own defaults, such as a
    // 7000 weighing timeout and error labels on. The union pairs columns by position, so its 24
    // values must stay in the order of kColunasLinha, and a column added there needs a value here.
    // Sorting is by the third column, the description, so 'TODAS' falls in alphabetical order
    // among the lines and is not forced to the top.
    c.insert(QStringLiteral("Q_Empresa"),
             QStringLiteral(
                 "select /*PRG #8214*/ 0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao, "
                 "null codigo_almoxarifado_producao, null fornecedor_esteira_automat, "
                 "1 utiliza_esteira_automatizada, null id_layout_pre_etq_produto, "
                 "null layout_pre_etq_quantidade, null tipo_processo, null codigo_fabrica, "
                 "null desativar_controle_pc_produz, null permite_selecionar_op, "
                 "null lote_abate_etiqueta_op_destino, null informar_qtde_pecas, "
                 "null possui_etapas_producao, null localiza_op_said_prod_codbarra, "
                 "null identifica_produto_produzir, null permite_alt_dt_impres_sd_prd, "
                 "null id_layout_etq_entrada_desossa, null id_layout_pre_etq_erro, "
                 "1 imprime_etiqueta_erro, 7000 timeout_pesagem, null host_automatizacao, "
                 "null port_automatizacao from dual"
                 " union select ") +
                 QLatin1String(kColunasLinha) + QLatin1String(kLinhasDoUsuario) +
                 QStringLiteral(" order by 3"));

    // Reads one line with the same columns as Q_Empresa. The layout column is repeated because the
    // shared list gives it only under the alias layout_pre_etq_quantidade, and here it is also
    // needed under its own name. The user filter still applies, so a line that is inactive, not
    // automated or not assigned to the connected user returns no row.
    c.insert(QStringLiteral("Q_LinhaProducao"),
             QStringLiteral("select /*PRG #8214*/ ") + QLatin1String(kColunasLinha) +
                 QStringLiteral(", l.id_layout_pre_etq_quantidade") +
                 QLatin1String(kLinhasDoUsuario) +
                 QStringLiteral(" and l.id_linha_producao = :id_linha_producao"));

    // These two differ only in the supplier, which must be spelled as it is stored in
    // fornecedor_esteira_automat. They cover the connected user's active lines, not those of the
    // whole company.
    c.insert(QStringLiteral("Q_ValidaTodasLinhasAplipack"), linhasDoFornecedor("Aplipack"));
    c.insert(QStringLiteral("Q_ValidaTodasLinhasTorfresma"), linhasDoFornecedor("Torfresma"));

    // Records of a pre-label carry its box; the others only what the station knew.
    const QString tara = QStringLiteral(
        "case when nvl(pr.tara_producao, 0) = 0 then le.tara_total else pr.tara_producao end");
    // The day as a range of times, not trunc(data_criacao): a range reads the date index, where
    // trunc would read every record the table ever had.
    const QString filtro = QStringLiteral(
        " and pa.data_criacao >= :data_criacao and pa.data_criacao < :data_seguinte"
        " and (:id_linha_producao = 0 or nvl(pa.id_linha_producao, 0) = :id_linha_producao)");
    // Joins two halves that cannot overlap, records with a pre-label and records without, so
    // `union all` needs no duplicate check. The condition is appended to both halves: it must
    // start with " and", may use only columns of `pa`, the one alias the halves share, and has
    // each of its named parameters appear twice in the final text.
    auto mainTable = [&tara](const QString& condicao) {
        // The gross weight is the box's weight plus the tare, and the tare comes from the product
        // unless that is null or zero. With a weight of 20, a tara_total of 1.5 and a
        // tara_producao of 0, peso is 21.5; with a tara_producao of 1.2 it is 21.2. Without an
        // entry lot peso is null, while peso_liquido falls back to the pre-label. The second half
        // must supply the same 15 columns in the same order, with nulls for what it lacks, and the
        // result runs from the highest id down.
        return QStringLiteral(
                   "select /*PRG #8214*/ pa.id_producao_automatica, "
                   "cast(pa.id_pre_etiqueta as varchar(20)) id_pre_etiqueta, pa.id_linha_producao, "
                   "pa.data_criacao, pa.mensagem_erro mensagem, le.data_etiqueta, "
                   "nvl(le.id_tabela_pcp, pa.id_tabela_pcp) op, le.numero_caixa, le.peso + ") +
               tara + QStringLiteral(" peso, ") + tara +
               QStringLiteral(
                   " tara, nvl(le.peso, pe.peso_liquido) peso_liquido, "
                   "pr.codigo_produto, pr.descricao descproduto, le.quantidade qtd_pecas, "
                   "pa.etiqueta_impressa"
                   " from zenta_pcp.producao_automatica pa"
                   " left join zenta_pcp.pre_etiqueta pe"
                   " on pe.id_pre_etiqueta = pa.id_pre_etiqueta"
                   " left join zenta_ven.produto pr"
                   " on pr.sequencial_produto = pe.sequencial_produto"
                   " left join zenta_pcp.lote_entrada le"
                   " on le.id_lote_entrada = pa.id_lote_entrada"
                   " where pa.origem_automatica = 1 and pa.id_pre_etiqueta is not null") +
               condicao +
               QStringLiteral(" union all select pa.id_producao_automatica, null, "
                              "pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro, null, "
                              "pa.id_tabela_pcp, null, null, null, null, null, null, null, "
                              "pa.etiqueta_impressa"
                              " from zenta_pcp.producao_automatica pa"
                              " where pa.id_pre_etiqueta is null") +
               condicao + QStringLiteral(" order by 1 desc");
    };
    c.insert(QStringLiteral("MainTable"), mainTable(filtro));
    // The grid's refresh after a box: only the records newer than those it shows.
    c.insert(QStringLiteral("MainTableNovos"),
             mainTable(QStringLiteral(" and pa.id_producao_automatica > :desde") + filtro));

    // Lists the steps of a line whose output weighing is manual, in sequence order.
    // possui_processo_irmao is a count, not a flag, and includes the step itself: 1 means it is
    // alone in its group, 3 that it has two siblings. The count also takes in siblings with
    // automatic output, which the outer filter leaves out. A step with a null agrupar gets 0,
    // since null equals nothing.
    c.insert(QStringLiteral("Q_Processo"),
             QStringLiteral(
                 "select /*PRG #8214*/ lpp.id_linha_producao_processo, lpp.id_linha_producao, "
                 "lpp.id_processo, p.descricao descricao_processo, lpp.sequencia, "
                 "p.pesagem_entrada, case when p.pesagem_entrada = 'A' then 'Automática' "
                 "else 'Manual' end descricao_entrada, p.pesagem_saida, "
                 "case when p.pesagem_saida = 'A' then 'Automática' else 'Manual' end "
                 "descricao_saida, lpp.agrupar, lpp.imprimir_etiqueta, lpp.codigo_almoxarifado, "
                 "(select count(*) from zenta_pcp.linha_producao_processo irmao"
                 " where irmao.id_linha_producao = lpp.id_linha_producao"
                 " and irmao.agrupar = lpp.agrupar) possui_processo_irmao"
                 " from zenta_pcp.linha_producao_processo lpp"
                 " join zenta_pcp.processo p on p.id_processo = lpp.id_processo"
                 " where lpp.id_linha_producao = :id_linha_producao"
                 " and p.pesagem_saida = 'M'"
                 " order by lpp.sequencia"));

    // The label and zenta_pec parameters are left joined so that a company lacking them still gets
    // its row, with habilitado_ue as 0 and the two label columns null. The company itself is an
    // inner join, so no row comes back without it. hora_inicio_dia and hora_transacao share the
    // HH24:MI form, which lets them be compared as text: '05:30' sorts before '14:05'. The current
    // time is the database's, not the station's.
    c.insert(QStringLiteral("Q_Parametros"),
             QStringLiteral(
                 "select /*PRG #8214*/ t.producao, t.reprocessamento, t.reclassificacao, "
                 "t.miudos, t.desossa, to_char(t.hora_inicio_dia, 'HH24:MI') hora_inicio_dia, "
                 "to_char(sysdate, 'HH24:MI') hora_transacao, t.atualiza_tara_embalagem, "
                 "t.informar_layout_reprocesso, t.impressao_automatica_producao, "
                 "t.impressao_automatica_miudos, t.impressao_automatica_tendal, "
                 "t.sql_carne_com_osso, t.utiliza_estocagem_producao, "
                 "t.utiliza_estocagem_miudos, t.tipo_mov_industrializado, t.tara_carretilha, "
                 "t.tara_gancheira, t.desmontar_pallet_ler_etq_exp, "
                 "nvl(pp.habilitado_ue, 0) habilitado_ue, p.imprime_lote_abate_testeira, "
                 "t.utiliza_controle_paradas, t.id_motivo_estorno, p.imprime_empresa, "
                 "nvl(e.sif, 0) sif"
                 " from zenta_pcp.parametros t"
                 " join zenta_fis.empresa e on e.codigo_empresa = t.codigo_empresa"
                 " left join zenta_pcp.parametro_numero_etiqueta p"
                 " on p.codigo_empresa = t.codigo_empresa"
                 " left join zenta_pec.parametros pp on pp.codigo_empresa = t.codigo_empresa"
                 " where t.codigo_empresa = :codigo_empresa"));

    // The default-item test sits in the join and not in the where clause, so a station without a
    // default scale item still returns its row, with its own port and a null scale model. A null
    // padrao counts as default here, whereas Q_Balanca requires exactly 1. The item's port takes
    // precedence over the station's, and several default items give several rows.
    c.insert(
        QStringLiteral("Q_ParametrosProducao"),
        QStringLiteral("select /*PRG #8214*/ p.id_parametro_balanca, p.estacao, p.codigo_empresa, "
                       "pbi.id_parametro_balanca_item, nvl(pbi.porta, p.porta) porta, "
                       "p.porta_impressora_1, p.porta_impressora_2, b.nome_modelo_balanca"
                       " from zenta_pcp.parametro_balanca p"
                       " left join zenta_pcp.parametro_balanca_item pbi"
                       " on pbi.id_parametro_balanca = p.id_parametro_balanca"
                       " and nvl(pbi.padrao, 1) = 1"
                       " left join zenta_pcp.balanca b on b.id_balanca = pbi.id_balanca"
                       " where p.estacao = :nome_estacao and p.codigo_empresa = :codigo_empresa"));

    // The PLC's tag names of an Asuan line, per company and station.
    c.insert(QStringLiteral("Q_ParametrosPLC"),
             QStringLiteral("select /*PRG #8214*/ p.plc_comunicacao, p.plc_tag_server, "
                            "p.plc_tag_identificador, p.plc_tag_read_item1, "
                            "p.plc_tag_write_item1 from zenta_pcp.parametro_balanca p"
                            " where p.codigo_empresa = :codigo_empresa and p.estacao = :estacao"));

    // One text serves the three inserts below, so that their columns cannot drift apart. `coluna`
    // and `valor` belong together: both are empty, or each starts with a comma and adds one entry
    // to its list.
    const auto insereProducao = [](QLatin1StringView criacao, QLatin1StringView coluna,
                                   QLatin1StringView valor) {
        // The three-argument `arg` fills all marks in one pass. The base text has ten columns and
        // ten values; the box registration adds etiqueta_impressa and 0, which makes eleven of
        // each. `%1` is an expression placed in the SQL, so it can be either a function or a named
        // parameter.
        return QStringLiteral(
                   "insert /*PRG #8214*/ into zenta_pcp.producao_automatica "
                   "(id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
                   "id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, "
                   "mensagem_erro, id_tabela_pcp%2) values (:id_producao_automatica, "
                   ":id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao, "
                   "%1, user, :string_plc, :mensagem_erro, :id_tabela_pcp%3)")
            .arg(criacao, coluna, valor);
    };
    // With sysdate the database sets the creation time and the caller binds none. Only the
    // Q_InsereProducao_Pendente form has a :data_criacao to bind. In all three forms
    // usuario_criacao is the user connected when the insert runs, also for a record that was kept
    // and written later.
    const QLatin1StringView agora("sysdate");
    c.insert(QStringLiteral("Q_InsereProducao_Automatica"), insereProducao(agora, {}, {}));
    // A record kept during an outage is written later with the time the box was refused, so
    // that it counts in that hour and shift.
    c.insert(QStringLiteral("Q_InsereProducao_Pendente"),
             insereProducao(QLatin1StringView(":data_criacao"), {}, {}));
    // The registration record of a box: its label is not printed yet.
    c.insert(
        QStringLiteral("Q_InsereRegistroCaixa"),
        insereProducao(agora, QLatin1StringView(", etiqueta_impressa"), QLatin1StringView(", 0")));

    // Pre-label by its alphanumeric code (Aplipack) and by its number (reader lines).
    const QString preEtiqueta =
        QStringLiteral("select /*PRG #8214*/ pe.id_pre_etiqueta, pe.id_linha_producao, "
                       "pe.amostra, pe.data_coleta_amostra from zenta_pcp.pre_etiqueta pe ");
    // Both lookups share one column list, so a caller can read the result the same way whichever
    // was run. They differ in the parameter to bind, :vIdAlfanumerico here and :id_pre_etiqueta
    // below. The shared text has to end in a space, as the where clause is joined straight onto
    // it.
    c.insert(QStringLiteral("PreEtiquetaPorCodigo"),
             preEtiqueta + QStringLiteral("where pe.id_alfa = :vIdAlfanumerico"));
    c.insert(QStringLiteral("PreEtiquetaPorNumero"),
             preEtiqueta + QStringLiteral("where pe.id_pre_etiqueta = :id_pre_etiqueta"));

    // The station's default scale item and its index among the distinct ports of the
    // station's items (a TCP item counts by IP:port). Null sorts last, as it does in Oracle.
    // The item's description is not kept by the stand-in schema; the station never reads it.
    c.insert(
        QStringLiteral("Q_Balanca"),
        QStringLiteral(
            "SELECT /*PRG #8214*/ NULL DESCRICAO_BALANCA , B.ID_BALANCA , "
            "PB.ID_PARAMETRO_BALANCA_ITEM, PB.PORTA, PB.ID_PARAMETRO_BALANCA, TMP.INDICE, "
            "PB.PADRAO, P.CODIGO_EMPRESA, B.NOME_MODELO_BALANCA"
            " FROM ZENTA_PCP.PARAMETRO_BALANCA_ITEM PB , ZENTA_PCP.BALANCA B ,"
            " ZENTA_PCP.PARAMETRO_BALANCA P,"
            " (SELECT ROW_NUMBER() OVER (ORDER BY PBI.PORTA NULLS LAST, PBI.IP_PORTA NULLS LAST,"
            " PBI.IP NULLS LAST) - 1 INDICE, ") +
            portaDoItem("PBI") +
            QStringLiteral(" PORTA"
                           " FROM ZENTA_PCP.PARAMETRO_BALANCA_ITEM PBI,"
                           " ZENTA_PCP.PARAMETRO_BALANCA PB"
                           " WHERE PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA"
                           " AND PB.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                           " AND PB.ESTACAO = :NOME_ESTACAO"
                           " GROUP BY PBI.PORTA, PBI.IP_PORTA, PBI.IP) TMP"
                           " WHERE PB.ID_BALANCA            = B.ID_BALANCA"
                           " AND PB.PADRAO                = 1"
                           " AND PB.ID_PARAMETRO_BALANCA  = P.ID_PARAMETRO_BALANCA"
                           " AND P.CODIGO_EMPRESA         = :CODIGO_EMPRESA"
                           " AND P.ESTACAO                = :NOME_ESTACAO"
                           " AND ") +
            portaDoItem("PB") + QStringLiteral(" = TMP.PORTA ORDER BY PB.PADRAO DESC"));

    // The distinct serial ports of the station's items, numbered from 0 (the items without
    // a port form one group, last).
    c.insert(
        QStringLiteral("Q_ListaBalanca"),
        QStringLiteral("SELECT /*PRG #8214*/ ROW_NUMBER() OVER (ORDER BY TMP.PORTA NULLS LAST) - 1 "
                       "INDICE, TMP.PORTA, TMP.ID_PARAMETRO_BALANCA_ITEM"
                       " FROM (SELECT PBI.PORTA,"
                       " MIN(PBI.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM"
                       " FROM ZENTA_PCP.PARAMETRO_BALANCA_ITEM PBI,"
                       " ZENTA_PCP.PARAMETRO_BALANCA PB"
                       " WHERE PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA"
                       " AND PB.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                       " AND PB.ESTACAO = :NOME_ESTACAO"
                       " GROUP BY PBI.PORTA) TMP"
                       " ORDER BY 1"));
    // Further statements have to be added before the return, because `consulta` keeps the finished
    // table as a constant.
    insereConsultasCaixa(c);
    return c;
}

} // namespace

// An unknown or misspelled name gives an empty text and no error here, so the mistake only shows
// when the statement is used. Names are matched with exact case.
QString EstacaoProducao::consulta(const QString& nome) {
    // Built once, on the first call. C++ guards the initialisation of a local static against
    // concurrent callers and the table is constant afterwards, so the UI and reader threads can
    // both look up texts without a lock.
    static const QHash<QString, QString> consultas = criaConsultas();
    return consultas.value(nome);
}

} // namespace zenta
