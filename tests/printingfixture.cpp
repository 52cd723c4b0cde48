/*
 * Builds stations that read from the fixture's folder and print into its separate PDF folder, if
 * asked with a sample message already current.
 */
#include "printingfixture.h"

#include "station/stationfiles.h"

namespace tablino {

Station PrintingFixture::printingStation(Edition edition) const {
    Station station(edition, folder());
    station.printTarget.useFolder(pdfFolder());
    return station;
}

Station PrintingFixture::stationWithMessage(SampleKind kind, Edition edition, qint32 number) {
    OutgoingMessage message = sampleMessage(kind);
    message.number = number;
    // Written to the folder before setMessageText() is given the same folder and number.
    append(message);
    Station station = printingStation(edition);
    station.current.number = number;
    station.current.title = message.title;
    station.current.destination = message.destination;
    setMessageText(station.current, folder(), number);
    return station;
}

} // namespace tablino
