#include "pagerender.h"

#include "pngfile.h"

#include "plainlisting.h"
#include "previewimage.h"
#include "printjob.h"
#include "sheetkind.h"
#include "sheetpage.h"

#include "station/stationfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <functional>
#include <optional>

namespace tablino {

namespace {

const QString plainKindName = QStringLiteral("testo");

// The page being drawn: its printable area in device pixels and the request for a further page
// (false where the output holds a single page).
struct PageArea {
    QRectF area;
    std::function<bool()> newPage;
};

// What a page draws, read from the message file before the output file exists, so that a text that
// cannot be read leaves no file: a sheet's values, or, where there is no kind, the plain listing's lines.
struct PageContent {
    const SheetKind* kind = nullptr;
    std::optional<SheetValues> sheet;
    TextLines listing;
};

Result<PageContent> readPageContent(const SheetKind* kind, const QString& messageFile) {
    if (kind) {
        const Result<SheetValues> values = valuesForOutput(*kind, readSheetTextFile(*kind, messageFile));
        if (!values)
            return values.failure();
        return PageContent{kind, values.value(), {}};
    }
    const Result<TextLines> text = readTextFileLines(messageFile);
    if (!text)
        return text.failure();
    return PageContent{nullptr, std::nullopt, text.value()};
}

// The plain listing with the default settings' header lines, margin and font.
Result<QString> drawPlainPage(QPainter& painter, const PageArea& page, const TextLines& text) {
    const PlainLayout layout{QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("Courier New"), 10};
    const Result<QStringList> drawn = drawPlainListing(painter, page.area, text.lines, layout, page.newPage);
    if (!drawn)
        return drawn.failure();
    return (drawn.value() + text.warnings).join(QStringLiteral("; "));
}

// A sheet kind's printed page, or the plain listing where there is no kind.
Result<QString> drawPrintedPage(const PageContent& content, QPainter& painter, const PageArea& page) {
    if (!content.kind)
        return drawPlainPage(painter, page, content.listing);
    drawSheetPage(painter, page.area, *content.kind, *content.sheet);
    return sheetWarning(*content.sheet);
}

Result<QString> writePdf(const PageContent& content, const QString& output) {
    const PrintJob job = pdfJob(output);
    QString warning;
    const Status printed = runJob(job, [&](QPainter& painter) -> Status {
        const PageArea page{job.printableArea, [&job] { return job.device->newPage(); }};
        const Result<QString> drawn = drawPrintedPage(content, painter, page);
        if (!drawn)
            return drawn.failure();
        warning = drawn.value();
        return success();
    });
    if (!printed)
        return printed.failure();
    return warning;
}

// A page drawn in greys alone is written as an 8-bit grey PNG: the same pixels in a third of the bytes,
// encoded in a fraction of the time. A page with any other pixel is written as drawn.
QImage greyIfLossless(const QImage& image) {
    if (image.format() != QImage::Format_RGB32)
        return image;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    grey.setDotsPerMeterX(image.dotsPerMeterX());
    grey.setDotsPerMeterY(image.dotsPerMeterY());
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* colour = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* level = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb red = qRed(colour[x]);
            if ((colour[x] & 0xFFFFFF) != red * 0x010101)
                return image;
            level[x] = static_cast<uchar>(red);
        }
    }
    return grey;
}

Result<QString> writePng(const PageContent& content, const RenderRequest& request) {
    QImage image;
    Result<QString> drawn = QString();
    if (request.preview) {
        const SheetKind& kind = *content.kind;
        image = renderPreview(kind.preview, kind.previewBackground,
                              [&](DrawingSurface& surface) { kind.drawPreview(surface, *content.sheet); });
        drawn = sheetWarning(*content.sheet);
    } else {
        image = blankPage(request.dpi);
        QPainter painter(&image);
        const PageArea page{image.rect(), [] { return false; }};
        drawn = drawPrintedPage(content, painter, page);
    }
    if (!drawn)
        return drawn;
    if (!writePngFile(greyIfLossless(image), request.output))
        return Failure{QStringLiteral("Non si può scrivere il file %1").arg(request.output)};
    return drawn;
}

} // namespace

QStringList renderKindNames() {
    QStringList names = sheetKindNames();
    names.insert(1, plainKindName);
    return names;
}

Result<QString> renderPage(const RenderRequest& request) {
    if (QFileInfo(request.messageFile).isDir())
        return Failure{QStringLiteral("%1 è una cartella, non il file di un messaggio")
                           .arg(QDir::toNativeSeparators(request.messageFile))};
    const SheetKind* kind = findSheetKind(request.kind);
    if (!kind && request.kind != plainKindName)
        return Failure{QStringLiteral("Tipo di pagina sconosciuto \"%1\" (tipi: %2)")
                           .arg(request.kind, renderKindNames().join(QStringLiteral(", ")))};
    if (request.preview && !kind)
        return Failure{QStringLiteral("Il tipo %1 non ha anteprima").arg(request.kind)};
    if (!QFileInfo(request.messageFile).isFile())
        return Failure{QStringLiteral("Il file del messaggio %1 non esiste").arg(request.messageFile)};
    if (request.dpi < 1 || request.dpi > 2400)
        return Failure{QStringLiteral("Risoluzione %1 dpi fuori misura (da 1 a 2400)").arg(request.dpi)};

    const QString suffix = QFileInfo(request.output).suffix().toLower();
    const bool png = suffix == QLatin1String("png");
    if (!png && suffix != QLatin1String("pdf"))
        return Failure{QStringLiteral("Il file di uscita %1 deve finire in .pdf o .png").arg(request.output)};
    if (!png && request.preview)
        return Failure{QStringLiteral("L'anteprima si scrive solo in PNG")};
    const Result<PageContent> content = readPageContent(kind, request.messageFile);
    if (!content)
        return content.failure();
    return png ? writePng(content.value(), request) : writePdf(content.value(), request.output);
}

} // namespace tablino
