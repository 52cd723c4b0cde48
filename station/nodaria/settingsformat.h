#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tablino {

// The six values of tablino.ini in use, in file order.
struct Settings {
    QString callsign = QStringLiteral("QX0ABC");
    QString destinations = QStringLiteral("-");
    QString headerLines = QStringLiteral("3");
    QString leftMargin = QStringLiteral("0");
    QString fontName = QStringLiteral("Courier New");
    qint16 fontSize = 10;
};

// The six values by the file's reading rules; nullopt when the text holds fewer than six.
std::optional<Settings> parseSettings(const QByteArray& fileBytes);
// Six lines, CR LF ended, Windows-1252; a value that would not read back unchanged is quoted.
QByteArray formatSettings(const QStringList& sixLines);

} // namespace tablino
