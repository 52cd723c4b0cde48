// tablino-render: draws one message text through the program's page code into a PDF or PNG file.

#include "drawing/pagerender.h"
#include "station/commandline.h"
#include "station/qtitaliantexts.h"

#include <QGuiApplication>

#include <cstdio>

using namespace tablino;

namespace {

// The list of kinds is taken from renderKindNames() when the help is built, so it follows the
// kinds the drawing code offers.
QString notes() {
    return QStringLiteral(
               "TIPO: %1\n"
               "USCITA .pdf: la pagina stampata, A4 vettoriale (testo: tutte le pagine)\n"
               "USCITA .png: la pagina stampata a N punti per pollice (150 se non detto; testo: solo la "
               "pagina 1);\n"
               "             con --preview l'interno della finestra di anteprima all'apertura, a 96 DPI\n")
               .arg(renderKindNames().join(QStringLiteral(", "))) +
           exitCodesNote();
}

// Qt's own warnings (a painter that cannot begin on an output that cannot be written) are not for the
// user: the Italian message that follows says what went wrong.
void quietQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages are dropped. Once installed, this handler replaces Qt's own
    // output, so critical and fatal messages would be lost as well if they were not printed here.
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "tablino-render: %s\n", qPrintable(message));
}

} // namespace

// The platform plugin is chosen while QGuiApplication is constructed, so the variable has to be
// set before that. A value already present in the environment is kept.
int main(int argc, char** argv) {
    // Pages are drawn off screen; no window ever opens.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object, so that warnings raised while it starts are
    // filtered too.
    qInstallMessageHandler(quietQtWarnings);
    QGuiApplication app(argc, argv);
    loadQtItalianTexts(app);

    QCommandLineParser parser;
    prepareCommandLine(parser,
                       QStringLiteral("Disegna il testo di un messaggio come lo stampa TABLINO, in un "
                                      "file PDF o PNG."));
    const QCommandLineOption preview(QStringLiteral("preview"),
                                     QStringLiteral("PNG: l'interno della finestra di anteprima."));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("PNG: punti per pollice (150)."),
                                 QStringLiteral("N"));
    parser.addOptions({preview, dpi});
    parser.addPositionalArgument(QStringLiteral("TIPO"), QStringLiteral("Il foglio o il testo semplice."));
    parser.addPositionalArgument(QStringLiteral("FILE-MESSAGGIO"), QStringLiteral("Il testo del messaggio."));
    parser.addPositionalArgument(QStringLiteral("USCITA"),
                                 QStringLiteral("Il file .pdf o .png da scrivere."));
    // A value is the exit code to leave with; otherwise parsing succeeded and the request can be
    // filled.
    if (const std::optional<int> leave = parseCommandLine(parser, app, notes()))
        return *leave;

    RenderRequest request;
    request.preview = parser.isSet(preview);
    // Without --dpi the request keeps its own default; the 150 in the help texts is not applied
    // here. A value such as "1.5" or "abc" is refused, as toInt accepts whole numbers only.
    if (parser.isSet(dpi)) {
        bool ok = false;
        request.dpi = parser.value(dpi).toInt(&ok);
        if (!ok)
            return badUsage(QStringLiteral("--dpi vuole un numero intero"));
    }
    const QStringList positional = parser.positionalArguments();
    // With five arguments the message says 2 in excess and lists the fourth and fifth. Together
    // with the next check this leaves exactly three, so the indexes 0 to 2 are valid.
    if (positional.size() > 3)
        return badUsage(QStringLiteral("troppi argomenti: %1 in più (%2)")
                                    .arg(positional.size() - 3)
                                    .arg(positional.mid(3).join(QLatin1Char(' '))));
    if (positional.size() < 3)
        return badUsage(QStringLiteral("servono TIPO, FILE-MESSAGGIO e USCITA"));
    request.kind = positional[0];
    request.messageFile = positional[1];
    request.output = positional[2];

    // The result has three outcomes: a failure, a success with an empty string, and a success
    // whose string is a warning about the page.
    const Result<QString> rendered = renderPage(request);
    if (!rendered)
        return failed(rendered.errorMessage());
    // A warning does not change the exit code. It goes to stderr, so that stdout carries nothing
    // but the output path printed below and a script can read it from there.
    if (!rendered.value().isEmpty())
        std::fprintf(stderr, "tablino-render: attenzione: %s\n", qPrintable(rendered.value()));
    std::printf("%s\n", qPrintable(request.output));
    return exitSuccess;
}
