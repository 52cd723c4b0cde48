// TABLINO, PROCIV-only edition: no RALLY sheet, no PROCIV preview.
#include "server/station.h"
#include "ui/tablino.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // NODARIA's working directory is the station folder.
    Station station(Edition::ProcivOnly, QDir::currentPath());
    Form1 window(station);
    window.show();
    return app.exec();
}
