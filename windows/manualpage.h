#pragma once

#include <QString>

namespace tablino {

// The manual page's text (the man macros its source uses: headings, paragraphs, tagged paragraphs,
// font changes, indented and unfilled blocks) as HTML for a help window: the page an operator reads
// with `man tablino`, without man or groff on the machine.
QString manualPageHtml(const QString& source);

// The program's own manual page, compiled in.
QString programManualSource();

} // namespace tablino
