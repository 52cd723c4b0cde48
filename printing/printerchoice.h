#pragma once

#include "printtarget.h"

class QPrinter;

namespace tablino {

// The printer-selection dialog's side of a print target. Qt's dialog works on a QPrinter, which brings
// Qt Widgets with it: the engine and a station without a screen never load it.

PrintTarget::PrinterSetup setupOf(const QPrinter& printer);
void applySetup(const PrintTarget::PrinterSetup& setup, QPrinter& printer);
// Sets the dialog's printer to the target, so that accepting the dialog as it opens changes nothing:
// the printer in use with its set-up, or the PDF folder's name pattern.
void prepareChoice(const PrintTarget& target, QPrinter& choice);
// Takes over the choice made in the dialog: a printer with its set-up, or "print to file".
void adoptChoice(PrintTarget& target, const QPrinter& chosen);

} // namespace tablino
