#include "runedition.h"

#include "mainwindow.h"
#include "engine/station.h"
#include "engine/withoutscreen.h"
#include "stationchoice.h"
#include "station/stationlock.h"
#include "windowlook.h"

#include "station/commandline.h"
#include "station/messagedirectory.h"
#include "station/qtitaliantexts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>

#include <cstdio>
#include <variant>

namespace tablino {

namespace {

bool canShowWindows() {
    // Qt's own option: the platform named knows whether it needs a display.
    if (QCoreApplication::arguments().contains(QStringLiteral("-platform")))
        return true;
    // A platform named explicitly (offscreen, a test's) needs no display; xcb and wayland do.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// What the command line asks of the edition.
struct StartRequest {
    StartOptions options;
    // The station runs without a screen, printing to `printer` when one is named.
    bool withoutScreen = false;
    QString printer;
    // The station named on the command line; empty when the run is to find it.
    QString stationFolder;
};

// What the command line asks of the edition; the exit code when the program is to leave at once.
std::variant<StartRequest, int> readCommandLine(int argc, char* argv[]) {
    // Reading it needs no screen: "--help" answers anywhere, opens no window and writes nothing.
    QCoreApplication reading(argc, argv);
    loadQtItalianTexts(reading);
    QCommandLineParser parser;
    prepareCommandLine(parser, QStringLiteral("Server di stampa dei messaggi di NODARIA: va avviato nella "
                                              "cartella di lavoro di NODARIA."));
    const QCommandLineOption start(
        QStringLiteral("avvia"),
        QStringLiteral("Parte con il server in funzione, come se \"Avvia il server\" "
                       "fosse premuto subito; comprende --riprendi."));
    const QCommandLineOption resume(QStringLiteral("riprendi"),
                                    QStringLiteral("Stampa i messaggi arrivati mentre TABLINO era chiuso, "
                                                   "dalla posizione salvata in tablino.stato."));
    const QCommandLineOption station(
        QStringLiteral("stazione"),
        QStringLiteral("La cartella di lavoro di NODARIA; senza, quella di avvio se è una stazione, "
                       "altrimenti l'ultima usata, altrimenti la si sceglie."),
        QStringLiteral("CARTELLA"));
    const QCommandLineOption withoutScreen(
        QStringLiteral("senza-finestra"),
        QStringLiteral("Senza finestre né schermo: il server è subito in funzione (come con --avvia) e ogni "
                       "riga di stato va anche sullo standard error; SIGTERM e SIGINT lo chiudono come "
                       "\"Fine\"."));
    const QCommandLineOption printer(
        QStringLiteral("stampante"),
        QStringLiteral("Con --senza-finestra, la stampante di CUPS a cui mandare le stampe; senza, quella "
                       "predefinita, altrimenti file PDF in stampe/."),
        QStringLiteral("NOME"));
    parser.addOptions({start, resume, station, withoutScreen, printer});
    if (const std::optional<int> leave = parseCommandLine(parser, reading))
        return *leave;
    if (!parser.positionalArguments().isEmpty())
        return badUsage(
            QStringLiteral("argomenti in più: %1").arg(parser.positionalArguments().join(QLatin1Char(' '))));
    StartRequest request;
    if (parser.isSet(station)) {
        request.stationFolder = QDir(parser.value(station)).absolutePath();
        // A script is told at once; nothing is written into a folder that is not a station.
        if (!isStationFolder(request.stationFolder))
            return failed(wrongFolderProblem(request.stationFolder));
    }
    request.withoutScreen = parser.isSet(withoutScreen);
    request.printer = parser.value(printer);
    if (!request.printer.isEmpty() && !request.withoutScreen)
        return badUsage(QStringLiteral("--stampante vale solo con --senza-finestra: con la finestra la "
                                       "stampante si sceglie da \"Impostazioni\""));
    // Without a screen there is no one to ask for the station: the working folder, unless named.
    if (request.withoutScreen && request.stationFolder.isEmpty()) {
        request.stationFolder = QDir::currentPath();
        if (!isStationFolder(request.stationFolder))
            return failed(wrongFolderProblem(request.stationFolder));
    }
    StartOptions& options = request.options;
    options.startRunning = parser.isSet(start);
    options.resume = parser.isSet(resume);
    // Minutes without progress before a printer's job is called stuck; a station may want fewer.
    bool minutesGiven = false;
    const int stallMinutes = qEnvironmentVariableIntValue("TABLINO_MINUTI_BLOCCO", &minutesGiven);
    if (minutesGiven && stallMinutes > 0)
        options.stallLimitMs = qint64(stallMinutes) * 60 * 1000;
    // Milliseconds between the cycle's looks at the directory; a test station runs faster.
    bool intervalGiven = false;
    const int interval = qEnvironmentVariableIntValue("TABLINO_CICLO_MS", &intervalGiven);
    if (intervalGiven && interval >= 50)
        options.tickIntervalMs = interval;
    // Without a screen Qt would abort with its own English message.
    if (!request.withoutScreen && !canShowWindows())
        return failed(QStringLiteral("nessuno schermo su cui aprire la finestra (DISPLAY e WAYLAND_DISPLAY "
                                     "non impostati): avviare TABLINO da una sessione grafica"));
    return request;
}

} // namespace

int runEdition(Edition edition, int argc, char* argv[]) {
    const std::variant<StartRequest, int> asked = readCommandLine(argc, argv);
    if (const int* exitCode = std::get_if<int>(&asked))
        return *exitCode;
    const StartRequest& request = std::get<StartRequest>(asked);
    if (request.withoutScreen) {
        // Fonts and pages need Qt's GUI, but no display: no X server, no Wayland.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        loadQtItalianTexts(app);
        return runWithoutScreen(edition, request.stationFolder, request.options, request.printer);
    }
    QApplication app(argc, argv);
    // Every window without an icon of its own shows the program's.
    QApplication::setWindowIcon(mainWindowIcon());
    // The edition's entry in the desktop's menu, so that a dock or a Wayland compositor shows its
    // windows under that entry's name and icon.
    QApplication::setDesktopFileName(wordOf(editionNames, edition, &EditionNames::desktopEntry));
    if (!loadQtItalianTexts(app))
        std::fputs("TABLINO: traduzione italiana di Qt non trovata (pacchetto qt6-translations-l10n): "
                   "i pulsanti e le finestre di Qt restano in inglese\n",
                   stderr);
    const std::optional<QString> station = request.stationFolder.isEmpty()
                                               ? findStation(edition, QDir::currentPath())
                                               : request.stationFolder;
    // No station chosen: nothing to print for, nothing written anywhere.
    if (!station)
        return 0;
    return runStation(edition, *station, request.options);
}

int runStation(Edition edition, const QString& stationFolder, const StartOptions& options) {
    QString folder = stationFolder;
    StartOptions startOptions = options;
    for (;;) {
        const Result<std::shared_ptr<StationLock>> lock = lockStation(folder);
        if (!lock) {
            showErrorBox(nullptr, lock.errorMessage(),
                         QStringLiteral("Questa copia si chiude senza stampare nulla."));
            return 1;
        }
        rememberStation(edition, folder);
        Station station(edition, folder);
        station.lock = lock.value();
        MainWindow window(station, startOptions);
        window.show();
        const int exitCode = QApplication::exec();
        if (!window.nextStation())
            return exitCode;
        // Another station is a new start there, paused, as one from the menu would be.
        folder = *window.nextStation();
        startOptions.startRunning = false;
        startOptions.resume = false;
    }
}

} // namespace tablino
