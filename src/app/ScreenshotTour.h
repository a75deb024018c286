#pragma once

#include <QString>

class CUtilityApp;

// Photographs the real windows in each display mode and writes PNG files into a directory, for
// scripts/screenshot: number order, sorted by reading, several kana tabs, the context menu, the entry dialog
// with one of its messages, the print preview and the printed pages, the About box, the main window without a
// phonebook and, once the manual has been built, the manual's window. Runs on the user-interface thread after
// start-up.
class ScreenshotTour {
public:
    // 0 when every picture was written.
    static int Run(CUtilityApp& app, const QString& directory);
};
