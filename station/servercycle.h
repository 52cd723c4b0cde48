#pragma once

#include "currentmessage.h"
#include "directoryrecord.h"
#include "edition.h"
#include "result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tablino {

class MessageDirectory;

// What a message is printed as.
enum class Route { None, Prociv, Rally, Plain };

// What the main window holds at the moment of the tick.
struct TickInputs {
    QString destinations;  // the destinations to print as plain text
    bool preview = false;  // "Anteprima" ticked
    bool printOwn = false; // "Stampa propri" ticked: the station's own messages are printed too
    QString callsign;      // the station's, from the settings
    qint64 nowMs = 0;      // monotonic clock, for the wait on a text file NODARIA has not written yet
};

// The fields of the record just examined, as taken from the record (NUL fill included).
struct ExaminedRecord {
    qint32 number = 0;
    QString sender;
    QString destination;
    QString title;
};

// What the main window shows after a tick.
struct TickResult {
    QString recordCountText;                // records in the directory, fraction included ("10.5")
    std::optional<qint32> newestNumber;     // the number of the directory's last record
    std::optional<ExaminedRecord> examined; // the record this tick examined
    Route route = Route::None;              // the Current message is filled for this route
    bool openPreview = false;               // "Anteprima" ticked and the edition has that preview
    std::optional<QString> problem;         // for the status line
};

// The 5-second cycle over NODARIA's directory: at most one new record per tick, in order.
// Only whole records are examined: a record NODARIA is still appending waits for a later tick.
// The cycle keeps the number of the last record examined beside its position: when the record at
// that position no longer carries that number (NODARIA purged or packed the directory), it goes on
// after the record that carries it or, when that is gone, after the last record with a lower
// number. A directory missing, unreadable or empty for a while changes nothing.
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
    // The number of the record at lastExamined(); meaningless while that is 0.
    qint32 lastExaminedNumber() const;

  private:
    // Reads the directory's state into `result` and the next record to examine, if there is one.
    std::optional<DirectoryRecord> nextRecord(const QString& stationFolder, TickResult& result);
    // Decides the examined record's route and, for a message to print, fills the Current message.
    void handleRecord(const QString& stationFolder, const DirectoryRecord& record, const TickInputs& inputs,
                      CurrentMessage& current, TickResult& result);
    // Checks that the last examined record is where the cycle left it and, when not, finds its place
    // again by number; true when it had to.
    bool resynchronise(MessageDirectory& directory, TickResult& result);
    void markExamined(const DirectoryRecord& record);
    Route routeFor(const QString& destination, const TickInputs& inputs) const;
    enum class TextWait { Ready, Waiting, GivenUp };
    // Whether to go on with a message whose text is wanted: when Ready, textFile is the host file
    // found; otherwise fills problem.
    TextWait waitForText(const QString& stationFolder, qint32 number, qint64 nowMs, QString& textFile,
                         TickResult& result);

    Edition edition_;
    qint64 lastExamined_ = 0;
    qint32 lastExaminedNumber_ = 0;
    // The message whose text file is awaited: its record and since when.
    qint64 waitingRecord_ = 0;
    qint32 waitingNumber_ = 0;
    qint64 waitingSinceMs_ = 0;
};

} // namespace tablino
