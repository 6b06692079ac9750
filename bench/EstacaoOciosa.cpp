// An idle station must cost nothing: a station started on a conveyor line, with no box
// coming, for a few seconds. Prints the CPU time the whole process used meanwhile, and the
// time from a conveyor message to its record (one Torfresma error text, several times). Then
// the same idle time on a reader line whose scale was unplugged (its pseudo-terminal closed):
// the station retries the device without spinning on it.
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

#include <pty.h>
#include <unistd.h>

namespace {

using zenta::bench::cpuSegundos;
using zenta::bench::executa;

int registros() {
    zenta::db::Query q;
    q.add(QStringLiteral("SELECT COUNT(*) FROM zenta_pcp.producao_automatica"));
    q.open();
    return q.value(0).toInt();
}

// The CPU the process uses in `segundos` of the event loop.
double cpuOcioso(int segundos) {
    const double antes = cpuSegundos();
    QEventLoop espera;
    QTimer::singleShot(segundos * 1000, &espera, &QEventLoop::quit);
    espera.exec();
    return cpuSegundos() - antes;
}

// A reader line (id 2, "Leitor") for the station BENCH, its reader and scale on these devices.
void criaLinhaLeitor(const QString& leitor, const QString& balanca) {
    executa(QStringLiteral("INSERT INTO zenta_pcp.linha_producao (id_linha_producao, "
                           "codigo_empresa, descricao, ativa, utiliza_esteira_automatizada, "
                           "imprime_etiqueta_erro, timeout_pesagem) "
                           "VALUES (2, 1, 'Leitor', 1, 1, 0, 500)"));
    executa(QStringLiteral("INSERT INTO zenta_pcp.usuario_linha_producao VALUES ('%1', 2)")
                .arg(zenta::RetornaUsuario()));
    executa(QStringLiteral("INSERT INTO zenta_pcp.balanca (id_balanca, nome_modelo_balanca, "
                           "rotina) VALUES (1, 'Toledo', 'G')"));
    executa(QStringLiteral("INSERT INTO zenta_pcp.parametro_balanca (id_parametro_balanca, "
                           "codigo_empresa, estacao, porta_leitor, bits_segundos_leitor, "
                           "string_fim_leitor, terminal_sem_porta_serial, bits_segundos, "
                           "bits_parada, paridade) VALUES (1, 1, 'BENCH', '%1', 9600, "
                           "'#', 0, 9600, 1, 'NENHUM')")
                .arg(leitor));
    executa(QStringLiteral("INSERT INTO zenta_pcp.parametro_balanca_item "
                           "(id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, "
                           "comunicacao, porta) VALUES (1, 1, 1, 1, 'S', '%1')")
                .arg(balanca));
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

    qputenv("ClientName", "BENCH");
    QTemporaryDir dir;
    zenta::bench::criaPlanta(dir.path(), QStringLiteral("Torfresma"));
    zenta::EstacaoProducao estacao;
    zenta::bench::iniciaEstacao(estacao);
    QThread::msleep(300); // the thread settles into its wait

    const double ocioso = cpuOcioso(segundos);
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
    estacao.btnInicioClick(); // Parar
    processaAte([&] { return estacao.ThreadLeituraAtual() == nullptr; });

    int mestreLeitor = -1, escravoLeitor = -1, mestreBalanca = -1, escravoBalanca = -1;
    char nomeLeitor[256] = {}, nomeBalanca[256] = {};
    if (::openpty(&mestreLeitor, &escravoLeitor, nomeLeitor, nullptr, nullptr) != 0 ||
        ::openpty(&mestreBalanca, &escravoBalanca, nomeBalanca, nullptr, nullptr) != 0) {
        std::printf("no pseudo-terminals: reader line not measured\n");
        estacao.FormClose();
        return 0;
    }
    ::close(escravoLeitor);
    ::close(escravoBalanca);
    criaLinhaLeitor(QString::fromLocal8Bit(nomeLeitor), QString::fromLocal8Bit(nomeBalanca));
    estacao.FormShow();
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value(QStringLiteral("DESCRICAO")) == QStringLiteral("Leitor"))
            estacao.setIndiceLinha(i);
    estacao.btnInicioClick();
    if (!estacao.rodando()) {
        std::printf("reader line did not start\n");
        return 1;
    }
    ::close(mestreBalanca); // the scale is unplugged
    QThread::msleep(300);
    const double semBalanca = cpuOcioso(segundos);
    std::printf("idle reader line, scale unplugged: %.1f ms of CPU in %d s (%.2f%% of one core)\n",
                semBalanca * 1000, segundos, semBalanca * 100 / segundos);
    estacao.FormClose();
    ::close(mestreLeitor);
    return 0;
}
