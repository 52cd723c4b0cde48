#pragma once

#include "station/edition.h"

#include <QString>

#include <optional>

class QWidget;

namespace tablino {

// Whether NODARIA works in the folder: it holds the message directory system\nodaria.dms.
bool isStationFolder(const QString& folder);

// The station this edition used last, as the user's settings remember it; empty when none.
QString rememberedStation(Edition edition);
void rememberStation(Edition edition, const QString& folder);

// Asks for NODARIA's folder with a folder dialog that starts in `startIn`, until the operator picks a
// station or gives up (nullopt). A folder that is no station is said in a box and asked again.
std::optional<QString> chooseStation(QWidget* parent, const QString& startIn);

// The station a run opens when none was named: the start folder when NODARIA works there, else the
// last one this edition used while it is still a station, else the one the operator chooses.
std::optional<QString> findStation(Edition edition, const QString& startFolder);

} // namespace tablino
