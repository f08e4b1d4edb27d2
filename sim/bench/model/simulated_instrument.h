#pragma once
// The simulated instrument shared by every handle: connection per DUT (occupy, initialise,
// reset, disconnect, de-initialise), the lock and release of the shared instrument, the
// multi-DUT test mode, sync phases, the barrier at which DUTs wait for each other, each
// DUT's last-error record, and the power supply.
//
// Bus traffic goes to the start record's log sink and the abort query is polled, both on
// the calling thread and never under the instrument's own lock.
//
// A barrier releases its waiters once every connected DUT waits at it or at a later
// barrier (a DUT that failed its task waits at the end barrier and never comes back to the
// earlier one); a DUT that disconnects or de-initialises stops counting. A wait that still
// cannot end fails after the barrier time-out.
//
// The lock is granted in the order the DUTs asked for it, so no DUT is passed over however
// many share the tester. A request fails after the lock time-out, counted on the bench's
// simulated timeline when the latency model runs (the holders' simulated time before it is
// granted) and in real time in any case (a holder that never lets go); the last-error record
// then names the wait and the holder's handle. The instrument library documents no time-out
// for its lock, so by default a request waits until it is granted (or the run is stopped).

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bench/model/failure_injector.h"
#include "bench/model/latency_model.h"
#include "platform/instrument_records.h"
#include "quorsim/control.h"

namespace quorsim {

inline constexpr std::uint32_t kLockWaitsUntilGranted = 0xFFFFFFFFu;

using QUORCalibrationLibrary::PFN_INSTRUMENT_ABORT_QUERY;
using QUORCalibrationLibrary::PFN_INSTRUMENT_LOG_SINK;
using QUORCalibrationLibrary::S_PSU_START_RECORD;

class SimulatedInstrument {
  public:
    SimulatedInstrument();
    // The timeline on which the lock's holding and waiting times run; null for none.
    void AttachTimeline(LatencyModel* timeline);
    void Reset();

    int Occupy(int handle);
    int Initialize(int handle, const S_INSTRUMENT_START_RECORD* record, unsigned int recordSize);
    int GetLastError(int handle, S_INSTRUMENT_ERROR_STATUS_RECORD* record);
    int ResetInstrument(int handle);
    int Disconnect(int handle);
    int Deinitialize(int handle);
    static const char* TypeName(unsigned int deviceType);
    int MultiDutTestMode(int handle, unsigned int* mode);
    int WaitOtherDuts(int handle, unsigned int barrier);
    int EnterSyncPhase(int handle, unsigned int phase, unsigned int group, unsigned int option);
    int LeaveSyncPhase(int handle, unsigned int phase, unsigned int group, unsigned int option);
    int SetSyncReady(int handle, unsigned int ready);
    // The multi-port fast-hopping mode of the newest generation: on for the connection.
    int EnableMultiPortFhc(int handle);
    int Lock(int handle);
    int Unlock(int handle);
    int ReleaseShared(int handle, unsigned int releaseMode, const char* resourceName);
    int PsuInitialize(int handle, const S_PSU_START_RECORD* record, unsigned int recordSize);
    int PsuDeinitialize(int handle);

    // A failure found outside the instrument's own state (a measurement): leaves the
    // last-error record and returns `result`.
    int Fail(int handle, int result, const std::string& detail);

    // An injected failure of a call leaves its last-error record.
    void RecordInjectedFailure(int handle, const std::string& function,
                               const InjectedFailure& failure);

    DllVersion Version() const;
    void SetVersion(const DllVersion& version);
    void SetMultiDutTestMode(std::uint32_t mode);
    void SetLastError(int handle, const S_INSTRUMENT_ERROR_STATUS_RECORD& record);
    void ClearLastError(int handle);
    InstrumentConnection Connection(int handle) const;
    SyncState Sync(int handle) const;
    PsuState Psu(int handle) const;
    int LockHolder() const;
    std::vector<int> LockWaiters() const;
    void SetLockTimeoutMs(std::uint32_t milliseconds);
    void SetBarrierTimeoutMs(std::uint32_t milliseconds);
    void SetBusAddress(const std::string& address);

  private:
    struct Callbacks {
        void* context = nullptr;
        PFN_INSTRUMENT_LOG_SINK logSink = nullptr;
        PFN_INSTRUMENT_ABORT_QUERY abortQuery = nullptr;
    };
    struct BusExchange {
        std::string command;
        std::string response;  // empty for a command without an answer
    };
    struct Dut {
        InstrumentConnection connection;
        Callbacks callbacks;
        std::optional<S_INSTRUMENT_ERROR_STATUS_RECORD> lastError;
        SyncState sync;
        PsuState psu;
        unsigned int waitingBarrier = 0;  // 0 when not waiting
    };
    enum class WaitEnd { kDone, kTimedOut, kAborted };

    static bool IsParticipant(const Dut& dut);
    int FailLocked(int handle, int result, const std::string& detail);
    void LeaveLocked(int handle);
    // Frees the lock when the handle holds it.
    void ReleaseLockLocked(int handle);
    void SettleBarriersLocked();
    template <typename Done>
    WaitEnd WaitLocked(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       int handle, std::uint32_t timeoutMs, Done done);
    // Wakes the first in line for the lock, the only waiter that can take it.
    void WakeNextInLineLocked();
    // Outside the lock. False when the abort query asked to stop.
    bool TalkOnBus(const Callbacks& callbacks, const std::string& address,
                   const std::vector<BusExchange>& exchanges) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // One a handle, so that a release wakes the one DUT whose turn it is, not all of them.
    std::array<std::condition_variable, kHandleCount> m_lockTurn;
    std::array<Dut, kHandleCount> m_duts;
    int m_lockHolder = kAnyHandle;
    int m_lastHolder = kAnyHandle;  // the holder before the present one, for a failed wait
    std::deque<int> m_lockQueue;    // the handles asking for the lock, first come first
    LatencyModel* m_timeline = nullptr;
    std::uint32_t m_multiDutTestMode = 0;
    std::uint32_t m_lockTimeoutMs = kLockWaitsUntilGranted;
    std::uint32_t m_barrierTimeoutMs = 60000;
    std::string m_busAddress;
    DllVersion m_version;
};

}  // namespace quorsim
