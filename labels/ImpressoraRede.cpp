#include "ImpressoraRede.h"

#include "EstadoHost.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

// Printers that did not answer "~HS": not asked again for a while, so a printer that cannot
// tell costs no wait per label.
constexpr auto kEsqueceSemStatus = std::chrono::minutes(10);
std::mutex g_mutexSemStatus;
QHash<QString, Relogio::time_point> g_semStatus;

bool semStatus(const QString& alvo) {
    std::lock_guard lock(g_mutexSemStatus);
    const auto it = g_semStatus.constFind(alvo);
    return it != g_semStatus.constEnd() && Relogio::now() - *it < kEsqueceSemStatus;
}

void marcaSemStatus(const QString& alvo, bool sem) {
    std::lock_guard lock(g_mutexSemStatus);
    if (sem)
        g_semStatus.insert(alvo, Relogio::now());
    else
        g_semStatus.remove(alvo);
}

QString tr(const char* texto) {
    return QCoreApplication::translate("Impressora", texto);
}

// The status on a connection already open; none when the printer did not answer in time.
std::optional<EstadoHost> perguntaEstado(ConexaoRede& c, Prazo prazo) {
    if (!c.envia(QByteArray(kConsultaHost), prazo))
        return std::nullopt;
    return LerEstadoHost(c.le(prazo, RespostaHostCompleta));
}

Prazo menor(Prazo a, Prazo b) {
    return a < b ? a : b;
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

bool ConexaoRede::conecta(const QString& host, quint16 porta, Prazo prazo) {
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const QByteArray nome = host.toUtf8();
    const QByteArray servico = QByteArray::number(porta);
    if (::getaddrinfo(nome.constData(), servico.constData(), &dica, &enderecos) != 0)
        return false;
    bool conectado = false;
    for (addrinfo* a = enderecos; a && !conectado && Relogio::now() < prazo; a = a->ai_next) {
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
            conectado = true;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(enderecos);
    return conectado;
}

bool ConexaoRede::envia(const QByteArray& dados, Prazo prazo) {
    qsizetype enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = ::send(m_fd, dados.constData() + enviados,
                                 static_cast<size_t>(dados.size() - enviados), MSG_NOSIGNAL);
        if (n > 0) {
            enviados += n;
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

QByteArray ConexaoRede::le(Prazo prazo, bool (*basta)(const QByteArray&)) {
    QByteArray lido;
    char buffer[1024];
    while (!basta(lido)) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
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
    for (;;) {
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
}

void EsqueceImpressorasSemStatus() {
    std::lock_guard lock(g_mutexSemStatus);
    g_semStatus.clear();
}

EstadoEtiqueta ImprimirRede(const QString& alvo, const QByteArray& dados, bool zpl,
                            const ConfigImpressoras& config) {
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
    const QString abrir =
        QStringLiteral("Problemas ao abrir a porta ") + alvo + QStringLiteral(" da impressora !");
    const QString enviar = QStringLiteral("Problemas ao enviar dados para a impressora !");

    bool consulta = zpl && config.statusMs > 0 && !semStatus(alvo);
    ConexaoRede c;
    if (!c.conecta(host, porta, prazo))
        throw falha(abrir);
    if (consulta) {
        const auto antes = perguntaEstado(c, prazoStatus());
        if (!antes) {
            // A printer that cannot tell: labels go out unconfirmed. Its connection may hold
            // a half-read query, so the label gets a fresh one.
            qCInfo(lcPrinter) << alvo << "does not answer the host status query";
            marcaSemStatus(alvo, true);
            consulta = false;
            c.fecha();
            if (!c.conecta(host, porta, prazo))
                throw falha(abrir);
        } else if (const QString motivo = antes->motivoFalha(); !motivo.isEmpty()) {
            throw falha(motivo + QStringLiteral(" (") + alvo + QStringLiteral(")"));
        }
    }
    if (!c.envia(dados, prazo))
        throw falha(enviar);
    switch (c.fechaEsperando(prazo)) {
    case ConexaoRede::Fim::Fechou:
        break;
    case ConexaoRede::Fim::Reiniciou:
        throw falha(tr("A impressora interrompeu a etiqueta no meio do envio (%1).").arg(alvo));
    case ConexaoRede::Fim::Esgotado:
        throw falha(tr("A impressora não recebeu a etiqueta em %1 s (%2).")
                        .arg(config.timeoutMs / 1000.0, 0, 'g', 3)
                        .arg(alvo));
    }
    if (!consulta)
        return EstadoEtiqueta::NaoConfirmada;
    // Confirmation: the printer is fine and has worked off what it got.
    for (;;) {
        ConexaoRede depois;
        if (!depois.conecta(host, porta, prazo))
            return EstadoEtiqueta::NaoConfirmada;
        const auto estado = perguntaEstado(depois, prazoStatus());
        if (!estado)
            return EstadoEtiqueta::NaoConfirmada;
        if (const QString motivo = estado->motivoFalha(); !motivo.isEmpty())
            throw falha(motivo + QStringLiteral(" (") + alvo + QStringLiteral(")"));
        if (!estado->ocupada())
            return EstadoEtiqueta::Impressa;
        if (Relogio::now() + std::chrono::milliseconds(50) >= prazo)
            return EstadoEtiqueta::NaoConfirmada;
        QThread::msleep(50);
    }
}

} // namespace zenta::labels
