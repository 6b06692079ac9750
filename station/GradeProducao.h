#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QVariantMap>
#include <optional>

namespace zenta {

// The day's station records, newest first (MainTable): read-only rows for the grid, with the
// background colour of each record's message and the number formats of the weight columns.
class GradeProducao : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        const char* titulo; // Portuguese source text
        const char* campo;
        int largura;        // pixels
        bool alinhaDireita; // header right-aligned
        bool peso;          // ",0.000" format
    };
    static const QList<Coluna>& colunas();

    // Light red for every error code but 5, light yellow for 5 ("Caixa já utilizada").
    static const QColor kCorErroGeral;  // 255, 117, 117
    static const QColor kCorCaixaUsada; // 255, 255, 128
    // The colour of a record by its message, or none (success records and messages whose
    // characters 7 to 10 are not a code).
    static std::optional<QColor> corDaMensagem(const QVariant& mensagem);

    explicit GradeProducao(QObject* parent = nullptr);

    // Runs MainTable for `data` and line `idLinha` (0 = every line) on the calling thread.
    void carrega(const QDate& data, int idLinha);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariantMap registro(int row) const { return m_linhas.value(row); }

private:
    QList<QVariantMap> m_linhas;
};

} // namespace zenta
