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

// The link whose worker runs on this thread, if any: StopLink called from a report must not join itself.
thread_local const CTransferLink* t_workerOf = nullptr;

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

bool IsRefusal(std::string_view answer) {
    return Contains(answer, "REJ") || Contains(answer, "ERROR");
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The text of an answer frame: its bytes from byte 7 (after the flag and the six header bytes), at most 255,
// up to the first zero byte.
std::string_view AnswerText(std::span<const std::uint8_t> received) {
    if (received.size() <= 7) {
        return {};
    }
    return Text(received.data() + 7, std::min<std::size_t>(received.size() - 7, kAnswerCapacity));
}

// One answer of the terminal to a command: a cleared 255-byte buffer, read once with the answer time-out.
struct Answer {
    std::array<std::uint8_t, kAnswerCapacity> bytes{};
    int count = 0;
    int result = 0;

    std::span<const std::uint8_t> Received() const { return {bytes.data(), static_cast<std::size_t>(count)}; }
    std::string_view AsText() const { return Text(bytes.data(), static_cast<std::size_t>(count)); }
};

Answer ReadAnswer(LinkTransport& channel) {
    Answer answer;
    answer.count = kAnswerCapacity;
    answer.result = channel.Read(answer.count, answer.bytes.data(), CTransferLink::kAnswerTimeoutMs);
    if (answer.result != 0) {
        answer.count = 0;
    }
    return answer;
}

} // namespace

CTransferLink::CTransferLink() : CTransferLink(std::make_unique<CUtiCtrl>()) {}

CTransferLink::CTransferLink(std::unique_ptr<LinkTransport> channel) : channel_(std::move(channel)) {
    channel_->SetStopSignal(&stopping_);
}

CTransferLink::~CTransferLink() {
    // The owner is going away: whatever the worker still says must not reach it.
    DetachReports();
    if (worker_.joinable()) {
        StopLink();
    }
}

void CTransferLink::SetReportCallback(ReportCallback callback) {
    std::unique_lock lock(reportLock_);
    report_ = std::move(callback);
    // A callback that replaces itself cannot wait for its own end; it finishes with its own copy.
    if (reportingThread_ != std::this_thread::get_id()) {
        reportDone_.wait(lock, [this] { return !reporting_; });
    }
}

void CTransferLink::SetPreparingHooks(std::function<void()> show, std::function<void()> close) {
    showPreparing_ = std::move(show);
    closePreparing_ = std::move(close);
}

int CTransferLink::FindPort(LinkTransport& channel, const std::string& portOverride, std::string& name) {
    if (!portOverride.empty()) {
        name = portOverride;
        return LinkTransport::kPortFound;
    }
    return channel.FindDevicePort(name);
}

int CTransferLink::StartTransfer(int direction, const FillImage& fill) {
    if (worker_.joinable()) {
        return LinkResult::Busy;
    }
    // The CancelEvent is clear here (StopLink leaves it so): a cancel from another thread that comes before
    // or during the wake-up must end it.
    if (int r = Prepare(); r != LinkResult::Success) {
        return r;
    }
    if (direction != kDownload) {
        // An image the store could not fill is all zero: sent, it would empty the terminal's phonebook.
        image_.fill(0);
        int filled = -1;
        try {
            filled = fill ? fill(image_) : -1;
        } catch (...) {
            filled = -1;
        }
        if (filled != 0) {
            return LinkResult::ImageNotFilled;
        }
    }
    stopEvent_.Reset();
    downloadStart_.Reset();
    uploadStart_.Reset();
    cancelEvent_.Reset();
    stopping_.Reset();
    try {
        worker_ = std::thread(&CTransferLink::TransferWorker, this);
    } catch (const std::system_error&) {
        return LinkResult::WorkerNotCreated;
    }
    (direction == kDownload ? downloadStart_ : uploadStart_).Set();
    return LinkResult::Success;
}

void CTransferLink::RequestStop() {
    stopping_.Set();
    cancelEvent_.Set();
    stopEvent_.Set();
}

void CTransferLink::StopLink() {
    if (t_workerOf == this) {
        RequestStop(); // the owner's StopLink joins this thread later
        return;
    }
    if (worker_.joinable()) {
        RequestStop();
        worker_.join();
    }
    stopEvent_.Reset();
    cancelEvent_.Reset();
    stopping_.Reset();
    channel_->WriteBytes(static_cast<int>(LinkFrame::kEndFrame.size()), LinkFrame::kEndFrame.data());
    Clk().Sleep(500); // the EndFrame must be on the wire before closing the port purges it
    channel_->ClosePort();
}

bool CTransferLink::Pause(int ms) {
    return !stopping_.Wait(ms);
}

void CTransferLink::TransferWorker() {
    t_workerOf = this;
    for (;;) {
        int which = platform::Event::WaitAny({&stopEvent_, &downloadStart_, &uploadStart_}, -1);
        if (which != 1 && which != 2) {
            return;
        }
        int r = which == 1 ? RunDownload() : RunUpload();
        // A transfer that StopLink cut short was stopped, whatever step it was in: no answer came because
        // the wait for it was ended.
        if (r != LinkResult::Success && stopping_.TryWait()) {
            r = LinkResult::Cancelled;
        }
        Report(which == 1 ? kDownloadEnded : kUploadEnded, r);
    }
}

void CTransferLink::Report(int code, int value) {
    ReportCallback callback;
    {
        std::lock_guard lock(reportLock_);
        if (!report_) {
            return;
        }
        callback = report_; // a copy: the callback may replace itself while it runs
        reporting_ = true;
        reportingThread_ = std::this_thread::get_id();
    }
    struct Done {
        CTransferLink* link;
        ~Done() {
            {
                std::lock_guard lock(link->reportLock_);
                link->reporting_ = false;
                link->reportingThread_ = {};
            }
            link->reportDone_.notify_all();
        }
    } done{this};
    callback(code, value);
}

int CTransferLink::Prepare() {
    std::string name;
    portPath_.clear();
    portOpenError_ = 0;
    if (FindPort(*channel_, portOverride_, name) != LinkTransport::kPortFound || name.empty()) {
        return LinkResult::PortNotFound;
    }
    portPath_ = name;
    if (channel_->Open(name) != 0) {
        portOpenError_ = channel_->LastOpenError();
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
    const Answer answer = ReadAnswer(*channel_);
    if (answer.result != 0) {
        return answer.result;
    }
    if (!Contains(answer.AsText(), "OK\r\n")) {
        return Contains(answer.AsText(), "ERROR\r\n") ? LinkResult::PhonebookLocked : LinkResult::WrongAnswer;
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
    std::array<std::uint8_t, 256> gathered{};
    std::size_t position = 0;
    for (;;) {
        if (Clk().NowMs() / 1000 - start >= kWakeUpSeconds) {
            return LinkResult::NoAnswer;
        }
        if (cancelEvent_.TryWait()) {
            return LinkResult::Cancelled;
        }
        const Answer answer = ReadAnswer(*channel_);
        if (answer.result != 0 && channel_->LineLost()) {
            return LinkResult::NoAnswer; // a pulled cable: no answer can come, no point in waiting the minute
        }
        for (char c : answer.AsText()) {
            gathered[position++] = static_cast<std::uint8_t>(c);
            if (position > 255) {
                position = 0; // the rest of this read is dropped
                break;
            }
        }
        if (Contains(Text(gathered.data(), gathered.size()), "OK\r\n")) {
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
    const Answer answer = ReadAnswer(*channel_);
    if (answer.result != 0) {
        return answer.result;
    }
    // The answer frame's header holds zero bytes: without them the answer can be searched as text.
    std::string withoutZeros;
    for (std::uint8_t b : answer.Received()) {
        if (b != 0) {
            withoutZeros.push_back(static_cast<char>(b));
        }
    }
    return Contains(withoutZeros, "OK\r\n") ? LinkResult::Success : LinkResult::WrongAnswer;
}

int CTransferLink::ReceiveDataFrame(std::string_view text, bool answerExpected) {
    SendTextFrame(text);
    std::vector<std::uint8_t> buffer(kFrameCapacity);
    int n = kFrameCapacity;
    if (int r = channel_->Read(n, buffer.data(), kAnswerTimeoutMs); r != 0) {
        return r;
    }
    const auto received = std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n));
    const std::string_view answer = AnswerText(received);

    // Only the first chunk of a download opens with the 13-byte answer frame; in every later chunk byte 7 is
    // the start of a data block, which may well read "OK" or "ERROR" in a name.
    std::size_t start = 1;
    if (answerExpected) {
        if (IsRefusal(answer)) {
            return LinkResult::RequestRefused;
        }
        if (Contains(answer, "OK")) {
            start = 14;
        }
    }

    // Only a block of "pdata.bin" is data: a whole 1024-byte block with more to follow, or a last block that
    // ends the image exactly. Anything else is a refusal (REJ, ERROR) or a wrong answer. A refusal's frame
    // passes the length and checksum tests, and a terminal may set its more-follows byte: taken for data, it
    // would be acknowledged again and again.
    auto notABlock = [this, answer] {
        if (IsRefusal(answer)) {
            return LinkResult::RequestRefused;
        }
        receivePosition_ = 0;
        return LinkResult::WrongAnswer;
    };
    auto contents = LinkFrame::Unescape(received, start);
    if (!contents || contents->closingFlag + 1 != received.size() || contents->bytes.size() < 7) {
        return notABlock();
    }
    const auto& c = contents->bytes;
    const std::size_t length = (std::size_t{c[4]} << 8) | c[5];
    if (c.size() != length + 7) {
        return notABlock();
    }
    const auto payload = std::span<const std::uint8_t>(c.data() + 6, length);
    if (LinkFrame::Checksum(payload) != c[6 + length]) {
        return notABlock();
    }
    const bool moreFollows = c[3] != 0;
    const std::size_t end = static_cast<std::size_t>(receivePosition_) + length;
    const bool block =
        moreFollows ? length == LinkFrame::kMaxDataPayload && end < kDeviceImageSize : end == kDeviceImageSize;
    if (!block) {
        return notABlock();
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
        if (!Pause(10)) {
            return LinkResult::Cancelled;
        }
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
    if (!Pause(1000)) {
        return LinkResult::Cancelled;
    }
    if (SendFramedCommand(UploadLine(Clk().WallTime())) != 0) {
        return LinkResult::NoAnswer;
    }
    uploadTotal_ = static_cast<int>(kDeviceImageSize);
    uploadSent_ = 0;
    if (!Pause(1000)) {
        return LinkResult::Cancelled;
    }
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
        if (!Pause(20)) {
            return LinkResult::Cancelled;
        }

        const Answer answer = ReadAnswer(*channel_);
        if (answer.result != 0) {
            return LinkResult::NoAnswer;
        }
        if (IsRefusal(AnswerText(answer.Received()))) {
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
    if (FindPort(channel, portOverride, name) != LinkTransport::kPortFound || name.empty()) {
        return;
    }
    if (channel.Open(name) != 0) {
        channel.ClosePort();
        return;
    }
    Clk().Sleep(1000);
    channel.WriteText("AT\r");
    if (ReadAnswer(channel).result != 0) {
        channel.ClosePort();
        return;
    }
    channel.WriteText("!!restart\r");
    ReadAnswer(channel); // "!!restart\r\n" when the terminal obeys
    channel.ClosePort();
}
