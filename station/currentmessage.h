#pragma once

#include "nodaria/directoryrecord.h"

#include <QString>
#include <QtGlobal>

namespace tablino {

// The one message being handled; written completely before a printing or preview window opens.
struct CurrentMessage {
    qint32 number = 0;
    QString sender;
    QString destination;
    QString route;
    QString title;
    // NODARIA's relative name, e.g. "mail\\00000123.MES"; empty means "do not print".
    QString textPath;
    // The host file textPath was found at when the message was filled; printing and every preview
    // repaint read it without looking it up again.
    QString textFile;
};

// The directory record the message was filled from, fields as they are now.
DirectoryRecord recordOf(const CurrentMessage& message);

// The plain preview shows every field without its NUL fill (a field of NULs keeps one).
void cleanForPlainPreview(CurrentMessage& message);

} // namespace tablino
