#pragma once

#include <QString>

#include <optional>

namespace tablino {

// The face every sheet is drawn in, as the forms were designed.
constexpr char sheetFontName[] = "Microsoft Sans Serif";

// The font a station names where it is installed, else the first installed face that stands in for
// it (the metric twins Linux systems carry for the Windows fonts); nullopt when there is none.
// The answers are remembered for the process.
std::optional<QString> installedFamily(const QString& name);
// The installed face for a plain listing in `name`, else the system's fixed-pitch face.
QString fixedPitchFamily(const QString& name);

} // namespace tablino
