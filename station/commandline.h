#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>

class QCoreApplication;

namespace tablino {

// Exit codes of every TABLINO executable.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;  // the work could not be done
constexpr int exitBadUsage = 2; // the command line was wrong

// The version every TABLINO program says it is.
QString programVersion();

// A parser with Italian "--help" and "--version", and the program's description.
void prepareCommandLine(QCommandLineParser& parser, const QString& description);

// Parses the application's arguments. Returns the exit code when the program is to leave at once:
// 0 after printing the usage (--help, to stdout) or the version (--version), 2 after a mistake,
// said on stderr (badUsage). `notes` follows the usage (the exit codes, the commands).
std::optional<int> parseCommandLine(QCommandLineParser& parser, const QCoreApplication& app,
                                    const QString& notes = {});

// "PROGRAM: problem" on stderr, then where the usage is ("PROGRAM --help"); returns 2.
int badUsage(const QString& problem);
// "PROGRAM: problem" on stderr, for work that could not be done; returns 1.
int failed(const QString& problem);

// The exit codes, for the usage of the tools.
QString exitCodesNote();

} // namespace tablino
