#include "Turnos.h"

#include "db/ConnectionSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <algorithm>

namespace zenta {

namespace {

constexpr int kSegundosDia = 24 * 3600;

// The shift starts as offsets from the day's start, in order.
QList<int> deslocamentos(const QTime& inicioDia, const QList<QTime>& inicios) {
    QList<int> d;
    for (const QTime& t : inicios) {
        const int s = (inicioDia.secsTo(t) + kSegundosDia) % kSegundosDia;
        if (!d.contains(s))
            d.append(s);
    }
    std::sort(d.begin(), d.end());
    return d;
}

QString hora(const QDateTime& t) {
    return t.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

QString Turno::descricao() const {
    const QString horas = QStringLiteral("(%1 – %2)").arg(hora(inicio), hora(fim));
    if (diaInteiro())
        return QCoreApplication::translate("Turnos", "Dia inteiro") + QLatin1Char(' ') + horas;
    return QCoreApplication::translate("Turnos", "Turno %1").arg(numero) + QLatin1Char(' ') + horas;
}

QList<QTime> Turnos::leInicios(const QString& texto) {
    QList<QTime> inicios;
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QTime t = QTime::fromString(parte.trimmed(), QStringLiteral("H:mm"));
        if (t.isValid() && !inicios.contains(t))
            inicios.append(t);
    }
    return inicios;
}

QList<QTime> Turnos::configurados() {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    return leInicios(settings.value(QStringLiteral("turnos/inicio")).toString());
}

QTime Turnos::horaInicioDia(const QString& texto) {
    const QTime t = QTime::fromString(texto.trimmed(), QStringLiteral("H:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

QList<Turno> Turnos::doDia(const QDate& dia, const QTime& inicioDia, const QList<QTime>& inicios) {
    const QDateTime comeco(dia, inicioDia.isValid() ? inicioDia : QTime(0, 0));
    QList<int> d = deslocamentos(comeco.time(), inicios);
    if (d.isEmpty())
        d.append(0);
    QList<Turno> turnos;
    for (qsizetype i = 0; i < d.size(); ++i) {
        Turno t;
        t.numero = static_cast<int>(i + 1);
        t.inicio = comeco.addSecs(d[i]);
        t.fim = i + 1 < d.size() ? comeco.addSecs(d[i + 1]) : comeco.addDays(1).addSecs(d[0]);
        turnos.append(t);
    }
    return turnos;
}

Turno Turnos::diaInteiro(const QDate& dia, const QTime& inicioDia, const QList<QTime>& inicios) {
    const QList<Turno> turnos = doDia(dia, inicioDia, inicios);
    return Turno{0, turnos.first().inicio, turnos.last().fim};
}

} // namespace zenta
