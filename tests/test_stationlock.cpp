/*
 * Checks that a station folder has one holder at a time, and what lockStation does when the lock
 * file is stale, deleted, replaced or impossible to make. Each test locks its own StationFixture
 * folder and keeps the returned Result in a local, because the lock lasts only as long as the
 * shared_ptr inside it. Refusals are told apart by kind: InUse when the folder is held, NotWritten
 * when the lock file has nowhere to go.
 */
#include "fixtures.h"
#include "station/stationlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QtTest>

using namespace tablino;

class TestStationLock : public QObject {
    Q_OBJECT

  private slots:
    void secondLockOnTheSameFolderFails() {
        StationFixture station;
        const Result<std::shared_ptr<StationLock>> first = lockStation(station.folder());
        QVERIFY(first.ok());
        const Result<std::shared_ptr<StationLock>> second = lockStation(station.folder());
        QVERIFY(!second);
        QCOMPARE(second.failure().kind, FailureKind::InUse);
        QVERIFY(second.errorMessage().contains(QDir::toNativeSeparators(station.folder())));
    }

    void lockEndsWithItsHolder() {
        StationFixture station;
        // The Result is a temporary, so the lock is released at the end of this statement, before
        // the next line asks again.
        lockStation(station.folder());
        QVERIFY(lockStation(station.folder()).ok());
    }

    // A power cut leaves the lock file of a process that no longer runs.
    void lockOfADeadProcessIsTakenOver() {
        StationFixture station;
        const QString path = QDir(station.folder()).filePath(stationLockName);
        QByteArray contents;
        {
            // A real QLockFile supplies the lines after the pid. They must be read inside this
            // block, since its destructor removes the file.
            QLockFile own(path);
            QVERIFY(own.tryLock(0));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents = file.readAll();
        }
        QProcess shell;
        // The shell prints its own pid and exits; once waitForFinished returns, that pid belongs
        // to a finished process.
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        QVERIFY(shell.waitForFinished(10000));
        const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
        QVERIFY(!deadPid.isEmpty());
        // Only the first line changes: "812\nname\nhost\n" with dead pid 640 becomes
        // "640\nname\nhost\n".
        contents = deadPid + contents.mid(contents.indexOf('\n'));
        station.writeFile(stationLockName, contents);

        const Result<std::shared_ptr<StationLock>> taken = lockStation(station.folder());
        QVERIFY2(taken.ok(), qPrintable(taken.errorMessage()));
        // The lock taken over is a full one: while it is held, the next caller is refused.
        QVERIFY(!lockStation(station.folder()));
    }

    // tablino.lock deleted while TABLINO runs: the folder's own lock still refuses a second copy.
    void deletedLockFileStillRefusesASecondCopy() {
        StationFixture station;
        const Result<std::shared_ptr<StationLock>> first = lockStation(station.folder());
        QVERIFY(first.ok());
        QVERIFY(QFile::remove(QDir(station.folder()).filePath(stationLockName)));
        const Result<std::shared_ptr<StationLock>> second = lockStation(station.folder());
        QVERIFY(!second);
        QCOMPARE(second.failure().kind, FailureKind::InUse);
        // The next look makes it again, and only then.
        QVERIFY(first.value()->remakeFileIfGone());
        QVERIFY(QFileInfo::exists(QDir(station.folder()).filePath(stationLockName)));
        QVERIFY(!first.value()->remakeFileIfGone());
    }

    // A file put in the lock file's place is not ours: the lock file is made again over it.
    void replacedLockFileIsMadeAgain() {
        StationFixture station;
        const Result<std::shared_ptr<StationLock>> lock = lockStation(station.folder());
        QVERIFY(lock.ok());
        const QString path = QDir(station.folder()).filePath(stationLockName);
        QVERIFY(QFile::remove(path));
        // A file does exist here, so looking only for its presence would miss the swap.
        station.writeFile(stationLockName, "4242\naltro\naltro\n");
        QVERIFY(lock.value()->remakeFileIfGone());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
    }

    void folderWithoutRoomForTheLockFails() {
        StationFixture station;
        const QString missing = QDir(station.folder()).filePath(QStringLiteral("non-esiste"));
        const Result<std::shared_ptr<StationLock>> lock = lockStation(missing);
        QVERIFY(!lock);
        // NotWritten, not InUse: nobody else holds this folder.
        QCOMPARE(lock.failure().kind, FailureKind::NotWritten);
        QVERIFY(lock.errorMessage().contains(stationLockName));
    }
};

QTEST_GUILESS_MAIN(TestStationLock)
#include "test_stationlock.moc"
