#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the file dialogs, the window menu) in Japanese, whatever the
// desktop's language: the program's users read Japanese. Call once after the application object exists.
// False when Qt's Japanese translation is not installed (qt6-translations-l10n); Qt's texts then stay English.
bool InstallJapaneseTranslations(QCoreApplication& application);
