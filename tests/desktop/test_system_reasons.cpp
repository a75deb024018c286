// The system's reasons as the program's messages give them: error numbers and what is wrong with a folder, in
// Japanese, never in the system's English words.
#include "desktop/SystemReasons.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemReasons, TheCommonErrorsInWordsAnyOtherByItsNumber) {
    const std::pair<int, const char*> cases[] = {
        {EACCES, "アクセスする権限がありません"},       {EPERM, "アクセスする権限がありません"},
        {ENOSPC, "ディスクの空き容量が足りません"},     {EDQUOT, "ディスクの空き容量が足りません"},
        {EROFS, "読み取り専用のファイル システムです"}, {ENOENT, "ファイルまたはフォルダが見つかりません"},
        {EEXIST, "同じ名前のファイルがすでにあります"}, {ENOTDIR, "パスの途中にフォルダではないファイルがあります"},
        {0, "読み書きの途中でエラーが発生しました"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(SystemReasons::ErrorText(error), QString::fromUtf8(text)) << error;
    }
    EXPECT_EQ(SystemReasons::ErrorText(ELOOP), QString::fromUtf8("エラー番号 %1").arg(ELOOP));
}

TEST(SystemReasons, AFolderIsNamedWithWhatIsWrongWithIt) {
    using Kind = platform::DirectoryTrouble::Kind;
    const struct {
        Kind kind;
        int error;
        const char* text;
    } cases[] = {
        {Kind::None, 0, ""},
        {Kind::NotAbsolute, 0, "作業用のフォルダ /w%3 が絶対パスで指定されていません。"},
        {Kind::NotCreated, EROFS,
         "作業用のフォルダ /w%3 を作成できませんでした (読み取り専用のファイル システムです)。"},
        {Kind::SymbolicLink, 0,
         "作業用のフォルダ /w%3 はシンボリック リンクです。このユーザー自身の実際のフォルダである必要があります。"},
        {Kind::NotADirectory, 0, "作業用のフォルダの場所 /w%3 には、フォルダではないファイルがあります。"},
        {Kind::OtherOwner, 0,
         "作業用のフォルダ /w%3 は別のユーザー (ユーザー ID 1001) のものです。このユーザー自身のフォルダである必要が"
         "あります。"},
        {Kind::NotUsable, EACCES, "作業用のフォルダ /w%3 を使用できませんでした (アクセスする権限がありません)。"},
    };
    for (const auto& c : cases) {
        platform::DirectoryTrouble trouble;
        trouble.kind = c.kind;
        trouble.path = "/w%3"; // a path that looks like a placeholder stays as it is
        trouble.error = c.error;
        trouble.owner = 1001;
        EXPECT_EQ(SystemReasons::FolderText(trouble, Ids::WorkFolderName), QString::fromUtf8(c.text));
    }
}

} // namespace
