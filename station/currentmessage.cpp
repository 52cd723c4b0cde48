#include "currentmessage.h"

#include "messagedirectory.h"
#include "stationfiles.h"

namespace tablino {

DirectoryRecord recordOf(const CurrentMessage& message) {
    return {message.number, message.destination, message.route, message.sender, message.title};
}

void setMessageText(CurrentMessage& message, const QString& stationFolder, qint32 number) {
    message.textPath = messageTextPath(number);
    message.textFile = stationFilePath(stationFolder, message.textPath);
}

void cleanForPlainPreview(CurrentMessage& message) {
    for (QString* field : {&message.sender, &message.destination, &message.route, &message.title})
        *field = cleanField(*field);
}

} // namespace tablino
