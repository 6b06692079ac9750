// An idle station must cost nothing: a station started on a conveyor line, with no box
// coming, for a few seconds. Prints the CPU time the whole process used meanwhile, and the
// time from a conveyor message to its record (one Torfresma error text, several times).
//
//   bench_estacao_ociosa [seconds]

#include "Apoio.h"
#include "db/Database.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

using zenta::bench::cpuSegundos;
using zenta::bench::executa;

int registros() {
    zenta::db::Query q;
    q.add(QStringLiteral("SELECT COUNT(*) FROM zenta_pcp.producao_automatica"));
    q.open();
    return q.value(0).toInt();
}

void processaAte(const std::function<bool()>& pronto) {
    while (!pronto()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int segundos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    QTemporaryDir dir;
    zenta::bench::criaPlanta(dir.path(), QStringLiteral("Torfresma"));
    zenta::EstacaoProducao estacao;
    zenta::bench::iniciaEstacao(estacao);
    QThread::msleep(300); // the thread settles into its wait

    const double antes = cpuSegundos();
    QEventLoop espera;
    QTimer::singleShot(segundos * 1000, &espera, &QEventLoop::quit);
    espera.exec();
    const double ocioso = cpuSegundos() - antes;
    std::printf("idle station: %.1f ms of CPU in %d s (%.2f%% of one core)\n", ocioso * 1000,
                segundos, ocioso * 100 / segundos);

    constexpr int kCaixas = 50;
    QElapsedTimer ciclo;
    qint64 pior = 0, total = 0;
    for (int i = 0; i < kCaixas; ++i) {
        const int esperado = registros() + 1;
        ciclo.start();
        estacao.vRetornossServerAutomatizacao.set(
            QStringLiteral("ERRO%1 caixa %2").arg(1 + i % 4).arg(i));
        processaAte([&] { return registros() >= esperado; });
        const qint64 us = ciclo.nsecsElapsed() / 1000;
        total += us;
        pior = std::max(pior, us);
    }
    std::printf("message to record: mean %.2f ms, worst %.2f ms over %d messages\n",
                static_cast<double>(total) / kCaixas / 1000, static_cast<double>(pior) / 1000,
                kCaixas);
    estacao.FormClose();
    return 0;
}
