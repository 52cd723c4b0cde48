#pragma once

#include "result.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

enum class JobKind { Plain, Prociv, Rally };

// One print job: a fresh printer (a QPrinter whose begin failed cannot be reused) and where the
// page goes, named for the status line (a printer name or a PDF file).
struct PrintJob {
    std::unique_ptr<QPrinter> printer;
    QString where;
    bool reservedFile = false; // a PDF file this program named and created empty for the job
};

// A PDF printer for one A4 page set with no margins, at 300 dpi: its printable area is the whole page.
std::unique_ptr<QPrinter> newA4PdfPrinter(const QString& file);

// The printable area in the coordinates of a painter begun on the printer, in device pixels.
QRectF printableArea(const QPrinter& printer);

// Begins the job, lets `draw` fill its pages and ends it. A job that cannot begin gives its reserved
// file back, so a failure leaves no empty PDF behind.
Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw);

// Where this run's jobs go: the system printer the operator chose, or, when the system has no printer
// or the operator chose "print to file", one PDF file per job (NNNNNNNN-KIND.pdf, never overwritten).
class PrintTarget {
  public:
    explicit PrintTarget(const QString& stationFolder);

    // Takes over the choice made in the printer-selection dialog.
    void adopt(const QPrinter& chosen);
    // Every later job becomes a PDF file in this folder.
    void useFolder(const QString& folder);

    // Printers run at 300 dpi so that line widths are the same dots everywhere; PDF pages are A4
    // with no margins (printable area = whole page), a printer keeps its own paper and margins.
    // A PDF job's file is created empty here, so no two jobs share a name.
    // Callers must check QPainter::begin: a printer that has gone away makes QPrinter fall back
    // silently to PDF output with no file name, and begin then returns false.
    Result<PrintJob> newJob(qint32 number, JobKind kind) const;
    QString describe() const;

  private:
    // The set-up made in the printer-selection dialog, carried into every later job.
    struct PrinterSetup {
        QPageLayout pageLayout;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPrinter::ColorMode colourMode = QPrinter::Color;
        int copies = 1;
    };

    QString printerName_; // empty: PDF files in pdfFolder_
    QString pdfFolder_;
    std::optional<PrinterSetup> chosenSetup_;
};
