// What a page costs in process: each sheet and a 300-line plain listing drawn into a PDF and into a
// 300-dpi PNG, as tablino-render writes them, and a 3,000-line listing into a PDF.

#include "drawing/pagerender.h"
#include "station/nodaria/text1252.h"
#include "tools/feed/samples.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace tablino;

namespace {

// A Windows-1252 message of `lines` lines, with the characters Latin-1 lacks.
QString listingText(int lines) {
    QString text;
    for (int line = 1; line <= lines; ++line)
        text +=
            QStringLiteral("%1 Prova di stampa: caffè a 2 €, “virgolette” – trattino, àèìòù\n").arg(line, 3);
    return text;
}

// The message files every benchmark reads, written once by the first call of instance() and kept
// in a temporary directory until the process ends.
class Messages {
  public:
    static const Messages& instance() {
        static const Messages messages;
        return messages;
    }
    QString fileFor(const QString& kind) const {
        if (kind == QLatin1String("prociv"))
            return prociv_;
        if (kind == QLatin1String("testo"))
            return listing_;
        if (kind == QLatin1String("testo-3000"))
            return longListing_;
        // Both "rally" and "rally-club" end here, as does any name not listed above.
        return rally_;
    }
    // Benchmarks with the same suffix share one output file, each run writing over the last.
    QString output(const char* suffix) const { return dir_.filePath(QStringLiteral("page.") + suffix); }

  private:
    Messages()
        : prociv_(write("prociv.mes", sampleMessage(SampleKind::Prociv).text))
        , rally_(write("rally.mes", sampleMessage(SampleKind::Rally).text))
        , listing_(write("listing.mes", listingText(300)))
        , longListing_(write("listing-3000.mes", listingText(3000))) {}
    QString write(const char* name, const QString& text) const {
        const QString path = dir_.filePath(QLatin1String(name));
        QFile file(path);
        // Line ends become CR LF after encoding, so the size compared below is that of the bytes
        // really written.
        const QByteArray bytes = encode1252(text).replace("\n", "\r\n");
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a message");
        return path;
    }
    // Must stay declared before the paths: their initialisers call write(), which needs the
    // directory to exist.
    QTemporaryDir dir_;
    QString prociv_;
    QString rally_;
    QString listing_;
    QString longListing_;
};

// `message` names the message file when it is not the kind's own.
void render(benchmark::State& state, const char* kind, const char* suffix, const char* message = nullptr) {
    // Fetched before the timed loop, so writing the messages is not measured; reading one and
    // writing the page are, at each iteration.
    const Messages& messages = Messages::instance();
    const RenderRequest request{QLatin1String(kind), false, 300,
                                messages.fileFor(QLatin1String(message ? message : kind)), messages.output(suffix)};
    for (auto _ : state) {
        if (!renderPage(request))
            qFatal("rendering failed");
    }
}

} // namespace

BENCHMARK_CAPTURE(render, prociv_pdf, "prociv", "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, prociv_png, "prociv", "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, rally_pdf, "rally", "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, rally_png, "rally", "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, rally_club_pdf, "rally-club", "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, rally_club_png, "rally-club", "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, listing_300_lines_pdf, "testo", "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(render, listing_300_lines_png, "testo", "png")->Unit(benchmark::kMillisecond);
// The kind stays "testo", since "testo-3000" names only a message and renderPage would refuse it
// as a kind.
BENCHMARK_CAPTURE(render, listing_3000_lines_pdf, "testo", "pdf", "testo-3000")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Pages are drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin here, so the variable must be set by now; fonts and painting
    // need this object alive.
    QGuiApplication app(argc, argv);
    // Takes the library's own flags out of argv, so whatever is left counts as unrecognized below.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
