/*
 * Asks the scheduler for one queue's margins and boils the answer down to four millimetre values
 * or a failure clause. Media entries of the paper's size are merged first; if that leaves a side
 * unknown, the queue's general supported margins take their place. Values stay in hundredths of a
 * millimetre until the end, with -1 standing for one the answer did not give.
 */
#include "queuemargins.h"

#include <cups/cups.h>

#include <QtMath>

#include <algorithm>
#include <iterator>

namespace tablino {

namespace {

// IPP measures media in hundredths of a millimetre.
constexpr double hundredthsPerMillimetre = 100;
// Paper sizes come rounded from points: a millimetre apart is the same paper.
constexpr int sizeTolerance = 100;

// Gives -1 when the collection has no integer of that name, which keeps a missing margin apart
// from a genuine 0.
int collectionInteger(ipp_t* collection, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? ippGetInteger(attribute, 0) : -1;
}

// A4 rounded to 595 by 842 points comes to 20990 by 29704, within 100 of a listed 21000 by 29700;
// Letter, 21590 by 27940, is too far off on both sides.
bool sameSize(ipp_t* mediaSize, const QSizeF& paper) {
    const int x = collectionInteger(mediaSize, "x-dimension");
    const int y = collectionInteger(mediaSize, "y-dimension");
    const int wide = qRound(paper.width() * hundredthsPerMillimetre);
    const int high = qRound(paper.height() * hundredthsPerMillimetre);
    const auto near = [](int a, int b) { return std::abs(a - b) <= sizeTolerance; };
    return (near(x, wide) && near(y, high)) || (near(x, high) && near(y, wide));
}

// Each side grows on its own, so the result may join sides of different entries: left margins of
// 300 and 500 give 500, that is 5 mm. A borderless 0 counts as known; a side given only -1 does
// not.
struct Widest {
    int left = -1, top = -1, right = -1, bottom = -1;
    void take(int l, int t, int r, int b) {
        left = std::max(left, l);
        top = std::max(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    bool known() const { return left >= 0 && top >= 0 && right >= 0 && bottom >= 0; }
    QMarginsF millimetres() const {
        return QMarginsF(left, top, right, bottom) / hundredthsPerMillimetre;
    }
};

// The widest margins of the media collections for the paper.
Widest marginsForPaper(ipp_attribute_t* collections, const QSizeF& paper) {
    Widest widest;
    // An answer without the database gives a null `collections`: the loop is skipped and the
    // result stays unknown, which sends the caller to its fallback.
    for (int index = 0; collections && index < ippGetCount(collections); ++index) {
        ipp_t* media = ippGetCollection(collections, index);
        ipp_attribute_t* size = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
        if (!size || !sameSize(ippGetCollection(size, 0), paper))
            continue;
        widest.take(collectionInteger(media, "media-left-margin"), collectionInteger(media, "media-top-margin"),
                    collectionInteger(media, "media-right-margin"),
                    collectionInteger(media, "media-bottom-margin"));
    }
    return widest;
}

int widestSupported(ipp_t* printer, const char* name) {
    ipp_attribute_t* supported = ippFindAttribute(printer, name, IPP_TAG_INTEGER);
    int widest = -1;
    for (int index = 0; supported && index < ippGetCount(supported); ++index)
        widest = std::max(widest, ippGetInteger(supported, index));
    return widest;
}

} // namespace

QueueMargins askQueueMargins(const QString& printer, const QSizeF& paperMillimetres,
                             std::chrono::milliseconds deadline) {
    QueueMargins margins{printer, std::nullopt, {}};
    // The deadline starts counting here, so connecting and asking share it.
    SchedulerConnection connection(deadline);
    IppMessage request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 connection.queueUri(queueName(printer)).toUtf8().constData());
    static const char* const wanted[] = {"media-col-database", "media-left-margin-supported",
                                         "media-top-margin-supported", "media-right-margin-supported",
                                         "media-bottom-margin-supported"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted),
                  nullptr, wanted);
    const IppMessage answer = connection.ask(std::move(request));
    // Covers a null answer as well as an error status; either way the connection holds the clause.
    if (!connection.accepted(answer.get())) {
        margins.failure = connection.failure();
        return margins;
    }
    Widest widest = marginsForPaper(
        ippFindAttribute(answer.get(), "media-col-database", IPP_TAG_BEGIN_COLLECTION), paperMillimetres);
    if (!widest.known()) {
        // One missing side discards all four, so database values are never mixed with the general
        // ones.
        widest = {};
        widest.take(widestSupported(answer.get(), "media-left-margin-supported"),
                    widestSupported(answer.get(), "media-top-margin-supported"),
                    widestSupported(answer.get(), "media-right-margin-supported"),
                    widestSupported(answer.get(), "media-bottom-margin-supported"));
    }
    if (widest.known())
        margins.millimetres = widest.millimetres();
    else
        margins.failure = QStringLiteral("la coda non dice i margini della sua stampante");
    return margins;
}

} // namespace tablino
