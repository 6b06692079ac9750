#include "GradeProducao.h"

#include "EstacaoProducao.h"
#include "TextosErro.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace zenta {

const QColor GradeProducao::kCorErroGeral(255, 117, 117);
const QColor GradeProducao::kCorCaixaUsada(255, 255, 128);

const QList<GradeProducao::Coluna>& GradeProducao::colunas() {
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
        {QT_TRANSLATE_NOOP("GradeProducao", "Mensagem"), "MENSAGEM", 400, false, false},
    };
    return c;
}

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

GradeProducao::GradeProducao(QObject* parent) : QAbstractTableModel(parent) {}

void GradeProducao::carrega(const QDate& data, int idLinha) {
    db::Query q;
    q.add(EstacaoProducao::consulta(QStringLiteral("MainTable")));
    q.bind(QStringLiteral("data_criacao"), data);
    q.bind(QStringLiteral("id_linha_producao"), idLinha);
    q.open();
    QList<QVariantMap> linhas;
    for (; !q.eof(); q.next())
        linhas.append(q.row());
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

int GradeProducao::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int GradeProducao::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas().size());
}

QVariant GradeProducao::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const QVariantMap& linha = m_linhas.at(index.row());
    const Coluna& coluna = colunas().at(index.column());
    const QVariant valor = linha.value(QString::fromLatin1(coluna.campo));
    switch (role) {
    case Qt::DisplayRole:
        if (valor.isNull())
            return {};
        if (coluna.peso)
            return QLocale().toString(valor.toDouble(), 'f', 3);
        if (valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (valor.metaType().id() == QMetaType::Double)
            return QString::number(valor.toDouble(), 'f', 0);
        return valor.toString();
    case Qt::TextAlignmentRole:
        return coluna.alinhaDireita ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole: {
        const auto cor = corDaMensagem(linha.value(QStringLiteral("MENSAGEM")));
        return cor ? QVariant(*cor) : QVariant();
    }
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

} // namespace zenta
