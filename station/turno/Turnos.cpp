/*
 * Cuts a production day into shifts from the start times in the settings file. The setting text is
 * parsed into sorted times, doDia pins each to a calendar date and closes each shift where the
 * next begins, and diaInteiro spans the result. Bad input does not stop the chain: unreadable
 * times are dropped, and with none left the day becomes a single shift.
 */
#include "Turnos.h"

#include "db/ConnectionSettings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <algorithm>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

QString hora(const QDateTime& t) {
    return t.time().toString(QStringLiteral("HH:mm"));
}

// The wall-clock instant of `hora` on `dia`; an hour the clock skips (the spring change) is
// taken as the first instant after it.
QDateTime instante(const QDate& dia, const QTime& hora) {
    // Tries up to twelve quarter-hour steps. If 00:00 is invalid because the clock jumps to 01:00,
    // the steps 00:15, 00:30 and 00:45 fail too and 01:00 is taken. An invalid `dia` stays invalid
    // after the last step, and so does the result.
    QDateTime t(dia, hora);
    for (int minutos = 15; !t.isValid() && minutos <= 180; minutos += 15)
        t = QDateTime(dia, hora.addSecs(minutos * 60));
    return t;
}

} // namespace

QString Turno::descricao() const {
    const QString horas = QStringLiteral("(%1 – %2)").arg(hora(inicio), hora(fim));
    if (diaInteiro())
        return QCoreApplication::translate("Turnos", "Dia inteiro") + QLatin1Char(' ') + horas;
    return QCoreApplication::translate("Turnos", "Turno %1").arg(numero) + QLatin1Char(' ') + horas;
}

QList<QTime> Turnos::leInicios(const QString& texto, QStringList* recusadas) {
    QList<QTime> inicios;
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString limpa = parte.trimmed();
        // "6:00" and "06:00" both parse and count as one start. From "14:00, 6:00, abc, 06:00"
        // come 06:00 and 14:00, with "abc" refused; the repeated time is dropped without being
        // reported.
        const QTime t = QTime::fromString(limpa, QStringLiteral("H:mm"));
        if (!t.isValid()) {
            if (recusadas && !limpa.isEmpty())
                recusadas->append(limpa);
        } else if (!inicios.contains(t)) {
            inicios.append(t);
        }
    }
    std::sort(inicios.begin(), inicios.end());
    return inicios;
}

QList<QTime> Turnos::configurados() {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    const QVariant valor = settings.value(QStringLiteral("turnos/inicio"));
    // Joining the list restores the commas that the INI reader split on. A missing key gives an
    // empty text and so no starts.
    const QString texto = valor.typeId() == QMetaType::QStringList
                              ? valor.toStringList().join(QLatin1Char(','))
                              : valor.toString();
    QStringList recusadas;
    const QList<QTime> inicios = leInicios(texto, &recusadas);
    if (!recusadas.isEmpty()) {
        // Read at every panel refresh: one line per setting text, not one a minute.
        static std::mutex mutex;
        // Shared by all callers, hence the mutex.
        static QString avisado;
        const std::lock_guard trava(mutex);
        if (avisado != texto) {
            avisado = texto;
            qCWarning(lcStation).noquote()
                << QStringLiteral("turnos/inicio = \"%1\": ignorado(s) %2 (use HH:MM, separados "
                                  "por vírgula)")
                       .arg(texto, recusadas.join(QStringLiteral(", ")));
        }
    }
    return inicios;
}

QTime Turnos::horaInicioDia(const QString& texto) {
    const QTime t = QTime::fromString(texto.trimmed(), QStringLiteral("H:mm"));
    // An unreadable text counts as midnight too, so callers always get a valid time.
    return t.isValid() ? t : QTime(0, 0);
}

QList<Turno> Turnos::doDia(const QDate& dia, const QTime& inicioDia, const QList<QTime>& inicios) {
    const QTime comeco = inicioDia.isValid() ? inicioDia : QTime(0, 0);
    // A shift starting before the day's start hour starts on the next calendar day.
    QList<std::pair<QDate, QTime>> partidas;
    // With a day starting at 06:00 and starts 02:00, 06:00 and 14:00, the 02:00 moves to the next
    // date. Sorting by date and time then gives 06:00–14:00, 14:00–02:00 and 02:00–06:00; unique()
    // relies on that sort.
    for (const QTime& t : inicios)
        partidas.append({t < comeco ? dia.addDays(1) : dia, t});
    std::sort(partidas.begin(), partidas.end());
    partidas.erase(std::unique(partidas.begin(), partidas.end()), partidas.end());
    if (partidas.isEmpty())
        partidas.append({dia, comeco});
    QList<Turno> turnos;
    for (qsizetype i = 0; i < partidas.size(); ++i) {
        // The last shift ends where the first one starts a day later, so the day runs from its
        // first shift, not from `inicioDia`, and days with equal settings join without a gap.
        const auto& [diaFim, horaFim] =
            i + 1 < partidas.size() ? partidas[i + 1]
                                    : std::pair{partidas[0].first.addDays(1), partidas[0].second};
        turnos.append(Turno{static_cast<int>(i + 1),
                            instante(partidas[i].first, partidas[i].second),
                            instante(diaFim, horaFim)});
    }
    return turnos;
}

Turno Turnos::diaInteiro(const QDate& dia, const QTime& inicioDia, const QList<QTime>& inicios) {
    const QList<Turno> turnos = doDia(dia, inicioDia, inicios);
    // doDia returns at least one shift, which first() and last() depend on.
    return Turno{0, turnos.first().inicio, turnos.last().fim};
}

} // namespace zenta
