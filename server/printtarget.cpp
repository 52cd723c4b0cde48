/*
 * Chooses where print jobs go, prepares a QPrinter for each and runs the drawing on it. A set
 * printerName_ sends jobs to that printer, and an empty one to a new A4 PDF file in pdfFolder_;
 * the constructor, adopt and useFolder set these fields, and newJob reads them. The job it returns
 * goes to runJob, which opens the painter, calls the drawing function and closes the painter.
 */
#include "printtarget.h"

#include "messagebase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

namespace {

// Used for printers and PDF files alike, so a width in dots is the same length on both: 3 dots are
// 3/300 inch, about 0.25 mm.
constexpr int jobResolution = 300;

QString kindSuffix(JobKind kind) {
    switch (kind) {
    case JobKind::Prociv:
        return QStringLiteral("PROCIV");
    case JobKind::Rally:
        return QStringLiteral("RALLY");
    case JobKind::Plain:
        break;
    }
    return QStringLiteral("TESTO");
}

// Creating the empty file claims its name, so two jobs can never write the same file.
Result<QString> reservePdfFile(const QString& folder, qint32 number, JobKind kind) {
    if (!QDir().mkpath(folder))
        return Failure{QStringLiteral("Non si può creare la cartella delle stampe %1").arg(folder)};
    const QString base = eightDigits(number) + QLatin1Char('-') + kindSuffix(kind);
    // The first file has no copy number and the next ones end in "-2", "-3" and so on, until an
    // unused name is found.
    for (int copy = 1; copy < 100000; ++copy) {
        const QString name = copy == 1 ? base : base + QStringLiteral("-%1").arg(copy);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A failed open with no such file present means the name was not taken but the file cannot
        // be created, so the loop stops instead of trying every number.
        if (!file.exists())
            return Failure{QStringLiteral("Non si può creare il file di stampa %1").arg(path)};
    }
    return Failure{
        QStringLiteral("Troppe stampe del messaggio %1 nella cartella %2").arg(number).arg(folder)};
}

} // namespace

PrintTarget::PrintTarget(const QString& stationFolder)
    : pdfFolder_(QDir(stationFolder).absoluteFilePath(QStringLiteral("stampe"))) {
    QPrinterInfo system = QPrinterInfo::defaultPrinter();
    // Without a default printer the first available one is used. If there is none, system stays
    // null and its name empty, which selects PDF files.
    if (system.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        system = QPrinterInfo::availablePrinters().constFirst();
    printerName_ = system.printerName();
}

void PrintTarget::adopt(const QPrinter& chosen) {
    if (chosen.outputFormat() != QPrinter::PdfFormat) {
        printerName_ = chosen.printerName();
        chosenSetup_ =
            PrinterSetup{chosen.pageLayout(), chosen.duplex(), chosen.colorMode(), chosen.copyCount()};
        return;
    }
    const QString fileName = chosen.outputFileName();
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        pdfFolder_ = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    }
    // Clearing the name is what switches newJob to PDF files; this happens even when no file name
    // was chosen, and the folder then stays as it was.
    printerName_.clear();
    chosenSetup_.reset();
}

void PrintTarget::useFolder(const QString& folder) {
    pdfFolder_ = folder;
    printerName_.clear();
    chosenSetup_.reset();
}

Result<PrintJob> PrintTarget::newJob(qint32 number, JobKind kind) const {
    PrintJob job;
    if (!printerName_.isEmpty()) {
        job.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job.printer->setPrinterName(printerName_);
        // Without a set-up from the dialog, the printer keeps the page layout, duplex, colour and
        // copies that QPrinter gives it.
        if (chosenSetup_) {
            job.printer->setPageLayout(chosenSetup_->pageLayout);
            job.printer->setDuplex(chosenSetup_->duplex);
            job.printer->setColorMode(chosenSetup_->colourMode);
            job.printer->setCopyCount(chosenSetup_->copies);
        }
        job.printer->setResolution(jobResolution);
        job.where = QStringLiteral("stampante %1").arg(printerName_);
        return job;
    }
    Result<QString> file = reservePdfFile(pdfFolder_, number, kind);
    if (!file)
        return file.failure();
    job.printer = newA4PdfPrinter(file.value());
    job.where = file.value();
    // Tells runJob that an empty file was created for this job and has to be removed if painting
    // cannot start.
    job.reservedFile = true;
    return job;
}

QString PrintTarget::describe() const {
    if (!printerName_.isEmpty())
        return QStringLiteral("stampante %1").arg(printerName_);
    return QStringLiteral("file PDF in %1").arg(QDir::toNativeSeparators(pdfFolder_));
}

std::unique_ptr<QPrinter> newA4PdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(jobResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // Full page puts the painter's origin at the corner of the paper, and printableArea tests this
    // same setting to choose its rectangle.
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

QRectF printableArea(const QPrinter& printer) {
    // pageRect is measured from the corner of the paper. With margins of 50 dots it starts at (50,
    // 50), but a painter without full page already starts there, so keeping that offset would
    // shift the drawing twice.
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    // Without full page the painter's origin already is the printable area's corner.
    return printer.fullPage() ? area : QRectF(QPointF(0, 0), area.size());
}

Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw) {
    QPainter painter;
    if (!painter.begin(job.printer.get())) {
        // Only a file claimed by reservePdfFile is removed, which frees its name; for a printer's
        // job, where holds a description and not a path.
        if (job.reservedFile)
            QFile::remove(job.where);
        return Failure{QStringLiteral("Non si può avviare la stampa su %1").arg(job.where)};
    }
    const Status drawn = draw(painter);
    // The painter is ended even after a failed draw, and a failure to end is reported in place of
    // draw's own result.
    if (!painter.end())
        return Failure{QStringLiteral("La stampa su %1 non si è conclusa").arg(job.where)};
    return drawn;
}
