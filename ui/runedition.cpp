/*
 * Runs one edition until its window's event loop ends; the station comes first because the window
 * keeps a reference to it.
 */
#include "runedition.h"

#include "server/station.h"
#include "tablino.h"

#include <QApplication>
#include <QDir>

int runEdition(Edition edition, int argc, char* argv[]) {
    QApplication app(argc, argv);
    Station station(edition, QDir::currentPath());
    Form1 window(station);
    window.show();
    return app.exec();
}
