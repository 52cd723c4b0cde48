#pragma once

#include "sheetpreview.h"

struct Station;

// The RALLY preview: the timing sheet of the station's edition on screen, drawn again from the
// Current message's text file at every repaint. A missing or short file shows the sheet with what
// there is.
class Form5 : public SheetPreview {
    Q_OBJECT

  public:
    explicit Form5(const Station& station);
};
