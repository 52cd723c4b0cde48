// A PROCIV or RALLY message text (the first byte chooses) read and drawn on a small page.

#include "fuzzing.h"

#include "drawing/sheetkind.h"
#include "drawing/sheetpage.h"

#include <cstdint>

using namespace tablino;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the sheet, so an empty input has none to read, and size - 1 below
    // would wrap around.
    if (size == 0)
        return 0;
    const QStringList names = sheetKindNames();
    // The remainder keeps every byte value within the list: with two names, byte 5 takes index 1.
    // The name comes from the list itself, so the lookup is dereferenced directly.
    const SheetKind& kind = *findSheetKind(names[data[0] % names.size()]);
    fuzzing::writeStationFile(
        QStringLiteral("mail/00000001.MES"),
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    CurrentMessage message;
    setMessageText(message, fuzzing::stationFolder(), 1);
    const SheetValues values = kind.readValues(readSheetText(kind, fuzzing::stationFolder(), message));
    renderSheetPage(20, [&](DrawingSurface& surface) { kind.drawPrinted(surface, values); });
    return 0;
}
