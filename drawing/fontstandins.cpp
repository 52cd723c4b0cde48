/*
 * Finds an installed font family for a requested name: the name itself if present, otherwise a
 * listed substitute. Lookups go through a cache, and the fixed-pitch variant adds a system font as
 * its last resort.
 */
#include "fontstandins.h"

#include <QFontDatabase>
#include <QHash>

#include <initializer_list>

namespace tablino {

namespace {

struct FontStandIns {
    const char* wanted;
    std::initializer_list<const char*> standIns;
};

const FontStandIns fontStandIns[] = {
    {sheetFontName, {"Liberation Sans", "Arial", "DejaVu Sans"}},
    {"Courier New", {"Liberation Mono"}},
    {"Courier", {"Liberation Mono"}},
    {"Arial", {"Liberation Sans"}},
    {"Times New Roman", {"Liberation Serif"}},
};

// The requested name is tried before the table, whose names are compared without regard to case.
std::optional<QString> lookUpFamily(const QString& name) {
    if (QFontDatabase::hasFamily(name))
        return name;
    for (const FontStandIns& font : fontStandIns) {
        if (name.compare(QLatin1String(font.wanted), Qt::CaseInsensitive) != 0)
            continue;
        for (const char* standIn : font.standIns) {
            if (QFontDatabase::hasFamily(QLatin1String(standIn)))
                return QLatin1String(standIn);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> installedFamily(const QString& name) {
    // The font database is asked once per name: previews ask again at every repaint.
    static QHash<QString, std::optional<QString>> answers;
    const auto known = answers.constFind(name);
    // A stored nullopt counts as known too, so a missing font isn't searched for again.
    if (known != answers.constEnd())
        return *known;
    return *answers.insert(name, lookUpFamily(name));
}

QString fixedPitchFamily(const QString& name) {
    // A named font that is installed is returned even if it isn't fixed-pitch.
    if (const std::optional<QString> installed = installedFamily(name))
        return *installed;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

} // namespace tablino
