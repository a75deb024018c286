// Writes the program's icon as the PNG files of the desktop's icon theme: DIR/NxN/apps/NAME.png for each
// size, drawn by the same code that draws the icon of the running program.
//   pb_render_icons DIR NAME SIZE...
// Runs on Qt's offscreen platform at build time.
#include "res/ToolbarIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: pb_render_icons DIR NAME SIZE...\n");
        return 2;
    }
    const QDir root(arguments[1]);
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        bool isNumber = false;
        const int size = arguments[i].toInt(&isNumber);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = root.filePath(folder + QLatin1Char('/') + arguments[2] + QStringLiteral(".png"));
        if (!isNumber || size <= 0 || !root.mkpath(folder) ||
            !ToolbarIcons::ApplicationPixmap(size).save(path, "PNG")) {
            std::fprintf(stderr, "pb_render_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
