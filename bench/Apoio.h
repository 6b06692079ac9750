#pragma once

// Small helpers the station benchmarks share.

#include "db/Database.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"

#include <QString>
#include <sys/resource.h>

namespace zenta::bench {

// CPU time this process has used so far, user and system, in seconds.
inline double cpuSegundos() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Runs one statement on this thread's "Data_Base".
inline void executa(const QString& sql) {
    db::Query q;
    q.add(sql);
    q.exec();
}

// A plant in the SQLite data directory `pasta`: company 1 and its line 1 "Bench" of the
// conveyor supplier `fornecedor`, which the user running the benchmark may work on.
inline void criaPlanta(const QString& pasta, const QString& fornecedor) {
    db::ConnectionSettings s;
    s.dataDir = pasta;
    db::ConnectionRegistry::setSettings(s);
    schema::init(db::ConnectionRegistry::database());
    const QString usuario = RetornaUsuario();
    executa(QStringLiteral("INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) "
                           "VALUES (1, 'Bench')"));
    executa(QStringLiteral("INSERT INTO zenta.usuario_empresa VALUES ('%1', 1)").arg(usuario));
    executa(QStringLiteral("INSERT INTO zenta_pcp.linha_producao (id_linha_producao, "
                           "codigo_empresa, descricao, fornecedor_esteira_automat, "
                           "utiliza_esteira_automatizada, port_automatizacao) "
                           "VALUES (1, 1, 'Bench', '%1', 1, 0)")
                .arg(fornecedor));
    executa(QStringLiteral("INSERT INTO zenta_pcp.usuario_linha_producao VALUES ('%1', 1)")
                .arg(usuario));
}

// Opens the station "BENCH" on the line "Bench" and presses "Iniciar".
inline void iniciaEstacao(EstacaoProducao& estacao) {
    estacao.FormShow();
    estacao.setNomeEstacao(QStringLiteral("BENCH"));
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value(QStringLiteral("DESCRICAO")) == QStringLiteral("Bench"))
            estacao.setIndiceLinha(i);
    estacao.btnInicioClick();
}

} // namespace zenta::bench
