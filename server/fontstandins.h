#pragma once

#include <QString>

#include <optional>

// The font a station names where it is installed, else the first installed face that stands in for
// it (the metric twins Linux systems carry for the Windows fonts); nullopt when there is none.
std::optional<QString> installedFamily(const QString& name);
