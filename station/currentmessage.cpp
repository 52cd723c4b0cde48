/*
 * Copies a message's number and four text fields into a directory record, and cleans those texts
 * in place for preview.
 */
#include "currentmessage.h"

namespace tablino {

DirectoryRecord recordOf(const CurrentMessage& message) {
    return {message.number, message.destination, message.route, message.sender, message.title};
}

void cleanForPlainPreview(CurrentMessage& message) {
    for (QString* field : {&message.sender, &message.destination, &message.route, &message.title})
        *field = cleanField(*field);
}

} // namespace tablino
