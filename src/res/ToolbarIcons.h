#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the toolbar buttons (16 by 15 pixels) and of the windows, drawn at run time so the
// program carries no image files. User-interface thread only (they paint on pixmaps).
class ToolbarIcons {
public:
    // The button picture of a command; a null icon for a command without a button.
    static QIcon ForCommand(int commandId);
    static QIcon Application();
    static QIcon Phonebook();
    // The application's picture at any size: the icon theme's files are rendered from it.
    static QPixmap ApplicationPixmap(int size);
};
