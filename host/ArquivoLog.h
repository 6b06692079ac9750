#pragma once

#include <QFile>
#include <QString>

namespace zenta::host {

// A log file that does not grow without end: past `limite` bytes it becomes FILE.1 (FILE.1
// becomes FILE.2, and so on; the oldest of `copias` goes) and a new FILE starts. A station
// logs tens of lines a box, and runs for weeks. With `copias` 0 the file is never turned.
class ArquivoLog {
public:
    ArquivoLog(QString caminho, qint64 limite, int copias);

    bool abre(); // appends to what the file already holds
    void escreve(const QByteArray& linhas);

private:
    void gira();

    QString m_caminho;
    qint64 m_limite;
    int m_copias;
    QFile m_arquivo;
    qint64 m_tamanho = 0;
    qint64 m_proximaVolta = 0; // the size at which the file is turned next
};

// Keeps every log message of the process (the station's progress and monitoring lines, the
// host's own events, warnings of the database and device layers) in `arquivo`, appended, one
// time-stamped line each, turned as the settings log/tamanho_max_mb and log/arquivos say.
// Warnings and worse still reach standard error. False when the file cannot be opened for
// writing.
bool gravaLogEm(const QString& arquivo);

} // namespace zenta::host
