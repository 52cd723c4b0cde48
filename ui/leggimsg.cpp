/*
 * Builds a modal preview of the station's current message: a header label, the text in a list and
 * four buttons. The constructor creates the controls, reads the text once and lays everything out;
 * resizing and zooming then run the same layout again. The answer goes back through the shared
 * station rather than the dialog result, because closing by the frame also counts as a rejection:
 * an emptied textPath is what tells the caller not to print.
 */
#include "leggimsg.h"

#include "look.h"
#include "server/fontstandins.h"
#include "server/messagebase.h"
#include "server/station.h"
#include "server/stationfiles.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr ControlEntry<Form4, QLabel> labels[] = {
    {&Form4::Label1, {nullptr, 240, 120, 8895, 255}},
};
// Placed by the layout rule; in Tab order.
constexpr ControlEntry<Form4, QPushButton> buttons[] = {
    {&Form4::Command1, {"Stampa"}},
    {&Form4::Command2, {"Esci"}},
    {&Form4::Command3, {"Zoom -"}},
    {&Form4::Command4, {"Zoom +"}},
};

// Button lefts measured from the right edge, in twips; all sit 900 twips above the bottom edge.
struct ButtonColumn {
    QPushButton* Form4::*member;
    int fromRight;
};
// Lefts are 1300 twips apart and a button is 855 wide, which leaves gaps of 445; the last one ends
// 1200 - 855 = 345 from the right edge.
constexpr ButtonColumn buttonColumns[] = {
    {&Form4::Command4, 5100},
    {&Form4::Command3, 3800},
    {&Form4::Command1, 2500},
    {&Form4::Command2, 1200},
};
constexpr int buttonWidth = 855;
constexpr int buttonHeight = 255;

// A field left as a single NUL by the cleaning (an empty route, say) shows as nothing.
QString headerLine(const CurrentMessage& message) {
    return QStringLiteral("Mess.") + QString::number(message.number) + QStringLiteral(" - DA ") +
           upToFirstNul(message.sender) + QStringLiteral(" A ") + upToFirstNul(message.destination) +
           QLatin1Char('@') + upToFirstNul(message.route) + QStringLiteral("  :") +
           upToFirstNul(message.title);
}

QFont listFont() {
    QFont font(installedFamily(QStringLiteral("Courier New"))
                   .value_or(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
    // zoomBy adds to pointSize(), which Qt gives as -1 for a font sized in pixels, so the size
    // must be set in points.
    font.setPointSize(Form4::startSize);
    return font;
}

} // namespace

Form4::Form4(Station& station, QWidget* parent)
    : QDialog(parent)
    , station_(station) {
    setWindowTitle(QStringLiteral("Anteprima"));
    paintLightGrey(this);
    createControls(this, labels);
    List1 = new QListWidget(this);
    createControls(this, buttons);
    problemNote = new QLabel(this);
    problemNote->setTextFormat(Qt::PlainText);
    problemNote->setStyleSheet(QStringLiteral("color: #b00000"));
    problemNote->hide();

    List1->setFont(listFont());
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    placeInTwips(this, 200, 200, pixelsToTwips(this, screen.width()) - 400,
                 pixelsToTwips(this, screen.height()) - 800);
    Label1->setText(headerLine(station.current));

    // A failed read doesn't stop the dialog: it opens with an empty list and the reason beside the
    // buttons.
    const Result<QStringList> lines = readMessageLines(station.folder, station.current.textPath);
    if (lines) {
        List1->addItems(lines.value());
    } else {
        readProblem_ = lines.errorMessage();
        problemNote->setText(readProblem_);
        problemNote->show();
    }

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, [this] {
        station_.current.textPath.clear();
        reject();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { zoomBy(-2); });
    connect(Command4, &QPushButton::clicked, this, [this] { zoomBy(+2); });

    setTabOrder(Command1, Command2);
    // The list was created before the buttons; this moves it between "Esci" and "Zoom -".
    setTabOrder(Command2, List1);
    setTabOrder(List1, Command3);
    setTabOrder(Command3, Command4);
    Command1->setFocus();
    applyLayout();
}

void Form4::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

// The list fills the window but for its margins; the buttons keep to the bottom right corner.
void Form4::applyLayout() {
    const int W = pixelsToTwips(this, frameGeometry().width());
    const int H = pixelsToTwips(this, frameGeometry().height());
    // The list ends at H - 1100, 200 twips above the buttons. qMax keeps a very small window from
    // giving a negative size.
    placeChildInTwips(List1, 100, 500, qMax(0, W - 400), qMax(0, H - 1600));
    for (const ButtonColumn& column : buttonColumns)
        placeChildInTwips(this->*column.member, W - column.fromRight, H - 900, buttonWidth, buttonHeight);
    // The note ends at W - 5220, 120 twips short of the leftmost button.
    placeChildInTwips(problemNote, 240, H - 900, qMax(0, W - 5100 - 360), buttonHeight);
}

void Form4::zoomBy(int points) {
    QFont font = List1->font();
    const int size = font.pointSize() + points;
    // Steps of 2 from 10 land exactly on 8 and 30; a step past either is ignored, not clamped.
    if (size < smallestSize || size > largestSize)
        return;
    font.setPointSize(size);
    List1->setFont(font);
    applyLayout();
}
