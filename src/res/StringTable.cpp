#include "res/StringTable.h"

#include "res/ResourceIds.h"

#include <QHash>
#include <QStringList>

namespace {

struct Entry {
    int id;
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
    {Cmd::EditCut, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {Cmd::EditCopy, "選択範囲をコピーしてクリップボードに保存\nコピー"},
    {Cmd::EditPaste, "クリップボードの内容を貼り付け\n貼り付け"},
    {Cmd::ViewToolbar, "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {Cmd::ViewStatusBar, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {Cmd::KanaOrder, "五十音順に表示します\n五十音順表示"},
    {Cmd::NumberOrder, "番号順に表示します\n番号順表示"},
    {Cmd::DataAdd, "新規にデータを追加します\n新規追加"},
    {Cmd::DataEdit, "データを編集します\n編集"},
    {Cmd::DataDelete, "データを削除します\n削除"},
    {Cmd::DataDeleteAll, "データを全て削除します\n全削除"},
    {Cmd::Download, "端末から PC にダウンロードします\nダウンロード"},
    {Cmd::Upload, "PC から端末にアップロードします\nアップロード"},
    {Cmd::CsvImport, "CSV ファイルをリストへインポート\nインポート"},
    {Cmd::Manual, "マニュアル(PDFファイル)を開きます。"},
    {Cmd::About, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {Cmd::HelpFinder, "ヘルプ トピックの一覧\nヘルプ インデックス"},
    {Cmd::WindowCascade, "ウィンドウを重ねて表示\n重ねて表示"},
    {Cmd::WindowTile, "ウィンドウを並べて表示\n並べて表示"},
    {Cmd::WindowArrange, "ウィンドウの下部にアイコンを整列\nアイコンの整列"},
    {Cmd::Help, "現在のタスクまたはコマンドのヘルプを表示\nヘルプ"},
};

const QHash<int, QString>& Table() {
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        for (const Entry& e : kStrings) {
            t.insert(e.id, QString::fromUtf8(e.text));
        }
        return t;
    }();
    return table;
}

} // namespace

QString StringTable::Text(int id) {
    return Table().value(id);
}

QString StringTable::StatusText(int commandId) {
    return Text(commandId).section(QLatin1Char('\n'), 0, 0);
}

QString StringTable::ToolTip(int commandId) {
    QString text = Text(commandId);
    int newline = text.indexOf(QLatin1Char('\n'));
    return newline < 0 ? QString() : text.mid(newline + 1);
}

QString StringTable::TemplateField(int index) {
    return Text(Ids::DocTemplate).split(QLatin1Char('\n')).value(index);
}
