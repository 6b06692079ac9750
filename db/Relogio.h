#pragma once

// "Now" for the whole station: the box path, the SQLite engine's sysdate, the shift figures,
// the timing budget, the journal and the demo plant ask here, never the wall clock directly.
// Tests pin it to the hour they are about (02:30, a minute before a line's day start, a
// daylight-saving change day); a pinned clock runs on from the instant it was set to, so
// waits and time-outs behave as on the real clock.

#include <QDate>
#include <QDateTime>

namespace zenta::relogio {

// Local time now.
QDateTime agora();
// Today's calendar date (not the production day: see `diaProducao`).
QDate hoje();
// The production day at `instante` for a line whose day starts at `inicioDia`: the day before
// while the clock is still short of the day's start, the same day from the start on. A null
// `inicioDia` starts the day at midnight.
QDate diaProducao(const QDateTime& instante, const QTime& inicioDia);

// Sets the clock to `instante`, from which it runs on. A null instant gives back the wall clock.
void fixa(const QDateTime& instante);
// Moves the clock by `segundos` (negative: back).
void avanca(qint64 segundos);

// The clock pinned while it lives (tests): `Fixado f(QDateTime(dia, QTime(2, 30)));`.
class Fixado {
public:
    explicit Fixado(const QDateTime& instante) { fixa(instante); }
    ~Fixado() { fixa({}); }
    Fixado(const Fixado&) = delete;
    Fixado& operator=(const Fixado&) = delete;
};

} // namespace zenta::relogio
