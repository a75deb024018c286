#include "print/PrintFont.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>

namespace {

QString& FilePath() {
    static QString path = QString::fromLatin1(PrintFont::kDefaultFile);
    return path;
}

// The family as loaded into the font database of the application that loaded it: a new application (the
// command line's, one per print) has a new database.
struct Loaded {
    QPointer<QCoreApplication> application;
    QString file;
    QString family;
};

Loaded& Cache() {
    static Loaded loaded;
    return loaded;
}

} // namespace

namespace PrintFont {

QString File() {
    return FilePath();
}

void SetFile(const QString& path) {
    FilePath() = path;
    Cache() = Loaded{};
}

QString Family() {
    Loaded& loaded = Cache();
    QCoreApplication* application = QCoreApplication::instance();
    if (loaded.family.isEmpty() || loaded.application != application || loaded.file != FilePath()) {
        const int id = QFontDatabase::addApplicationFont(FilePath());
        loaded =
            Loaded{application, FilePath(), id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0)};
    }
    return loaded.family;
}

QFont AtPixels(int pixels, bool bold) {
    QFont font(Family());
    font.setPixelSize(pixels);
    font.setBold(bold);
    // The page's painter works at 1200 dots to the inch: hinting for that grid would only move the glyphs.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace PrintFont
