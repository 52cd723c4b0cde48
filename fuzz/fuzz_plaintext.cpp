// A message text decoded into lines and drawn as a plain listing, with fuzzed header lines and margin.

#include "fuzzing.h"

#include "drawing/plainlisting.h"
#include "station/nodaria/text1252.h"
#include "station/stationfiles.h"

#include <QImage>
#include <QPainter>

#include <cstdint>

using namespace tablino;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first line gives the two fields, the rest is the text.
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QStringList fields = decode1252(bytes.left(lineEnd < 0 ? 0 : lineEnd)).split(QLatin1Char(' '));
    fuzzing::writeStationFile(QStringLiteral("mail/00000001.MES"),
                              lineEnd < 0 ? bytes : bytes.mid(lineEnd + 1));
    const Result<TextLines> text =
        readMessageLines(fuzzing::stationFolder(), QStringLiteral("mail\\00000001.MES"));
    if (!text)
        return 0;
    const PlainLayout layout{fields.value(0), fields.value(1), QStringLiteral("Courier New"), 10};
    QImage page(80, 120, QImage::Format_RGB32);
    page.setDotsPerMeterX(1181);
    page.setDotsPerMeterY(1181);
    QPainter painter(&page);
    int pages = 0;
    drawPlainListing(painter, page.rect(), text.value().lines, layout, [&] { return ++pages < 3; });
    return 0;
}
