#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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
    const std::size_t at = info.find("\nPages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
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

// The fonts the file uses, by pdffonts: each font's name and whether it is embedded in the file.
struct PdfFont {
    std::string name;
    bool embedded;
};
inline std::vector<PdfFont> PdfFonts(const std::string& path) {
    std::istringstream table(CommandOutput("pdffonts '" + path + "' 2>/dev/null"));
    std::vector<PdfFont> fonts;
    std::string line;
    std::getline(table, line); // the column titles
    std::getline(table, line); // and their rule
    while (std::getline(table, line)) {
        // name type... encoding emb sub uni object-number generation
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) {
            word.push_back(w);
        }
        if (word.size() >= 6) {
            fonts.push_back({word.front(), word[word.size() - 5] == "yes"});
        }
    }
    return fonts;
}
