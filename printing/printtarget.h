#pragma once

#include "drawing/printjob.h"

#include "station/result.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <memory>
#include <optional>

namespace tablino {

// Where a job's pages went (a printer name or a PDF file), and what was missing from or left out of
// its message text (empty when nothing).
struct Printed {
    QString where;
    QString warning;
};

// Where this run's jobs go: the system printer the operator chose, or, when the system has no printer
// or the operator chose "print to file", one PDF file per job (NNNNNNNN-KIND.pdf, never overwritten;
// headed by the name the operator chose: stampa.pdf gives stampa-NNNNNNNN-KIND.pdf).
class PrintTarget {
  public:
    // The set-up made in the printer-selection dialog, carried into every later job.
    struct PrinterSetup {
        QPageLayout pageLayout;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPrinter::ColorMode colourMode = QPrinter::Color;
        int copies = 1;

        static PrinterSetup of(const QPrinter& printer);
        void applyTo(QPrinter& printer) const;
    };

    explicit PrintTarget(const QString& stationFolder);

    // Takes over the choice made in the printer-selection dialog: a file name chosen for "print to
    // file" gives the folder and the head of every job's name.
    void adopt(const QPrinter& chosen);
    // Every later job goes to this printer, set up so.
    void usePrinter(const QString& name, const PrinterSetup& setup);
    // Every later job becomes a PDF file in this folder.
    void useFolder(const QString& folder);

    // Printers run at 300 dpi so that line widths are the same dots everywhere; PDF pages are A4
    // with no margins (printable area = whole page), a printer keeps its own paper and margins.
    // A PDF job's name is claimed here, so no two jobs share one.
    // Callers must check QPainter::begin: a printer that has gone away makes QPrinter fall back
    // silently to PDF output with no file name, and begin then returns false.
    Result<PrintJob> newJob(qint32 number, JobKind kind) const;
    QString describe() const;

  private:
    QString printerName_; // empty: PDF files in pdfFolder_
    QString pdfFolder_;
    QString pdfPrefix_; // "stampa-" for the chosen stampa.pdf; empty when none was chosen
    std::optional<PrinterSetup> chosenSetup_;
};

} // namespace tablino
