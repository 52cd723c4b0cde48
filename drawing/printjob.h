#pragma once

#include "station/result.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace tablino {

enum class JobKind { Plain, Prociv, Rally };

// One print job: a fresh page device (a printer whose begin failed cannot be reused), its printable
// area in the coordinates of a painter begun on it (device pixels), and where the pages go, named
// for the status line (a printer name or a PDF file).
struct PrintJob {
    // A PDF job writes here, to partFileName(where), and the file takes its name only once written
    // whole. Declared before the device, which writes into it.
    std::unique_ptr<QFile> partFile;
    std::unique_ptr<QPagedPaintDevice> device;
    QRectF printableArea;
    QString where;
    // `where` was claimed for this job (its part file created empty): a file of that name is never
    // replaced. Otherwise, as for the page renderer's output, it is.
    bool reservedFile = false;
};

// Where a PDF job writes until its file is whole.
QString partFileName(const QString& pdfFile);

// A PDF file of A4 pages with no margins at the page resolution: its printable area is the whole
// page. Written without any printer object, so no print service is ever asked.
PrintJob pdfJob(const QString& file);

// Begins the job, lets `draw` fill its pages and ends it. A PDF job then checks that its file was
// written whole and gives it its name; any failure removes the part file, so it leaves no PDF behind
// and gives a reserved name back.
Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw);

} // namespace tablino
