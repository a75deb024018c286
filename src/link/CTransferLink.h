#pragma once

#include "data/DeviceImage.h"
#include "link/LinkTransport.h"
#include "platform/Event.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

// The device link of one phonebook: the transfer channel, the DeviceImage, the TransferWorker thread with its
// stop, download-start and upload-start events, the CancelEvent, and every step of the transfer protocol.
// StartTransfer, StopLink and RestartTerminal run on the owner's thread (the user-interface thread, or the
// command line's main thread); Cancel on any thread; the worker runs RunDownload and RunUpload and reports
// progress and the end through the report callback, called on the worker thread.
class CTransferLink {
public:
    enum Direction { kUpload = 0, kDownload = 1 };
    // First argument of the report callback; the second is a LinkResult (ends) or a byte count (progress).
    static constexpr int kDownloadEnded = 1;
    static constexpr int kUploadEnded = 2;
    static constexpr int kProgress = 3;

    static constexpr int kAnswerTimeoutMs = 3000;
    static constexpr int kWakeUpSeconds = 60;

    using ReportCallback = std::function<void(int code, int value)>;
    // Fills an image cleared to zero bytes from the phonebook (the store's WriteDeviceImage): 0 on success.
    using FillImage = std::function<int(DeviceImage& image)>;

    CTransferLink();
    // Runs the steps on the given channel (tests script one).
    explicit CTransferLink(std::unique_ptr<LinkTransport> channel);
    // Stops a running transfer first: the worker ends after its current frame.
    ~CTransferLink();
    CTransferLink(const CTransferLink&) = delete;
    CTransferLink& operator=(const CTransferLink&) = delete;

    // A port path that replaces the search for the terminal's USB hardware id (the program's --port).
    void SetPortOverride(std::string path) { portOverride_ = std::move(path); }
    // Set before StartTransfer; it is called until StopLink returns.
    void SetReportCallback(ReportCallback callback) { report_ = std::move(callback); }
    // Called on the owner's thread around the wake-up: the preparing notice is shown, then closed.
    void SetPreparingHooks(std::function<void()> show, std::function<void()> close);

    // Prepares the terminal and starts the worker on a download (kDownload) or an upload (kUpload, the
    // image filled by fill). A LinkResult: 0 started; otherwise the caller calls StopLink. While a previous
    // transfer has not been stopped, 8 without touching anything.
    int StartTransfer(int direction, const FillImage& fill = {});
    // Stops the worker, sends the EndFrame, waits 500 ms and closes the port. After every StartTransfer.
    void StopLink();
    // The progress dialog's cancel: the transfer ends with 10 after its current frame. From another thread
    // during StartTransfer, it also ends the wake-up (StartTransfer then returns 10).
    void Cancel() { cancelEvent_.Set(); }
    // True from a StartTransfer that created the worker until StopLink.
    bool Busy() const { return worker_.joinable(); }

    // Read it once the end was reported, or before a transfer.
    DeviceImage& Image() { return image_; }

    // The steps, public for tests.
    int Prepare();
    void SendTextFrame(std::string_view text);
    int SendFramedCommand(std::string_view text);
    // answerExpected: the chunk may open with the terminal's answer frame (only the first of a download).
    int ReceiveDataFrame(std::string_view text, bool answerExpected);
    int RunDownload();
    int RunUpload();

    // The restart exchange after a successful upload, on a channel of its own (the view's).
    static void RestartTerminal(LinkTransport& channel, const std::string& portOverride = {});
    // The PUT_FILE line with the local time stamp of when.
    static std::string UploadLine(std::time_t when);

private:
    static int FindPort(LinkTransport& channel, const std::string& portOverride, std::string& name);
    int WakeUp();
    void TransferWorker();
    void Report(int code, int value);

    std::unique_ptr<LinkTransport> channel_;
    std::string portOverride_;
    DeviceImage image_{};
    int uploadTotal_ = 0;
    int uploadSent_ = 0;
    int uploadBlockStart_ = 0;
    int receivePosition_ = 0; // where the next received payload goes in the image
    ReportCallback report_;
    std::function<void()> showPreparing_;
    std::function<void()> closePreparing_;
    platform::Event stopEvent_{platform::Event::Mode::Auto};
    platform::Event downloadStart_{platform::Event::Mode::Auto};
    platform::Event uploadStart_{platform::Event::Mode::Auto};
    platform::Event cancelEvent_{platform::Event::Mode::Auto};
    std::thread worker_;
};
