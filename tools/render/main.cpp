// tablino-render: draws one message text through the program's page code into a PDF or PNG file.

#include "drawing/pagerender.h"

#include <QGuiApplication>

#include <cstdio>

using namespace tablino;

namespace {

const char usageText[] =
    "Uso:\n"
    "  tablino-render [--preview] [--dpi N] TIPO FILE-MESSAGGIO USCITA\n"
    "TIPO: %s\n"
    "USCITA .pdf: la pagina stampata, A4 vettoriale (testo: tutte le pagine)\n"
    "USCITA .png: la pagina stampata a N punti per pollice (150 se non detto; testo: solo la pagina 1);\n"
    "             con --preview l'interno della finestra di anteprima all'apertura, a 96 DPI\n";

int usage(const QString& problem) {
    std::fprintf(stderr, "tablino-render: %s\n", qPrintable(problem));
    std::fprintf(stderr, usageText, qPrintable(renderKindNames().join(QStringLiteral(", "))));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Pages are drawn off screen; no window ever opens.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    RenderRequest request;
    QStringList positional;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--preview")) {
            request.preview = true;
        } else if (args[i] == QLatin1String("--dpi")) {
            bool ok = false;
            request.dpi = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok)
                return usage(QStringLiteral("--dpi vuole un numero intero"));
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("opzione sconosciuta %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 3)
        return usage(QStringLiteral("servono TIPO, FILE-MESSAGGIO e USCITA"));
    request.kind = positional[0];
    request.messageFile = positional[1];
    request.output = positional[2];

    const Result<QString> rendered = renderPage(request);
    if (!rendered) {
        std::fprintf(stderr, "tablino-render: %s\n", qPrintable(rendered.errorMessage()));
        return 1;
    }
    if (!rendered.value().isEmpty())
        std::fprintf(stderr, "tablino-render: attenzione: %s\n", qPrintable(rendered.value()));
    std::printf("%s\n", qPrintable(request.output));
    return 0;
}
