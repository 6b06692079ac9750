/*
 * Sends one raw print job to CUPS and follows it until its state settles or the deadline nears.
 * job() opens a connection, checks the queue, creates the job, streams one document into it and
 * then polls the job state and the queue in turn. The same Prazo is passed down to the helpers,
 * which turn what is left of it into a network timeout. The outcome goes back in a Resultado that
 * starts as a failure, so the early exits only add a text and a code.
 */
#include "SpoolerCups.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <cups/cups.h>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcPrinter)

namespace zenta::labels::cups {

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds left until the deadline, kept between 1 and 600000: 2500 ms left gives 2500, a
// deadline passed 40 ms ago gives 1. The timeout thus stays positive, and the cap keeps the cast
// to int in range.
int restanteMs(Prazo prazo) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now()).count();
    return ms <= 0 ? 1 : static_cast<int>(std::min<long long>(ms, 600000));
}

// unique_ptr skips its deleter for a null pointer, so a failed connection is not passed to
// httpClose.
struct FechaHttp {
    void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, FechaHttp>;

// A connection to the CUPS server whose every read and write ends by the deadline.
Http conecta(Prazo prazo) {
    int cancelado = 0;
    http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             restanteMs(prazo), &cancelado);
    return Http(h);
}

// Each request gets what is left of the label's deadline, not the whole limit again.
void prazoDoPedido(http_t* http, Prazo prazo) {
    httpSetTimeout(http, restanteMs(prazo) / 1000.0, nullptr, nullptr);
}

QString tr(const char* texto) {
    return QCoreApplication::translate("Impressora", texto);
}

// CUPS keeps only the last error, so this must be read before another CUPS call replaces it.
QString ultimoErro() {
    return QString::fromUtf8(cupsLastErrorString());
}

// The queue cannot take a job now: why, else empty.
QString filaIndisponivel(http_t* http, const QString& destino, Prazo prazo) {
    prazoDoPedido(http, prazo);
    cups_dest_t* dest = cupsGetNamedDest(http, destino.toUtf8().constData(), nullptr);
    if (!dest)
        return tr("A fila de impressão %1 não existe ou o CUPS não responde.").arg(destino);
    // Both values point into dest, so they are compared before cupsFreeDests. An option that is
    // absent does not count against the queue. In IPP, printer-state 5 means stopped.
    const char* estado = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* aceita =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    QString motivo;
    if (estado && qstrcmp(estado, "5") == 0)
        motivo = tr("A fila de impressão %1 está parada.").arg(destino);
    else if (aceita && qstrcmp(aceita, "false") == 0)
        motivo = tr("A fila de impressão %1 não está aceitando impressões.").arg(destino);
    cupsFreeDests(1, dest);
    return motivo;
}

// The job's state (ipp_jstate_t), 0 when it could not be read.
int estadoDoJob(http_t* http, int job, Prazo prazo) {
    prazoDoPedido(http, prazo);
    ipp_t* pedido = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", job);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-state");
    // cupsDoRequest frees the request, so only the answer is deleted below. Without an answer the
    // attribute lookup finds nothing and the state stays 0, a value IPP does not use for a job.
    ipp_t* resposta = cupsDoRequest(http, pedido, "/");
    int estado = 0;
    if (ipp_attribute_t* a = ippFindAttribute(resposta, "job-state", IPP_TAG_ENUM))
        estado = ippGetInteger(a, 0);
    ippDelete(resposta);
    return estado;
}

} // namespace

QString destinoPadrao(Prazo prazo) {
    const Http http = conecta(prazo);
    if (!http)
        return {};
    prazoDoPedido(http.get(), prazo);
    // A null name asks CUPS for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!dest)
        return {};
    const QString nome = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return nome;
}

QString procuraDestino(const QString& fragmento, Prazo prazo) {
    const Http http = conecta(prazo);
    if (!http)
        return {};
    prazoDoPedido(http.get(), prazo);
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(http.get(), &dests);
    QString achado;
    for (int i = 0; i < n && achado.isEmpty(); ++i) {
        const QString nome = QString::fromUtf8(dests[i].name);
        if (nome.toUpper().contains(fragmento.toUpper()))
            achado = nome;
    }
    cupsFreeDests(n, dests);
    return achado;
}

Resultado job(const QString& destino, const QByteArray& dados, const char* titulo, Prazo prazo) {
    Resultado r;
    const Http conexao = conecta(prazo);
    http_t* http = conexao.get();
    if (!http) {
        r.falha = tr("O serviço de impressão (CUPS) não responde.");
        r.codigo = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return r;
    }
    if (const QString motivo = filaIndisponivel(http, destino, prazo); !motivo.isEmpty()) {
        r.falha = motivo;
        r.codigo = IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS;
        return r;
    }
    const QByteArray nome = destino.toUtf8();
    prazoDoPedido(http, prazo);
    const int id = cupsCreateJob(http, nome.constData(), titulo, 0, nullptr);
    if (id == 0) {
        r.falha = ultimoErro();
        r.codigo = cupsLastError();
        return r;
    }
    // Once the job exists it may print: a failure is only a failure when the job could be
    // cancelled, else the label is not confirmed.
    const auto falhou = [&](const QString& motivo) {
        r.falha = motivo;
        // The code is taken before the cancel request, which replaces the last CUPS error. When
        // the last request went well, as when a stopped queue was merely reported, there is no
        // error to pass on and IPP_STATUS_ERROR_INTERNAL is used.
        r.codigo = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? cupsLastError()
                                                                   : IPP_STATUS_ERROR_INTERNAL;
        // The cancel gets two seconds past the deadline: with nothing left of the label's time it
        // would otherwise have 1 ms to succeed.
        prazoDoPedido(http, prazo + std::chrono::seconds(2));
        if (cupsCancelJob2(http, nome.constData(), id, 0) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            qCWarning(lcPrinter).noquote()
                << "job" << id << "on" << destino << "not cancelled after:" << motivo;
            r.estado = EstadoEtiqueta::NaoConfirmada;
            return r;
        }
        qCWarning(lcPrinter).noquote() << "job" << id << "on" << destino << "failed:" << motivo;
        return r;
    };
    prazoDoPedido(http, prazo);
    if (cupsStartDocument(http, nome.constData(), id, titulo, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return falhou(ultimoErro());
    const bool escrito =
        cupsWriteRequestData(http, dados.constData(), static_cast<size_t>(dados.size())) ==
        HTTP_STATUS_CONTINUE;
    // Called even after a failed write, because it ends the document request and reads the
    // server's answer.
    const ipp_status_t fim = cupsFinishDocument(http, nome.constData());
    if (!escrito || fim > IPP_STATUS_OK_EVENTS_COMPLETE)
        return falhou(ultimoErro());
    qCInfo(lcPrinter) << "raw job" << id << "on" << destino << dados.size() << "bytes";
    // Unlike falhou, this leaves the job in the queue and sets no failure text or code.
    const auto naoConfirmado = [&](const char* porque) {
        qCInfo(lcPrinter) << "job" << id << "on" << destino << porque;
        r.estado = EstadoEtiqueta::NaoConfirmada;
        return r;
    };
    for (;;) {
        // The job is read before the queue, so a label that completed just before its queue
        // stopped still counts as printed.
        const int estado = estadoDoJob(http, id, prazo);
        switch (estado) {
        case IPP_JSTATE_COMPLETED:
            r.estado = EstadoEtiqueta::Impressa;
            return r;
        // The job has already ended here, so there is nothing to cancel; a stopped job, below,
        // still exists and goes through falhou.
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            r.falha = tr("A fila de impressão %1 não imprimiu a etiqueta.").arg(destino);
            r.codigo = IPP_STATUS_ERROR_INTERNAL;
            qCWarning(lcPrinter).noquote() << "job" << id << "on" << destino << "ended unprinted";
            return r;
        case IPP_JSTATE_STOPPED:
            return falhou(tr("A fila de impressão %1 não imprimiu a etiqueta.").arg(destino));
        case 0:
            // CUPS stopped answering after taking the job: it prints once CUPS is back.
            return naoConfirmado("submitted, then no job state");
        default:
            break;
        }
        // A queue that stops on the way (its printer unreachable) keeps the job pending.
        if (const QString motivo = filaIndisponivel(http, destino, prazo); !motivo.isEmpty())
            return falhou(motivo);
        // Ends the wait when the next 50 ms pause would reach the deadline: with 30 ms left it
        // returns at once instead of sleeping.
        if (Relogio::now() + std::chrono::milliseconds(50) >= prazo)
            return naoConfirmado("not done in time");
        QThread::msleep(50);
    }
}

} // namespace zenta::labels::cups
