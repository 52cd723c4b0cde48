// tablino.ini: reading any bytes, and writing any six values so that they read back unchanged.

#include "station/nodaria/settingsformat.h"
#include "station/nodaria/text1252.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace tablino;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    parseSettings(bytes);

    // Six values cut from the input at NUL bytes; line breaks inside a value are written as spaces.
    QStringList lines = decode1252(bytes).split(QChar(0));
    if (lines.size() < 6)
        return 0;
    lines = lines.mid(0, 6);
    lines[5] = QStringLiteral("12");
    const std::optional<Settings> read = parseSettings(formatSettings(lines));
    if (!read)
        std::abort();
    QStringList expected = lines;
    for (QString& value : expected)
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QStringList got{read->callsign, read->destinations, read->headerLines, read->leftMargin,
                          read->fontName};
    if (got != expected.mid(0, 5) || read->fontSize != 12)
        std::abort();
    return 0;
}
