#include "drawing/printjob.h"
#include "fixtures.h"
#include "printing/printerchoice.h"
#include "printing/printtarget.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

#include <memory>

using namespace tablino;

Q_DECLARE_METATYPE(tablino::JobOptions)
Q_DECLARE_METATYPE(tablino::PrintTarget::PrinterSetup::Sides)

namespace {

using Sides = PrintTarget::PrinterSetup::Sides;

// What an operator may choose in the printer dialog besides the printer: not the defaults.
PrintTarget::PrinterSetup chosenSetup() {
    const QPageLayout a5Landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 12, 14, 16),
                                  QPageLayout::Millimeter);
    return {a5Landscape, PrintTarget::PrinterSetup::Sides::LongEdge, true, 3};
}

// The set-up checked on a printer's job: its pages are drawn on the chosen paper at the page
// resolution, and the rest goes with the job to the print service.
void compareSetUp(const PrintTarget& target, const PrintJob& job, const PrintTarget::PrinterSetup& chosen) {
    const auto* pages = dynamic_cast<const QPdfWriter*>(job.device.get());
    QVERIFY(pages);
    QCOMPARE(pages->pageLayout().pageSize().id(), chosen.pageLayout.pageSize().id());
    QCOMPARE(pages->pageLayout().orientation(), chosen.pageLayout.orientation());
    QCOMPARE(pages->resolution(), 300);
    QVERIFY(job.handOver);
    QCOMPARE(target.jobOptions(), chosen.jobOptions());
}

JobOptions options(std::initializer_list<std::pair<const char*, const char*>> list) {
    JobOptions result;
    for (const auto& [name, value] : list)
        result.append({QByteArray(name), QByteArray(value)});
    return result;
}

} // namespace

class TestPrintTarget : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        station_ = std::make_unique<StationFixture>();
        target_ = std::make_unique<PrintTarget>(station_->folder());
    }

    // The choice made in the printer dialog goes into every later job, not only the next one. A job
    // for a printer is set up without beginning it, so no print service is asked to print.
    void printerSetUpIsCarriedIntoEveryLaterJob() {
        const PrintTarget::PrinterSetup chosen = chosenSetup();
        target_->usePrinter(QStringLiteral("tablino-prova"), chosen);
        QCOMPARE(target_->describe(), QStringLiteral("stampante tablino-prova"));
        for (const auto& [number, kind] : {std::pair{1, JobKind::Plain}, std::pair{2, JobKind::Prociv}}) {
            const Result<PrintJob> job = target_->newJob(number, kind);
            QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
            QCOMPARE(job.value().where, QStringLiteral("stampante tablino-prova"));
            QVERIFY(!job.value().reservedFile);
            QVERIFY(!job.value().pdfFile.startsWith(station_->folder()));
            compareSetUp(*target_, job.value(), chosen);
        }
        QVERIFY(pdfFiles(QDir(station_->folder()).filePath(QStringLiteral("stampe"))).isEmpty());
    }

    // The set-up as the print service reads it.
    void setUpAsJobOptions_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<Sides>("sides");
        QTest::addColumn<bool>("greyscale");
        QTest::addColumn<int>("paper");
        QTest::addColumn<JobOptions>("expected");
        QTest::newRow("the dialog's defaults")
            << 1 << Sides::OneSided << false << int(QPageSize::A4)
            << options({{"copies", "1"},
                        {"sides", "one-sided"},
                        {"print-color-mode", "color"},
                        {"media", "iso_a4_210x297mm"}});
        QTest::newRow("three grey copies on both sides of A5")
            << 3 << Sides::LongEdge << true << int(QPageSize::A5)
            << options({{"copies", "3"},
                        {"sides", "two-sided-long-edge"},
                        {"print-color-mode", "monochrome"},
                        {"media", "iso_a5_148x210mm"}});
        QTest::newRow("turned on the short side, letter")
            << 1 << Sides::ShortEdge << false << int(QPageSize::Letter)
            << options({{"copies", "1"},
                        {"sides", "two-sided-short-edge"},
                        {"print-color-mode", "color"},
                        {"media", "na_letter_8.5x11in"}});
        QTest::newRow("the printer's own duplex, a paper without a name")
            << 2 << Sides::PrintersOwn << false << int(QPageSize::Custom)
            << options(
                   {{"copies", "2"}, {"print-color-mode", "color"}, {"media", "custom_tablino_100x150mm"}});
    }
    void setUpAsJobOptions() {
        QFETCH(int, copies);
        QFETCH(Sides, sides);
        QFETCH(bool, greyscale);
        QFETCH(int, paper);
        const QPageSize size = paper == QPageSize::Custom ? QPageSize(QSizeF(100, 150), QPageSize::Millimeter,
                                                                      QString(), QPageSize::ExactMatch)
                                                          : QPageSize(QPageSize::PageSizeId(paper));
        const PrintTarget::PrinterSetup setup{QPageLayout(size, QPageLayout::Portrait, QMarginsF()), sides,
                                              greyscale, copies};
        QTEST(setup.jobOptions(), "expected");
    }

    void setUpIsReadFromTheDialogsPrinter() {
        const PrintTarget::PrinterSetup wanted = chosenSetup();
        QPrinter dialogPrinter;
        applySetup(wanted, dialogPrinter);
        const PrintTarget::PrinterSetup read = setupOf(dialogPrinter);
        QCOMPARE(read.copies, 3);
        QCOMPARE(read.pageLayout.pageSize().id(), QPageSize::A5);
        QCOMPARE(read.pageLayout.orientation(), QPageLayout::Landscape);
        QVERIFY(read.greyscale);
    }

    // The printer dialog's own hand-over, where the machine has a printer to choose.
    void printerChoiceIsAdopted() {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty())
            QSKIP(
                "no printer on this machine (no CUPS queue): the set-up is checked through usePrinter only");
        QPrinter chosen(printers.constFirst(), QPrinter::HighResolution);
        applySetup(chosenSetup(), chosen);
        adoptChoice(*target_, chosen);
        QCOMPARE(target_->printerName(), printers.constFirst().printerName());
        for (qint32 number : {1, 2}) {
            const Result<PrintJob> job = target_->newJob(number, JobKind::Rally);
            QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
            compareSetUp(*target_, job.value(), setupOf(chosen));
        }
    }

    // "Print to file" after a printer: the jobs become PDF files again, with none of the printer's set-up.
    void pdfChoiceAfterAPrinterDropsItsSetUp() {
        target_->usePrinter(QStringLiteral("tablino-prova"), chosenSetup());
        QPrinter toFile;
        toFile.setOutputFormat(QPrinter::PdfFormat);
        toFile.setOutputFileName(QDir(station_->folder()).filePath(QStringLiteral("scelta/x.pdf")));
        adoptChoice(*target_, toFile);
        const Result<PrintJob> job = target_->newJob(4, JobKind::Plain);
        QVERIFY(job.ok());
        QVERIFY(!job.value().handOver);
        QCOMPARE(job.value().where,
                 QDir(station_->folder()).filePath(QStringLiteral("scelta/x-00000004-TESTO.pdf")));
        QCOMPARE(job.value().device->pageLayout().pageSize().id(), QPageSize::A4);
    }

    // The printer dialog opens on the target in use: accepted as it opens, it changes nothing.
    void choiceAcceptedUnchangedChangesNothing_data() {
        QTest::addColumn<QString>("prefix"); // the head of the PDF files' names; a printer when null
        QTest::newRow("PDF files in stampe") << QString();
        QTest::newRow("PDF files with a head of their own") << QStringLiteral("stampa");
        QTest::newRow("a printer") << QStringLiteral("*");
    }
    void choiceAcceptedUnchangedChangesNothing() {
        QFETCH(QString, prefix);
        const QString pdfFolder = QDir(station_->folder()).filePath(QStringLiteral("stampe"));
        target_->useFolder(pdfFolder);
        if (prefix == QLatin1String("*")) {
            // A printer the system does not have turns a printer object into a PDF file.
            const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
            if (printers.isEmpty())
                QSKIP("no printer on this machine (no CUPS queue): the printer's row needs one");
            target_->usePrinter(printers.constFirst().printerName(), chosenSetup());
        } else if (!prefix.isEmpty()) {
            QPrinter named;
            named.setOutputFormat(QPrinter::PdfFormat);
            named.setOutputFileName(QDir(pdfFolder).filePath(prefix + QStringLiteral(".pdf")));
            adoptChoice(*target_, named);
        }
        const QString before = target_->describe();
        QPrinter choice;
        prepareChoice(*target_, choice);
        adoptChoice(*target_, choice);
        QCOMPARE(target_->describe(), before);
        if (prefix == QLatin1String("*")) {
            QCOMPARE(target_->jobOptions(), chosenSetup().jobOptions());
            return;
        }
        const Result<PrintJob> job = target_->newJob(7, JobKind::Prociv);
        QVERIFY(job.ok());
        QCOMPARE(QFileInfo(job.value().where).absolutePath(), pdfFolder);
        QCOMPARE(QFileInfo(job.value().where).fileName(),
                 (prefix.isEmpty() ? QString() : prefix + QLatin1Char('-')) +
                     QStringLiteral("00000007-PROCIV.pdf"));
    }

    // A job whose page device cannot begin gives its reserved file back: no PDF, nor any part of one,
    // is left behind.
    void jobThatCannotBeginLeavesNoFile() {
        const QString pdfFolder = QDir(station_->folder()).filePath(QStringLiteral("stampe"));
        target_->useFolder(pdfFolder);
        Result<PrintJob> job = target_->newJob(5, JobKind::Prociv);
        QVERIFY(job.ok());
        const QString where = job.value().where;
        QVERIFY(QFile::exists(partFileName(where))); // the name is claimed
        // A device whose file cannot be opened, as when the disk refuses it.
        job.value().device =
            std::make_unique<QPdfWriter>(QDir(pdfFolder).filePath(QStringLiteral("no/such.pdf")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPdfEngine|QPainter::begin")));
        bool drawn = false;
        const Status printed = runJob(job.value(), [&](QPainter&) {
            drawn = true;
            return success();
        });
        QVERIFY(!printed.ok());
        QCOMPARE(printed.errorMessage(), QStringLiteral("Non si può avviare la stampa su %1").arg(where));
        QVERIFY(!drawn);
        QCOMPARE(QDir(pdfFolder).entryList(QDir::Files), QStringList());
        // The name is free again.
        QCOMPARE(target_->newJob(5, JobKind::Prociv).value().where, where);
    }

  private:
    std::unique_ptr<StationFixture> station_;
    std::unique_ptr<PrintTarget> target_;
};

QTEST_MAIN(TestPrintTarget)
#include "test_printtarget.moc"
