/*
 * Detects the encoding of text-file bytes and converts between CP932 (Shift-JIS), UTF-8 and
 * UTF-16, counting or listing what cannot be carried over. DetectEncoding relies on ExamineUtf8
 * and IsValidCp932; DecodeTextFile picks a decoder from its verdict; MakePhonebookShiftJis chains
 * detection, decoding and ShiftJisFromUtf8. Each iconv converter is a thread_local, so every
 * thread has its own and no state is shared between threads. Each conversion gets a handler that
 * is called at a sequence the converter rejects; the number it returns is how many bytes are
 * passed over, and the handler counts them.
 */
#include "data/files/TextEncoding.h"

#include "platform/Iconv.h"

#include <algorithm>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the well-formed UTF-8 character at pos, or 0 when the bytes there form none.
std::size_t WellFormedAt(std::string_view bytes, std::size_t pos) {
    // Callers only pass a pos inside bytes, so byte(pos) is in range; later indexes are checked
    // against the length first.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t length = Utf8SequenceLength(byte(pos));
    if (length == 0 || pos + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // The second byte's range rules out overlong forms, surrogates and values beyond U+10FFFF.
    const unsigned char lead = byte(pos);
    const unsigned char second = length > 1 ? byte(pos + 1) : 0;
    // For example, E0 80 80 is an overlong form of a smaller value, ED A0 starts a surrogate, and
    // F4 90 goes beyond U+10FFFF; each is rejected. Leads C0, C1 and F5 and above are already
    // refused by Utf8SequenceLength.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

} // namespace

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // Leads C0 and C1 are left out because they could only form overlong two-byte sequences.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

Utf8Shape ExamineUtf8(std::string_view bytes) {
    Utf8Shape shape;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = WellFormedAt(bytes, pos);
        // The scan stops at the first ill-formed sequence, so multiByte and longSequence describe
        // only the bytes before it.
        if (length == 0) {
            shape.valid = false;
            return shape;
        }
        shape.multiByte = true;
        shape.longSequence |= length >= 3;
        pos += length;
    }
    return shape;
}

bool IsValidCp932(std::string_view bytes) {
    // Pure ASCII is valid CP932 without calling the converter.
    if (IsAscii(bytes)) {
        return true;
    }
    thread_local platform::IconvConverter converter("UTF-8", "CP932");
    std::string out;
    // The handler skips no bytes, so the result is Convert's own verdict on whether every sequence
    // converted.
    return converter.Convert(bytes, out, [](const char*, std::size_t, std::string&) -> std::size_t { return 0; });
}

DetectedEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) {
        return {TextEncoding::Utf8, kUtf8Bom.size()};
    }
    if (bytes.starts_with(kUtf16LeBom)) {
        return {TextEncoding::Utf16LE, kUtf16LeBom.size()};
    }
    if (bytes.starts_with(kUtf16BeBom)) {
        return {TextEncoding::Utf16BE, kUtf16BeBom.size()};
    }
    const Utf8Shape shape = ExamineUtf8(bytes);
    // Bytes that are not UTF-8, or are pure ASCII, are read as Shift-JIS.
    if (!shape.valid || !shape.multiByte) {
        return {TextEncoding::ShiftJis, 0};
    }
    // Bytes that are valid in both encodings and hold only two-byte UTF-8 characters stay
    // Shift-JIS.
    if (!shape.longSequence && IsValidCp932(bytes)) {
        return {TextEncoding::ShiftJis, 0};
    }
    return {TextEncoding::Utf8, 0};
}

DecodedText Utf8FromCp932(std::string_view cp932) {
    DecodedText text;
    if (IsAscii(cp932)) {
        text.utf8 = std::string(cp932);
        return text;
    }
    thread_local platform::IconvConverter converter("UTF-8", "CP932");
    converter.Convert(cp932, text.utf8, [&text](const char* at, std::size_t left, std::string&) -> std::size_t {
        // A lead byte takes a byte that can be its second one with it; anything else goes alone.
        const auto byte = [at](std::size_t i) { return static_cast<unsigned char>(at[i]); };
        // The lead ranges are 81–9F and E0–FC, and a trail is 40–FC except 7F. A lone lead at the
        // end (left is 1) skips one byte; a lead with a valid trail that the code page does not
        // define skips both.
        const bool lead = (byte(0) >= 0x81 && byte(0) <= 0x9F) || (byte(0) >= 0xE0 && byte(0) <= 0xFC);
        const bool trail = left >= 2 && byte(1) >= 0x40 && byte(1) <= 0xFC && byte(1) != 0x7F;
        const std::size_t skip = (lead && trail) ? 2 : 1;
        text.badBytes += skip;
        return skip;
    });
    return text;
}

DecodedText Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    DecodedText text;
    thread_local platform::IconvConverter little("UTF-8", "UTF-16LE");
    thread_local platform::IconvConverter big("UTF-8", "UTF-16BE");
    platform::IconvConverter& converter = bigEndian ? big : little;
    converter.Convert(bytes, text.utf8, [&text](const char*, std::size_t left, std::string&) -> std::size_t {
        // When only one byte is left, one is skipped, so the count never runs past the input.
        const std::size_t skip = std::min<std::size_t>(left, 2); // a lone surrogate, or a last odd byte
        text.badBytes += skip;
        return skip;
    });
    return text;
}

DecodedText CheckedUtf8(std::string_view bytes) {
    DecodedText text;
    // Fast path: valid input is copied unchanged with badBytes 0.
    if (ExamineUtf8(bytes).valid) {
        text.utf8 = std::string(bytes);
        return text;
    }
    text.utf8.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length =
            static_cast<unsigned char>(bytes[pos]) < 0x80 ? std::size_t{1} : WellFormedAt(bytes, pos);
        // Each byte of an ill-formed sequence is dropped and counted one at a time; "A" followed
        // by a lone C3 gives "A" with badBytes 1.
        if (length == 0) {
            ++text.badBytes;
            ++pos;
            continue;
        }
        text.utf8.append(bytes.substr(pos, length));
        pos += length;
    }
    return text;
}

DecodedText DecodeTextFile(std::string_view bytes, DetectedEncoding* detected) {
    const DetectedEncoding encoding = DetectEncoding(bytes);
    if (detected) {
        *detected = encoding;
    }
    // bomLength is 0 when there is no byte-order mark, so the body is then the whole input.
    const std::string_view body = bytes.substr(encoding.bomLength);
    switch (encoding.encoding) {
    case TextEncoding::Utf8:
        return CheckedUtf8(body);
    case TextEncoding::Utf16LE:
        return Utf8FromUtf16(body, false);
    case TextEncoding::Utf16BE:
        return Utf8FromUtf16(body, true);
    case TextEncoding::ShiftJis:
        break;
    }
    return Utf8FromCp932(body);
}

ShiftJisConversion ShiftJisFromUtf8(std::string_view utf8, std::size_t maxListed) {
    ShiftJisConversion conversion;
    // ASCII is the same in CP932, so it is copied without conversion.
    if (IsAscii(utf8)) {
        conversion.bytes = std::string(utf8);
        return conversion;
    }
    thread_local platform::IconvConverter converter("CP932", "UTF-8");
    // Lines are counted up to each lost character as it comes, never from the start again.
    std::size_t counted = 0;
    int line = 1;
    converter.Convert(utf8, conversion.bytes, [&](const char* at, std::size_t left, std::string&) -> std::size_t {
        const auto offset = static_cast<std::size_t>(at - utf8.data());
        // Only the newlines between the previous lost character and this one are counted. For
        // example, with two LFs before the first lost character, line becomes 3.
        line += static_cast<int>(std::count(utf8.begin() + static_cast<std::ptrdiff_t>(counted),
                                            utf8.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
        counted = offset;
        std::size_t length =
            std::min(std::max<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(*at)), 1), left);
        // Every lost character is counted, but only the first maxListed are kept with their line.
        if (++conversion.lostCount <= maxListed) {
            conversion.lost.push_back({line, std::string(at, length)});
        }
        return length;
    });
    return conversion;
}

PhonebookEncoding MakePhonebookShiftJis(std::string& bytes) {
    PhonebookEncoding result;
    const DetectedEncoding encoding = DetectEncoding(bytes);
    // Shift-JIS input is returned untouched with converted false and every count 0.
    if (encoding.encoding == TextEncoding::ShiftJis) {
        return result;
    }
    result.converted = true;
    result.from = encoding.encoding;
    // DecodeTextFile detects the same encoding again and strips the byte-order mark before
    // decoding.
    const DecodedText text = DecodeTextFile(bytes);
    result.badBytes = text.badBytes;
    ShiftJisConversion conversion = ShiftJisFromUtf8(text.utf8);
    bytes = std::move(conversion.bytes);
    result.lost = std::move(conversion.lost);
    result.lostCount = conversion.lostCount;
    return result;
}
