// A tick reads the newest record and the next one only, so its cost must not depend on how many
// records the directory holds. Times ticks that each handle one new record, and idle ticks.

#include "station/servercycle.h"
#include "station/stationwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tablino;

namespace {

constexpr int timedTicks = 2000;

// Encodes count consecutive records starting at first: records(101, 1) gives only number 101.
QByteArray records(qint32 first, qint32 count) {
    QByteArray bytes;
    bytes.reserve(count * recordLength);
    for (qint32 number = first; number < first + count; ++number)
        bytes += encodeRecord({number, "IK1ABC", "ITA", "IW1QXY", "Messaggio di prova"});
    return bytes;
}

// Append mode creates the file on the first call. The file is closed on return, so the new bytes
// are visible to the tick that follows.
void append(const QString& folder, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(QStringLiteral("system/nodaria.dms")));
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot write the directory");
}

// Takes a copy because it sorts. For an even count it returns the upper middle value, index 1000
// of 2000; the vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(qint32 existing) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("system"));
    // Filling in blocks of 100000 limits the memory held at once: a million records take ten
    // blocks, a hundred take one block cut to 100.
    for (qint32 first = 1; first <= existing; first += 100000)
        append(dir.path(), records(first, std::min<qint32>(100000, existing - first + 1)));

    ServerCycle cycle(Edition::Main);
    if (!cycle.start(dir.path()))
        qFatal("start failed");
    TickInputs inputs;
    // With "-" nothing is printed, so the figures hold the tick's own cost.
    inputs.destinations = QStringLiteral("-");
    inputs.callsign = QStringLiteral("QX0ABC");
    CurrentMessage current;

    std::vector<double> handling;
    std::vector<double> idle;
    QElapsedTimer timer;
    for (qint32 i = 0; i < timedTicks; ++i) {
        // The append stays outside the timed span. Numbers go on from the existing ones: with 100
        // records the first new one is 101.
        append(dir.path(), records(existing + 1 + i, 1));
        timer.start();
        const TickResult result = cycle.tick(dir.path(), inputs, current);
        handling.push_back(timer.nsecsElapsed() / 1000.0);
        if (!result.examined)
            qFatal("the new record was not examined");
        // Nothing was appended since the tick above, which took the only new record, so this one
        // times the idle case.
        timer.start();
        cycle.tick(dir.path(), inputs, current);
        idle.push_back(timer.nsecsElapsed() / 1000.0);
    }
    // The size shown is the one at the start; the directory has grown by timedTicks records when
    // the medians are taken.
    std::printf("%9d records: tick with a new record %7.1f us, idle tick %7.1f us (medians of %d)\n",
                existing, median(handling), median(idle), timedTicks);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    measure(100);
    measure(1000000);
    return 0;
}
