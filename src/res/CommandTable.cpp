/*
 * Holds the menu texts as a constant table that becomes a hash on the first lookup, the
 * accelerator keys as a switch, and the menu layouts as lists of popups built anew on each call. A
 * Popup's items are command numbers to pass to MenuText and Accelerators, with 0 as a separator.
 * ContactImportMenu has no text of its own: Submenu turns it into its popup's title and items.
 * NextPane, PrevPane and Help have keys here but no menu text.
 */
#include "res/CommandTable.h"

#include "res/ResourceIds.h"

#include <QHash>

namespace {

// The text stays a UTF-8 literal so the table can be constexpr; it becomes a QString only when the
// hash is built.
struct Item {
    int id;
    const char* text;
};

// Each id appears once; if one appeared twice, QHash::insert would keep the later text. Most texts
// put the access key "(&X)" after the accelerator, and some put it before the "\t".
constexpr Item kMenuTexts[] = {
    {Cmd::FileNew, "新規電話帳作成\tCtrl+N(&N)"},
    {Cmd::FileOpen, "開く...\tCtrl+O(&O)"},
    {Cmd::FileClose, "閉じる(&C)"},
    {Cmd::FileSave, "上書き保存\tCtrl+S(&S)"},
    {Cmd::FileSaveAs, "名前を付けて保存(&A)..."},
    {Cmd::CsvImport, "CSV ファイルのインポート(&I)..."},
    {Cmd::ContactImport, "ファイルから(&F)..."},
    {Cmd::ContactImportServer, "アドレス帳サーバーから(&S)..."},
    {Cmd::ContactExport, "エクスポート(&E)..."},
    {Cmd::Print, "印刷(&P)...\tCtrl+P"},
    {Cmd::PrintPreview, "印刷プレビュー(&V)..."},
    {Cmd::AppExit, "アプリケーションの終了(&X)"},
    // The undo and redo items add the name of the step after a colon, before the accelerator.
    {Cmd::EditUndo, "元に戻す\tCtrl+Z(&U)"},
    {Cmd::EditRedo, "やり直し\tCtrl+Y(&R)"},
    {Cmd::EditCut, "切り取り\tCtrl+X(&T)"},
    {Cmd::EditCopy, "コピー\tCtrl+C(&C)"},
    {Cmd::EditPaste, "貼り付け\tCtrl+V(&P)"},
    {Cmd::EditFind, "検索(&F)...\tCtrl+F"},
    {Cmd::EditRepeat, "次を検索\tF3"},
    {Cmd::EditFindPrevious, "前を検索\tShift+F3"},
    {Cmd::ViewToolbar, "ツール バー(&T)"},
    {Cmd::ViewStatusBar, "ステータス バー(&S)"},
    {Cmd::KanaOrder, "五十音順表示(&K)"},
    {Cmd::NumberOrder, "番号順表示(&N)"},
    {Cmd::DataAdd, "新規追加(&A)"},
    {Cmd::DataEdit, "編集(&E)"},
    {Cmd::DataDelete, "削除(&D)"},
    {Cmd::DataDeleteAll, "全削除(&C)"},
    {Cmd::DataFillReadings, "読みの自動入力(&Y)"},
    {Cmd::DataFindDuplicates, "重複の検索(&U)..."},
    {Cmd::Download, "ダウンロード(&D)"},
    {Cmd::Upload, "アップロード(&U)"},
    {Cmd::RestoreBackup, "バックアップから復元(&R)..."},
    {Cmd::WindowCascade, "重ねて表示(&C)"},
    {Cmd::WindowTile, "並べて表示(&T)"},
    {Cmd::WindowArrange, "アイコンの整列(&A)"},
    {Cmd::HelpFinder, "トピックの検索(&H)"},
    {Cmd::About, "バージョン情報(&A)"},
    {Cmd::ManualNoDocument, "マニュアル"},
    {Cmd::Manual, "マニュアル(&M)"},
};

} // namespace

QString CommandTable::MenuText(int commandId) {
    // The lambda runs only on the first call, and a static local's initialization is thread-safe,
    // so the hash is built once.
    static const QHash<int, QString> texts = [] {
        QHash<int, QString> t;
        for (const Item& item : kMenuTexts) {
            t.insert(item.id, QString::fromUtf8(item.text));
        }
        return t;
    }();
    // An id missing from the table, such as ContactImportMenu or NextPane, gives an empty QString.
    return texts.value(commandId);
}

// Where two keys are given, the first is the one the menu text shows (Ctrl+C) and the second is
// the alternative (Ctrl+Insert), so either runs the command.
QList<QKeySequence> CommandTable::Accelerators(int commandId) {
    switch (commandId) {
    case Cmd::EditCopy:
        return {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)};
    case Cmd::EditCut:
        return {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)};
    case Cmd::EditPaste:
        return {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)};
    case Cmd::EditUndo:
        return {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)};
    case Cmd::EditFind:
        return {QKeySequence(Qt::CTRL | Qt::Key_F)};
    case Cmd::EditRepeat:
        return {QKeySequence(Qt::Key_F3)};
    case Cmd::EditFindPrevious:
        return {QKeySequence(Qt::SHIFT | Qt::Key_F3)};
    case Cmd::EditRedo:
        return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    case Cmd::FileNew:
        return {QKeySequence(Qt::CTRL | Qt::Key_N)};
    case Cmd::FileOpen:
        return {QKeySequence(Qt::CTRL | Qt::Key_O)};
    case Cmd::FileSave:
        return {QKeySequence(Qt::CTRL | Qt::Key_S)};
    case Cmd::Print:
        return {QKeySequence(Qt::CTRL | Qt::Key_P)};
    case Cmd::NextPane:
        return {QKeySequence(Qt::Key_F6)};
    case Cmd::PrevPane:
        return {QKeySequence(Qt::SHIFT | Qt::Key_F6)};
    case Cmd::Help:
        return {QKeySequence(Qt::Key_F1)};
    default:
        return {};
    }
}

// The titles are string literals, so the const char* in each Popup stays valid for the whole run.
QList<CommandTable::Popup> CommandTable::NoDocumentMenu() {
    return {
        {"ファイル(&F)", {Cmd::FileNew, Cmd::FileOpen, 0, Cmd::FileClose, Cmd::AppExit}},
        {"表示(&V)", {Cmd::ViewToolbar, Cmd::ViewStatusBar}},
        {"通信(&C)", {Cmd::Download, Cmd::Upload, 0, Cmd::RestoreBackup}},
        {"ヘルプ(&H)", {Cmd::HelpFinder, Cmd::About, 0, Cmd::ManualNoDocument}},
    };
}

// Only ContactImportMenu opens a popup; any other number gives nullopt, and its item runs its
// command.
std::optional<CommandTable::Popup> CommandTable::Submenu(int id) {
    if (id == Cmd::ContactImportMenu) {
        return Popup{"連絡先のインポート(&M)", {Cmd::ContactImport, Cmd::ContactImportServer}};
    }
    return std::nullopt;
}

// ContactImportMenu stands in the file popup where the import submenu goes. This help popup holds
// Manual and About, while the menu without a phonebook uses HelpFinder and ManualNoDocument.
QList<CommandTable::Popup> CommandTable::DocumentMenu() {
    return {
        {"ファイル(&F)",
         {Cmd::FileNew, Cmd::FileOpen, Cmd::FileClose, Cmd::FileSave, Cmd::FileSaveAs, Cmd::CsvImport,
          Cmd::ContactImportMenu, Cmd::ContactExport, 0, Cmd::Print, Cmd::PrintPreview, 0, Cmd::AppExit}},
        {"編集(&E)", {Cmd::EditUndo, Cmd::EditRedo, 0, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, 0, Cmd::EditFind}},
        {"表示(&V)", {Cmd::ViewToolbar, Cmd::ViewStatusBar, 0, Cmd::KanaOrder, Cmd::NumberOrder}},
        {"データ(&D)",
         {Cmd::DataAdd, Cmd::DataEdit, Cmd::DataDelete, 0, Cmd::DataFillReadings, Cmd::DataFindDuplicates, 0,
          Cmd::DataDeleteAll}},
        {"通信(&C)", {Cmd::Download, Cmd::Upload, 0, Cmd::RestoreBackup}},
        {"ウィンドウ(&W)", {Cmd::WindowCascade, Cmd::WindowTile, Cmd::WindowArrange}},
        {"ヘルプ(&H)", {Cmd::Manual, Cmd::About}},
    };
}
