#include "printjob.h"

#include "drawingsurface.h"
#include "linenotingpdfwriter.h"
#include "pdflinespans.h"
#include "pdfspacenames.h"

#include "station/hostfiles.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace tablino {

namespace {

// Each line drawn on the job's pages carries its text for readers that copy by the gaps between glyphs;
// a job whose device notes no lines is written as Qt wrote it.
bool spanLines(const PrintJob& job) {
    const auto* lines = dynamic_cast<const LineNotingPdfWriter*>(job.device.get());
    return !lines || spanPdfLines(*job.partFile, lines->pages());
}

// The PDF engine reports no failed write (QPainter::end() succeeds on a full disk): every byte must
// have reached the file, and the file must end as a PDF does, before it takes its name. A PDF that is
// the job's result is synced to the disk with its name, so the log and the state written after the
// job never outlive it; a printer's PDF is only a scratch copy for its queue.
Status placePdf(const PrintJob& job) {
    QFile& part = *job.partFile;
    const bool kept = !job.handOver;
    const bool written = nameSpacesAsSpaces(part) && spanLines(job) &&
                         (kept ? syncToDisk(part) : part.flush()) && part.error() == QFileDevice::NoError;
    part.close();
    if (!written || !isWholePdf(part.fileName()))
        return Failure{QStringLiteral("Il file %1 non è stato scritto per intero").arg(job.pdfFile), FailureKind::NotWritten};
    if (!job.reservedFile)
        QFile::remove(job.pdfFile);
    if (!QFile::rename(part.fileName(), job.pdfFile))
        return Failure{QStringLiteral("Il file %1 non ha potuto prendere il suo nome").arg(job.pdfFile), FailureKind::NotWritten};
    if (kept && !syncFolderOf(job.pdfFile))
        return Failure{QStringLiteral("Il nome del file %1 non è stato scritto sul disco").arg(job.pdfFile), FailureKind::NotWritten};
    return success();
}

Status givingBack(const PrintJob& job, const Status& status) {
    if (!status) {
        job.partFile->close();
        job.partFile->remove();
    }
    return status;
}

Status printedOn(const PrintJob& job, const std::function<Status(QPainter&)>& draw) {
    QFile* const part = job.partFile.get();
    // Read as well: its spaces are named once Qt has written it.
    if (!part->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return Failure{
            QStringLiteral("Non si può scrivere il file %1 (%2)").arg(job.pdfFile, part->errorString())};
    QPainter painter;
    if (!painter.begin(job.device.get()))
        return Failure{QStringLiteral("Non si può avviare la stampa su %1").arg(job.where)};
    const Status drawn = draw(painter);
    if (!painter.end())
        return Failure{QStringLiteral("La stampa su %1 non si è conclusa").arg(job.where)};
    if (!drawn)
        return drawn;
    return placePdf(job);
}

} // namespace

// A PDF ends with its end-of-file mark, whitespace allowed after it.
bool isWholePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    if (!file.seek(std::max<qint64>(0, file.size() - 1024)))
        return false;
    return file.read(1024).trimmed().endsWith("%%EOF");
}

QString partFileName(const QString& pdfFile) {
    return pdfFile + QStringLiteral(".part");
}

QPageLayout wholeA4Page() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

PrintJob pdfJob(const QString& file, const QPageLayout& layout, const QMarginsF& unprintable) {
    auto part = std::make_unique<QFile>(partFileName(file));
    auto writer = std::make_unique<LineNotingPdfWriter>(part.get());
    writer->setResolution(pageDpi);
    writer->setPageLayout(layout);
    // The painter's origin is the corner of the area inside the margins.
    const QRectF page(QPointF(0, 0), writer->pageLayout().paintRectPixels(pageDpi).size());
    const double pixelsPerMillimetre = pageDpi / 25.4;
    const QRectF printable = page.marginsRemoved(unprintable * pixelsPerMillimetre);
    return PrintJob{std::move(part), std::move(writer), page, printable, file, file, false, {}};
}

Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw) {
    return givingBack(job, printedOn(job, draw));
}

} // namespace tablino
