// A waiting Asuan station must cost next to nothing, and a box must reach the cycle soon after
// the PLC raises data-ready. The station window (offscreen) on an Asuan line against
// zenta-sim-plc: prints the CPU time the station's process used while no box came (with the
// operator's log on and off; beside a thread that only wakes as often, the floor of any
// polling) and the lines the wait left in the log, then the time from
// data-ready raised (as the simulator stamps it) to the box string entering the cycle, over a
// run of boxes, against a PLC that answers once per scan (10 ms unless given; 0 answers at
// once), as PLCs serve their communication at the end of each scan.
//
//   bench_estacao_asuan [seconds] [boxes] [scan ms]

#include "Apoio.h"
#include "db/Database.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using zenta::bench::cpuSegundos;
using zenta::bench::executa;

long long agoraUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool processaAte(const std::function<bool()>& pronto, int ms = 10000) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pronto()) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int caixas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const int varredura = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;

    // What waking every 20 ms (the default poll) costs on this machine by itself: the floor
    // under the station's figure.
    {
        const double antes = cpuSegundos();
        std::thread acorda([segundos] {
            const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
            while (std::chrono::steady_clock::now() < fim)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        acorda.join();
        const double piso = cpuSegundos() - antes;
        std::printf("a thread that only wakes every 20 ms: %.1f ms of CPU in %d s (%.2f%% of one "
                    "core)\n",
                    piso * 1000, segundos, piso * 100 / segundos);
    }

    quint16 porta = 0;
    {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta = livre.serverPort();
    }
    QProcess plc;
    plc.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/zenta-sim-plc"));
    plc.setArguments({QStringLiteral("--port"), QString::number(porta), QStringLiteral("--scan"),
                      QString::number(varredura)});
    plc.start();
    if (!plc.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_estacao_asuan: zenta-sim-plc did not start\n");
        return 1;
    }
    plc.readAllStandardOutput();

    QTemporaryDir dir;
    zenta::bench::criaPlanta(dir.path(), QStringLiteral("Asuan"));
    executa(QStringLiteral("INSERT INTO zenta_pcp.parametro_balanca (id_parametro_balanca, "
                           "codigo_empresa, estacao, plc_tag_server, plc_tag_identificador, "
                           "plc_tag_read_item1, plc_tag_write_item1) VALUES (1, 1, 'BENCH', "
                           "'modbus-tcp://127.0.0.1:%1/1', 'HR11', 'HR100', 'HR10')")
                .arg(porta));

    // The moment each box string enters the cycle (reader thread): before the first step, which
    // may end the box (the bench's plant has no pre-labels).
    std::atomic<long long> entrada{0};
    zenta::TThreadLeitura::passosDaCaixa().prepend(
        [&entrada](zenta::TThreadLeitura&) { entrada = agoraUs(); });

    // The operator's window, its log on as it opens.
    zenta::TF_ProducaoAutomatizada janela;
    janela.show();
    zenta::EstacaoProducao& estacao = *janela.estacao();
    estacao.setNomeEstacao(QStringLiteral("BENCH"));
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value(QStringLiteral("DESCRICAO")) == QStringLiteral("Bench"))
            estacao.setIndiceLinha(i);
    janela.btnInicio->click();
    if (!estacao.rodando()) {
        std::fprintf(stderr, "bench_estacao_asuan: the station did not start\n");
        return 1;
    }
    auto ocioso_ms = [](int ms) {
        QEventLoop espera;
        QTimer::singleShot(ms, &espera, &QEventLoop::quit);
        espera.exec();
    };
    ocioso_ms(300); // the thread settles into its polling

    for (const bool log : {true, false}) {
        janela.cbMonitorar->setChecked(log); // switched on, it starts a clean log
        const double antes = cpuSegundos();
        ocioso_ms(segundos * 1000);
        const double ocioso = cpuSegundos() - antes;
        std::printf("waiting Asuan station, log %s: %.1f ms of CPU in %d s (%.2f%% of one core)",
                    log ? "on" : "off", ocioso * 1000, segundos, ocioso * 100 / segundos);
        if (log)
            std::printf(", %d lines in the log", janela.mmMonitorar->blockCount());
        std::printf("\n");
    }
    janela.cbMonitorar->setChecked(true);

    std::vector<long long> latencias;
    QByteArray saida;
    for (int i = 0; i < caixas; ++i) {
        entrada = 0;
        const QString caixa = QStringLiteral("000100101%1R1003%12500g").arg(1000000001 + i);
        plc.write((caixa + QLatin1Char('\n')).toLatin1());
        long long apresentada = 0;
        const bool ok = processaAte([&] {
            saida += plc.readAllStandardOutput();
            const qsizetype fim = saida.indexOf("presented: " + caixa.toLatin1());
            if (fim >= 0 && apresentada == 0) {
                const qsizetype inicio = saida.lastIndexOf('\n', fim) + 1;
                apresentada = saida.mid(inicio, saida.indexOf(' ', inicio) - inicio).toLongLong();
            }
            return apresentada != 0 && entrada != 0 &&
                   saida.contains("hand-over " + QByteArray::number(i + 1));
        });
        if (!ok) {
            std::fprintf(stderr, "bench_estacao_asuan: box %d did not come through\n", i + 1);
            return 1;
        }
        latencias.push_back(entrada - apresentada);
    }
    std::sort(latencias.begin(), latencias.end());
    double soma = 0;
    for (long long l : latencias)
        soma += static_cast<double>(l);
    std::printf("data-ready to box string in the cycle (PLC answering once per %d ms scan): "
                "median %.2f ms, mean %.2f ms, worst %.2f ms over %d boxes\n",
                varredura, static_cast<double>(latencias[latencias.size() / 2]) / 1000,
                soma / static_cast<double>(latencias.size()) / 1000,
                static_cast<double>(latencias.back()) / 1000, caixas);
    estacao.FormClose();
    zenta::TThreadLeitura::passosDaCaixa().clear();
    plc.kill();
    plc.waitForFinished();
    return 0;
}
