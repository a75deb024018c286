#pragma once

#include "data/contacts/Contact.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The line level of vCard text (versions 2.1, 3.0 and 4.0): physical lines ended by CR LF, LF, CR or the
// CR CR LF that some phones write; properties folded over several lines; quoted-printable values with soft
// line breaks; BASE64 values (photos), which are passed over. The charset of a value is left to the reader,
// since 2.1 names it per property. No Qt; any thread.

struct VCardParameter {
    std::string name;  // upper case; a 2.1 parameter without a name (TEL;CELL) is TYPE, or ENCODING
    std::string value; // as written, without the double quotes around it
};

// One property as its lines give it, before its charset is decoded. A value (or a parameter's value) longer
// than kMaxValueBytes (Contact.h) is cut there.
struct VCardProperty {
    int line = 0;      // its first physical line, from 1
    std::string group; // "item1" of item1.TEL, as written
    std::string name;  // upper case; empty for a line that is no property (value holds the line then)
    std::vector<VCardParameter> params;
    std::string value;   // unfolded and quoted-printable decoded: bytes in the property's charset
    bool cut = false;    // the value was longer than kMaxValueBytes (its last character may be incomplete)
    bool base64 = false; // an inline binary value (a photo): not kept

    // The first value of the parameter; null when the property has none.
    const std::string* Param(std::string_view name) const;
    // True when a TYPE value (lists parted by commas included) is the type, in any case.
    bool HasType(std::string_view type) const;
};

class VCardLines {
public:
    // wanted: which properties (by upper-case name) keep their value; the others are read past, so a long
    // note or an address costs no copy. Empty: every property.
    explicit VCardLines(std::string_view bytes, std::function<bool(std::string_view name)> wanted = {});

    // The next property; false after the last. Blank lines are passed over.
    bool Next(VCardProperty& property);
    // How the folding of the lines that follow is undone: 2.1 keeps the blank that starts a continuation
    // line (it folds before a blank), 3.0 and 4.0 drop exactly one. 3.0's rule until told.
    void SetFoldingKeepsBlank(bool keep) { foldingKeepsBlank_ = keep; }
    // The number of the last physical line read, from 1.
    int LineNumber() const { return lineNumber_; }

private:
    // The next physical line without its end; false at the end of the bytes.
    bool ReadLine(std::string_view& line);
    bool PeekLine(std::string_view& line);

    std::string_view bytes_;
    std::function<bool(std::string_view)> wanted_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;
    bool foldingKeepsBlank_ = false;
};

// Quoted-printable bytes decoded: =XX is the byte XX; an = not followed by two hexadecimal digits stays.
std::string DecodeQuotedPrintable(std::string_view text);

// The text of a value (UTF-8) with its escapes decoded: \\ \, \; \: and \n or \N (a line break).
std::string VCardText(std::string_view utf8);
// The value parted at each ; that no backslash escapes, each part through VCardText (N, ADR, SOUND).
std::vector<std::string> VCardComponents(std::string_view utf8);
// A parameter value parted at its commas (TYPE=HOME,VOICE; SORT-AS="family,given").
std::vector<std::string_view> SplitAtCommas(std::string_view value);
