#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QVariantMap>
#include <array>
#include <optional>

class QThread;

namespace zenta {

// The day's station records, newest first (MainTable): read-only rows for the grid, with the
// background colour of each record's message and the number formats of the weight columns.
//
// The rows are read on a thread of the grid's own, so neither the window nor a conveyor reply
// ever waits for them. Once the grid shows a day and line, a refresh reads only the records it
// does not have yet; refreshes asked for while a read runs become one read after it.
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
    static constexpr std::size_t kColunas = 12;
    // The label state of a registration record (etiqueta_impressa: 1 printed, 0 not printed,
    // 2 sent without confirmation) as the grid writes it; empty for other records.
    static QString textoEtiqueta(const QVariant& estado);

    // Light red for every error code but 5, light yellow for 5 ("Caixa já utilizada").
    static const QColor kCorErroGeral;  // 255, 117, 117
    static const QColor kCorCaixaUsada; // 255, 255, 128
    // The colour of a record by its message, or none (success records and messages whose
    // characters 7 to 10 are not a code).
    static std::optional<QColor> corDaMensagem(const QVariant& mensagem);

    explicit GradeProducao(QObject* parent = nullptr);
    ~GradeProducao() override;

    // Brings the grid up to the records of `data` and line `idLinha` (0 = every line). A
    // different day or line than the one shown, or `completa`, reads the whole day again;
    // otherwise only newer records are read. Returns at once; `atualizada` follows.
    void atualiza(const QDate& data, int idLinha, bool completa = false);
    // A read runs or is waiting to run.
    bool ocupada() const { return m_lendo; }
    // Rows read from the database and reads run since the grid was made.
    qint64 linhasLidas() const { return m_linhasLidas; }
    int leituras() const { return m_leituras; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The record of a row: its identifier and the grid's columns.
    QVariantMap registro(int row) const;

    // One record as the grid keeps it.
    struct Linha {
        qint64 id = 0;
        std::array<QVariant, kColunas> valores; // in the order of colunas()
        std::optional<QColor> cor;
    };
    struct Leitura {
        QDate data;
        int idLinha = 0;
        std::optional<qint64> desde; // records with a greater identifier; none: the whole day
    };

Q_SIGNALS:
    // A read has been applied (or failed: `erro` says why, and the rows stay as they were).
    void atualizada(const QString& erro);

private:
    void dispara();
    void recebe(const Leitura& leitura, QList<Linha> linhas, const QString& erro);
    void mescla(QList<Linha> novas);
    std::optional<qint64> idRevisao() const;

    QList<Linha> m_linhas; // by identifier, descending
    QThread* m_thread = nullptr;
    QObject* m_leitor = nullptr; // lives on m_thread
    // What the rows are: valid once a whole day has been read.
    std::optional<std::pair<QDate, int>> m_mostrada;
    std::pair<QDate, int> m_alvo;
    bool m_completaPedida = false;
    bool m_lendo = false;
    bool m_pendente = false;
    qint64 m_linhasLidas = 0;
    int m_leituras = 0;
};

} // namespace zenta
