#pragma once

#include <QString>
#include <QStringList>

// The program's command line: phonebook files to open (none, one or several), "--port PATH" naming the
// terminal's serial port directly, "--help" and "--version", and the hidden "--screenshots DIR" that
// photographs the windows and quits.
struct CommandLine {
    QStringList files;
    QString port;
    QString screenshotDir;
    bool help = false;    // print the usage and end
    bool version = false; // print the version and end
    QString error;        // not empty when the line could not be understood

    // arguments[0] is the program. --help and --version end the parse where they stand, so they also
    // answer when options that only Qt knows come before them.
    static CommandLine Parse(const QStringList& arguments);
    // The --help text, in Japanese like the rest of the program; manualPath is named when not empty.
    static QString Usage(const QString& manualPath = QString());
    static QString VersionText();
    // At most this many phonebooks are open at once.
    static constexpr int kMaxPhonebooks = 5;
};
