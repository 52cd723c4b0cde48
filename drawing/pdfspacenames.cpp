#include "pdfspacenames.h"

#include <QFile>

namespace tablino {

namespace {

// Qt writes a ToUnicode map as text, one entry a line: a range of at most 256 glyphs with a code for
// each is under 2,000 bytes. Longer lines, of the pages' compressed drawing say, are read in pieces.
constexpr qint64 longestMapLine = 4096;

// `line` with a tab named space wherever it names a character; the glyphs it is for (first and last
// glyph of a range, the one glyph of a single entry) come first and keep their numbers.
QByteArray withSpacesForTabs(QByteArray line, int glyphCodes) {
    static const QByteArray tab = QByteArrayLiteral("<0009>");
    static const QByteArray space = QByteArrayLiteral("<0020>");
    qsizetype namesFrom = 0;
    for (int i = 0; i < glyphCodes; ++i) {
        const qsizetype end = line.indexOf('>', namesFrom);
        if (end < 0)
            return line;
        namesFrom = end + 1;
    }
    for (qsizetype at = line.indexOf(tab, namesFrom); at >= 0; at = line.indexOf(tab, at + tab.size()))
        line.replace(at, tab.size(), space);
    return line;
}

} // namespace

bool nameSpacesAsSpaces(QFile& pdf) {
    if (!pdf.flush() || !pdf.seek(0))
        return false;
    bool inMap = false;
    int glyphCodes = 0; // of an entry in the map's section at hand; 0 outside its entries
    while (!pdf.atEnd()) {
        const qint64 start = pdf.pos();
        const QByteArray line = pdf.readLine(longestMapLine);
        if (line.isEmpty())
            return false;
        if (!inMap) {
            inMap = line == "begincmap\n";
        } else if (line == "endcmap\n") {
            inMap = false;
            glyphCodes = 0;
        } else if (line.endsWith("beginbfrange\n")) {
            glyphCodes = 2;
        } else if (line.endsWith("beginbfchar\n")) {
            glyphCodes = 1;
        } else if (line.startsWith("endbf")) {
            glyphCodes = 0;
        } else if (glyphCodes > 0) {
            const QByteArray named = withSpacesForTabs(line, glyphCodes);
            if (named != line &&
                !(pdf.seek(start) && pdf.write(named) == named.size() && pdf.seek(start + line.size())))
                return false;
        }
    }
    return pdf.error() == QFileDevice::NoError;
}

} // namespace tablino
