#pragma once

#include <cstdio>
#include <regex>
#include <string>

// What poppler's tools (poppler-utils) read back from a PDF file: its number of pages, its text and its fonts,
// as a reader of the file would find them. Paths without spaces or quotes (the tests' temporary folders).

// The whole standard output of a shell command.
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

// The "Pages:" of pdfinfo; -1 when the file is not a PDF it can read.
inline int PdfPageCount(const std::string& path) {
    const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
    std::smatch match;
    if (!std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)"))) {
        return -1;
    }
    return std::stoi(match[1]);
}

// The text of one page (from 1) as pdftotext lays it out in UTF-8, of the whole page or of the strip of it
// from x (in points from the left edge) that is width points wide.
inline std::string PdfPageText(const std::string& path, int page, int x = 0, int width = 0) {
    std::string crop;
    if (width > 0) {
        crop = " -x " + std::to_string(x) + " -y 0 -W " + std::to_string(width) + " -H 10000";
    }
    return CommandOutput("pdftotext -layout -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                         crop + " '" + path + "' - 2>/dev/null");
}

// pdffonts' table of the fonts the file uses.
inline std::string PdfFonts(const std::string& path) {
    return CommandOutput("pdffonts '" + path + "' 2>/dev/null");
}
