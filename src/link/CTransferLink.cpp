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
// One read from the channel takes this much at most; a data frame with its escapes fits, a longer burst
// takes more reads.
constexpr std::size_t kReadCapacity = 4096;
// What has arrived before a request is read this far (a flood of bytes must not hold the request back for
// ever); the rest is discarded unread.
constexpr int kWaitingReads = 16;

// The link whose worker runs on this thread, if any: StopLink called from a report must not join itself.
thread_local const CTransferLink* t_workerOf = nullptr;

platform::Clock& Clk() {
    return platform::Clock::Get();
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

// What a frame of the terminal says to a command or a data frame of the upload.
enum class Verdict { Ok, Refused, Other };

Verdict Judge(const LinkReceiver::Frame& frame) {
    if (!frame.Intact()) {
        return Verdict::Other;
    }
    const std::string_view text = frame.PayloadText();
    if (IsRefusal(text)) {
        return Verdict::Refused;
    }
    return Contains(text, "OK\r\n") ? Verdict::Ok : Verdict::Other;
}

// A line of text that says nothing: only its line end.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of("\r\n") == std::string_view::npos;
}

// A refusal sent as a line of text where a frame was awaited: "ERROR" or "REJ" alone on its line. Nothing
// looser: the rest of a frame discarded before a request arrives as text, and a name in it may hold either.
bool IsRefusalLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line == "ERROR" || line == "REJ";
}

} // namespace

CTransferLink::CTransferLink() : CTransferLink(std::make_unique<CUtiCtrl>()) {}

CTransferLink::CTransferLink(std::unique_ptr<LinkTransport> channel)
    : channel_(std::move(channel)), readBuffer_(kReadCapacity) {
    channel_->SetStopSignal(&interrupt_);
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
    // A cancel that came before (StopLink clears it) is kept: it ends the preparation or the transfer at once.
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
    try {
        worker_ = std::thread(&CTransferLink::TransferWorker, this);
    } catch (const std::system_error&) {
        return LinkResult::WorkerNotCreated;
    }
    (direction == kDownload ? downloadStart_ : uploadStart_).Set();
    return LinkResult::Success;
}

void CTransferLink::Cancel() {
    cancelled_ = true;
    interrupt_.Set();
}

void CTransferLink::RequestStop() {
    stopping_.Set();
    cancelled_ = true;
    interrupt_.Set();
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
    stopping_.Reset();
    interrupt_.Reset();
    cancelled_ = false;
    channel_->WriteBytes(static_cast<int>(LinkFrame::kEndFrame.size()), LinkFrame::kEndFrame.data());
    Clk().Sleep(500); // the EndFrame must be on the wire before closing the port purges it
    channel_->ClosePort();
}

bool CTransferLink::Pause(int ms) {
    return !interrupt_.Wait(ms);
}

void CTransferLink::SendText(std::string_view text) {
    channel_->DiscardInput();
    receiver_.Discard();
    channel_->WriteBytes(static_cast<int>(text.size()), Bytes(text).data());
}

int CTransferLink::SendRequest(std::span<const std::uint8_t> bytes) {
    // What has arrived by now, without waiting for more.
    for (int reads = 0; reads < kWaitingReads; ++reads) {
        int count = static_cast<int>(readBuffer_.size());
        if (channel_->Read(count, readBuffer_.data(), 0) != 0 || count == 0) {
            break;
        }
        receiver_.Feed({readBuffer_.data(), static_cast<std::size_t>(count)});
    }
    const bool unasked = receiver_.HoldsIntactFrame();
    channel_->DiscardInput();
    receiver_.Discard();
    if (unasked) {
        return LinkResult::ProtocolFault;
    }
    channel_->WriteBytes(static_cast<int>(bytes.size()), bytes.data());
    return LinkResult::Success;
}

int CTransferLink::ReadMore(std::int64_t deadline) {
    // Checked before every read: bytes that keep coming (a line of flag bytes) never leave a wait unchecked.
    if (cancelled_) {
        return LinkResult::Cancelled;
    }
    const std::int64_t left = deadline - Clk().NowMs();
    if (left <= 0) {
        return LinkResult::NoAnswer;
    }
    int count = static_cast<int>(readBuffer_.size());
    const int r = channel_->Read(count, readBuffer_.data(), static_cast<int>(left));
    if (r == 0) {
        receiver_.Feed({readBuffer_.data(), static_cast<std::size_t>(count)});
        return LinkResult::Success;
    }
    return interrupt_.TryWait() ? LinkResult::Cancelled : r;
}

int CTransferLink::ReadFrame(LinkReceiver::Frame& frame, int timeoutMs) {
    std::int64_t deadline = Clk().NowMs() + timeoutMs;
    bool begun = false; // the awaited frame's first byte came: its own time runs from there, once
    for (;;) {
        if (auto whole = receiver_.TakeFrame()) {
            frame = std::move(*whole);
            return LinkResult::Success;
        }
        while (auto line = receiver_.TakeLine()) {
            if (IsRefusalLine(*line)) {
                return LinkResult::RequestRefused;
            }
        }
        if (!begun && receiver_.FrameBegun()) {
            begun = true;
            deadline = Clk().NowMs() + kFrameTimeoutMs;
        }
        if (int r = ReadMore(deadline); r != LinkResult::Success) {
            return r;
        }
    }
}

int CTransferLink::AwaitAnswer() {
    LinkReceiver::Frame answer;
    if (int r = ReadFrame(answer, kAnswerTimeoutMs); r != LinkResult::Success) {
        return r;
    }
    switch (Judge(answer)) {
    case Verdict::Ok:
        return LinkResult::Success;
    case Verdict::Refused:
        return LinkResult::RequestRefused;
    case Verdict::Other:
        break;
    }
    return LinkResult::WrongAnswer;
}

int CTransferLink::ExpectNothingMore(int ms) {
    std::int64_t deadline = Clk().NowMs() + ms;
    bool begun = false;
    for (;;) {
        if (receiver_.HoldsIntactFrame()) {
            return LinkResult::ProtocolFault;
        }
        if (!begun && receiver_.FrameBegun()) {
            begun = true; // a frame on its way is waited for as any other, to see what it is
            deadline = std::max(deadline, Clk().NowMs() + kFrameTimeoutMs);
        }
        const int r = ReadMore(deadline);
        if (r == LinkResult::Cancelled) {
            return r;
        }
        if (r != LinkResult::Success) {
            return LinkResult::Success; // quiet until the end, or nothing more can come
        }
    }
}

int CTransferLink::ReadLine(std::string& line, int timeoutMs) {
    const std::int64_t deadline = Clk().NowMs() + timeoutMs;
    for (;;) {
        if (auto whole = receiver_.TakeLine()) {
            line = std::move(*whole);
            return LinkResult::Success;
        }
        if (int r = ReadMore(deadline); r != LinkResult::Success) {
            return r;
        }
    }
}

int CTransferLink::ReadAnswerLine(std::string_view command, std::string& line) {
    const std::int64_t deadline = Clk().NowMs() + kAnswerTimeoutMs;
    const std::string_view echo = command.substr(0, command.find('\r'));
    for (;;) {
        const std::int64_t left = std::max<std::int64_t>(deadline - Clk().NowMs(), 0);
        if (int r = ReadLine(line, static_cast<int>(left)); r != LinkResult::Success) {
            return r;
        }
        if (!IsBlank(line) && line.rfind(echo, 0) != 0) {
            return LinkResult::Success;
        }
    }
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
        if (cancelled_) {
            return LinkResult::Cancelled; // the pause before the second attempt was cut short
        }
        portOpenError_ = channel_->LastOpenError();
        return LinkResult::PortOpenFailed;
    }
    if (!Pause(1000)) {
        return LinkResult::Cancelled;
    }
    if (showPreparing_) {
        showPreparing_();
    }
    int woken = LinkResult::Cancelled;
    if (Pause(1000)) {
        SendText("AT\r");
        woken = WakeUp();
    }
    if (closePreparing_) {
        closePreparing_();
    }
    if (woken != LinkResult::Success) {
        return woken;
    }

    SendText("AT*S\r");
    std::string answer;
    if (int r = ReadAnswerLine("AT*S\r", answer); r != LinkResult::Success) {
        return r;
    }
    if (!Contains(answer, "OK\r\n")) {
        return Contains(answer, "ERROR\r\n") ? LinkResult::PhonebookLocked : LinkResult::WrongAnswer;
    }
    // A refused command of the preparation is a wrong answer, as any answer but "OK\r\n".
    auto openService = [this](std::string_view command) {
        const int r = SendFramedCommand(command);
        return r == LinkResult::RequestRefused ? LinkResult::WrongAnswer : r;
    };
    if (int r = openService("FT_START\r\n"); r != 0) {
        return r;
    }
    // Nothing has been erased yet: a cancel that came by now ends the preparation before "DEL".
    if (!Pause(1000) || cancelled_) {
        return LinkResult::Cancelled;
    }
    return openService("DEL<**ack**>\r\n");
}

// The terminal answers "AT\r" only once it is ready, with an echo or a line end before it, or anything else:
// every line that comes is looked at until one holds "OK\r\n", for at most 60 seconds (5 after that). A
// cancel ends the wait at once (10): the command line's Ctrl+C should not leave the user waiting out the
// minute.
int CTransferLink::WakeUp() {
    const std::int64_t start = Clk().NowMs() / 1000;
    for (;;) {
        if (Clk().NowMs() / 1000 - start >= kWakeUpSeconds) {
            return LinkResult::NoAnswer;
        }
        if (cancelled_) {
            return LinkResult::Cancelled;
        }
        std::string line;
        const int r = ReadLine(line, kAnswerTimeoutMs);
        if (r == LinkResult::Success) {
            if (Contains(line, "OK\r\n")) {
                return LinkResult::Success;
            }
            continue; // more lines may be waiting
        }
        if (r == LinkResult::Cancelled) {
            return r;
        }
        if (channel_->LineLost()) {
            return LinkResult::NoAnswer; // a pulled cable: no answer can come, no point in waiting the minute
        }
        if (!Pause(100)) {
            return LinkResult::Cancelled;
        }
    }
}

int CTransferLink::SendTextFrame(std::string_view text) {
    return SendRequest(LinkFrame::Build(false, Bytes(text)));
}

int CTransferLink::SendFramedCommand(std::string_view text) {
    if (int r = SendTextFrame(text); r != LinkResult::Success) {
        return r;
    }
    return AwaitAnswer();
}

int CTransferLink::ReceiveDataFrame(std::string_view text, bool answerExpected) {
    if (int r = SendTextFrame(text); r != LinkResult::Success) {
        return r;
    }
    LinkReceiver::Frame frame;
    if (int r = ReadFrame(frame, kAnswerTimeoutMs); r != LinkResult::Success) {
        return r;
    }
    // The request for the file is answered "OK\r\n" in a frame of its own, with the first data frame right
    // behind it. Only there is an answer taken for one: any later frame is a block of the image, which may
    // well begin with "OK" in a name.
    const bool block = frame.Intact() && frame.Payload().size() == LinkFrame::kMaxDataPayload;
    if (answerExpected && !block && Judge(frame) == Verdict::Ok) {
        if (int r = ReadFrame(frame, kAnswerTimeoutMs); r != LinkResult::Success) {
            return r;
        }
    }
    return StoreBlock(frame);
}

int CTransferLink::StoreBlock(const LinkReceiver::Frame& frame) {
    // Only a block of "pdata.bin" is data: a whole 1024-byte block with more to follow, or a last block that
    // ends the image exactly. Anything else is a refusal (REJ, ERROR) or a wrong answer. A refusal's frame
    // passes the length and checksum tests, and a terminal may set its more-follows byte: taken for data, it
    // would be acknowledged again and again.
    const auto payload = frame.Payload();
    const bool moreFollows = frame.MoreFollows();
    const std::size_t end = static_cast<std::size_t>(receivePosition_) + payload.size();
    // A whole block, or a last one no longer than a block: a block of the file, whether or not it fits.
    const bool shaped = frame.Intact() && (moreFollows ? payload.size() == LinkFrame::kMaxDataPayload
                                                       : payload.size() <= LinkFrame::kMaxDataPayload);
    const bool fits = moreFollows ? end < kDeviceImageSize : end == kDeviceImageSize;
    if (!shaped || !fits) {
        if (Judge(frame) == Verdict::Refused) {
            return LinkResult::RequestRefused;
        }
        receivePosition_ = 0;
        // A block where the image does not have its place: the blocks came out of step with the requests.
        return shaped ? LinkResult::ProtocolFault : LinkResult::WrongAnswer;
    }
    std::copy(payload.begin(), payload.end(), image_.begin() + receivePosition_);
    receivePosition_ = static_cast<int>(end);
    if (!moreFollows) {
        receivePosition_ = 0;
        return LinkResult::LastFrame;
    }
    if (cancelled_) {
        receivePosition_ = 0;
        return LinkResult::Cancelled;
    }
    return LinkResult::Success;
}

int CTransferLink::RunDownload() {
    Report(kProgress, 0);
    image_.fill(0);
    uploadBegun_ = false;
    // A download that ended on a signal without data left the position where it was.
    receivePosition_ = 0;
    if (cancelled_) {
        return LinkResult::Cancelled; // cancelled before the file was asked for
    }
    int r = ReceiveDataFrame(kGetFileLine, true);
    switch (r) {
    case LinkResult::Success:
        break;
    case LinkResult::Cancelled:
    case LinkResult::RequestRefused:
    case LinkResult::ProtocolFault:
        return r;
    default:
        return LinkResult::NoAnswer; // any other failure of the first exchange
    }
    int progress = 1024;
    Report(kProgress, progress);
    for (;;) {
        if (!Pause(10)) {
            return LinkResult::Cancelled;
        }
        r = ReceiveDataFrame("ACK\r\n", false);
        if (r != LinkResult::Success && r != LinkResult::LastFrame) {
            return r; // 4, 5, 10, 13 or 16
        }
        progress += 1024;
        Report(kProgress, progress);
        if (r == LinkResult::LastFrame) {
            Report(kProgress, static_cast<int>(kDeviceImageSize));
            return LinkResult::Success;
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
    uploadBegun_ = false;
    // A cancel before the announcement leaves the terminal's phonebook as it was.
    if (!Pause(1000)) {
        return LinkResult::Cancelled;
    }
    if (int r = SendTextFrame(UploadLine(Clk().WallTime())); r != LinkResult::Success) {
        return r; // not sent: an answer nobody asked for was waiting
    }
    uploadBegun_ = true;
    switch (const int r = AwaitAnswer()) {
    case LinkResult::Success:
        break;
    case LinkResult::RequestRefused:
        uploadBegun_ = false; // the terminal said no: its phonebook is as it was
        return r;
    case LinkResult::Cancelled:
        return r;
    default:
        return LinkResult::NoAnswer; // any other failure of the first exchange
    }
    uploadTotal_ = static_cast<int>(kDeviceImageSize);
    uploadSent_ = 0;
    if (!Pause(1000)) {
        return LinkResult::Cancelled;
    }
    int progress = 0;
    std::size_t offset = 0;
    for (;;) {
        const int remaining = uploadTotal_ - uploadSent_;
        const int n = std::min(remaining, static_cast<int>(LinkFrame::kMaxDataPayload));
        uploadBlockStart_ = uploadSent_;
        // The answer to the frame before was the one answer due: a second one waiting now ends the upload.
        if (int r = SendRequest(LinkFrame::Build(
                remaining > n, std::span<const std::uint8_t>(image_.data() + offset, static_cast<std::size_t>(n))));
            r != LinkResult::Success) {
            return r;
        }
        offset += static_cast<std::size_t>(n);
        uploadSent_ += n;
        if (!Pause(20)) {
            return LinkResult::Cancelled;
        }

        // Each frame, the last one too, must be answered "OK\r\n": a refusal, or anything else, ends the
        // upload as failed, since the terminal has not taken the frame.
        LinkReceiver::Frame answer;
        if (int r = ReadFrame(answer, kAnswerTimeoutMs); r != LinkResult::Success) {
            return r == LinkResult::Cancelled        ? r
                   : r == LinkResult::RequestRefused ? LinkResult::FrameRefused
                                                     : LinkResult::NoAnswer;
        }
        switch (Judge(answer)) {
        case Verdict::Refused:
            return LinkResult::FrameRefused;
        case Verdict::Other:
            return LinkResult::WrongAnswer;
        case Verdict::Ok:
            break;
        }
        Report(kProgress, progress);
        if (remaining <= n) {
            // No answer may be left unread: one that comes now was due to no frame, and the OK just read
            // may have been the answer to the frame before.
            if (int r = ExpectNothingMore(kSettleMs); r != LinkResult::Success) {
                return r;
            }
            Report(kProgress, static_cast<int>(kDeviceImageSize));
            return LinkResult::Success;
        }
        progress += 1024;
        if (cancelled_) {
            return LinkResult::Cancelled;
        }
    }
}

bool CTransferLink::RestartTerminal(LinkTransport& channel, const std::string& portOverride) {
    std::string name;
    if (FindPort(channel, portOverride, name) != LinkTransport::kPortFound || name.empty()) {
        return false;
    }
    if (channel.Open(name) != 0) {
        channel.ClosePort();
        return false;
    }
    Clk().Sleep(1000);
    std::array<std::uint8_t, kAnswerCapacity> answer{};
    int count = kAnswerCapacity;
    channel.DiscardInput();
    channel.WriteText("AT\r");
    if (channel.Read(count, answer.data(), kAnswerTimeoutMs) != 0) {
        channel.ClosePort(); // nothing came: the terminal is not listening
        return false;
    }
    channel.DiscardInput();
    channel.WriteText("!!restart\r");
    // "!!restart\r\n" when the terminal obeys; anything, or nothing, else leaves it running as it was.
    std::string reply;
    const std::int64_t deadline = Clk().NowMs() + kAnswerTimeoutMs;
    for (std::int64_t left = kAnswerTimeoutMs; left > 0 && reply.find('\n') == std::string::npos;
         left = deadline - Clk().NowMs()) {
        count = kAnswerCapacity;
        if (channel.Read(count, answer.data(), static_cast<int>(left)) != 0) {
            break;
        }
        reply.append(reinterpret_cast<const char*>(answer.data()), static_cast<std::size_t>(count));
    }
    channel.ClosePort();
    return Contains(reply, "!!restart");
}
