/*
 * Turns a shift request into a PDF. The line is resolved first, because its company decides when
 * the production day starts; that hour gives the day, the day gives the shifts, and the chosen
 * shift's start and end bound the data that is read. Database errors from the helpers surface as
 * exceptions and are turned into exit code 1 in one place.
 */
#include "RelatorioTurnoPdf.h"

#include "db/Query.h"
#include "db/Relogio.h"
#include "station/turno/DadosTurno.h"
#include "station/turno/RelatorioTurno.h"
#include "station/turno/Turnos.h"

#include <QTextStream>

namespace zenta::host {

namespace {

QImage logotipo(const QSqlDatabase& conexao, int empresa) {
    db::Query q(conexao);
    q.add(QStringLiteral("SELECT LOGOTIPO FROM ZENTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :e"));
    q.bind(QStringLiteral("e"), empresa);
    q.open();
    return q.eof() ? QImage() : QImage::fromData(q.value(0).toByteArray());
}

// Gives HH:MM text, or an empty string when the company has no row or the column is null;
// Turnos::horaInicioDia receives it either way.
QString horaInicioDia(const QSqlDatabase& conexao, int empresa) {
    db::Query q(conexao);
    q.add(QStringLiteral("select to_char(hora_inicio_dia, 'HH24:MI') from zenta_pcp.parametros "
                         "where codigo_empresa = :e"));
    q.bind(QStringLiteral("e"), empresa);
    q.open();
    return q.eof() ? QString() : q.value(0).toString();
}

} // namespace

int gravaRelatorioTurnoPdf(const PedidoRelatorioTurno& pedido, const QSqlDatabase& conexao) {
    QTextStream erro(stderr);
    try {
        int idLinha = 0;
        int empresa = pedido.empresa; // the line's own company cuts its day
        QString descricao = QStringLiteral("TODAS");
        // An empty line and the word TODAS mean the same: `idLinha` stays 0, which the filter
        // below receives for every line.
        if (!pedido.linha.isEmpty() && pedido.linha != descricao) {
            db::Query q(conexao);
            q.add(QStringLiteral("select id_linha_producao, descricao, codigo_empresa from "
                                 "zenta_pcp.linha_producao order by descricao"));
            q.open();
            QStringList linhas;
            // Reads to the end even after a match, because the names collected are needed for the
            // error message. If two lines share a description, the last one read wins.
            for (; !q.eof(); q.next()) {
                linhas << q.value(1).toString();
                if (q.value(1).toString() == pedido.linha) {
                    idLinha = q.value(0).toInt();
                    descricao = pedido.linha;
                    // A line without a company keeps the one from the request.
                    if (!q.value(2).isNull())
                        empresa = q.value(2).toInt();
                }
            }
            if (idLinha == 0) {
                erro << "zenta-host: no line \"" << pedido.linha
                     << "\"; the lines are: " << linhas.join(QStringLiteral(", ")) << '\n';
                return 2;
            }
        }
        const QTime inicioDia = Turnos::horaInicioDia(horaInicioDia(conexao, empresa));
        const QDate dia =
            pedido.dia.isValid() ? pedido.dia : relogio::diaProducao(relogio::agora(), inicioDia);
        const QList<QTime> inicios = Turnos::configurados();
        const QList<Turno> turnos = Turnos::doDia(dia, inicioDia, inicios);
        if (pedido.turno < 0 || pedido.turno > turnos.size()) {
            erro << "zenta-host: the day has shifts 1 to " << turnos.size()
                 << " (0: the whole day)\n";
            return 2;
        }
        // Shifts count from 1 and the list from 0, so shift 2 is turnos[1]. The range test above
        // must come first, or the index could fall outside the list.
        const Turno turno = pedido.turno == 0 ? Turnos::diaInteiro(dia, inicioDia, inicios)
                                              : turnos[pedido.turno - 1];
        const DadosTurno dados =
            leDadosTurno(FiltroTurno{idLinha, turno.inicio, turno.fim}, conexao);
        const report::RelatorioBandas relatorio = relatorioTurno(
            dados, descricao, dia, turno, logotipo(conexao, empresa), relogio::agora());
        if (!relatorio.gravaPdf(pedido.arquivo)) {
            erro << "zenta-host: cannot write " << pedido.arquivo << '\n';
            return 1;
        }
        QTextStream(stdout) << pedido.arquivo << ": production day "
                            << dia.toString(QStringLiteral("yyyy-MM-dd")) << ", "
                            << turno.descricao() << ", " << relatorio.paginas() << " page(s), "
                            << dados.registradas << " box(es) registered, " << dados.recusadas
                            << " refused\n";
        return 0;
    } catch (const std::exception& e) {
        erro << "zenta-host: " << e.what() << '\n';
        return 1;
    }
}

} // namespace zenta::host
