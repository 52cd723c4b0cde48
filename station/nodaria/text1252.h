#pragma once

#include <QByteArray>
#include <QString>

namespace tablino {

// NODARIA's files and tablino.ini are Windows-1252: Latin-1 except for the 32 bytes 0x80-0x9F.
QChar decode1252(char byte);
QString decode1252(const QByteArray& bytes);
// A character the code page cannot hold becomes '?'.
QByteArray encode1252(const QString& text);

} // namespace tablino
