#pragma once

#include <QFontMetrics>
#include <QRect>

// The layout unit of the program's dialog templates: a quarter of the dialog font's average character
// width across, an eighth of its height down, so a dialog keeps its proportions in any font.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics) : x_(metrics.averageCharWidth()), y_(metrics.height()) {}
    QRect Rect(int x, int y, int w, int h) const { return QRect(x * x_ / 4, y * y_ / 8, w * x_ / 4, h * y_ / 8); }
    QSize Size(int w, int h) const { return QSize(w * x_ / 4, h * y_ / 8); }

private:
    int x_;
    int y_;
};
