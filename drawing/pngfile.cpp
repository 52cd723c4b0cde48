/*
 * Encodes a QImage as an 8-bit grey or RGB PNG, with libpng writing into a QFile through two
 * callbacks. The outer function fixes the pixel format and owns the file and libpng's structs, so
 * they are released even when a libpng error jumps out of the encoding.
 */
#include "pngfile.h"

#include <QFile>
#include <QImage>

#include <png.h>

#include <csetjmp>

namespace tablino {

namespace {

void writeToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<QFile*>(png_get_io_ptr(png));
    // png_error does not return: a short write jumps back to the setjmp in encode, which then
    // gives false.
    if (file->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "write failed");
}

void flushFile(png_structp png) {
    static_cast<QFile*>(png_get_io_ptr(png))->flush();
}

// libpng reports its errors by longjmp: nothing with a destructor lives in this frame.
bool encode(png_structp png, png_infop info, const QImage& image) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool grey = image.format() == QImage::Format_Grayscale8;
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Both sides count in dots per metre, so 150 dpi goes through as about 5906.
    png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                 PNG_RESOLUTION_METER);
    // On a page of text and rules one filter does as well as the search for the best, in a fraction
    // of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // Going by scan line skips QImage's padding: an RGB row 3 pixels wide has 9 bytes but takes up
    // 12.
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

bool writePngFile(const QImage& image, const QString& path) {
    const QImage rows =
        image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_RGB888);
    QFile file(path);
    // The null test comes first, so a null image does not truncate an existing file.
    if (rows.isNull() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &file, writeToFile, flushFile);
        written = encode(png, info, rows);
    }
    png_destroy_write_struct(&png, &info);
    // QFile buffers its writes, so a full disk may show only at this flush.
    return written && file.flush() && file.error() == QFileDevice::NoError;
}

} // namespace tablino
