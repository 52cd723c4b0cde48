#pragma once

#include "station/result.h"

#include <QString>
#include <QStringList>

namespace tablino {

// One page of one message text drawn by the program's own page code, for looking at pages without a
// printer or a window.
struct RenderRequest {
    QString kind; // a name of renderKindNames()
    bool preview = false;
    int dpi = 150;       // printed page into PNG only
    QString messageFile; // an ordinary file path
    QString output;      // .pdf (vector A4) or .png
};

QStringList renderKindNames();

// Writes the output; on success the warning about the message text (empty when it was complete).
Result<QString> renderPage(const RenderRequest& request);

} // namespace tablino
