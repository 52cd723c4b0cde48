#pragma once

#include "currentmessage.h"
#include "edition.h"
#include "result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What a message is printed as.
enum class Route { None, Prociv, Rally, Plain };

// What the main window holds at the moment of the tick.
struct TickInputs {
    QString destinations; // Text2
    bool preview = false; // Check1
    bool printOwn = false; // Check2
    QString callsign;     // Settings
    qint64 nowMs = 0;     // monotonic clock, for the wait on a text file NODARIA has not written yet
};

// The fields of the record just examined, as taken from the record (NUL fill included).
struct ExaminedRecord {
    qint32 number = 0;
    QString sender;
    QString destination;
    QString title;
};

struct TickResult {
    QString recordCountText;                // Label1, fraction included ("10.5")
    std::optional<qint32> newestNumber;     // Label11
    std::optional<ExaminedRecord> examined; // Label4, Label19, Label17, Label7
    Route route = Route::None;              // the Current message is filled for this route
    bool openPreview = false;               // "Anteprima" ticked and the edition has that preview
    std::optional<QString> problem;         // for the status line
};

// The 5-second cycle over NODARIA's directory: at most one new record per tick, in order.
class ServerCycle {
public:
    explicit ServerCycle(Edition edition);

    // Start-up: only records appended from now on are handled.
    Status start(const QString& stationFolder);
    TickResult tick(const QString& stationFolder, const TickInputs& inputs, CurrentMessage& current);
    qint64 lastExamined() const;
};
