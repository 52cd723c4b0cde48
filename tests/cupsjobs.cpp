#include "cupsjobs.h"

#include "fixtures.h"

#include <algorithm>

namespace tablino {

// The documents the scheduler took since `before`, and how many of them hold `text`.
QStringList newDocuments(const PrivateScheduler& scheduler, const QStringList& before) {
    QStringList documents = scheduler.jobDocuments();
    for (const QString& old : before)
        documents.removeOne(old);
    return documents;
}
qsizetype copiesOf(const QStringList& documents, const QString& text) {
    return std::count_if(documents.cbegin(), documents.cend(),
                         [&text](const QString& document) { return pdfText(document).contains(text); });
}
OutgoingMessage numbered(SampleKind kind, qint32 number) {
    OutgoingMessage message = sampleMessage(kind);
    message.number = number;
    return message;
}

} // namespace tablino
