#pragma once

#include <QString>

#include <string>

// Reading and writing the bytes of a phonebook file for the document: the whole file at once, and a
// write that replaces the file whole or leaves it untouched.
class PhonebookFileIo {
public:
    static bool Read(const QString& path, std::string& bytes);
    static bool WriteAtomically(const QString& path, const std::string& bytes);
};
