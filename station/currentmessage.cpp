#include "currentmessage.h"

#include "messagedirectory.h"

namespace tablino {

void cleanForPlainPreview(CurrentMessage& message) {
    for (QString* field : {&message.sender, &message.destination, &message.route, &message.title})
        *field = cleanField(*field);
}

} // namespace tablino
