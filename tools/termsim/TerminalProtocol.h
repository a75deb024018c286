#pragma once

#include "termsim/TermSimOptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The terminal's side of the transfer protocol, without any input or output of its own: it is fed the bytes
// that arrive and answers with the bytes to send. It keeps the phonebook image, loaded from and saved to
// the image file. Used by one thread.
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

    // A frame as the terminal builds it (escaped), and its answer frames.
    static std::vector<std::uint8_t> Frame(bool moreFollows, std::span<const std::uint8_t> payload,
                                           bool corruptChecksum = false);
    static std::vector<std::uint8_t> AnswerFrame(const std::string& text);

private:
    enum class Mode { Idle, Downloading, Uploading };

    void HandleLine(const std::string& line, std::vector<Reply>& out);
    void HandleFrame(const std::vector<std::uint8_t>& contents, std::vector<Reply>& out);
    void HandleCommand(const std::string& command, std::vector<Reply>& out);
    void HandleUploadFrame(bool moreFollows, std::span<const std::uint8_t> payload, std::vector<Reply>& out);
    void SendDataFrame(int k, std::vector<std::uint8_t> prefix, std::vector<Reply>& out);
    void AfterFrame(int k, std::vector<Reply>& out);
    void Answer(const std::string& text, std::vector<Reply>& out);
    bool SaveImage(const std::vector<std::uint8_t>& image);
    void Log(const std::string& line) const;

    TermSimOptions options_;
    std::vector<std::uint8_t> image_;

    // the byte parser
    bool inFrame_ = false;
    bool escape_ = false;
    std::vector<std::uint8_t> frame_;
    std::string line_;

    // the session
    bool granted_ = false;     // "AT*S\r" answered OK
    bool serviceOpen_ = false; // "FT_START\r\n" answered OK
    bool silent_ = false;      // stalled until the next EndFrame
    Mode mode_ = Mode::Idle;
    int framesMoved_ = 0;
    std::size_t uploadSize_ = 0;
    std::vector<std::uint8_t> upload_;
};
