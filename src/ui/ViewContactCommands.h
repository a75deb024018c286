#pragma once

#include <QString>

class CUtilityView;

// 連絡先のインポート and エクスポート of a phonebook view. The import reads a vCard file or a CSV/TAB file with a
// header row, shows the entries proposed for its contacts in a preview, and adds the checked ones as one
// change; a file in the phonebook's own layout goes to the CSV import instead, which in turn hands contacts
// files it is given to this import. The export writes the selected entries, or all, as vCard 3.0, vCard 2.1
// in Shift-JIS or a spreadsheet's CSV. User-interface thread only.
class ViewContactCommands {
public:
    explicit ViewContactCommands(CUtilityView& view);
    ~ViewContactCommands();
    ViewContactCommands(const ViewContactCommands&) = delete;
    ViewContactCommands& operator=(const ViewContactCommands&) = delete;

    // Runs the import or the export; false for any other command.
    bool OnCommand(int commandId);
    // The import of a chosen file, from its reading to the end message.
    void ImportFile(const QString& path);
    void Export();

private:
    CUtilityView& view_;
};
