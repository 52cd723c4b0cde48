/*
 * Finds an installed font family for the name a station asks for. The name itself wins if it is
 * installed; otherwise a fixed table gives replacements, and the first one installed is returned.
 */
#include "fontstandins.h"

#include <QFontDatabase>

#include <initializer_list>

namespace {

struct FontStandIns {
    const char* wanted;
    std::initializer_list<const char*> standIns;
};

// Within a row the order is the preference, as the search stops at the first installed face.
const FontStandIns fontStandIns[] = {
    {"Microsoft Sans Serif", {"Liberation Sans", "Arial", "DejaVu Sans"}},
    {"Courier New", {"Liberation Mono"}},
    {"Courier", {"Liberation Mono"}},
    {"Arial", {"Liberation Sans"}},
    {"Times New Roman", {"Liberation Serif"}},
};

} // namespace

std::optional<QString> installedFamily(const QString& name) {
    if (QFontDatabase::hasFamily(name))
        return name;
    for (const FontStandIns& font : fontStandIns) {
        // The whole name must match, whatever its case: "courier new" finds its row, but "Courier"
        // does not match "Courier New".
        if (name.compare(QLatin1String(font.wanted), Qt::CaseInsensitive) != 0)
            continue;
        for (const char* standIn : font.standIns) {
            if (QFontDatabase::hasFamily(QLatin1String(standIn)))
                return QLatin1String(standIn);
        }
    }
    return std::nullopt;
}
