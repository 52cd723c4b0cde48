#pragma once

#include "station/result.h"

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
    std::unique_ptr<QPagedPaintDevice> device;
    QRectF printableArea;
    QString where;
    bool reservedFile = false; // a PDF file this program named and created empty for the job
};

// A PDF file of A4 pages with no margins at the page resolution: its printable area is the whole
// page. Written without any printer object, so no print service is ever asked.
PrintJob pdfJob(const QString& file);

// Begins the job, lets `draw` fill its pages and ends it. A job that cannot begin gives its reserved
// file back, so a failure leaves no empty PDF behind.
Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw);

} // namespace tablino
