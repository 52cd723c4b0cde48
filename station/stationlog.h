#pragma once

#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tablino {

// The station log: one line for every record examined, every retry and every reprint, in the
// station folder's "stampe" folder. CSV as RFC 4180 has it (UTF-8, comma-separated, CR LF, every
// text field in double quotes with its quotes doubled), so LibreOffice opens it as it is.
inline const QString stationLogPath = QStringLiteral("stampe/registro.csv");

struct LogEntry {
    QDateTime when; // local time
    QString
        event; // "esaminato", "nuovo tentativo", "testo in ritardo", "ristampa", "stato della stampa", ...
    std::optional<qint32> number; // none for a line about the printer, not a message
    QString sender;               // raw record fields: what follows the first NUL is fill and is dropped
    QString destination;
    QString title;
    QString route;   // "PROCIV", "RALLY", "testo", "solo mostrato", "saltato: proprio", ...
    QString where;   // the printer or PDF file; empty when nothing went out
    QString outcome; // "stampato", or what went wrong
};

// Control characters as the Unicode control pictures U+2400-U+2421 (CR as "␍", LF as "␊", NUL as
// "␀"), C1 controls as U+FFFD: a field that would break a line, or mean nothing, read on one line.
QString withControlPictures(const QString& text);

QByteArray logHeader();
// One line, CR LF included, its fields with their control pictures (withControlPictures): a field
// decoded from a record can hold neither picture nor U+FFFD otherwise.
QByteArray formatLogLine(const LogEntry& entry);
// Appends one line, creating the file with its header row (after a UTF-8 byte order mark) when it
// does not exist yet; a line cut by a crash is ended first, so the new one starts on its own.
Status appendToLog(const QString& stationFolder, const LogEntry& entry);
// Syncs the lines appended so far to the disk (the state writer does, before each state it writes, so
// the state never stands past a line a power cut took); true when there is no log yet.
bool syncLogToDisk(const QString& stationFolder);

} // namespace tablino
