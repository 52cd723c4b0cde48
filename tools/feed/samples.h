#pragma once

#include "station/result.h"
#include "station/stationwriter.h"

#include <QString>

namespace tablino {

// The demo station's sample messages, one of each kind the server handles.
enum class SampleKind { Prociv, Rally, Plain, OwnStation };
constexpr SampleKind sampleKinds[] = {SampleKind::Prociv, SampleKind::Rally, SampleKind::Plain,
                                      SampleKind::OwnStation};
OutgoingMessage sampleMessage(SampleKind kind);

// A new station folder with one sample of each kind and a tablino.ini that prints messages to ALL;
// fails on a folder that already holds a message directory.
Status createDemoStation(const QString& stationFolder);

} // namespace tablino
