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
inline constexpr int EditFind = 57636;         // MFC's ID_EDIT_FIND: opens the find bar
inline constexpr int EditRepeat = 57656;       // MFC's ID_EDIT_REPEAT: the next match (F3)
inline constexpr int EditFindPrevious = 32850; // the previous match (Shift+F3)
inline constexpr int EditUndo = 57643;
inline constexpr int EditRedo = 57644;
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
inline constexpr int ContactImport = 32821; // 連絡先のインポート: vCard and CSV with a header, with a preview
inline constexpr int ContactExport = 32822; // エクスポート: vCard 3.0, vCard 2.1 Shift-JIS, CSV with a header
inline constexpr int DataFillReadings = 32807;    // 読みの自動入力: readings guessed from the names
inline constexpr int DataFindDuplicates = 32840;  // 重複の検索: one person's entries found and merged
inline constexpr int DataMergeDuplicates = 32841; // the undo step of the merges (no menu item)
inline constexpr int Print = 32865;               // 印刷: the options, then the system's print dialog
inline constexpr int PrintPreview = 32866;        // 印刷プレビュー: the options, then the preview window
inline constexpr int ContactImportServer = 32870; // 連絡先のインポート → アドレス帳サーバーから: CardDAV
inline constexpr int ContactImportMenu = 32871; // the 連絡先のインポート submenu: ファイルから, アドレス帳サーバーから
// Transfer
inline constexpr int Download = 32783;
inline constexpr int Upload = 32784;
inline constexpr int RestoreBackup = 32820; // バックアップから復元: a backup of the terminal's phonebook opened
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
// The entry dialog's messages, all under EntryCheckCaption.
inline constexpr int EntryCheckCaption = 168;
inline constexpr int NumberCharsText = 169;
inline constexpr int ReadingCharsText = 170;
inline constexpr int GroupCharsText = 214;
inline constexpr int NameLengthText = 173;
inline constexpr int ReadingLengthText = 174;
inline constexpr int Phone1LengthText = 175;
inline constexpr int Phone2LengthText = 176;
inline constexpr int Phone3LengthText = 211;
inline constexpr int NumberMissingText = 180;
inline constexpr int NumberRangeText = 177;
inline constexpr int GroupRangeText = 213;
inline constexpr int NameMissingText = 216;
inline constexpr int ReadingMissingText = 215;
inline constexpr int PhoneMissingText = 61215;
inline constexpr int NumberTakenText = 178;
inline constexpr int UnsupportedCharText = 230; // a character that code page 932 cannot hold, in any field
// The editing commands.
inline constexpr int AddLimitCaption = 181;
inline constexpr int AddLimitText = 182;
inline constexpr int DeleteCaption = 209;
inline constexpr int DeleteText = 210;
inline constexpr int DeleteAllCaption = 183;
inline constexpr int DeleteAllText = 184;
// Readings guessed from the names (読みの自動入力), and the upload's warning about entries without one.
inline constexpr int FillReadingsCaption = 240;
inline constexpr int FillReadingsNoneText = 241;      // no entry (of the selection) lacks a reading
inline constexpr int FillReadingsIntro = 242;         // the dialog's text over its list
inline constexpr int DictionaryMissingText = 243;     // MeCab's dictionary could not be opened
inline constexpr int ReadingGuessUnreadable = 244;    // a part of the name has no kana reading: %1
inline constexpr int ReadingGuessNoDictionary = 245;  // the dictionary is missing
inline constexpr int ReadingGuessNoName = 246;        // the entry has no name
inline constexpr int UploadWithoutReadingsText = 247; // the upload's confirmation when readings are missing
// The duplicate dialog and the CSV import.
inline constexpr int ImportSelectCaption = 185;
inline constexpr int ImportSelectMessage = 186;
inline constexpr int ImportSelectInstructions = 187;
inline constexpr int ImportIncomingCaption = 188;
inline constexpr int ImportMethodCaption = 189;
inline constexpr int ImportConfirmCaption = 190;
inline constexpr int ImportConfirmText = 191;
inline constexpr int ImportOpenFailedCaption = 192;
inline constexpr int ImportOpenFailedText = 193;
inline constexpr int ImportLimitCaption = 194;
inline constexpr int ImportLimitText = 195;
inline constexpr int ImportDoneCaption = 196;
inline constexpr int ImportDoneText = 197;
inline constexpr int ImportFileDialogTitle = 341;
// A phonebook file in UTF-8 or UTF-16, made Shift-JIS on opening or import.
inline constexpr int OpenConvertedText = 440;    // %1: the file's encoding
inline constexpr int LostCharactersDetail = 441; // %1: the encoding, %2: how many characters were removed
inline constexpr int BadBytesDetail = 442;       // %1: the encoding, %2: how many bytes were passed over
// The import of contacts and the export.
inline constexpr int ContactImportCaption = 443;
inline constexpr int ContactFileDialogTitle = 444;
inline constexpr int ContactFileFilters = 445;
inline constexpr int ContactImportIntro = 446; // %1 the file's name, %2 its format, %3 how many contacts
inline constexpr int ContactTotals = 447;      // %1 to add, %2 with warnings, %3 not to add
inline constexpr int ContactOverLimit = 448;   // %1 free numbers, %2 checked contacts beyond them
inline constexpr int ContactMappingIntro = 449;
inline constexpr int ContactTooLargeText = 450;
inline constexpr int ContactNoneText = 451;
inline constexpr int ContactDoneText = 452;       // %1 added, %2 not added
inline constexpr int ContactNotAddedDetail = 453; // %1 contacts
inline constexpr int ContactWarningsDetail = 454; // the warnings of the entries added
inline constexpr int ContactNotReadDetail = 455;  // %1 contacts beyond the ones read
inline constexpr int ExportCaption = 456;
inline constexpr int ExportFileDialogTitle = 457;
inline constexpr int ExportFileFilters = 458;
inline constexpr int ExportDoneStatus = 459; // %1 entries, %2 the file's name
// The warnings of a contact, one string each (ContactWarning::Kind in order).
inline constexpr int ContactWarningFirst = 460;
inline constexpr int ContactWarningNameCharsRemoved = 460;
inline constexpr int ContactWarningNameCut = 461;
inline constexpr int ContactWarningReadingNotKana = 462;
inline constexpr int ContactWarningReadingCut = 463;
inline constexpr int ContactWarningNoReading = 464;
inline constexpr int ContactWarningNoDictionary = 465;
inline constexpr int ContactWarningNumberNotDialable = 466;
inline constexpr int ContactWarningNumberForeign = 467;
inline constexpr int ContactWarningNumberTooLong = 468;
inline constexpr int ContactWarningNumberBeyondThree = 469;
inline constexpr int ContactWarningGroupOutOfRange = 470;
inline constexpr int ContactWarningBadBytes = 471;
inline constexpr int ContactWarningUnknownCharset = 472;
inline constexpr int ContactWarningUnreadableLine = 473;
inline constexpr int ContactWarningTooManyPhones = 474;
inline constexpr int ContactWarningNoNameNoNumber = 475;
inline constexpr int ContactWarningListed = 476;
inline constexpr int ContactUncheckedReason = 478; // why a contact was not added: the user unchecked it
inline constexpr int ContactNoRoomReason = 479;    // no free memory number was left for it
// The kinds of warning added since: what took the place of characters, numbers converted, the guessed charset,
// the flags of a contact without a name or a number.
inline constexpr int ContactWarningNameCharsReplaced = 540;
inline constexpr int ContactWarningNumberExtension = 541; // %1 the number, %2 its extension
inline constexpr int ContactWarningLeadingZero = 542;     // %1 the number, %2 with its 0
inline constexpr int ContactWarningCharsetGuessed = 543;  // %1 the charset
inline constexpr int ContactWarningNoName = 544;          // 名前なし
inline constexpr int ContactWarningNoNumber = 545;        // 番号なし
// The preview's lines about what is not taken: the kinds of fields left out, the columns not used.
inline constexpr int ContactLeftOutText = 546;    // %1 the kinds with their counts
inline constexpr int ContactLeftOutItem = 547;    // %1 a kind, %2 how many
inline constexpr int ContactLeftOutFirst = 548;   // the kinds, in LeftOutField order (548 to 556)
inline constexpr int ContactUnusedColumns = 557;  // %1 the columns
inline constexpr int ContactUnusedColumn = 558;   // %1 its number, %2 its name, %3 how many cells hold something
inline constexpr int ContactInferredColumn = 559; // %1 the header's name: a column inferred from its cells
inline constexpr int ContactInferredTip = 560;
inline constexpr int ContactCharsetGuessedFormat = 561; // %1 the charset: the file's, a guess
// The export's choice of the entries it writes.
inline constexpr int ExportScopeIntro = 562;
inline constexpr int ExportSelectedRows = 563; // %1 entries
inline constexpr int ExportAllRows = 564;      // %1 entries
// 読みの自動入力 on a selection, and why a reading cannot be checked.
inline constexpr int FillReadingsNoneSelectedText = 565;
inline constexpr int FillReadingsIntroSelected = 566; // %1 entries of the selection without a reading
inline constexpr int FillReadingBadChars = 567;       // %1 the characters a reading cannot hold
inline constexpr int FillReadingTooLong = 568;
inline constexpr int FillReadingEmpty = 569;
// 重複の検索, and the contacts import's marks that share its comparison.
inline constexpr int DuplicatesCaption = 600;
inline constexpr int DuplicatesNoneText = 601;
inline constexpr int DuplicatesIntro = 602;        // %1 groups of one person, %2 groups sharing only a number
inline constexpr int DuplicatesTotals = 603;       // %1 groups to merge, %2 entries they delete
inline constexpr int DuplicatesMergedStatus = 604; // %1 groups merged
inline constexpr int DuplicatesLostNumbers = 605;  // %1 the numbers the kept entry has no place for
inline constexpr int DuplicatesMergedRow = 606;    // the row of the entry as the merge leaves it
inline constexpr int DuplicateKindFirst = 607;     // one string per DuplicateKind, in order
inline constexpr int DuplicateKindSameName = 607;
inline constexpr int DuplicateKindSameReadingAndNumber = 608;
inline constexpr int DuplicateKindSharedNumberOnly = 609;
inline constexpr int ContactWarningNumberAdded = 610;  // 番号を追加: %1 the entry
inline constexpr int ContactDoneWithNumbersText = 611; // %1 added, %2 not added, %3 entries given numbers
// Printing: the options dialog, its choices, and the messages of a print.
inline constexpr int PrintCaption = 700;        // the options dialog's title before a print, and the messages'
inline constexpr int PrintPreviewCaption = 701; // the options dialog's title before the preview
inline constexpr int PrintRangeGroup = 702;     // 範囲
inline constexpr int PrintRangeAll = 703;       // %1 entries
inline constexpr int PrintRangeSelection = 704; // %1 entries selected
inline constexpr int PrintRangeTab = 705;       // %1 the tab's heading, %2 its entries
inline constexpr int PrintOrderGroup = 706;     // 順序
inline constexpr int PrintOrderNumber = 707;
inline constexpr int PrintOrderReading = 708;
inline constexpr int PrintLayoutGroup = 709;     // 様式
inline constexpr int PrintLayoutList = 710;      // 一覧
inline constexpr int PrintLayoutQuick = 711;     // 早見表
inline constexpr int PrintFontMissingText = 712; // %1 the font's file, %2 its package
inline constexpr int PrintFailedText = 713;      // the printer or the file could not be written to
inline constexpr int PrintDoneStatus = 714;      // %1 pages
inline constexpr int PrintRangeNoTab = 715;      // 表示中のタブ in number order, where it is off
// The pages asked for in the print dialog lie beyond the last page: %1 those pages, %2 how many there are.
inline constexpr int PrintNoPageInRangeText = 900;
// The import from an address book server (CardDAV): its dialog, its progress and its messages.
inline constexpr int AddressBookCaption = 750;          // the dialog's title and its messages' caption
inline constexpr int AddressBookIntro = 751;            // the text at the top of the dialog
inline constexpr int AddressBookICloudHint = 752;       // under the password for iCloud
inline constexpr int AddressBookNextcloudHint = 753;    // under the password for Nextcloud
inline constexpr int AddressBookOtherHint = 754;        // under the password for another server
inline constexpr int AddressBookGoogleText = 755;       // Google takes OAuth only: export a vCard instead
inline constexpr int AddressBookKeyringMissing = 756;   // the password cannot be saved: no keyring
inline constexpr int AddressBookConnecting = 757;       // while discovery runs
inline constexpr int AddressBookFound = 758;            // %1 address books found
inline constexpr int AddressBookListing = 759;          // the progress while the cards are listed
inline constexpr int AddressBookFetching = 760;         // %1 cards of %2 fetched
inline constexpr int AddressBookProgressCaption = 761;  // the progress dialog's title
inline constexpr int AddressBookUnauthorizedText = 762; // 401
inline constexpr int AddressBookWithheldText = 763;     // 401 from another host a redirect led to: %1 the host
inline constexpr int AddressBookForbiddenText = 764;    // 403
inline constexpr int AddressBookNotFoundText = 765;     // 404, or no address book found
inline constexpr int AddressBookConnectionText = 766;   // no connection, host not found
inline constexpr int AddressBookTimeoutText = 767;      // no answer within the time-out
inline constexpr int AddressBookTlsText = 768;          // TLS: the certificate's subject and the reasons in the details
inline constexpr int AddressBookMalformedText = 769;    // not the XML asked for
inline constexpr int AddressBookTooLargeText = 770;     // more than 64 MiB
inline constexpr int AddressBookInsecureText = 771;     // plain http to another computer, or https down to http
inline constexpr int AddressBookBadUrlText = 772;       // not a server address
inline constexpr int AddressBookPasswordInUrlText = 773;
inline constexpr int AddressBookRedirectsText = 774;     // more than five redirects
inline constexpr int AddressBookServerErrorText = 775;   // %1 the HTTP status
inline constexpr int AddressBookPassedOverText = 776;    // %1 cards not read; the list in the details
inline constexpr int AddressBookCardTooLarge = 777;      // %1 the size in MiB
inline constexpr int AddressBookCardGone = 778;          // %1 the HTTP status
inline constexpr int AddressBookCardMissing = 779;       // missing from the server's answer
inline constexpr int AddressBookCardNotVCard = 780;      // not a vCard
inline constexpr int AddressBookCardBadBytes = 781;      // %1 bytes left out
inline constexpr int AddressBookEmptyText = 782;         // the address book holds no contact
inline constexpr int AddressBookKeyringFailedText = 783; // the password could not be saved in the keyring
inline constexpr int AddressBookCardPlace = 784;         // "%1 件目": a card's place in the end message's details
// Paste.
inline constexpr int PasteLimitCaption = 203;
inline constexpr int PasteLimitText = 204;
inline constexpr int PasteRefusedCaption = 205;
inline constexpr int PasteRefusedText = 206;
inline constexpr int PastePassedOverCaption = 330;
inline constexpr int PastePassedOverText = 331;   // %1 entries pasted, %2 lines passed over
inline constexpr int PastePassedOverStatus = 332; // the same on the status bar
// Copy and cut when the clipboard did not take the rows.
inline constexpr int CopyFailedCaption = 333;
inline constexpr int CopyFailedText = 334;
inline constexpr int CutFailedText = 335;
// Download and upload.
inline constexpr int PortOpenFailedCaption = 142;
inline constexpr int PortOpenFailedText = 143;
inline constexpr int PortNotFoundCaption = 146;
inline constexpr int PortNotFoundText = 147;
inline constexpr int DownloadConfirmCaption = 148;
inline constexpr int DownloadConfirmText = 149;
inline constexpr int DownloadDoneCaption = 150;
inline constexpr int DownloadDoneText = 151;
inline constexpr int DownloadFailedCaption = 152;
inline constexpr int DownloadFailedText = 153;
inline constexpr int DownloadCancelledCaption = 154;
inline constexpr int DownloadCancelledText = 155;
inline constexpr int UploadConfirmCaption = 156;
inline constexpr int UploadConfirmText = 157;
inline constexpr int UploadDoneCaption = 158;
inline constexpr int UploadDoneText = 159;
inline constexpr int UploadFailedCaption = 160;
inline constexpr int UploadFailedText = 161;
inline constexpr int UploadCancelledCaption = 162;
inline constexpr int UploadCancelledText = 163;
inline constexpr int UploadEmptyCaption = 166;
inline constexpr int UploadEmptyText = 167;
inline constexpr int LinkLockedCaption = 218;
inline constexpr int LinkLockedText = 219;
inline constexpr int NoAnswerCaption = 220;
inline constexpr int NoAnswerText = 221;
// The backups of the terminal's phonebook: kept by downloads and before uploads, and restored.
inline constexpr int RestoreCaption = 400;               // the restore dialog's title, and its message's caption
inline constexpr int RestoreIntro = 401;                 // the text over the dialog's list
inline constexpr int RestoreNone = 402;                  // in place of the list when there is no backup
inline constexpr int RestoreFolder = 403;                // where the backups are: %1 the folder
inline constexpr int RestoreKindDownload = 404;          // 取得元 of a download's backup
inline constexpr int RestoreKindBeforeUpload = 405;      // 取得元 of the backup before an upload
inline constexpr int RestoreUnreadable = 406;            // 件数 of a backup that cannot be read
inline constexpr int RestoreFolderFailedText = 407;      // the file manager could not show the folder
inline constexpr int BackupCheckBox = 408;               // the upload confirmation's check box
inline constexpr int BackupFailedCaption = 410;          //
inline constexpr int BackupDownloadFailedText = 411;     // the backup download before an upload failed
inline constexpr int BackupCancelledCaption = 412;       //
inline constexpr int BackupCancelledText = 413;          // the backup download before an upload was cancelled
inline constexpr int BackupNotWrittenText = 414;         // the backup before an upload could not be written
inline constexpr int DownloadBackupNotWrittenText = 415; // a download's backup could not be written
inline constexpr int UploadIncompleteText = 416;         // after an upload's failure: the terminal may be half-written
inline constexpr int UploadIncompleteOpenBackupText = 417; // the same, offering the backup taken before it
// The link's honest messages: an exchange out of step, refusals, a terminal left untouched or not restarted.
inline constexpr int ProtocolFaultDownloadText = 500; // a frame came that no request asked for: nothing loaded
inline constexpr int ProtocolFaultUploadText = 501;   // the same during an upload
inline constexpr int DownloadRefusedText = 502;       // the terminal refused the download's request
inline constexpr int UploadRefusedText = 503;         // the terminal refused the upload's announcement
inline constexpr int UploadUntouchedText = 504;       // after an upload's end: nothing was written to the terminal
inline constexpr int RestartFailedCaption = 505;      //
inline constexpr int RestartFailedText = 506;         // the upload stands, the terminal must be switched off and on
// %1 the first record after the list, %2 how many records follow, %3 the entries of the list
inline constexpr int RecordsAfterListText = 507;
inline constexpr int RestoreImageText = 508;           // the backup's image: upload it as it is, or open the phonebook
inline constexpr int RestoreImageUnreadableText = 509; // the backup's image could not be read
// What is wrong with a folder of the program's (the backups', the work folder): %1 which folder (BackupFolderName,
// WorkFolderName), %2 its path, %3 the system's reason or the owner's user id.
inline constexpr int FolderNotCreated = 510;
inline constexpr int FolderSymbolicLink = 511;
inline constexpr int FolderNotAFolder = 512;
inline constexpr int FolderOtherOwner = 513;
inline constexpr int FolderNotUsable = 514;
inline constexpr int FolderNotAbsolute = 515;
// The status bar's count beside "レディ": %1 entries of the active phonebook, %2 selected rows.
inline constexpr int StatusEntries = 516;
inline constexpr int StatusEntriesSelected = 517;
// Under the CSV import's end message: %1 added, %2 overwritten, %3 lines passed over, %4 of them skipped as
// clashes, %5 refused.
inline constexpr int ImportCountsText = 518;
// The system's reasons in the user's words: the common error numbers, any other by its number (%1).
inline constexpr int SystemErrorPermission = 800; // EACCES, EPERM
inline constexpr int SystemErrorNoSpace = 801;    // ENOSPC, EDQUOT
inline constexpr int SystemErrorReadOnly = 802;   // EROFS
inline constexpr int SystemErrorNotFound = 803;   // ENOENT
inline constexpr int SystemErrorExists = 804;     // EEXIST
inline constexpr int SystemErrorNumber = 805;
inline constexpr int SystemErrorUnknown = 806;       // a failure the system gave no number for
inline constexpr int BackupFolderName = 807;         // %1 of the folder texts
inline constexpr int WorkFolderName = 808;           // %1 of the folder texts
inline constexpr int BackupNotWritten = 809;         // %1 the file (or the folder), %2 the reason
inline constexpr int WorkFolderCaption = 810;        // the start refused: the work folder cannot be used
inline constexpr int WorkFolderText = 811;           // %1 what is wrong with it
inline constexpr int ImageWrongSize = 812;           // %1 the backup's image, %2 its size in bytes
inline constexpr int ImageNotRead = 813;             // %1 the backup's image, %2 the reason
inline constexpr int TransferNotEndedText = 814;     // under UploadFailedCaption: the previous transfer still ends
inline constexpr int SystemErrorNotADirectory = 815; // ENOTDIR
// The find bar's notices on the status bar.
inline constexpr int FindNotFound = 250;
inline constexpr int FindWrappedToTop = 251;
inline constexpr int FindWrappedToBottom = 252;
// The manual window.
inline constexpr int ManualTitle = 336;
inline constexpr int ManualContents = 337;
inline constexpr int ManualOpenInBrowser = 338;
inline constexpr int ManualMissingText = 339; // under ManualTitle: no manual installed
inline constexpr int BrowserFailedText = 340; // under ManualTitle: no browser could show it
// What an upload changes on the terminal (アップロードの確認 after the backup), a backup compared with a
// phonebook, and the download's choice of where the terminal's phonebook goes.
inline constexpr int UploadPreviewIntro = 650;
inline constexpr int UploadPreviewRemoved = 651; // under the counts when entries would be removed
inline constexpr int DiffCounts = 652;           // %1 added, %2 removed, %3 changed, %4 unchanged
inline constexpr int UploadPreviewSame = 653;
// Under the counts when entries would be removed and the user chose to upload without a backup.
inline constexpr int UploadPreviewRemovedNoBackup = 901;
inline constexpr int UploadPreviewHidden = 654; // %1 entries after the first one without a reading
inline constexpr int CompareCaption = 655;
inline constexpr int CompareIntro = 656; // %1 the backup's date and time, %2 the phonebook's title
inline constexpr int CompareSame = 657;
inline constexpr int CompareUnreadableText = 658;     // under RestoreCaption
inline constexpr int DownloadReplaceText = 659;       // under DownloadConfirmCaption: %1 entries replaced
inline constexpr int DownloadReplaceNoRoomText = 660; // the same when no new phonebook can open
inline constexpr int DownloadToNewButton = 661;
inline constexpr int ReplaceButton = 662;
inline constexpr int UploadButton = 663;
inline constexpr int CompareButton = 664;
inline constexpr int CompareNoPhonebook = 665; // the tooltip of 比較 without a phonebook open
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
