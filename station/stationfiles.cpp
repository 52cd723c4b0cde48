#include "stationfiles.h"

#include "text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tablino {

namespace {

QString matchingEntry(const QString& folder, const QString& name) {
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

} // namespace

QString stationFilePath(const QString& stationFolder, const QString& nodariaPath) {
    QString path = stationFolder;
    const QStringList components = nodariaPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& component : components)
        path = QDir(path).filePath(matchingEntry(path, component));
    return path;
}

bool messageTextExists(const QString& stationFolder, const QString& textPath) {
    return QFileInfo(stationFilePath(stationFolder, textPath)).isFile();
}

Result<QStringList> readMessageLines(const QString& stationFolder, const QString& textPath, int maxLines) {
    const QString what = QStringLiteral("Il testo del messaggio %1").arg(textPath);
    const QString path = stationFilePath(stationFolder, textPath);
    if (!QFileInfo(path).isFile())
        return Failure{what + QStringLiteral(" non esiste")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{what + QStringLiteral(" non si può leggere")};

    QStringList lines;
    QByteArray line;
    bool afterCr = false; // a CR ended the last line; a LF right after it belongs to that line end
    while (maxLines < 0 || lines.size() < maxLines) {
        const QByteArray chunk = file.read(4096);
        if (chunk.isEmpty())
            break;
        for (const char byte : chunk) {
            if (afterCr && byte == '\n') {
                afterCr = false;
                continue;
            }
            afterCr = byte == '\r';
            if (afterCr) {
                lines.append(decode1252(line));
                line.clear();
                if (lines.size() == maxLines)
                    break;
            } else {
                line.append(byte);
            }
        }
    }
    if (file.error() != QFileDevice::NoError)
        return Failure{what + QStringLiteral(" non si può leggere")};
    if (!line.isEmpty() && (maxLines < 0 || lines.size() < maxLines))
        lines.append(decode1252(line));
    return lines;
}

Result<QStringList> readTextFileLines(const QString& hostPath, int maxLines) {
    const QFileInfo file(hostPath);
    return readMessageLines(file.absolutePath(), file.fileName(), maxLines);
}

QString shortTextWarning(const QString& name, qsizetype lines, int linesNeeded) {
    return QStringLiteral("Il testo del messaggio %1 ha solo %2 righe su %3")
        .arg(name)
        .arg(lines)
        .arg(linesNeeded);
}

} // namespace tablino
