/*
 * Plays the terminal's protocol on the bytes the serving thread hands it. Feed splits the input
 * into text lines ending in '\r' and flag-delimited frames with escapes undone. Lines go to
 * HandleLine; frames go to HandleFrame, which checks shape, checksum and header and passes
 * commands to HandleCommand or, in an upload, data to HandleUploadFrame. Handlers append Replies
 * with a delay and a vanish mark. Misbehave and AfterFrame bend those replies or set stall and
 * flood as the options ask, and InBursts cuts every reply up last. woken_, granted_, serviceOpen_,
 * deleted_ and mode_ enforce the order AT, AT*S, FT_START, DEL, GET_FILE or PUT_FILE; an end frame
 * or a restart clears them.
 */
#include "termsim/TerminalProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr std::uint8_t kFlag = 0x7E;
constexpr std::uint8_t kEscape = 0x7D;

// A flag or escape byte becomes the escape byte followed by the byte xor 0x20, so no flag appears
// inside a frame; 0x7E goes out as 0x7D 0x5E. Feed undoes this.
void PutEscaped(std::vector<std::uint8_t>& out, std::uint8_t b) {
    if (b == kFlag || b == kEscape) {
        out.push_back(kEscape);
        out.push_back(static_cast<std::uint8_t>(b ^ 0x20));
    } else {
        out.push_back(b);
    }
}

// Control bytes as escapes, so that a log line shows exactly what went over the line.
std::string Readable(std::span<const std::uint8_t> bytes) {
    std::string s;
    for (std::uint8_t b : bytes) {
        if (b == '\r') {
            s += "\\r";
        } else if (b == '\n') {
            s += "\\n";
        } else if (b >= 0x20 && b < 0x7F) {
            s += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            s += hex;
        }
    }
    return s;
}

// A view over the string's own storage, valid only while the string lives unchanged.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

// The image starts zero-filled at kImageSize, and a file that cannot be opened leaves it so. A
// file of any other size sets error, which makes Start fail.
TerminalProtocol::TerminalProtocol(TermSimOptions options, std::string& error)
    : options_(std::move(options)), image_(kImageSize, 0) {
    std::ifstream in(options_.imagePath, std::ios::binary);
    if (!in) {
        return; // no file yet: the terminal's phonebook is empty
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kImageSize) {
        error = options_.imagePath + ": not a phonebook image (" + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(kImageSize) + ")";
        return;
    }
    image_ = std::move(bytes);
}

std::vector<std::uint8_t> TerminalProtocol::Frame(bool moreFollows, std::span<const std::uint8_t> payload,
                                                  bool corruptChecksum) {
    // The flag and the header bytes go unescaped; the fifth byte is more-follows, 0 or 1. The two
    // length bytes, high byte first, the payload and the checksum are escaped.
    std::vector<std::uint8_t> out = {kFlag, 0x0F, 0x03, 0xA0, static_cast<std::uint8_t>(moreFollows ? 1 : 0)};
    PutEscaped(out, static_cast<std::uint8_t>(payload.size() >> 8));
    PutEscaped(out, static_cast<std::uint8_t>(payload.size()));
    unsigned sum = 0;
    for (std::uint8_t b : payload) {
        PutEscaped(out, b);
        sum += b;
    }
    // The checksum is the low 8 bits of the payload's byte sum. For "OK\r\n" that is 79+75+13+10 =
    // 177 = 0xB1, and a corrupted frame carries 0xB2.
    PutEscaped(out, static_cast<std::uint8_t>(corruptChecksum ? sum + 1 : sum));
    out.push_back(kFlag);
    return out;
}

std::vector<std::uint8_t> TerminalProtocol::AnswerFrame(const std::string& text) {
    return Frame(false, Bytes(text));
}

void TerminalProtocol::Log(const std::string& line) const {
    if (options_.log) {
        std::fprintf(stderr, "termsim: %s\n", line.c_str());
    }
}

// Parser state lives in members, so a line or frame cut across two reads is finished by the next
// Feed.
std::vector<TerminalProtocol::Reply> TerminalProtocol::Feed(std::span<const std::uint8_t> bytes) {
    std::vector<Reply> out;
    for (std::uint8_t b : bytes) {
        if (inFrame_) {
            if (b == kFlag && !escape_) {
                if (!frame_.empty()) { // two flags in a row: the second one opens the frame
                    inFrame_ = false;
                    HandleFrame(frame_, frameRaw_, out);
                    frame_.clear();
                    frameRaw_.clear();
                }
                continue;
            }
            // frameRaw_ keeps the bytes as received, escapes included, for the exact comparison
            // with the end frame.
            frameRaw_.push_back(b);
            if (escape_) {
                frame_.push_back(static_cast<std::uint8_t>(b ^ 0x20));
                escape_ = false;
            } else if (b == kEscape) {
                escape_ = true;
            } else {
                frame_.push_back(b);
            }
        } else if (b == kFlag) {
            inFrame_ = true;
            escape_ = false;
            frame_.clear();
            frameRaw_.clear();
        } else {
            // Bytes outside frames form a line. One that grows past 256 bytes without a '\r' is
            // dropped whole.
            line_.push_back(static_cast<char>(b));
            if (b == '\r') {
                HandleLine(line_, out);
                line_.clear();
            } else if (line_.size() > 256) {
                Log("<- " + Readable(Bytes(line_)) + " (no command, dropped)");
                line_.clear();
            }
        }
    }
    // Bursts are cut after every handler has run, so they apply to misbehaving replies too.
    InBursts(out);
    return out;
}

// Cuts each reply into up to bursts pieces at boundaries n*i/count. Ten bytes in three bursts give
// boundaries 0, 3, 6 and 10, so pieces of 3, 3 and 4 bytes with delays d, d+gap and d+2gap. A
// reply shorter than bursts gives one-byte pieces, and an empty one gives none.
void TerminalProtocol::InBursts(std::vector<Reply>& out) const {
    if (options_.bursts < 2) {
        return;
    }
    std::vector<Reply> pieces;
    for (Reply& reply : out) {
        const std::size_t n = reply.bytes.size();
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(options_.bursts), n);
        for (std::size_t i = 0; i < count; ++i) {
            const auto from = reply.bytes.begin() + static_cast<std::ptrdiff_t>(n * i / count);
            const auto to = reply.bytes.begin() + static_cast<std::ptrdiff_t>(n * (i + 1) / count);
            // Delays count from when the bytes that caused the reply came: each piece a gap after the last.
            pieces.push_back({std::vector<std::uint8_t>(from, to),
                              reply.delayMs + static_cast<int>(i) * options_.burstGapMs,
                              reply.vanish && i + 1 == count});
        }
    }
    Log("   (the replies go in " + std::to_string(options_.bursts) + " bursts each)");
    out = std::move(pieces);
}

void TerminalProtocol::Answer(const std::string& text, std::vector<Reply>& out) {
    // A refusal's byte 4 is not examined by the program's rules for answers; some terminals set it.
    const bool flagged = options_.refusalFlagged && text != "OK\r\n";
    Log("-> answer frame " + Readable(Bytes(text)) + (flagged ? " (more-follows set)" : ""));
    out.push_back({Frame(flagged, Bytes(text)), 0, false});
}

// Records the breach. With answer set, the program also gets an ERROR answer frame.
void TerminalProtocol::Violation(const std::string& what, std::vector<Reply>& out, bool answer) {
    Log("   PROTOCOL VIOLATION: " + what);
    violations_.push_back(what);
    if (answer) {
        Answer("ERROR\r\n", out);
    }
}

void TerminalProtocol::HandleLine(const std::string& line, std::vector<Reply>& out) {
    // Known commands are recorded by short name, anything else readably.
    const std::string name = line == "AT\r"          ? "AT"
                             : line == "AT*S\r"      ? "AT*S"
                             : line == "!!restart\r" ? "!!restart"
                                                     : Readable(Bytes(line));
    session_.push_back(name);
    // While stalled, a line is still recorded in the session but gets no answer, not even an echo.
    if (silent_) {
        Log("<- " + Readable(Bytes(line)) + " (stalled: no answer)");
        return;
    }
    Log("<- " + Readable(Bytes(line)));
    if (options_.echo) {
        Log("-> " + Readable(Bytes(line)) + " (echo)");
        out.push_back({std::vector<std::uint8_t>(line.begin(), line.end()), 0, false});
    }
    auto send = [&](std::string text, int delayMs = 0) {
        if (options_.echo) {
            text = "\r\n" + text; // as a modem with echo on answers
        }
        Log("-> " + Readable(Bytes(text)) + (delayMs > 0 ? " after " + std::to_string(delayMs) + " ms" : ""));
        out.push_back({std::vector<std::uint8_t>(text.begin(), text.end()), delayMs, false});
    };
    if (line == "AT\r") {
        woken_ = true;
        // restartPending_ is set by a stored upload and consumed by the next AT, whether or not
        // that AT is answered.
        const bool restarting = restartPending_;
        restartPending_ = false;
        if (options_.wakeNever) {
            Log("   (never answering the wake-up)");
        } else if (restarting && options_.restartSilent) {
            Log("   (not answering the restart's wake-up)");
        } else if (options_.longLine > 0) {
            // The long line and its OK go as one reply, delayed like a plain OK.
            send(std::string(static_cast<std::size_t>(options_.longLine), 'x') + "\r\nOK\r\n", options_.wakeDelayMs);
        } else {
            send("OK\r\n", options_.wakeDelayMs);
        }
    } else if (line == "AT*S\r") {
        // An AT*S before any AT is a violation and gets ERROR; the state is left unchanged.
        if (!woken_) {
            Log("   PROTOCOL VIOLATION: AT*S before AT");
            violations_.push_back("AT*S before AT");
            send("ERROR\r\n");
            return;
        }
        granted_ = !options_.locked;
        send(granted_ ? "OK\r\n" : "ERROR\r\n");
    } else if (line == "!!restart\r") {
        send("!!restart\r\n");
        // The restart is answered first, then all progress is dropped and the program must start
        // again at AT.
        woken_ = granted_ = serviceOpen_ = deleted_ = restartPending_ = false;
        mode_ = Mode::Idle;
        Log("   (restarting)");
    } else {
        send("ERROR\r\n");
    }
}

void TerminalProtocol::HandleFrame(const std::vector<std::uint8_t>& c, const std::vector<std::uint8_t>& raw,
                                   std::vector<Reply>& out) {
    // Compared with the raw bytes, so only this exact form ends the session. The check comes
    // before silent_, so an end frame also ends a stall or flood.
    static const std::vector<std::uint8_t> kEnd = {0x0F, 0x03, 0x01, 0x00, 0xFF, 0x00};
    if (raw == kEnd) {
        Log("<- EndFrame");
        session_.push_back("END");
        serviceOpen_ = granted_ = deleted_ = silent_ = flooding_ = false;
        mode_ = Mode::Idle;
        return;
    }
    // Any other frame whose third byte is 0x01 is a malformed end frame, recorded without an
    // answer.
    if (c.size() >= 3 && c[2] == 0x01) {
        session_.push_back("malformed EndFrame");
        Violation("a malformed EndFrame", out, false);
        return;
    }
    // The length is c[4] and c[5], high byte first. The frame must be exactly 7 bytes longer than
    // that: four header bytes, two length bytes and the checksum. A payload of 3 needs 10 bytes.
    std::size_t length = c.size() >= 7 ? (std::size_t{c[4]} << 8 | c[5]) : 0;
    if (c.size() < 7 || c.size() != length + 7) {
        session_.push_back("malformed frame");
        if (!silent_) {
            Violation("a malformed frame of " + std::to_string(c.size()) + " bytes", out);
        }
        return;
    }
    auto payload = std::span<const std::uint8_t>(c.data() + 6, length);
    const bool uploading = mode_ == Mode::Uploading;
    session_.push_back(uploading ? "DATA" : CommandName(payload));
    // While stalled, well-formed frames are recorded but neither checked nor answered.
    if (silent_) {
        Log("<- frame (stalled: no answer)");
        return;
    }
    unsigned sum = 0;
    for (std::uint8_t b : payload) {
        sum += b;
    }
    // The checksum is tested before the header, on the unescaped payload, truncated to 8 bits.
    if (static_cast<std::uint8_t>(sum) != c[6 + length]) {
        Violation("a frame with a wrong checksum", out);
        return;
    }
    if (c[0] != 0x0F || c[1] != 0x03 || c[2] != 0xA0) {
        Violation("a frame with the header bytes " + Readable(std::span<const std::uint8_t>(c.data(), 3)), out);
        return;
    }
    if (uploading) {
        HandleUploadFrame(c[3] != 0, payload, out);
        return;
    }
    // A command must fit in one frame.
    if (c[3] != 0) {
        Violation("a command frame with more-follows set", out);
        return;
    }
    HandleCommand(std::string(payload.begin(), payload.end()), out);
}

// Short names serve the session record and the --refuse-command match. PUT_FILE matches by prefix
// because it carries arguments.
std::string TerminalProtocol::CommandName(std::span<const std::uint8_t> payload) {
    const std::string command(payload.begin(), payload.end());
    if (command == "FT_START\r\n") {
        return "FT_START";
    }
    if (command == "DEL<**ack**>\r\n") {
        return "DEL";
    }
    if (command == "GET_FILE<?pdata.bin>\r\n") {
        return "GET_FILE";
    }
    if (command == "ACK\r\n") {
        return "ACK";
    }
    if (command.rfind("PUT_FILE<?", 0) == 0) {
        return "PUT_FILE";
    }
    return Readable(payload);
}

void TerminalProtocol::HandleCommand(const std::string& command, std::vector<Reply>& out) {
    Log("<- framed " + Readable(Bytes(command)));
    // Only FT_START, DEL and PUT_FILE act on refused.
    const bool refused = !options_.refuseCommand.empty() && CommandName(Bytes(command)) == options_.refuseCommand;
    if (command == "FT_START\r\n") {
        if (!granted_) {
            Violation("FT_START before the phonebook was granted (AT*S)", out);
        } else {
            // A refused FT_START leaves the service closed, so a DEL after it is a violation.
            serviceOpen_ = !refused;
            deleted_ = false;
            Answer(serviceOpen_ ? "OK\r\n" : "REJ\r\n", out);
        }
    } else if (command == "DEL<**ack**>\r\n") {
        if (!serviceOpen_) {
            Violation("DEL before FT_START", out);
        } else {
            deleted_ = !refused;
            Answer(deleted_ ? "OK\r\n" : "REJ\r\n", out);
        }
    } else if (command == "GET_FILE<?pdata.bin>\r\n") {
        if (!deleted_) {
            Violation("GET_FILE before DEL", out);
        } else if (options_.refuseFrame == 1) {
            Answer("REJ\r\n", out);
        } else {
            mode_ = Mode::Downloading;
            framesMoved_ = 0;
            Log("-> answer frame OK\\r\\n, with the first data frame");
            // The OK answer and the first data frame leave as a single reply.
            SendDataFrame(1, AnswerFrame("OK\r\n"), out);
        }
    } else if (command == "ACK\r\n") {
        // k is the frame this ACK asks for: after frame 3, an ACK asks for 4. An ACK after the
        // last frame finds mode_ Idle and is a violation.
        int k = framesMoved_ + 1;
        if (mode_ != Mode::Downloading) {
            Violation("ACK without a download running", out);
        } else if (options_.refuseFrame == k) {
            mode_ = Mode::Idle;
            Answer("REJ\r\n", out);
        } else {
            SendDataFrame(k, {}, out);
        }
    } else if (command.rfind("PUT_FILE<?", 0) == 0) {
        if (!deleted_) {
            Violation("PUT_FILE before DEL", out);
            return;
        }
        // PUT_FILE<?name,size,stamp>\r\n
        std::string rest = command.substr(10);
        std::size_t comma1 = rest.find(',');
        std::size_t comma2 = rest.find(',', comma1 == std::string::npos ? 0 : comma1 + 1);
        std::size_t close = rest.rfind(">\r\n");
        // Accepted only when the name is pdata.bin and the size is kImageSize in decimal; the
        // stamp may be anything. A refused or malformed PUT_FILE gets REJ and is not counted as a
        // violation.
        bool ok = !refused && comma1 != std::string::npos && comma2 != std::string::npos &&
                  close != std::string::npos && close > comma2 && rest.substr(0, comma1) == "pdata.bin" &&
                  rest.substr(comma1 + 1, comma2 - comma1 - 1) == std::to_string(kImageSize);
        if (ok) {
            Log("   upload announced, stamp \"" + rest.substr(comma2 + 1, close - comma2 - 1) + "\"");
            mode_ = Mode::Uploading;
            uploadSize_ = kImageSize;
            upload_.clear();
            framesMoved_ = 0;
        }
        Answer(ok ? "OK\r\n" : "REJ\r\n", out);
    } else {
        Answer("ERROR\r\n", out);
    }
}

void TerminalProtocol::SendDataFrame(int k, std::vector<std::uint8_t> prefix, std::vector<Reply>& out) {
    // Frame k carries the image from (k-1)*kBlock, and the last frame takes whatever remains. more
    // is false only on that last frame, which also ends the download.
    std::size_t offset = static_cast<std::size_t>(k - 1) * kBlock;
    std::size_t n = std::min(kBlock, kImageSize - offset);
    bool more = offset + n < kImageSize;
    bool corrupt = options_.corruptFrame == k;
    auto frame = Frame(more, std::span<const std::uint8_t>(image_.data() + offset, n), corrupt);
    prefix.insert(prefix.end(), frame.begin(), frame.end());
    Log("-> data frame " + std::to_string(k) + "/" + std::to_string(kFrameCount) + ", " + std::to_string(n) + " bytes" +
        (more ? ", more follow" : ", the last") + (corrupt ? ", WRONG CHECKSUM" : ""));
    out.push_back({std::move(prefix), 0, false});
    framesMoved_ = k;
    if (!more) {
        mode_ = Mode::Idle;
    }
    // Misbehave gets the data frame alone as the unit for a late copy, while doubling and
    // splitting act on out.back(), which for frame 1 includes the OK.
    Misbehave(k, frame, out);
    AfterFrame(k, out);
}

void TerminalProtocol::HandleUploadFrame(bool moreFollows, std::span<const std::uint8_t> payload,
                                         std::vector<Reply>& out) {
    // A frame counts even when it is then refused or does not fit.
    int k = ++framesMoved_;
    Log("<- data frame " + std::to_string(k) + ", " + std::to_string(payload.size()) + " bytes" +
        (moreFollows ? ", more follow" : ", the last"));
    if (options_.refuseFrame == k) {
        mode_ = Mode::Idle;
        Answer("REJ\r\n", out);
        AfterFrame(k, out);
        return;
    }
    // Every frame but the last carries a whole block; the last one the rest of the file.
    const std::size_t left = uploadSize_ - upload_.size();
    // With more-follows set, a frame must be exactly one block and leave bytes after it. The last
    // frame must hold exactly what is left, so a full block marked as not last fails unless
    // exactly one block remained.
    const bool fits = moreFollows ? payload.size() == kBlock && payload.size() < left : payload.size() == left;
    if (!fits) {
        mode_ = Mode::Idle;
        Violation("upload frame " + std::to_string(k) + " of " + std::to_string(payload.size()) + " bytes" +
                      (moreFollows ? " with more to follow" : " as the last") + ", " + std::to_string(left) +
                      " bytes left",
                  out);
        return;
    }
    upload_.insert(upload_.end(), payload.begin(), payload.end());
    if (!moreFollows) {
        mode_ = Mode::Idle;
        // On a failed save the program gets ERROR and the old image stays.
        if (!SaveImage(upload_)) {
            Answer("ERROR\r\n", out);
            return;
        }
        image_ = upload_;
        // The next AT is then the restart's wake-up that --restart-silent leaves unanswered.
        restartPending_ = true;
        Log("   phonebook image stored");
    }
    Answer("OK\r\n", out);
    // The unit a late copy repeats is the OK answer frame.
    Misbehave(k, AnswerFrame("OK\r\n"), out);
    AfterFrame(k, out);
}

// The last reply (frame k, or the answer to it) goes twice, late or in two bursts, when asked; or the unit it
// carries (the frame, or the answer) goes a second time a little later.
void TerminalProtocol::Misbehave(int k, const std::vector<std::uint8_t>& unit, std::vector<Reply>& out) {
    // The order counts. Doubling comes first, then lateness, then the split, whose second half
    // inherits the late delay plus the gap. The copy is timed from the last piece.
    if (options_.doubleAnswer == k) {
        Log("   frame " + std::to_string(k) + " goes twice");
        auto& bytes = out.back().bytes;
        const std::vector<std::uint8_t> once = bytes;
        bytes.insert(bytes.end(), once.begin(), once.end());
    }
    if (options_.lateFrame == k) {
        Log("   frame " + std::to_string(k) + " goes " + std::to_string(options_.lateMs) + " ms late");
        out.back().delayMs += options_.lateMs;
    }
    // A one-byte reply cannot be split.
    if (options_.splitFrame == k && out.back().bytes.size() > 1) {
        Log("   frame " + std::to_string(k) + " goes in two bursts");
        auto& whole = out.back().bytes;
        const auto middle = whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2);
        Reply second{std::vector<std::uint8_t>(middle, whole.end()), out.back().delayMs + options_.splitGapMs, false};
        whole.erase(middle, whole.end());
        out.push_back(std::move(second));
    }
    if (options_.lateCopy == k) {
        Log("   frame " + std::to_string(k) + " goes a second time " + std::to_string(options_.lateCopyMs) +
            " ms later");
        // The copy holds the unit alone, lateCopyMs after the last piece's delay.
        out.push_back({unit, out.back().delayMs + options_.lateCopyMs, false});
    }
}

// At most one of vanish, flood and stall applies to a frame, vanish first, and vanish needs a
// reply to mark. Flooding also silences every answer until an end frame.
void TerminalProtocol::AfterFrame(int k, std::vector<Reply>& out) {
    if (options_.vanishAfterFrame == k && !out.empty()) {
        Log("   the line vanishes after frame " + std::to_string(k));
        out.back().vanish = true;
    } else if (options_.floodAfterFrame == k) {
        Log("   nothing but flag bytes after frame " + std::to_string(k));
        silent_ = flooding_ = true;
    } else if (options_.stallAfterFrame == k) {
        Log("   stalling after frame " + std::to_string(k));
        silent_ = true;
    }
}

// Written whole or not at all: a temporary file beside the image, then renamed over it.
bool TerminalProtocol::SaveImage(const std::vector<std::uint8_t>& image) {
    // mkstemp replaces the XXXXXX and creates the file in the image's directory. fsync runs before
    // close and rename, so the bytes are on disk before the name moves; on any failure the
    // temporary file is removed and the old image is left as it was.
    std::string tmp = options_.imagePath + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), options_.imagePath.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}
