#include "runedition.h"

#include "mainwindow.h"
#include "station.h"
#include "station/stationlock.h"

#include "station/qtitaliantexts.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

namespace tablino {

int runEdition(Edition edition, int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!loadQtItalianTexts(app))
        std::fputs("TABLINO: traduzione italiana di Qt non trovata (pacchetto qt6-translations-l10n): "
                   "i pulsanti e le finestre di Qt restano in inglese\n",
                   stderr);
    return runStation(edition, QDir::currentPath(), StartOptions{});
}

int runStation(Edition edition, const QString& stationFolder, const StartOptions& options) {
    const Result<std::shared_ptr<QLockFile>> lock = lockStation(stationFolder);
    if (!lock) {
        // The reason quotes the folder's name, which is never read as rich text.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("TABLINO"), lock.errorMessage(),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(QStringLiteral("Questa copia si chiude senza stampare nulla."));
        box.exec();
        return 1;
    }
    Station station(edition, stationFolder);
    MainWindow window(station, options);
    window.show();
    return QApplication::exec();
}

} // namespace tablino
