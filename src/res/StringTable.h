#pragma once

#include <QString>

// The program's string table: texts by number, exactly as the program shows them. Status texts are found
// by command number, with the tooltip after "\n". Any thread may read it.
class StringTable {
public:
    // The text of a string number; empty when the table has none.
    static QString Text(int id);
    // For a command: the status-bar text (before "\n") and the tooltip (after it).
    static QString StatusText(int commandId);
    static QString ToolTip(int commandId);
    // A field of the document template string (0 window title ... 6 file type name).
    static QString TemplateField(int index);
};
