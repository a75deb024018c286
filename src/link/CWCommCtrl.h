#pragma once

#include "link/CWDataQueue.h"
#include "platform/Event.h"
#include "platform/SerialPort.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A serial port channel: opens one port, configures it, and runs its ReaderThread, which performs every read
// and write of the port. Callers put bytes into the SendQueue with Write and take received chunks from the
// ReceiveQueue with ReadQueued; a received chunk ends when the line has been quiet for the read interval.
// OpenPort and Close run on the owner's thread while nothing else uses the channel; Write and ReadQueued on
// the one thread that drives the exchange; the receive callback runs on the ReaderThread.
class CWCommCtrl {
public:
    static constexpr int kReadBufferSize = 32768;
    static constexpr int kReopenDelayMs = 5000;

    CWCommCtrl();
    virtual ~CWCommCtrl();
    CWCommCtrl(const CWCommCtrl&) = delete;
    CWCommCtrl& operator=(const CWCommCtrl&) = delete;

    // 0 open and the ReaderThread running; 1 already open or the port cannot be opened (after a second
    // attempt 5000 ms later, or at once when the stop signal is set during that pause); 2 a configuration
    // step or the thread failed.
    int OpenPort(const std::string& name);
    // Stops the ReaderThread, empties the queues and closes the port: 0, or 2 when purging, dropping DTR or
    // closing failed (the channel is closed all the same).
    int Close();
    // Queues a copy of the bytes for the ReaderThread: 0, or 1 when the port is not open.
    int Write(int count, const std::uint8_t* bytes);
    // Takes what has been received, oldest first, as much as the buffer holds (count bytes); what does not
    // fit stays for the next call. count becomes the bytes delivered. 0, 3 when nothing is queued, 4 when
    // the channel is not open.
    int ReadQueued(int& count, std::uint8_t* buffer);
    // 0 (also when the port is not open), or 2 when the port rejects the settings.
    int SetFlowControl(int mode);
    // Read interval, read total multiplier and constant, write total multiplier and constant, in ms:
    // 0, or 2 when the port is not open.
    int SetTimeouts(int readInterval, int readTotalMultiplier, int readTotalConstant, int writeTotalMultiplier,
                    int writeTotalConstant);
    // Called on the ReaderThread after received bytes were queued. Set it before OpenPort.
    int SetReceiveCallback(std::function<void()> callback);
    // A manual-reset event that, once set, ends the pause between the two attempts of OpenPort (the link is
    // being stopped or cancelled); nullptr for none. It outlives the channel's use of it.
    void SetInterruptSignal(platform::Event* interrupt) { interrupt_ = interrupt; }

    bool IsOpen() const { return open_.load(); }
    // The system's error (errno) of the last failed attempt to open the port; EBUSY when another program
    // holds it, 0 when the port opened or a setting was refused. Owner's thread.
    int LastOpenError() const { return port_.LastOpenError(); }
    // True once the ReaderThread has ended because the line is gone (cable pulled): nothing more arrives.
    bool LineLost() const { return lineLost_.load(); }

protected:
    platform::Event* InterruptSignal() const { return interrupt_; }

private:
    int Attempt();
    void ReaderThread();
    void OnReceive();
    void QueueReceived(const std::uint8_t* bytes, int count);
    bool TakeNextSendChunk(std::unique_ptr<std::uint8_t[]>& chunk, int& count);

    platform::SerialPort port_;
    std::string portName_;
    std::atomic<bool> open_{false};
    std::atomic<bool> lineLost_{false};
    std::atomic<int> readInterval_{0};
    std::atomic<int> readTotalMultiplier_{0};
    std::atomic<int> readTotalConstant_{0};

    std::unique_ptr<platform::Event> stopEvent_;
    std::unique_ptr<platform::Event> writeRequest_;
    std::mutex sendLock_;
    std::mutex receiveLock_;
    std::thread readerThread_;
    std::function<void()> receiveCallback_;
    platform::Event* interrupt_ = nullptr;
    CWDataQueue ReceiveQueue;
    CWDataQueue SendQueue;
};
