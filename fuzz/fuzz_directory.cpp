// The directory record, and ticks over an arbitrary directory: the cycle must never read past what
// it was given, whatever the bytes and the length.

#include "fuzzing.h"

#include "station/nodaria/directoryrecord.h"
#include "station/servercycle.h"

#include <cstdint>
#include <cstdlib>

using namespace tablino;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (bytes.size() >= recordLength) {
        const DirectoryRecord record = decodeRecord(bytes.left(recordLength));
        if (decodeRecord(encodeRecord(record)).number != record.number)
            std::abort();
    }

    // The first half is there at start-up, the rest arrives afterwards.
    const QString& folder = fuzzing::stationFolder();
    fuzzing::writeStationFile(QStringLiteral("system/nodaria.dms"), bytes.left(bytes.size() / 2));
    ServerCycle cycle(Edition::Main);
    if (!cycle.start(folder))
        return 0;
    fuzzing::writeStationFile(QStringLiteral("system/nodaria.dms"), bytes);
    TickInputs inputs;
    inputs.destinations = QStringLiteral("ALL SYSOP");
    inputs.callsign = QStringLiteral("QX0ABC");
    CurrentMessage current;
    for (int tick = 0; tick < 8; ++tick) {
        inputs.nowMs = tick * 60000; // past the wait for a text file
        cycle.tick(folder, inputs, current);
    }
    return 0;
}
