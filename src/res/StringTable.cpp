/*
 * Maps integer ids from the Ids and Cmd constants to the program's user-visible texts. A constexpr
 * array pairs each id with UTF-8 bytes, and on first lookup it is turned into a QHash of QStrings
 * that lives for the rest of the program. Text is the one real lookup; StatusText, ToolTip and
 * TemplateField each call it and then cut the result at '\n'. Command entries pack a status-bar
 * text and a tooltip into one string split at the first newline, while the DocTemplate entry packs
 * several fields split at every newline. No call order is required, because whichever of the four
 * runs first builds the table.
 */
#include "res/StringTable.h"

#include "res/ResourceIds.h"

#include <QHash>
#include <QStringList>

namespace {

// One row of the table, held in plain types (an int and a pointer) so that kStrings can be
// constexpr and needs no code run at startup. The more costly conversion to QString is put off
// until Table() first runs. Rows are never changed after compilation, and nothing in this file
// keeps a pointer to an Entry beyond the loop that reads them.
struct Entry {
    // Either an Ids or a Cmd value. Both sets share one key space in the hash, so if an Ids value
    // ever equalled a Cmd value, both rows would land on one key and only the later row's text
    // would remain. The ContactLeftOutFirst rows take the nine ids from that constant upward by
    // adding 0 to 8, so none of those nine may be reused by another row either.
    int id;
    // Points to a string literal with static storage, so the array owns no memory and nothing
    // needs freeing. The bytes are read as UTF-8 only when the table is built. A text may hold
    // '\n' separators, which StatusText, ToolTip and TemplateField cut at, and "%1"-style markers,
    // which Text returns as they stand, unfilled.
    const char* text;
};

// UTF-8 in the source; "\r\n" kept where the program's message texts have it.
constexpr Entry kStrings[] = {
    {Ids::AppTitle, "Brisolet 電話帳ソフト"},
    {Ids::DocTemplate, "\n電話帳\n電話帳\nCSV ファイル (*.csv)\n.csv\nmarquel\nMicrosoft Office Excel CSV ファイル"},
    {Ids::VersionText, "　　　　　　　Version 1.0.0　　　　　　　　　　　　　"},
    {Ids::Copyright, "Copyright (C) Quillmoor"},
    {Ids::SecondStartCaption, "二重起動"},
    {Ids::SecondStartText, "「Brisolet 電話帳ソフト」はすでに起動しています。\r\n\r\n起動中の「Brisolet "
                           "電話帳ソフト」を終了してから、再起動してください。"},
    {Ids::NewRefusedCaption, "ファイルの新規作成"},
    {Ids::NewRefusedText, "これ以上新規にファイルが作成できません。\r\n\r\n現在開いているファイルを閉じてから、"
                          "再度「新規作成」を選択してください。"},
    {Ids::OpenRefusedCaption, "ファイルのオープン"},
    {Ids::OpenRefusedText, "これ以上ファイルを開けません。\r\n\r\n現在開いているファイルを閉じてから、再度「開く」を"
                           "選択してください。"},
    {Ids::BadFileCaption, "ファイルからデータの読出し"},
    {Ids::BadFileText, "ファイル形式が不正です。\r\n\r\n指定したファイルをご確認ください。"},
    {Ids::WriteFailedCaption, "ファイルへのデータの書込み"},
    {Ids::WriteFailedText, "データの書込みに失敗しました。"},
    // The entry dialog's messages, all under EntryCheckCaption.
    {Ids::EntryCheckCaption, "入力データの確認"},
    {Ids::NumberCharsText,
     "メモリ番号に不正な文字が含まれています。\r\n\r\nメモリ番号に入力できる文字は、\r\n半角文字 \"0～9\" です。"},
    {Ids::ReadingCharsText,
     "読みに不正な文字が含まれています。\r\n\r\n読みに入力できる文字は、\r\n \"`\" 以外の 半角文字です。"},
    {Ids::GroupCharsText,
     "グループ番号に不正な文字が含まれています。\r\n\r\nグループ番号に入力できる文字は、\r\n半角文字 \"0～9\" です。"},
    {Ids::NameLengthText,
     "名前のデータ長がオーバーしています。\r\n\r\n名前の最大文字数は\r\n  全角8文字（半角16文字）まで\r\nです。"},
    {Ids::ReadingLengthText,
     "読みのデータ長がオーバーしています。\r\n\r\n読みの最大文字数は\r\n  半角16文字まで\r\nです。"},
    {Ids::Phone1LengthText,
     "電話番号１のデータ長がオーバーしています。\r\n\r\n電話番号１の最大文字数は\r\n  半角24文字まで\r\nです。"},
    {Ids::Phone2LengthText,
     "電話番号２のデータ長がオーバーしています。\r\n\r\n電話番号２の最大文字数は\r\n  半角24文字まで\r\nです。"},
    {Ids::Phone3LengthText,
     "電話番号３のデータ長がオーバーしています。\r\n\r\n電話番号３の最大文字数は\r\n  半角24文字まで\r\nです"},
    {Ids::NumberMissingText, "メモリ番号が設定されていません。\r\n\r\nメモリ番号を設定してください。"},
    {Ids::NumberRangeText, "メモリ番号に範囲外の値を設定しています。\r\n\r\n1～1000の間で設定してください。"},
    {Ids::GroupRangeText, "グループ番号に範囲外の値を設定しています。\r\n\r\n1～9の間で設定してください。"},
    {Ids::NameMissingText, "名前が入力されていません。\r\n\r\n名前を入力してください。"},
    {Ids::ReadingMissingText, "読みが入力されていません。\r\n\r\n読みを入力してください。"},
    {Ids::PhoneMissingText, "電話番号が入力されていません。\r\n\r\nすくなくとも一つ以上の電話番号を入力してください。"},
    {Ids::NumberTakenText, "指定されたメモリ番号は既に登録されています。\r\n\r\n他のメモリ番号を設定してください。"},
    {Ids::UnsupportedCharText, "端末で使用できない文字が含まれています。\r\n\r\n選択されている文字を削除するか、"
                               "他の文字に置き換えてください。"},
    // The editing commands.
    {Ids::AddLimitCaption, "メモリ番号の確認"},
    {Ids::AddLimitText, "既に1000件のデータが登録されています。"},
    {Ids::DeleteCaption, "データ削除の確認"},
    {Ids::DeleteText, "選択されたデータを削除します。\r\n\r\nよろしいですか？"},
    {Ids::DeleteAllCaption, "データ全削除の確認"},
    {Ids::DeleteAllText, "リスト内の全てのデータを削除します。\r\n\r\nよろしいですか？"},
    // Readings guessed from the names.
    {Ids::FillReadingsCaption, "読みの自動入力"},
    {Ids::FillReadingsNoneText, "読みが入力されていないデータはありません。"},
    {Ids::FillReadingsIntro, "読みが入力されていないデータ %1 件の読みを、名前から推定しました。\r\n"
                             "チェックしたデータの読みが登録されます。読みは [読み] の欄で修正できます。"},
    {Ids::DictionaryMissingText, "読みの推定に使う辞書 (MeCab の IPA 辞書) を開けませんでした。\r\n\r\n"
                                 "漢字を含む名前の読みは推定できません。パッケージ mecab-ipadic-utf8 を"
                                 "インストールしてください。"},
    {Ids::ReadingGuessUnreadable, "読みを推定できません (「%1」の読みが辞書にありません)"},
    {Ids::ReadingGuessNoDictionary, "読みを推定できません (辞書がありません)"},
    {Ids::ReadingGuessNoName, "読みを推定できません (名前がありません)"},
    // The duplicate dialog and the CSV import.
    {Ids::ImportSelectCaption, "CSV ファイルのインポート"},
    {Ids::ImportSelectMessage, "リストに登録済みのデータとメモリ番号が重複しています。"},
    {Ids::ImportSelectInstructions,
     "インポートするデータの登録方法を下のラジオボタンから選択し、\r\n[OK] ボタンをクリックしてください。"},
    {Ids::ImportIncomingCaption, "インポートするデータ"},
    {Ids::ImportMethodCaption, "インポートするデータの登録方法"},
    {Ids::ImportConfirmCaption, "インポートの確認"},
    {Ids::ImportConfirmText, "\r\nをインポートします。\r\n\r\nよろしいですか？"},
    {Ids::ImportOpenFailedCaption, "インポートファイルのオープン"},
    {Ids::ImportOpenFailedText, "ファイルのオープンに失敗しました。\r\n\r\nインポートを中断します。"},
    {Ids::ImportLimitCaption, "データの登録"},
    {Ids::ImportLimitText, "データの登録件数が1000件になりました。\r\n\r\nインポートを終了します。"},
    {Ids::ImportDoneCaption, "インポートの終了"},
    {Ids::ImportDoneText, "CSV ファイルのインポートが終了しました。"},
    {Ids::ImportFileDialogTitle, "インポートするファイルの選択"},
    // A phonebook file in UTF-8 or UTF-16.
    {Ids::OpenConvertedText, "ファイルは %1 で書かれていたため、Shift-JIS に変換して開きました。\r\n\r\n"
                             "端末で使用できない文字は削除しました。削除した文字は詳細をご覧ください。"},
    {Ids::LostCharactersDetail, "%1 から Shift-JIS への変換で、端末で使用できない次の %2 文字を削除しました。"},
    {Ids::BadBytesDetail, "%1 として読めないバイト %2 個を飛ばしました。"},
    // The import of contacts and the export.
    {Ids::ContactImportCaption, "連絡先のインポート"},
    {Ids::ContactFileDialogTitle, "インポートする連絡先ファイルの選択"},
    {Ids::ContactFileFilters, "vCard (*.vcf *.vcard);;見出し行のある CSV・TAB 区切り (*.csv *.txt *.tsv)"},
    {Ids::ContactImportIntro, "%1 (%2) の連絡先 %3 件です。チェックした連絡先が、空いている一番小さいメモリ番号から"
                              "順に追加されます。「番号を追加」の連絡先は、同じ人のデータに電話番号だけが加わります。"},
    {Ids::ContactTotals, "取り込む %1 件、警告 %2 件、取り込まない %3 件"},
    {Ids::ContactOverLimit, "電話帳の空きは %1 件です。チェックした連絡先のうち %2 件は追加されません。"},
    {Ids::ContactMappingIntro, "列の使い方 (見出しから判断しました。変更するとすぐに下の一覧に反映されます):"},
    {Ids::ContactTooLargeText, "ファイルが大きすぎます (64 MiB を超えています)。\r\n\r\n連絡先のファイルか"
                               "どうかご確認ください。"},
    {Ids::ContactNoneText, "このファイルには連絡先がありません。"},
    {Ids::ContactDoneText, "%1 件のデータを追加しました。\r\n\r\n追加しなかった連絡先は %2 件です。"},
    {Ids::ContactNotAddedDetail, "追加しなかった連絡先 (%1 件):"},
    {Ids::ContactWarningsDetail, "追加したデータの警告:"},
    {Ids::ContactNotReadDetail, "ファイルの連絡先が多すぎるため、最後の %1 件は読んでいません。"},
    {Ids::ExportCaption, "エクスポート"},
    {Ids::ExportFileDialogTitle, "エクスポート先のファイル"},
    {Ids::ExportFileFilters, "vCard 3.0 (*.vcf);;vCard 2.1 Shift-JIS 携帯電話向け (*.vcf);;"
                             "見出し行のある CSV 表計算ソフト向け (*.csv)"},
    {Ids::ExportDoneStatus, "%1 件のデータを %2 に書き出しました。"},
    // Printing.
    {Ids::PrintCaption, "印刷"},
    {Ids::PrintPreviewCaption, "印刷プレビュー"},
    {Ids::PrintRangeGroup, "範囲"},
    {Ids::PrintRangeAll, "すべて (%1 件)"},
    {Ids::PrintRangeSelection, "選択した %1 件"},
    {Ids::PrintRangeTab, "表示中のタブ: %1 (%2 件)"},
    {Ids::PrintRangeNoTab, "表示中のタブ (五十音順表示のとき)"},
    {Ids::PrintOrderGroup, "順序"},
    {Ids::PrintOrderNumber, "番号順"},
    {Ids::PrintOrderReading, "読み順 (五十音の行ごとに見出し)"},
    {Ids::PrintLayoutGroup, "様式"},
    {Ids::PrintLayoutList, "一覧: 番号、名前、読み、電話番号１～３、グループの表"},
    {Ids::PrintLayoutQuick, "早見表: 名前と電話番号を 1 ページ 2 段で (端末のそばに)"},
    {Ids::PrintFontMissingText,
     "印刷に使うフォント (%1) がありません。\r\n\r\nパッケージ %2 をインストールしてください。"},
    {Ids::PrintFailedText,
     "印刷できませんでした。\r\n\r\nプリンターの状態、または出力先のファイルに書き込めるかを確認してください。"},
    {Ids::PrintDoneStatus, "%1 ページを印刷しました。"},
    {Ids::PrintNoPageInRangeText,
     "指定したページ (%1) はありません。\r\n\r\n選んだ用紙では %2 ページになります。ページの範囲を確認してください。"},
    {Ids::ContactWarningNameCharsRemoved, "名前から端末で使用できない文字を削除: %1"},
    {Ids::ContactWarningNameCut, "名前を 16 バイトに切り詰め (元の名前: %1)"},
    {Ids::ContactWarningReadingNotKana, "ファイルの読み「%1」はカナでないため使わない"},
    {Ids::ContactWarningReadingCut, "読みを 16 バイトに切り詰め (元の読み: %1)"},
    {Ids::ContactWarningNoReading, "読みなし (「%1」の読みが辞書にありません)"},
    {Ids::ContactWarningNoDictionary, "読みなし (読みの推定に使う辞書がありません)"},
    {Ids::ContactWarningNumberNotDialable, "電話番号「%1」は端末で使用できない文字を含むため除外"},
    {Ids::ContactWarningNumberForeign, "海外の電話番号「%1」を日本からかける番号 %2 に変換"},
    {Ids::ContactWarningNumberTooLong, "電話番号「%1」は 24 文字を超えるため除外"},
    {Ids::ContactWarningNumberBeyondThree, "電話番号「%1」は 4 つ目以降のため除外"},
    {Ids::ContactWarningGroupOutOfRange, "グループ「%1」は 1～9 でないため 1 に設定"},
    {Ids::ContactWarningBadBytes, "「%1」の読めないバイトを削除"},
    {Ids::ContactWarningUnknownCharset, "文字コードが不明なため読めない項目 (%1)"},
    {Ids::ContactWarningUnreadableLine, "読めない行「%1」"},
    {Ids::ContactWarningTooManyPhones, "ほかの電話番号 %1 件は読んでいません"},
    {Ids::ContactWarningNoNameNoNumber, "名前も電話番号もないため取り込まない"},
    {Ids::ContactWarningListed, "登録済み (%1)"},
    {Ids::ContactUncheckedReason, "チェックなし"},
    {Ids::ContactNoRoomReason, "メモリ番号の空きなし"},
    // 重複の検索.
    {Ids::DuplicatesCaption, "重複の検索"},
    {Ids::DuplicatesNoneText, "重複しているデータはありません。"},
    {Ids::DuplicatesIntro, "同じ人と思われるデータが %1 組、電話番号だけが同じデータが %2 組あります。統合する組に"
                           "チェックを付け、残すデータを選んでください。残すデータに他のデータの電話番号が加わり、"
                           "他のデータは削除されます。"},
    {Ids::DuplicatesTotals, "統合する組 %1、削除するデータ %2 件"},
    {Ids::DuplicatesMergedStatus, "%1 件を統合しました"},
    {Ids::DuplicatesLostNumbers, "入りきらない電話番号 %1 は統合すると失われます"},
    {Ids::DuplicatesMergedRow, "統合後"},
    {Ids::DuplicateKindSameName, "同じ名前"},
    {Ids::DuplicateKindSameReadingAndNumber, "同じ読みと番号"},
    {Ids::DuplicateKindSharedNumberOnly, "同じ番号のみ"},
    {Ids::ContactWarningNumberAdded, "番号を追加 (%1)"},
    {Ids::ContactDoneWithNumbersText, "%1 件のデータを追加し、%3 件のデータに電話番号を追加しました。\r\n\r\n"
                                      "追加しなかった連絡先は %2 件です。"},
    {Ids::ContactWarningNameCharsReplaced, "名前の端末で使用できない文字を置き換え: %1"},
    {Ids::ContactWarningNumberExtension, "電話番号「%1」の内線 %2 は端末でかけられないため除外"},
    {Ids::ContactWarningLeadingZero, "電話番号「%1」は先頭の 0 が失われていたため %2 に修正"},
    {Ids::ContactWarningCharsetGuessed, "文字コードの指定がないため %1 と判断 (名前と読みを確かめてください)"},
    {Ids::ContactWarningNoName, "名前なし"},
    {Ids::ContactWarningNoNumber, "番号なし"},
    {Ids::ContactLeftOutText, "端末に入らないため取り込まない項目: %1"},
    {Ids::ContactLeftOutItem, "%1 %2 件"},
    {Ids::ContactLeftOutFirst + 0, "メール"},
    {Ids::ContactLeftOutFirst + 1, "住所"},
    {Ids::ContactLeftOutFirst + 2, "写真"},
    {Ids::ContactLeftOutFirst + 3, "URL"},
    {Ids::ContactLeftOutFirst + 4, "メモ"},
    {Ids::ContactLeftOutFirst + 5, "誕生日・記念日"},
    {Ids::ContactLeftOutFirst + 6, "役職"},
    {Ids::ContactLeftOutFirst + 7, "ニックネーム"},
    {Ids::ContactLeftOutFirst + 8, "メッセンジャー"},
    {Ids::ContactUnusedColumns, "使わない列: %1"},
    {Ids::ContactUnusedColumn, "%1 列目「%2」(%3 件)"},
    {Ids::ContactInferredColumn, "%1 (推定)"},
    {Ids::ContactInferredTip, "見出しの名前からは分かりませんが、値が電話番号なので電話番号の列と推定しました。"},
    {Ids::ContactCharsetGuessedFormat, "%1 と推定"},
    {Ids::ExportScopeIntro, "書き出すデータ:"},
    {Ids::ExportSelectedRows, "選択した行 (%1 件)"},
    {Ids::ExportAllRows, "すべてのデータ (%1 件)"},
    {Ids::FillReadingsNoneSelectedText, "選択した行に読みのないデータはありません。"},
    {Ids::FillReadingsIntroSelected,
     "選択した行のうち、読みが入力されていないデータ %1 件の読みを、名前から推定しました。"
     "\r\nチェックしたデータの読みが登録されます。読みは [読み] の欄で修正できます。"},
    {Ids::FillReadingBadChars, "読みに使えない文字 %1 があるためチェックできません"},
    {Ids::FillReadingTooLong, "読みが 16 バイトを超えているためチェックできません"},
    {Ids::FillReadingEmpty, "読みが空のためチェックできません"},
    // The import from an address book server.
    {Ids::AddressBookCaption, "アドレス帳サーバーから取り込む"},
    {Ids::AddressBookIntro, "iCloud、Nextcloud などのアドレス帳サーバー (CardDAV) の連絡先を読み込み、確認してから"
                            "電話帳に追加します。サーバーの連絡先は変更しません。"},
    {Ids::AddressBookICloudHint, "iCloud では Apple ID のパスワードは使えません。Apple ID のサイト "
                                 "(appleid.apple.com) の「サインインとセキュリティ」→「App 用パスワード」で作った"
                                 "パスワードを入力してください。ユーザー名は Apple ID (メールアドレス) です。"},
    {Ids::AddressBookNextcloudHint, "SERVER を Nextcloud のアドレスに書き換えてください。パスワードには、Nextcloud "
                                    "の 設定 → セキュリティ で作ったアプリパスワードを使えます。"},
    {Ids::AddressBookOtherHint, "サーバーのアドレス (https://...) を入力してください。アドレス帳の URL をそのまま"
                                "入力することもできます。"},
    {Ids::AddressBookGoogleText, "Google コンタクトは、パスワードでの接続 (CardDAV) に対応していません (OAuth "
                                 "のみ)。\r\n\r\nGoogle コンタクト (contacts.google.com) で エクスポート → vCard "
                                 "を選んでファイルに書き出し、ファイル → 連絡先のインポート → ファイルから で取り込んで"
                                 "ください。"},
    {Ids::AddressBookKeyringMissing, "パスワードを保存できません: デスクトップのキーリング (GNOME キーリング、KWallet "
                                     "など) が使えません。"},
    {Ids::AddressBookConnecting, "接続しています..."},
    {Ids::AddressBookFound, "アドレス帳が %1 件見つかりました。取り込むアドレス帳を選んでください。"},
    {Ids::AddressBookListing, "連絡先の一覧を読み込んでいます..."},
    {Ids::AddressBookFetching, "連絡先を読み込んでいます: %1 / %2 件"},
    {Ids::AddressBookProgressCaption, "アドレス帳の読み込み中..."},
    {Ids::AddressBookUnauthorizedText, "ユーザー名またはパスワードが違います。\r\n\r\niCloud では App 用パスワード、"
                                       "Nextcloud ではアプリパスワードを使ってください。"},
    {Ids::AddressBookWithheldText, "サーバーが別のサーバー (%1) に転送しました。パスワードは、入力したサーバー以外には"
                                   "送りません。\r\n\r\n転送先のアドレスをサーバーの欄に入力して、接続し直して"
                                   "ください。"},
    {Ids::AddressBookForbiddenText, "このアドレス帳を読む権限がありません。"},
    {Ids::AddressBookNotFoundText, "このアドレスにはアドレス帳がありません。\r\n\r\nサーバーのアドレスをご確認"
                                   "ください。"},
    {Ids::AddressBookConnectionText, "サーバーに接続できません。\r\n\r\nサーバーのアドレスとネットワークの接続を"
                                     "ご確認ください。"},
    {Ids::AddressBookTimeoutText, "サーバーが 30 秒以内に応答しませんでした。\r\n\r\nしばらくしてから、もう一度"
                                  "お試しください。"},
    {Ids::AddressBookTlsText, "サーバーの証明書を確認できないため、接続を中止しました。\r\n\r\n証明書: %1\r\n"
                              "理由: %2"},
    {Ids::AddressBookMalformedText, "サーバーの応答が正しくありません。CardDAV のアドレス帳サーバーではないか、応答が"
                                    "壊れています。"},
    {Ids::AddressBookTooLargeText, "アドレス帳が大きすぎます (サーバーの応答が 64 MiB を超えました)。"},
    {Ids::AddressBookInsecureText, "暗号化されない接続 (http://) は、このコンピューターのサーバーにしか使えません。"
                                   "\r\n\r\nhttps:// で始まるアドレスを入力してください。"},
    {Ids::AddressBookBadUrlText, "サーバーのアドレスが正しくありません。\r\n\r\nhttps:// で始まるアドレスを入力して"
                                 "ください。"},
    {Ids::AddressBookPasswordInUrlText, "アドレスにパスワードを含めないでください。パスワードはパスワードの欄に入力"
                                        "してください。"},
    {Ids::AddressBookRedirectsText, "サーバーの転送が多すぎます (5 回を超えました)。"},
    {Ids::AddressBookServerErrorText, "サーバーがエラーを返しました (HTTP %1)。"},
    {Ids::AddressBookPassedOverText, "サーバーの連絡先のうち %1 件に問題がありました。\r\n\r\n詳細をご確認ください。"
                                     "ほかの連絡先は取り込めます。"},
    {Ids::AddressBookCardTooLarge, "4 MiB を超えるため読み飛ばし (%1 MiB)"},
    {Ids::AddressBookCardGone, "サーバーから取得できないため読み飛ばし (HTTP %1)"},
    {Ids::AddressBookCardMissing, "サーバーの応答になかったため読み飛ばし"},
    {Ids::AddressBookCardNotVCard, "vCard ではないため読み飛ばし"},
    {Ids::AddressBookCardBadBytes, "読めないバイト %1 個を削除"},
    {Ids::AddressBookEmptyText, "このアドレス帳には連絡先がありません。"},
    {Ids::AddressBookKeyringFailedText, "パスワードをキーリングに保存できませんでした。"},
    {Ids::AddressBookCardPlace, "%1 件目"},
    // Paste.
    {Ids::PasteLimitCaption, "データの登録"},
    {Ids::PasteLimitText, "データの登録件数が1000件になりました。\r\n\r\nコピーを終了します。"},
    {Ids::PasteRefusedCaption, "データ形式の確認"},
    {Ids::PasteRefusedText, "データの貼り付けができません。\r\n\r\nクリップボードにあるデータは、このアプリケーションで"
                            "\r\n使用するデータではありません。"},
    {Ids::PastePassedOverCaption, "データの貼り付け"},
    {Ids::PastePassedOverText, "%1 件のデータを貼り付けました。\r\n\r\n電話帳に登録できない %2 行は貼り付けません"
                               "でした。"},
    {Ids::PastePassedOverStatus, "%1 件を貼り付けました。登録できない %2 行は飛ばしました。"},
    // Copy and cut when the clipboard did not take the rows.
    {Ids::CopyFailedCaption, "クリップボードへのコピー"},
    {Ids::CopyFailedText, "クリップボードにデータを入れることができませんでした。\r\n\r\nもう一度お試しください。"},
    {Ids::CutFailedText, "クリップボードにデータを入れることができなかったため、切り取りを中止しました。\r\n\r\n"
                         "データはリストに残っています。"},
    // Download and upload.
    {Ids::PortOpenFailedCaption, "通信ポートオープンエラー"},
    {Ids::PortOpenFailedText,
     "端末の通信ポートが利用できませんでした。\r\n\r\n他のアプリケーションによる端末の利用状況をご確認ください。"},
    {Ids::PortNotFoundCaption, "通信ポートの確認"},
    {Ids::PortNotFoundText, "端末の通信ポートが確認できませんでした。\r\n\r\n端末との接続状況をご確認ください。"},
    {Ids::DownloadConfirmCaption, "ダウンロードの確認"},
    {Ids::DownloadConfirmText,
     "端末から PC へデータをダウンロードします。\r\n\r\nリストが上書きされてしまいますが\r\nよろしいですか？"},
    {Ids::DownloadDoneCaption, "ダウンロードの成功"},
    {Ids::DownloadDoneText, "端末から PC へのダウンロードが成功しました。"},
    {Ids::DownloadFailedCaption, "ダウンロードの失敗"},
    {Ids::DownloadFailedText, "端末から PC へのダウンロードに失敗しました。"},
    {Ids::DownloadCancelledCaption, "ダウンロード中断"},
    {Ids::DownloadCancelledText, "端末から PC へのダウンロードを中断しました。"},
    {Ids::UploadConfirmCaption, "アップロードの確認"},
    {Ids::UploadConfirmText, "PC "
                             "から端末へデータをアップロードします。\r\n\r\n端末に登録されているデータが\r\n上書きされ"
                             "てしまいますが\r\nよろしいですか？"},
    {Ids::UploadDoneCaption, "アップロードの成功"},
    {Ids::UploadDoneText,
     "PC から端末へのアップロードが成功しました。\r\n\r\n端末を再起動します。ケーブルを抜かないでください。"},
    {Ids::UploadFailedCaption, "アップロードの失敗"},
    {Ids::UploadFailedText, "PC から端末へのアップロードに失敗しました。"},
    {Ids::UploadCancelledCaption, "アップロードの中断"},
    {Ids::UploadCancelledText, "PC から端末へのアップロードを中断しました。"},
    {Ids::UploadWithoutReadingsText,
     "PC から端末へデータをアップロードします。\r\n端末に登録されているデータは上書きされます。\r\n\r\n"
     "読みが入力されていないデータが %1 件あります。端末には、読みのないデータと、その最初のデータ "
     "(メモリ番号 %2) より後のデータ、合わせて %3 件が表示されません。\r\n\r\n"
     "先に読みの自動入力を行いますか？\r\n\r\n"
     "[はい] 読みの自動入力を行ってから、アップロードします。\r\n"
     "[いいえ] このままアップロードします。"},
    {Ids::UploadEmptyCaption, "データの登録確認"},
    {Ids::UploadEmptyText, "電話帳データが登録されていません。"},
    {Ids::LinkLockedCaption, "通信エラー"},
    {Ids::LinkLockedText, "電話帳ロック中です。ロックを解除して再度行ってください"},
    {Ids::NoAnswerCaption, "端末応答エラー"},
    {Ids::NoAnswerText, "Brisoletの電源を入れ直し、USBケーブルを抜き差しして、\r\n再度実行してください"},
    // The backups of the terminal's phonebook.
    {Ids::RestoreCaption, "バックアップから復元"},
    {Ids::RestoreIntro, "ダウンロードのたびと、アップロードの前に保存した端末の電話帳です (新しい順)。\r\n"
                        "選んだバックアップは新しい電話帳として開きます。それをアップロードすると、端末の電話帳を"
                        "元に戻せます。端末から受け取ったままの電話帳イメージがあるバックアップは、そのイメージを"
                        "そのままアップロードすることもできます。"},
    {Ids::RestoreNone, "バックアップはまだありません。\r\n\r\nダウンロードのたびと、アップロードの前に、端末の電話帳が"
                       "ここに保存されます。"},
    {Ids::RestoreFolder, "保存場所: %1"},
    {Ids::RestoreKindDownload, "ダウンロード"},
    {Ids::RestoreKindBeforeUpload, "アップロード前"},
    {Ids::RestoreUnreadable, "読めません"},
    {Ids::RestoreFolderFailedText, "バックアップのフォルダを開けませんでした。"},
    {Ids::BackupCheckBox, "アップロードの前に端末の電話帳をバックアップする"},
    {Ids::BackupFailedCaption, "バックアップの失敗"},
    {Ids::BackupDownloadFailedText, "アップロードの前に端末の電話帳をダウンロードできませんでした。\r\n\r\n"
                                    "アップロードは行っていません。端末の電話帳は変更されていません。"},
    {Ids::BackupCancelledCaption, "バックアップの中断"},
    {Ids::BackupCancelledText, "アップロードの前の、端末の電話帳のバックアップを中断しました。\r\n\r\n"
                               "アップロードは行っていません。端末の電話帳は変更されていません。"},
    {Ids::BackupNotWrittenText, "端末の電話帳のバックアップを保存できませんでした。\r\n\r\n"
                                "アップロードはまだ行っていません。端末の電話帳は変更されていません。\r\n"
                                "バックアップなしでアップロードしますか？"},
    {Ids::DownloadBackupNotWrittenText, "ダウンロードした端末の電話帳を、バックアップとして保存できませんでした。"},
    {Ids::UploadIncompleteText, "端末の電話帳は、途中までしか書き込まれていない可能性があります。"},
    {Ids::UploadIncompleteOpenBackupText, "端末の電話帳は、途中までしか書き込まれていない可能性があります。\r\n\r\n"
                                          "アップロードの前に保存したバックアップを、新しい電話帳として開きますか？\r\n"
                                          "(開いた電話帳をアップロードすると、端末の電話帳を元に戻せます。)"},
    {Ids::ProtocolFaultDownloadText, "端末との通信が乱れました。\r\n\r\n受け取ったデータが正しいと確かめられないため、"
                                     "ダウンロードを中止しました。一覧は変更していません。再度実行してください。"},
    {Ids::ProtocolFaultUploadText, "端末との通信が乱れたため、アップロードを中止しました。"},
    {Ids::DownloadRefusedText, "端末がダウンロードの要求を拒否しました。\r\n\r\n一覧は変更していません。端末の状態を"
                               "確認してから、再度実行してください。"},
    {Ids::UploadRefusedText, "端末がアップロードの要求を拒否しました。"},
    {Ids::UploadUntouchedText, "端末の電話帳には何も書き込んでいません。元のままです。"},
    {Ids::RestartFailedCaption, "端末の再起動"},
    {Ids::RestartFailedText, "アップロードは成功しましたが、端末を再起動できませんでした。\r\n\r\n"
                             "端末は再起動したときに新しい電話帳に切り替わります。端末の電源を入れ直してください。"},
    {Ids::RecordsAfterListText, "端末から PC へのダウンロードが成功しました。\r\n\r\n"
                                "端末の電話帳の一覧は、読みのない %1 件目のデータの手前で終わっていますが、"
                                "その後ろにも %2 件のデータがあります。\r\n\r\n"
                                "はい: それらも、メモリ番号 %1 から続けて読み込みます。\r\n"
                                "いいえ: 一覧の %3 件だけを読み込みます (残りもバックアップには保存されています)。"},
    {Ids::RestoreImageText, "このバックアップには、端末から受け取ったままの電話帳 (電話帳イメージ) も保存されています。"
                            "\r\n\r\nはい: その電話帳イメージを、そのまま端末へアップロードします。\r\n"
                            "いいえ: 新しい電話帳として開きます。"},
    {Ids::RestoreImageUnreadableText, "バックアップの電話帳イメージを読み込めませんでした。\r\n\r\n"
                                      "アップロードは行っていません。"},
    {Ids::FolderNotCreated, "%1 %2 を作成できませんでした (%3)。"},
    {Ids::FolderSymbolicLink,
     "%1 %2 はシンボリック リンクです。このユーザー自身の実際のフォルダである必要があります。"},
    {Ids::FolderNotAFolder, "%1の場所 %2 には、フォルダではないファイルがあります。"},
    {Ids::FolderOtherOwner, "%1 %2 は別のユーザー (ユーザー ID %3) のものです。このユーザー自身のフォルダである必要が"
                            "あります。"},
    {Ids::FolderNotUsable, "%1 %2 を使用できませんでした (%3)。"},
    {Ids::FolderNotAbsolute, "%1 %2 が絶対パスで指定されていません。"},
    {Ids::StatusEntries, "%1 件"},
    {Ids::StatusEntriesSelected, "%1 件中 %2 件を選択"},
    {Ids::ImportCountsText, "追加: %1 件\r\n上書き: %2 件\r\n取り込まなかった行: %3 行 (重複のためスキップ %4 行、"
                            "登録できない行 %5 行)"},
    {Ids::SystemErrorPermission, "アクセスする権限がありません"},
    {Ids::SystemErrorNoSpace, "ディスクの空き容量が足りません"},
    {Ids::SystemErrorReadOnly, "読み取り専用のファイル システムです"},
    {Ids::SystemErrorNotFound, "ファイルまたはフォルダが見つかりません"},
    {Ids::SystemErrorExists, "同じ名前のファイルがすでにあります"},
    {Ids::SystemErrorNotADirectory, "パスの途中にフォルダではないファイルがあります"},
    {Ids::SystemErrorNumber, "エラー番号 %1"},
    {Ids::SystemErrorUnknown, "読み書きの途中でエラーが発生しました"},
    {Ids::BackupFolderName, "バックアップのフォルダ"},
    {Ids::WorkFolderName, "作業用のフォルダ"},
    {Ids::BackupNotWritten, "バックアップを %1 に書き込めませんでした (%2)。"},
    {Ids::WorkFolderCaption, "作業用フォルダ利用不可"},
    {Ids::WorkFolderText, "「Brisolet 電話帳ソフト」の作業用のフォルダを使用できないため、起動できません。\r\n\r\n%1"},
    {Ids::ImageWrongSize, "%1 は %2 バイトのファイルです。電話帳イメージは 120000 バイトです。"},
    {Ids::ImageNotRead, "%1 を読み込めませんでした (%2)。"},
    {Ids::TransferNotEndedText, "前のダウンロードまたはアップロードがまだ終わっていないため、アップロードを始めませんで"
                                "した。端末の電話帳は変更されていません。\r\n\r\n前の転送が終わってから、もう一度"
                                "行ってください。"},
    // The find bar's notices on the status bar.
    {Ids::FindNotFound, "見つかりません"},
    {Ids::FindWrappedToTop, "リストの先頭から検索しました"},
    {Ids::FindWrappedToBottom, "リストの末尾から検索しました"},
    // The manual window.
    {Ids::ManualTitle, "マニュアル"},
    {Ids::ManualContents, "目次"},
    {Ids::ManualOpenInBrowser, "ブラウザーで開く(&B)"},
    {Ids::ManualMissingText, "マニュアルが見つかりません。\r\n\r\nプログラムをインストールし直してください。"},
    {Ids::BrowserFailedText, "マニュアルをブラウザーで開くことができませんでした。\r\n\r\nこのウィンドウでお読み"
                             "ください。"},
    // What an upload changes, a backup compared, the download's choice.
    {Ids::UploadPreviewIntro, "アップロードすると、端末の電話帳は次のように変わります。"},
    {Ids::UploadPreviewRemoved, "削除されるデータは、アップロードの前に保存したバックアップ (通信 → バックアップから"
                                "復元) から取り戻せます。"},
    {Ids::UploadPreviewRemovedNoBackup, "バックアップを保存していないため、削除されるデータはアップロードすると元に"
                                        "戻せません。"},
    {Ids::DiffCounts, "追加 %1 件 / 削除 %2 件 / 変更 %3 件 / 変更なし %4 件"},
    {Ids::UploadPreviewSame, "端末の電話帳は、この電話帳と同じです。アップロードしても変わりません。"},
    {Ids::UploadPreviewHidden, "読みのないデータから後の %1 件は、端末に表示されないため数えていません。"},
    {Ids::CompareCaption, "バックアップとの比較"},
    {Ids::CompareIntro, "%1 のバックアップから、電話帳「%2」への違いです。"},
    {Ids::CompareSame, "バックアップとこの電話帳は同じです。"},
    {Ids::CompareUnreadableText, "バックアップを読み込めませんでした。"},
    {Ids::DownloadReplaceText, "端末から PC へデータをダウンロードします。\r\n\r\nこの電話帳の %1 件のデータは、"
                               "端末のデータに置き換えられます。\r\n新しい電話帳にダウンロードすると、この電話帳は"
                               "そのまま残ります。"},
    {Ids::DownloadReplaceNoRoomText, "端末から PC へデータをダウンロードします。\r\n\r\nこの電話帳の %1 件のデータは、"
                                     "端末のデータに置き換えられます。\r\n(電話帳は同時に 5 つまでしか開けないため、"
                                     "新しい電話帳にはダウンロードできません。)"},
    {Ids::DownloadToNewButton, "新しい電話帳にダウンロード(&N)"},
    {Ids::ReplaceButton, "置き換える(&R)"},
    {Ids::UploadButton, "アップロード(&U)"},
    {Ids::CompareButton, "比較(&C)"},
    {Ids::CompareNoPhonebook, "電話帳を開いているときに、選んだバックアップをその電話帳と比べます"},
    {Ids::OsRefusedCaption, "非対応 OS 利用不可"},
    {Ids::OsRefusedText, "「Brisolet 電話帳ソフト」は、Windows Xp "
                         "以上のオペレーティング・システムでのみ動作します。\r\n（Windows 95/98/Me/NT/2000 "
                         "では動作致しません。）"},
    {Ids::FrameworkAppTitle, "Brisolet 電話帳ソフト"},
    {Ids::IdleMessage, "レディ"},
    {Ids::IndicatorCaps, "CAP"},
    {Ids::IndicatorNum, "NUM"},
    {Ids::IndicatorScroll, "SCRL"},
    {Ids::FailedToOpenDoc, "ドキュメントを開くことに失敗しました。"},
    {Ids::AskToSave, "%1 への変更を保存しますか?"},
    {Ids::FailedToLaunchHelp, "ヘルプの起動に失敗しました。"},
    {Ids::CommandFailed, "コマンドの実行中にエラーが発生しました。\r\n\r\n電話帳の作業用データベースを使用できません。"
                         "ディスクの空き容量と一時フォルダーの書き込み権限をご確認ください。"},
    {Ids::AllFilesFilter, "すべてのファイル (*.*)"},
    // Status texts and tooltips, by command number.
    {Cmd::FileNew, "新規に電話帳を作成\n新規電話帳"},
    {Cmd::FileOpen, "既存のファイルを開く\n開く"},
    {Cmd::FileClose, "作業中のファイルを閉じる\n閉じる"},
    {Cmd::FileSave, "作業中のファイルを上書きして保存\n保存"},
    {Cmd::FileSaveAs, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {Cmd::AppExit, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {Cmd::EditUndo, "直前の操作を元に戻します\n元に戻す"},
    {Cmd::EditRedo, "元に戻した操作をやり直します\nやり直し"},
    {Cmd::EditCut, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {Cmd::EditCopy, "選択範囲をコピーしてクリップボードに保存\nコピー"},
    {Cmd::EditPaste, "クリップボードの内容を貼り付け\n貼り付け"},
    {Cmd::EditFind, "リストのデータを名前、読み、電話番号、メモリ番号で検索\n検索"},
    {Cmd::EditRepeat, "次に一致するデータを検索\n次を検索"},
    {Cmd::EditFindPrevious, "前に一致するデータを検索\n前を検索"},
    {Cmd::ViewToolbar, "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {Cmd::ViewStatusBar, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {Cmd::KanaOrder, "五十音順に表示します\n五十音順表示"},
    {Cmd::NumberOrder, "番号順に表示します\n番号順表示"},
    {Cmd::DataAdd, "新規にデータを追加します\n新規追加"},
    {Cmd::DataEdit, "データを編集します\n編集"},
    {Cmd::DataDelete, "データを削除します\n削除"},
    {Cmd::DataDeleteAll, "データを全て削除します\n全削除"},
    {Cmd::DataFillReadings, "読みが入力されていないデータの読みを、名前から推定して入力します\n読みの自動入力"},
    {Cmd::DataFindDuplicates, "同じ人のデータを探して、1 件に統合します\n重複の検索"},
    {Cmd::DataMergeDuplicates, "重複したデータを統合します\n重複の統合"},
    {Cmd::Download, "端末から PC にダウンロードします\nダウンロード"},
    {Cmd::Upload, "PC から端末にアップロードします\nアップロード"},
    {Cmd::RestoreBackup, "保存してある端末の電話帳のバックアップを、新しい電話帳として開きます\nバックアップから復元"},
    {Cmd::CsvImport, "CSV ファイルをリストへインポート\nインポート"},
    {Cmd::ContactImport, "スマートフォン、メールソフト、表計算ソフトの連絡先 (vCard、見出し行のある CSV) を電話帳に"
                         "取り込みます\n連絡先のインポート"},
    {Cmd::ContactImportServer, "iCloud、Nextcloud などのアドレス帳サーバー (CardDAV) の連絡先を電話帳に取り込みます\n"
                               "アドレス帳サーバーから取り込む"},
    {Cmd::ContactExport, "選択したデータ (選択がなければすべて) を vCard または CSV ファイルに書き出します\n"
                         "エクスポート"},
    {Cmd::Print, "電話帳を一覧または早見表として印刷します (PDF ファイルにも出力できます)\n印刷"},
    {Cmd::PrintPreview, "印刷されるページを画面で確認します\n印刷プレビュー"},
    {Cmd::Manual, "マニュアルを表示します。"},
    {Cmd::About, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {Cmd::HelpFinder, "ヘルプ トピックの一覧\nヘルプ インデックス"},
    {Cmd::WindowCascade, "ウィンドウを重ねて表示\n重ねて表示"},
    {Cmd::WindowTile, "ウィンドウを並べて表示\n並べて表示"},
    {Cmd::WindowArrange, "ウィンドウの下部にアイコンを整列\nアイコンの整列"},
    {Cmd::Help, "現在のタスクまたはコマンドのヘルプを表示\nヘルプ"},
};

// Returns the one shared id-to-text hash. It is a function-local static initialized by an
// immediately invoked lambda, so the language guarantees the lambda runs exactly once, on the
// first call. If several threads make that first call together, the others wait until it finishes.
// Returning a const reference lets each lookup read the hash without copying it.
const QHash<int, QString>& Table() {
    // Being const, the static can only be filled through its initializer, which is why the filling
    // is done in a lambda rather than after the declaration. Once the lambda returns, nothing in
    // the program can add to the table or change it.
    static const QHash<int, QString> table = [] {
        // Filled as an ordinary local and then returned. The static never exists in a half-filled
        // state that another caller could see.
        QHash<int, QString> t;
        // Walks the rows in array order. The order matters only when two rows carry the same id:
        // QHash::insert replaces the existing value, so the later row wins. The hash therefore
        // holds at most one text per id, and its size can be smaller than the number of rows.
        for (const Entry& e : kStrings) {
            // Decodes each text from UTF-8 once here, not on every lookup. For example, the
            // Cmd::EditUndo row becomes a single QString whose part before '\n' is later served by
            // StatusText and whose part after it is served by ToolTip. The "\r\n" pairs in message
            // texts pass through unchanged, because decoding does not touch line endings.
            t.insert(e.id, QString::fromUtf8(e.text));
        }
        // QHash is implicitly shared, so handing t back to initialize the static passes on its
        // data rather than copying every entry.
        return t;
    }();
    // The reference stays valid until the program exits, because the static is destroyed only at
    // shutdown. Every caller sees the same object.
    return table;
}

} // namespace

// Looks a text up by id and returns it as stored, including any '\n' separators and unfilled "%1"
// markers. An id with no row yields a default-constructed QString, which is null and empty, rather
// than an error or an assertion. A caller therefore cannot tell a missing id from an empty text.
// The returned QString shares its data with the table's value through Qt's implicit sharing until
// the caller modifies it.
QString StringTable::Text(int id) {
    // QHash::value, unlike operator[], never inserts a key for a missing id. It returns a default
    // value instead, which is also the only lookup the const table allows.
    return Table().value(id);
}

// Returns the part of a command's text before the first '\n', for use as the status-bar text. For
// a text without a newline, such as the Cmd::Manual row, it returns the whole text, so the status
// bar still gets something to show. For an unknown id it returns an empty string, because the
// lookup already gave one.
QString StringTable::StatusText(int commandId) {
    // section with start and end both 0 keeps only field 0. For example, "abc\ndef\nghi" gives
    // "abc", "abc" gives "abc", and "\nxyz" gives an empty string, because field 0 is empty there.
    return Text(commandId).section(QLatin1Char('\n'), 0, 0);
}

// Returns everything after the first '\n', for use as a tooltip. Unlike StatusText, a text with no
// newline yields an empty QString. So Cmd::Manual gets a status text but no tooltip, and an
// unknown id gets neither.
QString StringTable::ToolTip(int commandId) {
    // Fetched once into a local, because the next two lines need both the position of the newline
    // and the text itself.
    QString text = Text(commandId);
    // indexOf returns -1 when the text has no newline, including an empty text from an unknown id.
    // The next line reads that value as "no tooltip".
    int newline = text.indexOf(QLatin1Char('\n'));
    // mid(newline + 1) keeps any later newlines in the result, since only the first newline is
    // treated as a separator. Worked example: for "abc\ndef", newline is 3 and mid(4) gives "def".
    // For "abc\n", mid(4) starts exactly at the end and gives an empty string, the same result as
    // a missing newline.
    return newline < 0 ? QString() : text.mid(newline + 1);
}

// Returns field number index of the DocTemplate text, counting from 0, with the text split at
// every '\n'. That text begins with '\n', so field 0 is empty and the first non-empty field is
// index 1. Its six newlines make seven fields, at indexes 0 to 6.
QString StringTable::TemplateField(int index) {
    // The text is split afresh on every call, building a new short list that is discarded
    // afterwards. split keeps empty fields by default, so each field keeps its position even when
    // a neighbour is blank. QList::value returns a default QString for an index below 0 or past
    // the end, such as -1 or 7 here, instead of reading out of range.
    return Text(Ids::DocTemplate).split(QLatin1Char('\n')).value(index);
}
