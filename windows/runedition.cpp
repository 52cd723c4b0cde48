#include "runedition.h"

#include "mainwindow.h"
#include "station.h"

#include <QApplication>
#include <QDir>

namespace tablino {

int runEdition(Edition edition, int argc, char* argv[]) {
    QApplication app(argc, argv);
    Station station(edition, QDir::currentPath());
    MainWindow window(station);
    window.show();
    return app.exec();
}

} // namespace tablino
