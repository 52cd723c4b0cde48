#include "settingsformat.h"

#include "text1252.h"

namespace tablino {

namespace {

constexpr int valueCount = 6;
constexpr qint16 fallbackFontSize = 10;

QStringList fileLines(const QString& text) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // what follows the last line end is no line
    return lines;
}

// One line's values: leading spaces skipped; a value runs to a comma (the rest of the line is the
// next value) or to the line end; one that begins with a double quote runs to the next one, and
// what follows it up to a comma is dropped.
void appendValues(const QString& line, QStringList& values) {
    qsizetype at = 0;
    while (true) {
        while (at < line.size() && line[at] == QLatin1Char(' '))
            ++at;
        qsizetype comma;
        if (at < line.size() && line[at] == QLatin1Char('"')) {
            // A doubled quote inside stands for one, so the writer can quote any value.
            QString value;
            qsizetype close = at + 1;
            for (; close < line.size(); ++close) {
                if (line[close] == QLatin1Char('"')) {
                    if (close + 1 >= line.size() || line[close + 1] != QLatin1Char('"'))
                        break;
                    ++close;
                }
                value += line[close];
            }
            values.append(value);
            comma = line.indexOf(QLatin1Char(','), close);
        } else {
            comma = line.indexOf(QLatin1Char(','), at);
            values.append(line.mid(at, comma < 0 ? -1 : comma - at));
        }
        if (comma < 0)
            return;
        at = comma + 1;
    }
}

qint16 fontSizeFrom(QString text) {
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const int size = text.toInt(&ok);
    return ok && size > 0 && size <= 32767 ? static_cast<qint16>(size) : fallbackFontSize;
}

// One value, one line: a line break pasted into a field would shift every later value, so it is
// written as a space; a comma, a leading quote or, in a text value, a leading space (which reading
// skips) is protected by quotes. The size keeps the place of its sign unquoted: it reads as a number.
QString asFileValue(QString value, bool text) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (value.contains(QLatin1Char(',')) || value.startsWith(QLatin1Char('"')) ||
        (text && value.startsWith(QLatin1Char(' '))))
        return QLatin1Char('"') + value.replace(QLatin1String("\""), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return value;
}

} // namespace

std::optional<Settings> parseSettings(const QByteArray& fileBytes) {
    QStringList values;
    const QStringList lines = fileLines(decode1252(fileBytes));
    for (const QString& line : lines) {
        appendValues(line, values);
        if (values.size() >= valueCount)
            break;
    }
    if (values.size() < valueCount)
        return std::nullopt;
    Settings settings;
    settings.callsign = values[0];
    settings.destinations = values[1];
    settings.headerLines = values[2];
    settings.leftMargin = values[3];
    settings.fontName = values[4];
    settings.fontSize = fontSizeFrom(values[5]);
    return settings;
}

QByteArray formatSettings(const QStringList& sixLines) {
    QByteArray bytes;
    for (qsizetype i = 0; i < sixLines.size(); ++i)
        bytes += encode1252(asFileValue(sixLines[i], i < valueCount - 1)) + "\r\n";
    return bytes;
}

} // namespace tablino
