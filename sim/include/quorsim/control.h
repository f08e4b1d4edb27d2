#pragma once
// Control of the simulated bench behind the stand-ins of QuorCore, QuorApp and
// QUORInstrumentLibrary. Tests link the bench library and, through these functions, reset
// the bench, shape the phones and the RF model, inject failures and read back what the
// stand-ins were asked and what the phones hold. The stand-ins themselves are reached only
// through the calibration library's binding layer.
//
// Handles are the DUT handle ids 0 to 31; a function given another id does nothing and
// answers a default value. Call ResetBench only while no stand-in call is in flight.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

using QUORCalibrationLibrary::E_CDDC_RAT_ARRAY;
using QUORCalibrationLibrary::S_INSTRUMENT_ERROR_STATUS_RECORD;
using QUORCalibrationLibrary::S_INSTRUMENT_START_RECORD;

inline constexpr int kHandleCount = 32;
inline constexpr int kAnyHandle = -1;

// Every phone, the instrument, the RF model, the journal, the failures and the latency model
// back to their defaults.
void ResetBench();

struct DllVersion {
    unsigned int major = 0;
    unsigned int minor = 0;
    unsigned int build = 0;
    unsigned int revision = 0;
};

// One call a stand-in received: its C name, the handle id it named (kAnyHandle for calls
// without one) and its key arguments as "name=value" pairs separated by blanks.
struct JournalEntry {
    std::uint64_t sequence = 0;
    std::string function;
    int handle = kAnyHandle;
    std::string fields;
};

namespace journal {
// Oldest first; the journal keeps the latest 200,000 calls.
std::vector<JournalEntry> Entries();
std::vector<JournalEntry> EntriesOf(int handle);
std::size_t Count(const std::string& function, int handle = kAnyHandle);
void Clear();
}  // namespace journal

// Makes a named call fail. Calls are counted from the moment of injection, only those of
// `handle` when it is given. A failing call does nothing but return `result` (a call that
// returns a text returns an empty text); a QuorCore or QuorApp command then has `errorText`
// as the text of that result, an instrument call leaves a last-error record with `errorCode`
// and `errorText`.
struct FailureSpec {
    std::string function;
    unsigned int nthCall = 1;  // 1: the next matching call
    unsigned int times = 1;    // consecutive failing calls; 0: every call from the nth on
    int handle = kAnyHandle;
    int result = 1;
    std::string errorText;
    std::uint32_t errorCode = 5011;
};

namespace failures {
void Inject(const FailureSpec& spec);
void Clear();
// Injected failures that have not fired all their times yet.
std::size_t Pending();
}  // namespace failures

// Simulated time: each call charges its latency to its handle's clock. Off by default; no
// call ever sleeps.
namespace latency {
void Enable(bool enabled);
void SetDefaultMs(std::uint32_t milliseconds);
void SetMs(const std::string& function, std::uint32_t milliseconds);
std::uint64_t ElapsedMs(int handle);
std::uint64_t TotalElapsedMs();
}  // namespace latency

struct NvramRecordDefinition {
    std::uint32_t length = 0;
    std::uint16_t recordCount = 1;
};

// One category of calibration data that the phone reports as incomplete.
struct CddcItem {
    E_CDDC_RAT_ARRAY rat;
    std::uint16_t kind;
};

// What a phone is. Applying a profile rebuilds the phone: NVRAM records blank (zeros), RF
// idle, no notifications received.
struct PhoneProfile {
    bool attached = true;   // a phone is on the bench at this handle
    bool connected = true;  // the tester connected it before the run
    std::set<std::string> supportedFunctions;
    std::map<std::string, std::vector<std::uint8_t>> capabilityRecords;
    std::uint32_t c2kCapabilityFormat = 0;
    std::map<std::string, NvramRecordDefinition> nvramRecords;  // by LID
    std::vector<CddcItem> incompleteCalibrationData;            // in reporting order
};

enum class SimRat { kNone, kGsm, kWcdma, kTdscdma, kC2k, kLte, kNr };

struct PhoneRfState {
    SimRat rat = SimRat::kNone;
    int band = 0;
    std::uint32_t channel = 0;
    double frequencyMHz = 0.0;
    double txPowerDbm = 0.0;  // the power setting the phone transmits with
    bool transmitting = false;
};

namespace phone {
void SetProfile(int handle, const PhoneProfile& profile);
PhoneProfile Profile(int handle);
bool IsConnected(int handle);
std::optional<std::vector<std::uint8_t>> NvramRecord(int handle, const std::string& lid,
                                                     std::uint16_t recordIndex = 1);
// Seeds a record as if the phone had it stored; false for an undefined LID or record, or
// bytes of another length than the record's.
bool SetNvramRecord(int handle, const std::string& lid, std::uint16_t recordIndex,
                    const std::vector<std::uint8_t>& bytes);
PhoneRfState Rf(int handle);
void SetRf(int handle, const PhoneRfState& state);
std::uint32_t CalibrationCompleteNotifications(int handle);
}  // namespace phone

namespace quorcore {
void SetVersion(const DllVersion& version);
}  // namespace quorcore

struct InstrumentConnection {
    bool occupied = false;
    bool initialised = false;
    bool connected = false;
    unsigned int initializeCount = 0;
    unsigned int resetCount = 0;
    // The last start record given (its pointers as given; do not follow them) and a copy of
    // its CFG path.
    S_INSTRUMENT_START_RECORD record{};
    std::wstring cfgPath;
};

// A DUT may be in several sync phases at once (the flows nest a RAT's phases in the common
// one); a phase entered twice is held once, leaving one it is not in fails.
struct SyncState {
    bool inPhase = false;  // in at least one phase
    // The phase entered last.
    unsigned int phase = 0;
    unsigned int group = 0;
    unsigned int option = 0;
    std::set<std::pair<unsigned int, unsigned int>> entered;  // (phase, group)
    bool ready = false;
    unsigned int enterCount = 0;
    unsigned int leaveCount = 0;
};

struct PsuState {
    bool initialised = false;
    std::uint32_t deviceType = 0;
    std::wstring cfgPath;
};

namespace instrument {
void SetVersion(const DllVersion& version);
void SetMultiDutTestMode(std::uint32_t mode);
void SetLastError(int handle, const S_INSTRUMENT_ERROR_STATUS_RECORD& record);
void ClearLastError(int handle);
InstrumentConnection Connection(int handle);
SyncState Sync(int handle);
PsuState Psu(int handle);
// The handle holding the shared instrument's lock, kAnyHandle when it is free.
int LockHolder();
// How long a lock waits for the holder and a barrier for the other DUTs, in real
// milliseconds; 0 fails at once. Both 60,000 by default.
void SetLockTimeoutMs(std::uint32_t milliseconds);
void SetBarrierTimeoutMs(std::uint32_t milliseconds);
// The bus address shown in the bus traffic, "GPIB0::20::INSTR" by default.
void SetBusAddress(const std::string& address);
}  // namespace instrument

// Path loss of an instrument port: baseDb + slopeDbPerGHz * frequency in GHz.
struct PortLoss {
    double baseDb = 0.0;
    double slopeDbPerGHz = 0.0;
};

// A phone's own RF errors. Unless set, they are drawn from the seed, per handle, uniformly
// within the gain-error limit.
struct PhoneRfTraits {
    double txGainErrorDb = 0.0;  // transmitted power minus the power setting
    double rxGainErrorDb = 0.0;  // reported level minus the level at the antenna
};

// The RF model joins the phones and the instrument: the instrument measures what the phone
// transmits less the port's path loss; a phone reports what the instrument sends less the
// path loss plus its own gain error. Deterministic for a seed.
namespace rf {
void SetSeed(std::uint64_t seed);  // 1 by default
std::uint64_t Seed();
void SetGainErrorLimitDb(double limitDb);  // 1.0 by default
// Measurement noise, normal with this deviation, drawn per handle from the seed; 0 by default.
void SetNoiseSigmaDb(double sigmaDb);
void SetPortLoss(int port, const PortLoss& loss);
double PathLossDb(int port, double frequencyMHz);
PhoneRfTraits Traits(int handle);
void SetTraits(int handle, const PhoneRfTraits& traits);
// What the instrument measures at `port` of the phone's current transmission; nothing when
// the phone does not transmit.
std::optional<double> MeasuredUplinkPowerDbm(int handle, int port);
// What the phone reports when the instrument sends `levelDbm` at `frequencyMHz` on `port`.
double ReportedDownlinkLevelDbm(int handle, int port, double frequencyMHz, double levelDbm);
}  // namespace rf

// The instrument library's knowledge of the RF connections between DUT and instrument: which
// carkit serves a band and port type, which instrument port each carkit is wired to, and the
// cable loss of each connection, per band or per carkit. Port types 0 TX, 1 RX main, 2 RX
// diversity; cable-loss directions per band 0 TX, 1 RX, 2 RXD and per carkit 0 TX, 1 RX;
// frequencies in 100 kHz. Everything is empty after ResetBench, and carkit mode is off.
namespace ports {

// One point of a cable-loss table. Between points the loss is linear, beyond the ends it is
// the end value; a connection without a table has 0 dB.
struct LossPoint {
    std::uint32_t frequency = 0;
    double lossDb = 0.0;
};

// Carkit mode: ports and cable losses are handled per carkit.
void SetCarkitMode(bool enabled);
// Whether the per-carkit cable loss is always configured, and which carkits have one.
void SetCarkitLossAlways(bool always);
void SetCarkitHasLoss(int carkit, bool hasLoss);
// The carkit the instrument library names for (band, port type) when asked for carkit 14;
// -1 when none is set.
void SetBandCarkit(SimRat rat, int band, int portType, int carkit);
// The instrument port of (band, carkit, port type), for every DUT or, when a handle is
// given, for that DUT only (ahead of the shared entry); 0 (not defined) when none is set.
// The legacy LTE port query without carkit answers the port of the band's carkit.
void SetPort(SimRat rat, int band, int carkit, int portType, int port, int handle = kAnyHandle);
void SetBandLoss(SimRat rat, int band, int direction, int carkit,
                 const std::vector<LossPoint>& table);
void SetCarkitLoss(int direction, int carkit, const std::vector<LossPoint>& table);
// The truth of the tables at a frequency.
double BandLossDb(SimRat rat, int band, int direction, int carkit, std::uint32_t frequency);
double CarkitLossDb(int direction, int carkit, std::uint32_t frequency);

// The handle ids the instrument reports as sharing it, for every asking DUT, as given (ids
// out of range included; more than the caller's capacity reports the full count but fills
// only the capacity). By default a DUT shares the instrument with nobody: the list holds the
// asking DUT alone.
void SetSharingHandles(const std::vector<std::uint32_t>& handles);

struct PortSwitch {
    int portType = 0;
    int port = 0;
};
// The last single-port switch of a DUT for a RAT, and the ports of its last multi-port Rx
// switch (empty when none).
std::optional<PortSwitch> LastSwitch(int handle, SimRat rat);
std::vector<int> LastMultiRxSwitch(int handle, SimRat rat);

// A cable loss the instrument applies on a DUT's connection in one direction since the
// library configured it. Per band: the RAT, the band and the carkit of the port switched for
// that direction (several for a multi-port Rx or averaged configuration). Per carkit: RAT
// kNone and band 0. The options are those the library passed.
struct AppliedLoss {
    SimRat rat = SimRat::kNone;
    int band = 0;
    int direction = 0;
    std::vector<int> carkits;
    bool averaged = false;
    std::vector<unsigned int> options;
};
// The latest configuration of (handle, RAT, direction); use RAT kNone for a per-carkit one.
std::optional<AppliedLoss> Applied(int handle, SimRat rat, int direction);

}  // namespace ports

}  // namespace quorsim
