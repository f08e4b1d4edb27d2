/*
 * Keeps the AFC state of the DUTs behind one mutex and lets DUTs on one instrument share a
 * command, so that one performs it and the rest take over its result. A shared frame runs
 * BeginShared, then ReportShared from the performer, then EndShared; m_changed wakes the DUTs that
 * wait for arrivals or for the result. A handle outside the valid range gets a neutral answer and
 * changes nothing. The functions in mmrf_afc forward to the single instance.
 */
#include "bench/mmrf/mmrf_afc_state.h"

#include <algorithm>
#include <chrono>

#include "bench/model/bench.h"

#include "quorsim/mmrf_afc.h"

namespace quorsim {
namespace {

// The rounds a DUT holding the instrument runs on its own are kept apart from the shared
// ones, by DUT and group.
constexpr unsigned int kOwnRoundGroup = 1u << 31;
// The low 16 bits of a round key's first part hold the group, so a group has to fit in them.
// Handle 3 alone in group 5 gets 0x80030005, and masking with 0xFFFF gives 5 again.
constexpr unsigned int kRoundGroupBits = 0xFFFFu;

}  // namespace

MmrfAfcState& MmrfAfcState::Instance() {
    static MmrfAfcState state;
    return state;
}

void MmrfAfcState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts.fill(Dut{});
    m_rounds.clear();
    m_sharedTimeoutMs = 60000;
    m_changed.notify_all();
}

std::optional<QUORCalibrationLibrary::EnAfcPreset> MmrfAfcState::EnAfc(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[static_cast<std::size_t>(handle)].enAfc : std::nullopt;
}

void MmrfAfcState::SetEnAfc(int handle, const QUORCalibrationLibrary::EnAfcPreset& preset) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[static_cast<std::size_t>(handle)].enAfc = preset;
        // A new preset has not been initiated yet, so the flag of the previous one must not
        // survive it.
        m_duts[static_cast<std::size_t>(handle)].enAfcInitiated = false;
    }
}

bool MmrfAfcState::EnAfcInitiated(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) && m_duts[static_cast<std::size_t>(handle)].enAfcInitiated;
}

void MmrfAfcState::SetEnAfcInitiated(int handle, bool initiated) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[static_cast<std::size_t>(handle)].enAfcInitiated = initiated;
    }
}

std::uint32_t MmrfAfcState::RxAfcStatus(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_duts[static_cast<std::size_t>(handle)].rxAfcStatus : 0;
}

void MmrfAfcState::SetRxAfcStatus(int handle, std::uint32_t status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[static_cast<std::size_t>(handle)].rxAfcStatus = status;
    }
}

int MmrfAfcState::RxAfcSlopeStep(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // -1 stands for "no step set" as well as for an invalid handle.
    return Valid(handle) ? m_duts[static_cast<std::size_t>(handle)].rxAfcSlopeStep : -1;
}

void MmrfAfcState::SetRxAfcSlopeStep(int handle, int step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_duts[static_cast<std::size_t>(handle)].rxAfcSlopeStep = step;
    }
}

// Joins the DUT to the round of its next frame in the group and returns true when this DUT has to
// perform the command. Blocks until enough DUTs have arrived or the timeout ends.
bool MmrfAfcState::BeginShared(int handle, unsigned int group) {
    if (!Valid(handle)) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    // A DUT that holds the instrument for itself is alone on it: the others wait for the
    // instrument, not at the round, so the round is its own and it performs it at once.
    if (Bench::Instance().Instrument().LockHolder() == handle) {
        const unsigned int own = kOwnRoundGroup | (static_cast<unsigned int>(handle) << 16) | group;
        // Own rounds count under their own key, so framesBegun[group] stays put and the DUT's next
        // shared frame still meets the round the others are at.
        const std::pair<unsigned int, unsigned int> key{own, dut.framesBegun[own]++};
        dut.open = key;
        Round& round = m_rounds[key];
        round.arrived.insert(handle);
        round.performer = handle;
        ++dut.performed[group];
        return true;
    }
    // Rounds match by count: the first frame of group 5 on handles 0 and 1 gives both the key {5,
    // 0}, the second {5, 1}.
    const unsigned int round = dut.framesBegun[group]++;
    const std::pair<unsigned int, unsigned int> key{group, round};
    dut.open = key;
    Round& shared = m_rounds[key];
    shared.arrived.insert(handle);
    if (shared.performer == kAnyHandle) {
        shared.performer = handle;  // the first to arrive performs it
        ++dut.performed[group];
    }
    m_changed.notify_all();
    // The command runs once every DUT on the instrument has come to it (or the wait ends).
    m_changed.wait_for(lock, std::chrono::milliseconds(m_sharedTimeoutMs),
                       [this, &key] { return m_rounds[key].arrived.size() >= Participants(); });
    // Looked up again by key, since Reset may have cleared the map during the wait and left the
    // reference dangling.
    return m_rounds[key].performer == handle;
}

std::size_t MmrfAfcState::Participants() const {
    std::size_t count = 0;
    for (int h = 0; h < kHandleCount; ++h) {
        const InstrumentConnection connection = Bench::Instance().Instrument().Connection(h);
        count += connection.initialised && connection.connected ? 1 : 0;
    }
    return std::max<std::size_t>(count, 1);
}

void MmrfAfcState::ReportShared(int handle, bool done) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    if (!dut.open) {
        return;
    }
    Round& shared = m_rounds[*dut.open];
    // The performer's first report stands; later ones, and those of other DUTs, are ignored.
    if (shared.performer == handle && !shared.done) {
        shared.done = done;
        m_changed.notify_all();
    }
}

bool MmrfAfcState::EndShared(int handle, unsigned int group) {
    if (!Valid(handle)) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    // Masking lets an own round, whose key also carries the handle, match the plain group.
    if (!dut.open || (dut.open->first & kRoundGroupBits) != group) {
        return false;
    }
    const std::pair<unsigned int, unsigned int> key = *dut.open;
    // The frame is closed before any wait, so a second EndShared without a new BeginShared returns
    // false at once.
    dut.open.reset();
    Round& shared = m_rounds[key];
    if (shared.performer == handle) {
        // A performer that ends without a report counts as failed; setting the result releases the
        // waiting DUTs before their timeout.
        if (!shared.done) {
            shared.done = false;
            m_changed.notify_all();
        }
        return *shared.done;
    }
    if (shared.performer == kAnyHandle) {
        return false;  // nobody performs the round: nothing to wait for
    }
    const bool reported =
        m_changed.wait_for(lock, std::chrono::milliseconds(m_sharedTimeoutMs),
                           [this, &key] { return m_rounds[key].done.has_value(); });
    return reported && *m_rounds[key].done;
}

void MmrfAfcState::SetSharedTimeoutMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A wait that is already running keeps the timeout it started with.
    m_sharedTimeoutMs = milliseconds;
}

unsigned int MmrfAfcState::SharedPerformed(int handle, unsigned int group) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Valid(handle)) {
        return 0;
    }
    const auto& performed = m_duts[static_cast<std::size_t>(handle)].performed;
    const auto at = performed.find(group);
    return at != performed.end() ? at->second : 0;
}

namespace mmrf_afc {

void SetRxAfcStatus(int handle, std::uint32_t status) {
    MmrfAfcState::Instance().SetRxAfcStatus(handle, status);
}
void SetRxAfcSlopeStep(int handle, int step) {
    MmrfAfcState::Instance().SetRxAfcSlopeStep(handle, step);
}
void SetSharedCommandTimeoutMs(std::uint32_t milliseconds) {
    MmrfAfcState::Instance().SetSharedTimeoutMs(milliseconds);
}
unsigned int SharedCommandsPerformed(int handle, unsigned int group) {
    return MmrfAfcState::Instance().SharedPerformed(handle, group);
}

}  // namespace mmrf_afc
}  // namespace quorsim
