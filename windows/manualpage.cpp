/*
 * Turns manual page source into HTML in one pass over its lines. manualPageHtml sorts each line
 * into text or macro and passes it to an HtmlPage, which gathers text into a pending paragraph and
 * writes that out when a macro ends it or the page is finished. Fonts are resolved before the text
 * gets there, by inlineHtml within a line and fontMacroHtml for a font macro. programManualSource
 * supplies the source from the program's resources.
 */
#include "manualpage.h"

#include <QFile>
#include <QStringList>

namespace tablino {

namespace {

// The escapes the page uses, as the characters they print.
QString withoutEscapes(const QString& text) {
    // Replaced one after the other over the whole text, so \e must stay last: it yields a
    // backslash, and done first it would turn "\e-" into "\-" and then into "-".
    static const std::pair<const char*, const char*> escapes[] = {
        {"\\-", "-"},    {"\\(em", "\u2014"}, {"\\(en", "\u2013"}, {"\\(aq", "'"}, {"\\(lq", "\u201c"},
        {"\\(rq", "\u201d"}, {"\\&", ""},     {"\\ ", "\u00a0"},   {"\\e", "\\"},
    };
    QString plain = text;
    for (const auto& [escape, character] : escapes)
        plain.replace(QLatin1String(escape), QString::fromUtf8(character));
    return plain;
}

// The HTML element of a man font: bold, italic, or none for roman.
QString fontTag(QChar font) {
    // P gets the same empty tag as R, so \fP goes back to roman.
    return font == QLatin1Char('B')   ? QStringLiteral("b")
           : font == QLatin1Char('I') ? QStringLiteral("i")
                                      : QString();
}

// A text with its in-line font changes (\fB, \fI, \fR, \fP) as HTML.
QString inlineHtml(const QString& text) {
    // HTML escaping comes before the tags are added: a "<" in the text becomes "&lt;" while the
    // tags stay markup. The \f sequences pass through both calls unchanged.
    const QString escaped = withoutEscapes(text).toHtmlEscaped();
    QString html;
    QString open;
    for (int i = 0; i < escaped.size(); ++i) {
        // "\fBtablino\fR file" becomes "<b>tablino</b> file". The bound on i + 2 leaves a "\f" cut
        // off at the end of the line as plain text.
        if (escaped.at(i) == QLatin1Char('\\') && i + 2 < escaped.size() && escaped.at(i + 1) == QLatin1Char('f')) {
            if (!open.isEmpty())
                html += QStringLiteral("</%1>").arg(open);
            open = fontTag(escaped.at(i + 2));
            if (!open.isEmpty())
                html += QStringLiteral("<%1>").arg(open);
            i += 2;
            continue;
        }
        html += escaped.at(i);
    }
    // A font left open ends with its line, which keeps the tags balanced.
    if (!open.isEmpty())
        html += QStringLiteral("</%1>").arg(open);
    return html;
}

// A macro's arguments, double quotes keeping spaces inside one.
QStringList macroArguments(const QString& line) {
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument from a run of spaces: a "" b gives three arguments, a and b
    // with two spaces between them give two.
    bool inArgument = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArgument = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no space after it to store it.
    if (inArgument)
        arguments << current;
    return arguments;
}

// .B and .I set their words in one font; .BR, .IR, .RB, .RI, .BI, .IB alternate two, words joined.
QString fontMacroHtml(const QString& macro, const QStringList& arguments) {
    const auto set = [](const QString& text, const QString& tag) {
        return tag.isEmpty() ? inlineHtml(text) : QStringLiteral("<%1>%2</%1>").arg(tag, inlineHtml(text));
    };
    if (macro.size() == 1)
        return set(arguments.join(QLatin1Char(' ')), fontTag(macro.at(0)));
    QString html;
    // The macro's letters take turns: .BR with tablino and (1) gives "<b>tablino</b>(1)".
    for (int i = 0; i < arguments.size(); ++i)
        html += set(arguments.at(i), fontTag(macro.at(i % 2)));
    return html;
}

// Text waits in current_ until flush() moves it to html_ with the margins in force at that moment,
// so each change of indentation has to flush first.
class HtmlPage {
  public:
    void text(const QString& html) {
        current_ += (current_.isEmpty() ? QString() : QStringLiteral(" ")) + html;
        if (!termPending_)
            return;
        // The line after a tagged paragraph's macro is its tag; what follows is indented under it.
        html_ += QStringLiteral("<p style='margin-left:%1px; margin-bottom:0'>%2</p>").arg(24 * indent_).arg(current_);
        current_.clear();
        termPending_ = false;
        indented_ = true;
    }
    void lineBreak() { current_ += QStringLiteral("<br>"); }
    void preformatted(const QString& line) { pre_ << withoutEscapes(line).toHtmlEscaped(); }
    void paragraph() {
        // Flushed before indented_ is cleared, or the text under a tag would lose its indentation.
        flush();
        indented_ = false;
    }
    void taggedParagraph() {
        paragraph();
        termPending_ = true;
    }
    void heading(const QString& title) {
        paragraph();
        html_ += QStringLiteral("<h3>%1</h3>").arg(inlineHtml(title));
    }
    void startPreformatted() {
        // indented_ is left alone, so text after the block still belongs to the tagged paragraph
        // around it.
        flush();
        inPre_ = true;
    }
    void endPreformatted() {
        html_ += QStringLiteral("<pre style='margin-left:%1px'>%2</pre>").arg(24 * indent_).arg(pre_.join(QLatin1Char('\n')));
        pre_.clear();
        inPre_ = false;
    }
    void indent(int by) {
        // Pending text keeps the old level; an .RE without its .RS stays at level 0.
        flush();
        indent_ = qMax(0, indent_ + by);
    }
    bool inPreformatted() const { return inPre_; }
    QString finished() {
        flush();
        return html_;
    }

  private:
    void flush() {
        // Macros in a row therefore leave no empty paragraphs.
        if (current_.isEmpty())
            return;
        // Text under a tag at level 1 gets 24 * (1 + 1) = 48 pixels. The text is the last arg(),
        // so a "%1" in the page is not taken for a place marker.
        html_ += QStringLiteral("<p style='margin-left:%1px; margin-top:%2px'>%3</p>")
                     .arg(24 * (indent_ + (indented_ ? 1 : 0)))
                     .arg(indented_ ? 0 : 6)
                     .arg(current_);
        current_.clear();
    }

    QString html_;
    QString current_;
    QStringList pre_;
    // True from .TP until its tag line arrives.
    bool termPending_ = false;
    bool indented_ = false;
    bool inPre_ = false;
    int indent_ = 0;
};

} // namespace

QString manualPageHtml(const QString& source) {
    HtmlPage page;
    for (const QString& line : source.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".\\\"")) || line.startsWith(QLatin1Char('\'')))
            continue;
        // Blank lines count only inside a preformatted block; elsewhere they are dropped and do
        // not end a paragraph.
        if (!line.startsWith(QLatin1Char('.'))) {
            if (page.inPreformatted())
                page.preformatted(line);
            else if (!line.trimmed().isEmpty())
                page.text(inlineHtml(line));
            continue;
        }
        // For ".SH NAME" space is 3, so mid(1, 2) gives "SH" and the rest is "NAME"; without a
        // space, length -1 takes everything after the dot.
        const int space = line.indexOf(QLatin1Char(' '));
        const QString macro = line.mid(1, space < 0 ? -1 : space - 1);
        const QStringList arguments = space < 0 ? QStringList() : macroArguments(line.mid(space + 1));
        if (macro == QLatin1String("SH") || macro == QLatin1String("SS"))
            page.heading(arguments.join(QLatin1Char(' ')));
        else if (macro == QLatin1String("PP") || macro == QLatin1String("LP") || macro == QLatin1String("P"))
            page.paragraph();
        else if (macro == QLatin1String("TP"))
            page.taggedParagraph();
        else if (macro == QLatin1String("br"))
            page.lineBreak();
        else if (macro == QLatin1String("nf"))
            page.startPreformatted();
        else if (macro == QLatin1String("fi"))
            page.endPreformatted();
        else if (macro == QLatin1String("RS"))
            page.indent(1);
        else if (macro == QLatin1String("RE"))
            page.indent(-1);
        else if (QStringList{QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("BR"), QStringLiteral("IR"),
                             QStringLiteral("RB"), QStringLiteral("RI"), QStringLiteral("BI"), QStringLiteral("IB")}
                     .contains(macro))
            page.text(fontMacroHtml(macro, arguments));
        // The title line and hyphenation or adjusting requests change nothing a reader sees here.
    }
    return page.finished();
}

QString programManualSource() {
    QFile file(QStringLiteral(":/manuale/tablino.1"));
    // A resource that cannot be opened gives an empty string, which converts to an empty page.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace tablino
