#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

// The menu texts and accelerators of the commands, by command number: the menu without a phonebook, the one
// while a phonebook is active and the view's context menu all take their item texts from here.
class CommandTable {
public:
    // The item text, with "\t" before the accelerator shown on the right and "&" before the access key.
    static QString MenuText(int commandId);
    // The keys of the accelerator table for the command (none for most).
    static QList<QKeySequence> Accelerators(int commandId);

    // The popups of a menu: a title and command numbers, 0 for a separator.
    struct Popup {
        const char* title;
        QList<int> items;
    };
    static QList<Popup> NoDocumentMenu(); // MenuId::NoDocument
    static QList<Popup> DocumentMenu();   // MenuId::Document
    // The popup that an item of a popup opens instead of running a command (連絡先のインポート), by its number.
    static std::optional<Popup> Submenu(int id);
};
