#include "Impressora.h"

#include "db/ConnectionSettings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTcpSocket>
#include <QUrl>
#include <cups/cups.h>
#include <mutex>

Q_LOGGING_CATEGORY(lcPrinter, "zenta.printer", QtInfoMsg)

namespace zenta::labels {

namespace {

// A network label printer that accepts no connection or no data within this time is down.
constexpr int kEsperaRedeMs = 10000;

std::mutex g_mutexAtual;
QString g_impressoraAtual;
bool g_atualLida = false;

QString atual() {
    std::lock_guard lock(g_mutexAtual);
    if (!g_atualLida) {
        if (const char* padrao = cupsGetDefault2(CUPS_HTTP_DEFAULT))
            g_impressoraAtual = QString::fromUtf8(padrao);
        g_atualLida = true;
    }
    return g_impressoraAtual;
}

void setAtual(const QString& nome) {
    std::lock_guard lock(g_mutexAtual);
    g_impressoraAtual = nome;
    g_atualLida = true;
}

QString procuraDestino(const QString& fragmento) {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString achado;
    for (int i = 0; i < n && achado.isEmpty(); ++i) {
        const QString nome = QString::fromUtf8(dests[i].name);
        if (nome.toUpper().contains(fragmento.toUpper()))
            achado = nome;
    }
    cupsFreeDests(n, dests);
    return achado;
}

// One raw job on `destino`; the CUPS message on failure, empty on success.
QString jobBruto(const QString& destino, const QByteArray& dados, const char* titulo) {
    const QByteArray nome = destino.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), titulo, 0, nullptr);
    if (job == 0)
        return QString::fromUtf8(cupsLastErrorString());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), job, titulo, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return QString::fromUtf8(cupsLastErrorString());
    const bool escrito =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(),
                             static_cast<size_t>(dados.size())) == HTTP_STATUS_CONTINUE;
    const ipp_status_t fim = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
    if (!escrito || fim > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString::fromUtf8(cupsLastErrorString());
    qCInfo(lcPrinter) << "raw job" << job << "on" << destino << dados.size() << "bytes";
    return {};
}

// A port name's device from the installation settings ([impressoras] LPT1=/dev/usb/lp0).
QString caminhoDaPorta(const QString& porta) {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    const QString mapeado =
        settings.value(QStringLiteral("impressoras/") + porta.trimmed()).toString();
    return mapeado.isEmpty() ? porta : mapeado;
}

enum class Falha { Nenhuma, Abrir, Enviar, Fechar };

Falha enviaRede(const QUrl& url, const QByteArray& dados) {
    QTcpSocket s;
    s.connectToHost(url.host(), static_cast<quint16>(url.port(9100)));
    if (!s.waitForConnected(kEsperaRedeMs))
        return Falha::Abrir;
    s.write(dados);
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(kEsperaRedeMs))
            return Falha::Enviar;
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState && !s.waitForDisconnected(kEsperaRedeMs))
        return Falha::Fechar;
    return Falha::Nenhuma;
}

Falha escreveCaminho(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Falha::Abrir;
    const bool escrito = f.write(dados) == dados.size();
    f.close();
    if (!escrito)
        return Falha::Enviar;
    return f.error() == QFileDevice::NoError ? Falha::Nenhuma : Falha::Fechar;
}

// Writes the bytes to a port, device, file or network printer; TSPRN/PRN to the current
// CUPS destination.
Falha escreveDestino(const QString& porta, bool prnTambem, const QByteArray& dados,
                     QString* detalhe) {
    if (porta == QLatin1String("TSPRN") || (prnTambem && porta == QLatin1String("PRN"))) {
        const QString destino = atual();
        if (destino.isEmpty()) {
            *detalhe = QStringLiteral("nenhuma impressora padrão");
            return Falha::Abrir;
        }
        *detalhe = jobBruto(destino, dados, "Etiqueta");
        return detalhe->isEmpty() ? Falha::Nenhuma : Falha::Enviar;
    }
    const QString caminho = caminhoDaPorta(porta);
    if (caminho.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive))
        return enviaRede(QUrl(caminho), dados);
    return escreveCaminho(caminho, dados);
}

QString mensagemFalha(Falha f, const QString& porta) {
    switch (f) {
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
    return atual();
}

void ImprimirRawSpooler(const QString& fragmento, const QByteArray& dados) {
    const QString achado = procuraDestino(fragmento);
    if (!achado.isEmpty())
        setAtual(achado);
    const QString destino = atual();
    if (destino.isEmpty())
        throw ErroImpressora(
            QStringLiteral("Nenhuma impressora instalada para a impressão \"%1\" !")
                .arg(fragmento));
    const QString falha = jobBruto(destino, dados, "Spooler Document Name");
    if (!falha.isEmpty()) {
        qCWarning(lcPrinter) << "raw job refused by" << destino << falha;
        throw ErroImpressora(
            QStringLiteral("A impressora %1 recusou a impressão: %2").arg(destino, falha));
    }
}

void EnviarDadosImpressora(const QString& texto, const QString& porta) {
    if (texto.trimmed().isEmpty())
        return;
    QByteArray dados = texto.toUtf8() + "\r\n";
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        ImprimirRawSpooler(QStringLiteral("Generic"), texto.toUtf8());
        return;
    }
    QString detalhe;
    const Falha f = escreveDestino(porta, false, dados, &detalhe);
    if (f != Falha::Nenhuma) {
        qCWarning(lcPrinter) << "send to" << porta << "failed" << static_cast<int>(f) << detalhe;
        throw ErroImpressora(mensagemFalha(f, porta));
    }
}

ResultadoArquivo ImprimirArquivo(const QString& arquivo, const QString& porta) {
    QFile f(arquivo);
    if (!f.exists())
        return {true, {}};
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {true, QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + arquivo +
                          QStringLiteral("\"!")};
    QByteArray texto;
    while (!f.atEnd()) {
        QByteArray linha = f.readLine();
        if (f.error() != QFileDevice::NoError)
            return {true, QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo +
                              QStringLiteral("\"!")};
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        texto += linha;
    }
    if (texto.isEmpty())
        return {};
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        try {
            ImprimirRawSpooler(porta, texto);
        } catch (const ErroImpressora& e) {
            return {true, e.mensagem()};
        }
        return {};
    }
    QString detalhe;
    const Falha falha = escreveDestino(porta, true, texto + "\r\n", &detalhe);
    if (falha != Falha::Nenhuma)
        return {true, mensagemFalha(falha, porta)};
    return {};
}

int ImprimirArquivoSpooler(const QString& arquivo, const QString& impressora, QString* mensagem) {
    const QString destino = impressora.isEmpty() ? atual() : impressora;
    cups_dest_t* dest = destino.isEmpty() ? nullptr
                                          : cupsGetNamedDest(CUPS_HTTP_DEFAULT,
                                                             destino.toUtf8().constData(), nullptr);
    if (!dest) {
        *mensagem = QStringLiteral(
            "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma "
            "ou use impressão diretamente para porta da Impressora selecionando por exemplo a "
            "porta \"LPT1\"!");
        return IPP_STATUS_ERROR_NOT_FOUND;
    }
    cupsFreeDests(1, dest);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        *mensagem = QStringLiteral("Problemas ao transferir dados da impressão para fila de "
                                   "Impressão!\r\rCódigo Técnico do Erro => ") +
                    QString::number(static_cast<int>(f.error()));
        return static_cast<int>(f.error());
    }
    const QString falha = jobBruto(destino, f.readAll(), "Etiqueta");
    if (!falha.isEmpty()) {
        *mensagem = QStringLiteral("Problemas ao adicionar a impressão na fila de "
                                   "Impressão!\r\rCódigo Técnico do Erro => ") +
                    QString::number(static_cast<int>(cupsLastError())) + QStringLiteral(" - ") +
                    falha;
        return static_cast<int>(cupsLastError());
    }
    return 0;
}

} // namespace zenta::labels
