#pragma once

#include "printing/printtarget.h"
#include "station/route.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tablino {

struct Station;

// Who hands the Current message over: the server cycle shows the printing notice on the plain path
// and keeps an open preview; the reprint shows no notice and opens its previews afresh.
enum class Handover { Cycle, Reprint };

// The fields the plain printing reads, as typed.
struct PlainFields {
    QString headerLines;
    QString leftMargin;
};

// What became of one message.
struct Dispatched {
    QString where;          // the printer or PDF file the page went to; empty when none
    bool cancelled = false; // left with "Esci" in the plain preview
    QStringList failures;   // the page did not go out, and why
    QStringList warnings;   // it went out, but something was missing or assumed
    // A printer's job, drawn and still to be handed to the printer's queue.
    std::shared_ptr<const PrinterHandOver> handOver;
    // What the printer's scheduler said of the hand-over, once it is over.
    std::optional<Submission> submission;
};

// Draws the Current message's job on its route. A window's dispatch also shows the notices and
// previews; the station without a screen prints alone.
class JobDispatch {
  public:
    virtual ~JobDispatch() = default;
    // `preview`: "Anteprima" ticked (the cycle's decision on its path).
    virtual Dispatched dispatch(Route route, Handover handover, bool preview, const PlainFields& fields) = 0;
    // The station stops: what the dispatch keeps open goes.
    virtual void closePreviews() {}
};

// The settings read again before a cycle's plain listing (the reprint has read them at its start);
// what could not be read, as the job's warning, the settings in use then printing it.
QStringList reloadSettingsForListing(Station& station, Handover handover);

// A job's outcome as the printing gave it.
Dispatched dispatchedFrom(const Result<Printed>& printed);

// The station without a screen: every route prints as the cycle decides, without notices or previews.
class WindowlessDispatch : public JobDispatch {
  public:
    explicit WindowlessDispatch(Station& station);
    Dispatched dispatch(Route route, Handover handover, bool preview, const PlainFields& fields) override;

  private:
    Station& station_;
};

} // namespace tablino
