#pragma once

// What the suites of drawn pages share: the faces the pages are measured in, and ink on a picture.

#include <QImage>
#include <QRect>

#include <functional>

namespace tablino {

// The sheets and listings are laid out in the Windows faces; their metric twins (Liberation Sans for
// Microsoft Sans Serif, Liberation Mono for Courier New) give the same text geometry, any other face
// does not. Fails the test, saying what to install, where they are missing: call it from
// initTestCase(), so a suite that measures text stops there with that one message.
void requireFonts();

// Dark enough to be ink on paper.
bool isInk(QRgb pixel);
// Bounding box of the pixels inside `region` that `wanted` picks (empty when there are none).
QRect pixelBounds(const QImage& image, const QRect& region, const std::function<bool(QRgb)>& wanted);
QRect inkBounds(const QImage& image, const QRect& region);
int countPixels(const QImage& image, const std::function<bool(QRgb)>& wanted);
int inkPixels(const QImage& image);

} // namespace tablino
