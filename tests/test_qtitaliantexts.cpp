#include "station/qtitaliantexts.h"
#include "uitesting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablino;

namespace {

// What a window and its controls show the operator: titles, captions without their mnemonic, group
// titles, tab names, every entry of every list, tool tips.
QStringList shownTexts(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        texts << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        else if (const auto* list = qobject_cast<const QComboBox*>(widget))
            for (int index = 0; index < list->count(); ++index)
                texts << list->itemText(index);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int index = 0; index < tabs->count(); ++index)
                texts << tabs->tabText(index);
    }
    for (QString& text : texts)
        text.remove(QLatin1Char('&'));
    texts.removeAll(QString());
    return texts;
}

// English texts of the printer dialog and its properties, and the Italian the operator reads instead.
struct ShownText {
    const char* english;
    const char* italian;
};
constexpr ShownText printerDialogTexts[] = {
    // Those Qt's catalogue lacks.
    {"Pages", "Pagine"},
    {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
     "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indica pagine o intervalli separati da virgole; un intervallo è dato da due numeri separati da un "
     "trattino. Per esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
    {"Double Sided Printing", "Stampa fronte-retro"},
    {"Off", "No"},
    {"Long side binding", "Rilegatura lato lungo"},
    {"Short side binding", "Rilegatura lato corto"},
    {"Advanced", "Avanzate"},
    {"There are conflicts in some options. Please fix them.",
     "Ci sono conflitti in alcune opzioni. Correggili."},
    // Those Qt's catalogue has, kept so.
    {"Print", "Stampa"},
    {"Print to File (PDF)", "Stampa su file (PDF)"},
    {"Local file", "File locale"},
    {"Write PDF file", "Scrivi file PDF"},
    {"Copies", "Copie"},
    {"Options", "Opzioni"},
    {"Page Set:", "Insieme di pagine:"},
    {"All Pages", "Tutte le pagine"},
    {"Odd Pages", "Pagine dispari"},
    {"Even Pages", "Pagine pari"},
    {"Collate", "Fascicola"},
    {"Reverse", "Ordine inverso"},
    {"Color Mode", "Modalità colore"},
    {"Grayscale", "Scala di grigi"},
    {"Printer Properties", "Proprietà della stampante"},
    {"Page", "Pagina"},
    {"Job Options", "Opzioni del processo"},
    {"Page size:", "Dimensione della pagina:"},
    {"Orientation", "Orientamento"},
    {"Margins", "Margini"},
    {"Pages per sheet:", "Pagine per foglio:"},
    {"Page order:", "Ordine delle pagine:"},
    {"Left to Right, Top to Bottom", "Da sinistra a destra, dall'alto verso il basso"},
    {"Job Control", "Controllo del processo"},
    {"Scheduled printing:", "Pianificazione della stampa:"},
    {"Print Immediately", "Stampa immediatamente"},
    {"Hold Indefinitely", "Trattieni indefinitamente"},
    {"Day (06:00 to 17:59)", "Giorno (dalle 06:00 alle 17:59)"},
    {"Night (18:00 to 05:59)", "Notte (dalle 18:00 alle 05:59)"},
    {"Second Shift (16:00 to 23:59)", "Secondo turno (dalle 16:00 alle 23:59)"},
    {"Third Shift (00:00 to 07:59)", "Terzo turno (dalle 00:00 alle 07:59)"},
    {"Weekend (Saturday to Sunday)", "Finesettimana (da sabato a domenica)"},
    {"Specific Time", "Orario specifico"},
    {"Billing information:", "Informazioni di resoconto:"},
    {"Job priority:", "Priorità del processo:"},
    {"Banner Pages", "Pagine di separazione"},
    {"Start:", "Inizio:"},
    {"End:", "Fine:"},
};

} // namespace

// Qt's printer dialog, opened by the printer choice, and its properties speak Italian: Qt's catalogue
// with the texts it lacks filled in by ours.
class TestQtItalianTexts : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_it.qm")))
            QSKIP("Qt's Italian translation is not installed (Debian: qt6-translations-l10n)");
        // The dialog lists the printers of a scheduler that is not there: only the PDF file, on any machine.
        QVERIFY(scratchFolder_.isValid());
        qputenv("CUPS_SERVER", QFile::encodeName(scratchFolder_.filePath(QStringLiteral("cups.sock"))));
        QVERIFY(loadQtItalianTexts(*QCoreApplication::instance()));

        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        WhenModal<QDialog> properties([this](QDialog* window) {
            propertiesTexts_ = shownTexts(*window);
            window->reject();
        });
        control<QPushButton>(dialog, "properties")->click();
        QVERIFY(properties.answered());
        dialogTexts_ = shownTexts(dialog);
    }

    void printerDialogInItalian_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("italian");
        for (const ShownText& text : printerDialogTexts)
            QTest::newRow(text.english) << QString::fromUtf8(text.english) << QString::fromUtf8(text.italian);
    }
    // Each English text is gone from the dialog and its properties, and its Italian is there: a text Qt
    // no longer shows cannot pass for translated.
    void printerDialogInItalian() {
        QFETCH(QString, english);
        QFETCH(QString, italian);
        const QStringList shown = dialogTexts_ + propertiesTexts_;
        QVERIFY2(!shown.contains(english), qPrintable(english));
        QVERIFY2(shown.contains(italian), qPrintable(shown.join(QLatin1String(" | "))));
    }

    // Pages typed wrongly are refused in Italian, quoting what was typed.
    void wrongPagesSaidInItalian() {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        control<QLineEdit>(dialog, "filename")->setText(scratchFolder_.filePath(QStringLiteral("prova.pdf")));
        control<QRadioButton>(dialog, "pagesRadioButton")->setChecked(true);
        control<QLineEdit>(dialog, "pagesLineEdit")->setText(QStringLiteral("3-"));
        QString title;
        QString text;
        WhenModal<QMessageBox> refusal([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(refusal.answered());
        QCOMPARE(title, QStringLiteral("Definizione delle pagine non valida"));
        QCOMPARE(text, QStringLiteral("3- non segue la sintassi corretta: usa ',' per separare pagine e "
                                      "intervalli, '-' per indicare un intervallo, e fai in modo che gli "
                                      "intervalli non si sovrappongano."));
        QVERIFY(dialog.isVisible());
    }

    void otherTextsLeftToQt_data() {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("disambiguation");
        QTest::newRow("same words elsewhere")
            << QByteArray("QPageSetupWidget") << QByteArray("Pages") << QByteArray();
        QTest::newRow("same words, other meaning")
            << QByteArray("QPrintSettingsOutput") << QByteArray("Off") << QByteArray("a light");
        QTest::newRow("same words, no meaning given")
            << QByteArray("QAbstractFileIconProvider") << QByteArray("Folder") << QByteArray();
    }
    // Ours answers only for the very texts Qt asks for, context and meaning included.
    void otherTextsLeftToQt() {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, disambiguation);
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData(),
                                             disambiguation.isNull() ? nullptr : disambiguation.constData()),
                 QString::fromUtf8(source));
    }

    // The file chooser of "Stampa su file" names a folder as Qt's catalogue did before Qt moved the text.
    void folderTypeInItalian() {
        QCOMPARE(QFileIconProvider().type(QFileInfo(scratchFolder_.path())), QStringLiteral("Cartella"));
    }

  private:
    QTemporaryDir scratchFolder_;
    QStringList dialogTexts_;
    QStringList propertiesTexts_;
};

QTEST_MAIN(TestQtItalianTexts)
#include "test_qtitaliantexts.moc"
