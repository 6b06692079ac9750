/*
 * Cuts a printer's raw answer into STX/ETX frames and turns the first two into an EstadoHost.
 * LerEstadoHost and RespostaHostCompleta share one splitter, so they agree on when an answer is
 * complete. One bad field discards the whole status; motivoFalha reduces an accepted one to a
 * single operator text.
 */
#include "EstadoHost.h"

#include <QCoreApplication>
#include <QList>

namespace zenta::labels {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

QList<QByteArray> quadros(const QByteArray& resposta) {
    QList<QByteArray> lista;
    qsizetype i = 0;
    while (lista.size() < 3) {
        const qsizetype inicio = resposta.indexOf(kStx, i);
        if (inicio < 0)
            break;
        const qsizetype fim = resposta.indexOf(kEtx, inicio + 1);
        if (fim < 0)
            break;
        // Both delimiters are left out: with STX at 0, "A,B" and ETX at 4, mid(1, 3) gives "A,B".
        // Resuming after ETX skips whatever lies between frames, such as CR LF.
        lista.append(resposta.mid(inicio + 1, fim - inicio - 1));
        i = fim + 1;
    }
    return lista;
}

// Only ever clears *ok, so one variable can collect the outcome of several calls.
bool flag(const QList<QByteArray>& campos, int i, bool* ok) {
    if (i >= campos.size()) {
        *ok = false;
        return false;
    }
    const QByteArray c = campos[i].trimmed();
    if (c != "0" && c != "1")
        *ok = false;
    return c == "1";
}

int numero(const QList<QByteArray>& campos, int i, bool* ok) {
    bool convertido = false;
    const int n = i < campos.size() ? campos[i].trimmed().toInt(&convertido) : 0;
    if (!convertido)
        *ok = false;
    return n;
}

} // namespace

bool RespostaHostCompleta(const QByteArray& resposta) {
    return quadros(resposta).size() == 3;
}

std::optional<EstadoHost> LerEstadoHost(const QByteArray& resposta) {
    const QList<QByteArray> q = quadros(resposta);
    if (q.size() < 3)
        return std::nullopt;
    const QList<QByteArray> a = q[0].split(',');
    const QList<QByteArray> b = q[1].split(',');
    // The highest indexes read below are 5 and 8. The reads run even when this is false, relying
    // on the bounds checks in flag and numero.
    bool ok = a.size() >= 6 && b.size() >= 9;
    EstadoHost e;
    e.semPapel = flag(a, 1, &ok);
    e.pausada = flag(a, 2, &ok);
    e.formatosNoBuffer = numero(a, 4, &ok);
    e.bufferCheio = flag(a, 5, &ok);
    e.cabecaAberta = flag(b, 2, &ok);
    e.semFita = flag(b, 3, &ok);
    e.etiquetasRestantes = numero(b, 8, &ok);
    if (!ok)
        return std::nullopt;
    return e;
}

QString EstadoHost::motivoFalha() const {
    // The first fault the operator must clear, in the order a person checks the printer.
    if (cabecaAberta)
        return QCoreApplication::translate("Impressora", "Cabeça de impressão aberta");
    if (semPapel)
        return QCoreApplication::translate("Impressora", "Impressora sem papel");
    if (semFita)
        return QCoreApplication::translate("Impressora", "Impressora sem fita");
    if (pausada)
        return QCoreApplication::translate("Impressora", "Impressora em pausa");
    if (bufferCheio)
        return QCoreApplication::translate("Impressora", "Memória da impressora cheia");
    return {};
}

} // namespace zenta::labels
