// The control functions of quorsim/control.h over the one bench of the process.

#include <algorithm>

#include "bench/file/bench_file.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "quorsim/control.h"

namespace quorsim {
namespace {

// Shorthand for the single bench of the process. Nothing below keeps the reference between calls.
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
    // The filter works on a copy: remove_if moves the wanted entries forward in their old order
    // and erase drops the leftover tail, so the journal itself keeps the entries of the other
    // handles.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [handle](const JournalEntry& e) { return e.handle != handle; }),
                  entries.end());
    return entries;
}

std::size_t Count(const std::string& function, int handle) {
    const std::vector<JournalEntry> entries = B().Journal().Entries();
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const JournalEntry& e) {
            // The name must match exactly. With entries A on handle 0, A on handle 1 and B on
            // handle 0, counting A gives 2 for kAnyHandle and 1 for handle 0.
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
bool Enabled() {
    return B().Latency().Enabled();
}
void SetDefaultMs(std::uint32_t milliseconds) {
    B().Latency().SetDefaultMs(milliseconds);
}
void SetKindMs(CallKind kind, std::uint32_t milliseconds) {
    B().Latency().SetKindMs(kind, milliseconds);
}
CallKind KindOf(const std::string& function) {
    // A static lookup by name: it needs no bench, unlike the settings around it.
    return LatencyModel::KindOf(function);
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
std::uint32_t KindMs(CallKind kind) {
    return B().Latency().KindMs(kind);
}
void SetSampleMs(std::uint32_t milliseconds) {
    B().Latency().SetSampleMs(milliseconds);
}
std::uint64_t TesterElapsedMs(int handle) {
    return B().Latency().TesterElapsedMs(handle);
}
std::uint64_t TesterHeldMs(int handle) {
    return B().Latency().TesterHeldMs(handle);
}
std::uint64_t MakespanMs() {
    return B().Latency().MakespanMs();
}

}  // namespace latency

namespace phone {

void SetProfile(int handle, const PhoneProfile& profile) {
    // A handle without a phone is skipped silently, with no sign to the caller. SetRf and SetIq do
    // the same.
    if (SimulatedPhone* phone = B().Phone(handle)) {
        phone->Apply(profile);
    }
}

PhoneProfile Profile(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    // A missing phone gives a default PhoneProfile, which a caller cannot tell from a phone left
    // at the defaults. The other readers of this namespace that return plain structs, vectors or
    // numbers answer a missing phone in the same way.
    return phone != nullptr ? phone->Profile() : PhoneProfile{};
}

bool IsConnected(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr && phone->IsConnected();
}

std::optional<std::vector<std::uint8_t>> NvramRecord(int handle, const std::string& lid,
                                                     std::uint16_t recordIndex) {
    const SimulatedPhone* phone = B().Phone(handle);
    // Here a missing phone can be told from an empty record: it gives nullopt, not a vector of no
    // bytes.
    if (phone == nullptr) {
        return std::nullopt;
    }
    return phone->Record(lid, recordIndex);
}

bool SetNvramRecord(int handle, const std::string& lid, std::uint16_t recordIndex,
                    const std::vector<std::uint8_t>& bytes) {
    SimulatedPhone* phone = B().Phone(handle);
    // The short circuit keeps SetRecord from running on a null pointer, so false covers both a
    // missing phone and a false from SetRecord.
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

GsmTxDataRecord GsmTxData(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->TxData() : GsmTxDataRecord{};
}

std::vector<std::int16_t> GmskWantedPower(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->GmskWantedPower() : std::vector<std::int16_t>{};
}

GsmTxDataRecordWide GsmTxDataWide(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->TxDataWide() : GsmTxDataRecordWide{};
}

std::vector<PhoneRfState> GsmSweepSteps(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->SweepSteps() : std::vector<PhoneRfState>{};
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
// The lock calls take no handle and speak for the instrument as a whole, while the connection,
// sync and supply states above are asked per handle.
int LockHolder() {
    return B().Instrument().LockHolder();
}
std::vector<int> LockWaiters() {
    return B().Instrument().LockWaiters();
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

namespace truth {

PhoneTruth Of(int handle) {
    return B().Rf().Truth(handle);
}
// The truth is replaced as a whole. To change one field, take the value from Of, edit it and hand
// it back.
void Set(int handle, const PhoneTruth& truth) {
    B().Rf().SetTruth(handle, truth);
}
void SetSeed(int handle, std::uint64_t seed) {
    B().Rf().SetPhoneSeed(handle, seed);
}
std::uint64_t SeedOf(int handle) {
    return B().Rf().PhoneSeed(handle);
}

}  // namespace truth

namespace rf {

void SetSeed(std::uint64_t seed) {
    B().Rf().SetBenchSeed(seed);
}
std::uint64_t Seed() {
    return B().Rf().BenchSeed();
}
void SetNoise(const NoiseSigma& sigma) {
    B().Rf().SetNoise(sigma);
}
void SetTrueLoss(int handle, int port, int direction, const std::vector<LossPoint>& table) {
    B().Rf().SetTrueLoss(handle, port, direction, table);
}
// The true loss belongs to a port, while ConfiguredLossDb below is asked by RAT. CurrentPort gives
// the port needed to compare the two.
double TrueLossDb(int handle, int port, int direction, std::uint32_t frequency) {
    return B().Rf().TrueLossDb(handle, port, direction, frequency);
}
double ConfiguredLossDb(int handle, SimRat rat, int direction, std::uint32_t frequency) {
    // The last argument is 1 only for direction 2; any other direction passes 0.
    return B().RfPorts().ConfiguredLossDb(handle, rat, direction, frequency,
                                          direction == 2 ? 1 : 0);
}
int CurrentPort(int handle, SimRat rat, int direction) {
    // The qualified name picks the function of the outer namespace that takes the bench; this one
    // only adds the bench to the arguments.
    return quorsim::CurrentPort(B(), handle, rat, direction);
}
double AntennaTxDbm(int handle, SimRat rat, int band, const TxCommand& command,
                    double frequencyMHz) {
    // The power comes from the phone's truth and the command given, with no look at the phone's
    // own RF state, so it can be asked for a command the phone never ran.
    return TxOutputDbm(B().Rf().Truth(handle), rat, band, command, frequencyMHz);
}

std::optional<std::vector<double>> MeasuredSlotPowersDbm(int handle) {
    return MeasureSlotPowersDbm(B(), handle);
}
std::optional<double> MeasuredFrequencyErrorHz(int handle) {
    return MeasureFrequencyErrorHz(B(), handle);
}
std::optional<IqFigures> MeasuredIq(int handle) {
    return MeasureIq(B(), handle);
}
// Follows the level in receiver order: at the antenna, then the raw reading for the path and LNA
// state, then noise, then the rounding to a reported value. nullopt means that RxRawLevelDbm had
// no raw level for this combination.
std::optional<double> ReportedLevelDbm(int handle, SimRat rat, int band, int path, int lnaState,
                                       double frequencyMHz) {
    // Having no level at the antenna is not a failure. It becomes kSilentDbm and goes through the
    // same receiver steps.
    const double antenna =
        AntennaLevelDbm(B(), handle, rat, path, frequencyMHz).value_or(kSilentDbm);
    // One copy of the truth serves both receiver steps, so the raw level and its rounding use the
    // same phone data.
    const PhoneTruth truth = B().Rf().Truth(handle);
    const std::optional<double> raw =
        RxRawLevelDbm(truth, rat, band, path, lnaState, antenna, frequencyMHz);
    if (!raw) {
        return std::nullopt;
    }
    // Noise has to go in before quantising, or the result would no longer sit on a reportable
    // step. For a raw level of -80.4 and noise of 0.3, the value quantised is -80.1.
    return QuantisedReportDbm(truth, rat, band, path,
                              *raw + B().Rf().Noise(handle, NoiseQuantity::kRxLevel));
}

}  // namespace rf

namespace phone {

IqSettings Iq(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    return phone != nullptr ? phone->Iq() : IqSettings{};
}
void SetIq(int handle, const IqSettings& settings) {
    if (SimulatedPhone* phone = B().Phone(handle)) {
        phone->SetIq(settings);
    }
}
int CapId(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    if (phone == nullptr) {
        return 0;
    }
    // The crystal's default is read from the RF model at each call and handed to the phone, so a
    // changed truth takes part in the next answer.
    return phone->CapId(B().Rf().Truth(handle).crystal.defaultCapId);
}
std::uint16_t ThermistorAdc(int handle) {
    // The phone serves only as a test that the handle has one; the reading is worked out from the
    // truth alone.
    if (B().Phone(handle) == nullptr) {
        return 0;
    }
    return ThermistorAdcOf(B().Rf().Truth(handle));
}

std::optional<std::uint16_t> DetectorReading(int handle) {
    const SimulatedPhone* phone = B().Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    // This is a copy, so the checks and the calculation below see the same slots.
    const PhoneRfState state = phone->Rf();
    // front() on an empty list is undefined, so the slots are tested as well as the transmit flag.
    if (!state.transmitting || state.slots.empty()) {
        return std::nullopt;
    }
    const PhoneTruth truth = B().Rf().Truth(handle);
    // Only the first slot counts. Its command is turned into an output power by the same
    // TxOutputDbm that AntennaTxDbm uses, and the detector model reads that power.
    return quorsim::DetectorReading(
        truth, state.rat, state.band,
        TxOutputDbm(truth, state.rat, state.band, state.slots.front(), state.frequencyMHz));
}

}  // namespace phone

namespace instrument {

// The generator is kept in the bench's InstrumentRfState, apart from the Instrument object that
// the earlier functions of this namespace use.
GeneratorState Generator(int handle) {
    return B().InstrumentRfState().Generator(handle);
}
void SetGenerator(int handle, const GeneratorState& state) {
    B().InstrumentRfState().SetGenerator(handle, state);
}

}  // namespace instrument
namespace bench_file {

bool Load(const std::string& path, std::string* error) {
    return ApplyBenchFile(B(), path, error);
}

}  // namespace bench_file
namespace gsm {
std::optional<double> UplinkMHz(int band, std::uint32_t arfcn) {
    return GsmUplinkMHz(band, arfcn);
}
std::optional<double> DownlinkMHz(int band, std::uint32_t arfcn) {
    return GsmDownlinkMHz(band, arfcn);
}
}  // namespace gsm
}  // namespace quorsim
