#pragma once

#include "sheetpreview.h"

struct Station;

// The PROCIV preview: the filled-in form on screen, drawn again from the Current message's text file
// at every repaint. A missing or short file shows the form with what there is.
class Form6 : public SheetPreview {
    Q_OBJECT

  public:
    explicit Form6(const Station& station);
};
