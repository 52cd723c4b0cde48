// What the station side costs: a server tick over directories of every size, finding a message's
// text in a full mail folder, and the reprint scan beside a plain read of the same directory.

#include "station/reprint.h"
#include "station/servercycle.h"
#include "station/stationfiles.h"
#include "station/stationwriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace tablino;

namespace {

// NODARIA's largest mail folder: message numbers are 16-bit on its side.
constexpr int fullMailFolder = 32767;

QByteArray records(qint32 first, qint32 count) {
    QByteArray bytes;
    bytes.reserve(count * recordLength);
    for (qint32 number = first; number < first + count; ++number)
        bytes += encodeRecord({number, "IK1ABC", "ITA", "IW1QXY", "Messaggio di prova"});
    return bytes;
}

// A station of `count` records or texts, built once per size for every benchmark that asks.
template <typename Station> Station& stationOfSize(qint32 count) {
    static std::map<qint32, std::unique_ptr<Station>> stations;
    std::unique_ptr<Station>& station = stations[count];
    if (!station)
        station = std::make_unique<Station>(count);
    return *station;
}

// A station folder whose directory holds `count` records numbered from 1; built once per size.
class DirectoryStation {
  public:
    explicit DirectoryStation(qint32 count)
        : count_(count) {
        QDir(folder()).mkpath(QStringLiteral("system"));
        for (qint32 first = 1; first <= count; first += 100000)
            append(records(first, std::min<qint32>(100000, count - first + 1)));
    }

    QString folder() const { return dir_.path(); }
    QString directoryFile() const { return dir_.filePath(QStringLiteral("system/nodaria.dms")); }
    qint32 count() const { return count_; }
    void append(const QByteArray& bytes) const {
        QFile file(directoryFile());
        if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
            qFatal("cannot write the directory");
    }
    // Back to its own records, after a benchmark appended some.
    void restore() const {
        if (!QFile::resize(directoryFile(), count_ * recordLength))
            qFatal("cannot truncate the directory");
    }

  private:
    QTemporaryDir dir_;
    qint32 count_;
};

TickInputs quietInputs() {
    TickInputs inputs;
    inputs.destinations = QStringLiteral("-"); // nothing printed: the tick's own cost
    inputs.callsign = QStringLiteral("QX0ABC");
    return inputs;
}

void tickIdle(benchmark::State& state) {
    const DirectoryStation& station = stationOfSize<DirectoryStation>(static_cast<qint32>(state.range(0)));
    ServerCycle cycle(Edition::Main);
    if (!cycle.start(station.folder()))
        qFatal("start failed");
    const TickInputs inputs = quietInputs();
    CurrentMessage current;
    for (auto _ : state)
        benchmark::DoNotOptimize(cycle.tick(station.folder(), inputs, current));
}

void tickWithNewRecord(benchmark::State& state) {
    const DirectoryStation& station = stationOfSize<DirectoryStation>(static_cast<qint32>(state.range(0)));
    ServerCycle cycle(Edition::Main);
    const TickInputs inputs = quietInputs();
    CurrentMessage current;
    // A few new records at a time, so that the directory keeps its size.
    constexpr qint32 batch = 64;
    qint32 pending = 0;
    for (auto _ : state) {
        if (pending == 0) {
            state.PauseTiming();
            station.restore();
            if (!cycle.start(station.folder()))
                qFatal("start failed");
            station.append(records(station.count() + 1, batch));
            pending = batch;
            state.ResumeTiming();
        }
        const TickResult result = cycle.tick(station.folder(), inputs, current);
        if (!result.examined)
            qFatal("the new record was not examined");
        --pending;
    }
    station.restore();
}

// A full mail folder; one text in lower case, one in a mix no likely spelling gives.
class MailStation {
  public:
    static constexpr qint32 lowerCase = 16001;
    static constexpr qint32 oddCase = 16002;
    MailStation() {
        QDir(dir_.path()).mkpath(QStringLiteral("mail"));
        for (qint32 number = 1; number <= fullMailFolder; ++number) {
            const QString name =
                QStringLiteral("%1.%2").arg(number, 8, 10, QLatin1Char('0')).arg(extension(number));
            QFile file(dir_.filePath(QStringLiteral("mail/") + name));
            if (!file.open(QIODevice::WriteOnly) || file.write("riga\r\n") != 6)
                qFatal("cannot write a text");
        }
        QThread::sleep(3); // unchanged for a few seconds, as between two messages
    }
    static const MailStation& instance() {
        static const MailStation station;
        return station;
    }
    QString folder() const { return dir_.path(); }

  private:
    static QString extension(qint32 number) {
        if (number == lowerCase)
            return QStringLiteral("mes");
        if (number == oddCase)
            return QStringLiteral("mEs");
        return QStringLiteral("MES");
    }
    QTemporaryDir dir_;
};

// A mail folder of `count` texts and a cycle whose retry list waits for 17 texts that are not there:
// every tick looks for each of them.
class WaitingStation {
  public:
    static constexpr int waiting = 17;
    explicit WaitingStation(qint32 count) {
        QDir(dir_.path()).mkpath(QStringLiteral("mail"));
        QDir(dir_.path()).mkpath(QStringLiteral("system"));
        for (qint32 number = 1; number <= count; ++number) {
            QFile file(dir_.filePath(QStringLiteral("mail/%1.MES").arg(number, 8, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly) || file.write("riga\r\n") != 6)
                qFatal("cannot write a text");
        }
        QFile directory(dir_.filePath(QStringLiteral("system/nodaria.dms")));
        if (!directory.open(QIODevice::WriteOnly) || directory.write(records(1, 1)) != recordLength)
            qFatal("cannot write the directory");
        saved_.position = 1;
        saved_.lastNumber = 1;
        // As a station's mail folder is between two messages: unchanged for a few seconds.
        QThread::sleep(3);
        for (qint32 number = count + 1; number <= count + waiting; ++number)
            saved_.retries << RetryEntry{{number, "PROCIV", "ITA", "IW1QXY", "Atteso"},
                                         Route::Prociv,
                                         RetryReason::TextMissing,
                                         0,
                                         0,
                                         0,
                                         QString(),
                                         0};
    }
    QString folder() const { return dir_.path(); }
    const CycleState& saved() const { return saved_; }

  private:
    QTemporaryDir dir_;
    CycleState saved_;
};

void tickWithWaitingTexts(benchmark::State& state) {
    const WaitingStation& station = stationOfSize<WaitingStation>(static_cast<qint32>(state.range(0)));
    ServerCycle cycle(Edition::Main);
    if (!cycle.start(station.folder(), {station.saved(), true, 0}))
        qFatal("start failed");
    const TickInputs inputs = quietInputs();
    CurrentMessage current;
    for (auto _ : state) {
        const TickResult result = cycle.tick(station.folder(), inputs, current);
        if (result.route != Route::None || cycle.retries().entries().size() != WaitingStation::waiting)
            qFatal("a waiting text was found");
    }
}

void textLookUp(benchmark::State& state) {
    const MailStation& station = MailStation::instance();
    const QString textPath = QStringLiteral("mail\\%1.MES").arg(state.range(0), 8, 10, QLatin1Char('0'));
    for (auto _ : state)
        benchmark::DoNotOptimize(stationFilePath(station.folder(), textPath));
}

// Reading the directory from first to last in blocks, as the scan does, and nothing else.
void readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the directory");
    QByteArray block(1024 * recordLength, Qt::Uninitialized);
    while (file.read(block.data(), block.size()) > 0)
        benchmark::ClobberMemory();
}

double medianReadSeconds(const QString& path) {
    std::vector<double> seconds;
    QElapsedTimer timer;
    for (int i = 0; i < 15; ++i) {
        timer.start();
        readWhole(path);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

void plainRead(benchmark::State& state) {
    const DirectoryStation& station = stationOfSize<DirectoryStation>(static_cast<qint32>(state.range(0)));
    for (auto _ : state)
        readWhole(station.directoryFile());
}

// range(1): 0 the first number, 1 the last, 2 one that is not there. "per_read" is the scan's time
// over a plain read of the same file, measured in the same run.
void reprintScan(benchmark::State& state) {
    const DirectoryStation& station = stationOfSize<DirectoryStation>(static_cast<qint32>(state.range(0)));
    const qint32 numbers[] = {1, station.count(), station.count() + 1};
    const qint32 number = numbers[state.range(1)];
    const double readSeconds = medianReadSeconds(station.directoryFile());
    CurrentMessage current;
    std::vector<double> seconds;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(lookUpForReprint(station.folder(), number, current));
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["per_read"] = seconds[seconds.size() / 2] / readSeconds;
}

constexpr qint64 directorySizes[] = {10, fullMailFolder, 1000000};

void allDirectorySizes(benchmark::internal::Benchmark* benchmark) {
    for (const qint64 size : directorySizes)
        benchmark->Arg(size);
}

void scanCases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"records", "number"});
    for (const qint64 size : {qint64(fullMailFolder), qint64(1000000)}) {
        for (const qint64 which : {0, 1, 2})
            benchmark->Args({size, which});
    }
}

} // namespace

// Ticks are short and the machine may be busy: medians of five runs.
BENCHMARK(tickIdle)
    ->Apply(allDirectorySizes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(tickWithNewRecord)
    ->Apply(allDirectorySizes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
// Exact spelling, lower case, a mix only the folder's reading finds, missing.
BENCHMARK(textLookUp)
    ->ArgName("number")
    ->Arg(16000)
    ->Arg(MailStation::lowerCase)
    ->Arg(MailStation::oddCase)
    ->Arg(99999)
    ->Unit(benchmark::kMicrosecond);
// 17 texts awaited, in NODARIA's largest mail folder and in one three times as large.
BENCHMARK(tickWithWaitingTexts)
    ->ArgName("texts")
    ->Arg(fullMailFolder)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainRead)->Arg(fullMailFolder)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(reprintScan)->Apply(scanCases)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
