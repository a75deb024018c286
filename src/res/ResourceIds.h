#pragma once

// Numbers of the program's resources: commands, strings, controls. Commands keep the numbers of the
// original program's resource script, so the status texts are found by command number.

namespace Cmd {
// File
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileClose = 57602;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int AppExit = 57665;
// Edit
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
// View
inline constexpr int ViewToolbar = 59392;
inline constexpr int ViewStatusBar = 59393;
inline constexpr int KanaOrder = 32773;
inline constexpr int NumberOrder = 32774;
// Data
inline constexpr int DataAdd = 32778;
inline constexpr int DataEdit = 32779;
inline constexpr int DataDeleteAll = 32780;
inline constexpr int DataDelete = 32793;
inline constexpr int CsvImport = 32798;
// Transfer
inline constexpr int Download = 32783;
inline constexpr int Upload = 32784;
// Window
inline constexpr int WindowArrange = 57649;
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTile = 57651;
inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;
inline constexpr int FirstMdiChild = 0xFF00; // the Window menu's list of open phonebooks
// Help
inline constexpr int About = 57664;
inline constexpr int HelpFinder = 57666;
inline constexpr int Help = 57670;
inline constexpr int ManualNoDocument = 32803; // the manual item of the menu without a phonebook
inline constexpr int Manual = 32805;
} // namespace Cmd

namespace MenuId {
inline constexpr int NoDocument = 128; // the main menu while no phonebook is open
inline constexpr int Document = 129;   // the main menu while a phonebook window is active
inline constexpr int Context = 206;    // the phonebook view's context menu
} // namespace MenuId

namespace Ids {
inline constexpr int AppTitle = 128;    // "Brisolet 電話帳ソフト"
inline constexpr int DocTemplate = 129; // the document template string
inline constexpr int VersionText = 130; // the About box's version line, before the file version
inline constexpr int Copyright = 131;
inline constexpr int SecondStartCaption = 132;
inline constexpr int SecondStartText = 133;
inline constexpr int NewRefusedCaption = 134;
inline constexpr int NewRefusedText = 135;
inline constexpr int OpenRefusedCaption = 136;
inline constexpr int OpenRefusedText = 137;
inline constexpr int BadFileCaption = 138;
inline constexpr int BadFileText = 139;
inline constexpr int WriteFailedCaption = 140; // "ファイルへのデータの書込み"
inline constexpr int WriteFailedText = 141;    // "データの書込みに失敗しました。"
inline constexpr int OsRefusedCaption = 207;
inline constexpr int OsRefusedText = 208;
inline constexpr int FrameworkAppTitle = 57344; // MFC's caption of its own messages
inline constexpr int IdleMessage = 57345;       // "レディ"
inline constexpr int IndicatorCaps = 59137;
inline constexpr int IndicatorNum = 59138;
inline constexpr int IndicatorScroll = 59139;
inline constexpr int FailedToOpenDoc = 0xF101;
inline constexpr int AskToSave = 0xF103; // "%1 への変更を保存しますか?"
inline constexpr int FailedToLaunchHelp = 0xF107;
inline constexpr int CommandFailed = 0xF109;  // a command ended by an error of the database engine
inline constexpr int AllFilesFilter = 0xF115; // "すべてのファイル (*.*)"
} // namespace Ids
