/*
 * Reads the message directory as records of fixed length and words the problems met with it. The
 * constructor opens the file and notes its size once; record() then seeks to one record and
 * decodes it, and a file that did not open makes it fail.
 */
#include "messagedirectory.h"

#include "stationfiles.h"

#include <QDir>
#include <QFileInfo>

namespace tablino {

// For example, 320 bytes are two records and 64 bytes over, shown as "2.5".
QString recordCountText(qint64 directoryLength) {
    const qint64 whole = directoryLength / recordLength;
    const qint64 rest = directoryLength % recordLength;
    if (rest == 0)
        return QString::number(whole);
    // rest / 128 has at most seven decimals and is exact in a double.
    QString fraction = QString::number(static_cast<double>(rest) / recordLength, 'f', 7).mid(1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QString::number(whole) + fraction;
}

QString wrongFolderProblem(const QString& stationFolder) {
    if (QFileInfo::exists(stationFilePath(stationFolder, directoryPath)))
        return {};
    return QStringLiteral("Directory dei messaggi %1 non trovata nella cartella %2: TABLINO va avviato nella "
                          "cartella di lavoro di NODARIA")
        .arg(shownPath(directoryPath), QDir::toNativeSeparators(stationFolder));
}

MessageDirectory::MessageDirectory(const QString& stationFolder)
    : file_(stationFilePath(stationFolder, directoryPath)) {
    // Nearly always there: existence is asked only when it does not open, saving a stat a tick.
    if (!file_.open(QIODevice::ReadOnly)) {
        // A missing file leaves opened_ untouched; wrongFolderProblem has the words for that case.
        if (!QFileInfo::exists(file_.fileName()))
            return;
        opened_ =
            Failure{QStringLiteral("La directory dei messaggi %1 non si può leggere").arg(directoryPath)};
        return;
    }
    length_ = file_.size();
}

Status MessageDirectory::readFailure() const {
    return Failure{QStringLiteral("Errore di lettura nella directory dei messaggi %1").arg(directoryPath)};
}

Result<DirectoryRecord> MessageDirectory::record(qint64 k) {
    // Records count from 1: record 3 starts at byte 256.
    if (!file_.isOpen() || k < 1 || k > wholeRecords() || !file_.seek((k - 1) * recordLength))
        return readFailure().failure();
    const QByteArray bytes = file_.read(recordLength);
    // A file that shrank since it was opened gives a short read, which must not be decoded.
    if (bytes.size() != recordLength)
        return readFailure().failure();
    return decodeRecord(bytes);
}

} // namespace tablino
