/*
 * Simulates a GPS receiver per phone. Send builds the reply from the bench's truth and the signal
 * on air, cuts it into parts and queues it; a worker thread per receiver passes the parts to the
 * callback once they are due. Open starts the worker, and Close and Reset end it through Stop. The
 * receiver's mutex guards the queue and flags, wake rouses the worker, and drained tells waiters
 * that a delivery has ended. Callbacks run on the worker, which Stop joins, so a callback must not
 * close or reset its own receiver.
 */
#include "bench/wcn/gps_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace wcn {
namespace {

// Empty fields are kept and there is always at least one, so asked[0] below exists even for an
// empty command: "a,,b" gives three fields, "" gives one.
std::vector<std::string> Fields(const std::string& body) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = body.find(',', start);
        fields.push_back(body.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

std::string Join(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += (i == 0 ? "" : ",") + fields[i];
    }
    return text;
}

constexpr int kSystemGps = 1;
constexpr int kSystemGlonass = 2;
constexpr int kSystemBds = 3;

// The CNR of a CW reply: the signal's, when it is a tone of the asked type and system.
std::string CwCnrText(const std::optional<GpsSignal>& signal, std::optional<double> cnr, int type,
                      int system) {
    // A tone of type 2 counts whatever its system; for the other types the system must match too.
    // Anything else reads 0.0.
    const bool heard = signal && cnr && signal->mode == 1 && signal->type == type &&
                       (type == 2 || signal->system == system);
    return Format("%.1f", heard ? *cnr : 0.0);
}

// One GSV group of a system: two satellites without signal, then the radiated one when the
// signal is of this system.
std::string GsvSentences(const char* talker, int system, const std::optional<GpsSignal>& signal,
                         std::optional<double> cnr) {
    // The sentence's SNR field holds 00 to 99 dB-Hz: a carrier that is no number is not heard,
    // one past the field reads at its end.
    const bool heard =
        signal && cnr && std::isfinite(*cnr) && signal->mode == 2 && signal->system == system;
    const int wanted = heard ? signal->satellite : 0;
    std::vector<std::string> satellites;
    for (int filler = 1; satellites.size() < 2; ++filler) {
        if (filler != wanted) {
            satellites.push_back(Format("%02d,30,100,", filler + 40));
        }
    }
    // The cast drops the fraction: 41.7 prints as 41, 120 as 99 and -3 as 0.
    if (heard) {
        satellites.push_back(
            Format("%02d,45,120,%d", wanted, static_cast<int>(std::clamp(*cnr, 0.0, 99.0))));
    }
    // The header carries the number of satellites, 2 or 3, so it is written after the list is
    // complete.
    return NmeaSentence(Format("%s,1,1,%02zu,", talker, satellites.size()) + Join(satellites));
}

}  // namespace

// Takes the body with or without its leading $, so the sentence never starts with two.
std::string NmeaSentence(const std::string& body) {
    const std::string bare = !body.empty() && body[0] == '$' ? body.substr(1) : body;
    return "$" + bare + "*" + NmeaChecksum(bare) + "\r\n";
}

// XOR of the characters between $ and *, as two hex digits: "AB" gives 41 xor 42 = 03. Stopping at
// * lets a whole sentence be passed as well.
std::string NmeaChecksum(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) {
        if (c == '$') {
            continue;
        }
        if (c == '*') {
            break;
        }
        sum ^= static_cast<unsigned char>(c);
    }
    return Format("%02X", sum);
}

std::optional<std::string> GpsReplyText(const std::string& command, const GpsTruth& truth,
                                        const std::optional<GpsSignal>& signal,
                                        std::optional<double> cnrDbHz) {
    // The command's own checksum is cut off and not compared; without a * the whole command is
    // taken.
    const std::string body = command.substr(0, command.find('*'));
    const std::vector<std::string> asked = Fields(body);
    const std::string drift = Format("%.3f", truth.clockDrift);
    if (asked[0] == "$PKVR809" && asked.size() >= 2) {
        const int what = std::atoi(asked[1].c_str());
        const bool l5 = what == 8 || what == 72;
        // A third field of 1 or 2 picks GLONASS or BDS; a missing or different one means GPS.
        const int system = asked.size() >= 3 && asked[2] == "1"   ? kSystemGlonass
                           : asked.size() >= 3 && asked[2] == "2" ? kSystemBds
                                                                  : kSystemGps;
        std::vector<std::string> fields(12, "0");
        fields[0] = "PKVR809";
        fields[1] = asked[1];
        // The positions depend on the request: 8 puts the CNR in field 6 and the drift in field
        // 10, 72 puts them in 6 and 9, and any other number in 3 and 7.
        const std::size_t cnrField = l5 ? 6 : 3;
        fields[cnrField] = CwCnrText(signal, cnrDbHz, l5 ? 2 : 1, system);
        fields[cnrField + (what == 72 ? 3 : 4)] = drift;
        return NmeaSentence(Join(fields));
    }
    if (asked[0] == "$PKVR817" && asked.size() >= 2) {
        const bool l5 = asked[1] == "3";
        const int system = asked.size() >= 3 && asked[2] == "1"   ? kSystemGlonass
                           : asked.size() >= 3 && asked[2] == "2" ? kSystemBds
                                                                  : kSystemGps;
        return NmeaSentence(std::string("PKVR817,") + (l5 ? "4," : "2,") +
                            CwCnrText(signal, cnrDbHz, l5 ? 2 : 1, system));
    }
    if (asked[0] == "$PKVR810") {
        // The drift comes first: a reader may stop at the wanted satellite.
        return NmeaSentence("PKVRCKD," + drift) +
               GsvSentences("GPGSV", kSystemGps, signal, cnrDbHz) +
               GsvSentences("GLGSV", kSystemGlonass, signal, cnrDbHz) +
               GsvSentences("BDGSV", kSystemBds, signal, cnrDbHz);
    }
    return std::nullopt;
}

GpsReceivers& GpsReceivers::Instance() {
    static GpsReceivers receivers;
    return receivers;
}

// A std::thread destroyed while joinable ends the program, so the workers are joined first.
GpsReceivers::~GpsReceivers() {
    Reset();
}

void GpsReceivers::Reset() {
    for (Receiver& receiver : m_receivers) {
        // Stop locks the mutex itself and joins the worker, so it runs before the lock is taken;
        // after it no delivery in progress can add to the cleared count.
        Stop(receiver);
        std::lock_guard<std::mutex> lock(receiver.mutex);
        receiver.delivered = 0;
    }
}

// With the knob set, makes all queued replies due now and waits until the worker has handed them
// over, so they arrive before the caller goes on to drop the queue.
void GpsReceivers::DeliverLate(int handle, Receiver& receiver) {
    if (WcnBench::Instance().KnobsOf(handle).gpsLateDelivery == 0) {
        return;
    }
    std::unique_lock<std::mutex> lock(receiver.mutex);
    // Without a worker nobody would signal drained, and the wait below would not end.
    if (!receiver.worker.joinable()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    for (Delivery& delivery : receiver.pending) {
        delivery.due = now;
    }
    receiver.wake.notify_all();
    receiver.drained.wait(lock, [&] {
        // The queue is already empty while the last reply is being handed over, hence the
        // delivering flag. A stop from another thread ends the wait too.
        return (receiver.pending.empty() && !receiver.delivering) || receiver.stopping;
    });
}

int GpsReceivers::Delivered(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return 0;
    }
    Receiver& receiver = m_receivers[static_cast<std::size_t>(handle)];
    std::lock_guard<std::mutex> lock(receiver.mutex);
    // Counts callbacks, not commands: a reply cut into 3 parts adds 3.
    return receiver.delivered;
}

int GpsRepliesDelivered(int handle) {
    return GpsReceivers::Instance().Delivered(handle);
}

void GpsReceivers::Stop(Receiver& receiver) {
    {
        // The flags change under the mutex so that the worker can't miss them between its check
        // and its wait. Queued replies are dropped without a callback.
        std::lock_guard<std::mutex> lock(receiver.mutex);
        receiver.open = false;
        receiver.stopping = true;
        receiver.pending.clear();
    }
    receiver.wake.notify_all();
    receiver.drained.notify_all();
    // Joined without the mutex, which the worker needs in order to finish. A delivery already
    // under way still hands over its remaining parts.
    if (receiver.worker.joinable()) {
        receiver.worker.join();
    }
    std::lock_guard<std::mutex> lock(receiver.mutex);
    // Cleared only after the join, or the worker might miss the stop; a later Open can then start
    // a new one.
    receiver.stopping = false;
}

bool GpsReceivers::Open(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return false;
    }
    Receiver& receiver = m_receivers[static_cast<std::size_t>(handle)];
    std::lock_guard<std::mutex> lock(receiver.mutex);
    // Opening an open receiver changes nothing and still succeeds.
    if (!receiver.open) {
        receiver.open = true;
        if (!receiver.worker.joinable()) {
            receiver.worker = std::thread([this, &receiver] { Run(receiver); });
        }
    }
    return true;
}

bool GpsReceivers::Close(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return false;
    }
    Receiver& receiver = m_receivers[static_cast<std::size_t>(handle)];
    // Must come before Stop, which empties the queue. Closing a receiver that isn't open succeeds
    // as well.
    DeliverLate(handle, receiver);
    Stop(receiver);
    return true;
}

bool GpsReceivers::IsOpen(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return false;
    }
    Receiver& receiver = m_receivers[static_cast<std::size_t>(handle)];
    std::lock_guard<std::mutex> lock(receiver.mutex);
    return receiver.open;
}

void GpsReceivers::Cancel(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return;
    }
    Receiver& receiver = m_receivers[static_cast<std::size_t>(handle)];
    DeliverLate(handle, receiver);
    std::lock_guard<std::mutex> lock(receiver.mutex);
    // The receiver stays open. A reply the worker has already taken from the queue is still
    // delivered in full.
    receiver.pending.clear();
}

bool GpsReceivers::Send(int handle, const std::string& command,
                        QUORCalibrationLibrary::GpsCommandCallback callback, void* userData) {
    if (handle < 0 || handle >= kHandleCount || !IsOpen(handle)) {
        return false;
    }
    const Knobs knobs = WcnBench::Instance().KnobsOf(handle);
    const Truth truth = WcnBench::Instance().TruthOf(handle);
    std::optional<GpsSignal> signal;
    WcnBench::Instance().With(
        handle, [&](Truth&, Knobs&, WcnBench::WifiState&, WcnBench::BtState&,
                    WcnBench::InstrumentState& instrument) { signal = instrument.gps; });
    std::optional<double> cnr;
    if (signal) {
        cnr = GpsCnr(handle, signal->system, signal->satellite);
    }
    std::optional<std::string> text = GpsReplyText(command, truth.gps, signal, cnr);
    if (!text || knobs.gpsNoReply || callback == nullptr) {
        return true;  // the receiver took the command; no reply comes
    }
    // Put in front before the checksum knob is applied, so this sentence's checksum is spoiled
    // with the others.
    if (knobs.gpsXvtStop && command.rfind("$PKVR810", 0) == 0) {
        *text = NmeaSentence("PKVRXVT,1,1") + *text;
    }
    if (knobs.gpsBadChecksum) {
        // Every checksum's last digit off by one bit.
        for (std::size_t star = text->find('*'); star != std::string::npos;
             star = text->find('*', star + 1)) {
            if (star + 2 < text->size()) {
                char& digit = (*text)[star + 2];
                // A last digit 0 becomes 1 and any other becomes 0, so the checksum always
                // differs: *40 turns into *41 and *4A into *40.
                digit = digit == '0' ? '1' : '0';
            }
        }
    }
    // Cuts the CR LF of the last sentence only; earlier sentences keep theirs.
    if (knobs.gpsNoLineEnd && text->size() >= 2) {
        text->resize(text->size() - 2);
    }
    Delivery delivery;
    delivery.due = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(std::max(knobs.gpsReplyDelayMs, 0));
    const std::size_t parts = static_cast<std::size_t>(std::max(knobs.gpsSplitParts, 1));
    // Rounded up, so the size is at least 1 and the loop below advances. Fewer parts than asked
    // can result: 10 characters in 5 parts make five of 2, but in 4 parts they make 3, 3, 3, 1 and
    // in 6 parts only five of 2.
    const std::size_t size = (text->size() + parts - 1) / parts;
    for (std::size_t start = 0; start < text->size(); start += size) {
        delivery.parts.push_back(text->substr(start, size));
    }
    if (knobs.gpsFullLength) {
        delivery.reportedLength = sizeof(QUORCalibrationLibrary::S_GPS_CMD_T::text);
    }
    delivery.callback = callback;
    delivery.userData = userData;
    Receiver& receiver = m_receivers[static_cast<std::size_t>(handle)];
    {
        // A close between the check above and now has ended the worker: nothing is queued.
        std::lock_guard<std::mutex> lock(receiver.mutex);
        if (!receiver.open) {
            return false;
        }
        receiver.pending.push_back(std::move(delivery));
    }
    receiver.wake.notify_all();
    return true;
}

void GpsReceivers::Run(Receiver& receiver) {
    std::unique_lock<std::mutex> lock(receiver.mutex);
    while (!receiver.stopping) {
        if (receiver.pending.empty()) {
            receiver.wake.wait(lock);
            continue;
        }
        // Only the front is looked at, so replies keep the order they were sent in: one due at
        // once waits behind one due in 500 ms.
        const auto due = receiver.pending.front().due;
        if (std::chrono::steady_clock::now() < due) {
            // A wake-up may come early, from a new reply, a stop or a due time moved forward, so
            // the loop checks everything again.
            receiver.wake.wait_until(lock, due);
            continue;
        }
        Delivery delivery = std::move(receiver.pending.front());
        receiver.pending.pop_front();
        // Set before the mutex is released, so DeliverLate doesn't take the empty queue for a
        // finished delivery. Releasing it lets the callback call Send or IsOpen without blocking
        // itself.
        receiver.delivering = true;
        lock.unlock();
        for (const std::string& part : delivery.parts) {
            QUORCalibrationLibrary::S_GPS_CMD_T reply{};
            // One character is kept for the terminating zero; a longer part is cut.
            const std::size_t length = std::min(part.size(), sizeof(reply.text) - 1);
            std::memcpy(reply.text, part.data(), length);
            if (delivery.reportedLength != 0) {
                // The blanks fill the text to its end, leaving no terminating zero, so the reader
                // has to go by the length.
                std::memset(reply.text + length, ' ', sizeof(reply.text) - length);
            }
            reply.length = static_cast<std::uint32_t>(
                delivery.reportedLength != 0 ? delivery.reportedLength : length);
            delivery.callback(&reply, 0, delivery.userData);
            // Counted after the callback has returned, so Delivered never includes a part still
            // being handled.
            std::lock_guard<std::mutex> count(receiver.mutex);
            ++receiver.delivered;
        }
        lock.lock();
        receiver.delivering = false;
        receiver.drained.notify_all();
    }
}

}  // namespace wcn
}  // namespace quorsim
