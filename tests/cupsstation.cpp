#include "cupsstation.h"

#include "station/retrylist.h"
#include "station/stationlog.h"
#include "uitesting.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace tablino {

QString statusText(const MainWindow& form) {
    return statusLineText(form).mid(9);
}
// The cycle's tick, its job's hand-over included, up to its end.
bool runCycleToEnd(MainWindow& form) {
    form.runCycle();
    return QTest::qWaitFor([&form] { return !form.printing(); }, 20000);
}
// One tick on the window's own clock, a retry interval later, then a question about the followed
// jobs; false when either did not end.
bool tickAndFollow(MainWindow& form, qint64& now) {
    now += RetryList::retryIntervalMs;
    if (!runCycleToEnd(form))
        return false;
    form.jobFollower().check();
    return QTest::qWaitFor([&form] { return !form.jobFollower().asking(); }, 20000);
}
// Such ticks until `done`, or false when the ticks run out first.
bool tickUntil(MainWindow& form, qint64& now, const std::function<bool()>& done, int ticks) {
    for (int tick = 0; tick < ticks && !done(); ++tick) {
        if (!tickAndFollow(form, now))
            return false;
    }
    return done();
}
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace tablino
