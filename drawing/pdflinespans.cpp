#include "pdflinespans.h"

#include "linespans.h"

#include <QByteArrayView>
#include <QFile>

// zlib only reads its input: so its pointers say.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <optional>

namespace tablino {

namespace {

// Far beyond any PDF we draw: a page of a listing at one point, every column filled, inflates to
// about 50 MB. A larger file is left without spans; a page's drawing said to inflate further is
// damaged.
constexpr qint64 largestPdf = 256 * 1024 * 1024;
constexpr qsizetype largestDrawing = 256 * 1024 * 1024;

// Bytes of the file put in place of others.
struct Replacement {
    qsizetype from = 0;
    qsizetype to = 0;
    QByteArray bytes;
};

std::optional<QByteArray> inflated(QByteArrayView deflated) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<const Bytef*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK && out.size() < largestDrawing) {
        const qsizetype had = out.size();
        out.resize(std::min(largestDrawing, std::max<qsizetype>(64 * 1024, 2 * had)));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        stream.avail_out = static_cast<uInt>(out.size() - had);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// zlib's level 3 deflates a page's drawing in a third of the time of the default level Qt uses, for a
// file about a quarter larger (a few kilobytes a page), which neither a printer's queue nor the disk
// minds.
constexpr int compressionLevel = 3;

std::optional<QByteArray> deflated(const QByteArray& content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
                  static_cast<uLong>(content.size()), compressionLevel) != Z_OK)
        return std::nullopt;
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// A PDF as Qt writes one: a single cross-reference section, "n 0 obj" at each object's offset, every
// name and reference between line breaks or spaces. Every read is checked against the file's end.
class QtPdf {
  public:
    explicit QtPdf(QByteArrayView bytes)
        : bytes_(bytes) {}

    bool readCrossReferences();
    std::optional<QList<int>> pageObjects() const;
    // The replacements that span the lines of a page; none where the page is left as written.
    // Nullopt where its drawing is damaged.
    std::optional<QList<Replacement>> spansOfPage(int page, const PageLines& lines) const;
    QByteArray rewritten(QList<Replacement> replacements) const;

  private:
    std::optional<qint64> numberAt(qsizetype& at) const;
    std::optional<QByteArrayView> object(int number) const;
    std::optional<int> reference(QByteArrayView dictionary, QByteArrayView key) const;

    QByteArrayView bytes_;
    qsizetype xrefAt_ = 0;
    QList<qint64> offsets_; // an object's, by number; -1 for a free one
    QByteArrayView entries_;
    QByteArrayView trailer_; // "trailer << … >>", up to startxref
};

// Digits at `at`, spaces and line breaks before them skipped; `at` ends past them.
std::optional<qint64> QtPdf::numberAt(qsizetype& at) const {
    while (at < bytes_.size() && (bytes_[at] == ' ' || bytes_[at] == '\n' || bytes_[at] == '\r'))
        ++at;
    const qsizetype start = at;
    qint64 number = 0;
    while (at < bytes_.size() && at - start < 12 && bytes_[at] >= '0' && bytes_[at] <= '9')
        number = number * 10 + (bytes_[at++] - '0');
    if (at == start || at - start == 12)
        return std::nullopt;
    return number;
}

bool QtPdf::readCrossReferences() {
    const qsizetype mark = bytes_.lastIndexOf(QByteArrayView("startxref"));
    qsizetype at = mark + qsizetype(sizeof("startxref") - 1);
    const std::optional<qint64> xref = mark < 0 ? std::nullopt : numberAt(at);
    if (!xref || *xref >= mark || !bytes_.sliced(*xref).startsWith("xref\n0 "))
        return false;
    xrefAt_ = *xref;
    at = xrefAt_ + 5;
    const std::optional<qint64> first = numberAt(at);
    const std::optional<qint64> count = numberAt(at);
    constexpr qsizetype entrySize = 20; // "0000012345 00000 n \n"
    if (!first || *first != 0 || !count || at >= mark || bytes_[at] != '\n' ||
        *count > (mark - at - 1) / entrySize)
        return false;
    entries_ = bytes_.sliced(at + 1, *count * entrySize);
    for (qsizetype entry = 0; entry < *count; ++entry) {
        qsizetype digits = at + 1 + entry * entrySize;
        const std::optional<qint64> offset = numberAt(digits);
        const char kind = bytes_[at + 1 + entry * entrySize + 17];
        if (!offset || (kind != 'n' && kind != 'f') || (kind == 'n' && *offset >= xrefAt_))
            return false;
        offsets_ << (kind == 'n' ? *offset : -1);
    }
    const qsizetype trailerAt = at + 1 + entries_.size();
    trailer_ = bytes_.sliced(trailerAt, mark - trailerAt);
    return trailer_.startsWith("trailer");
}

// The text of an object up to its end, or up to its stream's data.
std::optional<QByteArrayView> QtPdf::object(int number) const {
    if (number < 0 || number >= offsets_.size() || offsets_[number] < 0)
        return std::nullopt;
    const QByteArrayView from = bytes_.sliced(offsets_[number], xrefAt_ - offsets_[number]);
    const QByteArray heading = QByteArray::number(number) + " 0 obj\n";
    qsizetype end = from.indexOf(QByteArrayView("endobj"));
    const qsizetype stream = from.indexOf(QByteArrayView("stream\n"));
    if (stream >= 0 && (end < 0 || stream < end))
        end = stream;
    if (!from.startsWith(heading) || end < 0)
        return std::nullopt;
    return from.first(end);
}

// The object a key of a dictionary refers to ("/Key n 0 R").
std::optional<int> QtPdf::reference(QByteArrayView dictionary, QByteArrayView key) const {
    qsizetype keyAt = dictionary.indexOf(key);
    while (keyAt >= 0 && keyAt + key.size() < dictionary.size() && dictionary[keyAt + key.size()] != ' ' &&
           dictionary[keyAt + key.size()] != '\n')
        keyAt = dictionary.indexOf(key, keyAt + 1);
    if (keyAt < 0)
        return std::nullopt;
    qsizetype at = dictionary.data() - bytes_.data() + keyAt + key.size();
    const std::optional<qint64> number = numberAt(at);
    if (!number || *number >= offsets_.size() || !bytes_.sliced(at).startsWith(" 0 R"))
        return std::nullopt;
    return int(*number);
}

// The pages in order: Qt writes one page tree node, the catalog's, with every page its kid.
std::optional<QList<int>> QtPdf::pageObjects() const {
    const std::optional<int> root = reference(trailer_, "/Root");
    const std::optional<QByteArrayView> catalog = root ? object(*root) : std::nullopt;
    const std::optional<int> tree = catalog ? reference(*catalog, "/Pages") : std::nullopt;
    const std::optional<QByteArrayView> node = tree ? object(*tree) : std::nullopt;
    const qsizetype kids = node ? node->indexOf(QByteArrayView("/Kids")) : -1;
    const qsizetype open = kids < 0 ? -1 : node->indexOf('[', kids);
    const qsizetype close = open < 0 ? -1 : node->indexOf(']', open);
    if (close < 0)
        return std::nullopt;
    QList<int> pages;
    qsizetype at = node->data() - bytes_.data() + open + 1;
    const qsizetype end = node->data() - bytes_.data() + close;
    while (true) {
        const std::optional<qint64> number = numberAt(at);
        if (!number)
            break;
        if (!bytes_.sliced(at).startsWith(" 0 R") || *number >= offsets_.size())
            return std::nullopt;
        pages << int(*number);
        at += 4;
    }
    while (at < end && (bytes_[at] == ' ' || bytes_[at] == '\n'))
        ++at;
    if (at != end)
        return std::nullopt;
    return pages;
}

std::optional<QList<Replacement>> QtPdf::spansOfPage(int page, const PageLines& lines) const {
    if (std::all_of(lines.begin(), lines.end(),
                    [](const DrawnLine& line) { return line.runGlyphs.isEmpty(); }))
        return QList<Replacement>();
    const std::optional<QByteArrayView> pageObject = object(page);
    const std::optional<int> contents = pageObject ? reference(*pageObject, "/Contents") : std::nullopt;
    const std::optional<QByteArrayView> dictionary = contents ? object(*contents) : std::nullopt;
    if (!dictionary)
        return std::nullopt;
    // Qt writes its drawing compressed, its length in an object of its own after it; where it wrote
    // otherwise the page is left so.
    const std::optional<int> length = reference(*dictionary, "/Length");
    const std::optional<QByteArrayView> lengthObject = length ? object(*length) : std::nullopt;
    if (!lengthObject || !dictionary->contains(QByteArrayView("/Filter /FlateDecode\n")))
        return QList<Replacement>();
    const qsizetype lengthFrom = lengthObject->data() - bytes_.data() + lengthObject->indexOf('\n') + 1;
    qsizetype lengthTo = lengthFrom;
    const std::optional<qint64> size = numberAt(lengthTo);
    const qsizetype dataAt = dictionary->data() - bytes_.data() + dictionary->size() + 7; // "stream\n"
    if (!size || !bytes_.sliced(dataAt - 7).startsWith("stream\n") || *size > xrefAt_ - dataAt ||
        !bytes_.sliced(dataAt + *size).startsWith("\nendstream"))
        return std::nullopt;
    const std::optional<QByteArray> drawing = inflated(bytes_.sliced(dataAt, *size));
    if (!drawing)
        return std::nullopt;
    const std::optional<QByteArray> spanned = withLineSpans(*drawing, lines);
    if (!spanned)
        return QList<Replacement>();
    const std::optional<QByteArray> compressed = deflated(*spanned);
    if (!compressed)
        return std::nullopt;
    return QList<Replacement>{{dataAt, dataAt + qsizetype(*size), *compressed},
                              {lengthFrom, lengthTo, QByteArray::number(compressed->size())}};
}

// The file with the replacements made, every object's offset moved with them.
QByteArray QtPdf::rewritten(QList<Replacement> replacements) const {
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.from < b.from; });
    QByteArray out;
    out.reserve(bytes_.size() + bytes_.size() / 4);
    qsizetype copied = 0;
    // Where each replacement ended in the file and how far it moved what follows it.
    QList<std::pair<qsizetype, qsizetype>> shifts{{0, 0}};
    for (const Replacement& replacement : replacements) {
        out += bytes_.sliced(copied, replacement.from - copied);
        out += replacement.bytes;
        copied = replacement.to;
        shifts.emplaceBack(copied, qsizetype(out.size()) - copied);
    }
    out += bytes_.sliced(copied, xrefAt_ - copied);
    const auto moved = [&](qint64 offset) {
        const auto after =
            std::upper_bound(shifts.begin(), shifts.end(), offset,
                             [](qint64 value, const auto& shift) { return value < shift.first; });
        return offset + std::prev(after)->second;
    };
    const qsizetype xrefAt = out.size();
    out += "xref\n0 " + QByteArray::number(offsets_.size()) + "\n";
    for (qsizetype object = 0; object < offsets_.size(); ++object) {
        QByteArray entry = entries_.sliced(object * 20, 20).toByteArray();
        if (offsets_[object] >= 0)
            entry.replace(0, 10, QByteArray::number(moved(offsets_[object])).rightJustified(10, '0'));
        out += entry;
    }
    out += trailer_;
    out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace

bool spanPdfLines(QFile& pdf, const QList<PageLines>& pages) {
    if (!pdf.flush())
        return false;
    const qint64 size = pdf.size();
    if (size > largestPdf)
        return true;
    if (!pdf.seek(0))
        return false;
    const QByteArray bytes = pdf.read(size);
    if (bytes.size() != size)
        return false;
    QtPdf written(bytes);
    if (!written.readCrossReferences())
        return false;
    const std::optional<QList<int>> pageObjects = written.pageObjects();
    if (!pageObjects)
        return false;
    // Pages the job did not draw through the writer's record are no lines of ours.
    if (pageObjects->size() != pages.size())
        return true;
    QList<Replacement> replacements;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const std::optional<QList<Replacement>> spans =
            written.spansOfPage(pageObjects->at(page), pages[page]);
        if (!spans)
            return false;
        replacements += *spans;
    }
    if (replacements.isEmpty())
        return true;
    const QByteArray out = written.rewritten(replacements);
    return pdf.seek(0) && pdf.write(out) == out.size() && pdf.resize(out.size()) && pdf.flush();
}

} // namespace tablino
