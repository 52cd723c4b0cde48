/*
 * Decides where a job goes and under which name, and opens it. The target is in one of three
 * states, tested in this order: a system problem, which refuses jobs; a printer name, which draws
 * into a temporary file to be submitted later; or neither, which writes numbered PDF files into a
 * folder. The use... methods move between these states and must leave the three consistent.
 * Margins learnt from a queue are kept apart from the target, with the printer and paper they
 * belong to, and apply only where those match or where files are written.
 */
#include "printtarget.h"

#include "drawing/drawingsurface.h"
#include "station/enumwords.h"
#include "station/messagedirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace tablino {

namespace {

// The word that ends a job's file name and its name at the scheduler.
constexpr std::array<Named<JobKind>, 3> kindSuffixes{{
    {JobKind::Plain, "TESTO"},
    {JobKind::Prociv, "PROCIV"},
    {JobKind::Rally, "RALLY"},
}};
static_assert(inEnumOrder(kindSuffixes));

// The operator's file name, less its ".pdf", heads every job's own name.
QString prefixOf(const QFileInfo& chosen) {
    QString name = chosen.fileName();
    // "Turno.PDF" becomes "Turno-". A bare ".pdf" leaves nothing, and then no dash is added
    // either.
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    return name.isEmpty() ? name : name + QLatin1Char('-');
}

QString jobName(qint32 number, JobKind kind) {
    // Message 123 as PROCIV gives "00000123-PROCIV". removeLeftoverParts() matches this shape, so
    // a change here needs one there.
    return eightDigits(number) + QLatin1Char('-') + wordOf(kindSuffixes, kind);
}

// The names of message `number`'s PDF files, in the order jobs take them.
QString pdfFileName(const QString& folder, const QString& prefix, qint32 number, JobKind kind, int copy) {
    const QString base = prefix + jobName(number, kind);
    // The first copy has no number and the second ends in "-2", so the names run TESTO.pdf,
    // TESTO-2.pdf, TESTO-3.pdf after the message number.
    return QDir(folder).filePath((copy == 1 ? base : base + QStringLiteral("-%1").arg(copy)) +
                                 QStringLiteral(".pdf"));
}

// Creating the job's part file claims its name, so two jobs can never write the same file; a name
// already printed, or still held by a job that was cut short, is not taken again.
Result<QString> reservePdfFile(const QString& folder, const QString& prefix, qint32 number, JobKind kind) {
    if (!QDir().mkpath(folder))
        return Failure{QStringLiteral("Non si può creare la cartella delle stampe %1").arg(folder)};
    for (int copy = 1; copy < 100000; ++copy) {
        const QString path = pdfFileName(folder, prefix, number, kind, copy);
        QFile part(partFileName(path));
        // NewOnly fails when the file exists, which makes creating it and claiming the name a
        // single step.
        if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Looked at only after the claim: a job finishing just before could have put its PDF
            // under this name. The part made here is then taken away, and the next number tried.
            if (!QFileInfo::exists(path))
                return path;
            part.remove();
            continue;
        }
        // No part file there means the folder refused it, not that another job holds the name;
        // further numbers would fail too.
        if (!part.exists())
            return Failure{QStringLiteral("Non si può creare il file di stampa %1").arg(path)};
    }
    return Failure{
        QStringLiteral("Troppe stampe del messaggio %1 nella cartella %2").arg(number).arg(folder)};
}

// A printer's job is drawn into a file of its own in a private temporary folder, removed with the job.
Result<PrintJob> printerJob(const QString& printer, qint32 number, JobKind kind, const QPageLayout& page,
                            const QMarginsF& unprintable, const JobOptions& options) {
    // Shared with the hand-over below: the folder and the drawn PDF last until the last holder
    // lets go, so the file is still there when the worker submits it.
    auto scratch = std::make_shared<QTemporaryDir>();
    if (!scratch->isValid())
        return Failure{QStringLiteral("Non si può creare la cartella temporanea per la stampa (%1)")
                           .arg(scratch->errorString())};
    const QString name = jobName(number, kind);
    PrintJob job = pdfJob(scratch->filePath(name + QStringLiteral(".pdf")), page, unprintable);
    job.where = QStringLiteral("stampante %1").arg(printer);
    job.handOver = std::make_shared<const PrinterHandOver>(
        PrinterHandOver{printer, job.pdfFile, schedulerJobName(number, kind), options, scratch});
    return job;
}

// The paper as the print service names it (PWG self-describing names).
struct MediaName {
    QPageSize::PageSizeId size;
    const char* name;
};
constexpr MediaName mediaNames[] = {
    {QPageSize::A3, "iso_a3_297x420mm"},     {QPageSize::A4, "iso_a4_210x297mm"},
    {QPageSize::A5, "iso_a5_148x210mm"},     {QPageSize::Letter, "na_letter_8.5x11in"},
    {QPageSize::Legal, "na_legal_8.5x14in"},
};

QByteArray mediaName(const QPageSize& size) {
    for (const MediaName& known : mediaNames) {
        if (size.id() == known.size)
            return known.name;
    }
    // Sizes outside the table are spelt out in millimetres: 100 by 150 gives
    // "custom_tablino_100x150mm". The 'g' format drops trailing zeros.
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    return "custom_tablino_" + QByteArray::number(millimetres.width(), 'g', 6) + 'x' +
           QByteArray::number(millimetres.height(), 'g', 6) + "mm";
}

} // namespace

JobOptions PrintTarget::PrinterSetup::jobOptions() const {
    using Option = JobOptions::value_type;
    JobOptions options{{"copies", QByteArray::number(copies)}};
    switch (sides) {
    case Sides::LongEdge:
        options.append(Option("sides", "two-sided-long-edge"));
        break;
    case Sides::ShortEdge:
        options.append(Option("sides", "two-sided-short-edge"));
        break;
    case Sides::OneSided:
        options.append(Option("sides", "one-sided"));
        break;
    // No "sides" option is sent, which leaves the choice to the queue's own default.
    case Sides::PrintersOwn:
        break;
    }
    options.append(Option("print-color-mode", greyscale ? "monochrome" : "color"));
    options.append(Option("media", mediaName(pageLayout.pageSize())));
    return options;
}

JobKind jobKindFor(Route route) {
    // Every route other than the two sheets prints as a plain listing.
    return route == Route::Prociv ? JobKind::Prociv : route == Route::Rally ? JobKind::Rally : JobKind::Plain;
}

QString schedulerJobName(qint32 number, JobKind kind) {
    // JobFollower::settle() builds this name again to find a job whose id is unknown, so it must
    // depend on nothing but the number and the kind.
    return QStringLiteral("TABLINO ") + jobName(number, kind);
}

Submission handOverNow(const PrinterHandOver& job) {
    return submitPdf(job.printer, job.file, job.title, job.options);
}

PrintTarget::PrintTarget(const QString& stationFolder)
    : pdfFolder_(QDir(stationFolder).absoluteFilePath(QStringLiteral("stampe"))) {
    // Asked directly, on the constructing thread, so the target has its answer before its first
    // job.
    useSystemPrinter(discoverPrinters());
}

void PrintTarget::useSystemPrinter(const PrinterList& system) {
    // Having no scheduler at all is a clear answer, and jobs may go to PDF files. Any other
    // failure leaves the printer unknown, and newJob() refuses until it is known or the operator
    // chooses.
    const bool unknown = !system.failure.isEmpty() && !system.noScheduler;
    systemProblem_ = unknown ? system.failure : QString();
    // The default printer, else the first listed; value(0) of an empty list is an empty name,
    // which means PDF files.
    printerName_ = !system.defaultPrinter.isEmpty() ? system.defaultPrinter : system.printers.value(0);
}

QString PrintTarget::pdfChoiceFile() const {
    // The dialog refuses a folder as its file: the pattern stands for this folder's own names.
    QDir().mkpath(pdfFolder_);
    return QDir(pdfFolder_).filePath(pdfPrefix_ + pdfNamePattern);
}

void PrintTarget::usePdfFile(const QString& fileName) {
    // Leaves the printer, its set-up and any system problem behind while keeping the folder. An
    // empty file name stops there, with the prefix cleared.
    useFolder(pdfFolder_);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        pdfFolder_ = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (info.isDir())
            pdfPrefix_.clear();
        else if (info.fileName().endsWith(pdfNamePattern))
            pdfPrefix_ = info.fileName().chopped(pdfNamePattern.size());
        else
            pdfPrefix_ = prefixOf(info);
    }
}

void PrintTarget::usePrinter(const QString& name, const PrinterSetup& setup) {
    printerName_ = name;
    // Naming a printer answers the open question, so jobs are accepted again.
    systemProblem_.clear();
    chosenSetup_ = setup;
}

void PrintTarget::useFolder(const QString& folder) {
    pdfFolder_ = folder;
    pdfPrefix_.clear();
    printerName_.clear();
    systemProblem_.clear();
    chosenSetup_.reset();
}

Result<PrintJob> PrintTarget::newJob(qint32 number, JobKind kind) const {
    // Comes first, so that jobs meant for paper do not slip into PDF files while the system's
    // printer is unknown.
    if (!systemProblem_.isEmpty())
        return Failure{systemProblem_};
    if (!printerName_.isEmpty()) {
        const PrinterSetup printerSetup = setup();
        return printerJob(printerName_, number, kind, printerSetup.pageLayout, unprintableMargins(),
                          printerSetup.jobOptions());
    }
    Result<QString> file = reservePdfFile(pdfFolder_, pdfPrefix_, number, kind);
    if (!file)
        return file.failure();
    PrintJob job = pdfJob(file.value(), wholeA4Page(), unprintableMargins());
    // Marks that the part file for this name exists already, created by reservePdfFile().
    job.reservedFile = true;
    return job;
}

std::optional<QString> PrintTarget::pdfPrintedSince(qint32 number, JobKind kind,
                                                    const QDateTime& since) const {
    // Only files leave a trace to look at here; a printer's job has to be asked about at its
    // scheduler.
    if (!systemProblem_.isEmpty() || !printerName_.isEmpty())
        return std::nullopt;
    // The newest of its files is the last one taken: the one a cut run may have printed.
    std::optional<QString> newest;
    for (int copy = 1; copy < 100000; ++copy) {
        const QString path = pdfFileName(pdfFolder_, pdfPrefix_, number, kind, copy);
        // Follows the order in which names are taken and stops at the first free one: with the
        // plain name and "-2" there and "-3" free, "-2" is the newest. A part file alone also
        // counts as a taken name.
        if (!QFileInfo::exists(path) && !QFileInfo::exists(partFileName(path)))
            break;
        newest = path;
    }
    // Both the time and the contents must agree: an older file belongs to an earlier print, and an
    // incomplete one does not prove that the message was printed.
    if (newest && QFileInfo(*newest).lastModified() >= since && isWholePdf(*newest))
        return newest;
    return std::nullopt;
}

int PrintTarget::removeLeftoverParts() const {
    if (!printerName_.isEmpty())
        return 0;
    // With prefix "Turno-", "Turno-00000123-TESTO-2.pdf.part" matches, while other programs' part
    // files stay. The prefix is escaped because the operator may have typed characters that mean
    // something in a pattern. A job still drawing has a part file that matches too, so call this
    // before any job starts.
    const QRegularExpression ours(QStringLiteral("^") + QRegularExpression::escape(pdfPrefix_) +
                                  QStringLiteral("\\d{8}-[A-Z]+(-\\d+)?\\.pdf\\.part$"));
    int removed = 0;
    const QDir folder(pdfFolder_);
    for (const QString& name : folder.entryList({QStringLiteral("*.pdf.part")}, QDir::Files | QDir::System)) {
        if (ours.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

void PrintTarget::takeQueueMargins(const QString& printer, const QSizeF& paperMillimetres,
                                   const std::optional<QMarginsF>& millimetres) {
    // The answer comes later than the question, and the target may have changed meanwhile. Printer
    // and paper are kept with it, so that defaultMargins() can tell whether it still applies. An
    // empty value records that the queue did not say.
    marginsPrinter_ = printer;
    marginsPaper_ = paperMillimetres;
    queueMargins_ = millimetres;
}

QMarginsF PrintTarget::unprintableMargins() const {
    // A PDF file is laid out as the last printer that said its margins would print it, so that the
    // file printed there later breaks where a direct print does.
    if (!defaultMargins()) {
        const double slack = queueMarginSlackMillimetres;
        // defaultMargins() being false guarantees a value here. The slack widens each side: a
        // queue margin of 4 with a slack of 1 would give 5.
        return *queueMargins_ + QMarginsF(slack, slack, slack, slack);
    }
    const double all = defaultMarginMillimetres;
    return QMarginsF(all, all, all, all);
}

bool PrintTarget::defaultMargins() const {
    // For files any printer's last answer will do; for a printer both its name and the paper must
    // be the ones asked about.
    const bool thisPrinters =
        printerName_.isEmpty() || (printerName_ == marginsPrinter_ && paperMillimetres() == marginsPaper_);
    return !thisPrinters || !queueMargins_;
}

QSizeF PrintTarget::paperMillimetres() const {
    // PDF files are laid out on A4 whatever paper the last printer had.
    const QPageSize paper = printerName_.isEmpty() ? wholeA4Page().pageSize() : setup().pageLayout.pageSize();
    return paper.size(QPageSize::Millimeter);
}

bool PrintTarget::firstFittedSheet() const {
    const QString printer = printerName_.isEmpty() ? QStringLiteral("PDF") : printerName_;
    if (fittedSheetPrinters_.contains(printer))
        return false;
    // Asking uses up the answer: each printer gets true once and false from then on, with all PDF
    // files counted as one printer.
    fittedSheetPrinters_ << printer;
    return true;
}

QString PrintTarget::describe() const {
    // Tests the states in the order newJob() does, so the text names the place where the next job
    // would go.
    if (!systemProblem_.isEmpty())
        return QStringLiteral("stampante di sistema sconosciuta");
    if (!printerName_.isEmpty())
        return QStringLiteral("stampante %1").arg(printerName_);
    return QStringLiteral("file PDF in %1 (%2%3, mai sovrascritti)")
        .arg(QDir::toNativeSeparators(pdfFolder_), pdfPrefix_, pdfNamePattern);
}

} // namespace tablino
