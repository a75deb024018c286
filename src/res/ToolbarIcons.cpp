/*
 * Paints every picture the program shows from code, with no image files involved. Draw turns a
 * command number into a 16 by 15 toolbar pixmap, built from a few shared helpers for pages, text
 * and arrows. Handset paints a telephone-shaped picture at any square size. Application and
 * Phonebook each gather Handset paintings at several sizes into one icon and differ only in body
 * colour. Nothing is cached, so each call paints anew.
 */
#include "res/ToolbarIcons.h"

#include "res/ResourceIds.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace {

// Shared palette: outlines in kInk, sheets in kPaper, and the accent colours reused across several
// buttons.
const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 60);
const QColor kBlue(0, 70, 170);
const QColor kGreen(0, 130, 60);
const QColor kRed(190, 30, 30);

// Draws a sheet with its top-right corner folded over by 4 pixels. For Page(p, 3, 1, 10, 13) the
// outline runs (3,1), (9,1), (13,5), (13,14), (3,14), and the two lines mark the fold from (9,1)
// down to (9,5) and across to (13,5).
void Page(QPainter& p, int x, int y, int w, int h) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawPolygon(
        QPolygon({QPoint(x, y), QPoint(x + w - 4, y), QPoint(x + w, y + 4), QPoint(x + w, y + h), QPoint(x, y + h)}));
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

// Writes the text bold and centred in the box at the given pixel size. The family is asked for by
// name, so where it is not installed Qt matches another font and the glyph's look can differ.
void Glyph(QPainter& p, const QString& text, QColor color, int pixelSize, const QRect& box) {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

// Without a pen, a 4-pixel shaft and a 12-pixel-wide triangle meet on row y = 7. Pointing down,
// the shaft fills rows 1 to 6 above the tip at (8,13). Pointing up, it fills rows 7 to 12 below
// the tip at (8,1).
void Arrow(QPainter& p, bool down, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (down) {
        p.drawRect(6, 1, 4, 6);
        p.drawPolygon(QPolygon({QPoint(2, 7), QPoint(14, 7), QPoint(8, 13)}));
    } else {
        p.drawRect(6, 7, 4, 6);
        p.drawPolygon(QPolygon({QPoint(2, 7), QPoint(14, 7), QPoint(8, 1)}));
    }
}

// One case per command with a button. Coordinates are in pixels of the 16 by 15 pixmap.
QPixmap Draw(int commandId) {
    QPixmap pixmap(16, 15);
    // The fill is transparent so that only the drawn shapes show against the toolbar.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (commandId) {
    case Cmd::FileNew:
        Page(p, 3, 1, 10, 13);
        break;
    case Cmd::FileOpen:
        p.setPen(kInk);
        p.setBrush(kFolder);
        p.drawRect(1, 3, 12, 10);
        p.drawRect(1, 2, 5, 1);
        p.setBrush(QColor(250, 220, 110));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        break;
    case Cmd::FileSave:
        p.setPen(kInk);
        p.setBrush(kBlue);
        p.drawRect(1, 1, 13, 13);
        p.setBrush(kPaper);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(4, 9, 7, 5);
        break;
    case Cmd::Print:
        Page(p, 4, 0, 8, 7);
        p.setPen(kInk);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(1, 5, 14, 6);
        p.setBrush(kPaper);
        p.drawRect(4, 9, 8, 5);
        p.setPen(kGreen);
        p.drawPoint(13, 7);
        break;
    case Cmd::EditCut:
        // Antialiasing is turned on only for the curved pictures; the rectangular ones stay on
        // whole pixels.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(5, 1), QPointF(10, 9));
        p.drawLine(QPointF(11, 1), QPointF(6, 9));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 1.5));
        p.drawEllipse(QPointF(5, 11.5), 2.5, 2.5);
        p.drawEllipse(QPointF(11, 11.5), 2.5, 2.5);
        break;
    case Cmd::EditCopy:
        Page(p, 1, 1, 8, 9);
        Page(p, 6, 5, 8, 9);
        break;
    case Cmd::EditPaste:
        p.setPen(kInk);
        p.setBrush(QColor(160, 110, 50));
        p.drawRect(1, 2, 10, 12);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(4, 1, 4, 2);
        Page(p, 6, 5, 8, 9);
        break;
    case Cmd::KanaOrder:
        Glyph(p, QString::fromUtf8("あ"), kBlue, 14, QRect(0, 0, 16, 15));
        break;
    case Cmd::NumberOrder:
        Glyph(p, QStringLiteral("12"), kBlue, 11, QRect(0, 0, 16, 15));
        break;
    case Cmd::DataAdd:
        Page(p, 1, 1, 10, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRect(9, 5, 6, 2);
        p.drawRect(11, 3, 2, 6);
        break;
    case Cmd::Download:
        Arrow(p, true, kGreen);
        p.setPen(kInk);
        p.drawLine(1, 14, 14, 14);
        break;
    case Cmd::Upload:
        Arrow(p, false, kRed);
        p.setPen(kInk);
        p.drawLine(1, 14, 14, 14);
        break;
    case Cmd::Manual:
        p.setPen(kInk);
        p.setBrush(kRed);
        p.drawRect(2, 1, 11, 13);
        p.setPen(kPaper);
        p.drawLine(4, 4, 11, 4);
        p.drawLine(4, 6, 11, 6);
        p.drawLine(4, 8, 9, 8);
        break;
    case Cmd::About:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kInk);
        p.setBrush(QColor(255, 250, 200));
        p.drawEllipse(QRectF(1, 0.5, 13, 13));
        Glyph(p, QStringLiteral("?"), kBlue, 11, QRect(1, 0, 14, 14));
        break;
    default:
        // A command without a case gives a null pixmap, which ForCommand turns into a null icon.
        return {};
    }
    return pixmap;
}

// A telephone body, a white display strip, a handset bar across the top and six keys, all filled
// with the given body colour.
QPixmap Handset(int size, QColor body) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 32-unit grid and scaled to the requested size. At 16 pixels each
    // unit is half a pixel; at 48 it is one and a half.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 10, 24, 18), 4, 4);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 14, 16, 5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2, 3, 28, 6), 3, 3);
    p.setBrush(kInk);
    // Six keys in two rows of three, centred at x = 11, 16 and 21 and y = 22 and 25 on the grid.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.drawEllipse(QPointF(11 + 5 * c, 22 + 3 * r), 1, 1);
        }
    }
    return pixmap;
}

} // namespace

QIcon ToolbarIcons::ForCommand(int commandId) {
    QPixmap pixmap = Draw(commandId);
    // This tests the pixmap, not the command, so a command has no button exactly when Draw has no
    // case for it.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon ToolbarIcons::Application() {
    QIcon icon;
    // One icon holds the 16, 32 and 48 pixel paintings, so Qt can pick the nearest size wherever
    // the icon is shown.
    for (int size : {16, 32, 48}) {
        icon.addPixmap(ApplicationPixmap(size));
    }
    return icon;
}

QPixmap ToolbarIcons::ApplicationPixmap(int size) {
    return Handset(size, QColor(60, 140, 220));
}

QIcon ToolbarIcons::Phonebook() {
    QIcon icon;
    // The same handset with a yellow body, painted at 16 and 32 pixels only.
    for (int size : {16, 32}) {
        icon.addPixmap(Handset(size, QColor(240, 200, 80)));
    }
    return icon;
}
