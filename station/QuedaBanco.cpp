/*
 * Keeps station records that the database could not take and writes them once it answers again,
 * without storing one twice. Each waiting record sits in a list and, when a journal is in use,
 * also on disk under a sequence number. The identifier is what prevents duplicates: it is fixed
 * before the insert, so a later attempt can ask the table whether the record is already there. A
 * separate waiting class spaces the attempts and lets a stop request cut the pause short.
 */
#include "QuedaBanco.h"

#include "DiarioPendentes.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"

#include <QCoreApplication>
#include <QDateTime>

namespace zenta {

namespace {

// Replaces a null with a null of the given type, so the parameter is bound with its proper type
// even when there is no value.
QVariant ouNulo(const QVariant& valor, QMetaType tipo) {
    return valor.isNull() ? QVariant(tipo) : valor;
}

bool jaGravado(double id) {
    db::Query q;
    q.add(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                         "WHERE ID_PRODUCAO_AUTOMATICA = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    return q.value(0).toInt() > 0;
}

QString descreve(const RegistroProducao& r) {
    return QStringLiteral("[%1] %2").arg(r.stringPlc, r.mensagem);
}

double proximoId() {
    db::Query aux;
    aux.add(QStringLiteral(
        " select zenta_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    aux.open();
    return aux.value(QStringLiteral("id_producao_automatica")).toDouble();
}

} // namespace

double gravaRegistroProducao(RegistroProducao& registro, const QString& insercao) {
    // The id is stored in the caller's record before the insert. If the connection drops during
    // the insert, the caller still holds the id to look up.
    if (registro.id == 0)
        registro.id = proximoId();
    const QMetaType numero = QMetaType::fromType<double>();
    db::Query q;
    q.add(insercao);
    q.bind(QStringLiteral("id_producao_automatica"), registro.id);
    q.bind(QStringLiteral("id_linha_producao"), registro.idLinha);
    q.bind(QStringLiteral("string_plc"), registro.stringPlc);
    q.bind(QStringLiteral("id_tabela_pcp"), ouNulo(registro.idTabelaPcp, numero));
    q.bind(QStringLiteral("mensagem_erro"), registro.mensagem);
    q.bind(QStringLiteral("id_pre_etiqueta"), ouNulo(registro.idPreEtiqueta, numero));
    q.bind(QStringLiteral("id_lote_entrada"), ouNulo(registro.idLoteEntrada, numero));
    q.bind(QStringLiteral("data_producao"),
           ouNulo(registro.dataProducao, QMetaType::fromType<QDateTime>()));
    // Bound just for a record that was kept for later, so the statement passed in must have this
    // parameter exactly when criadoEm is valid.
    if (registro.criadoEm.isValid())
        q.bind(QStringLiteral("data_criacao"), registro.criadoEm);
    q.exec();
    return registro.id;
}

RegistrosPendentes::RegistrosPendentes() = default;

RegistrosPendentes::~RegistrosPendentes() = default;

qsizetype RegistrosPendentes::usaDiario(std::unique_ptr<DiarioPendentes> diario) {
    // The journal's entries join the list with their seq, and with the id an earlier run may
    // already have fixed, so grava treats them like records kept in this run.
    m_diario = std::move(diario);
    const QList<DiarioPendentes::Entrada> guardados = m_diario->entradas();
    for (const DiarioPendentes::Entrada& e : guardados)
        m_registros.append({e.registro, e.seq});
    return guardados.size();
}

void RegistrosPendentes::fechaDiario() {
    // Records with a seq other than 0 need the journal in grava, so close it after the last grava.
    // descarta does not use it and may come later.
    m_diario.reset();
}

void RegistrosPendentes::adiciona(const RegistroProducao& registro, const Log& log) {
    // At the limit the new record is the one given up; those already waiting stay.
    if (m_registros.size() >= kMaximo) {
        log(QCoreApplication::translate("RegistrosPendentes",
                                        "Registro não gravado (fila de pendentes cheia): %1")
                .arg(descreve(registro)));
        return;
    }
    Pendente p{registro, 0};
    // Stamped before the journal entry is made, so the disk copy carries the same time as the one
    // in memory.
    if (!p.registro.criadoEm.isValid())
        p.registro.criadoEm = relogio::agora();
    if (m_diario) {
        try {
            p.seq = m_diario->acrescenta(p.registro);
        } catch (const std::exception& e) {
            // A journal failure does not lose the record: seq stays 0 and it waits in memory
            // alone.
            log(QCoreApplication::translate("RegistrosPendentes",
                                            "Registro pendente só em memória (%1): %2")
                    .arg(QString::fromUtf8(e.what()), descreve(registro)));
        }
    }
    m_registros.append(p);
}

int RegistrosPendentes::grava(const QString& insercao, const Log& log) {
    int gravados = 0;
    while (!m_registros.isEmpty()) {
        // A reference into the list, so an id assigned during a failed attempt is still there at
        // the next call. The entry is removed at the end of the loop body.
        Pendente& p = m_registros.first();
        RegistroProducao& r = p.registro;
        try {
            bool gravar = true;
            if (p.seq != 0 && r.id == 0) {
                // The id is kept in the journal before the write: a station killed after the
                // write finds it in the table at its next start and does not write it again.
                double id = proximoId();
                gravar = m_diario->fixaId(p.seq, id);
                // Set after fixaId has returned: if that throws, the id stays 0 and the next call
                // takes a new one.
                r.id = id;
            }
            // Covers a first write that succeeded before the connection dropped: the id is found
            // in the table, the insert is skipped, and the record still leaves the journal and the
            // list without being counted.
            if (gravar && (r.id == 0 || !jaGravado(r.id))) {
                gravaRegistroProducao(r, insercao);
                ++gravados;
            }
            if (p.seq != 0)
                tiraDoDiario(p.seq, r, log);
        } catch (const db::ConnectionLost&) {
            // The record stays at the head of the list, so the next call resumes with it and the
            // order is kept. The specific handlers must come before the one for std::exception,
            // since the first match wins.
            throw;
        } catch (const FalhaDiario& e) {
            // Its id could not be kept on the disk: written now, a kill before the entry goes
            // would write it twice. It waits in memory for the next try.
            log(QCoreApplication::translate("RegistrosPendentes",
                                            "Registro pendente mantido em memória (%1): %2")
                    .arg(QString::fromUtf8(e.what()), descreve(r)));
            return gravados;
        } catch (const std::exception& e) {
            log(QCoreApplication::translate("RegistrosPendentes",
                                            "Registro pendente recusado pelo banco: %1 - %2")
                    .arg(descreve(r),
                         QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0)));
            // A refused record leaves the journal too; otherwise it would come back at the next
            // start and be refused again.
            if (p.seq != 0)
                tiraDoDiario(p.seq, r, log);
        }
        m_registros.removeFirst();
    }
    return gravados;
}

void RegistrosPendentes::tiraDoDiario(qint64 seq, const RegistroProducao& r, const Log& log) {
    // The failure must not leave this method: the handler in grava would take it for an unfixed id
    // and stop with a finished record still at the head of the list.
    try {
        m_diario->remove(seq);
    } catch (const FalhaDiario& e) {
        // The entry keeps the id it was written with: the next start finds it in the table.
        log(QCoreApplication::translate("RegistrosPendentes",
                                        "Registro pendente gravado; fica no arquivo (%1): %2")
                .arg(QString::fromUtf8(e.what()), descreve(r)));
    }
}

void RegistrosPendentes::descarta(const Log& log) {
    qsizetype guardados = 0;
    for (const Pendente& p : std::as_const(m_registros)) {
        // Records with a seq are counted for one message, while those in memory alone are logged
        // one by one, as the log is then their last trace.
        if (p.seq != 0)
            ++guardados;
        else
            log(QCoreApplication::translate("RegistrosPendentes",
                                            "Registro não gravado (banco inacessível): %1")
                    .arg(descreve(p.registro)));
    }
    if (guardados > 0)
        log(QCoreApplication::translate("RegistrosPendentes",
                                        "%n registro(s) pendente(s) guardado(s) no disco da "
                                        "estação; gravado(s) ao iniciar de novo.",
                                        nullptr, static_cast<int>(guardados)));
    m_registros.clear();
}

// parar runs with m_mutex held, so it must not call acorda or it would lock the mutex twice.
bool EsperaBanco::pausa(const std::function<bool()>& parar) {
    std::unique_lock lock(m_mutex);
    if (parar())
        return false;
    const quint64 visto = m_geracao;
    // Waits for a change of the counter rather than a bare notification, so spurious wakeups do
    // not shorten the pause. An acorda that comes after the first parar() check has to wait for
    // the mutex, so it changes the counter after `visto` was read and is not missed.
    m_acordar.wait_for(lock, m_intervalo, [&] { return m_geracao != visto; });
    return !parar();
}

// The stop condition must be set before this call, because the woken pausa evaluates parar() at
// once.
void EsperaBanco::acorda() {
    {
        std::lock_guard lock(m_mutex);
        ++m_geracao;
    }
    m_acordar.notify_all();
}

} // namespace zenta
