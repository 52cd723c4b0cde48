#include "queuestatustext.h"

#include "ippstatustext.h"

#include <QStringList>

namespace tablino {

namespace {

// Printer-state-reasons keywords (without their -error, -warning or -report suffix) the operator can
// act on, in the words of the status line.
struct ReasonText {
    const char* keyword;
    const char* text;
};
constexpr ReasonText reasonTexts[] = {
    {"media-empty", "carta esaurita"},
    {"media-needed", "carta esaurita"},
    {"media-low", "carta in esaurimento"},
    {"media-jam", "carta inceppata"},
    {"toner-empty", "toner esaurito"},
    {"toner-low", "toner in esaurimento"},
    {"marker-supply-empty", "inchiostro esaurito"},
    {"marker-supply-low", "inchiostro in esaurimento"},
    {"offline", "non in linea"},
    {"cover-open", "coperchio aperto"},
    {"door-open", "sportello aperto"},
    {"paused", nullptr}, // said by the stopped state
};

// Job-state-reasons worth saying; those that only come and go with normal printing say nothing.
constexpr ReasonText jobReasonTexts[] = {
    {"job-printing", nullptr},
    {"job-queued", nullptr},
    {"job-incoming", "documento non ancora ricevuto"},
    {"job-hold-until-specified", "trattenuta"},
    {"job-held-on-create", "trattenuta"},
    {"printer-stopped", "stampante ferma"},
    {"printer-stopped-partly", "stampante ferma"},
    {"job-stopped", "ferma"},
    {"processing-to-stop-point", "in arresto"},
    {"document-unprintable-error", documentUnprintable},
    {"document-format-error", documentFormatRefused},
    {"job-canceled-at-device", "annullata alla stampante"},
    {"job-canceled-by-operator", "annullata dall'operatore"},
    {"job-canceled-by-user", "annullata dall'utente"},
    {"aborted-by-system", "interrotta dal servizio di stampa"},
    {"cups-held-for-authentication", "in attesa di una password"},
};

QString reasonKeyword(const QString& reason, QString* suffix) {
    for (const char* candidate : {"-error", "-warning", "-report"}) {
        const QLatin1String ending(candidate);
        if (reason.endsWith(ending)) {
            *suffix = ending;
            return reason.chopped(ending.size());
        }
    }
    suffix->clear();
    return reason;
}

// The operator's words for one reason; empty for what needs no attention. A fault we have no words
// for is named as the printer gives it; reports and suffix-less states (connecting-to-device,
// cups-waiting-for-job-completed) come and go with normal printing.
QString reasonText(const QString& reason) {
    QString suffix;
    const QString keyword = reasonKeyword(reason, &suffix);
    for (const ReasonText& known : reasonTexts) {
        if (keyword == QLatin1String(known.keyword))
            return known.text ? QString::fromUtf8(known.text) : QString();
    }
    if (suffix == QLatin1String("-error") || suffix == QLatin1String("-warning"))
        return QStringLiteral("segnala «%1»").arg(reason);
    return {};
}

QStringList problems(const QueueHealth& health) {
    QStringList found;
    if (health.state == QueueState::Stopped)
        found.append(QStringLiteral("in pausa"));
    if (!health.acceptingJobs)
        found.append(QStringLiteral("non accetta stampe"));
    for (const QString& reason : health.reasons) {
        const QString text = reasonText(reason);
        if (!text.isEmpty() && !found.contains(text))
            found.append(text);
    }
    return found;
}

} // namespace

QString queueReasonText(const QueueHealth& health) {
    if (!health.stateMessage.trimmed().isEmpty())
        return health.stateMessage.trimmed();
    QStringList found = problems(health);
    if (health.state == QueueState::Stopped && found.size() > 1)
        found.removeOne(QStringLiteral("in pausa")); // the stopped queue is what the reason explains
    return found.join(QStringLiteral(", "));
}

QString jobReasonsText(const QStringList& reasons) {
    QStringList said;
    for (const QString& reason : reasons) {
        QString text = reason;
        for (const ReasonText& known : jobReasonTexts) {
            if (reason == QLatin1String(known.keyword))
                text = known.text ? QString::fromUtf8(known.text) : QString();
        }
        if (!text.isEmpty() && !said.contains(text))
            said << text;
    }
    return said.join(QStringLiteral(", "));
}

bool isHealthy(const QueueHealth& health) {
    return health.failure.isEmpty() && problems(health).isEmpty();
}

QString queueStatusText(const QueueHealth& health) {
    if (!health.failure.isEmpty())
        return health.failure;
    const QStringList found = problems(health);
    if (found.isEmpty())
        return QStringLiteral("Stampante «%1» di nuovo pronta").arg(health.printer);
    QString text = QStringLiteral("Stampante «%1» %2").arg(health.printer, found.join(QStringLiteral(", ")));
    if (health.pendingJobs == 1)
        text += QStringLiteral(": 1 stampa in attesa");
    else if (health.pendingJobs > 1)
        text += QStringLiteral(": %1 stampe in attesa").arg(health.pendingJobs);
    return text;
}

} // namespace tablino
