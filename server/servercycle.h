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
    QString destinations;  // Text2
    bool preview = false;  // Check1
    bool printOwn = false; // Check2
    QString callsign;      // Settings
    qint64 nowMs = 0;      // monotonic clock, for the wait on a text file NODARIA has not written yet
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
// Only whole records are examined: a record NODARIA is still appending waits for a later tick.
// A message to print whose text file is not there yet is tried again on the following ticks for
// up to textWaitMs, then given up; the Current message is written only for a message to print.
// On the Plain route the caller loads the settings, sets the font and prints (after the preview).
class ServerCycle {
  public:
    static constexpr qint64 textWaitMs = 30000;

    explicit ServerCycle(Edition edition);

    // Start-up: only records appended from now on are handled.
    Status start(const QString& stationFolder);
    TickResult tick(const QString& stationFolder, const TickInputs& inputs, CurrentMessage& current);
    qint64 lastExamined() const;

  private:
    Route routeFor(const QString& destination, const TickInputs& inputs) const;
    // Whether to go on with a message whose text is wanted; fills problem when not.
    bool textReady(const QString& stationFolder, qint32 number, qint64 nowMs, TickResult& result);

    Edition edition_;
    qint64 lastExamined_ = 0;
    // The message whose text file is awaited: its record and since when.
    qint64 waitingRecord_ = 0;
    qint32 waitingNumber_ = 0;
    qint64 waitingSinceMs_ = 0;
};
