#pragma once
// The phones' GPS receivers. A receiver answers each command with NMEA-style sentences from
// a thread of its own, as the target command library does: the callback runs on that thread,
// after the reply delay the knobs set, once per reply part. Closing a receiver (or resetting
// the bench) ends its thread and drops the replies not yet delivered; no thread outlives it.
// With the late-delivery knob a cancel or close first delivers the replies still due (late
// replies that reach the caller after its wait), and returns once they are delivered.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/quor_core_records.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"

namespace quorsim {
namespace wcn {

// The sentences a receiver with this truth and signal answers to a command sentence (with or
// without its checksum and line end); nothing for a command it does not know.
std::optional<std::string> GpsReplyText(const std::string& command, const GpsTruth& truth,
                                        const std::optional<GpsSignal>& signal,
                                        std::optional<double> cnrDbHz);
// A sentence "$<body>*<checksum>\r\n".
std::string NmeaSentence(const std::string& body);

class GpsReceivers {
  public:
    static GpsReceivers& Instance();
    ~GpsReceivers();
    void Reset();

    bool Open(int handle);
    bool Close(int handle);
    bool IsOpen(int handle);
    void Cancel(int handle);
    int Delivered(int handle);
    // Queues the reply to a command; false when the receiver is closed.
    bool Send(int handle, const std::string& command,
              QUORCalibrationLibrary::GpsCommandCallback callback, void* userData);

  private:
    struct Delivery {
        std::chrono::steady_clock::time_point due;
        std::vector<std::string> parts;
        std::size_t reportedLength = 0;  // 0: each part's own length
        QUORCalibrationLibrary::GpsCommandCallback callback = nullptr;
        void* userData = nullptr;
    };
    struct Receiver {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Delivery> pending;
        std::condition_variable drained;
        bool open = false;
        bool stopping = false;
        bool delivering = false;
        int delivered = 0;
        std::thread worker;
    };
    void Run(Receiver& receiver);
    void Stop(Receiver& receiver);
    // Delivers the pending replies now when the handle's knobs ask for late delivery.
    void DeliverLate(int handle, Receiver& receiver);

    std::array<Receiver, kHandleCount> m_receivers;
};

}  // namespace wcn
}  // namespace quorsim
