#pragma once

// The fixture of the suites that print through a station of the engine's.

#include "engine/station.h"
#include "fixtures.h"
#include "tools/feed/samples.h"

#include <QString>
#include <QTemporaryDir>

namespace tablino {

// A station folder and, apart from it, the folder that receives the printed PDF pages.
class PrintingFixture : public StationFixture {
  public:
    QString pdfFolder() const { return pdfs_.path(); }
    QString pdfPath(const QString& name) const { return pdfs_.filePath(name); }

    // A station of `edition` on this folder that prints into the PDF folder.
    Station printingStation(Edition edition) const;
    // Such a station whose current message is a `kind` sample appended as `number`.
    Station stationWithMessage(SampleKind kind, Edition edition, qint32 number);

  private:
    QTemporaryDir pdfs_;
};

} // namespace tablino
