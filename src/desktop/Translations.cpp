/*
 * Makes Japanese the default locale and installs two translators on the application: Qt's Japanese
 * qtbase catalogue from Qt's translations folder, then a translator answering from a fixed table
 * the texts that catalogue lacks. The table is installed second so it is asked first. Returns
 * false when the catalogue does not load or an install fails.
 */
#include "desktop/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// Texts of Qt's print dialog and its properties that Qt's Japanese translation (Qt 6.4, qtbase_ja) leaves in
// English.
struct QtText {
    const char* context;
    const char* source;
    const char* japanese;
};

constexpr QtText kMissingTexts[] = {
    {"QPrintSettingsOutput", "Pages", "ページ指定"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "ページまたは範囲をカンマで区切って指定します。範囲は 2 つの番号をハイフンでつないで指定します。"
     "例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"},
    {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
    {"QPrintSettingsOutput", "Off", "しない"},
    {"QPrintSettingsOutput", "Long side binding", "長辺とじ"},
    {"QPrintSettingsOutput", "Short side binding", "短辺とじ"},
    {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "いくつかのオプションが矛盾しています。修正してください。"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Folder", "フォルダー"},
};

// Asked before Qt's own translation (the translator installed last is asked first); answers only the texts
// that translation lacks.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Its texts live in code rather than a loaded file, so it reports itself as not empty.
    bool isEmpty() const override { return false; }

    // Matches context and source together by exact comparison; disambiguation and count are not
    // looked at. An empty result lets Qt ask the next translator.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (!context || !sourceText) {
            return {};
        }
        for (const QtText& text : kMissingTexts) {
            if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0) {
                return QString::fromUtf8(text.japanese);
            }
        }
        return {};
    }
};

} // namespace

bool InstallJapaneseTranslations(QCoreApplication& application) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Parented to the application, which then owns it; when loading fails it is deleted at once.
    auto* translator = new QTranslator(&application);
    // Looks for qtbase_ja in Qt's translations folder.
    if (!translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // When this install fails the table is not installed either.
    if (!QCoreApplication::installTranslator(translator)) {
        return false;
    }
    return QCoreApplication::installTranslator(new MissingQtTexts(&application));
}
