#pragma once

#include "termsim/TermSimOptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The terminal's side of the transfer protocol, without any input or output of its own: it is fed the bytes
// that arrive and answers with the bytes to send. It keeps the phonebook image, loaded from and saved to
// the image file. It is stricter than the terminal needs to be, so that a test proves the program right:
// every command and frame received is recorded in the session, and whatever breaks the protocol (a command
// out of order, a wrong header byte, an upload frame of the wrong size, a malformed EndFrame) is refused
// and recorded as a violation. Used by one thread.
class TerminalProtocol {
public:
    static constexpr std::size_t kImageSize = 120000;
    static constexpr std::size_t kBlock = 1024;
    static constexpr int kFrameCount = 118;
    struct Reply {
        std::vector<std::uint8_t> bytes;
        int delayMs = 0;     // send only after this long
        bool vanish = false; // close the line once it is sent
    };

    // Loads the image file; error is set when it exists but is not an image.
    TerminalProtocol(TermSimOptions options, std::string& error);

    std::vector<Reply> Feed(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& Image() const { return image_; }
    // True while the terminal sends nothing but flag bytes (--flood-after), until the next EndFrame: whoever
    // plays the line keeps sending them.
    bool Flooding() const { return flooding_; }
    // Everything received, in order: "AT", "AT*S", "!!restart", "FT_START", "DEL", "GET_FILE", "ACK",
    // "PUT_FILE", "DATA" (an upload frame), "END" (the exact EndFrame); anything else as its readable bytes.
    const std::vector<std::string>& Session() const { return session_; }
    // What the program did against the protocol, in words; empty for a program that follows it.
    const std::vector<std::string>& Violations() const { return violations_; }

    // A frame as the terminal builds it (escaped), and its answer frames.
    static std::vector<std::uint8_t> Frame(bool moreFollows, std::span<const std::uint8_t> payload,
                                           bool corruptChecksum = false);
    static std::vector<std::uint8_t> AnswerFrame(const std::string& text);
    // The session's name of a framed command: "FT_START", "DEL", "GET_FILE", "ACK", "PUT_FILE", or its bytes.
    static std::string CommandName(std::span<const std::uint8_t> payload);

private:
    enum class Mode { Idle, Downloading, Uploading };

    void HandleLine(const std::string& line, std::vector<Reply>& out);
    // contents: the bytes between the flags with the escaping undone; raw: as they came.
    void HandleFrame(const std::vector<std::uint8_t>& contents, const std::vector<std::uint8_t>& raw,
                     std::vector<Reply>& out);
    void HandleCommand(const std::string& command, std::vector<Reply>& out);
    void HandleUploadFrame(bool moreFollows, std::span<const std::uint8_t> payload, std::vector<Reply>& out);
    void SendDataFrame(int k, std::vector<std::uint8_t> prefix, std::vector<Reply>& out);
    void Misbehave(int k, const std::vector<std::uint8_t>& unit, std::vector<Reply>& out);
    // Cuts every reply into options_.bursts pieces, burstGapMs apart.
    void InBursts(std::vector<Reply>& out) const;
    void AfterFrame(int k, std::vector<Reply>& out);
    void Answer(const std::string& text, std::vector<Reply>& out);
    // Records a breach of the protocol and answers it "ERROR\r\n" when answer.
    void Violation(const std::string& what, std::vector<Reply>& out, bool answer = true);
    bool SaveImage(const std::vector<std::uint8_t>& image);
    void Log(const std::string& line) const;

    TermSimOptions options_;
    std::vector<std::uint8_t> image_;

    // the byte parser
    bool inFrame_ = false;
    bool escape_ = false;
    std::vector<std::uint8_t> frame_;
    std::vector<std::uint8_t> frameRaw_;
    std::string line_;

    // the session
    bool woken_ = false;          // "AT\r" received since the last restart
    bool granted_ = false;        // "AT*S\r" answered OK
    bool serviceOpen_ = false;    // "FT_START\r\n" answered OK
    bool deleted_ = false;        // "DEL<**ack**>\r\n" answered OK since
    bool silent_ = false;         // stalled until the next EndFrame
    bool flooding_ = false;       // silent, and sending flag bytes meanwhile
    bool restartPending_ = false; // an upload was stored: the next "AT\r" is the restart's
    Mode mode_ = Mode::Idle;
    int framesMoved_ = 0;
    std::size_t uploadSize_ = 0;
    std::vector<std::uint8_t> upload_;
    std::vector<std::string> session_;
    std::vector<std::string> violations_;
};
