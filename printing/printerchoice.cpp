/*
 * Copies a print target's state into a QPrinter before the dialog opens, and back again once the
 * operator has chosen. The output format tells the two cases apart in both directions: native for
 * a printer with its set-up, PDF for files.
 */
#include "printerchoice.h"

#include <QPrinter>

namespace tablino {

namespace {

using Sides = PrintTarget::PrinterSetup::Sides;

// The functions below cast between the two enums by value, so a reordering on either side must
// stop the build rather than swap the sides printed.
static_assert(int(Sides::OneSided) == QPrinter::DuplexNone && int(Sides::PrintersOwn) == QPrinter::DuplexAuto &&
              int(Sides::LongEdge) == QPrinter::DuplexLongSide && int(Sides::ShortEdge) == QPrinter::DuplexShortSide);

} // namespace

PrintTarget::PrinterSetup setupOf(const QPrinter& printer) {
    return {printer.pageLayout(), Sides(printer.duplex()), printer.colorMode() == QPrinter::GrayScale,
            printer.copyCount()};
}

void applySetup(const PrintTarget::PrinterSetup& setup, QPrinter& printer) {
    printer.setPageLayout(setup.pageLayout);
    printer.setDuplex(QPrinter::DuplexMode(setup.sides));
    printer.setColorMode(setup.greyscale ? QPrinter::GrayScale : QPrinter::Color);
    printer.setCopyCount(setup.copies);
}

void prepareChoice(const PrintTarget& target, QPrinter& choice) {
    // While the system's printer is unknown, the dialog opens on the PDF file instead.
    if (!target.printerName().isEmpty() && target.systemPrinterProblem().isEmpty()) {
        choice.setOutputFormat(QPrinter::NativeFormat);
        choice.setPrinterName(target.printerName());
        applySetup(target.setup(), choice);
        return;
    }
    choice.setOutputFormat(QPrinter::PdfFormat);
    choice.setOutputFileName(target.pdfChoiceFile());
}

void adoptChoice(PrintTarget& target, const QPrinter& chosen) {
    // An untouched PDF choice returns the name pattern as its file name, which usePdfFile() turns
    // back into the same folder and prefix.
    if (chosen.outputFormat() == QPrinter::PdfFormat)
        target.usePdfFile(chosen.outputFileName());
    else
        target.usePrinter(chosen.printerName(), setupOf(chosen));
}

} // namespace tablino
