#pragma once

#include <QFont>
#include <QString>

// The font of every printed page: IPAGothic from Debian's fonts-ipafont-gothic, loaded from its file, so a page
// never depends on the font that fontconfig would pick. It holds the half-width katakana and every character
// of code page 932 but ∑ (which Qt takes from another installed font), and it has a fixed pitch: a half-width
// character is half a full-width one, so a field of n bytes is n half-widths wide. Needs a QGuiApplication;
// user-interface thread only.
namespace PrintFont {

inline constexpr char kDefaultFile[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline constexpr char kPackage[] = "fonts-ipafont-gothic";

// The font's family, loaded into the application's fonts on first use; empty when the file is missing or
// is not a font.
QString Family();
// The font's file; tests name a missing one.
QString File();
void SetFile(const QString& path);

// The font at a size in pixels of the page's painter (1/1200 inch on every printed page).
QFont AtPixels(int pixels, bool bold = false);

} // namespace PrintFont
