/*
 * Sends label bytes to a CUPS queue, a network printer or a path, and reports how far the result
 * is known. Each send works out its target, runs the thread's write-ahead step and then hands over
 * the bytes. EnviarDadosImpressora and ImprimirRawSpooler throw ErroImpressora on a printer
 * failure, while the two file routines turn it into a returned message. Internally an Envio
 * carries the stage that failed and the label's state. The chosen destination is shared by the
 * process under a mutex; the write-ahead step belongs to one thread.
 */
#include "Impressora.h"

#include "ImpressoraRede.h"
#include "PortasImpressora.h"
#include "SpoolerCups.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <cerrno>
#include <cups/cups.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPrinter, "zenta.printer", QtInfoMsg)

namespace zenta::labels {

namespace {

using Relogio = std::chrono::steady_clock;

// An absolute deadline, fixed once per send and passed from step to step, so the steps share one
// timeout: with 10 s configured, a destination lookup of 3 s leaves 7 s for the job. The steady
// clock keeps it unaffected by changes to the system time.
Prazo prazoDe(const ConfigImpressoras& c) {
    return Relogio::now() + std::chrono::milliseconds(c.timeoutMs);
}

// The destination a "GENERIC" send chose; empty: the CUPS default of the moment.
std::mutex g_mutexAtual;
QString g_escolhida;

QString atual(Prazo prazo) {
    {
        std::lock_guard lock(g_mutexAtual);
        if (!g_escolhida.isEmpty())
            return g_escolhida;
    }
    // Asked outside the lock, so a slow CUPS server does not hold up other threads that need the
    // chosen name.
    return cups::destinoPadrao(prazo);
}

// Points at the function inside the innermost living AntesDeEnviar of this thread; null when there
// is none.
thread_local const std::function<void()>* t_antesDeEnviar = nullptr;

// The write-ahead step of the label being sent, right before its bytes leave.
void antesDeEnviar() {
    // Both tests are needed: the pointer is null without an AntesDeEnviar, and calling an empty
    // std::function would throw std::bad_function_call.
    if (t_antesDeEnviar && *t_antesDeEnviar)
        (*t_antesDeEnviar)();
}

void escolhe(const QString& nome) {
    std::lock_guard lock(g_mutexAtual);
    g_escolhida = nome;
}

enum class Falha { Nenhuma, Abrir, Enviar, Fechar };

// The state defaults to Falhou, so a successful return has to name its state as well as
// Falha::Nenhuma.
struct Envio {
    Envio(Falha f, EstadoEtiqueta e = EstadoEtiqueta::Falhou, QString d = {})
        : falha(f), estado(e), detalhe(std::move(d)) {}
    Falha falha;
    EstadoEtiqueta estado;
    QString detalhe; // the operator's reason, when it replaces the routine's message
};

// Time left for poll(), from 0 to 600000 ms. A passed deadline gives 0, never a negative number,
// which poll() would take as "wait forever"; a deadline an hour away gives 600000.
int restanteMs(Prazo prazo) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now()).count();
    return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 600000));
}

// A path (file, device, FIFO) written without ever blocking past the deadline: a printer
// out of paper or a FIFO nobody reads leaves the label failed, not the thread stuck. A
// regular file holds the label once written; a device has only taken it.
Envio escreveCaminho(const QString& caminho, const QByteArray& dados, Prazo prazo) {
    const QByteArray nome = QFile::encodeName(caminho);
    int fd = -1;
    // Tries at least once, even past the deadline. The three errors that may pass are retried
    // every 20 ms, so one second left allows about 50 tries; another error, such as a missing
    // folder, ends the loop at once.
    for (;;) {
        fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != ENXIO && errno != EINTR && errno != EAGAIN) ||
            Relogio::now() >= prazo)
            break;
        QThread::msleep(20); // a FIFO whose reader has not come yet
    }
    if (fd < 0)
        return {Falha::Abrir};
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    qsizetype escritos = 0;
    bool falhou = false;
    while (escritos < dados.size() && !falhou) {
        // A device may take only part of the data: if 4096 of 10000 bytes went, the next write
        // starts at offset 4096. An interrupted write is simply repeated.
        const ssize_t n =
            ::write(fd, dados.constData() + escritos, static_cast<size_t>(dados.size() - escritos));
        if (n > 0) {
            escritos += n;
        } else if (n < 0 && errno == EINTR) {
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, restanteMs(prazo));
            // A poll result of 0 means the deadline passed; POLLERR or POLLHUP means the other end
            // is in error or gone. An interrupted poll goes back to the write.
            falhou = (r == 0) || (r < 0 && errno != EINTR) || (p.revents & (POLLERR | POLLHUP));
        } else {
            // Also taken when write() returns 0, which would otherwise repeat without end.
            falhou = true;
        }
    }
    // Closed before the failure is examined, so the descriptor is released on both paths. The
    // result counts because some file systems report a failed write only here.
    const bool fechou = ::close(fd) == 0;
    if (falhou) {
        qCWarning(lcPrinter).noquote() << "write to" << caminho << "stopped after" << escritos
                                       << "of" << dados.size() << "bytes";
        return {Falha::Enviar};
    }
    if (!fechou)
        return {Falha::Fechar};
    return {Falha::Nenhuma, regular ? EstadoEtiqueta::Impressa : EstadoEtiqueta::NaoConfirmada};
}

// ^XA opens a ZPL format. Only the all-upper and all-lower spellings count, anywhere in the data.
bool ehZpl(const QByteArray& dados) {
    return dados.contains("^XA") || dados.contains("^xa");
}

// Writes the bytes to a port, device, file or network printer; TSPRN (and PRN for files) to
// the current CUPS destination.
Envio escreveDestino(const QString& porta, bool prnTambem, const QByteArray& dados) {
    const ConfigImpressoras config = ConfigImpressoras::le();
    const Prazo prazo = prazoDe(config);
    if (porta == QLatin1String("TSPRN") || (prnTambem && porta == QLatin1String("PRN"))) {
        const QString destino = atual(prazo);
        if (destino.isEmpty())
            return {Falha::Abrir, EstadoEtiqueta::Falhou,
                    QCoreApplication::translate("Impressora",
                                                "Nenhuma impressora padrão no CUPS para %1.")
                        .arg(porta)};
        // Run only once a destination is known, so a send that has nowhere to go does not trigger
        // the step.
        antesDeEnviar();
        const cups::Resultado r = cups::job(destino, dados, "Etiqueta", prazo);
        if (r.estado == EstadoEtiqueta::Falhou)
            return {Falha::Enviar, r.estado, r.falha};
        return {Falha::Nenhuma, r.estado};
    }
    QString caminho;
    try {
        caminho = ResolvePorta(porta);
    } catch (const ErroImpressora& e) {
        return {Falha::Abrir, EstadoEtiqueta::Falhou, e.mensagem()};
    }
    if (caminho.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive)) {
        try {
            // The step goes in as a callback for ImprimirRede to run, instead of being run here
            // before the connection is attempted.
            return {Falha::Nenhuma,
                    ImprimirRede(caminho, dados, ehZpl(dados), config, [] { antesDeEnviar(); })};
        } catch (const ErroImpressora& e) {
            return {Falha::Enviar, EstadoEtiqueta::Falhou, e.mensagem()};
        }
    }
    antesDeEnviar();
    return escreveCaminho(caminho, dados, prazo);
}

// A specific reason from the printer or the port lookup wins over the general message for the
// stage that failed.
QString mensagemFalha(const Envio& e, const QString& porta) {
    if (!e.detalhe.isEmpty())
        return e.detalhe;
    switch (e.falha) {
    case Falha::Abrir:
        return QStringLiteral("Problemas ao abrir a porta ") + porta +
               QStringLiteral(" da impressora !");
    case Falha::Enviar:
        return QStringLiteral("Problemas ao enviar dados para a impressora !");
    case Falha::Fechar:
        return QStringLiteral("Problemas ao fechar a conexão com a impressora !");
    case Falha::Nenhuma:
        break;
    }
    return {};
}

} // namespace

QString impressoraAtual() {
    return atual(prazoDe(ConfigImpressoras::le()));
}

EstadoEtiqueta ImprimirRawSpooler(const QString& fragmento, const QByteArray& dados) {
    const Prazo prazo = prazoDe(ConfigImpressoras::le());
    const QString achado = cups::procuraDestino(fragmento, prazo);
    // The choice outlives this job: once a name is found, TSPRN sends go there too. A search that
    // finds nothing leaves the earlier choice in place, and atual() falls back to it or to the
    // CUPS default.
    if (!achado.isEmpty())
        escolhe(achado);
    const QString destino = atual(prazo);
    if (destino.isEmpty())
        throw ErroImpressora(
            QStringLiteral("Nenhuma impressora instalada para a impressão \"%1\" !")
                .arg(fragmento));
    antesDeEnviar();
    const cups::Resultado r = cups::job(destino, dados, "Spooler Document Name", prazo);
    // Thrown rather than returned, so a caller that gets a state back has either Impressa or
    // NaoConfirmada.
    if (r.estado == EstadoEtiqueta::Falhou)
        throw ErroImpressora(
            QStringLiteral("A impressora %1 recusou a impressão: %2").arg(destino, r.falha));
    return r.estado;
}

AntesDeEnviar::AntesDeEnviar(std::function<void()> passo)
    : m_passo(std::move(passo)), m_anterior(t_antesDeEnviar) {
    // Keeps the address of this object's own member, so the object must not be copied or moved
    // while installed.
    t_antesDeEnviar = &m_passo;
}

AntesDeEnviar::~AntesDeEnviar() {
    // Nested guards must end in reverse order, on the thread that made them: with B created inside
    // A, the pointer goes from A to B and back to A.
    t_antesDeEnviar = m_anterior;
}

EstadoEtiqueta EnviarDadosImpressora(const QString& texto, const QString& porta) {
    if (texto.trimmed().isEmpty())
        return EstadoEtiqueta::Falhou; // nothing sent is no label
    if (porta.toUpper() == QLatin1String("GENERIC"))
        return ImprimirRawSpooler(QStringLiteral("Generic"), texto.toUtf8());
    // CR LF is added on this route; a GENERIC job carries the text as it is.
    const Envio e = escreveDestino(porta, false, texto.toUtf8() + "\r\n");
    if (e.falha != Falha::Nenhuma) {
        qCWarning(lcPrinter).noquote()
            << "send to" << porta << "failed" << static_cast<int>(e.falha) << e.detalhe;
        throw ErroImpressora(mensagemFalha(e, porta));
    }
    return e.estado;
}

ResultadoArquivo ImprimirArquivo(const QString& arquivo, const QString& porta) {
    QFile f(arquivo);
    if (!f.exists())
        return {true, {}};
    if (!f.open(QIODevice::ReadOnly))
        return {true, QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + arquivo +
                          QStringLiteral("\"!")};
    QByteArray texto;
    while (!f.atEnd()) {
        QByteArray linha = f.readLine();
        // A failed read also yields an empty line, so without this test it would pass for a blank
        // one.
        if (f.error() != QFileDevice::NoError)
            return {true, QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo +
                              QStringLiteral("\"!")};
        // "^XA\r\n^XZ\r\n" becomes "^XA^XZ". A blank line adds nothing, so a file of line ends
        // alone counts as empty, while one holding a space does not.
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        texto += linha;
    }
    // Nothing to send is no label: never "printed".
    if (texto.isEmpty())
        return {true, QCoreApplication::translate(
                          "Impressora", "O arquivo de impressão \"%1\" está vazio: nada foi "
                                        "enviado à impressora.")
                          .arg(arquivo)};
    try {
        // ErroImpressora is caught before its base std::exception, to use the operator's text as
        // it was built.
        if (porta.toUpper() == QLatin1String("GENERIC"))
            return {false, {}, ImprimirRawSpooler(porta, texto)};
    } catch (const ErroImpressora& e) {
        return {true, e.mensagem()};
    } catch (const std::exception& e) {
        return {true, QString::fromUtf8(e.what())};
    }
    Envio e{Falha::Nenhuma};
    try {
        // Printer failures come back in the Envio; the catch is for exceptions that pass through,
        // such as one from the write-ahead step.
        e = escreveDestino(porta, true, texto + "\r\n");
    } catch (const std::exception& x) {
        return {true, QString::fromUtf8(x.what())};
    }
    if (e.falha != Falha::Nenhuma)
        return {true, mensagemFalha(e, porta)};
    return {false, {}, e.estado};
}

int ImprimirArquivoSpooler(const QString& arquivo, const QString& impressora, QString* mensagem,
                           EstadoEtiqueta* estado) {
    // Set first, so that every early return leaves the state as failed. `estado` may be null;
    // `mensagem` is written without a test and must not be.
    if (estado)
        *estado = EstadoEtiqueta::Falhou;
    const Prazo prazo = prazoDe(ConfigImpressoras::le());
    const QString destino = impressora.isEmpty() ? atual(prazo) : impressora;
    if (destino.isEmpty()) {
        *mensagem = QStringLiteral(
            "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma "
            "ou use impressão diretamente para porta da Impressora selecionando por exemplo a "
            "porta \"LPT1\"!");
        return IPP_STATUS_ERROR_NOT_FOUND;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        *mensagem = QStringLiteral("Problemas ao transferir dados da impressão para fila de "
                                   "Impressão!\r\rCódigo Técnico do Erro => ") +
                    QString::number(static_cast<int>(f.error()));
        // This is QFile's error code, not a CUPS status.
        return static_cast<int>(f.error());
    }
    const QByteArray dados = f.readAll();
    try {
        // Runs after the file was opened, so an unreadable file does not trigger it. Its exception
        // becomes a return code, as callers here expect a status.
        antesDeEnviar();
    } catch (const std::exception& e) {
        *mensagem = QString::fromUtf8(e.what());
        return IPP_STATUS_ERROR_INTERNAL;
    }
    const cups::Resultado r = cups::job(destino, dados, "Etiqueta", prazo);
    if (r.estado == EstadoEtiqueta::Falhou) {
        *mensagem = QStringLiteral("Problemas ao adicionar a impressão na fila de "
                                   "Impressão!\r\rCódigo Técnico do Erro => ") +
                    QString::number(r.codigo) + QStringLiteral(" - ") + r.falha;
        // A failed job may carry code 0, which the caller would read as success, so it is
        // replaced.
        return r.codigo != 0 ? r.codigo : IPP_STATUS_ERROR_INTERNAL;
    }
    if (estado)
        *estado = r.estado;
    return 0;
}

} // namespace zenta::labels
