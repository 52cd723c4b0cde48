#pragma once

#include "drawing/printjob.h"
#include "spooler/pdfsubmission.h"
#include "spooler/printerdiscovery.h"

#include "station/result.h"
#include "station/route.h"

#include <QPageLayout>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QDateTime;

namespace tablino {

// A printer's job drawn whole into its PDF file, still to be handed to the printer's queue (by
// submitPdf, on the spooler's worker); its private folder goes with the last copy of it.
struct PrinterHandOver {
    QString printer;
    QString file;
    QString title; // "TABLINO NNNNNNNN-KIND": how the job is found among ours when its id is unknown
    JobOptions options;
    std::shared_ptr<QTemporaryDir> scratch;
};

// Where a job's pages went (a printer name or a PDF file), and what was missing from or left out of
// its message text (empty when nothing). A printer's job is not printed yet: `handOver` is set.
struct Printed {
    QString where;
    QString warning;
    std::shared_ptr<const PrinterHandOver> handOver;
};

// What a message on this route prints as.
JobKind jobKindFor(Route route);
// The name a printer's job carries at its scheduler, "TABLINO NNNNNNNN-KIND", by which it is found
// among ours when its id is unknown.
QString schedulerJobName(qint32 number, JobKind kind);

// Hands the drawn job to its printer's queue; waits for the scheduler, so it runs on the spooler's
// worker, never on the window's thread.
Submission handOverNow(const PrinterHandOver& job);

// Where this run's jobs go: the system printer the operator chose, or, when the system has no printer
// or the operator chose "print to file", one PDF file per job (NNNNNNNN-KIND.pdf, never overwritten;
// headed by the name the operator chose: stampa.pdf gives stampa-NNNNNNNN-KIND.pdf).
// Every job is drawn into a PDF file without any printer object; a printer's job is then handed to
// the print service as that file, so no question to it ever waits past its deadline.
class PrintTarget {
  public:
    // How the PDF files' names are shown: the message number and the kind of job.
    static inline const QString pdfNamePattern = QStringLiteral("NNNNNNNN-TIPO.pdf");

    // The set-up made in the printer-selection dialog, carried into every later job.
    struct PrinterSetup {
        // In the order of the dialog's duplex modes.
        enum class Sides { OneSided, PrintersOwn, LongEdge, ShortEdge };
        QPageLayout pageLayout = wholeA4Page();
        Sides sides = Sides::OneSided;
        bool greyscale = false;
        int copies = 1;

        // The same set-up as the print service takes it with the job.
        JobOptions jobOptions() const;
    };

    // Asks the system for its default printer within the deadline, before any window is up; see
    // systemPrinterProblem().
    explicit PrintTarget(const QString& stationFolder);

    // The file the printer-selection dialog offers for "print to file": the name pattern in the PDF
    // folder, which is made if missing (the dialog refuses a file in a folder that does not exist).
    QString pdfChoiceFile() const;
    // "Print to file" chosen in the printer-selection dialog: the file name gives the folder and the
    // head of every job's name (a name ending in the pattern "NNNNNNNN-TIPO.pdf" gives the head
    // before it); an empty name keeps the folder.
    void usePdfFile(const QString& fileName);
    // Every later job goes to this printer, set up so.
    void usePrinter(const QString& name, const PrinterSetup& setup);
    // Every later job becomes a PDF file in this folder.
    void useFolder(const QString& folder);
    // Takes the system's answer about its printers: its default (else its first) printer, PDF files
    // when it has none or no print service runs, or, when it did not answer, no known target.
    void useSystemPrinter(const PrinterList& system);

    // What the printer's queue says it cannot print on, for paper of `paperMillimetres`: jobs to that
    // printer on that paper, and PDF files after it, lay their listings out inside the rest. Unset:
    // the queue did not say.
    void takeQueueMargins(const QString& printer, const QSizeF& paperMillimetres,
                          const std::optional<QMarginsF>& millimetres);
    // The margins jobs are laid out with now: the queue's and the slack, else the stated default all
    // round.
    QMarginsF unprintableMargins() const;
    // Whether the margins in use are the stated default: the queue said none, or none yet for this
    // printer and paper.
    bool defaultMargins() const;
    static constexpr double defaultMarginMillimetres = 5;
    // Added to each margin a queue says: CUPS gives a PPD's queue one set of margins for all its papers,
    // which may be a tenth of a millimetre short of one paper's own.
    static constexpr double queueMarginSlackMillimetres = 0.5;
    // The jobs' paper, in millimetres: the dialog's for a printer, A4 for PDF files.
    QSizeF paperMillimetres() const;
    // Once per printer: true the first time a sheet had to be fitted into that printer's area.
    bool firstFittedSheet() const;

    // Printers and PDF files get pages at 300 dpi, so that line widths are the same dots everywhere;
    // PDF files are A4, a printer gets the dialog's paper; both have the margins in use as their
    // printable area.
    // A PDF job's name is claimed here, so no two jobs share one. While the system's printer is not
    // known the job fails: whoever runs the jobs asks the system again (useSystemPrinter).
    Result<PrintJob> newJob(qint32 number, JobKind kind) const;
    QString describe() const;
    // For PDF files: message `number`'s last file of this kind, when it is whole and was written at
    // `since` or later (a run cut after the job and before its state was kept).
    std::optional<QString> pdfPrintedSince(qint32 number, JobKind kind, const QDateTime& since) const;
    // For PDF files: removes the part files a cut run left in the jobs' folder (only this station's
    // run writes there, the station lock says so); how many.
    int removeLeftoverParts() const;
    // Empty while the jobs' target is known; otherwise why not, in Italian.
    QString systemPrinterProblem() const { return systemProblem_; }
    // The printer jobs go to; empty for PDF files or while the system's printer is not known.
    QString printerName() const { return printerName_; }
    // The set-up a printer's job is made with: the dialog's, else the defaults.
    PrinterSetup setup() const { return chosenSetup_.value_or(PrinterSetup{}); }
    // What a printer's job carries to the print service.
    JobOptions jobOptions() const { return setup().jobOptions(); }

  private:

    QString pdfFolder_;
    QString pdfPrefix_;   // "stampa-" for the chosen stampa.pdf; empty when none was chosen
    QString printerName_; // empty: PDF files in pdfFolder_, unless systemProblem_ is set
    QString systemProblem_;
    std::optional<PrinterSetup> chosenSetup_;
    // The last queue that said its margins, for which paper, and what it said.
    QString marginsPrinter_;
    QSizeF marginsPaper_;
    std::optional<QMarginsF> queueMargins_;
    mutable QStringList fittedSheetPrinters_;
};

} // namespace tablino
