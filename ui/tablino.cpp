/*
 * Drives the main window: a timer tick or a button picks a message, hands it to the dispatcher and
 * reports the outcome in the status line. The station holds the settings and the one current
 * message, which ticks and reprints both overwrite, so busy_ keeps a tick, a reprint and the
 * settings dialogs from overlapping. Start-up must load the settings before filling the fields,
 * and the cycle must have read the directory once before a tick may print. "Fine" writes the
 * fields back and quits once that has succeeded.
 */
#include "tablino.h"

#include "form3.h"
#include "look.h"
#include "server/messagebase.h"
#include "server/reprint.h"
#include "server/settings.h"
#include "server/station.h"
#include "server/stationfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTime>
#include <QTimer>

namespace {

// The "-" captions are placeholders: showTick fills those of the examined message and the counts,
// showPrinted those of the last printed one.
constexpr ControlEntry<Form1, QLabel> labels[] = {
    {&Form1::Label2, {"Messaggi presenti", 120, 120, 1695, 255}},
    {&Form1::Label1, {"-", 2640, 120, 855, 255}},
    {&Form1::Label10, {"Ultimo numero", 3720, 120, 1335, 255}},
    {&Form1::Label11, {"-", 5040, 120, 975, 255}},
    {&Form1::Label3, {"Ultimo numero esaminato", 120, 480, 2415, 255}},
    {&Form1::Label4, {"-", 2640, 480, 855, 255}},
    {&Form1::Label21, {"Da", 3720, 480, 375, 255}},
    {&Form1::Label19, {"-", 4200, 480, 1335, 255}},
    {&Form1::Label20, {"Dest.", 5760, 480, 495, 255}},
    {&Form1::Label17, {"-", 6360, 480, 1455, 255}},
    {&Form1::Label18, {"Titolo", 2640, 840, 735, 255}},
    {&Form1::Label7, {"-", 3720, 840, 4335, 255}},
    {&Form1::Label6, {"Destinazioni da stampare", 120, 1200, 2415, 255}},
    {&Form1::Label5, {"Ultimo messaggio stampato", 120, 1560, 2535, 255}},
    {&Form1::Label9, {"-", 2640, 1560, 855, 255}},
    {&Form1::Label12, {"Da", 3720, 1560, 375, 255}},
    {&Form1::Label14, {"-", 4200, 1560, 1335, 255}},
    {&Form1::Label13, {"Dest.", 5760, 1560, 495, 255}},
    {&Form1::Label15, {"-", 6360, 1560, 1455, 255}},
    {&Form1::Label16, {"Titolo", 120, 1920, 735, 255}},
    {&Form1::Label8, {"-", 960, 1920, 4815, 255}},
    {&Form1::Label22, {"Righe intestazione", 120, 2280, 1695, 255}},
    {&Form1::Label23, {"Margine sinistro", 3360, 2280, 1455, 255}},
    // Below the button row: what became of the last message, and every failure.
    {&Form1::statusLine, {nullptr, 120, 3240, 7695, 255}},
};
constexpr ControlEntry<Form1, QLineEdit> fields[] = {
    {&Form1::Text2, {nullptr, 2640, 1200, 5175, 285}},
    {&Form1::Text1, {nullptr, 1920, 2280, 495, 285}},
    {&Form1::Text3, {nullptr, 4920, 2280, 495, 285}},
};
constexpr ControlEntry<Form1, QCheckBox> checkBoxes[] = {
    {&Form1::Check2, {"Stampa propri", 6300, 1920, 1515, 255}},
    {&Form1::Check1, {"Anteprima", 6300, 2340, 1275, 195}},
};
constexpr ControlEntry<Form1, QPushButton> buttons[] = {
    {&Form1::Command3, {"Avvia il server", 120, 2760, 1575, 375}},
    {&Form1::Command2, {"Impostazioni", 2160, 2760, 1575, 375}},
    {&Form1::Command4, {"Ristampa", 4200, 2760, 1575, 375}},
    {&Form1::Command1, {"Fine", 6240, 2760, 1575, 375}},
};

// The window grows by the status line: from the bottom of the button row (3135) to its own bottom.
constexpr int windowWidth = 7980;
constexpr int windowHeight = 3345 + 360;
// However thick the frame, the inside keeps the status line in view.
constexpr int insideHeightAtLeast = 3240 + 255 + 60;
constexpr int tickInterval = 5000;

// startOrPause compares the button's text with this constant, so the caption is also the running
// state; change the text here and not at the button alone.
const QString startCaption = QStringLiteral("Avvia il server");
const QString pauseCaption = QStringLiteral("Pausa");
const QString runningTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC");
const QString pausedTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC (in pausa)");

// The place is either a file or a printer, and an absolute path is what marks a file: "/tmp/a.pdf"
// reads as "nel file /tmp/a.pdf", "Laser" as "su Laser".
QString pageWent(const QString& where) {
    if (QFileInfo(where).isAbsolute())
        return QStringLiteral("nel file ") + QDir::toNativeSeparators(where);
    return QStringLiteral("su ") + where;
}

// Failures take precedence over a cancelled preview, and that over a printed page. With none of
// them the text stays empty apart from warnings, and showStatus ignores an empty text. The number
// is filled in before the free text, so a "%1" inside a failure reason is left as it is.
QString outcomeText(qint32 number, const Dispatched& outcome) {
    QString text;
    if (!outcome.failures.isEmpty())
        text = QStringLiteral("Messaggio %1 non stampato: %2")
                   .arg(number)
                   .arg(outcome.failures.join(QStringLiteral("; ")));
    else if (outcome.cancelled)
        text = QStringLiteral("Messaggio %1 non stampato: annullato nell'anteprima").arg(number);
    else if (!outcome.where.isEmpty())
        text = QStringLiteral("Messaggio %1 stampato %2").arg(number).arg(pageWent(outcome.where));
    if (!outcome.warnings.isEmpty())
        text += QStringLiteral(" (attenzione: %1)").arg(outcome.warnings.join(QStringLiteral("; ")));
    return text;
}

// A modal stop box titled with the program's name; the reason, which may quote file names and message
// fields, is never read as rich text.
void showErrorBox(QWidget* parent, const QString& text, const QString& reason) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("TABLINO"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    // setTextFormat on the box reaches the main text alone. The label for the reason exists once
    // setInformativeText has run, so it is looked up afterwards by Qt's internal object name; if a
    // Qt version names it otherwise, this step is skipped.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

Form1::Form1(Station& station, QWidget* parent)
    : QWidget(parent)
    , station_(station)
    , cycle_(station.edition)
    , dispatcher_(station, this) {
    setWindowIcon(mainWindowIcon());
    paintLightGrey(this);
    createControls(this, labels);
    createControls(this, fields);
    createControls(this, checkBoxes);
    createControls(this, buttons);
    // Must follow the four tables, since it measures the captions of controls that already exist.
    fitFontToCaptions(this);
    Timer1 = new QTimer(this);

    connect(Timer1, &QTimer::timeout, this, &Form1::timer1Tick);
    connect(Command3, &QPushButton::clicked, this, &Form1::startOrPause);
    connect(Command2, &QPushButton::clicked, this, &Form1::openSettings);
    connect(Command4, &QPushButton::clicked, this, &Form1::reprint);
    connect(Command1, &QPushButton::clicked, this, &Form1::finish);

    QWidget* tabOrder[] = {Text2, Command1, Command2, Text1, Command3, Command4, Text3, Check1, Check2};
    // Each call puts the second widget right after the first, so the pairs have to go from front
    // to back for the whole chain to hold.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Text2->setFocus();

    startUp();
    // Ticks pass the elapsed time to the cycle. The timer is still stopped here, so the clock is
    // running before the first tick can read it.
    clock_.start();
}

void Form1::startUp() {
    placeInTwips(this, 200, 200, windowWidth, windowHeight);
    setMinimumHeight(twipsToPixels(this, insideHeightAtLeast));
    QStringList problems;
    // If loading fails, station_.settings keeps the values it already had, and those fill the
    // fields below.
    const Result<Settings> loaded = loadAtStartup(station_.folder, station_.edition);
    if (loaded)
        station_.settings = loaded.value();
    else
        problems << loaded.errorMessage() + QStringLiteral(": uso le impostazioni predefinite");
    // The window opens paused; timer, caption and title have to agree, because the next press of
    // the button goes by the caption.
    Timer1->stop();
    Command3->setText(startCaption);
    setWindowTitle(pausedTitle);
    Text2->setText(station_.settings.destinations);
    Text1->setText(station_.settings.headerLines);
    Text3->setText(station_.settings.leftMargin);
    Timer1->setInterval(tickInterval);
    // A failure here isn't final: cycleStarted_ stays false and each tick tries again until the
    // directory can be read.
    const Status started = cycle_.start(station_.folder);
    cycleStarted_ = started.ok();
    if (!started)
        problems << started.errorMessage() + QStringLiteral(": riprovo al prossimo ciclo");
    if (!problems.isEmpty())
        showStatus(problems.join(QStringLiteral("; ")));
}

void Form1::timer1Tick() {
    // Modal windows run their own event loop, so the timer still fires while one is open. A tick
    // that finds busy_ set is dropped, not queued.
    if (busy_)
        return;
    // Puts busy_ back to false on every way out, early returns included.
    const QScopedValueRollback<bool> guard(busy_, true);
    // Until the directory has been read once, the messages already in it are not known: reading it
    // now keeps them from being printed as new.
    if (!cycleStarted_) {
        const Status started = cycle_.start(station_.folder);
        cycleStarted_ = started.ok();
        showStatus(started ? QStringLiteral("Directory dei messaggi letta: il server parte da qui")
                           : started.errorMessage());
        // The tick ends here whether the read succeeded or not; new messages are looked for from
        // the next one.
        return;
    }
    // The fields and check boxes are read afresh at each tick, so an edit takes effect without
    // being saved; the callsign comes from the loaded settings instead.
    const TickInputs inputs{Text2->text(), Check1->isChecked(), Check2->isChecked(),
                            station_.settings.callsign, clock_.elapsed()};
    const TickResult result = cycle_.tick(station_.folder, inputs, station_.current);
    showTick(result);
    if (result.route == Route::None) {
        if (result.problem)
            showStatus(*result.problem);
        return;
    }
    // The labels change before printing, so a message that then fails or is cancelled is shown
    // there too; the status line tells which.
    showPrinted();
    // Copied first because dispatching works on the same current message and can alter it.
    const qint32 number = station_.current.number;
    const Dispatched outcome =
        dispatcher_.dispatch(result.route, Handover::Cycle, result.openPreview, plainFields());
    showStatus(outcomeText(number, outcome));
}

void Form1::startOrPause() {
    // The button's own caption tells the two states apart.
    const bool start = Command3->text() == startCaption;
    Command3->setText(start ? pauseCaption : startCaption);
    setWindowTitle(start ? runningTitle : pausedTitle);
    // Starting waits a full interval, so the first tick comes 5 seconds after the press, also
    // after a short pause. Pausing stops further ticks but doesn't interrupt one already under
    // way.
    if (start)
        Timer1->start();
    else
        Timer1->stop();
}

void Form1::openSettings() {
    if (busy_)
        return;
    // Held across both dialogs, so no tick prints while the settings or the printer are being
    // changed.
    const QScopedValueRollback<bool> guard(busy_, true);
    Form3 dialog(station_, this);
    // A reading problem is known as soon as the dialog is built and is shown before it opens; the
    // second check picks up a problem from saving.
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    dialog.exec();
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    // The printer choice follows however the settings dialog was closed. Cancelling it keeps the
    // print target in use and doesn't undo settings already saved.
    QPrintDialog printDialog(&printerChoice_, this);
    if (printDialog.exec() != QDialog::Accepted)
        return;
    station_.printTarget.adopt(printerChoice_);
    showStatus(QStringLiteral("Stampe da ora in poi: %1").arg(station_.printTarget.describe()));
}

void Form1::reprint() {
    if (busy_)
        return;
    const QScopedValueRollback<bool> guard(busy_, true);
    const Result<Settings> loaded = loadSettings(station_.folder);
    if (!loaded)
        return reportReprintFailure(loaded.errorMessage());
    // This replaces the settings in memory but not the window's fields: header lines and margin
    // still print as typed, through plainFields.
    station_.settings = loaded.value();

    bool accepted = false;
    // The prompt offers the last printed number, or "-" while there is none yet.
    const QString answer = QInputDialog::getText(this, QStringLiteral("Ristampa messaggio"),
                                                 QStringLiteral("Numero del messaggio da ristampare:"),
                                                 QLineEdit::Normal, Label9->text(), &accepted);
    if (!accepted || answer.trimmed().isEmpty())
        return;
    const std::optional<qint32> number = parseMessageNumber(answer);
    if (!number)
        return reportReprintFailure(QStringLiteral("La risposta non è un numero di messaggio intero"));
    // Fills the same current message the cycle uses, which is why busy_ is held until the reprint
    // is over.
    const Status found = lookUpForReprint(station_.folder, *number, station_.current);
    if (!found)
        return reportReprintFailure(found.errorMessage());
    showPrinted();
    // Checked before dispatching, so a message that is listed but has lost its text ends in an
    // error box and no preview opens.
    if (!messageTextExists(station_.folder, station_.current.textPath))
        return reportReprintFailure(QStringLiteral("Il testo del messaggio %1 (%2) non c'è")
                                        .arg(*number)
                                        .arg(station_.current.textPath));

    // The route depends on the message's destination and the edition; the destinations field,
    // which a tick takes into account, plays no part.
    const Route route = reprintRoute(station_.current.destination, station_.edition);
    const Dispatched outcome =
        dispatcher_.dispatch(route, Handover::Reprint, Check1->isChecked(), plainFields());
    showStatus(outcomeText(*number, outcome));
    // A failure replaces the status line just written and adds a modal box, one reason per line; a
    // tick reports its failures in the status line without a box.
    if (!outcome.failures.isEmpty())
        reportReprintFailure(outcome.failures.join(QLatin1Char('\n')));
}

void Form1::finish() {
    // The three fields are merged into the loaded settings, so values not edited in this window
    // are passed on with them.
    const Status written = writeSettings(
        station_.folder, linesFromMainWindow(station_.settings, Text2->text(), Text1->text(), Text3->text()));
    if (!written) {
        // Quitting now would lose the edits: the operator can mend the file's place and press "Fine" again.
        showStatus(written.errorMessage());
        showErrorBox(this, QStringLiteral("Impostazioni non salvate: il programma resta aperto."),
                     written.errorMessage());
        return;
    }
    // Closing the windows sends this one through closeEvent, which stops the timer and closes the
    // previews; quit then ends the event loop.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing by the frame saves nothing; the previews go with the main window.
    Timer1->stop();
    // Qt ends the program when the last window closes, so a preview left open as a window of its
    // own would keep it running.
    dispatcher_.closePreviews();
    event->accept();
}

// Each part changes only if the tick brought a value for it, so a tick that examined nothing
// leaves the previous message in view.
void Form1::showTick(const TickResult& result) {
    if (!result.recordCountText.isEmpty())
        Label1->setText(result.recordCountText);
    if (result.newestNumber)
        Label11->setText(QString::number(*result.newestNumber));
    if (const std::optional<ExaminedRecord>& examined = result.examined) {
        Label4->setText(QString::number(examined->number));
        Label19->setText(upToFirstNul(examined->sender));
        Label17->setText(upToFirstNul(examined->destination));
        Label7->setText(upToFirstNul(examined->title));
    }
}

// Call it after a tick or a lookup has filled the current message. The number set here is also
// what the reprint prompt offers.
void Form1::showPrinted() {
    const CurrentMessage& message = station_.current;
    Label9->setText(QString::number(message.number));
    Label14->setText(upToFirstNul(message.sender));
    Label15->setText(upToFirstNul(message.destination));
    Label8->setText(upToFirstNul(message.title));
}

void Form1::showStatus(const QString& text) {
    // An empty text keeps the previous line and its time, so an outcome with nothing to say
    // doesn't wipe the last report.
    if (text.isEmpty())
        return;
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + text;
    statusLine->setText(line);
    // The whole line for when it runs past the window; escaped, since tooltips read markup.
    statusLine->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(line.toHtmlEscaped()));
}

// The box is modal and reprint is still on the stack, so busy_ stays set and ticks are skipped
// until the operator closes it.
void Form1::reportReprintFailure(const QString& reason) {
    showStatus(QStringLiteral("Ristampa non riuscita: ") + reason);
    showErrorBox(this, QStringLiteral("Si è verificato un errore, verifica i dati!"), reason);
}

PlainFields Form1::plainFields() const {
    // Passed on as typed, with no check or conversion here.
    return {Text1->text(), Text3->text()};
}
