/*
 * Gives fuzz targets one temporary station folder per process, a way to put files into it and an
 * offscreen Qt application. Folder and application are function-local statics, made at the first
 * call and reused by later ones. A file that cannot be written in full aborts the run.
 */
#include "fuzzing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace tablino::fuzzing {

const QString& stationFolder() {
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

void writeStationFile(const QString& relativePath, const QByteArray& bytes) {
    QFile file(QDir(stationFolder()).filePath(relativePath));
    // QFile::open creates the file but not its folders, such as system or mail.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

void startGuiApplication() {
    // QGuiApplication keeps using argc and argv after its constructor, so they must live as long
    // as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Qt reads this while the application is constructed; set later, it would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

} // namespace tablino::fuzzing
