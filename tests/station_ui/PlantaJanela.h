#pragma once

// The plant a station window opens on in these tests: the connected user's company and
// Torfresma lines granted to that user. Their lines name no conveyor port: a started station
// listens on any free one, never on a port another process of ctest -j may hold.

#include "DbFixture.h"
#include "db/Query.h"

namespace zenta::test {

// The connected database user, as the window's line list sees it.
inline QVariant usuarioDoBanco() {
    db::Query usuario;
    usuario.add(QStringLiteral("select trim(user) usuario from dual"));
    usuario.open();
    return usuario.value(0);
}

// Company 1, "Frigorífico Modelo", of `usuario`.
inline void criaEmpresa(const QVariant& usuario) {
    executa(QStringLiteral("insert into zenta_fis.empresa (codigo_empresa, razao_social) "
                           "values (1, 'Frigorífico Modelo')"));
    executa(QStringLiteral("insert into zenta.usuario_empresa (usuario, codigo_empresa) "
                           "values (:usuario, 1)"),
            {{QStringLiteral("usuario"), usuario}});
}

// A Torfresma line `id` of company 1 named `descricao`, granted to `usuario`.
inline void criaLinhaTorfresma(int id, const QString& descricao, const QVariant& usuario) {
    executa(QStringLiteral(
                "insert into zenta_pcp.linha_producao (id_linha_producao, codigo_empresa, "
                "descricao, ativa, fornecedor_esteira_automat, utiliza_esteira_automatizada, "
                "imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, "
                "port_automatizacao) values (:id, 1, :descricao, 1, 'Torfresma', 1, 0, 7000, "
                "'127.0.0.1', null)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("descricao"), descricao}});
    executa(QStringLiteral("insert into zenta_pcp.usuario_linha_producao "
                           "(usuario, id_linha_producao) values (:usuario, :id)"),
            {{QStringLiteral("usuario"), usuario}, {QStringLiteral("id"), id}});
}

} // namespace zenta::test
