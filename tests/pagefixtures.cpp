/*
 * Checks that the measuring faces are installed and finds or counts chosen pixels in a picture.
 * Both scans bring the picture to 32-bit pixels, walk its scan lines and leave the choice to a
 * predicate; the ink versions pass isInk().
 */
#include "pagefixtures.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtTest>

namespace tablino {

// Both families are looked up before failing, so one message names everything to install.
void requireFonts() {
    QStringList missing;
    for (const char* family : {"Liberation Sans", "Liberation Mono"}) {
        if (!QFontDatabase::hasFamily(QLatin1String(family)))
            missing << QLatin1String(family);
    }
    if (!missing.isEmpty())
        QFAIL(qPrintable(
            missing.join(QStringLiteral(", ")) +
            QStringLiteral(" missing: text geometry is measured in these faces; install fonts-liberation")));
}

// Judges weighted brightness and ignores transparency: pure red has a grey value of 87 and is ink,
// pure yellow has 215 and is not.
bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

namespace {

// Scan lines of 32-bit pixels as QImage::pixel() gives them.
QImage argb(const QImage& image) {
    // Other formats would be misread when their lines are taken as QRgb values.
    const bool asPixels = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    return asPixels ? image : image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The region is clipped to the picture, so it may reach beyond the edges. Hits at (3,2) and (5,4)
// give a 3x3 rectangle at (3,2).
QRect pixelBounds(const QImage& image, const QRect& region, const std::function<bool(QRgb)>& wanted) {
    const QImage pixels = argb(image);
    QRect found;
    const QRect area = region.intersected(pixels.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (wanted(line[x]))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

QRect inkBounds(const QImage& image, const QRect& region) {
    return pixelBounds(image, region, isInk);
}

int countPixels(const QImage& image, const std::function<bool(QRgb)>& wanted) {
    const QImage pixels = argb(image);
    int found = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            found += wanted(line[x]) ? 1 : 0;
    }
    return found;
}

int inkPixels(const QImage& image) {
    return countPixels(image, isInk);
}

} // namespace tablino
