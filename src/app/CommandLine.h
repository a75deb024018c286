#pragma once

#include <QString>
#include <QStringList>

// The program's command line: phonebook files to open (none, one or several), "--port PATH" naming the
// terminal's serial port directly, and the hidden "--screenshots DIR" that photographs the windows and quits.
struct CommandLine {
    QStringList files;
    QString port;
    QString screenshotDir;
    QString error; // not empty when the line could not be understood

    static CommandLine Parse(const QStringList& arguments); // arguments[0] is the program
    static QString Usage();
    // At most this many phonebooks are open at once.
    static constexpr int kMaxPhonebooks = 5;
};
