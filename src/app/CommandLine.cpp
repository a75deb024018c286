/*
 * Turns the program's argument list into a CommandLine and builds the texts that --help and
 * --version print; Parse reads options and file names left to right, stopping early on help,
 * version or an error.
 */
#include "app/CommandLine.h"

// Starts at index 1, past the program; help and version return at once, keeping whatever was
// parsed before them.
CommandLine CommandLine::Parse(const QStringList& arguments) {
    CommandLine line;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.version = true;
            return line;
        }
        if (argument == QLatin1String("--port") || argument == QLatin1String("--screenshots")) {
            // A value option given as the last argument sets error and ends the parse, keeping the
            // files read so far.
            if (i + 1 >= arguments.size()) {
                line.error = QString::fromUtf8("%1 には値が必要です").arg(argument);
                return line;
            }
            (argument == QLatin1String("--port") ? line.port : line.screenshotDir) = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--port="))) {
            // Seven characters skip "--port=", so "--port=/dev/ttyACM0" gives "/dev/ttyACM0".
            line.port = argument.mid(7);
        } else if (argument.startsWith(QLatin1String("--")) && argument != QLatin1String("--")) {
            line.error = QString::fromUtf8("不明なオプションです: %1").arg(argument);
            return line;
        } else if (argument == QLatin1String("--")) {
            // Everything after "--" is a file, even names that start with "--".
            line.files << arguments.mid(i + 1);
            break;
        } else {
            line.files << argument;
        }
    }
    return line;
}

QString CommandLine::Usage(const QString& manualPath) {
    QString text =
        QString::fromUtf8(
            "使い方: phonebook [--port PATH] [ファイル...]\n"
            "\n"
            "Brisolet 電話帳ソフト: Brisolet 端末の電話帳を編集し、端末とやり取りします。\n"
            "ファイルを指定するとその電話帳を開きます (同時に開けるのは %1 つまで)。名前が .csv で終わる\n"
            "ファイルはカンマ区切り、それ以外は TAB 区切りです。指定しないと空の電話帳「電話帳1」で始まります。\n"
            "\n"
            "オプション:\n"
            "  --port PATH   端末の通信ポートを指定します (例: /dev/ttyACM0)。指定しないと、\n"
            "                USB ID 075E:0029 の端末を探します。\n"
            "  -h, --help    この説明を表示して終了します。\n"
            "  --version     バージョンを表示して終了します。\n"
            "  --            これより後の引数はすべてファイル名として扱います。\n"
            "\n"
            "電話帳ファイルの確認・変換・転送をコマンドで行うには phonebook-cli をお使いください。\n")
            .arg(kMaxPhonebooks);
    // An empty manualPath adds no line.
    if (!manualPath.isEmpty()) {
        text += QString::fromUtf8("マニュアル: %1\n").arg(manualPath);
    }
    return text;
}

QString CommandLine::VersionText() {
    return QString::fromUtf8("phonebook (Brisolet 電話帳ソフト) %1.%2.%3\nCopyright (C) Quillmoor\n")
        .arg(PB_VERSION_MAJOR)
        .arg(PB_VERSION_MINOR)
        .arg(PB_VERSION_PATCH);
}
