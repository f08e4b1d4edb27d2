/*
 * Plays a radio tester shared by several DUTs: connections with logged bus talk, a last error per
 * DUT, barriers and sync phases, a lock granted in order of request, and a power supply. One mutex
 * guards the state; methods ending in Locked expect it held, and the callers' callbacks run with
 * it released. A DUT is occupied, then initialised, and takes part in locks and barriers while
 * connected. Disconnect and Deinitialize end its waits and free what others wait for. An attached
 * timeline applies lock and barrier waits to simulated time as well.
 */
#include "bench/model/simulated_instrument.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <set>

#include "bench/model/result_codes.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace {

// The longest a waiting call sleeps before it asks its abort query again.
constexpr auto kAbortPollInterval = std::chrono::milliseconds(20);
// Bounds the search for a path's end when the text has no terminator.
constexpr std::size_t kMaxPathLength = 4096;
// The one resource name ReleaseShared accepts.
constexpr const char* kSharedInstrumentName = "GINST";
constexpr const char* kDefaultBusAddress = "GPIB0::20::INSTR";
constexpr DllVersion kDefaultVersion{2, 5, 7, 0};

struct TypeNameRow {
    unsigned int deviceType;
    const char* name;
};

// Searched by number in TypeName, so the rows' order carries no meaning.
constexpr TypeNameRow kTypeNames[] = {
    {0, "QSIM-RCT100"},  {1, "QSIM-RCT200"}, {2, "QSIM-RCT300"}, {3, "QSIM-RCT500"},
    {4, "QSIM-RCT500X"}, {5, "QSIM-RCT800"}, {6, "QSIM-RCT900"}, {7, "QSIM-PSU10"},
};

// The sink takes a va_list, so this wrapper builds one from plain arguments. The list ends when
// the call returns, so a sink must format at once and not keep it.
int CallLogSink(PFN_INSTRUMENT_LOG_SINK sink, void* context, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = sink(context, format, args);
    va_end(args);
    return result;
}

// Null becomes an empty string and a longer path is cut at kMaxPathLength characters.
std::wstring CopyPath(const wchar_t* path) {
    if (path == nullptr) {
        return std::wstring();
    }
    return std::wstring(path, wcsnlen(path, kMaxPathLength));
}

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

}  // namespace

SimulatedInstrument::SimulatedInstrument() {
    Reset();
}

// Kept as a plain pointer and not owned, so it must stay valid while attached. Null turns the
// simulated-time part of locks and barriers off. Reset leaves it attached.
void SimulatedInstrument::AttachTimeline(LatencyModel* timeline) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeline = timeline;
}

// Threads may be waiting while this runs. The records are overwritten in place, so the references
// those waits hold stay valid and their conditions see the cleared state: a barrier wait ends as
// done, a lock wait as not initialised.
void SimulatedInstrument::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Dut& dut : m_duts) {
        dut = Dut{};
    }
    m_lockHolder = kAnyHandle;
    m_lastHolder = kAnyHandle;
    m_lockQueue.clear();
    m_multiDutTestMode = 0;
    m_lockTimeoutMs = kLockWaitsUntilGranted;
    m_barrierTimeoutMs = 60000;
    m_busAddress = kDefaultBusAddress;
    m_version = kDefaultVersion;
    m_changed.notify_all();
    // Lock waiters sleep on a condition variable of their own handle, which m_changed does not
    // reach.
    for (std::condition_variable& turn : m_lockTurn) {
        turn.notify_all();
    }
}

// Both flags are needed, because Disconnect clears only the second. Only participants are waited
// for at barriers and may take the lock.
bool SimulatedInstrument::IsParticipant(const Dut& dut) {
    return dut.connection.initialised && dut.connection.connected;
}

// Replaces the DUT's last error and hands the result back, so a failing path can end in one
// return. It indexes without a check: the handle must be valid and the mutex held.
int SimulatedInstrument::FailLocked(int handle, int result, const std::string& detail) {
    const InstrumentFailureInfo info = InstrumentFailure(result);
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    CopyToField(record.itemText, sizeof(record.itemText), "Simulated instrument");
    record.code = info.code;
    record.kind = QUORCalibrationLibrary::kInstrumentStatusKindError;
    CopyToField(record.message, sizeof(record.message), info.message);
    CopyToField(record.extraMessage, sizeof(record.extraMessage), detail);
    m_duts[static_cast<std::size_t>(handle)].lastError = record;
    return result;
}

// Takes the mutex itself, so a method that already holds it must call FailLocked instead or it
// would deadlock.
int SimulatedInstrument::Fail(int handle, int result, const std::string& detail) {
    if (!ValidHandle(handle)) {
        return result;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return FailLocked(handle, result, detail);
}

// Unlike FailLocked it takes code and text from the injected failure, not from the result table,
// and names the function as the item.
void SimulatedInstrument::RecordInjectedFailure(int handle, const std::string& function,
                                                const InjectedFailure& failure) {
    if (!ValidHandle(handle)) {
        return;
    }
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    CopyToField(record.itemText, sizeof(record.itemText), function);
    record.code = failure.errorCode;
    record.kind = QUORCalibrationLibrary::kInstrumentStatusKindError;
    CopyToField(record.message, sizeof(record.message), failure.errorText);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].lastError = record;
}

// Returns false once the abort query asks to stop. The query comes before a command, so earlier
// exchanges are already in the log. Call it without the mutex, as both callbacks are outside code
// that may take time or call back into the instrument.
bool SimulatedInstrument::TalkOnBus(const Callbacks& callbacks, const std::string& address,
                                    const std::vector<BusExchange>& exchanges) const {
    for (const BusExchange& exchange : exchanges) {
        if (callbacks.abortQuery != nullptr && callbacks.abortQuery(callbacks.context) != 0) {
            return false;
        }
        if (callbacks.logSink == nullptr) {
            continue;
        }
        CallLogSink(callbacks.logSink, callbacks.context, "%s << %s", address.c_str(),
                    exchange.command.c_str());
        // Commands that give no answer have an empty response and log one line only.
        if (!exchange.response.empty()) {
            CallLogSink(callbacks.logSink, callbacks.context, "%s >> %s", address.c_str(),
                        exchange.response.c_str());
        }
    }
    return true;
}

// Waits until done() holds, the time is up or the abort query says stop. The lock is held on entry
// and on return, but is released in between, so callers must look at shared state again
// afterwards.
template <typename Done>
SimulatedInstrument::WaitEnd SimulatedInstrument::WaitLocked(std::unique_lock<std::mutex>& lock,
                                                             std::condition_variable& changed,
                                                             int handle, std::uint32_t timeoutMs,
                                                             Done done) {
    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the time, so a condition that already holds succeeds even
    // with a timeout of 0.
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return WaitEnd::kTimedOut;
        }
        // Copied under the lock, because Deinitialize may clear the stored callbacks while the
        // query runs unlocked.
        const Callbacks callbacks = m_duts[static_cast<std::size_t>(handle)].callbacks;
        if (callbacks.abortQuery != nullptr) {
            lock.unlock();
            const int stop = callbacks.abortQuery(callbacks.context);
            lock.lock();
            if (stop != 0) {
                return WaitEnd::kAborted;
            }
            // A notification sent while the lock was released found nobody sleeping. Without this
            // second test the thread would sleep on although its condition holds.
            if (done()) {
                break;
            }
        }
        // With a timeout of 50 ms and no notification it wakes after about 20, 40 and 50 ms.
        changed.wait_until(lock, std::min(deadline, now + kAbortPollInterval));
    }
    return WaitEnd::kDone;
}

// Sets the flag that both Initialize and PsuInitialize demand. Occupying twice changes nothing.
int SimulatedInstrument::Occupy(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].connection.occupied = true;
    return kInstrumentOk;
}

// Works in three stages: checks and copies under the mutex, bus talk without it, and the result
// stored under it again. A failed or stopped call leaves the connection fields as they were, so a
// DUT connected before stays connected.
int SimulatedInstrument::Initialize(int handle, const S_INSTRUMENT_START_RECORD* record,
                                    unsigned int recordSize) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    Callbacks callbacks;
    std::string address;
    std::vector<BusExchange> exchanges;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Null and size are checked before a field is read, since a record of another size would
        // have another layout.
        if (record == nullptr || recordSize != sizeof(S_INSTRUMENT_START_RECORD)) {
            return FailLocked(handle, kInstrumentInvalidArgument,
                              Format("start record size %u, expected %zu", recordSize,
                                     sizeof(S_INSTRUMENT_START_RECORD)));
        }
        if (!m_duts[static_cast<std::size_t>(handle)].connection.occupied) {
            return FailLocked(handle, kInstrumentNotOccupied, "VANTIX_OccupyHandler first");
        }
        callbacks = Callbacks{record->handle, record->logSink, record->abortQuery};
        address = m_busAddress;
        // The DUT number in the identity counts from 1: dutIndex 0 answers as DUT1.
        exchanges = {
            {"*RST", ""},
            {"*CLS", ""},
            {"*IDN?",
             Format("QUOR-SIM,%s,DUT%u,%u.%u.%u", TypeName(record->ggeDeviceType),
                    record->dutIndex + 1, m_version.major, m_version.minor, m_version.build)},
            {"SYST:ERR?", "0,\"No error\""},
        };
    }
    const bool completed = TalkOnBus(callbacks, address, exchanges);

    std::lock_guard<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    if (!completed) {
        return FailLocked(handle, kInstrumentAborted, "initialisation stopped");
    }
    dut.connection.initialised = true;
    dut.connection.connected = true;
    // Counts completed initialisations only; a stopped one has returned above.
    ++dut.connection.initializeCount;
    dut.connection.record = *record;
    // Kept as a string of the instrument's own, so a later reader does not depend on the caller's
    // text.
    dut.connection.cfgPath = CopyPath(record->cfgPath);
    dut.callbacks = callbacks;
    m_changed.notify_all();
    return kInstrumentOk;
}

// Reading does not clear the record, so a second call returns the same one. Failures of this call
// are not stored themselves, which keeps the error being asked for intact.
int SimulatedInstrument::GetLastError(int handle, S_INSTRUMENT_ERROR_STATUS_RECORD* record) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (record == nullptr) {
        return kInstrumentInvalidArgument;
    }
    const Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    if (!dut.lastError) {
        return kInstrumentNoLastError;
    }
    *record = *dut.lastError;
    return kInstrumentOk;
}

// A reset over the bus: it logs its commands and raises a counter, but leaves lock, barriers and
// sync phases alone, unlike Reset.
int SimulatedInstrument::ResetInstrument(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    Callbacks callbacks;
    std::string address;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Dut& dut = m_duts[static_cast<std::size_t>(handle)];
        if (!IsParticipant(dut)) {
            return FailLocked(handle, kInstrumentNotInitialised, "reset needs a connection");
        }
        callbacks = dut.callbacks;
        address = m_busAddress;
    }
    const bool completed = TalkOnBus(callbacks, address, {{"*RST", ""}, {"*OPC?", "1"}});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!completed) {
        return FailLocked(handle, kInstrumentAborted, "reset stopped");
    }
    ++m_duts[static_cast<std::size_t>(handle)].connection.resetCount;
    return kInstrumentOk;
}

// Takes a DUT out of everything others could wait for. The caller must clear its connected flag
// first: a DUT that still counts as a participant would keep barriers closed and its own lock
// request waiting.
void SimulatedInstrument::LeaveLocked(int handle) {
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    ReleaseLockLocked(handle);
    // Wakes this DUT's own pending Lock call, which then finds itself disconnected and fails.
    m_lockTurn[static_cast<std::size_t>(handle)].notify_all();
    // Ends this DUT's own barrier wait, which returns as done.
    dut.waitingBarrier = 0;
    dut.sync.inPhase = false;
    dut.sync.entered.clear();
    // The DUT that leaves may have been the last one missing, so barriers are judged again without
    // it.
    SettleBarriersLocked();
    m_changed.notify_all();
}

// Keeps the occupied and initialised flags and the callbacks; Initialize connects the DUT again.
int SimulatedInstrument::Disconnect(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].connection.connected = false;
    LeaveLocked(handle);
    return kInstrumentOk;
}

// Also gives up the occupation, so Occupy must come before the next Initialize. The power supply's
// state and the last error stay.
int SimulatedInstrument::Deinitialize(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    dut.connection.occupied = false;
    dut.connection.initialised = false;
    dut.connection.connected = false;
    dut.callbacks = Callbacks{};
    LeaveLocked(handle);
    return kInstrumentOk;
}

const char* SimulatedInstrument::TypeName(unsigned int deviceType) {
    for (const TypeNameRow& row : kTypeNames) {
        if (row.deviceType == deviceType) {
            return row.name;
        }
    }
    // A text and not null, so the result can go straight into a format string.
    return "Unknown instrument type";
}

// Needs no connection, as the mode belongs to the bench and not to a DUT.
int SimulatedInstrument::MultiDutTestMode(int handle, unsigned int* mode) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (mode == nullptr) {
        return FailLocked(handle, kInstrumentInvalidArgument, "null mode");
    }
    *mode = m_multiDutTestMode;
    return kInstrumentOk;
}

// Opens complete barriers, lowest first, until none is left. A DUT waiting at a higher barrier
// counts as past the lower ones. With three DUTs at 1, 2 and 2, barrier 1 opens and frees the
// first; barrier 2 then stays shut until that DUT arrives there.
void SimulatedInstrument::SettleBarriersLocked() {
    for (;;) {
        // An ordered set, so the search below meets the lowest barrier first.
        std::set<unsigned int> barriers;
        for (const Dut& dut : m_duts) {
            if (IsParticipant(dut) && dut.waitingBarrier != 0) {
                barriers.insert(dut.waitingBarrier);
            }
        }
        unsigned int complete = 0;
        for (const unsigned int barrier : barriers) {
            const bool everyoneThere =
                std::all_of(m_duts.begin(), m_duts.end(), [barrier](const Dut& dut) {
                    return !IsParticipant(dut) || dut.waitingBarrier >= barrier;
                });
            if (everyoneThere) {
                complete = barrier;
                break;
            }
        }
        // Ends the loop. It must come to this, since a pass that opens a barrier clears at least
        // one waiting DUT.
        if (complete == 0) {
            return;
        }
        std::vector<int> released;
        for (std::size_t index = 0; index < m_duts.size(); ++index) {
            // Frees only the DUTs at exactly this barrier; those at higher ones go on waiting.
            if (m_duts[index].waitingBarrier == complete) {
                m_duts[index].waitingBarrier = 0;
                released.push_back(static_cast<int>(index));
            }
        }
        // On the simulated line too, no DUT leaves the barrier before the last arrived.
        if (m_timeline != nullptr) {
            m_timeline->AlignClocks(released);
        }
        m_changed.notify_all();
    }
}

int SimulatedInstrument::WaitOtherDuts(int handle, unsigned int barrier) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // 0 marks a DUT that waits nowhere, so it cannot name a barrier.
    if (barrier == 0) {
        return FailLocked(handle, kInstrumentInvalidArgument, "barrier 0");
    }
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    if (!IsParticipant(dut)) {
        return kInstrumentOk;  // not connected: nobody to line up with
    }
    dut.waitingBarrier = barrier;
    // Settled before sleeping, because the last DUT to arrive must free the others and itself.
    SettleBarriersLocked();
    // A release sets the value to 0, and so do a disconnect and a bench reset; they all end the
    // wait as done.
    const WaitEnd end = WaitLocked(lock, m_changed, handle, m_barrierTimeoutMs,
                                   [&dut, barrier] { return dut.waitingBarrier != barrier; });
    if (end == WaitEnd::kDone) {
        return kInstrumentOk;
    }
    // Withdrawn, or later arrivals would count this DUT as present although it has gone.
    dut.waitingBarrier = 0;
    return FailLocked(handle,
                      end == WaitEnd::kAborted ? kInstrumentAborted : kInstrumentBarrierTimeout,
                      Format("barrier %u", barrier));
}

// Phases are remembered by phase and group, so a DUT can be in several at once. The option is
// recorded but plays no part in matching the leave call.
int SimulatedInstrument::EnterSyncPhase(int handle, unsigned int phase, unsigned int group,
                                        unsigned int option) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    if (!IsParticipant(dut)) {
        return FailLocked(handle, kInstrumentNotInitialised, "sync phase needs a connection");
    }
    dut.sync.entered.insert({phase, group});
    dut.sync.inPhase = true;
    dut.sync.phase = phase;
    dut.sync.group = group;
    dut.sync.option = option;
    ++dut.sync.enterCount;
    return kInstrumentOk;
}

int SimulatedInstrument::LeaveSyncPhase(int handle, unsigned int phase, unsigned int group,
                                        unsigned int option) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    // The erase doubles as the check. No connection is tested, but a disconnect has emptied the
    // list, so leaving after it fails here.
    if (dut.sync.entered.erase({phase, group}) == 0) {
        return FailLocked(handle, kInstrumentNotInSyncPhase,
                          Format("leave phase %u group %u option %u", phase, group, option));
    }
    // After entering two phases and leaving one the DUT is still in phase. The phase and group
    // fields keep the values entered last.
    dut.sync.inPhase = !dut.sync.entered.empty();
    ++dut.sync.leaveCount;
    return kInstrumentOk;
}

// Checks the connection and stores nothing.
int SimulatedInstrument::EnableMultiPortFhc(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!IsParticipant(m_duts[static_cast<std::size_t>(handle)])) {
        return FailLocked(handle, kInstrumentNotInitialised, "multi-port FHC needs a connection");
    }
    return kInstrumentOk;
}

int SimulatedInstrument::SetSyncReady(int handle, unsigned int ready) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    if (!IsParticipant(dut)) {
        return FailLocked(handle, kInstrumentNotInitialised, "sync ready needs a connection");
    }
    // Any value but 0 means ready.
    dut.sync.ready = ready != 0;
    return kInstrumentOk;
}

// Requests queue up and are granted in order. The wait runs in real time first; with a timeline
// attached, the simulated wait is then held against the same limit. Failures leave the lock
// untouched and this DUT out of the queue.
int SimulatedInstrument::Lock(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!IsParticipant(m_duts[static_cast<std::size_t>(handle)])) {
        return FailLocked(handle, kInstrumentNotInitialised, "lock needs a connection");
    }
    // Not counted: locking twice still needs a single Unlock.
    if (m_lockHolder == handle) {
        return kInstrumentOk;
    }
    m_lockQueue.push_back(handle);
    const Dut& dut = m_duts[static_cast<std::size_t>(handle)];
    // Waits on the handle's own condition variable, so a release wakes the next in line and not
    // all of them. The lock must be free and this DUT at the front, which stops a late request
    // from overtaking.
    const WaitEnd end = WaitLocked(lock, m_lockTurn[static_cast<std::size_t>(handle)], handle,
                                   m_lockTimeoutMs, [this, handle, &dut] {
                                       // A bench reset or a disconnect ends the wait too.
                                       return !IsParticipant(dut) ||
                                              (m_lockHolder == kAnyHandle && !m_lockQueue.empty() &&
                                               m_lockQueue.front() == handle);
                                   });
    // Leaves the queue on every outcome, as a DUT that gave up at the front would block those
    // behind it. It is searched for because a bench reset may have emptied the queue already.
    const auto queued = std::find(m_lockQueue.begin(), m_lockQueue.end(), handle);
    if (queued != m_lockQueue.end()) {
        m_lockQueue.erase(queued);
    }
    // The next in line may be the one that can go now.
    WakeNextInLineLocked();
    // Tested before the wait's outcome, because a disconnect or reset ends the wait as done and
    // would otherwise be taken for a grant.
    if (!IsParticipant(dut)) {
        return FailLocked(handle, kInstrumentNotInitialised, "lock needs a connection");
    }
    if (end == WaitEnd::kAborted) {
        return FailLocked(handle, kInstrumentAborted, "lock request stopped");
    }
    // After a real timeout this is the DUT holding the lock now. In the simulated case below
    // nobody holds it, so the last holder is reported instead.
    int holder = m_lockHolder;
    bool timedOut = end == WaitEnd::kTimedOut;
    // With a limit of 5000 ms and a simulated wait of 7000 ms the request fails although the lock
    // is free.
    if (!timedOut && m_timeline != nullptr && m_timeline->TesterWaitMs(handle) > m_lockTimeoutMs) {
        // Granted in real time, but on the simulated line the holders before it kept the
        // tester longer than this DUT would wait.
        m_timeline->GiveUpTester(handle, m_lockTimeoutMs);
        holder = m_lastHolder;
        timedOut = true;
    }
    if (timedOut) {
        return FailLocked(
            handle, kInstrumentLockTimeout,
            Format("instrument lock not granted after waiting %u ms; held by handle %d",
                   m_lockTimeoutMs, holder));
    }
    // The mutex has been held since the wait ended, so no other DUT can have taken the lock in
    // between, even though the next in line was already woken.
    m_lockHolder = handle;
    if (m_timeline != nullptr) {
        m_timeline->GrantTester(handle);
    }
    return kInstrumentOk;
}

// Does nothing unless this DUT holds the lock, which lets Unlock, ReleaseShared and LeaveLocked
// call it without asking first.
void SimulatedInstrument::ReleaseLockLocked(int handle) {
    if (m_lockHolder != handle) {
        return;
    }
    m_lockHolder = kAnyHandle;
    // Remembered for the timeout message of a DUT that gives up in simulated time.
    m_lastHolder = handle;
    if (m_timeline != nullptr) {
        m_timeline->ReleaseTester(handle);
    }
    WakeNextInLineLocked();
}

// Only a nudge: the woken DUT tests its condition itself and sleeps on if the lock is taken.
void SimulatedInstrument::WakeNextInLineLocked() {
    if (!m_lockQueue.empty()) {
        m_lockTurn[static_cast<std::size_t>(m_lockQueue.front())].notify_one();
    }
}

int SimulatedInstrument::Unlock(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unlocking without holding the lock is harmless and never frees another DUT's lock.
    ReleaseLockLocked(handle);
    return kInstrumentOk;
}

// Releases the same lock as Unlock, addressed by name. The name must match exactly, and the mode
// appears only in the error text.
int SimulatedInstrument::ReleaseShared(int handle, unsigned int releaseMode,
                                       const char* resourceName) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (resourceName == nullptr) {
        return FailLocked(handle, kInstrumentInvalidArgument, "null resource name");
    }
    if (std::strcmp(resourceName, kSharedInstrumentName) != 0) {
        return FailLocked(handle, kInstrumentUnknownResource,
                          Format("resource %s, mode %u", resourceName, releaseMode));
    }
    ReleaseLockLocked(handle);
    return kInstrumentOk;
}

// Follows the stages of Initialize and needs the handle occupied, but not the instrument
// connected. Its callbacks serve this talk only; the DUT's stored ones, which later waits query,
// stay unchanged.
int SimulatedInstrument::PsuInitialize(int handle, const S_PSU_START_RECORD* record,
                                       unsigned int recordSize) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    Callbacks callbacks;
    std::string address;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (record == nullptr || recordSize != sizeof(S_PSU_START_RECORD)) {
            return FailLocked(handle, kInstrumentInvalidArgument,
                              Format("power-supply record size %u, expected %zu", recordSize,
                                     sizeof(S_PSU_START_RECORD)));
        }
        if (!m_duts[static_cast<std::size_t>(handle)].connection.occupied) {
            return FailLocked(handle, kInstrumentNotOccupied, "VANTIX_OccupyHandler first");
        }
        callbacks = Callbacks{record->handle, record->logSink, record->abortQuery};
        address = m_busAddress;
    }
    const bool completed = TalkOnBus(
        callbacks, address,
        {{"*IDN?", Format("QUOR-SIM,%s,PSU", TypeName(record->psuDeviceType))}, {"OUTP ON", ""}});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!completed) {
        return FailLocked(handle, kInstrumentAborted, "power-supply initialisation stopped");
    }
    PsuState& psu = m_duts[static_cast<std::size_t>(handle)].psu;
    psu.initialised = true;
    psu.deviceType = record->psuDeviceType;
    psu.cfgPath = CopyPath(record->cfgPath);
    return kInstrumentOk;
}

// Clears the flag only; device type and path stay readable through Psu.
int SimulatedInstrument::PsuDeinitialize(int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].psu.initialised = false;
    return kInstrumentOk;
}

DllVersion SimulatedInstrument::Version() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_version;
}

// Shows in the identity answer of the next Initialize.
void SimulatedInstrument::SetVersion(const DllVersion& version) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = version;
}

// Stored as given; callers see it the next time they ask for the mode.
void SimulatedInstrument::SetMultiDutTestMode(std::uint32_t mode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multiDutTestMode = mode;
}

// Stores the record as it is, without the lookup FailLocked makes, and replaces the one before.
void SimulatedInstrument::SetLastError(int handle, const S_INSTRUMENT_ERROR_STATUS_RECORD& record) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].lastError = record;
}

void SimulatedInstrument::ClearLastError(int handle) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].lastError.reset();
}

// Copied under the mutex, so the fields belong together. A bad handle gives a default record,
// which looks like a DUT that never connected.
InstrumentConnection SimulatedInstrument::Connection(int handle) const {
    if (!ValidHandle(handle)) {
        return InstrumentConnection{};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].connection;
}

SyncState SimulatedInstrument::Sync(int handle) const {
    if (!ValidHandle(handle)) {
        return SyncState{};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].sync;
}

PsuState SimulatedInstrument::Psu(int handle) const {
    if (!ValidHandle(handle)) {
        return PsuState{};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].psu;
}

// kAnyHandle means the lock is free. The answer may be out of date once the mutex is released.
int SimulatedInstrument::LockHolder() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lockHolder;
}

// In the order they will be served; the holder is not among them.
std::vector<int> SimulatedInstrument::LockWaiters() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<int>(m_lockQueue.begin(), m_lockQueue.end());
}

// A wait under way keeps its real deadline, but the simulated check and the message after it read
// the new value.
void SimulatedInstrument::SetLockTimeoutMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lockTimeoutMs = milliseconds;
}

// Applies to barrier waits that start afterwards; one under way keeps its deadline.
void SimulatedInstrument::SetBarrierTimeoutMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_barrierTimeoutMs = milliseconds;
}

// Bus talk works on a copy taken at its start, so a change shows from the next call on.
void SimulatedInstrument::SetBusAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busAddress = address;
}

}  // namespace quorsim
