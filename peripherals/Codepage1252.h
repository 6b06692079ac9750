#pragma once

#include <QByteArray>
#include <QString>

namespace zenta {

// Conveyor messages are single-byte text in the Windows ANSI code page (Windows-1252). Every
// byte decodes to one character; characters the code page lacks encode as "?".
QString decodifica1252(const QByteArray& bytes);
QByteArray codifica1252(const QString& texto);

} // namespace zenta
