#pragma once

class QCoreApplication;

namespace tablino {

// Qt's own texts (standard buttons, the printer dialog, context menus, command-line help) in Italian,
// from Qt's translations (Debian's qt6-translations-l10n), with the printer dialog's texts that Qt's
// catalogue lacks filled in by our own. Returns false where Qt's are not installed: those texts then
// stay in English.
bool loadQtItalianTexts(QCoreApplication& app);

} // namespace tablino
