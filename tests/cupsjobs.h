#pragma once

// The jobs the suites hand to a scheduler of their own, and the documents it took: no window.

#include "cupsfixture.h"
#include "tools/feed/samples.h"

#include <QString>
#include <QStringList>

namespace tablino {

// A sample message of `kind` as message `number` (0: the next one).
OutgoingMessage numbered(SampleKind kind, qint32 number);

// The documents the scheduler took since `before`, and how many of them hold `text`.
QStringList newDocuments(const PrivateScheduler& scheduler, const QStringList& before);
qsizetype copiesOf(const QStringList& documents, const QString& text);

} // namespace tablino
