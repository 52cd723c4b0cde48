/*
 * Settles which station folder to use and keeps the last one per edition in the user's settings.
 * Folders returned by findStation and chooseStation have passed isStationFolder, while
 * rememberedStation returns the stored path unchecked. Finding a station does not store it: that
 * takes a separate call to rememberStation.
 */
#include "stationchoice.h"

#include "station/messagedirectory.h"
#include "windowlook.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace tablino {

namespace {

const QString stationKey = QStringLiteral("stazione");

// One settings file per edition, so that a club and a PROCIV station on one account keep apart.
QSettings editionSettings(Edition edition) {
    // QSettings can be neither copied nor moved; returning the unnamed object builds it directly
    // in the caller, which a named local could not do.
    return QSettings(QSettings::UserScope, QStringLiteral("TABLINO"), editionProgram(edition));
}

} // namespace

bool isStationFolder(const QString& folder) {
    return wrongFolderProblem(folder).isEmpty();
}

QString rememberedStation(Edition edition) {
    return editionSettings(edition).value(stationKey).toString();
}

void rememberStation(Edition edition, const QString& folder) {
    // Stored as an absolute path, so it means the same folder whatever the next run's working
    // directory is.
    editionSettings(edition).setValue(stationKey, QDir(folder).absolutePath());
}

std::optional<QString> chooseStation(QWidget* parent, const QString& startIn) {
    QString from = startIn;
    for (;;) {
        QFileDialog dialog(parent, QStringLiteral("Scegli la cartella di NODARIA"), from);
        dialog.setObjectName(QStringLiteral("stationFolderDialog"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // The same dialog on every desktop, and one a test can answer.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = QDir(dialog.selectedFiles().constFirst()).absolutePath();
        if (isStationFolder(chosen))
            return chosen;
        showErrorBox(parent, QStringLiteral("La cartella scelta non è quella di NODARIA."),
                     wrongFolderProblem(chosen));
        // The next round opens at the rejected folder, so the operator can go on from there.
        from = chosen;
    }
}

std::optional<QString> findStation(Edition edition, const QString& startFolder) {
    if (isStationFolder(startFolder))
        return startFolder;
    const QString remembered = rememberedStation(edition);
    if (!remembered.isEmpty() && isStationFolder(remembered))
        return remembered;
    // A remembered folder that gets here has failed the check, yet it still serves as the dialog's
    // starting point.
    return chooseStation(nullptr, remembered.isEmpty() ? QDir::homePath() : remembered);
}

} // namespace tablino
