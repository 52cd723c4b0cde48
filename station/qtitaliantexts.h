#pragma once

class QCoreApplication;

namespace tablino {

// Qt's own texts (standard buttons, the printer dialog, context menus, command-line help) in Italian,
// from Qt's translations (Debian's qt6-translations-l10n). Returns false where they are not installed:
// those texts then stay in English.
bool loadQtItalianTexts(QCoreApplication& app);

} // namespace tablino
