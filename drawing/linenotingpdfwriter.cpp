/*
 * Keeps one list of drawn lines per PDF page: newPage opens a list once Qt has started the page,
 * and noteLine appends to the last.
 */
#include "linenotingpdfwriter.h"

#include <QPainter>

namespace tablino {

LineNotingPdfWriter::LineNotingPdfWriter(QIODevice* device)
    : QPdfWriter(device) {}

bool LineNotingPdfWriter::newPage() {
    if (!QPdfWriter::newPage())
        return false;
    pages_.append(PageLines());
    return true;
}

void LineNotingPdfWriter::noteLine(QPainter& painter, DrawnLine line) {
    if (auto* pdf = dynamic_cast<LineNotingPdfWriter*>(painter.device()))
        pdf->pages_.last().append(std::move(line));
}

} // namespace tablino
