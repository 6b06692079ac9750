#pragma once

// The shifts of a production day: the day starts at the company's `hora_inicio_dia`, and the
// setting `turnos/inicio` ("06:00,14:00,22:00") cuts it into shifts. A shift that runs past
// midnight belongs to the day it started on. Shifts start at the wall-clock hours the setting
// names, so a day on which the clock changes has 23 or 25 hours.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace zenta {

struct Turno {
    int numero = 0; // 1, 2, ...; 0 stands for the whole day
    QDateTime inicio;
    QDateTime fim; // exclusive

    bool diaInteiro() const { return numero == 0; }
    QString descricao() const; // "Turno 2 (14:00 – 22:00)" or "Dia inteiro (06:00 – 06:00)"
};

class Turnos {
public:
    // The shift starts of a setting text, in order and each once; parts that are not times
    // are left out (and listed in `recusadas` when given).
    static QList<QTime> leInicios(const QString& texto, QStringList* recusadas = nullptr);
    // The setting `turnos/inicio` of the installation's settings file, quoted or not (unquoted,
    // the INI format reads it as a list). Parts left out are logged once per setting text.
    static QList<QTime> configurados();

    // The shifts of production day `dia`, in order, covering the day without gaps. Without
    // shift starts the day is one shift from `inicioDia` to the next day's.
    static QList<Turno> doDia(const QDate& dia, const QTime& inicioDia,
                              const QList<QTime>& inicios);
    // The whole production day: from its first shift's start to the next day's.
    static Turno diaInteiro(const QDate& dia, const QTime& inicioDia, const QList<QTime>& inicios);
    // `hora_inicio_dia` as Q_Parametros gives it ("HH24:MI"); midnight when empty.
    static QTime horaInicioDia(const QString& texto);
};

} // namespace zenta
