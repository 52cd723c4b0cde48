#include "printjob.h"

#include "drawingsurface.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace tablino {

PrintJob pdfJob(const QString& file) {
    auto writer = std::make_unique<QPdfWriter>(file);
    writer->setResolution(pageDpi);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    const QRectF area = writer->pageLayout().fullRectPixels(pageDpi);
    return PrintJob{std::move(writer), area, file};
}

Status runJob(const PrintJob& job, const std::function<Status(QPainter&)>& draw) {
    QPainter painter;
    if (!painter.begin(job.device.get())) {
        if (job.reservedFile)
            QFile::remove(job.where);
        return Failure{QStringLiteral("Non si può avviare la stampa su %1").arg(job.where)};
    }
    const Status drawn = draw(painter);
    if (!painter.end())
        return Failure{QStringLiteral("La stampa su %1 non si è conclusa").arg(job.where)};
    return drawn;
}

} // namespace tablino
