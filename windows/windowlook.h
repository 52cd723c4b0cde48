#pragma once

#include <QColor>
#include <QIcon>

class QLabel;
class QString;
class QWidget;

namespace tablino {

// The desktop's usual font, the one the windows' layouts are drawn for.
constexpr double usualPointSize = 9;

// Makes every caption the window shows when it is built (labels, check boxes, buttons) fit its
// control, in width and height. Up to the usual size the layout keeps its geometry and the font gives
// way a little where a caption needs it; a larger font keeps its size and the layout grows with it,
// as far as the screen allows.
enum class LayoutRoom {
    // The controls' fixed places, grown, stay on the screen.
    Screen,
    // The window fills the screen and places its controls from its own size.
    FillsScreen,
};
void fitLayoutToFont(QWidget* window, LayoutRoom room = LayoutRoom::Screen);

// The light grey of TABLINO's windows and notices.
constexpr QRgb lightGrey = qRgb(224, 224, 224);

// A window's (or label's) own background colour; labels and check boxes inside share it, text fields
// keep their white.
void paintBackground(QWidget* widget, const QColor& colour);

// A text in a label of fixed width, on one line: cut with "…" when it does not fit, and whole, its
// line breaks kept, in the tooltip.
void showElided(QLabel* label, const QString& text);
// A field from the network in a label of fixed width, up to its first NUL: cut with "…" when it does
// not fit, and whole in the tooltip.
void showField(QLabel* label, const QString& field);
// A tooltip showing `text` as it is, line breaks and runs of spaces kept: escaped, since tooltips
// read markup.
QString plainToolTip(const QString& text);

// A modal stop box titled with the program's name; the text and the reason, which may quote file
// names and message fields, are never read as rich text.
void showErrorBox(QWidget* parent, const QString& text, const QString& reason);

// The main window's 16 x 16 icon and the printing notice's 32 x 32 one, drawn here.
QIcon mainWindowIcon();
QIcon noticeIcon();

} // namespace tablino
