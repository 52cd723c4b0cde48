#include "station/logwords.h"

#include <QSet>
#include <QtTest>

using namespace tablino;

// The log's words name every value of the enums behind its columns, and an operator reading a column
// tells the values apart by them.
class TestLogWords : public QObject {
    Q_OBJECT

  private slots:
    void columnsTellValuesApart_data() {
        QTest::addColumn<QStringList>("words");
        const auto event = [](JobSource source) { return wordOf(sourceWords, source, &SourceWords::event); };
        const auto prefix = [](JobSource source) {
            return wordOf(sourceWords, source, &SourceWords::statusPrefix);
        };
        QTest::newRow("event: where a job came from")
            << QStringList{event(JobSource::NewRecord), event(JobSource::Retry), event(JobSource::LateText),
                           event(JobSource::Skipped)};
        // The record just examined heads its report with nothing.
        QTest::newRow("status line: where a job came from")
            << QStringList{prefix(JobSource::Retry), prefix(JobSource::LateText), prefix(JobSource::Skipped)};
        // A skipped record's line stands beside printed and shown ones in the same column.
        QTest::newRow("route column: what became of a message")
            << QStringList{wordOf(routeLogWords, Route::None),
                           wordOf(routeLogWords, Route::Prociv),
                           wordOf(routeLogWords, Route::Rally),
                           wordOf(routeLogWords, Route::Plain),
                           wordOf(decisionLogWords, Decision::OwnSkipped),
                           wordOf(decisionLogWords, Decision::TextGivenUp),
                           wordOf(decisionLogWords, Decision::TextRefused)};
    }
    void columnsTellValuesApart() {
        QFETCH(QStringList, words);
        for (const QString& word : words)
            QVERIFY(!word.trimmed().isEmpty());
        QVERIFY2(QSet<QString>(words.cbegin(), words.cend()).size() == words.size(),
                 qPrintable(words.join(QStringLiteral(" | "))));
    }

    void newRecordHasNoStatusPrefix() {
        QCOMPARE(wordOf(sourceWords, JobSource::NewRecord, &SourceWords::statusPrefix), QString());
    }

    // A record the cycle only showed reads as a message without a route does.
    void shownOnlyReadsAsNoRoute() {
        QCOMPARE(wordOf(decisionLogWords, Decision::ShownOnly), wordOf(routeLogWords, Route::None));
    }
};

QTEST_GUILESS_MAIN(TestLogWords)
#include "test_logwords.moc"
