/*
 * Converts between Windows-1252 bytes and UTF-16, one byte for one code unit, so lengths and
 * offsets within a field are the same on both sides.
 */
#include "text1252.h"

#include <array>

namespace tablino {

namespace {

// 0x80-0x9F; the five bytes the code page leaves unassigned stand for themselves.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The table is searched by value and the index gives the byte: U+20AC is at index 0, hence 0x80.
// U+0080 is not in the table and becomes '?'.
char encodeOne(char16_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (std::size_t i = 0; i < highControls.size(); ++i) {
        if (highControls[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QChar decode1252(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80 && value < 0xA0)
        return QChar(highControls[value - 0x80]);
    return QChar(value);
}

QString decode1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = decode1252(bytes[i]);
    return text;
}

// A character outside the basic plane is two code units and so gives two '?'.
QByteArray encode1252(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = encodeOne(text[i].unicode());
    return bytes;
}

} // namespace tablino
