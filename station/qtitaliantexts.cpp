/*
 * Puts Qt's own interface texts into Italian with two translators installed on the application.
 * The first is Qt's qtbase catalogue, loaded from the translations folder; the second answers from
 * a fixed table in memory. Qt asks the translator installed last before the others, so the table
 * is searched first and a text it does not hold goes on to the catalogue. Without the catalogue
 * neither is installed.
 */
#include "qtitaliantexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace tablino {

namespace {

// Texts of Qt 6's printer dialog, its properties and its file chooser that Qt's Italian
// catalogue (made for older dialogs) has not caught up with: new or reworded sources, or sources moved
// to another context. Exactly as Qt asks for them: context, source and disambiguation.
struct QtText {
    const char* context;
    const char* source;
    const char* disambiguation;
    const char* italian;
};
// A source is compared byte for byte, so one changed character, or a lost space where two literals
// join, makes its entry stop matching. A %1 in the source has to stay in the Italian, since the
// value is put in after translation.
constexpr QtText missingQtTexts[] = {
    {"QPrintSettingsOutput", "Pages", nullptr, "Pagine"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
     "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     nullptr,
     "Indica pagine o intervalli separati da virgole; un intervallo è dato da due numeri separati da un "
     "trattino. Per esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", nullptr, "Stampa fronte-retro"},
    {"QPrintSettingsOutput", "Off", nullptr, "No"},
    {"QPrintSettingsOutput", "Long side binding", nullptr, "Rilegatura lato lungo"},
    {"QPrintSettingsOutput", "Short side binding", nullptr, "Rilegatura lato corto"},
    {"QPrintPropertiesWidget", "Advanced", nullptr, "Avanzate"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.", nullptr,
     "Ci sono conflitti in alcune opzioni. Correggili."},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", nullptr, "Conflitti nell'impostazione della pagina"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?", nullptr,
     "Ci sono conflitti nelle opzioni di impostazione della pagina. Vuoi correggerli?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", nullptr, "Conflitti nelle opzioni avanzate"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     nullptr, "Ci sono conflitti in alcune opzioni avanzate. Vuoi correggerli?"},
    {"QPrintDialog", "Invalid Pages Definition", nullptr, "Definizione delle pagine non valida"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define "
     "ranges and make sure ranges do not intersect with each other.",
     nullptr,
     "%1 non segue la sintassi corretta: usa ',' per separare pagine e intervalli, '-' per indicare un "
     "intervallo, e fai in modo che gli intervalli non si sovrappongano."},
    {"QPrintDialog", "Duplex Settings Conflicts", nullptr, "Conflitti nelle impostazioni fronte-retro"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?", nullptr,
     "Ci sono conflitti nelle impostazioni fronte-retro. Vuoi correggerli?"},
    {"QAbstractFileIconProvider", "Folder", "All other platforms", "Cartella"},
};

// A null pointer counts as an empty string: strcmp must not be given null, and an entry without
// disambiguation (nullptr) then matches a request that passes either null or "".
bool sameText(const char* asked, const char* known) {
    return std::strcmp(asked ? asked : "", known ? known : "") == 0;
}

// Installed after Qt's catalogue, so asked first: it answers for the texts above alone and lets every
// other through to Qt's.
class MissingQtTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int) const override {
        for (const QtText& text : missingQtTexts) {
            // All three parts must agree, because the same source can need different words in
            // another context. "Folder" is answered only with the disambiguation "All other
            // platforms"; asked without one, it is left to the catalogue.
            if (sameText(context, text.context) && sameText(sourceText, text.source) &&
                sameText(disambiguation, text.disambiguation))
                return QString::fromUtf8(text.italian);
        }
        // A null string, not merely an empty one, tells Qt that this translator has no answer and
        // that the next should be asked.
        return {};
    }

    // QTranslator reports itself empty when no catalogue file was loaded into it, as here.
    // installTranslator would then return false, and loadQtItalianTexts with it, although the
    // table has texts to give.
    bool isEmpty() const override { return false; }
};

} // namespace

bool loadQtItalianTexts(QCoreApplication& app) {
    // Installing a translator does not hand over its ownership; as a child of the application it
    // lives as long as the application may ask it.
    auto* qtCatalogue = new QTranslator(&app);
    if (!qtCatalogue->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Not installed, so nothing refers to it; deleting it here saves keeping an unused child
        // until the application ends.
        delete qtCatalogue;
        return false;
    }
    // The order matters: the table's translator must come second to be asked first. If the
    // catalogue cannot be installed, && stops before the second one is even created.
    return QCoreApplication::installTranslator(qtCatalogue) &&
           QCoreApplication::installTranslator(new MissingQtTexts(&app));
}

} // namespace tablino
