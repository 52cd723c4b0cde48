#include "runedition.h"

#include "mainwindow.h"
#include "station.h"

#include "station/qtitaliantexts.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace tablino {

int runEdition(Edition edition, int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!loadQtItalianTexts(app))
        std::fputs("TABLINO: traduzione italiana di Qt non trovata (pacchetto qt6-translations-l10n): "
                   "i pulsanti e le finestre di Qt restano in inglese\n",
                   stderr);
    Station station(edition, QDir::currentPath());
    MainWindow window(station);
    window.show();
    return app.exec();
}

} // namespace tablino
