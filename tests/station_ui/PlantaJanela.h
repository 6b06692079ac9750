#pragma once

// The plant a station window opens on in these tests: the connected user's company and
// Torfresma lines granted to that user, whose conveyor ports nobody listens on.

#include "DbFixture.h"
#include "db/Query.h"

#include <QTcpServer>

namespace zenta::test {

// A port nobody listens on, for the conveyor server of a Torfresma line.
inline int portaLivre() {
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    return servidor.serverPort();
}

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
                "'127.0.0.1', :porta)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("descricao"), descricao},
             {QStringLiteral("porta"), portaLivre()}});
    executa(QStringLiteral("insert into zenta_pcp.usuario_linha_producao "
                           "(usuario, id_linha_producao) values (:usuario, :id)"),
            {{QStringLiteral("usuario"), usuario}, {QStringLiteral("id"), id}});
}

} // namespace zenta::test
