#pragma once

#include <QString>
#include <QtGlobal>

// The one message being handled; written completely before a printing or preview window opens.
struct CurrentMessage {
    qint32 number = 0;
    QString sender;
    QString destination;
    QString route;
    QString title;
    // NODARIA's relative name, e.g. "mail\\00000123.MES"; empty means "do not print".
    QString textPath;
};
