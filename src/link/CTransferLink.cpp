#include "link/CTransferLink.h"

#include "link/CUtiCtrl.h"
#include "link/LinkFrame.h"
#include "link/LinkResult.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <span>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kGetFileLine = "GET_FILE<?pdata.bin>\r\n";
constexpr int kAnswerCapacity = 255;
constexpr int kFrameCapacity = 32768;

platform::Clock& Clk() {
    return platform::Clock::Get();
}

// The bytes as C text: up to the first zero byte.
std::string_view Text(const std::uint8_t* bytes, std::size_t count) {
    const auto* end = std::find(bytes, bytes + count, std::uint8_t{0});
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes)};
}

bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

CTransferLink::CTransferLink() : CTransferLink(std::make_unique<CUtiCtrl>()) {}

CTransferLink::CTransferLink(std::unique_ptr<LinkTransport> channel) : channel_(std::move(channel)) {}

CTransferLink::~CTransferLink() {
    if (worker_.joinable()) {
        StopLink();
    }
}

void CTransferLink::SetPreparingHooks(std::function<void()> show, std::function<void()> close) {
    showPreparing_ = std::move(show);
    closePreparing_ = std::move(close);
}

int CTransferLink::FindPort(LinkTransport& channel, const std::string& portOverride, std::string& name) {
    if (!portOverride.empty()) {
        name = portOverride;
        return 9;
    }
    return channel.FindDevicePort(name);
}

int CTransferLink::StartTransfer(int direction, const FillImage& fill) {
    if (worker_.joinable()) {
        return LinkResult::WorkerNotCreated;
    }
    // The CancelEvent is clear here (StopLink leaves it so): a cancel from another thread that comes before
    // or during the wake-up must end it.
    if (int r = Prepare(); r != LinkResult::Success) {
        return r;
    }
    stopEvent_.Reset();
    downloadStart_.Reset();
    uploadStart_.Reset();
    cancelEvent_.Reset();
    try {
        worker_ = std::thread(&CTransferLink::TransferWorker, this);
    } catch (const std::system_error&) {
        return LinkResult::WorkerNotCreated;
    }
    if (direction == kDownload) {
        downloadStart_.Set();
        return LinkResult::Success;
    }
    // An image the store could not fill is all zero: sent, it would empty the terminal's phonebook.
    image_.fill(0);
    if (!fill || fill(image_) != 0) {
        return LinkResult::ImageNotFilled;
    }
    uploadStart_.Set();
    return LinkResult::Success;
}

void CTransferLink::StopLink() {
    if (worker_.joinable()) {
        // A worker still inside a transfer (its owner is going away) ends after the current frame.
        cancelEvent_.Set();
        stopEvent_.Set();
        worker_.join();
    }
    stopEvent_.Reset();
    cancelEvent_.Reset();
    channel_->WriteBytes(static_cast<int>(LinkFrame::kEndFrame.size()), LinkFrame::kEndFrame.data());
    Clk().Sleep(500); // the EndFrame must be on the wire before closing the port purges it
    channel_->ClosePort();
}

void CTransferLink::TransferWorker() {
    for (;;) {
        int which = platform::Event::WaitAny({&stopEvent_, &downloadStart_, &uploadStart_}, -1);
        if (which == 1) {
            Report(kDownloadEnded, RunDownload());
        } else if (which == 2) {
            Report(kUploadEnded, RunUpload());
        } else {
            return;
        }
    }
}

void CTransferLink::Report(int code, int value) {
    if (report_) {
        report_(code, value);
    }
}

int CTransferLink::Prepare() {
    std::string name;
    if (FindPort(*channel_, portOverride_, name) != 9 || name.empty()) {
        return LinkResult::PortNotFound;
    }
    if (channel_->Open(name) != 0) {
        return LinkResult::PortOpenFailed;
    }
    Clk().Sleep(1000);
    if (showPreparing_) {
        showPreparing_();
    }
    Clk().Sleep(1000);
    channel_->WriteText("AT\r");
    const int woken = WakeUp();
    if (closePreparing_) {
        closePreparing_();
    }
    if (woken != LinkResult::Success) {
        return woken;
    }

    channel_->WriteText("AT*S\r");
    std::array<std::uint8_t, kAnswerCapacity> buffer{};
    int count = kAnswerCapacity;
    if (int r = channel_->Read(count, buffer.data(), kAnswerTimeoutMs); r != 0) {
        return r;
    }
    std::string_view answer = Text(buffer.data(), static_cast<std::size_t>(count));
    if (!Contains(answer, "OK\r\n")) {
        return Contains(answer, "ERROR\r\n") ? LinkResult::PhonebookLocked : LinkResult::WrongAnswer;
    }
    if (int r = SendFramedCommand("FT_START\r\n"); r != 0) {
        return r;
    }
    Clk().Sleep(1000);
    return SendFramedCommand("DEL<**ack**>\r\n");
}

// The terminal answers "AT\r" only once it is ready, possibly in several chunks: gather them until the
// answer holds "OK\r\n", for at most 60 seconds (5 after that). A cancel ends the wait too (10): the
// command line's Ctrl+C should not leave the user waiting out the minute.
int CTransferLink::WakeUp() {
    const std::int64_t start = Clk().NowMs() / 1000;
    std::array<std::uint8_t, 256> answer{};
    std::size_t position = 0;
    for (;;) {
        if (Clk().NowMs() / 1000 - start >= kWakeUpSeconds) {
            return LinkResult::NoAnswer;
        }
        if (cancelEvent_.TryWait()) {
            return LinkResult::Cancelled;
        }
        std::array<std::uint8_t, kAnswerCapacity> buffer{};
        int count = kAnswerCapacity;
        if (channel_->Read(count, buffer.data(), kAnswerTimeoutMs) != 0) {
            count = 0;
            if (channel_->LineLost()) {
                return LinkResult::NoAnswer; // a pulled cable: no answer can come, no point in waiting the minute
            }
        }
        for (char c : Text(buffer.data(), static_cast<std::size_t>(count))) {
            answer[position++] = static_cast<std::uint8_t>(c);
            if (position > 255) {
                position = 0; // the rest of this read is dropped
                break;
            }
        }
        if (Contains(Text(answer.data(), answer.size()), "OK\r\n")) {
            return LinkResult::Success;
        }
        Clk().Sleep(100);
    }
}

void CTransferLink::SendTextFrame(std::string_view text) {
    auto frame = LinkFrame::Build(false, Bytes(text));
    channel_->WriteBytes(static_cast<int>(frame.size()), frame.data());
}

int CTransferLink::SendFramedCommand(std::string_view text) {
    SendTextFrame(text);
    std::array<std::uint8_t, kAnswerCapacity> buffer{};
    int count = kAnswerCapacity;
    if (int r = channel_->Read(count, buffer.data(), kAnswerTimeoutMs); r != 0) {
        return r;
    }
    // The answer frame's header holds zero bytes: without them the answer can be searched as text.
    std::string answer;
    for (int i = 0; i < count; ++i) {
        if (buffer[static_cast<std::size_t>(i)] != 0) {
            answer.push_back(static_cast<char>(buffer[static_cast<std::size_t>(i)]));
        }
    }
    return Contains(answer, "OK\r\n") ? LinkResult::Success : LinkResult::WrongAnswer;
}

int CTransferLink::ReceiveDataFrame(std::string_view text, bool answerExpected) {
    SendTextFrame(text);
    std::vector<std::uint8_t> buffer(kFrameCapacity);
    int n = kFrameCapacity;
    if (int r = channel_->Read(n, buffer.data(), kAnswerTimeoutMs); r != 0) {
        return r;
    }
    const auto received = std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n));

    // Only the first chunk of a download opens with the 13-byte answer frame; in every later chunk byte 7 is
    // the start of a data block, which may well read "OK" or "ERROR" in a name.
    std::size_t start = 1;
    if (answerExpected) {
        std::string_view answer;
        if (received.size() > 7) {
            answer = Text(received.data() + 7, std::min<std::size_t>(received.size() - 7, 255));
        }
        if (Contains(answer, "REJ") || Contains(answer, "ERROR")) {
            return LinkResult::RequestRefused;
        }
        if (Contains(answer, "OK")) {
            start = 14;
        }
    }

    auto fail = [this] {
        receivePosition_ = 0;
        return LinkResult::WrongAnswer;
    };
    auto contents = LinkFrame::Unescape(received, start);
    if (!contents || contents->closingFlag + 1 != received.size() || contents->bytes.size() < 7) {
        return fail();
    }
    const auto& c = contents->bytes;
    const std::size_t length = (std::size_t{c[4]} << 8) | c[5];
    if (c.size() != length + 7) {
        return fail();
    }
    const auto payload = std::span<const std::uint8_t>(c.data() + 6, length);
    if (LinkFrame::Checksum(payload) != c[6 + length]) {
        return fail();
    }
    const bool moreFollows = c[3] != 0;
    // Nothing is written past the image; and "pdata.bin" is exactly one image long, so a last frame that
    // leaves it short is not the terminal's file (a refusal read as data would otherwise pass for the end).
    const std::size_t end = static_cast<std::size_t>(receivePosition_) + length;
    if (end > kDeviceImageSize || (!moreFollows && end != kDeviceImageSize)) {
        return fail();
    }
    std::copy(payload.begin(), payload.end(), image_.begin() + receivePosition_);
    receivePosition_ = static_cast<int>(end);
    if (!moreFollows) {
        receivePosition_ = 0;
        return LinkResult::LastFrame;
    }
    if (cancelEvent_.TryWait()) {
        receivePosition_ = 0;
        return LinkResult::Cancelled;
    }
    return LinkResult::Success;
}

int CTransferLink::RunDownload() {
    Report(kProgress, 0);
    image_.fill(0);
    // A download that ended on a signal without data left the position where it was.
    receivePosition_ = 0;
    int r = ReceiveDataFrame(kGetFileLine, true);
    if (r == LinkResult::Cancelled) {
        return r;
    }
    if (r != LinkResult::Success) {
        return LinkResult::NoAnswer;
    }
    int progress = 1024;
    Report(kProgress, progress);
    for (;;) {
        Clk().Sleep(10);
        r = ReceiveDataFrame("ACK\r\n", false);
        if (r == LinkResult::Cancelled || r == LinkResult::NoAnswer || r == LinkResult::WrongAnswer) {
            return r;
        }
        progress += 1024;
        Report(kProgress, progress);
        if (r == LinkResult::LastFrame) {
            Report(kProgress, static_cast<int>(kDeviceImageSize));
            return LinkResult::Success;
        }
        if (r == LinkResult::RequestRefused) {
            return LinkResult::WrongAnswer;
        }
    }
}

std::string CTransferLink::UploadLine(std::time_t when) {
    char stamp[32] = {};
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local) == 0) {
        stamp[0] = '\0';
    }
    return std::string("PUT_FILE<?pdata.bin,120000,") + stamp + ">\r\n";
}

int CTransferLink::RunUpload() {
    Clk().Sleep(1000);
    if (SendFramedCommand(UploadLine(Clk().WallTime())) != 0) {
        return LinkResult::NoAnswer;
    }
    uploadTotal_ = static_cast<int>(kDeviceImageSize);
    uploadSent_ = 0;
    Clk().Sleep(1000);
    int progress = 0;
    std::size_t offset = 0;
    if (cancelEvent_.TryWait()) {
        return LinkResult::Cancelled;
    }
    for (;;) {
        const int remaining = uploadTotal_ - uploadSent_;
        const int n = std::min(remaining, static_cast<int>(LinkFrame::kMaxDataPayload));
        uploadBlockStart_ = uploadSent_;
        auto frame = LinkFrame::Build(
            remaining > n, std::span<const std::uint8_t>(image_.data() + offset, static_cast<std::size_t>(n)));
        offset += static_cast<std::size_t>(n);
        uploadSent_ += n;
        channel_->WriteBytes(static_cast<int>(frame.size()), frame.data());
        Clk().Sleep(20);

        std::array<std::uint8_t, kAnswerCapacity> buffer{};
        int count = kAnswerCapacity;
        if (channel_->Read(count, buffer.data(), kAnswerTimeoutMs) != 0) {
            return LinkResult::NoAnswer;
        }
        std::string_view answer;
        if (count > 7) {
            answer = Text(buffer.data() + 7, static_cast<std::size_t>(count - 7));
        }
        if (Contains(answer, "REJ") || Contains(answer, "ERROR")) {
            return LinkResult::FrameRefused;
        }
        Report(kProgress, progress);
        if (remaining <= n) {
            Report(kProgress, static_cast<int>(kDeviceImageSize));
            return LinkResult::Success;
        }
        progress += 1024;
        if (cancelEvent_.TryWait()) {
            return LinkResult::Cancelled;
        }
    }
}

void CTransferLink::RestartTerminal(LinkTransport& channel, const std::string& portOverride) {
    std::string name;
    if (FindPort(channel, portOverride, name) != 9 || name.empty()) {
        return;
    }
    if (channel.Open(name) != 0) {
        channel.ClosePort();
        return;
    }
    Clk().Sleep(1000);
    channel.WriteText("AT\r");
    std::array<std::uint8_t, kAnswerCapacity> buffer{};
    int count = kAnswerCapacity;
    if (channel.Read(count, buffer.data(), kAnswerTimeoutMs) != 0) {
        channel.ClosePort();
        return;
    }
    channel.WriteText("!!restart\r");
    buffer.fill(0);
    count = kAnswerCapacity;
    channel.Read(count, buffer.data(), kAnswerTimeoutMs); // "!!restart\r\n" when the terminal obeys
    channel.ClosePort();
}
