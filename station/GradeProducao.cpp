/*
 * Serves a table of one day's production records without blocking the thread that owns the model.
 * A refresh request records its target and posts a read to a worker thread, which builds plain row
 * values and posts them back. The row list and the state flags are touched on the model's own
 * thread, so they need no lock. A read either replaces all the rows or merges the newer ones into
 * a list kept in descending identifier order, and that order is what both the merge and the
 * starting point of the next partial read rely on.
 */
#include "GradeProducao.h"

#include "EstacaoProducao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/ReaderThread.h"
#include "plugin/ErrorHandler.h"
#include "station/caixa/TextosErro.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QThread>
#include <algorithm>

Q_LOGGING_CATEGORY(lcGrade, "zenta.station", QtWarningMsg)

namespace zenta {

const QColor GradeProducao::kCorErroGeral(255, 117, 117);
const QColor GradeProducao::kCorCaixaUsada(255, 255, 128);

const QList<GradeProducao::Coluna>& GradeProducao::colunas() {
    // The position in this list is also the index into Linha::valores and the model's column
    // number. The number of entries must stay equal to kColunas, and MENSAGEM must stay last,
    // because leRegistros takes the last value as the message that decides the colour.
    static const QList<Coluna> c{
        {QT_TRANSLATE_NOOP("GradeProducao", "Registro"), "DATA_CRIACAO", 145, false, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Serial"), "ID_PRE_ETIQUETA", 64, false, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Produto"), "CODIGO_PRODUTO", 66, false, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Descrição"), "DESCPRODUTO", 250, false, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Peso Bruto"), "PESO", 79, true, true},
        {QT_TRANSLATE_NOOP("GradeProducao", "Tara"), "TARA", 56, true, true},
        {QT_TRANSLATE_NOOP("GradeProducao", "Peso Liquido"), "PESO_LIQUIDO", 79, true, true},
        {QT_TRANSLATE_NOOP("GradeProducao", "Qtd"), "QTD_PECAS", 49, true, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "OP"), "OP", 80, true, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Número"), "NUMERO_CAIXA", 98, false, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Etiqueta"), "ETIQUETA_IMPRESSA", 110, false, false},
        {QT_TRANSLATE_NOOP("GradeProducao", "Mensagem"), "MENSAGEM", 400, false, false},
    };
    return c;
}

// Null gives an empty text, which is not the same as 0: a record without a label state shows
// nothing, while 0 shows "Não impressa". Values without a case of their own also fall to that
// text.
QString GradeProducao::textoEtiqueta(const QVariant& estado) {
    if (estado.isNull())
        return {};
    switch (estado.toInt()) {
    case 1:
        return QCoreApplication::translate("GradeProducao", "Impressa");
    case 2:
        return QCoreApplication::translate("GradeProducao", "Sem confirmação");
    default:
        return QCoreApplication::translate("GradeProducao", "Não impressa");
    }
}

// The code comes from codigoDoErro. 5 is tested first because it also lies in the general range 1
// to 9999; so 5 gives yellow, 12 gives red, and 0 or 10000 gives no colour.
std::optional<QColor> GradeProducao::corDaMensagem(const QVariant& mensagem) {
    if (mensagem.isNull())
        return std::nullopt;
    const int codigo = codigoDoErro(mensagem.toString());
    if (codigo == 5)
        return kCorCaixaUsada;
    if (codigo >= 1 && codigo <= 9999)
        return kCorErroGeral;
    return std::nullopt;
}

namespace {

// Newest rows read again with every refresh: a record of another station that committed
// after a newer one was shown still reaches the grid.
constexpr int kRevisao = 32;

// MainTable, or its newer records only, on the calling thread's connection.
QList<GradeProducao::Linha> leRegistros(const GradeProducao::Leitura& leitura) {
    db::Query q;
    // The presence of `desde` picks the statement, and the parameter is bound below under the same
    // condition, so the two tests must stay in step.
    const bool completa = !leitura.desde;
    q.add(EstacaoProducao::consulta(completa ? QStringLiteral("MainTable")
                                             : QStringLiteral("MainTableNovos")));
    // The day is passed as two midnights: for 10 March, 10 March 00:00 and 11 March 00:00.
    // startOfDay also copes with days whose first valid instant is not midnight.
    q.bind(QStringLiteral("data_criacao"), leitura.data.startOfDay());
    q.bind(QStringLiteral("data_seguinte"), leitura.data.addDays(1).startOfDay());
    q.bind(QStringLiteral("id_linha_producao"), leitura.idLinha);
    if (!completa)
        q.bind(QStringLiteral("desde"), *leitura.desde);
    q.open();
    QList<GradeProducao::Linha> linhas;
    if (q.eof())
        return linhas;
    // Positions are looked up once per result, by name and ignoring case, so the order of columns
    // in the SQL is free. A missing column throws, which dispara turns into the error text of the
    // refresh.
    const QStringList nomes = q.columnNames();
    auto indice = [&nomes](const char* campo) {
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return i;
        throw db::DbError(QStringLiteral("Campo %1 não encontrado.").arg(QLatin1String(campo)));
    };
    const int colunaId = indice("ID_PRODUCAO_AUTOMATICA");
    std::array<int, GradeProducao::kColunas> colunas{};
    for (std::size_t i = 0; i < colunas.size(); ++i)
        colunas[i] = indice(GradeProducao::colunas().at(static_cast<qsizetype>(i)).campo);
    // Relies on MENSAGEM being the last entry of colunas().
    const std::size_t mensagem = colunas.size() - 1;
    for (; !q.eof(); q.next()) {
        GradeProducao::Linha linha;
        linha.id = q.value(colunaId).toLongLong();
        for (std::size_t i = 0; i < colunas.size(); ++i)
            linha.valores[i] = q.value(colunas[i]);
        linha.cor = GradeProducao::corDaMensagem(linha.valores[mensagem]);
        linhas.append(std::move(linha));
    }
    return linhas;
}

} // namespace

GradeProducao::GradeProducao(QObject* parent) : QAbstractTableModel(parent) {}

GradeProducao::~GradeProducao() {
    if (m_thread) {
        // The order matters: quit ends the event loop, wait lets a running read finish while
        // `this` still exists, and the two objects are deleted once nothing can run on that
        // thread.
        m_thread->quit();
        m_thread->wait(); // a read in progress ends first; what it posts here is dropped
        delete m_leitor;
        delete m_thread;
    }
}

void GradeProducao::atualiza(const QDate& data, int idLinha, bool completa) {
    m_alvo = {data, idLinha};
    // A request for a full read sticks until a read starts, so a later partial request cannot
    // cancel it while another read is running.
    m_completaPedida = m_completaPedida || completa;
    if (m_lendo) {
        // However many requests come during a read, one flag and the latest m_alvo remain, so a
        // single read follows.
        m_pendente = true;
        return;
    }
    dispara();
}

std::optional<qint64> GradeProducao::idRevisao() const {
    if (m_linhas.isEmpty())
        return std::nullopt; // nothing to start from: the whole day, as cheap as it is small
    // With 100 rows this takes the 32nd newest; if its id is 5069 the result is 5068, and as the
    // read asks for greater ids, row 5069 is included again. With 10 rows it takes the last one.
    return m_linhas.at(std::min<qsizetype>(kRevisao, m_linhas.size()) - 1).id - 1;
}

void GradeProducao::dispara() {
    // The thread is made on the first refresh. m_leitor does no work itself: it is the context
    // object that makes the posted lambda run on that thread.
    if (!m_thread) {
        m_thread = db::startReaderThread(QStringLiteral("GradeProducao"));
        m_leitor = new QObject;
        m_leitor->moveToThread(m_thread);
    }
    Leitura leitura{m_alvo.first, m_alvo.second, std::nullopt};
    // A partial read makes sense just when the rows shown belong to the requested day and line;
    // otherwise `desde` stays empty and the whole day is read.
    if (!m_completaPedida && m_mostrada == m_alvo)
        leitura.desde = idRevisao();
    // The flags are cleared before the read is posted, so a request that arrives during it is
    // noted for the next one.
    m_completaPedida = false;
    m_pendente = false;
    m_lendo = true;
    ++m_leituras;
    QMetaObject::invokeMethod(
        m_leitor,
        [this, leitura] {
            QList<Linha> linhas;
            QString erro;
            // Runs on the reader thread and must not touch the model's members. Everything is
            // caught here because an exception must not escape into Qt's event loop; it travels
            // back as text.
            try {
                linhas = leRegistros(leitura);
            } catch (...) {
                erro = exceptionMessage(std::current_exception());
            }
            // Queued to `this`, so recebe runs on the model's thread, where rows may be changed
            // and signals reach the views.
            QMetaObject::invokeMethod(
                this,
                [this, leitura, linhas = std::move(linhas), erro]() mutable {
                    recebe(leitura, std::move(linhas), erro);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void GradeProducao::recebe(const Leitura& leitura, QList<Linha> linhas, const QString& erro) {
    m_lendo = false;
    m_linhasLidas += linhas.size();
    const std::pair<QDate, int> chave{leitura.data, leitura.idLinha};
    if (!erro.isEmpty()) {
        qCWarning(lcGrade).noquote() << erro;
        // A failed full read leaves the old rows in place, so the next refresh must be full again.
        // A failed partial read needs no such mark: the next one starts from the same rows.
        if (!leitura.desde)
            m_completaPedida = true;
    } else if (!leitura.desde) {
        beginResetModel();
        m_linhas = std::move(linhas);
        m_mostrada = chave;
        // A partial result is merged just when its day and line are still the ones shown; rows of
        // another day would mix in otherwise.
        endResetModel();
    } else if (m_mostrada == chave) {
        mescla(std::move(linhas));
    }
    Q_EMIT atualizada(erro);
    // Tested after the signal, because a slot may call atualiza itself; dispara then clears the
    // flag and no second read is started here.
    if (m_pendente)
        dispara();
}

// Inserts the rows not shown yet at their place (a refresh brings a few, mostly on top).
void GradeProducao::mescla(QList<Linha> novas) {
    // Must match the descending order of m_linhas, or the binary search finds wrong places.
    auto maisNova = [](const Linha& a, const Linha& b) {
        return a.id > b.id;
    };
    for (Linha& linha : novas) {
        const auto pos = std::lower_bound(m_linhas.begin(), m_linhas.end(), linha, maisNova);
        // Rows read again by the overlap end here. The row shown keeps its old values, so a change
        // to it reaches the grid with a full read.
        if (pos != m_linhas.end() && pos->id == linha.id)
            continue;
        const auto indice = static_cast<int>(pos - m_linhas.begin());
        // Each row is announced at its own index, just before the insertion, so views keep their
        // selection and scroll position.
        beginInsertRows({}, indice, indice);
        m_linhas.insert(indice, std::move(linha));
        endInsertRows();
    }
}

// A valid parent gives 0 because the table is flat and its cells have no children.
int GradeProducao::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int GradeProducao::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas().size());
}

QVariant GradeProducao::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const Linha& linha = m_linhas.at(index.row());
    const Coluna& coluna = colunas().at(index.column());
    const QVariant& valor = linha.valores.at(static_cast<std::size_t>(index.column()));
    const bool etiqueta = qstrcmp(coluna.campo, "ETIQUETA_IMPRESSA") == 0;
    switch (role) {
    case Qt::DisplayRole:
        if (valor.isNull())
            return {};
        if (etiqueta)
            return textoEtiqueta(valor);
        if (coluna.peso)
            return QLocale().toString(valor.toDouble(), 'f', 3);
        // Checked by the stored type, not by column: a date gets the fixed format, and a double
        // outside the weight columns loses its decimals, 12.0 showing as "12".
        if (valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (valor.metaType().id() == QMetaType::Double)
            return QString::number(valor.toDouble(), 'f', 0);
        return valor.toString();
    case Qt::TextAlignmentRole:
        return coluna.alinhaDireita ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        // The label cell's own state goes before the row's colour: 0 is red, another value but 1
        // is yellow. A null or 1 falls through to the message colour.
        if (etiqueta && !valor.isNull() && valor.toInt() != 1)
            return valor.toInt() == 0 ? kCorErroGeral : kCorCaixaUsada;
        return linha.cor ? QVariant(*linha.cor) : QVariant();
    default:
        return {};
    }
}

QVariant GradeProducao::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= colunas().size())
        return {};
    const Coluna& coluna = colunas().at(section);
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("GradeProducao", coluna.titulo);
    if (role == Qt::TextAlignmentRole && coluna.alinhaDireita)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Keys are the database field names, not the translated titles, and values are raw, without the
// formatting of data(). A row out of range gives an empty map.
QVariantMap GradeProducao::registro(int row) const {
    QVariantMap r;
    if (row < 0 || row >= m_linhas.size())
        return r;
    const Linha& linha = m_linhas.at(row);
    r.insert(QStringLiteral("ID_PRODUCAO_AUTOMATICA"), linha.id);
    for (std::size_t i = 0; i < linha.valores.size(); ++i)
        r.insert(QString::fromLatin1(colunas().at(static_cast<qsizetype>(i)).campo),
                 linha.valores[i]);
    return r;
}

} // namespace zenta
