// The conveyor's view of one box: from the first byte of its text to the station's reply, on a
// Torfresma line over loopback, with the seed's wire (no line end: the message is whole at its
// weight's "g") and with a line end after every text. The boxes are unknown pre-labels, so every
// one goes through the pre-label lookup and is answered ERROR_0004.
//
//   bench_latencia_esteira [boxes]

#include "Apoio.h"
#include "station/EstacaoProducao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Medida {
    double mediana = 0, p90 = 0;
    int semResposta = 0;
};

// Sends `caixas` box texts one at a time on a new connection, each after the previous reply,
// and returns the round trips in ms (plain sockets: the station's event loop is this process's).
Medida mede(quint16 porta, int caixas, qint64 primeira, const char* fim) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int um = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    timeval limite{5, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    Medida m;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        m.semResposta = caixas;
        ::close(s);
        return m;
    }
    QThread::msleep(200); // the station takes the connection
    std::vector<double> tempos;
    QElapsedTimer relogio;
    for (int i = 0; i < caixas; ++i) {
        const QByteArray texto =
            QStringLiteral("000100202%1R1004%10450g").arg(primeira + i).toLatin1() + fim;
        relogio.start();
        if (::send(s, texto.constData(), static_cast<size_t>(texto.size()), 0) < 0)
            break;
        char resposta[512];
        const ssize_t n = ::recv(s, resposta, sizeof resposta, 0);
        if (n <= 0) {
            ++m.semResposta;
            continue;
        }
        tempos.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    }
    ::close(s);
    std::sort(tempos.begin(), tempos.end());
    if (!tempos.empty()) {
        m.mediana = tempos[tempos.size() / 2];
        m.p90 = tempos[tempos.size() * 9 / 10];
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int caixas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    zenta::bench::criaPlanta(dir.path(), QStringLiteral("Torfresma"));
    zenta::EstacaoProducao estacao;
    quint16 porta = 0;
    QObject::connect(&estacao, &zenta::EstacaoProducao::pronta,
                     [&](const QString& l) { porta = l.section(QLatin1Char(':'), -1).toUShort(); });
    zenta::bench::iniciaEstacao(estacao);
    if (porta == 0) {
        std::fprintf(stderr, "the station did not start listening\n");
        return 1;
    }

    std::atomic<bool> feito{false};
    Medida semFim, comFim;
    std::thread esteira([&] {
        semFim = mede(porta, caixas, 1000000000, "");
        comFim = mede(porta, caixas, 1100000000, "\r\n");
        feito = true;
    });
    QEventLoop laco; // the station's sockets are served here
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (feito)
            laco.quit();
    });
    vigia.start(20);
    laco.exec();
    esteira.join();
    estacao.FormClose();

    std::printf("box to reply, %d boxes each: no line end median %.1f ms (p90 %.1f), line end "
                "median %.1f ms (p90 %.1f), ratio %.2f; %d unanswered\n",
                caixas, semFim.mediana, semFim.p90, comFim.mediana, comFim.p90,
                comFim.mediana > 0 ? semFim.mediana / comFim.mediana : 0.0,
                semFim.semResposta + comFim.semResposta);
    return 0;
}
