#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the file dialogs, the window menu, the print dialog and the
// preview) in Japanese, whatever the desktop's language: the program's users read Japanese. The few texts of the
// print dialog that Qt's translation lacks come from a table of the program's own. Call once after the
// application object exists.
// False when Qt's Japanese translation is not installed (qt6-translations-l10n); Qt's texts then stay English.
bool InstallJapaneseTranslations(QCoreApplication& application);
