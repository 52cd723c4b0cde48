#pragma once

#include "station/result.h"

#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace tablino {

enum class JobKind { Plain, Prociv, Rally };

// What a printer's job hands to the printer's queue once its PDF file is whole; the printing layer's.
struct PrinterHandOver;

// One print job: a fresh page device, its printable area in the coordinates of a painter begun on it
// (device pixels), and where the pages go, named for the status line (a printer name or a PDF file).
struct PrintJob {
    // The job writes here, to partFileName(pdfFile), and the file takes its name only once written
    // whole. Declared before the device, which writes into it.
    std::unique_ptr<QFile> partFile;
    std::unique_ptr<QPagedPaintDevice> device;
    // The whole page, and the part of it the printer puts ink on, in the painter's coordinates.
    QRectF pageArea;
    QRectF printableArea;
    QString where;
    QString pdfFile;
    // `pdfFile` was claimed for this job (its part file created empty): a file of that name is never
    // replaced. Otherwise, as for the page renderer's output, it is.
    bool reservedFile = false;
    // Set for a job to a printer: its whole PDF file is then handed to the printer's queue, off the
    // window's thread; the job is printed only when the queue says so.
    std::shared_ptr<const PrinterHandOver> handOver;
};

// A file that ends as a whole PDF does.
bool isWholePdf(const QString& path);

// Where a PDF job writes until its file is whole.
QString partFileName(const QString& pdfFile);

// A4, no margins: the printable area is the whole page.
QPageLayout wholeA4Page();

// A PDF file of pages laid out so, at the page resolution; the printable area is inside the layout's
// margins and then inside `unprintable` (millimetres a printer cannot reach, from each edge of the
// paper). Written without any printer object, so no print service is ever asked.
PrintJob pdfJob(const QString& file, const QPageLayout& layout = wholeA4Page(),
                const QMarginsF& unprintable = {});

// Begins the job, lets `draw` fill its pages and ends it, then checks that its file was written whole
// and gives it its name; any failure removes the part file, so it leaves no PDF behind and gives a
// reserved name back.
Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw);

} // namespace tablino
