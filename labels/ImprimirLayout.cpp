// Layout resolution and rendering of the label thread: new layouts through the ZPL routine,
// text layouts through a SELECT generated from their records and fields, written to a
// temporary file that never outlives the call.

#include "EtiquetasEnviadas.h"
#include "GeraEtiquetaTesteira.h"
#include "Impressora.h"
#include "TextoLayout.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "peripherals/Codepage1252.h"
#include "plugin/RotinasBanco.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlField>
#include <QThread>
#include <cmath>

// Prints one label from its layout row: ImprimirLayout loads the row and picks a route by
// NOVO_LAYOUT. The new route gathers the parameters named in the layout's SQL and calls
// ImprimirEtiquetaZPL. The text route runs the source SQL once to learn its column types, then
// again wrapped in a SELECT built from the layout's fields. The rows go to a file for the spooler
// or port, or straight to the printer when a field has type U. Members carry the state: etiqueta
// is the input, Impressaodll lasts one text label, and naoConfirmada is raised here but not
// cleared.
Q_DECLARE_LOGGING_CATEGORY(lcLabels)

namespace zenta::labels {

// Holds a copy of the layout row, so its query can be closed before the rendering starts its own.
// It stays outside the unnamed namespace because a member function takes it as a parameter.
struct CabecalhoLayout {
    QVariantMap linha;
    QString sql() const { return linha.value(QStringLiteral("SQL")).toString(); }
};

namespace {

// Gives up to 15 significant digits with a decimal comma and no trailing zeros: 12.5 becomes
// "12,5" and 300 becomes "300".
QString textoId(double id) {
    return QString::number(id, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The variant is null but keeps its type, so a missing date still reaches the parameter list as a
// date rather than as an untyped value.
QVariant nulo(QMetaType t) {
    return QVariant(t);
}

// A box number as part of a file name: only what a file name may safely hold.
QString parteDeArquivo(const QString& numero) {
    // Each character outside the set becomes one underscore, so "12/34 A" gives "12_34_A". Two
    // numbers can therefore end in the same name ("1/2" and "1_2"); the search for a free name in
    // imprimeLayoutTexto deals with that.
    QString s = numero;
    static const QRegularExpression fora(QStringLiteral("[^A-Za-z0-9_-]"));
    return s.replace(fora, QStringLiteral("_"));
}

// The error text for giving up on a text label, either because no free file name was found or
// because the layout is inactive.
const QString kAbortada = QStringLiteral("Operação cancelada");

QString textoDoArquivo(const QString& arquivo) {
    // A file that cannot be opened gives an empty text and no error: this only feeds the record of
    // a label already printed, which must not fail afterwards.
    QFile f(arquivo);
    // Text layouts go out in the printer's code page.
    return f.open(QIODevice::ReadOnly) ? decodifica1252(f.readAll()) : QString();
}

// A text layout that went out, kept for the screen.
void registraTexto(const QString& numeroCaixa, const QString& texto) {
    EtiquetasEnviadas::instancia().registra(
        {numeroCaixa, texto, false, QString(), relogio::agora()});
}

} // namespace

QVariant TGeraEtiquetaTesteira::empresaDaLinha() {
    if (etiqueta.idLinhaProducao == 0)
        return etiqueta.codigoEmpresa;
    // This is a database lookup and can come back empty; the text route then falls back on the
    // label's own company code, while the new route passes the value on as it is.
    return RetornaValorCampo(QStringLiteral("ZENTA_PCP.LINHA_PRODUCAO"),
                             QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("ID_LINHA_PRODUCAO"),
                             QString(), etiqueta.idLinhaProducao);
}

// Both sides of the comparison are in upper case, so the station's name matches however it was
// typed. Each call queries the database, which is why callers ask only when a layout uses MAQUINA.
QVariant TGeraEtiquetaTesteira::balancaDaEstacao() {
    return RetornaValorCampo(
        QStringLiteral("ZENTA_PCP.PARAMETRO_BALANCA"), QStringLiteral("ID_PARAMETRO_BALANCA"),
        QStringLiteral("upper(ESTACAO)"), QString(), RetornaNomeEstacao().toUpper());
}

bool TGeraEtiquetaTesteira::ImprimirLayout(bool secundario) {
    double id = etiqueta.idLayoutImpressao;
    if (secundario) {
        // Having no secondary layout is a success, not an error: the call returns before any query
        // and leaves etiquetaImpressa as the previous call set it. Truncation makes 0.5 count as
        // none, while 1 and above are looked up.
        if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) < 1)
            return true;
        id = etiqueta.idLayoutImpressaoSecundaria;
    }
    // The query uses the label thread's own connection name, as the others below do; a Qt database
    // connection may only be used from the thread that owns it.
    db::Query q(dataBaseNameThread);
    q.add(QStringLiteral(
        "SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP,        L.DESCRICAO,        L.PREFIXO,        "
        "L.EXTENSAO,        L.TIPO,        L.ID_IDIOMA,        L.SQL,        L.ATIVO,        "
        "NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT  FROM ZENTA_VEN.LAYOUT_EXP L  WHERE L.ID_LAYOUT_EXP "
        "= :ID_LAYOUT"));
    q.bind(QStringLiteral("ID_LAYOUT"), id);
    q.open();
    // An unknown layout ends the call by exception, not with false, so etiquetaImpressa keeps its
    // earlier value. The operator has the message by then, hence the silent kind of abort.
    if (q.eof()) {
        mensagem(QStringLiteral("Verifique a existência do Layout Informado(") + textoId(id) +
                     QStringLiteral(")!"),
                 20);
        throw AbortoSilencioso{};
    }
    CabecalhoLayout cabecalho{q.row()};
    q.close();
    bool resultado;
    // Only the value 1 selects the new route. The query turns a null NOVO_LAYOUT into 0, so rows
    // without the mark are printed as text layouts.
    if (cabecalho.linha.value(QStringLiteral("NOVO_LAYOUT")).toInt() == 1)
        resultado = imprimeLayoutNovo(id, cabecalho.sql());
    else
        resultado = imprimeLayoutTexto(id, cabecalho);
    // Reached only when the route returns; an exception passing through leaves the old value. A
    // secondary layout that is printed replaces the result of the primary one.
    etiquetaImpressa = resultado;
    return resultado;
}

// Returns true once ImprimirEtiquetaZPL comes back without throwing, confirmed or not. A standard
// exception, from the lookups as well as from the printing, ends as a message and false, so it
// does not reach ImprimirLayout.
bool TGeraEtiquetaTesteira::imprimeLayoutNovo(double id, const QString& sqlLayout) {
    try {
        const QStringList usados = ParametrosDaConsulta(sqlLayout);
        // Letter case is ignored, so a layout may write :numero_caixa or :NUMERO_CAIXA.
        const auto usa = [&usados](const char* nome) {
            for (const QString& u : usados)
                if (u.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        TParametrosEtiquetaList lista;
        // Drops a parameter the layout's SQL does not name, which lets the calls below list every
        // candidate without testing first. The value is computed before the call, though, so one
        // that costs a query needs its own test outside.
        const auto add = [&](const char* nome, TipoDado tipo, const QVariant& valor) {
            if (usa(nome))
                lista.Add({QString::fromLatin1(nome), valor, tipo});
        };
        // An invalid date becomes a typed null instead of an invalid date-time value.
        const auto dt = [](const QDateTime& d) {
            return d.isValid() ? QVariant(d) : nulo(QMetaType::fromType<QDateTime>());
        };
        const bool interna = etiqueta.etiquetaInterna;
        add("ID_LOTE_ENTRADA", TipoDado::Float, etiqueta.idLoteEntrada);
        add("NUMERO_CAIXA", TipoDado::String, etiqueta.numeroCaixa);
        add("ID_IDIOMA", TipoDado::Float, etiqueta.idIdioma);
        // Without this outer test the scale would be looked up for each label, even when add then
        // threw the value away.
        if (usa("MAQUINA"))
            add("MAQUINA", TipoDado::String, balancaDaEstacao());
        add("DATA_IMPRESSA", TipoDado::DateTime, dt(etiqueta.dataImpressa));
        add("DATA_PRODUCAO", TipoDado::DateTime, dt(etiqueta.dataProducao));
        // DATA is a second name for the production date, just as PESO below is a second name for
        // the net weight.
        add("DATA", TipoDado::DateTime, dt(etiqueta.dataProducao));
        add("PESO", TipoDado::Float, etiqueta.pesoLiquido);
        add("NUMERO_LOTE", TipoDado::Float, etiqueta.numeroLote);
        add("DATA_VALIDADE", TipoDado::DateTime, dt(etiqueta.dataValidade));
        add("QUANTIDADE", TipoDado::Float, etiqueta.qtdPC);
        add("CODIGO_PRODUTO", TipoDado::String, etiqueta.codigoProduto);
        add("TARA_CAIXA", TipoDado::Float, etiqueta.taraCaixa);
        add("TARA_EMBALAGEM", TipoDado::Float, etiqueta.taraEmbalagem);
        add("PESO_BRUTO", TipoDado::Float, etiqueta.pesoBruto);
        add("PESO_LIQUIDO", TipoDado::Float, etiqueta.pesoLiquido);
        add("SEQUENCIAL_PRODUTO", TipoDado::Float, etiqueta.sequencialProduto);
        // One lookup serves both names, and none is made when the layout uses neither.
        if (usa("CODIGO_EMPRESA") || usa("EMPRESA")) {
            const QVariant empresa = empresaDaLinha();
            add("CODIGO_EMPRESA", TipoDado::Float, empresa);
            // On an internal label EMPRESA carries the product code and is added further down.
            // Adding the company here too would put two entries of the same name in the list.
            if (!interna)
                add("EMPRESA", TipoDado::Float, empresa);
        }
        add("CLIENTE", TipoDado::Float, etiqueta.codigoCliente);
        add("CODIGO_FABRICA", TipoDado::String, etiqueta.codigoFabricaCodBar);
        add("PRODUTO_SIMILAR", TipoDado::String, etiqueta.codigoProdutoSimilar);
        add("SEQUENCIAL_PRODUTO_SIMILAR", TipoDado::Float, etiqueta.sequencialProdutoSimilar);
        add("ID_CARCACA_PESAGEM", TipoDado::Float, etiqueta.idCarcacaPesagem);
        add("CRACHA", TipoDado::String, etiqueta.cracha);
        add("DATA_ABATE", TipoDado::DateTime, etiqueta.dataAbate);
        // Tested first for the same reason as MAQUINA: the argument is a call that would run even
        // if the parameter were dropped.
        if (usa("EMPRESA_CONECTADA"))
            add("EMPRESA_CONECTADA", TipoDado::Float, RetornaEmpresa());
        add("ID_PALLET", TipoDado::Float, etiqueta.idPallet);
        add("ID_GANCHEIRA", TipoDado::Float, etiqueta.idGancheira);
        add("BANDA", TipoDado::Integer, etiqueta.banda);
        add("RASTREABILIDADE", TipoDado::String, etiqueta.rastreabilidade);
        add("ID_TABELA_PCP", TipoDado::Float, etiqueta.idTabelaPcp);
        add("ID_ITEM_TABELA_PCP", TipoDado::Float, etiqueta.idItemTabelaPcp);
        // Internal labels reuse names with another meaning: REPRESENTANTE and QUANTIDADE_ETIQUETAS
        // both hold the number of labels, and EMPRESA holds the product code as a string.
        if (interna) {
            add("REPRESENTANTE", TipoDado::Integer, quantidadeEtiquetasInternas);
            add("QUANTIDADE_ETIQUETAS", TipoDado::Integer, quantidadeEtiquetasInternas);
            add("EMPRESA", TipoDado::String, etiqueta.codigoProduto);
            add("CODIGO_BARRA", TipoDado::String, etiqueta.codigoBarrasEtiquetaInterna);
        }
        // Extra parameters skip the usa filter and go in as strings, whatever the SQL names. A
        // null pointer means there are none, and an empty set is left before its first row is
        // read.
        if (ConsultaJanela* extra = etiqueta.Q_ParametrosAdicionais) {
            for (extra->primeiro(); !extra->vazia();) {
                lista.Add({extra->valor(QStringLiteral("parametro")).toString(),
                           extra->valor(QStringLiteral("valor")).toString(), TipoDado::String});
                // The end of the set is told by proximo, so the last row is added before the loop
                // stops.
                if (!extra->proximo())
                    break;
            }
        }
        // A label sent but not confirmed still counts as printed. Only the flag tells the
        // difference, and the function returns true either way.
        if (ImprimirEtiquetaZPL(lista, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao,
                                QString(), id,
                                etiqueta.numeroCaixa) == EstadoEtiqueta::NaoConfirmada)
            naoConfirmada = true;
        return true;
    } catch (const std::exception& e) {
        // The log keeps the raw error while the operator sees the wording from operatorText.
        qCWarning(lcLabels).noquote() << "ZPL label failed:" << e.what();
        mensagem(db::operatorText(e), 20);
        return false;
    }
}

// Turns one row of the layout's field table into a column expression for the final SELECT.
// `origem` supplies the names and types of the source columns. Besides its result it may raise
// Impressaodll, so all fields must pass through here before the rows are rendered.
QString TGeraEtiquetaTesteira::MontarColunaLayout(const QVariantMap& campo,
                                                  const QSqlRecord& origem) {
    CampoLayout c;
    c.tipo = campo.value(QStringLiteral("TIPO")).toString();
    c.formato = campo.value(QStringLiteral("FORMATO")).toString();
    c.tamanho = campo.value(QStringLiteral("TAMANHO")).toString();
    c.conteudo = campo.value(QStringLiteral("CONTEUDO")).toString();
    c.ordemRegistro = campo.value(QStringLiteral("ORDEM_REGISTRO")).toString();
    c.ordemCampo = campo.value(QStringLiteral("ORDEM")).toString();
    c.fixo = campo.value(QStringLiteral("FIXO")).toInt() == 1;
    c.eliminaEspaco = campo.value(QStringLiteral("ELIMINA_ESPACO_VAZIO")).toInt() == 1;
    // Only a field that refers to a source column needs a type. If the source has no such column,
    // the type stays Outro and the content keeps the layout's spelling.
    if (c.ehColuna()) {
        // The source's column of that name as the engine reports it, whatever its case.
        c.tipoColuna = TipoColunaLayout::Outro;
        for (int i = 0; i < origem.count(); ++i) {
            if (origem.fieldName(i).compare(c.conteudo, Qt::CaseInsensitive) != 0)
                continue;
            // The engine's own spelling replaces the layout's, so the generated SQL names the
            // column exactly as the source returns it: "peso" becomes "PESO" if that is what the
            // engine reports.
            c.conteudo = origem.fieldName(i);
            c.tipoColuna = tipoColunaDe(origem.field(i).metaType());
            break;
        }
    }
    // A single field of type U switches the whole label, not just that field, to the direct route.
    // The comparison is case-sensitive.
    if (c.tipo == QLatin1String("U"))
        Impressaodll = true;
    return expressaoColunaLayout(c);
}

// Works in two layers: the inner try renders the label and turns errors into messages, and the
// outer one makes sure the file is removed and Impressaodll cleared even when something escapes.
// The file is printed only after the inner part ended well.
bool TGeraEtiquetaTesteira::imprimeLayoutTexto(double id, const CabecalhoLayout& cabecalho) {
    bool resultado = false;
    // Starts as true and is cleared once rendering reaches its end, or when the lack of rows has
    // been reported. Printing the file needs resultado true and falhou false.
    bool falhou = true;
    QString arquivo;
    // Declared outside the try blocks so that both ways out can close it before removing the file.
    QFile saida;
    const QString idCabecalho = cabecalho.linha.value(QStringLiteral("ID_LAYOUT_EXP")).toString();
    try {
        try {
            QString pasta = QDir::tempPath();
            if (pasta.isEmpty())
                pasta = QStringLiteral("/tmp");
            pasta += QStringLiteral("/ZENTA/");
            QDir().mkpath(pasta);
            arquivo = pasta + QStringLiteral("etiqueta_") + parteDeArquivo(etiqueta.numeroCaixa);
            // The plain name is tried first, then names with the time appended, which change once
            // a second. Passes 1 to 10 wait 100 ms if the new name is taken too, about one second
            // in all, so the clock moves on at least once before pass 11 gives up.
            for (int tentativa = 0; QFile::exists(arquivo); ++tentativa) {
                if (tentativa == 11)
                    throw db::DbError(kAbortada);
                arquivo = pasta + QStringLiteral("etiqueta_") +
                          parteDeArquivo(etiqueta.numeroCaixa) +
                          relogio::agora().toString(QStringLiteral("ddMMyy_hh_mm_ss"));
                if (tentativa > 0 && QFile::exists(arquivo))
                    QThread::msleep(100); // the next second's name
            }
            // A null ATIVO reads as 0 and so counts as inactive. Nothing has been written at this
            // point.
            if (cabecalho.linha.value(QStringLiteral("ATIVO")).toInt() == 0) {
                mensagem(QStringLiteral("O Layout Informado(") + textoId(id) +
                             QStringLiteral(") encontra-se inativo! Por favor, verifique!"),
                         20);
                throw db::DbError(kAbortada);
            }
            const QString sqlFixa = etiqueta.sqlFixaImpressao;
            // A fixed SQL that is not blank replaces the layout's own. The same choice is made
            // again for the wrapped query below, and the two must agree, because the column types
            // found here are used to build the expressions there.
            const QString fonteSql = sqlFixa.trimmed().isEmpty() ? cabecalho.sql() : sqlFixa;
            const QStringList usados = ParametrosDaConsulta(fonteSql);
            QList<QPair<QString, QVariant>> parametros;
            const auto dt = [](const QDateTime& d) {
                return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDateTime>());
            };
            // The name is compared in upper case but stored as the SQL spells it, since that
            // spelling is what gets bound.
            for (const QString& nome : usados) {
                const QString n = nome.toUpper();
                QVariant v;
                bool conhecido = true;
                // Values are shaped for binding: a null lot or language becomes a null number,
                // PESO and PESO_LIQUIDO give the same weight, and DATA_VALIDADE loses its time of
                // day, so 14:30 becomes 00:00 of the same day.
                if (n == QLatin1String("ID_LOTE_ENTRADA"))
                    v = etiqueta.idLoteEntrada.isNull()
                            ? QVariant(QMetaType::fromType<double>())
                            : QVariant(etiqueta.idLoteEntrada.toDouble());
                else if (n == QLatin1String("NUMERO_CAIXA"))
                    v = etiqueta.numeroCaixa;
                else if (n == QLatin1String("ID_IDIOMA"))
                    v = etiqueta.idIdioma.isNull() ? QVariant(QMetaType::fromType<double>())
                                                   : QVariant(etiqueta.idIdioma.toDouble());
                else if (n == QLatin1String("MAQUINA"))
                    v = balancaDaEstacao().toString();
                else if (n == QLatin1String("DATA_IMPRESSA"))
                    v = dt(etiqueta.dataImpressa);
                else if (n == QLatin1String("DATA_PRODUCAO"))
                    v = dt(etiqueta.dataProducao);
                else if (n == QLatin1String("PESO") || n == QLatin1String("PESO_LIQUIDO"))
                    v = etiqueta.pesoLiquido;
                else if (n == QLatin1String("NUMERO_LOTE"))
                    v = etiqueta.numeroLote;
                else if (n == QLatin1String("DATA_VALIDADE"))
                    v = etiqueta.dataValidade.isValid()
                            ? QVariant(QDateTime(etiqueta.dataValidade.date(), QTime(0, 0)))
                            : QVariant(QMetaType::fromType<QDateTime>());
                else if (n == QLatin1String("QUANTIDADE"))
                    v = static_cast<double>(etiqueta.qtdPC);
                else if (n == QLatin1String("CODIGO_PRODUTO"))
                    v = etiqueta.codigoProduto;
                else if (n == QLatin1String("TARA_CAIXA"))
                    v = etiqueta.taraCaixa;
                else if (n == QLatin1String("TARA_EMBALAGEM"))
                    v = etiqueta.taraEmbalagem;
                else if (n == QLatin1String("PESO_BRUTO"))
                    v = etiqueta.pesoBruto;
                else if (n == QLatin1String("SEQUENCIAL_PRODUTO"))
                    v = etiqueta.sequencialProduto;
                else if (n == QLatin1String("CODIGO_EMPRESA") || n == QLatin1String("EMPRESA")) {
                    // The company of the production line comes first, and the label's own code
                    // fills in when there is no line or the lookup is empty. If that is null as
                    // well, a null number is bound.
                    v = etiqueta.idLinhaProducao != 0 ? empresaDaLinha() : QVariant();
                    if (v.toString().trimmed().isEmpty())
                        v = etiqueta.codigoEmpresa;
                    v = v.isNull() ? QVariant(QMetaType::fromType<double>())
                                   : QVariant(v.toDouble());
                } else if (n == QLatin1String("CLIENTE"))
                    v = etiqueta.codigoCliente;
                else if (n == QLatin1String("CODIGO_FABRICA"))
                    v = etiqueta.codigoFabricaCodBar;
                else if (n == QLatin1String("PRODUTO_SIMILAR"))
                    v = etiqueta.codigoProdutoSimilar.toString();
                else if (n == QLatin1String("SEQUENCIAL_PRODUTO_SIMILAR"))
                    v = etiqueta.sequencialProdutoSimilar;
                else if (n == QLatin1String("ID_CARCACA_PESAGEM"))
                    v = etiqueta.idCarcacaPesagem;
                else if (n == QLatin1String("CRACHA"))
                    v = etiqueta.cracha;
                else if (n == QLatin1String("DATA_ABATE"))
                    v = etiqueta.dataAbate;
                else if (n == QLatin1String("EMPRESA_CONECTADA"))
                    v = RetornaEmpresa().toDouble();
                else if (n == QLatin1String("ID_PALLET"))
                    v = etiqueta.idPallet;
                else if (n == QLatin1String("ID_GANCHEIRA"))
                    v = etiqueta.idGancheira;
                else if (n == QLatin1String("BANDA"))
                    v = etiqueta.banda;
                else
                    conhecido = false;
                // A name outside the list above is left unbound and is also missing from the
                // parameter list shown when no row comes back.
                if (conhecido)
                    parametros.append({nome, v});
            }
            // This first run prints nothing; it only finds the column types that
            // MontarColunaLayout needs.
            db::Query fonte(dataBaseNameThread);
            fonte.setText(fonteSql);
            for (const auto& [nome, valor] : std::as_const(parametros))
                fonte.bind(nome, valor);
            fonte.open();
            const QSqlRecord registroFonte = [&] {
                // A column's type is that of its first non-null value: SQLite gives a null
                // no type, and a number column whose first row is null is still a number.
                const QStringList nomes = fonte.columnNames();
                QList<QMetaType> tipos(nomes.size());
                // Counts the columns still without a type, so reading stops early. With rows
                // (null, "A") and (5, "B"), the first row settles the second column, 2 to 1, and
                // the second row settles the first, 1 to 0. A column of nulls makes it read the
                // source to the end.
                qsizetype faltam = nomes.size();
                for (; faltam > 0 && !fonte.eof(); fonte.next())
                    for (int i = 0; i < nomes.size(); ++i) {
                        const QVariant v = fonte.value(i);
                        // The first type found stays, and the counter drops once per column,
                        // because a settled column fails the first test.
                        if (!tipos[i].isValid() && !v.isNull() && v.isValid()) {
                            tipos[i] = v.metaType();
                            --faltam;
                        }
                    }
                QSqlRecord r;
                for (int i = 0; i < nomes.size(); ++i) // a column of nulls prints as empty text
                    r.append(QSqlField(
                        nomes[i], tipos[i].isValid() ? tipos[i] : QMetaType::fromType<QString>()));
                return r;
            }();

            db::Query campos(dataBaseNameThread);
            // The order by record and then by field becomes the column order of the generated
            // SELECT, and with it the order in which the values reach the rendering.
            campos.add(QStringLiteral(
                "SELECT /*PRG #8214*/ r.ordem ordem_registro       , l.ID_LAYOUT_EXP_CAMPO       "
                ", l.ID_LAYOUT_EXP_REGISTRO       , l.ORDEM       , l.TIPO       , l.FORMATO       "
                ", l.TAMANHO       , l.CONTEUDO       , l.NOME       , l.ELIMINA_ESPACO_VAZIO     "
                "  , r.FIXO    FROM ZENTA_VEN.LAYOUT_EXP_CAMPO l,         "
                "zenta_ven.layout_exp_registro r   WHERE l.id_layout_exp_registro = "
                "r.id_layout_exp_registro     AND r.id_layout_exp = :id_layout_exp   ORDER BY "
                "r.ordem, l.ordem"));
            campos.bind(QStringLiteral("id_layout_exp"),
                        cabecalho.linha.value(QStringLiteral("ID_LAYOUT_EXP")).toDouble());
            campos.open();
            QString select;
            for (; !campos.eof(); campos.next()) {
                const QString expressao = MontarColunaLayout(campos.row(), registroFonte);
                // Blank expressions are skipped before the prefix is chosen, so the first real one
                // gets "SELECT " and no stray comma appears. Expressions A and B give "SELECT A,
                // B", with a carriage return after the comma.
                if (expressao.trimmed().isEmpty())
                    continue;
                select += select.isEmpty() ? QStringLiteral("SELECT ") + expressao
                                           : QStringLiteral(", \r") + expressao;
            }
            const QString q = sqlFixa.trimmed().isEmpty() ? cabecalho.sql() : sqlFixa.trimmed();
            // The source SQL becomes a subquery called fonte. With no usable field a NULL column
            // stands in, which keeps the statement valid and still yields one row per source row,
            // so the test for no rows works the same.
            const QString envolvido =
                select.isEmpty()
                    ? QStringLiteral("SELECT NULL LINHA FROM (") + q + QStringLiteral(") fonte")
                    : select + QStringLiteral("   FROM (") + q + QStringLiteral(") fonte");
            db::Query final(dataBaseNameThread);
            final.setText(envolvido);
            // The subquery still contains the source's placeholders, so the same values are bound
            // a second time.
            for (const auto& [nome, valor] : std::as_const(parametros))
                final.bind(nome, valor);
            final.open();
            // No row means there is nothing to print. The operator gets the parameters and their
            // values to see what was searched for. The cancel texts differ by prefix: 02 for no
            // rows, 03 for an error while rendering, 04 for a failed print.
            if (final.eof()) {
                QString lista;
                for (const auto& [nome, valor] : std::as_const(parametros))
                    lista += nome + QStringLiteral(" = ") + valor.toString() + QLatin1Char('\r');
                const QString texto =
                    QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                    textoId(id) + QStringLiteral(") ! Parametros: ") + lista +
                    QStringLiteral("Total parametros: ") + QString::number(parametros.size());
                CancelarImpressao(QStringLiteral("02-") + texto);
                mensagem(texto, 20);
                falhou = false; // reported: no generation-failure message
                throw AbortoSilencioso{};
            }
            saida.setFileName(arquivo);
            // Opened only once there is a row, so the case above leaves no file behind. The direct
            // route opens it too, but writes nothing to it.
            if (!saida.open(QIODevice::WriteOnly | QIODevice::Text))
                throw db::DbError(saida.errorString());
            QStringList nomes = final.columnNames();
            QString unico;
            for (; !final.eof(); final.next()) {
                QStringList valores;
                for (int c = 0; c < nomes.size(); ++c)
                    valores.append(final.value(c).toString());
                // The direct route joins all rows into one string and sends it once after the
                // loop; the file route writes row by row.
                if (Impressaodll)
                    unico += textoUnicode(nomes, valores);
                else
                    // A text file of the station: its ANSI code page, CR LF line ends.
                    for (const QString& linha : linhasDoRegistro(nomes, valores))
                        saida.write(codifica1252(linha) + "\r\n");
            }
            // Sending happens here, inside the rendering step, so the print step further down must
            // skip this route or the label would go out twice.
            if (Impressaodll) {
                try {
                    const EstadoEtiqueta enviado =
                        EnviarDadosImpressora(unico, etiqueta.portaImpressora);
                    if (enviado == EstadoEtiqueta::NaoConfirmada)
                        naoConfirmada = true;
                    // A blank text sends nothing: no label.
                    resultado = enviado != EstadoEtiqueta::Falhou;
                    // Recorded only when something was sent, so the screen does not list a label
                    // that failed.
                    if (resultado)
                        registraTexto(etiqueta.numeroCaixa, unico);
                } catch (const std::exception&) {
                    resultado = false;
                }
            } else {
                // Closing flushes what is still buffered, so a full disk may show only now. The
                // error is checked after it, and a damaged file is not printed.
                saida.close();
                resultado = saida.error() == QFileDevice::NoError;
            }
            falhou = false;
        } catch (const AbortoSilencioso&) {
            // The operator has been told already, so this adds no second message.
            resultado = false;
        } catch (const std::exception& e) {
            const QString texto =
                QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
                idCabecalho + QStringLiteral(" - ") +
                cabecalho.linha.value(QStringLiteral("DESCRICAO")).toString() +
                QStringLiteral("!\r\r") + QString::fromUtf8(e.what());
            mensagem(texto, 9);
            CancelarImpressao(QStringLiteral("03-") + texto);
            resultado = false;
            falhou = true;
        }
        try {
            if (id != 0)
                SetarDataUtilizacaoLayout(dataBaseNameThread, id);
        } catch (const std::exception& e) {
            // A last-use date is no part of the label: logged, never a label failure.
            qCWarning(lcLabels).noquote()
                << "last-use date of layout" << textoId(id) << "not stamped:" << e.what();
        }
        if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade &&
            !etiqueta.cracha.trimmed().isEmpty())
            MarcarRegistroAbateImpresso(etiqueta);
        // The direct route has already sent its text, so only the file route prints here.
        if (resultado && !falhou && !Impressaodll) {
            // The two calls report in opposite ways: the spooler returns 0 for success, while
            // ImprimirArquivo returns true for failure. The comparison brings both to "failed".
            const bool falhaImpressao = etiqueta.usaSpoolImpressora
                                            ? ImprimirArquivoSpooler(arquivo, QString()) != 0
                                            : ImprimirArquivo(arquivo, etiqueta.portaImpressora);
            if (falhaImpressao) {
                resultado = false;
                CancelarImpressao(QStringLiteral("04-Falha na impressão"));
            } else {
                // The text is read back from the file, so this has to come before the removal
                // below.
                registraTexto(etiqueta.numeroCaixa, textoDoArquivo(arquivo));
            }
        }
    } catch (...) {
        saida.close();
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
        // Left raised, the flag would send the next text label by the direct route even without a
        // field of type U.
        Impressaodll = false;
        throw;
    }
    // The same cleanup as in the handler above, for the normal way out; a step added to one
    // belongs in the other too.
    saida.close();
    if (!arquivo.isEmpty())
        QFile::remove(arquivo);
    Impressaodll = false;
    return resultado;
}

// Returns true on failure, the reverse of the imprimeLayout methods. It passes the result of the
// free function of the same name on to the operator message and the naoConfirmada flag.
bool TGeraEtiquetaTesteira::ImprimirArquivo(const QString& arquivo, const QString& porta) {
    disparaSomErro = false;
    const ResultadoArquivo r = labels::ImprimirArquivo(arquivo, porta);
    // The message does not depend on failure: a text that comes with a successful print is shown
    // as well.
    if (!r.mensagem.isEmpty())
        mensagem(r.mensagem, 20);
    if (!r.falhou && r.estado == EstadoEtiqueta::NaoConfirmada)
        naoConfirmada = true;
    return r.falhou;
}

// Returns the spooler's code, 0 for success. Unlike ImprimirArquivo, it shows the text only when
// the code reports a failure.
int TGeraEtiquetaTesteira::ImprimirArquivoSpooler(const QString& arquivo,
                                                  const QString& impressora) {
    QString texto;
    // Starts as Falhou, so naoConfirmada is raised only if the call itself reports that state.
    EstadoEtiqueta estado = EstadoEtiqueta::Falhou;
    const int codigo = labels::ImprimirArquivoSpooler(arquivo, impressora, &texto, &estado);
    if (codigo != 0)
        mensagem(texto, 9);
    else if (estado == EstadoEtiqueta::NaoConfirmada)
        naoConfirmada = true;
    return codigo;
}

} // namespace zenta::labels
