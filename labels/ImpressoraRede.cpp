#include "ImpressoraRede.h"

#include "EstadoHost.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <linux/sockios.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcPrinter)

namespace zenta::labels {

using Relogio = std::chrono::steady_clock;

namespace {

int restanteMs(Prazo prazo) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now()).count();
    return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 60000));
}

// Waits for `eventos` on `fd` until the deadline; the events that came, 0 on time-out.
short espera(int fd, short eventos, Prazo prazo) {
    for (;;) {
        pollfd p{fd, eventos, 0};
        const int r = ::poll(&p, 1, restanteMs(prazo));
        if (r > 0)
            return p.revents;
        if (r == 0 || errno != EINTR)
            return 0;
    }
}

QString tr(const char* texto) {
    return QCoreApplication::translate("Impressora", texto);
}

// The status on a connection already open; none when the printer did not answer in time.
std::optional<EstadoHost> perguntaEstado(ConexaoRede& c, Prazo prazo) {
    if (!c.envia(QByteArray(kConsultaHost), prazo))
        return std::nullopt;
    return LerEstadoHost(c.le(prazo, RespostaHostCompleta, kMaximoRespostaHost));
}

Prazo menor(Prazo a, Prazo b) {
    return a < b ? a : b;
}

// The addresses of `host`, looked up on a thread of their own: a name server that does not
// answer costs the label its deadline, not the station its label thread. A numeric address
// needs no lookup.
struct Resolucao {
    std::mutex mutex;
    std::condition_variable pronto;
    bool fim = false;
    addrinfo* enderecos = nullptr;
    ~Resolucao() {
        if (enderecos)
            ::freeaddrinfo(enderecos);
    }
};

std::shared_ptr<Resolucao> resolve(const QString& host, quint16 porta, Prazo prazo) {
    auto r = std::make_shared<Resolucao>();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    dica.ai_flags = AI_NUMERICHOST;
    const QByteArray nome = host.toUtf8();
    const QByteArray servico = QByteArray::number(porta);
    if (::getaddrinfo(nome.constData(), servico.constData(), &dica, &r->enderecos) == 0) {
        r->fim = true;
        return r;
    }
    r->enderecos = nullptr;
    dica.ai_flags = 0;
    // The lookup keeps its own reference: a late answer is freed by whoever lets go last.
    std::thread([r, nome, servico, dica] {
        addrinfo* achados = nullptr;
        if (::getaddrinfo(nome.constData(), servico.constData(), &dica, &achados) != 0)
            achados = nullptr;
        std::lock_guard lock(r->mutex);
        r->enderecos = achados;
        r->fim = true;
        r->pronto.notify_all();
    }).detach();
    std::unique_lock lock(r->mutex);
    if (!r->pronto.wait_until(lock, prazo, [&r] { return r->fim; })) {
        qCWarning(lcPrinter).noquote() << "no address for" << host << "in time";
        return nullptr;
    }
    return r;
}

} // namespace

ConexaoRede::~ConexaoRede() {
    fecha();
}

void ConexaoRede::fecha() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ConexaoRede::aborta() {
    if (m_fd < 0)
        return;
    // A reset: the kernel drops what the printer has not taken yet instead of delivering it
    // after the station gave up.
    const linger l{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    fecha();
}

qint64 ConexaoRede::entregues() const {
    if (m_fd < 0)
        return m_enviados;
    int naFila = 0;
    if (::ioctl(m_fd, SIOCOUTQ, &naFila) != 0)
        return m_enviados; // cannot tell: as if the printer had it all
    return m_enviados - naFila;
}

bool ConexaoRede::conecta(const QString& host, quint16 porta, Prazo prazo) {
    const std::shared_ptr<Resolucao> resolvido = resolve(host, porta, prazo);
    if (!resolvido)
        return false;
    bool conectado = false;
    for (addrinfo* a = resolvido->enderecos; a && !conectado && Relogio::now() < prazo;
         a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS && (espera(fd, POLLOUT, prazo) & (POLLOUT | POLLERR))) {
            int erro = 0;
            socklen_t tamanho = sizeof erro;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho);
            r = erro == 0 ? 0 : -1;
        }
        if (r == 0) {
            m_fd = fd;
            m_enviados = 0;
            conectado = true;
        } else {
            ::close(fd);
        }
    }
    return conectado;
}

bool ConexaoRede::envia(const QByteArray& dados, Prazo prazo) {
    qsizetype enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = ::send(m_fd, dados.constData() + enviados,
                                 static_cast<size_t>(dados.size() - enviados), MSG_NOSIGNAL);
        if (n > 0) {
            enviados += n;
            m_enviados += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const short e = espera(m_fd, POLLOUT, prazo);
            if (e == 0 || (e & (POLLERR | POLLHUP)))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

QByteArray ConexaoRede::le(Prazo prazo, bool (*basta)(const QByteArray&), qsizetype maximo) {
    QByteArray lido;
    char buffer[1024];
    // The deadline and the cap hold on every pass: a printer that streams without ever
    // completing its answer cannot keep the label thread here.
    while (!basta(lido) && lido.size() < maximo && Relogio::now() < prazo) {
        const ssize_t n = ::recv(m_fd, buffer,
                                 static_cast<size_t>(std::min<qsizetype>(
                                     static_cast<qsizetype>(sizeof buffer), maximo - lido.size())),
                                 0);
        if (n > 0) {
            lido.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (espera(m_fd, POLLIN, prazo) == 0)
                break;
            continue;
        }
        break; // closed or reset
    }
    return lido;
}

ConexaoRede::Fim ConexaoRede::fechaEsperando(Prazo prazo) {
    ::shutdown(m_fd, SHUT_WR);
    char buffer[512];
    while (Relogio::now() < prazo) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n == 0)
            return Fim::Fechou;
        if (n > 0 || (n < 0 && errno == EINTR))
            continue; // whatever the printer says now is not the answer awaited
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (espera(m_fd, POLLIN, prazo) == 0)
                return Fim::Esgotado;
            continue;
        }
        return Fim::Reiniciou;
    }
    return Fim::Esgotado;
}

EstadoEtiqueta ImprimirRede(const QString& alvo, const QByteArray& dados, bool zpl,
                            const ConfigImpressoras& config,
                            const std::function<void()>& antesDeEnviar) {
    const QUrl url(alvo);
    const QString host = url.host();
    const auto porta = static_cast<quint16>(url.port(9100));
    const Prazo prazo = Relogio::now() + std::chrono::milliseconds(config.timeoutMs);
    const auto prazoStatus = [&] {
        return menor(prazo, Relogio::now() + std::chrono::milliseconds(config.statusMs));
    };
    const auto falha = [&](const QString& motivo) {
        qCWarning(lcPrinter).noquote() << "label on" << alvo << "failed:" << motivo;
        return ErroImpressora(motivo);
    };
    const auto naoConfirmada = [&](const QString& motivo) {
        qCWarning(lcPrinter).noquote() << "label on" << alvo << "not confirmed:" << motivo;
        return EstadoEtiqueta::NaoConfirmada;
    };
    const QString abrir =
        QStringLiteral("Problemas ao abrir a porta ") + alvo + QStringLiteral(" da impressora !");
    const QString enviar = QStringLiteral("Problemas ao enviar dados para a impressora !");

    const bool consulta = zpl && config.statusMs > 0;
    bool confirmavel = consulta;
    ConexaoRede c;
    if (!c.conecta(host, porta, prazo))
        throw falha(abrir);
    if (consulta) {
        const auto antes = perguntaEstado(c, prazoStatus());
        if (!antes) {
            // This label goes out unconfirmed; the next one asks again. The connection may
            // hold a half-read query, so the label gets a fresh one.
            qCInfo(lcPrinter) << alvo << "did not answer the host status query";
            confirmavel = false;
            c.aborta();
            if (!c.conecta(host, porta, prazo))
                throw falha(abrir);
        } else if (const QString motivo = antes->motivoFalha(); !motivo.isEmpty()) {
            throw falha(motivo + QStringLiteral(" (") + alvo + QStringLiteral(")"));
        }
    }
    if (antesDeEnviar)
        antesDeEnviar();
    // From here on the printer may hold the label. Giving up resets the connection so that
    // nothing more reaches it; what it already took may still print: not confirmed, unless
    // it took nothing at all.
    const auto desiste = [&](const QString& motivo) {
        const qint64 entregues = c.entregues();
        c.aborta();
        if (entregues <= 0)
            throw falha(motivo);
        return naoConfirmada(motivo);
    };
    if (!c.envia(dados, prazo))
        return desiste(enviar);
    switch (c.fechaEsperando(prazo)) {
    case ConexaoRede::Fim::Fechou:
        break;
    case ConexaoRede::Fim::Reiniciou:
        return desiste(tr("A impressora interrompeu a etiqueta no meio do envio (%1).").arg(alvo));
    case ConexaoRede::Fim::Esgotado:
        return desiste(tr("A impressora não recebeu a etiqueta em %1 s (%2).")
                           .arg(config.timeoutMs / 1000.0, 0, 'g', 3)
                           .arg(alvo));
    }
    c.fecha();
    if (!consulta)
        return EstadoEtiqueta::NaoConfirmada;
    // Confirmation: the printer is fine and has worked off what it got. A fault it reports
    // now came after the label was taken: the label may be in its buffer, or already out.
    for (;;) {
        ConexaoRede depois;
        if (!depois.conecta(host, porta, prazo))
            return naoConfirmada(QStringLiteral("no connection for the status"));
        const auto estado = perguntaEstado(depois, prazoStatus());
        if (!estado)
            return naoConfirmada(QStringLiteral("no status answer"));
        if (const QString motivo = estado->motivoFalha(); !motivo.isEmpty())
            return naoConfirmada(motivo);
        if (!estado->ocupada())
            return confirmavel ? EstadoEtiqueta::Impressa
                               : naoConfirmada(QStringLiteral("no status before the label"));
        if (Relogio::now() + std::chrono::milliseconds(50) >= prazo)
            return naoConfirmada(QStringLiteral("still printing at the time limit"));
        QThread::msleep(50);
    }
}

} // namespace zenta::labels
