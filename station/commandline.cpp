/*
 * Gives the programs a common command line: Italian help and version options, messages in one
 * form, and exit codes. Nothing here ends the process; the functions return a code for the caller
 * to leave with. prepareCommandLine must run before parseCommandLine, which looks up the options
 * it registers and prints the version it sets.
 */
#include "commandline.h"

#include <QCoreApplication>

#include <cstdio>

namespace tablino {

namespace {

const QString helpName = QStringLiteral("help");
const QString versionName = QStringLiteral("version");

// Text goes out in the locale's encoding and is flushed at once, so it is not left in the buffer.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString usageWithNotes(const QCommandLineParser& parser, const QString& notes) {
    return parser.helpText() + (notes.isEmpty() ? QString() : QLatin1Char('\n') + notes);
}

QString saidByProgram(const QString& problem) {
    return QCoreApplication::applicationName() + QStringLiteral(": ") + problem + QLatin1Char('\n');
}

} // namespace

// TABLINO_VERSION has to expand to a string literal, or QStringLiteral will not compile.
QString programVersion() {
    return QStringLiteral(TABLINO_VERSION);
}

void prepareCommandLine(QCommandLineParser& parser, const QString& description) {
    QCoreApplication::setApplicationVersion(programVersion());
    parser.setApplicationDescription(description);
    parser.addOption({{QStringLiteral("h"), helpName}, QStringLiteral("Mostra l'uso ed esce.")});
    parser.addOption({{QStringLiteral("v"), versionName}, QStringLiteral("Mostra la versione ed esce.")});
}

std::optional<int> parseCommandLine(QCommandLineParser& parser, const QCoreApplication& /*app*/,
                                    const QString& notes) {
    // The arguments Qt keeps are those of the one application, the caller's.
    if (!parser.parse(QCoreApplication::arguments()))
        return badUsage(parser.errorText());
    // Parsing has already succeeded here, so --help beside an unknown option still ends as bad
    // usage. With both --help and --version, only the usage is printed.
    if (parser.isSet(helpName)) {
        print(stdout, usageWithNotes(parser, notes));
        return exitSuccess;
    }
    if (parser.isSet(versionName)) {
        print(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                          QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return exitSuccess;
    }
    return std::nullopt;
}

int badUsage(const QString& problem) {
    // One line that says what is wrong, and where the usage is: the whole usage would bury it.
    print(stderr, saidByProgram(problem) +
                      QStringLiteral("(l'uso: %1 --help)\n").arg(QCoreApplication::applicationName()));
    return exitBadUsage;
}

int failed(const QString& problem) {
    print(stderr, saidByProgram(problem));
    return exitFailure;
}

// The numbers are written out by hand: they must change together with the exit constants.
QString exitCodesNote() {
    return QStringLiteral("Codici di uscita: 0 riuscito, 1 non riuscito (il motivo su stderr), 2 comando "
                          "sbagliato.\n");
}

} // namespace tablino
