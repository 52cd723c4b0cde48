#pragma once

#include "station/reprint.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace tablino {

// "Ristampa messaggio": asks for the number of the message to reprint, offering the recent ones and
// starting from `offered`. The number or offered line the operator gave; nullopt when cancelled.
std::optional<QString> askReprintNumber(QWidget* parent, const QList<ReprintChoice>& choices,
                                        const QString& offered);

} // namespace tablino
