// tablino-feed: writes messages into a station folder the way NODARIA does, for demos and tests.

#include "samples.h"

#include "station/commandline.h"
#include "station/nodaria/directoryrecord.h"
#include "station/nodaria/text1252.h"
#include "station/qtitaliantexts.h"
#include "station/stationfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>

using namespace tablino;

namespace {

// A text file as NODARIA's own are, Windows-1252, or in UTF-8 as a Linux editor writes it; a UTF-8
// text with characters Windows-1252 lacks is refused, not sent with "?" in their place.
Result<QString> readTextFile(const QString& path) {
    // Error messages show this form, with the platform's own separators, while the file itself is
    // opened through the path as given.
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    // isFile() is false for a folder and for a path that does not exist, so both end in the same
    // message as a file that cannot be opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("il file %1 non si può leggere").arg(shown)};
    // Asking for one byte more than the limit is what reveals an oversized file without loading
    // all of it: a file of exactly textByteLimit bytes passes, while one that is a byte longer
    // fills the extra place and is refused below.
    const QByteArray bytes = file.read(textByteLimit + 1);
    if (bytes.size() > textByteLimit)
        return Failure{
            QStringLiteral("il file %1 supera %2 MB").arg(shown).arg(textByteLimit / (1024 * 1024))};
    // Stateless makes a sequence cut off at the end of the bytes count as an error, instead of
    // being held back for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The call on the decoder only prepares the conversion; storing it in a QString performs it.
    // hasError() means something only after this line, so the type must not become auto.
    const QString asUtf8 = utf8(bytes);
    // Bytes that are not valid UTF-8 are taken as Windows-1252. An "è" saved as the single byte E8
    // before a space fails as UTF-8 and comes here; saved as C3 A8 it decodes and goes on to the
    // check below.
    if (utf8.hasError())
        return decode1252(bytes);
    for (const QChar c : asUtf8) {
        // encode1252 answers "?" for a character it cannot express. A real question mark is 0x3F,
        // below 0x80, so the first condition keeps it from being mistaken for a failure.
        if (c.unicode() >= 0x80 && encode1252(QString(c)) == "?")
            return Failure{QStringLiteral("il file %1 ha caratteri che Windows-1252 non ha (%2)")
                               .arg(shown, QString(c))};
    }
    return asUtf8;
}

// The 7 seconds named here and in the help of --every are plain text; the value that counts is the
// 7.0 in run(), so the three must change together.
const QString commandsNote = QStringLiteral(
    "Comandi:\n"
    "  send STAZIONE --to DEST --from MITTENTE [--route R] --title TITOLO (--file PERCORSO | --text TESTO)\n"
    "       [--number N]   aggiunge un messaggio a una stazione che esiste\n"
    "  demo STAZIONE       crea una stazione di prova nuova\n"
    "  run STAZIONE [--every S]   aggiunge un messaggio di prova ogni S secondi (7)\n");

// Only demo creates a station folder; the other commands fail before writing anything.
std::optional<int> missingStation(const QString& station) {
    // An empty optional means the command may go on; a value is the exit code that the caller
    // returns at once.
    if (QFileInfo(station).isDir())
        return std::nullopt;
    return failed(QStringLiteral("la cartella della stazione %1 non esiste (solo demo ne crea una)")
                      .arg(QDir::toNativeSeparators(station)));
}

void report(qint32 number, const OutgoingMessage& message) {
    std::printf("Messaggio %d per %s da %s: %s\n", number, qPrintable(message.destination),
                qPrintable(message.sender), qPrintable(message.title));
    // Output to a pipe or a file is buffered, and run goes on for as long as it can send, so
    // without the flush its lines would reach a reader late and in blocks.
    std::fflush(stdout);
}

// main registers these same objects with the parser and passes them to send() and run(), so an
// option's name is spelled once and looked up through its member.
struct Options {
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("Destinatario (fino a 7 caratteri)."),
                          QStringLiteral("DEST")};
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("Mittente (fino a 7 caratteri)."),
                            QStringLiteral("MITTENTE")};
    QCommandLineOption route{QStringLiteral("route"), QStringLiteral("Instradamento (fino a 7 caratteri)."),
                             QStringLiteral("R")};
    QCommandLineOption title{QStringLiteral("title"), QStringLiteral("Titolo (fino a 61 caratteri)."),
                             QStringLiteral("TITOLO")};
    QCommandLineOption file{QStringLiteral("file"), QStringLiteral("Il testo, da questo file."),
                            QStringLiteral("PERCORSO")};
    QCommandLineOption text{QStringLiteral("text"), QStringLiteral("Il testo, così com'è."),
                            QStringLiteral("TESTO")};
    QCommandLineOption number{QStringLiteral("number"),
                              QStringLiteral("Il numero del messaggio (intero positivo; se non detto, il "
                                             "successivo)."),
                              QStringLiteral("N")};
    QCommandLineOption every{QStringLiteral("every"), QStringLiteral("Secondi tra due messaggi di run (7)."),
                             QStringLiteral("S")};
};

// A field the record cannot hold whole is refused rather than cut.
std::optional<QString> tooLong(const QString& option, const QString& value, int width) {
    // The width counts bytes of the encoded field, so the encoded text is measured, not the
    // QString. With a width of 7, "ABCDEFG" passes and "ABCDEFGH" gives a message with 8 and 7.
    const qsizetype bytes = encode1252(value).size();
    if (bytes <= width)
        return std::nullopt;
    return QStringLiteral("--%1 «%2» è lungo %3 byte: il record ne tiene %4")
        .arg(option, value)
        .arg(bytes)
        .arg(width);
}

int send(const QCommandLineParser& parser, const Options& o, const QString& station) {
    // Stops at the first one missing, in this order. --route is absent because it may be left out.
    for (const QCommandLineOption* required : {&o.to, &o.from, &o.title}) {
        if (!parser.isSet(*required))
            return badUsage(QStringLiteral("manca --%1").arg(required->names().constFirst()));
    }
    // Equal answers mean both options or neither; both cases are refused, so further down a
    // missing --file implies --text.
    if (parser.isSet(o.file) == parser.isSet(o.text))
        return badUsage(QStringLiteral("serve --file oppure --text (uno solo)"));
    if (parser.isSet(o.every))
        return badUsage(QStringLiteral("--every vale solo per run"));
    OutgoingMessage message;
    message.destination = parser.value(o.to);
    message.sender = parser.value(o.from);
    // An option that was not given yields an empty string, which has zero bytes and so passes the
    // width check below.
    message.route = parser.value(o.route);
    message.title = parser.value(o.title);
    const std::pair<const QCommandLineOption*, int> widths[] = {{&o.to, callFieldWidth},
                                                                {&o.from, callFieldWidth},
                                                                {&o.route, callFieldWidth},
                                                                {&o.title, titleFieldWidth}};
    for (const auto& [option, width] : widths) {
        if (const std::optional<QString> problem =
                tooLong(option->names().constFirst(), parser.value(*option), width))
            return badUsage(*problem);
    }
    // Without --number the field keeps the default of OutgoingMessage. toInt clears ok for text
    // that is no integer and for one too large for an int; zero and negative numbers are caught by
    // the second condition.
    if (parser.isSet(o.number)) {
        bool ok = false;
        message.number = parser.value(o.number).toInt(&ok);
        if (!ok || message.number <= 0)
            return badUsage(QStringLiteral("--number vuole un numero intero positivo"));
    }
    // Comes after the checks of the options and before the text file is read, so a wrong command
    // line is reported first and nothing has been written yet.
    if (const std::optional<int> missing = missingStation(station))
        return *missing;
    if (parser.isSet(o.file)) {
        const Result<QString> text = readTextFile(parser.value(o.file));
        if (!text)
            return failed(text.errorMessage());
        message.text = text.value();
    } else {
        message.text = parser.value(o.text);
    }
    const Result<qint32> sent = sendMessage(station, message);
    if (!sent)
        return failed(sent.errorMessage());
    // Reports the number sendMessage returned, not message.number, which the user may have left
    // unset.
    report(sent.value(), message);
    return exitSuccess;
}

int demo(const QString& station) {
    const Status created = createDemoStation(station);
    if (!created)
        return failed(created.errorMessage());
    std::printf("Stazione di prova creata in %s\n", qPrintable(QDir::toNativeSeparators(station)));
    return exitSuccess;
}

int run(const QCommandLineParser& parser, const Options& o, const QString& station) {
    bool ok = true;
    const double seconds = parser.isSet(o.every) ? parser.value(o.every).toDouble(&ok) : 7.0;
    if (!ok || seconds <= 0)
        return badUsage(QStringLiteral("--every vuole un numero di secondi maggiore di zero"));
    if (const std::optional<int> missing = missingStation(station))
        return *missing;
    // The loop has no end condition: it is left only when sending fails, or when the process is
    // stopped from outside. The first message goes out at once, and the pause follows each one.
    for (std::size_t i = 0;; ++i) {
        // The remainder walks the kinds in turn: with the four of sampleKinds, i = 0 to 3 takes
        // each once and i = 4 starts again at Prociv.
        const OutgoingMessage message = sampleMessage(sampleKinds[i % std::size(sampleKinds)]);
        const Result<qint32> sent = sendMessage(station, message);
        if (!sent)
            return failed(sent.errorMessage());
        report(sent.value(), message);
        // Fractions of a second work: 2.5 gives 2500 ms, and what is left below a millisecond is
        // dropped. The time spent sending comes on top of the pause.
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    loadQtItalianTexts(app);
    QCommandLineParser parser;
    prepareCommandLine(parser,
                       QStringLiteral("Scrive messaggi in una cartella di stazione come fa NODARIA."));
    const Options o;
    parser.addOptions({o.to, o.from, o.route, o.title, o.file, o.text, o.number, o.every});
    parser.addPositionalArgument(QStringLiteral("COMANDO"), QStringLiteral("send, demo oppure run."));
    parser.addPositionalArgument(QStringLiteral("STAZIONE"), QStringLiteral("La cartella della stazione."));
    // A value means the program ends here with that exit code; an empty optional lets it continue.
    if (const std::optional<int> leave = parseCommandLine(parser, app, commandsNote + exitCodesNote()))
        return *leave;
    const QStringList args = parser.positionalArguments();
    // This check and the next leave exactly two arguments, which makes args[0] and args[1] below
    // valid.
    if (args.size() < 2)
        return badUsage(QStringLiteral("servono un comando e la cartella della stazione"));
    if (args.size() > 2)
        return badUsage(QStringLiteral("argomenti in più: %1").arg(args.mid(2).join(QLatin1Char(' '))));
    const QString& command = args[0];
    const QString& station = args[1];
    // send() checks its own options, --every included, so it is called before the tests that the
    // other two commands share.
    if (command == QLatin1String("send"))
        return send(parser, o, station);
    // Every option except --every, which run accepts and demo therefore tests separately. A new
    // option for send must be added here as well as to addOptions, or demo and run would silently
    // ignore it.
    const bool anySendOption = parser.isSet(o.to) || parser.isSet(o.from) || parser.isSet(o.route) ||
                               parser.isSet(o.title) || parser.isSet(o.file) || parser.isSet(o.text) ||
                               parser.isSet(o.number);
    if (command == QLatin1String("demo")) {
        if (anySendOption || parser.isSet(o.every))
            return badUsage(QStringLiteral("demo non vuole opzioni"));
        return demo(station);
    }
    if (command == QLatin1String("run")) {
        if (anySendOption)
            return badUsage(QStringLiteral("run vuole solo --every"));
        return run(parser, o, station);
    }
    // Names are compared case-sensitively, so "Send" ends here too.
    return badUsage(QStringLiteral("comando sconosciuto %1").arg(command));
}
