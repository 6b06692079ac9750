#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace zenta {

class DiarioPendentes;

// One station record (zenta_pcp.producao_automatica) as values, so that a record the
// database could not take can wait for the server and be written later.
struct RegistroProducao {
    double id = 0; // 0 until the sequence gave one
    int idLinha = 0;
    QString stringPlc;
    QString mensagem;
    QVariant idTabelaPcp;   // number or null
    QVariant idPreEtiqueta; // number or null
    QVariant idLoteEntrada; // number or null
    QVariant dataProducao;  // date or null
    QDateTime criadoEm;     // when the station kept it for later (null: written at once)
};

// Writes `registro` with `insercao` (the text of Q_InsereProducao_Automatica, or of
// Q_InsereProducao_Pendente for a record kept since `criadoEm`), taking an id from the
// sequence first when it has none (kept in `registro`, so a caller that loses the connection
// knows which id the record may already have). Returns the id.
double gravaRegistroProducao(RegistroProducao& registro, const QString& insercao);

// The records the reader thread could not write while the database was unreachable, oldest
// first. Bounded: past kMaximo a record is only logged. With a journal (usaDiario) every record
// is also kept on the station's disk until it is written, so that a station killed during the
// outage writes it at its next start.
class RegistrosPendentes {
public:
    static constexpr qsizetype kMaximo = 10000;
    using Log = std::function<void(const QString&)>;

    RegistrosPendentes();
    ~RegistrosPendentes();

    // Keeps the records in `diario` from now on and takes the ones it already holds for this
    // database (left by an earlier run); returns how many those are.
    qsizetype usaDiario(std::unique_ptr<DiarioPendentes> diario);
    // Closes the journal (on the thread that opened it); what it holds stays in its file.
    void fechaDiario();

    // Keeps `registro`, stamped with the station's clock unless it already has its time.
    void adiciona(const RegistroProducao& registro, const Log& log);
    // Writes the records in order with `insercao` (Q_InsereProducao_Pendente), each with the
    // time it was kept. A record whose id is already in the table is not written
    // again (its first write went through before the connection dropped, or before a killed
    // station could forget it). Throws ConnectionLost when the server goes away again, keeping
    // what is left; a record the database refuses for another reason is logged and dropped.
    // When the journal cannot keep a record's id it stops there, the rest waiting in memory
    // for the next call. Returns how many it wrote.
    int grava(const QString& insercao, const Log& log);
    // The station stops with records still waiting: those in the journal stay there for the
    // next start, the others are logged as lost. Either way the list is emptied.
    void descarta(const Log& log);
    qsizetype tamanho() const { return m_registros.size(); }

private:
    void tiraDoDiario(qint64 seq, const RegistroProducao& registro, const Log& log);

    struct Pendente {
        RegistroProducao registro;
        qint64 seq = 0; // its entry in the journal (0: in memory only)
    };
    QList<Pendente> m_registros;
    std::unique_ptr<DiarioPendentes> m_diario;
};

// The pause between two attempts to reach the database. A stop request wakes it.
class EsperaBanco {
public:
    explicit EsperaBanco(std::chrono::milliseconds intervalo = std::chrono::seconds(3))
        : m_intervalo(intervalo) {}

    // Sleeps one interval; false when `parar()` holds (before or on waking).
    bool pausa(const std::function<bool()>& parar);
    void acorda();
    std::chrono::milliseconds intervalo() const { return m_intervalo; }

private:
    std::chrono::milliseconds m_intervalo;
    std::mutex m_mutex;
    std::condition_variable m_acordar;
    quint64 m_geracao = 0;
};

} // namespace zenta
