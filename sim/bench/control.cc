// The control functions of quorsim/control.h over the one bench of the process.

#include <algorithm>

#include "bench/bench.h"
#include "quorsim/control.h"

namespace quorsim {
namespace {

Bench& B() {
    return Bench::Instance();
}

}  // namespace

void ResetBench() {
    B().Reset();
}

namespace journal {

std::vector<JournalEntry> Entries() {
    return B().Journal().Entries();
}

std::vector<JournalEntry> EntriesOf(int handle) {
    std::vector<JournalEntry> entries = B().Journal().Entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [handle](const JournalEntry& e) { return e.handle != handle; }),
                  entries.end());
    return entries;
}

std::size_t Count(const std::string& function, int handle) {
    const std::vector<JournalEntry> entries = B().Journal().Entries();
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const JournalEntry& e) {
            return e.function == function && (handle == kAnyHandle || e.handle == handle);
        }));
}

void Clear() {
    B().Journal().Clear();
}

}  // namespace journal

namespace failures {

void Inject(const FailureSpec& spec) {
    B().Failures().Add(spec);
}
void Clear() {
    B().Failures().Clear();
}
std::size_t Pending() {
    return B().Failures().Pending();
}

}  // namespace failures

namespace latency {

void Enable(bool enabled) {
    B().Latency().Enable(enabled);
}
void SetDefaultMs(std::uint32_t milliseconds) {
    B().Latency().SetDefaultMs(milliseconds);
}
void SetMs(const std::string& function, std::uint32_t milliseconds) {
    B().Latency().SetMs(function, milliseconds);
}
std::uint64_t ElapsedMs(int handle) {
    return B().Latency().ElapsedMs(handle);
}
std::uint64_t TotalElapsedMs() {
    return B().Latency().TotalElapsedMs();
}

}  // namespace latency

namespace phone {

void SetProfile(int handle, const PhoneProfile& profile) {
    if (SimulatedPhone* phone = B().Phone(handle)) {
        phone->Apply(profile);
    }
}

PhoneProfile Profile(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->Profile() : PhoneProfile{};
}

bool IsConnected(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr && phone->IsConnected();
}

std::optional<std::vector<std::uint8_t>> NvramRecord(int handle, const std::string& lid,
                                                     std::uint16_t recordIndex) {
    const SimulatedPhone* phone = B().Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    return phone->Record(lid, recordIndex);
}

bool SetNvramRecord(int handle, const std::string& lid, std::uint16_t recordIndex,
                    const std::vector<std::uint8_t>& bytes) {
    SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr && phone->SetRecord(lid, recordIndex, bytes);
}

PhoneRfState Rf(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->Rf() : PhoneRfState{};
}

void SetRf(int handle, const PhoneRfState& state) {
    if (SimulatedPhone* phone = B().Phone(handle)) {
        phone->SetRf(state);
    }
}

std::uint32_t CalibrationCompleteNotifications(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->CalibrationCompleteNotifications() : 0;
}

}  // namespace phone

namespace quorcore {

void SetVersion(const DllVersion& version) {
    B().SetQuorCoreVersion(version);
}

}  // namespace quorcore

namespace instrument {

void SetVersion(const DllVersion& version) {
    B().Instrument().SetVersion(version);
}
void SetMultiDutTestMode(std::uint32_t mode) {
    B().Instrument().SetMultiDutTestMode(mode);
}
void SetLastError(int handle, const S_INSTRUMENT_ERROR_STATUS_RECORD& record) {
    B().Instrument().SetLastError(handle, record);
}
void ClearLastError(int handle) {
    B().Instrument().ClearLastError(handle);
}
InstrumentConnection Connection(int handle) {
    return B().Instrument().Connection(handle);
}
SyncState Sync(int handle) {
    return B().Instrument().Sync(handle);
}
PsuState Psu(int handle) {
    return B().Instrument().Psu(handle);
}
int LockHolder() {
    return B().Instrument().LockHolder();
}
void SetLockTimeoutMs(std::uint32_t milliseconds) {
    B().Instrument().SetLockTimeoutMs(milliseconds);
}
void SetBarrierTimeoutMs(std::uint32_t milliseconds) {
    B().Instrument().SetBarrierTimeoutMs(milliseconds);
}
void SetBusAddress(const std::string& address) {
    B().Instrument().SetBusAddress(address);
}

}  // namespace instrument

namespace rf {

void SetSeed(std::uint64_t seed) {
    B().Rf().SetSeed(seed);
}
std::uint64_t Seed() {
    return B().Rf().Seed();
}
void SetGainErrorLimitDb(double limitDb) {
    B().Rf().SetGainErrorLimitDb(limitDb);
}
void SetNoiseSigmaDb(double sigmaDb) {
    B().Rf().SetNoiseSigmaDb(sigmaDb);
}
void SetPortLoss(int port, const PortLoss& loss) {
    B().Rf().SetPortLoss(port, loss);
}
double PathLossDb(int port, double frequencyMHz) {
    return B().Rf().PathLossDb(port, frequencyMHz);
}
PhoneRfTraits Traits(int handle) {
    return B().Rf().Traits(handle);
}
void SetTraits(int handle, const PhoneRfTraits& traits) {
    B().Rf().SetTraits(handle, traits);
}

std::optional<double> MeasuredUplinkPowerDbm(int handle, int port) {
    const SimulatedPhone* phone = B().Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    if (!state.transmitting) {
        return std::nullopt;
    }
    return B().Rf().UplinkAtInstrumentDbm(handle, state.txPowerDbm, port, state.frequencyMHz);
}

double ReportedDownlinkLevelDbm(int handle, int port, double frequencyMHz, double levelDbm) {
    return B().Rf().DownlinkReportedDbm(handle, levelDbm, port, frequencyMHz);
}

}  // namespace rf
}  // namespace quorsim
