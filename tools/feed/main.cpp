// tablino-feed: writes messages into a station folder the way NODARIA does, for demos and tests.

#include "samples.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QThread>

#include <cstdio>

using namespace tablino;

namespace {

const char usageText[] =
    "Uso:\n"
    "  tablino-feed send STAZIONE --to DEST --from MITTENTE [--route R] --title TITOLO\n"
    "                    (--file PERCORSO | --text TESTO) [--number N]\n"
    "  tablino-feed demo STAZIONE             crea una stazione di prova nuova\n"
    "  tablino-feed run STAZIONE [--every S]  aggiunge un messaggio di prova ogni S secondi (7)\n";

int usage(const QString& problem) {
    std::fprintf(stderr, "tablino-feed: %s\n%s", qPrintable(problem), usageText);
    return 2;
}

int failed(const QString& problem) {
    std::fprintf(stderr, "tablino-feed: %s\n", qPrintable(problem));
    return 1;
}

// "--name value" pairs; nullopt (with the reason) for anything else.
std::optional<QHash<QString, QString>> options(const QStringList& args, const QStringList& known,
                                               QString& problem) {
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (!known.contains(args[i])) {
            problem = QStringLiteral("opzione sconosciuta %1").arg(args[i]);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            problem = QStringLiteral("manca il valore di %1").arg(args[i]);
            return std::nullopt;
        }
        values.insert(args[i], args[i + 1]);
    }
    return values;
}

void report(qint32 number, const OutgoingMessage& message) {
    std::printf("Messaggio %d per %s da %s: %s\n", number, qPrintable(message.destination),
                qPrintable(message.sender), qPrintable(message.title));
    std::fflush(stdout);
}

int send(const QString& station, const QStringList& args) {
    QString problem;
    const auto values =
        options(args, {"--to", "--from", "--route", "--title", "--file", "--text", "--number"}, problem);
    if (!values)
        return usage(problem);
    for (const char* required : {"--to", "--from", "--title"}) {
        if (!values->contains(QLatin1String(required)))
            return usage(QStringLiteral("manca %1").arg(QLatin1String(required)));
    }
    if (values->contains("--file") == values->contains("--text"))
        return usage(QStringLiteral("serve --file oppure --text (uno solo)"));

    OutgoingMessage message;
    message.destination = values->value("--to");
    message.sender = values->value("--from");
    message.route = values->value("--route");
    message.title = values->value("--title");
    if (values->contains("--number")) {
        bool ok = false;
        message.number = values->value("--number").toInt(&ok);
        if (!ok || message.number <= 0)
            return usage(QStringLiteral("--number vuole un numero intero positivo"));
    }
    if (values->contains("--file")) {
        QFile file(values->value("--file"));
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("il file %1 non si può leggere").arg(file.fileName()));
        message.text = QString::fromUtf8(file.readAll());
    } else {
        message.text = values->value("--text");
    }
    const Result<qint32> sent = sendMessage(station, message);
    if (!sent)
        return failed(sent.errorMessage());
    report(sent.value(), message);
    return 0;
}

int demo(const QString& station, const QStringList& args) {
    if (!args.isEmpty())
        return usage(QStringLiteral("demo non vuole opzioni"));
    const Status created = createDemoStation(station);
    if (!created)
        return failed(created.errorMessage());
    std::printf("Stazione di prova creata in %s\n", qPrintable(station));
    return 0;
}

int run(const QString& station, const QStringList& args) {
    QString problem;
    const auto values = options(args, {"--every"}, problem);
    if (!values)
        return usage(problem);
    bool ok = true;
    const double seconds = values->contains("--every") ? values->value("--every").toDouble(&ok) : 7.0;
    if (!ok || seconds <= 0)
        return usage(QStringLiteral("--every vuole un numero di secondi maggiore di zero"));
    for (std::size_t i = 0;; ++i) {
        const OutgoingMessage message = sampleMessage(sampleKinds[i % std::size(sampleKinds)]);
        const Result<qint32> sent = sendMessage(station, message);
        if (!sent)
            return failed(sent.errorMessage());
        report(sent.value(), message);
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2)
        return usage(QStringLiteral("servono un comando e la cartella della stazione"));
    const QString& command = args[0];
    const QString& station = args[1];
    const QStringList rest = args.mid(2);
    if (command == QLatin1String("send"))
        return send(station, rest);
    if (command == QLatin1String("demo"))
        return demo(station, rest);
    if (command == QLatin1String("run"))
        return run(station, rest);
    return usage(QStringLiteral("comando sconosciuto %1").arg(command));
}
