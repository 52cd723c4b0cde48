#include "printtarget.h"

#include "drawing/drawingsurface.h"
#include "station/messagedirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

namespace tablino {

namespace {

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

// The operator's file name, less its ".pdf", heads every job's own name.
QString prefixOf(const QFileInfo& chosen) {
    QString name = chosen.fileName();
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    return name.isEmpty() ? name : name + QLatin1Char('-');
}

// Creating the job's part file claims its name, so two jobs can never write the same file; a name
// already printed, or still held by a job that was cut short, is not taken again.
Result<QString> reservePdfFile(const QString& folder, const QString& prefix, qint32 number, JobKind kind) {
    if (!QDir().mkpath(folder))
        return Failure{QStringLiteral("Non si può creare la cartella delle stampe %1").arg(folder)};
    const QString base = prefix + eightDigits(number) + QLatin1Char('-') + kindSuffix(kind);
    for (int copy = 1; copy < 100000; ++copy) {
        const QString name = copy == 1 ? base : base + QStringLiteral("-%1").arg(copy);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        QFile part(partFileName(path));
        if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!QFileInfo::exists(path))
                return path;
            part.remove();
            continue;
        }
        if (!part.exists())
            return Failure{QStringLiteral("Non si può creare il file di stampa %1").arg(path)};
    }
    return Failure{
        QStringLiteral("Troppe stampe del messaggio %1 nella cartella %2").arg(number).arg(folder)};
}

} // namespace

PrintTarget::PrinterSetup PrintTarget::PrinterSetup::of(const QPrinter& printer) {
    return {printer.pageLayout(), printer.duplex(), printer.colorMode(), printer.copyCount()};
}

void PrintTarget::PrinterSetup::applyTo(QPrinter& printer) const {
    printer.setPageLayout(pageLayout);
    printer.setDuplex(duplex);
    printer.setColorMode(colourMode);
    printer.setCopyCount(copies);
}

PrintTarget::PrintTarget(const QString& stationFolder)
    : pdfFolder_(QDir(stationFolder).absoluteFilePath(QStringLiteral("stampe"))) {
    QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        system = QPrinterInfo::availablePrinters().constFirst();
    printerName_ = system.printerName();
}

void PrintTarget::adopt(const QPrinter& chosen) {
    if (chosen.outputFormat() != QPrinter::PdfFormat)
        return usePrinter(chosen.printerName(), PrinterSetup::of(chosen));
    const QString fileName = chosen.outputFileName();
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        pdfFolder_ = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        pdfPrefix_ = info.isDir() ? QString() : prefixOf(info);
    }
    printerName_.clear();
    chosenSetup_.reset();
}

void PrintTarget::usePrinter(const QString& name, const PrinterSetup& setup) {
    printerName_ = name;
    chosenSetup_ = setup;
}

void PrintTarget::useFolder(const QString& folder) {
    pdfFolder_ = folder;
    pdfPrefix_.clear();
    printerName_.clear();
    chosenSetup_.reset();
}

Result<PrintJob> PrintTarget::newJob(qint32 number, JobKind kind) const {
    if (!printerName_.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(printerName_);
        if (chosenSetup_)
            chosenSetup_->applyTo(*printer);
        printer->setResolution(pageDpi);
        // Without full page the painter's origin already is the printable area's corner.
        const QRectF area(QPointF(0, 0), printer->pageRect(QPrinter::DevicePixel).size());
        return PrintJob{nullptr, std::move(printer), area, QStringLiteral("stampante %1").arg(printerName_)};
    }
    Result<QString> file = reservePdfFile(pdfFolder_, pdfPrefix_, number, kind);
    if (!file)
        return file.failure();
    PrintJob job = pdfJob(file.value());
    job.reservedFile = true;
    return job;
}

QString PrintTarget::describe() const {
    if (!printerName_.isEmpty())
        return QStringLiteral("stampante %1").arg(printerName_);
    return QStringLiteral("file PDF in %1 (%2NNNNNNNN-TIPO.pdf, mai sovrascritti)")
        .arg(QDir::toNativeSeparators(pdfFolder_), pdfPrefix_);
}

} // namespace tablino
