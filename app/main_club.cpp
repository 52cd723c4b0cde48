// TABLINO, club edition: the club's RALLY heading, RALLY PROCIV printed by default.
#include "server/station.h"
#include "ui/tablino.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // NODARIA's working directory is the station folder.
    Station station(Edition::Club, QDir::currentPath());
    Form1 window(station);
    window.show();
    return app.exec();
}
