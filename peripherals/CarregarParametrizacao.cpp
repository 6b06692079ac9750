// Loading one scale item's configuration for a workstation.

#include "peripherals/Rotinas.h"

#include "db/Query.h"

namespace zenta::peripherals {

namespace {

// The item's value, or the station's when the item's is null.
const char* const kDoItemOuDaEstacao[] = {
    "ARMAZENA_BUFFER",
    "BITS_DADOS",
    "BITS_PARADA",
    "BITS_SEGUNDOS",
    "CARACTER_ESTAB",
    "CARACTER_ZERADA",
    "CASAS_DECIMAIS_ARREDONDA_PESO",
    "CONTROLE_FLUXO",
    "FIM_STRING",
    "INICIO_STRING",
    "INTERVALO_PESO",
    "MASCARA_STRING_PESO",
    "NUMERO_DECIMAIS",
    "PARIDADE",
    "PORTA",
    "POSICOES_ESTAB",
    "POSICOES_PESO",
    "QUANTIDADE_VERIFICACAO_PESO",
    "SLEEP",
    "TAMANHO_STRING",
    "UTILIZA_ESTABILIZACAO_BALANCA",
    "VARIACAO_VERIFICACAO_PESO",
};

// Read from P alone, with no fallback and no alias, so each comes back under its bare name.
// UTILIZA_ESTABILIZACAO_BALANCAO here is a different column from UTILIZA_ESTABILIZACAO_BALANCA
// above, which an item can override.
const char* const kDaEstacao[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO",
    "PORTA_LEITOR",
    "TIPO_LEITOR",
    "STRING_INICIO_LEITOR",
    "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR",
    "BITS_DADOS_LEITOR",
    "BITS_PARADA_LEITOR",
    "USA_SPOOL_IMPRESSAO_ETIQUETA",
    "TERMINAL_SEM_PORTA_SERIAL",
    "PARIDADE_LEITOR",
    "CONTROLE_FLUXO_LEITOR",
    "TAMANHO_STRING_LEITOR_PH",
    "NUMERO_DECIMAIS_MEDICAO_PH",
    "POSICAO_INICIO_MEDICAO_PH",
    "TAMANHO_MEDICAO_PH",
    "STRING_FIM_LEITOR_PH",
    "STRING_INICIO_LEITOR_PH",
    "CONTROLE_FLUXO_LEITOR_PH",
    "BITS_PARADA_LEITOR_PH",
    "PARIDADE_LEITOR_PH",
    "BITS_DADOS_LEITOR_PH",
    "BITS_SEGUNDOS_LEITOR_PH",
    "PORTA_LEITOR_PH",
    "TIPO_LEITOR_PH",
    "UTILIZA_RFID",
    "UTILIZA_LEITOR_PH",
    "EQUIP_CLAS_CONFIRMACAO_AUTO",
    "EQUIP_CLAS_CARC_INI_STR",
    "EQUIP_CLAS_CARC_FIM_STR",
    "EQUIP_CLAS_UTILIZA",
    "EQUIP_CLAS_PORTA",
    "EQUIP_CLAS_BITS_SEGUNDOS",
    "EQUIP_CLAS_BITS_DADOS",
    "EQUIP_CLAS_PARIDADE",
    "EQUIP_CLAS_BITS_PARADA",
    "EQUIP_CLAS_CONTROLE_FLUXO",
    "EQUIP_CLAS_INICIO_TOUCINHO",
    "EQUIP_CLAS_TAMANHO_TOUCINHO",
    "EQUIP_CLAS_INICIO_LOMBO",
    "EQUIP_CLAS_TAMANHO_LOMBO",
    "EQUIP_CLAS_INICIO_PCM",
    "EQUIP_CLAS_TAMANHO_PCM",
};

// Copied into the select list verbatim, so an entry carries its own table prefix and, where it is
// an expression, its own alias. For a station without items the PBI columns come back null, except
// TAMANHO_BUFFER, which becomes 0.
const char* const kDiversas[] = {
    "PBI.COMANDO_LEITURA_BALANCA",
    "PBI.PROTOCOLO_CAPTURA_PESO",
    "P.TROCAR_PROD_BALANCA_ZERADA",
    "PBI.COMUNICACAO",
    "PBI.id_parametro_balanca_item",
    "PBI.detectar_porta_serial",
    "PBI.IP",
    "PBI.IP_PORTA",
    "P.PORTA_IMPRESSORA_1",
    "P.PORTA_IMPRESSORA_2",
    "P.TERMINAL_DIF",
    "PBI.ID_PARAMETRO_BALANCA_ITEM",
    "NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER",
};

// The P. prefix added later matters for ID_PARAMETRO_BALANCA: PBI has a column of the same name,
// and a bare reference would be ambiguous in the join.
const char* const kLeitor2[] = {
    "ENVIAR_FEEDBACK_LEITOR_SERIAL",
    "TIPO_LEITOR_2",
    "PORTA_LEITOR_2",
    "BITS_SEGUNDOS_LEITOR_2",
    "BITS_DADOS_LEITOR_2",
    "PARIDADE_LEITOR_2",
    "BITS_PARADA_LEITOR_2",
    "CONTROLE_FLUXO_LEITOR_2",
    "TAMANHO_STRING_LEITOR_2",
    "STRING_INICIO_LEITOR_2",
    "STRING_FIM_LEITOR_2",
    "ENV_FEEDBACK_LEITOR_SERIAL_2",
    "ATIVA_LEITOR_2",
    "ID_PARAMETRO_BALANCA",
};

// The item's value, or the scale model's.
const char* const kDoItemOuDoModelo[] = {
    "FORMA_ENVIO_PESO",
    "POSICAO_INICIO_SEQ_PESAGEM",
    "TAMANHO_SEQ_PESAGEM",
};

// The select list and the joins; the item condition is added by the caller. The outer joins
// keep a station without items (a row with the station's values) and items without a model.
QStringList linhasDaConsulta() {
    QStringList colunas;
    // One arg() call replaces every %1, so PORTA becomes "NVL(PBI.PORTA,P.PORTA) PORTA". The alias
    // gives the expression the plain column name by which the row is read.
    for (const char* c : kDoItemOuDaEstacao)
        colunas << QStringLiteral("NVL(PBI.%1,P.%1) %1").arg(QLatin1String(c));
    // ROTINA is 'G' for an item without a model, for a station without items and for a model whose
    // own ROTINA is null.
    colunas << QStringLiteral("NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA")
            << QStringLiteral("NVL(B.ROTINA, 'G') ROTINA");
    for (const char* c : kDaEstacao)
        colunas << QStringLiteral("P.") + QLatin1String(c);
    for (const char* c : kDiversas)
        colunas << QLatin1String(c);
    for (const char* c : kLeitor2)
        colunas << QStringLiteral("P.") + QLatin1String(c);
    // The fallback here is the model B, not the station, so a station without items gets null in
    // these columns.
    for (const char* c : kDoItemOuDoModelo)
        colunas << QStringLiteral("NVL(PBI.%1,B.%1) %1").arg(QLatin1String(c));

    QStringList linhas{QStringLiteral("SELECT /*ROTINASBALANCA*/")};
    // FROM follows the last column directly, so that one gets no comma: of three columns, 0 and 1
    // get one and 2 does not.
    for (qsizetype i = 0; i < colunas.size(); ++i)
        linhas << colunas[i] + (i + 1 < colunas.size() ? QStringLiteral(",") : QString());
    // The WHERE tests only P, so it cannot discard rows that the outer joins filled with nulls. It
    // has to stay last, because the caller appends further AND conditions.
    linhas << QStringLiteral("FROM ZENTA_PCP.PARAMETRO_BALANCA P")
           << QStringLiteral("LEFT JOIN ZENTA_PCP.PARAMETRO_BALANCA_ITEM PBI")
           << QStringLiteral("ON P.ID_PARAMETRO_BALANCA     = PBI.ID_PARAMETRO_BALANCA")
           << QStringLiteral("LEFT JOIN ZENTA_PCP.BALANCA B")
           << QStringLiteral("ON PBI.ID_BALANCA             = B.ID_BALANCA")
           << QStringLiteral("WHERE P.ESTACAO                  = :NOME_ESTACAO")
           << QStringLiteral("AND P.CODIGO_EMPRESA           = :CODIGO_EMPRESA");
    return linhas;
}

} // namespace

// Narrows the shared query to one item or to the default one, then converts the row the query
// stands on after opening; later rows are not read. When nothing matches, the result is a
// default-constructed value.
TParametrizacaoPeriferico
CarregarParametrizacaoPeriferico(int CodigoEmpresa, const QString& NomeEstacao, int ItemBalanca) {
    db::Query q;
    for (const QString& linha : linhasDaConsulta())
        q.add(linha);
    // A given item must still belong to this station and company. A station without items finds no
    // row here, since its item id is null and equals nothing.
    if (ItemBalanca != 0) {
        q.add(QStringLiteral("AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA"));
    } else {
        // Conditions on the item stay outside the join: the station row alone also passes.
        q.add(QStringLiteral("AND NVL(PBI.PADRAO,1)            = 1"));
        // Always true (0 = 0); it keeps the :ITEM_BALANCA placeholder in the text, so the bind
        // below has a target in both branches.
        q.add(QStringLiteral("AND :ITEM_BALANCA = :ITEM_BALANCA"));
    }
    q.bind(QStringLiteral("NOME_ESTACAO"), NomeEstacao);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa);
    q.bind(QStringLiteral("ITEM_BALANCA"), ItemBalanca);
    q.open();
    if (q.eof())
        return {};
    // The lambda holds q by reference, so columns can be read only while q is alive and still on
    // this row.
    return ParametrizacaoDaLinha([&q](const QString& coluna) { return q.value(coluna); });
}

} // namespace zenta::peripherals
