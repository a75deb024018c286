/*
 * Merges fetched address-book cards into one UTF-8 vCard text and reads it with
 * ContactSource::Read. Each card becomes UTF-8 text: text cards as they came, others through
 * DecodeTextFile. It then loses a leading byte-order mark. A card that does not look like a vCard
 * goes into passedOver. Any other card passes through WithoutSpentCharsets, which rebuilds
 * property lines without their CHARSET parameters unless the value is quoted-printable or base64.
 */
#include "net/AddressBookContacts.h"

#include "data/contacts/VCardReader.h"
#include "data/files/TextEncoding.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The cast to unsigned char keeps UTF-8 bytes, which are negative as plain char, within the
    // range toupper accepts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The parameters of a property line up to its value's colon, split at the semicolons outside quotes: the
// property's name first.
std::vector<std::string_view> NameAndParameters(std::string_view line, std::size_t& colon) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    // Quotes toggle so that a ';' or ':' inside a quoted parameter value does not split it. For
    // example, TEL;TYPE="a:b";CHARSET=X:123 gives TEL, TYPE="a:b" and CHARSET=X, with colon at the
    // ':' before 123.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ';' || c == ':')) {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
            if (c == ':') {
                colon = i;
                return parts;
            }
        }
    }
    // Without an unquoted colon the line is not a property line: no parts are returned, and the
    // caller copies the line unchanged.
    colon = std::string_view::npos;
    return {};
}

bool IsEncodingOfBytes(std::string_view parameter) {
    // ENCODING=QUOTED-PRINTABLE / B / BASE64, or 2.1's bare QUOTED-PRINTABLE and BASE64.
    std::string_view value = parameter;
    if (StartsWithNoCase(parameter, "ENCODING=")) {
        value = parameter.substr(9);
    }
    // A bare B counts only after ENCODING=, because value differs in size from parameter only when
    // that prefix was stripped.
    return EqualsNoCase(value, "QUOTED-PRINTABLE") || EqualsNoCase(value, "QP") || EqualsNoCase(value, "BASE64") ||
           (value.size() != parameter.size() && EqualsNoCase(value, "B"));
}

bool IsQuotedPrintable(std::string_view parameter) {
    return EqualsNoCase(parameter, "QUOTED-PRINTABLE") || EqualsNoCase(parameter, "ENCODING=QUOTED-PRINTABLE") ||
           EqualsNoCase(parameter, "ENCODING=QP");
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

std::string WithoutSpentCharsets(std::string_view card) {
    std::string out;
    out.reserve(card.size());
    bool softBreak = false; // the line before ended a quoted-printable value with "=": this one goes on with it
    std::size_t pos = 0;
    while (pos < card.size()) {
        std::size_t end = card.find('\n', pos);
        end = end == std::string_view::npos ? card.size() : end + 1;
        const std::string_view line = card.substr(pos, end - pos);
        pos = end;
        std::string_view content = line;
        // Line ends are stripped only for the tests. The line that is copied keeps its own ending.
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
            content.remove_suffix(1);
        }
        // A folded line (leading space or tab) or the continuation of a quoted-printable soft
        // break is not parsed as a property, so its text is copied as it stands.
        const bool continued = softBreak || (!content.empty() && (content[0] == ' ' || content[0] == '\t'));
        std::size_t colon = std::string_view::npos;
        const std::vector<std::string_view> parts =
            continued ? std::vector<std::string_view>{} : NameAndParameters(content, colon);
        if (!continued) {
            softBreak = false;
        }
        // Fewer than two parts means no parameters or no property, so the line is copied. A
        // running soft break persists only through a continuation line that itself ends with '='.
        if (parts.size() < 2) {
            softBreak = softBreak && content.ends_with('=');
            out.append(line);
            continue;
        }
        // parts[0] is the property name, so only the parameters are tested.
        // NOTE;ENCODING=QUOTED-PRINTABLE:abc= sets softBreak, and the next line is then copied as
        // part of that value.
        const bool quotedPrintable = std::any_of(parts.begin() + 1, parts.end(), IsQuotedPrintable);
        softBreak = quotedPrintable && content.ends_with('=');
        // A value whose bytes are encoded keeps all its parameters, CHARSET included.
        if (std::any_of(parts.begin() + 1, parts.end(), IsEncodingOfBytes)) {
            out.append(line);
            continue;
        }
        // The property is rebuilt from its name and its non-CHARSET parameters.
        // FN;CHARSET=SHIFT_JIS;LANGUAGE=ja:X becomes FN;LANGUAGE=ja:X.
        std::string head(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (!StartsWithNoCase(parts[i], "CHARSET=")) {
                head += ';';
                head += parts[i];
            }
        }
        out += head;
        // colon indexes content, which starts where line starts, so the value and the original
        // line end are kept.
        out.append(line.substr(colon));
    }
    return out;
}

AddressBookContacts ReadAddressBookCards(const std::vector<FetchedCard>& cards) {
    AddressBookContacts result;
    // Every card is UTF-8 by now, and the byte-order mark says so: no guess is made from the bytes.
    std::string file(kUtf8Bom);
    std::size_t total = file.size();
    for (const FetchedCard& card : cards) {
        // The extra two bytes per card leave room for the CRLF that may be appended below.
        total += static_cast<std::size_t>(card.bytes.size()) + 2;
    }
    file.reserve(total);
    for (const FetchedCard& card : cards) {
        const std::string_view bytes(card.bytes.constData(), static_cast<std::size_t>(card.bytes.size()));
        std::string text;
        if (card.text) {
            text = std::string(bytes);
        } else {
            DecodedText decoded = DecodeTextFile(bytes);
            // A card with undecodable bytes is still read; passedOver records how many of its
            // bytes were bad.
            if (decoded.badBytes > 0) {
                result.passedOver.push_back(
                    {card.path, PassedOverCard::Reason::BadBytes, static_cast<qint64>(decoded.badBytes), 0});
            }
            text = std::move(decoded.utf8);
        }
        // A card's own byte-order mark is removed, so the merged file has only the one at its
        // start.
        if (std::string_view(text).starts_with(kUtf8Bom)) {
            text.erase(0, kUtf8Bom.size());
        }
        if (!LooksLikeVCard(text)) {
            result.passedOver.push_back({card.path, PassedOverCard::Reason::NotAVCard, card.bytes.size(), 0});
            continue;
        }
        file += WithoutSpentCharsets(text);
        // Ending every card with a line end keeps the next card's first line from joining the last
        // line of this one.
        if (!file.ends_with('\n')) {
            file += "\r\n";
        }
    }
    result.source = ContactSource::Read(file);
    return result;
}
