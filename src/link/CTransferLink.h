#pragma once

#include "data/store/DeviceImage.h"
#include "link/LinkReceiver.h"
#include "link/LinkTransport.h"
#include "platform/Event.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The device link of one phonebook: the transfer channel, the DeviceImage, the TransferWorker thread with its
// stop, download-start and upload-start events, the cancel, and every step of the transfer protocol.
// What the terminal sends is read whole: frames between their flags and text lines, however the port splits
// or joins them (LinkReceiver). Frames carry no sequence number, so each framed request gets exactly one
// answer: a whole frame still waiting when the next request is about to go out (a copy of a data frame, a
// second answer) is an answer no request asked for, and ends the transfer as ProtocolFault instead of being
// taken for the next one or thrown away. Only partial bytes and text that precede a request are discarded.
//
// Threads: one owner thread (the user-interface thread, or the command line's main thread) calls everything
// but Cancel, which any thread may call. The worker runs RunDownload and RunUpload and reports progress and
// the end through the report callback, on the worker thread.
//
// A transfer as the owner runs it:
//   1. SetReportCallback, then StartTransfer. Busy: another transfer has not been stopped; touch nothing
//      else. Any other code but 0: call StopLink (the port may be open), show the failure.
//   2. Reports arrive on the worker: any number of kProgress, then exactly one kDownloadEnded or
//      kUploadEnded with the result. Hand them to the owner's thread (post them); do not block in them.
//   3. On the end (on the owner's thread): StopLink, then read Image() after a download, UploadBegun() after
//      an upload.
// Going away while a transfer runs: DetachReports (or the destructor, which does it first), so that no
// report reaches an owner that is being destroyed.
class CTransferLink {
public:
    enum Direction { kUpload = 0, kDownload = 1 };
    // First argument of the report callback; the second is a LinkResult (ends) or a byte count (progress).
    static constexpr int kDownloadEnded = 1;
    static constexpr int kUploadEnded = 2;
    static constexpr int kProgress = 3;

    static constexpr int kAnswerTimeoutMs = 3000;
    // A frame that has begun must be whole this long after its first byte (flags alone begin nothing).
    static constexpr int kFrameTimeoutMs = 3000;
    static constexpr int kWakeUpSeconds = 60;
    // After the answer to the last frame of an upload, the line is watched this long: an answer that comes
    // then was due to no frame, and the upload was one answer behind (the last frame's own answer unread).
    static constexpr int kSettleMs = 500;

    using ReportCallback = std::function<void(int code, int value)>;
    // Fills an image cleared to zero bytes from the phonebook (the store's WriteDeviceImage): 0 on success.
    // It may throw; that counts as a failure.
    using FillImage = std::function<int(DeviceImage& image)>;

    CTransferLink();
    // Runs the steps on the given channel (tests script one).
    explicit CTransferLink(std::unique_ptr<LinkTransport> channel);
    // Detaches the report callback first, so a transfer still running reports nothing more, then stops it
    // as StopLink does. Not from inside a report.
    ~CTransferLink();
    CTransferLink(const CTransferLink&) = delete;
    CTransferLink& operator=(const CTransferLink&) = delete;

    // A port path that replaces the search for the terminal's USB hardware id (the program's --port).
    void SetPortOverride(std::string path) { portOverride_ = std::move(path); }
    // Replaces the report callback (an empty one reports nowhere). When it returns, the previous callback
    // is not running and will not be called again, unless it is called from inside that callback itself
    // (which then finishes as it would have). Any thread.
    void SetReportCallback(ReportCallback callback);
    // SetReportCallback({}): when it returns, no report is running and none will come.
    void DetachReports() { SetReportCallback({}); }
    // Called on the owner's thread around the wake-up: the preparing notice is shown, then closed.
    void SetPreparingHooks(std::function<void()> show, std::function<void()> close);

    // Prepares the terminal and starts the worker on a download (kDownload) or an upload (kUpload, with the
    // image filled by fill before the worker starts). A LinkResult:
    //   0      started: the end will be reported; the owner then calls StopLink.
    //   Busy   a previous transfer has not been stopped yet (its end report may still be on its way).
    //          Nothing was touched: do NOT call StopLink for this code, and show no failure for it; the
    //          previous transfer's own end report still comes and is handled as usual.
    //   other  the start failed and no worker runs; the caller calls StopLink (the port may be open).
    int StartTransfer(int direction, const FillImage& fill = {});
    // Stops the worker, sends the EndFrame, waits 500 ms and closes the port; after every StartTransfer but
    // Busy. A worker inside a transfer ends it at once: its pauses and its wait for an answer end on the
    // stop, also while bytes keep coming (it reports 10, Cancelled); whole, StopLink takes that plus the
    // 500 ms after the EndFrame, and any report callback that is running must return first.
    // Called from inside a report (on the worker thread), it only asks the worker to stop: the transfer
    // ends at once with 10 and no new one starts, but the port stays open and Busy() stays true until the
    // owner calls StopLink on its own thread, which then finishes the job.
    void StopLink();
    // The progress dialog's cancel, or a stop signal of the command line; any thread, any time. It ends at
    // once whatever pause or wait is running, also a wait for a frame while bytes keep coming, and nothing
    // more is sent but the EndFrame: no "DEL" in the preparation (StartTransfer then returns 10), no
    // "GET_FILE" or "PUT_FILE", no further "ACK" or data frame in the worker, whose transfer ends with 10. It
    // stays in force until StopLink, so a cancel that comes between two steps is not lost.
    void Cancel();
    // True from a StartTransfer that created the worker until StopLink on the owner's thread. Owner's thread.
    bool Busy() const { return worker_.joinable(); }
    // What the last preparation met at the port, for the user's report of a port that was not found (1) or
    // not opened (2): the port it found or was given (empty when none), and the system's error (errno) of
    // the failed open (0 when unknown). Owner's thread.
    const std::string& PortPath() const { return portPath_; }
    int PortOpenError() const { return portOpenError_; }

    // Read it once the end was reported, or before a transfer.
    DeviceImage& Image() { return image_; }
    // The last upload's "PUT_FILE" line went out and was not refused: from then on the terminal's phonebook
    // may change, so an upload that fails or is cancelled may have left it incomplete. False when the upload
    // ended before that (the terminal's phonebook is as it was). Read it once the end was reported.
    bool UploadBegun() const { return uploadBegun_; }

    // The steps, public for tests.
    int Prepare();
    // Sends the text as a framed request: 0, or ProtocolFault (nothing sent) when an answer no request asked
    // for is waiting.
    int SendTextFrame(std::string_view text);
    // 0, 4, 5, 10, 13 (refused), 16.
    int SendFramedCommand(std::string_view text);
    // answerExpected: the terminal's answer frame may come before the data frame (only the first of a
    // download). 0, 4, 5, 10, 12, 13, 16.
    int ReceiveDataFrame(std::string_view text, bool answerExpected);
    // 0, 4, 5, 10, 13 (the request refused), 16.
    int RunDownload();
    // 0, 4, 5, 6 (a data frame refused), 10, 13 (the announcement refused), 16.
    int RunUpload();

    // The restart exchange after a successful upload, on a channel of its own (the view's): true when the
    // terminal answered the restart command, false when it could not be restarted (the port not found or
    // not opened, "AT\r" or "!!restart\r" unanswered); the terminal then takes the new phonebook only once
    // it is switched off and on.
    static bool RestartTerminal(LinkTransport& channel, const std::string& portOverride = {});
    // The PUT_FILE line with the local time stamp of when.
    static std::string UploadLine(std::time_t when);

private:
    static int FindPort(LinkTransport& channel, const std::string& portOverride, std::string& name);
    int WakeUp();
    // A fixed pause: false when it was cut short by a stop or a cancel (the step then ends with 10).
    bool Pause(int ms);
    // A text command: whatever came before it is noise and goes, then the bytes are sent.
    void SendText(std::string_view text);
    // A framed request: what came since the last answer is read first; a whole intact frame among it is an
    // answer no request asked for, and nothing is sent (ProtocolFault). Partial frames and text go.
    int SendRequest(std::span<const std::uint8_t> bytes);
    // Reads once from the channel into the receiver, waiting until deadline at most: 0 something came, 4 the
    // channel is not open, 5 nothing came, 10 a stop or a cancel came (before or during the wait).
    int ReadMore(std::int64_t deadline);
    // The next whole frame: 0; 5 when none begins within timeoutMs or one that began is not whole
    // kFrameTimeoutMs after its first byte; 13 when the terminal answers with a refusal as a line of text
    // ("ERROR" or "REJ") instead; 4 or 10 as ReadMore.
    int ReadFrame(LinkReceiver::Frame& frame, int timeoutMs);
    // The answer frame to a framed command: 0 "OK\r\n", 13 a refusal, 4 anything else, or ReadFrame's codes.
    int AwaitAnswer();
    // Watches the line for ms after the last answer (longer for a frame that has begun by then): 0 when no
    // whole frame came, ProtocolFault when one did, 10 on a stop or a cancel.
    int ExpectNothingMore(int ms);
    // The next whole text line, within timeoutMs: 0, or ReadMore's codes.
    int ReadLine(std::string& line, int timeoutMs);
    // The answer to a text command: the first line within kAnswerTimeoutMs that is neither blank nor the
    // echo of the command.
    int ReadAnswerLine(std::string_view command, std::string& line);
    // Stores a received frame as the next block of the image: 0, 12 the last block, 13 a refusal, 16 a block
    // that does not fit where the image stands (more blocks came than were asked for), 4 anything else (the
    // position goes back to 0 after 4 and 16), 10 a cancel noticed after the block.
    int StoreBlock(const LinkReceiver::Frame& frame);
    void RequestStop();
    void TransferWorker();
    void Report(int code, int value);

    std::unique_ptr<LinkTransport> channel_;
    std::string portOverride_;
    std::string portPath_;
    int portOpenError_ = 0;
    int uploadTotal_ = 0;
    int uploadSent_ = 0;
    int uploadBlockStart_ = 0;
    int receivePosition_ = 0; // where the next received payload goes in the image
    LinkReceiver receiver_;
    std::vector<std::uint8_t> readBuffer_;
    std::function<void()> showPreparing_;
    std::function<void()> closePreparing_;

    std::mutex reportLock_;
    std::condition_variable reportDone_;
    ReportCallback report_;  // under reportLock_
    bool reporting_ = false; // a callback runs, on reportingThread_
    std::thread::id reportingThread_;

    platform::Event stopEvent_{platform::Event::Mode::Auto};
    platform::Event downloadStart_{platform::Event::Mode::Auto};
    platform::Event uploadStart_{platform::Event::Mode::Auto};
    // Set by StopLink while the worker is asked to end.
    platform::Event stopping_{platform::Event::Mode::Manual};
    // Ends every pause and every wait on the channel at once: set by a stop and by a cancel.
    platform::Event interrupt_{platform::Event::Mode::Manual};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> uploadBegun_{false}; // written by the worker, read by the owner after the end
    std::thread worker_;
    // Last, so that a write past its end leaves the object and a sanitizer sees it (the download fuzzer).
    DeviceImage image_{};
};
