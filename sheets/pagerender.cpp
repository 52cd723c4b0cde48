/*
 * Renders one message file to a PDF or PNG without a station or a window. renderPage checks the
 * request, finds the kind in a table of drawing functions and passes both to the writer for the
 * output's suffix. The writer prepares a painter and describes its page, and the kind's function
 * draws on it. A warning about the message text travels back as the value of a successful result,
 * while a failure means that no usable page was made.
 */
#include "pagerender.h"

#include "procivform.h"
#include "rallysheet.h"
#include "server/plainprinter.h"
#include "server/stationfiles.h"
#include "sheetpreview.h"
#include "sheetprinter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <functional>
#include <optional>

namespace {

// The page a kind draws on: its printable area in device pixels, the line-width scale of the device
// and the request for a further page (false where the output holds a single page).
struct PageArea {
    QRectF area;
    // Line widths are meant for 300 dpi: that resolution gives 1.0, and 600 dpi gives 2.0.
    double lineWidthScale;
    std::function<bool()> newPage;
};

// Each kind draws its printed page and, where it has one, its preview; both return the warning about
// the message text.
struct RenderKind {
    const char* name;
    // Plain function pointers, so whatever distinguishes one kind from another must be fixed in
    // the function itself.
    Result<QString> (*printed)(QPainter& painter, const PageArea& page, const QString& messageFile);
    const PreviewLayout* previewLayout;    // nullptr: no preview
    std::optional<QRgb> previewBackground; // nullopt: the system's window background
    QString (*preview)(DrawingSurface& surface, const QString& messageFile);
};

Result<QString> procivPrinted(QPainter& painter, const PageArea& page, const QString& messageFile) {
    const ProcivEntries entries = readProcivEntriesFromFile(messageFile);
    drawPrintedSheet(painter, page.area, page.lineWidthScale, [&](DrawingSurface& surface) {
        drawProcivForm(surface, entries.lines, ProcivRendering::Printed);
    });
    return entries.warning;
}

QString procivPreview(DrawingSurface& surface, const QString& messageFile) {
    const ProcivEntries entries = readProcivEntriesFromFile(messageFile);
    drawProcivForm(surface, entries.lines, ProcivRendering::Preview);
    return entries.warning;
}

// The plain listing with the default settings' header lines, margin and font.
Result<QString> plainPrinted(QPainter& painter, const PageArea& page, const QString& messageFile) {
    // An unreadable file is a failure here, whereas the form and the timing sheet draw what they
    // have and return a warning.
    const Result<QStringList> lines = readTextFileLines(messageFile);
    if (!lines)
        return lines.failure();
    const PlainLayout layout{QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("Courier New"), 10};
    const Status drawn = drawPlainListing(painter, page.area, lines.value(), layout, page.newPage);
    if (!drawn)
        return drawn.failure();
    // The listing has no warning of its own, so success is an empty one.
    return QString();
}

// The heading is a template argument because the table's function pointers have no parameter for
// it; each heading gives a separate function with the common signature.
template <RallyHeading heading>
Result<QString> rallyPrinted(QPainter& painter, const PageArea& page, const QString& messageFile) {
    const RallySheetData sheet = readRallySheetFromFile(messageFile);
    drawPrintedSheet(painter, page.area, page.lineWidthScale, [&](DrawingSurface& surface) {
        drawRallySheet(surface, sheet, heading, RallyRendering::Printed);
    });
    return sheet.warning;
}

template <RallyHeading heading> QString rallyPreview(DrawingSurface& surface, const QString& messageFile) {
    const RallySheetData sheet = readRallySheetFromFile(messageFile);
    drawRallySheet(surface, sheet, heading, RallyRendering::Preview);
    return sheet.warning;
}

// RALLY sheets add their rows here.
const RenderKind renderKinds[] = {
    {"prociv", procivPrinted, &procivPreviewLayout, std::nullopt, procivPreview},
    {"testo", plainPrinted, nullptr, std::nullopt, nullptr},
    {"rally", rallyPrinted<RallyHeading::Federation>, &rallyPreviewLayout, rallyPreviewBackground,
     rallyPreview<RallyHeading::Federation>},
    {"rally-club", rallyPrinted<RallyHeading::Club>, &rallyPreviewLayout, rallyPreviewBackground,
     rallyPreview<RallyHeading::Club>},
};

// The comparison is case-sensitive: "prociv" is found, "PROCIV" gives nullptr.
const RenderKind* findKind(const QString& name) {
    for (const RenderKind& kind : renderKinds) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

Result<QString> writePdf(const RenderKind& kind, const RenderRequest& request) {
    // reservedFile stays false because the caller named the output, so it is not a file that
    // runJob may give back when the job cannot begin.
    const PrintJob job{newA4PdfPrinter(request.output), request.output};
    QPrinter& printer = *job.printer;
    // The drawing function can return just a Status to runJob, so the warning is carried out
    // through this variable.
    QString warning;
    const Status printed = runJob(job, [&](QPainter& painter) -> Status {
        const PageArea page{printableArea(printer), printer.resolution() / 300.0,
                            [&printer] { return printer.newPage(); }};
        const Result<QString> drawn = kind.printed(painter, page, request.messageFile);
        if (!drawn)
            return drawn.failure();
        warning = drawn.value();
        return success();
    });
    if (!printed)
        return printed.failure();
    return warning;
}

// A preview request must name a kind that has one, since both its layout and its function are used
// unchecked; renderPage ensures this.
Result<QString> writePng(const RenderKind& kind, const RenderRequest& request) {
    QImage image;
    Result<QString> drawn = QString();
    if (request.preview) {
        QString warning;
        const std::optional<QColor> background =
            kind.previewBackground ? std::optional<QColor>(QColor(*kind.previewBackground)) : std::nullopt;
        // The preview's size comes from its layout at screen resolution, so request.dpi plays no
        // part.
        image = renderPreview(*kind.previewLayout, background, [&](DrawingSurface& surface) {
            warning = kind.preview(surface, request.messageFile);
        });
        drawn = warning;
    } else {
        image = blankPage(request.dpi);
        // The painter's scope ends with this branch, so painting is finished before the image is
        // saved.
        QPainter painter(&image);
        // At 150 dpi the line scale is 0.5. newPage refuses because a PNG has room for one page.
        const PageArea page{image.rect(), request.dpi / 300.0, [] { return false; }};
        drawn = kind.printed(painter, page, request.messageFile);
    }
    // Leaving before the save means a failed drawing does not touch the output file.
    if (!drawn)
        return drawn;
    if (!image.save(request.output, "PNG"))
        return Failure{QStringLiteral("Non si può scrivere il file %1").arg(request.output)};
    return drawn;
}

} // namespace

// Names come in table order, which is also the order shown in the unknown-kind message.
QStringList renderKindNames() {
    QStringList names;
    for (const RenderKind& kind : renderKinds)
        names << QLatin1String(kind.name);
    return names;
}

// The checks come before either writer is called, so a refused request leaves an existing output
// file as it was.
Result<QString> renderPage(const RenderRequest& request) {
    const RenderKind* kind = findKind(request.kind);
    if (!kind)
        return Failure{QStringLiteral("Tipo di pagina sconosciuto \"%1\" (tipi: %2)")
                           .arg(request.kind, renderKindNames().join(QStringLiteral(", ")))};
    if (request.preview && !kind->preview)
        return Failure{QStringLiteral("Il tipo %1 non ha anteprima").arg(request.kind)};
    if (!QFileInfo(request.messageFile).isFile())
        return Failure{QStringLiteral("Il file del messaggio %1 non esiste").arg(request.messageFile)};
    // Applied to every request, even a PDF or a preview, whose size does not depend on this value.
    if (request.dpi < 1 || request.dpi > 2400)
        return Failure{QStringLiteral("Risoluzione %1 dpi fuori misura (da 1 a 2400)").arg(request.dpi)};

    // Lower-casing lets "PAGE.PDF" pass; for "page.1.png" the suffix is the part after the last
    // dot, "png".
    const QString suffix = QFileInfo(request.output).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return writePng(*kind, request);
    if (suffix == QLatin1String("pdf") && !request.preview)
        return writePdf(*kind, request);
    if (suffix == QLatin1String("pdf"))
        return Failure{QStringLiteral("L'anteprima si scrive solo in PNG")};
    return Failure{QStringLiteral("Il file di uscita %1 deve finire in .pdf o .png").arg(request.output)};
}
