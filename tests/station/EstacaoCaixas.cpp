// One more station for the tests: resolves a run of boxes on the database of a URL, the way
// a reader thread does, and prints each box's outcome ("OK" or its error text) on a line.
//
//   zenta-test-estacao-caixas URL LINHA PRIMEIRA_PRE_ETIQUETA CAIXAS PRODUTO GRAMAS

#include "CaixaAceita.h"
#include "db/Database.h"
#include "plugin/ErrorHandler.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/StringCaixa.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        std::fprintf(stderr, "uso: %s URL LINHA PRIMEIRA CAIXAS PRODUTO GRAMAS\n", argv[0]);
        return 2;
    }
    try {
        zenta::db::ConnectionRegistry::setSettings(zenta::db::ConnectionSettings::parse(a[1]));
        zenta::EstacaoProducao estacao;
        estacao.FormShow();
        estacao.setNomeEstacao(QStringLiteral("ESTACAO-TESTE"));
        for (int i = 0; i < estacao.linhas().size(); ++i)
            if (estacao.linhas()[i].value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt() ==
                a[2].toInt())
                estacao.setIndiceLinha(i);
        // Resolution only: registration and its label are not this program's concern.
        auto passos = zenta::TThreadLeitura::passosPadrao();
        passos.removeLast();
        passos.append(zenta::test::aceitaCaixa);
        zenta::TThreadLeitura::passosDaCaixa() = passos;
        zenta::TThreadLeitura thread(&estacao);
        const qlonglong primeira = a[3].toLongLong();
        for (int i = 0; i < a[4].toInt(); ++i) {
            thread.LimparVariaveis();
            thread.FRetorno =
                zenta::StringCaixa::monta(a[5], QString::number(primeira + i), QStringLiteral("R"),
                                          QStringLiteral("1"), QStringLiteral("001"), a[6]);
            thread.executaPassosDaCaixa();
            std::printf("%s\n", thread.vERRO.isEmpty() ? "OK" : qPrintable(thread.vERRO));
        }
        std::fflush(stdout);
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(zenta::exceptionMessage(std::current_exception())));
        return 1;
    }
    return 0;
}
