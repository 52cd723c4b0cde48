#pragma once

class QFile;

namespace tablino {

// Qt's PDF engine names the character behind each glyph of a page's fonts (a font's ToUnicode map,
// which readers copy and search by) by the lowest code point its font engine maps to that glyph, and
// for a font without a tab glyph the engine maps the tab to the space glyph: every space of the page
// would be copied as a tab. Our pages never draw a tab (the listing turns tabs into spaces), so a
// glyph named tab is a space: this names it so in `pdf`, a PDF written by Qt and open for reading and
// writing. The names keep their length, so no offset in the file moves. False when the file could not
// be read or written.
bool nameSpacesAsSpaces(QFile& pdf);

} // namespace tablino
