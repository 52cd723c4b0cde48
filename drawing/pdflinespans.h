#pragma once

#include "linenotingpdfwriter.h"

class QFile;

namespace tablino {

// Gives each line noted on the pages of `pdf`, a PDF written by Qt and open for reading and writing,
// its own text for copying (linespans.h): every page's drawing is rewritten with its lines' spans and
// the file's cross-reference table with it. A page whose text objects are not its noted lines, as a
// file past what any page of ours comes to, is left as written, byte for byte. False when the file
// could not be read as Qt writes a PDF (a damaged or cut one), or could not be written.
bool spanPdfLines(QFile& pdf, const QList<PageLines>& pages);

} // namespace tablino
