#include "drawing/printjob.h"
#include "fixtures.h"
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

namespace {

// What an operator may choose in the printer dialog besides the printer: not the defaults.
PrintTarget::PrinterSetup chosenSetup() {
    const QPageLayout a5Landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 12, 14, 16),
                                  QPageLayout::Millimeter);
    return {a5Landscape, QPrinter::DuplexLongSide, QPrinter::GrayScale, 3};
}

// The printer a job prints on; nullptr for a PDF job.
const QPrinter* printerOf(const Result<PrintJob>& job) {
    return job ? dynamic_cast<const QPrinter*>(job.value().device.get()) : nullptr;
}

// The set-up checked on a job's printer: where the machine has no such printer, Qt keeps the copies,
// paper and colour on its stand-in but not the duplex mode.
void compareSetUp(const QPrinter& printer, const PrintTarget::PrinterSetup& chosen) {
    QCOMPARE(printer.copyCount(), chosen.copies);
    QCOMPARE(printer.pageLayout().pageSize().id(), chosen.pageLayout.pageSize().id());
    QCOMPARE(printer.pageLayout().orientation(), chosen.pageLayout.orientation());
    QCOMPARE(printer.colorMode(), chosen.colourMode);
    QCOMPARE(printer.resolution(), 300);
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
            const QPrinter* printer = printerOf(job);
            QVERIFY(printer);
            compareSetUp(*printer, chosen);
        }
        QVERIFY(pdfFiles(QDir(station_->folder()).filePath(QStringLiteral("stampe"))).isEmpty());
    }

    void setUpIsReadFromTheDialogsPrinter() {
        const PrintTarget::PrinterSetup wanted = chosenSetup();
        QPrinter dialogPrinter;
        wanted.applyTo(dialogPrinter);
        const PrintTarget::PrinterSetup read = PrintTarget::PrinterSetup::of(dialogPrinter);
        QCOMPARE(read.copies, 3);
        QCOMPARE(read.pageLayout.pageSize().id(), QPageSize::A5);
        QCOMPARE(read.pageLayout.orientation(), QPageLayout::Landscape);
        QCOMPARE(read.colourMode, QPrinter::GrayScale);
    }

    // The printer dialog's own hand-over, where the machine has a printer to choose.
    void printerChoiceIsAdopted() {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty())
            QSKIP(
                "no printer on this machine (no CUPS queue): the set-up is checked through usePrinter only");
        QPrinter chosen(printers.constFirst(), QPrinter::HighResolution);
        chosenSetup().applyTo(chosen);
        target_->adopt(chosen);
        for (qint32 number : {1, 2}) {
            const Result<PrintJob> job = target_->newJob(number, JobKind::Rally);
            const QPrinter* printer = printerOf(job);
            QVERIFY(printer);
            QCOMPARE(printer->printerName(), printers.constFirst().printerName());
            compareSetUp(*printer, PrintTarget::PrinterSetup::of(chosen));
            QCOMPARE(printer->duplex(), chosen.duplex());
        }
    }

    // "Print to file" after a printer: the jobs become PDF files again, with none of the printer's set-up.
    void pdfChoiceAfterAPrinterDropsItsSetUp() {
        target_->usePrinter(QStringLiteral("tablino-prova"), chosenSetup());
        QPrinter toFile;
        toFile.setOutputFormat(QPrinter::PdfFormat);
        toFile.setOutputFileName(QDir(station_->folder()).filePath(QStringLiteral("scelta/x.pdf")));
        target_->adopt(toFile);
        const Result<PrintJob> job = target_->newJob(4, JobKind::Plain);
        QVERIFY(job.ok());
        QVERIFY(!printerOf(job));
        QCOMPARE(job.value().where,
                 QDir(station_->folder()).filePath(QStringLiteral("scelta/x-00000004-TESTO.pdf")));
        QCOMPARE(job.value().device->pageLayout().pageSize().id(), QPageSize::A4);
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
