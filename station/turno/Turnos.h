#pragma once

// The shifts of a production day: the day starts at the company's `hora_inicio_dia`, and the
// setting `turnos/inicio` ("06:00,14:00,22:00") cuts it into shifts. A shift that runs past
// midnight belongs to the day it started on.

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
    // The shift starts of a setting text; parts that are not times are left out, repeats once.
    static QList<QTime> leInicios(const QString& texto);
    // The setting `turnos/inicio` of the installation's settings file.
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
