/*
 * Turns an IPP status into a short Italian explanation by searching a constant table for an equal
 * status. Entries holding %1 get a phrase for the queue worked in, the others come back word for
 * word, and a status without an entry falls back to the text the caller passed in. Nothing is kept
 * between calls.
 */
#include "ippstatustext.h"

#include <cups/ipp.h>

namespace tablino {

namespace {

// IPP statuses the operator can be told in a few words; %1 is the queue the request was about.
struct StatusText {
    ipp_status_t status;
    const char* text;
};
// The search stops at the first equal status, so a second entry for the same one would never be
// reached. Texts are read back with fromUtf8, which keeps accented letters such as the one in
// "più" intact.
constexpr StatusText statusTexts[] = {
    {IPP_STATUS_ERROR_BAD_REQUEST, "richiesta non valida"},
    {IPP_STATUS_ERROR_FORBIDDEN, "operazione non permessa"},
    {IPP_STATUS_ERROR_NOT_AUTHENTICATED, "richiede nome utente e password"},
    {IPP_STATUS_ERROR_NOT_AUTHORIZED, "utente non autorizzato"},
    {IPP_STATUS_ERROR_NOT_POSSIBLE, "operazione non possibile"},
    {IPP_STATUS_ERROR_TIMEOUT, "tempo scaduto durante l'invio della richiesta"},
    {IPP_STATUS_ERROR_NOT_FOUND, "%1 non esiste"},
    {IPP_STATUS_ERROR_GONE, "%1 non esiste più"},
    {IPP_STATUS_ERROR_REQUEST_ENTITY, "richiesta troppo grande"},
    // libcups's status for HTTP 413: a document bigger than the scheduler's LimitRequestBody.
    {IPP_STATUS_ERROR_REQUEST_VALUE, "richiesta troppo grande"},
    {IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, documentFormatRefused},
    {IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES, "opzioni di stampa non supportate"},
    {IPP_STATUS_ERROR_CONFLICTING, "opzioni di stampa in conflitto tra loro"},
    {IPP_STATUS_ERROR_DOCUMENT_UNPRINTABLE, documentUnprintable},
    {IPP_STATUS_ERROR_INTERNAL, "errore interno del servizio di stampa"},
    {IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED, "operazione non supportata"},
    {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, "servizio non disponibile"},
    {IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED, "versione del protocollo IPP non supportata"},
    {IPP_STATUS_ERROR_DEVICE, "errore della stampante"},
    {IPP_STATUS_ERROR_TEMPORARY, "errore temporaneo"},
    {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, "%1 non accetta stampe"},
    {IPP_STATUS_ERROR_BUSY, "servizio di stampa occupato"},
    {IPP_STATUS_ERROR_JOB_CANCELED, "stampa annullata"},
    {IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED, "%1 è disattivata"},
    {IPP_STATUS_ERROR_TOO_MANY_JOBS, "troppe stampe in coda"},
    {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, "autenticazione annullata"},
    {IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED, "richiede una connessione cifrata"},
};

} // namespace

QString ippStatusText(int status, const QString& queue, const QString& schedulerText) {
    for (const StatusText& known : statusTexts) {
        if (status == known.status) {
            const QString text = QString::fromUtf8(known.text);
            // QString::arg on a text without a place marker changes nothing and logs a warning, so
            // such texts leave here.
            if (!text.contains(QLatin1String("%1")))
                return text;
            // Queue "laser" with the not-accepting status gives "la coda «laser» non accetta
            // stampe"; an empty queue gives "la coda richiesta non accetta stampe".
            return text.arg(queue.isEmpty() ? QStringLiteral("la coda richiesta")
                                            : QStringLiteral("la coda «%1»").arg(queue));
        }
    }
    return schedulerText;
}

} // namespace tablino
