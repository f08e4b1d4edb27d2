#pragma once
// Control of the simulated bench behind the stand-ins of QuorCore, QuorApp and
// QUORInstrumentLibrary. Tests link the bench library and, through these functions, reset
// the bench, shape the phones and their truth records, the links and the instrument, inject
// failures and read back what the stand-ins were asked and what the phones hold. The
// stand-ins themselves are reached only through the calibration library's binding layer.
//
// The bench is a physical model (section "The physical model" below): the phone commands set
// what a phone does, its truth record makes an output of it, the DUT's link carries it to
// the instrument, which measures it. The GSM/EDGE calls work on it like this:
// - Ramp tables: per band an EPSK and a GMSK table of 16 levels (level = highest PCL - PCL),
//   set per level by the EPSK ramp-level command and loaded whole when a record
//   "NVRAM_EF_L1_EPSK_RAMPTABLE_<band>_LID" or "NVRAM_EF_L1_RAMPTABLE_<band>_LID" is written
//   (u16 levels from byte 4). A burst transmits each selected slot at its PCL's code.
// - Crystal records: "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID" u32 cap_id at 0 (written: the CAP ID
//   in force, as is value 3 of a written AFC setting); "NVRAM_EF_L1_AFCDATA_LID" u16 dacValue
//   at 0, i32 slopeInv at 4;
//   "NVRAM_EF_UL1_AFCDAC_LID" u16 afcDacData.initDac at 0, i32 afcDacData.slope at 4;
//   "NVRAM_EF_UL1_AFCCAP_LID" u32 afcCapData.cap_id and "NVRAM_EF_ZEB_TL1_CAP_DATA_LID" u32 capId
//   at 0;
//   "NVRAM_EF_L1_CLOAD_FREQ_OFFSET_LID" i32 cload_freq_offset at 0. The record-field calls
//   read and write these fields in the caller's image.
// - Receive: the phone measures the main path on the downlink of the ARFCN, hearing the
//   generator when it sends on that carrier, its noise floor otherwise; it picks the LNA state
//   from the request's expected gain G (high at G >= 45 dB, middle at G >= 20 dB, low below)
//   and adds its path-loss table's offset for (band, first entry whose maximum ARFCN is not
//   below the ARFCN, LNA state). Its AFC measurement reports the downlink's error against its
//   own crystal (in Hz at the downlink carrier: minus the crystal's error, so it falls as the
//   DAC rises) when the cell is at least -102 dBm, else no frequency burst; the phone then
//   holds that DAC as its tracked AFC DAC.
// - A GMSK normal burst transmits at its AFC DAC plus the band's TX AFC DAC offset (the last
//   i16 of the band's ramp table, from the ramp record or the ramp-table command); the
//   instrument measures the crystal's error there plus the band's TRx error.
// - Low-power mode (entered by the low-power command with 0, left with 1) adds the crystal's
//   low-power offset to every later transmission. The detector command at a PCL reads the
//   detector for the PCL's EPSK code on the band's middle channel.
// - The instrument measures a burst only at the ARFCN of its cell band, and the crystal AFC
//   error only at the presetting's channel; otherwise it finds no signal. Its generator is on
//   from the AGC presetting (the level) and follows the AGC cell band (its middle channel)
//   and channel; an instrument reset turns it off.
//
// Handles are the DUT handle ids 0 to 31; a function given another id does nothing and
// answers a default value. Call ResetBench only while no stand-in call is in flight.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/c2k_rx_truth.h"
#include "quorsim/c2k_tx_truth.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/tdscdma_detector_truth.h"
#include "quorsim/wcdma_truth.h"

namespace quorsim {

using QUORCalibrationLibrary::E_CDDC_RAT_ARRAY;
using QUORCalibrationLibrary::GsmTxDataRecord;
using QUORCalibrationLibrary::GsmTxDataRecordWide;
using QUORCalibrationLibrary::S_INSTRUMENT_ERROR_STATUS_RECORD;
using QUORCalibrationLibrary::S_INSTRUMENT_START_RECORD;

inline constexpr int kHandleCount = 32;
inline constexpr int kAnyHandle = -1;

// Every phone, the instrument, the physical model, the journal, the failures and the latency
// model back to their defaults, then the bench description file applied when one is named.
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
// `handle` when it is given. A failing call does nothing but return `result` and leave its
// outputs unusable: confirms zeroed (their ok flags 0), measured values NaN. A call that
// answers a value instead of a result returns a value that cannot pass for an answer: an
// empty text, -1 for a carkit, a port or a yes/no answer, NaN for a loss. A QuorCore or
// QuorApp command then has `errorText` as the text of that result, an instrument call leaves
// a last-error record with `errorCode` and `errorText`.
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

// Simulated time: each call charges its latency to its handle's clock, so a run can report
// the time its commands would take on a real bench beside its wall time. Off by default; no
// call ever sleeps. A call costs its own entry (SetMs), else the default (SetDefaultMs) when
// one was set, else the cost of its kind (SetKindMs; by default 15 ms for a phone command,
// 25 ms for an NVRAM access, 40 ms for an instrument measurement, 10 ms for a port switch,
// 5 ms for any other instrument call). The phone's calls are those of the target command
// library (QUOR_, ZEB_, SP_QUOR_) and of the connection library (QuorConn_). A measurement
// that averages n samples (a received-power request's samples times frames, the phone's AFC
// bursts, a crystal AFC or TRx set-up's count) costs n - 1 sample times more (SetSampleMs,
// 5 ms by default). The tester's share of a handle's time is that of its instrument calls.
// The library's waits (its pauses) cost no wall time on this bench: each advances the clock
// of the DUT whose thread waits. A DUT that takes the tester's lock starts holding it no
// earlier than the previous holder let it go; TesterHeldMs is how long it held it, and
// MakespanMs the latest clock, when the last DUT of a run would finish on a real line.
enum class CallKind { kPhoneCommand, kNvram, kMeasurement, kSwitch, kInstrumentSetting };
namespace latency {
void Enable(bool enabled);
bool Enabled();
void SetDefaultMs(std::uint32_t milliseconds);
void SetKindMs(CallKind kind, std::uint32_t milliseconds);
void SetMs(const std::string& function, std::uint32_t milliseconds);
// The kind a call is charged as, from its name.
CallKind KindOf(const std::string& function);
std::uint64_t ElapsedMs(int handle);
std::uint64_t TesterElapsedMs(int handle);
std::uint64_t TesterHeldMs(int handle);
std::uint64_t MakespanMs();
std::uint64_t TotalElapsedMs();
std::uint32_t KindMs(CallKind kind);
void SetSampleMs(std::uint32_t milliseconds);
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
    bool c2kMultiMode = false;         // the phone has the multi-mode C2K command set
    std::uint32_t c2kPocDataSize = 6;  // bytes of one band class's C2K power-on calibration
    std::map<std::string, NvramRecordDefinition> nvramRecords;  // by LID
    std::vector<CddcItem> incompleteCalibrationData;            // in reporting order
    std::uint32_t modemServer = 0;  // server type of the active modem; 3 is the C2K server
    std::set<std::string> absentRecordFields;  // "<lid>/<field>" the NVRAM database lacks
    bool twoApcDcOffsets = false;              // GSM ramp records carry a low APC DC offset as well
    // The ITC PCLs: bits 16-31 DCS1800/PCS1900, bits 0-15 GSM850/GSM900; 0xFFFF: none.
    std::uint32_t itcPcl = 0xFFFFFFFFu;
    // The EPSK PA is driven by a table of PA control levels (see TxCommand::targetDbm), and
    // the baseband power of each gain-RF index it reports, 1/256 dB.
    bool eightLevelPa = false;
    std::vector<std::int16_t> gainRfBbPower;
    // The PA gain the gain-RF steps of its uplink fast-hopping sequence run at, 1/32 dB: the
    // one its gain-RF capability reports (the steps themselves carry no PA gain).
    std::uint16_t gainRfPaGain = 0;
};

enum class SimRat { kNone, kGsm, kWcdma, kTdscdma, kC2k, kLte, kNr };

// What the phone was commanded to transmit in one burst slot (one entry for RATs without
// slots): PA mode, gain index, DAC or ramp code and digital gain.
struct TxCommand {
    int paMode = 0;
    int gainIndex = 0;
    int code = 0;
    double digitalGainDb = 0.0;
    bool epsk = false;  // an 8PSK burst: the chain's EPSK back-off applies
    // A burst of a PA driven by a power target (8-level PA, gain-RF): its linear power is the
    // target plus the true gain of its PA control level and of its gain-RF step (-1: none).
    std::optional<double> targetDbm;
    int paLevel = -1;
    int gainRfIndex = -1;
    // A GSM/EDGE burst on the phone's second (DT) transmit path.
    bool dtPath = false;
};

// What the phone's radio does now. The RAT commands set it; a test may set it directly to
// drive RATs whose commands the stand-ins do not have yet.
struct PhoneRfState {
    SimRat rat = SimRat::kNone;
    int band = 0;
    std::uint32_t channel = 0;
    double frequencyMHz = 0.0;  // uplink carrier
    bool transmitting = false;
    std::vector<TxCommand> slots;  // the bursts on air, in slot order
    int afcDac = 4096;
    bool lowPowerMode = false;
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
// A named phone profile of the bench description file ("GsmEdge", "GsmEdgeBadPa",
// "GsmEdgeFhc", "GsmEdgeGen7" (the GsmEdge phone of modem generation 7, with LTE in its RAT
// map, the GMSK open-loop TXPC feature and the factory-event notice), "GsmEdgeGen7Lte" (that
// phone with LTE routes of band 1 and its Rx path losses kept from a calibration,
// bench/gen7_lte_routes.h), "Wcdma", "WcdmaBadPa",
// "Tdscdma", "TdscdmaBadPa", "C2kLegacy", "C2kLegacyBadPa", "C2kLegacyChip3", "C2kLegacyChip3BadPa"
// (the legacy phone of RF chip id 3 with Rx diversity), "C2kLegacyQuassa", "C2kLegacyQuassaBadPa"
// (the legacy phone of the Quassa transceiver, RF chip id 5, with Rx diversity and SHDR),
// "C2kMultiMode", "C2kMultiModeBadPa"; "TdscdmaOpenLoop" and "TdscdmaOpenLoopBadPa", the TD-SCDMA
// phone with the open-loop transceiver); false for a name the bench does not know.
bool ApplyNamedProfile(int handle, const std::string& name);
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
// The handles waiting for the lock, in the order they will get it.
std::vector<int> LockWaiters();
// How long a lock waits for the holder and a barrier for the other DUTs; 0 fails at once.
// The lock's also the bench file's [Bench] LockTimeoutMs: by default 4294967295, no time-out
// (the instrument library documents none: its lock returns once granted); the barrier's
// 60,000. Locks are granted first come first served; a lock's wait counts the holders'
// simulated time when the latency model runs, and real time in any case. A barrier aligns
// the simulated clocks of the DUTs it releases.
void SetLockTimeoutMs(std::uint32_t milliseconds);
void SetBarrierTimeoutMs(std::uint32_t milliseconds);
// The bus address shown in the bus traffic, "GPIB0::20::INSTR" by default.
void SetBusAddress(const std::string& address);
// The Rx broadcast flag of the DUT's GSM/EDGE specific settings; off by default.
void SetGgeRxBroadcastSupported(int handle, bool supported);
// The P-CCPCH level of the DUT's TD-SCDMA downlink (the third field of the instrument's
// TD-SCDMA settings, 0 by default); a phone that reports RSCP reports it on top of the power.
void SetTdscdmaPccpchCalDb(int handle, int db);
bool GgeRxBroadcastSupported(int handle);
// The downlink sequence limits of the DUT's GSM/EDGE specific settings; 48 steps, two bands
// per round (code 1) and a five-frame fine synchronisation by default.
struct DtsLimits {
    std::uint32_t maxSteps = 48;
    std::uint32_t bandsPerRoundCode = 1;
    std::uint32_t fineSyncFrames = 5;
};
void SetGgeDtsLimits(int handle, const DtsLimits& limits);
DtsLimits GgeDtsLimits(int handle);
// The uplink sequence limits of the same settings: 100 steps a run, two bands a group.
struct UtsLimits {
    std::uint32_t maxSteps = 100;
    std::uint32_t runGroupCode = 1;
};
void SetGgeUtsLimits(int handle, const UtsLimits& limits);
UtsLimits GgeUtsLimits(int handle);
// The BCH level (dBm) the same settings give for the GSM/EDGE step tests: its flag (byte 44)
// set and the level a double at byte 48; none by default (the flag clear).
void SetGgeSettingsBchDbm(int handle, std::optional<double> dbm);
std::optional<double> GgeSettingsBchDbm(int handle);
// A tester's uplink sequence reads 8PSK bursts low: each measured 8PSK slot of the sequence
// is the burst's power less this, per GSM band (1 to 4), 1.0 dB by default. Other
// measurements read 8PSK bursts as they are.
inline constexpr double kDefaultUtsEpskUnderReadDb = 1.0;
void SetUtsEpskUnderReadDb(int band, double db);
double UtsEpskUnderReadDb(int band);
}  // namespace instrument

// One point of a cable-loss table. Between points the loss is linear, beyond the ends it is
// the end value; frequencies in 100 kHz.
struct LossPoint {
    std::uint32_t frequency = 0;
    double lossDb = 0.0;
};

// ---- The physical model ----
// Every phone has one truth record, drawn from its seed (a production spread) and settable
// as a whole. The stand-ins' commands set what the phone does (PhoneRfState, its tables);
// the instrument measures what the truth makes of that. Units: dBm, dB, MHz; crystal errors
// in ppb, which is Hz at 1 GHz (an error of e ppb reads e * f / 1000 Hz at f MHz).

// Tx chain of one (RAT, band). For a command, at f MHz and phone temperature T:
//   linear = p0Dbm + dbPerCode * code + dbPerGainIndex * gainIndex + digitalGainDb
//          + paModeGainDb[paMode]                       (modes 0 high, 1 middle, 2 low)
//          - epskBackoffDb                              (EPSK bursts only)
//   (a burst with a power target T instead: linear = T + paLevelGainDb[level] + gainRfStepDb[i])
//   power  = sat - knee * ln(1 + exp((sat - linear) / knee))   (linear below, sat above)
//          + tilt * (f - centre) / 100 + ripple * sin(2 pi (f - centre) / ripplePeriod)
//          + tempCoeff * (T - 25)
// The power detector reads round(pdAtZeroDbm + pdPerDb * power), within 0 to 4095.
struct TxChainTruth {
    double centreMHz = 0.0;
    double p0Dbm = -12.0;
    double dbPerCode = 0.04;
    double dbPerGainIndex = 1.0;
    double paModeGainDb[3] = {0.0, -10.0, -20.0};
    double saturationDbm = 30.0;
    double kneeDb = 1.5;
    double tiltDbPer100MHz = 0.0;
    double rippleDb = 0.0;
    double ripplePeriodMHz = 20.0;
    double tempCoeffDbPerC = -0.02;
    double pdAtZeroDbm = 300.0;
    double pdPerDb = 40.0;
    double epskBackoffDb = 0.0;
    // GMSK pedestal (APC DAC 0): -4 dBm + (dcOffset - pedestalDc0) / 20.
    double pedestalDc0 = 200.0;
    // True gain of each 8-level PA control level and of each gain-RF step, dB.
    double paLevelGainDb[16] = {};
    std::vector<double> gainRfStepDb;
    // GSM/EDGE: what the phone's second (DT) transmit path loses against the first.
    double dtPathLossDb = 0.0;
};

// LNA states of a receive path, as the GSM path-loss tables order them: high, middle, middle
// sawless, low, then the external LNA's high-sensitivity and bypass (low, maximum input) states.
inline constexpr int kLnaStateCount = 6;

// Rx chain of one (RAT, band, path 0 main / 1 diversity). A level A at the antenna of a phone
// at temperature T becomes
//   a = A - (lossDb + lossSlope * (f - centre) / 100 + lossDbPerC * (T - 25))
//   a = 10 log10(10^(a/10) + 10^(noiseFloor/10)), at most saturationDbm
//   raw = a + lnaGainErrorDb[state]        (true minus nominal gain of the state)
// and the phone reports raw + its calibration offset, rounded to reportStepDb.
struct RxChainTruth {
    bool present = true;
    double centreMHz = 0.0;
    double lossDb = 2.0;
    double lossSlopeDbPer100MHz = 0.0;
    double lossDbPerC = 0.0;
    double lnaGainErrorDb[kLnaStateCount] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double noiseFloorDbm = -110.0;
    double saturationDbm = -15.0;
    double reportStepDb = 0.125;
};

// Crystal, in ppb, for AFC DAC d, CAP ID c, phone temperature T:
//   e = offsetPpb + ppbPerDacStep * (d - centreDac) + cubicPpb * x^3
//     + ppbPerCapIdStep * (c - nominalCapId)                 with x = (d - centreDac) / centreDac
//     + ppbPerCapIdStep3 * (c - nominalCapId)^3              (the load's pulling curve bends)
//     + tempC3 * (T - T0)^3 + tempC2 * (T - T0)^2 + tempC1 * (T - T0)
//     + lowPowerOffsetPpb in low-power mode (the 32 kHz clock's load offset)
// d is limited to 0 .. 2 * centreDac - 1 and c to 0 .. maxCapId. The phone's CAP ID is
// defaultCapId until a CAP ID is written to it.
struct CrystalTruth {
    double offsetPpb = 0.0;
    double ppbPerDacStep = 2.5;
    double cubicPpb = 150.0;
    int centreDac = 4096;
    int nominalCapId = 64;
    int defaultCapId = 64;
    int maxCapId = 127;
    double ppbPerCapIdStep = -150.0;
    double ppbPerCapIdStep3 = 0.0;
    double tempRefC = 25.0;
    double tempC1PpbPerC = 0.0;
    double tempC2PpbPerC2 = 0.0;
    double tempC3PpbPerC3 = 0.1;
    double lowPowerOffsetPpb = 0.0;
    // The amplitude-control code the phone's AAC calibration settles on.
    std::uint8_t aacCode = 0x2A;
    // Per GSM band 0 to 4: the transmitter's error over the receiver's (0 unless set).
    double txRxErrorPpb[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

// Temperature: the phone sits at chamberC + selfHeatingC; its thermistor divider (the part's
// datasheet ratios every 5 degrees, thermal::DividerRatio) feeds an ADC:
//   adc = round(adcOffset + adcGain * adcFullScale * ratio(T))
// A sum of n conversions is round(n * (adcOffset + adcGain * adcFullScale * ratio(T))); the
// TD-SCDMA layer 1 reads T in tenths of a degree, round(10 * T), never below 0.
struct ThermalTruth {
    double chamberC = 25.0;
    double selfHeatingC = 0.0;
    double adcFullScale = 4095.0;
    double adcGain = 1.0;
    double adcOffset = 0.0;
    // The auxiliary ADC channel the divider is wired to; every other channel reads 0.
    int adcChannel = 5;
};

// Baseband Tx: the modulator's own DC offsets (codes of a 1024 full scale), gain and phase
// imbalance. With the phone's settings (iOffset, qOffset, gainTrimDb, phaseTrimDeg):
//   leakage = 20 log10(max(|(iDc + iOffset, qDc + qOffset)| / 1024, 1e-4))     dBc
//   image   = 10 log10(max((g^2 - 2 g cos p + 1) / (g^2 + 2 g cos p + 1), 1e-8)) dBc
//   with g = 10^((gainImbalanceDb + gainTrimDb) / 20), p = phaseImbalanceDeg + phaseTrimDeg
struct IqTruth {
    double iDc = 0.0;
    double qDc = 0.0;
    double gainImbalanceDb = 0.0;
    double phaseImbalanceDeg = 0.0;
};

struct IqSettings {
    double iOffset = 0.0;
    double qOffset = 0.0;
    double gainTrimDb = 0.0;
    double phaseTrimDeg = 0.0;
};

struct IqFigures {
    double carrierLeakageDbc = 0.0;
    double imageDbc = 0.0;
};

// The phone's run-time GSM BB TX configuration sets these: iOffset and qOffset are its offset
// codes, gainTrimDb = kBbTxTrimDbPerCode * (trim I - trim Q), phaseTrimDeg =
// kBbTxPhaseDegPerStep * phase select. The settings that cancel the truth's imperfections:
inline constexpr double kBbTxTrimDbPerCode = 0.1;
inline constexpr double kBbTxPhaseDegPerStep = 1.0;
struct TxIqOptimum {
    double i0 = 0.0;    // offset I
    double q0 = 0.0;    // offset Q
    double x0 = 0.0;    // trim I - trim Q
    double phi0 = 0.0;  // phase select
};
TxIqOptimum TxIqOptimumOf(const IqTruth& truth);

// The crystal against temperature as the GPS co-clock and the co-TMS item see it, and how the
// phone heats (off unless enabled, so that other measurements keep their crystal):
//   ppm(T) = c0 + c1 (T - t0) + c2 (T - t0)^2 + c3 (T - t0)^3 (+ hysteresisPpm once the phone
//   has cooled more than 0.1 degree below the warmest it was), added to the crystal's error
//   at the transmission's AFC DAC; the instrument's crystal AFC and LTE/NR AFC measurements
//   read ppm x f_UL(MHz), the phone's Rx co-TMS query ppm x f_DL(MHz) of the CW tone
//   while a GSM burst or a PA heater transmission is on air or the PMIC heater is on:
//        dT/dt = (hotC - T) / tauS      otherwise:  dT/dt = (base - T) / tauS
// with base = chamberC + selfHeatingC. The temperature follows the bench clock (the real time
// plus every pause a test skipped, co_clock::AdvanceClock), on a 1/1024 degree grid; it
// settles when the heating changes and when the phone reads it, and holds in between. The co-TMS
// AUXADC reading is 65536 r, r / (1 - r) = exp(4311 (1/T_K - 1/298.15)).
struct CoClockTruth {
    bool enabled = false;
    double c0Ppm = 0.8;
    double c1PpmPerC = -0.22;
    double c2PpmPerC2 = 0.0;
    double c3PpmPerC3 = 0.0000985;
    double t0C = 30.5;
    double hotC = 45.0;
    double tauS = 20.0;
    double hysteresisPpm = 0.0;
};

// Faults a test can switch on; each overrides the truth where it applies.
struct PhoneFaults {
    std::optional<double> paSaturationDbm;  // every Tx chain saturates here (a weak PA)
    std::optional<int> foldbackFromCode;    // above this code the power falls as the code rises
    std::optional<double> stuckTxDbm;       // output at this level whatever was commanded
    bool noDiversityPath = false;           // diversity paths hear nothing
    bool crystalOutOfRange = false;         // the crystal is off by more than the DAC can pull
    bool rfTemperatureUnreadable = false;   // the TD-SCDMA layer 1 answers its reading not ok
    bool tdscdmaRxInvalid = false;          // TD-SCDMA power reports are the invalid marker
    // The GSM layer 1 finds a frequency burst this far off (40 kHz when unset): a window wider
    // than any crystal pulls makes its AFC reports carry whatever error the crystal gives, up
    // to the ends of its 32-bit report field.
    std::optional<double> fcbSearchWindowHz;
};

// The AD6546 transceiver's Tx trims, per coefficient entry 0 to 3 (GSM850, GSM900, DCS1800,
// PCS1900), with the trim codes c the phone holds in force (by command, else its stored
// special-coefficient record; 0 without either):
//   feedback-DAC set-up: fbDacReferenceDbm + dbPerFbDacCode * (fbDacCode - c)
//   slope/skew set-up:   skewReferenceDbm + dbPerSkewCode * (c - skewCode)
struct Ad6546Truth {
    int fbDacCode[4] = {0, 0, 0, 0};
    int skewCode[4] = {0, 0, 0, 0};
    double fbDacReferenceDbm[4] = {18.1, 18.1, 19.2, 19.2};
    double skewReferenceDbm[4] = {14.2, 14.2, 14.2, 14.2};
    double dbPerFbDacCode = 1.1;
    double dbPerSkewCode = 0.5;
};

struct PhoneTruth {
    std::map<std::pair<SimRat, int>, TxChainTruth> tx;        // (RAT, band)
    std::map<std::tuple<SimRat, int, int>, RxChainTruth> rx;  // (RAT, band, path)
    CrystalTruth crystal;
    ThermalTruth thermal;
    IqTruth iq;
    PhoneFaults faults;
    Ad6546Truth ad6546;
    WcdmaTruth wcdma;
    TdscdmaTruth tdscdma;
    C2kRxTruth c2kRx;  // quorsim/c2k_rx_truth.h
    C2kTxTruth c2kTx;  // quorsim/c2k_tx_truth.h
    // The LTE and NR routes (quorsim/mmrf_truth.h), described by the multi-mode RF profile the
    // phone is given (dynamic::UseDornPhone, dynamic::UseElvaPhone).
    MmrfTruth mmrf;
    CoClockTruth coClock;
};

// Measurement noise, normal with these deviations, drawn per handle from its seed; 0 by
// default.
struct NoiseSigma {
    double powerDb = 0.0;
    double frequencyHz = 0.0;
    double rxLevelDb = 0.0;
    double iqDb = 0.0;
};

namespace truth {
// The truth a seed draws: GSM bands 1 to 4, the WCDMA bands (wcdma_truth.h), the TD-SCDMA NV
// bands 0 to 4 (bench/tdscdma_truth.h) and the C2K band classes 0 and 1 (bench/c2k_truth.h)
// with their chains spread around the defaults above (every phone differs, the same seed
// gives the same phone).
PhoneTruth Seeded(std::uint64_t seed);
PhoneTruth Of(int handle);
void Set(int handle, const PhoneTruth& truth);
// Draws the phone's truth from this seed and restarts its noise stream.
void SetSeed(int handle, std::uint64_t seed);
std::uint64_t SeedOf(int handle);
}  // namespace truth

// The link between a DUT and the instrument: the true loss of its connection at an
// instrument port (a carkit is the port it is wired to) in one direction (0 Tx, 1 Rx main,
// 2 Rx diversity), against frequency in 100 kHz (linear between points, the end values
// beyond). A connection without a true loss is lossless.
//   measured at the instrument  = phone output - true loss + configured compensation + noise
//   level at the phone's antenna = generator level - true loss + configured compensation
// The configured compensation is the cable loss the library configured through the
// instrument's cable-loss calls for the DUT's current band and direction.
namespace rf {
// Every phone's truth from a bench seed (phone h gets a seed of its own from it); 1 by default.
void SetSeed(std::uint64_t seed);
std::uint64_t Seed();
void SetNoise(const NoiseSigma& sigma);
void SetTrueLoss(int handle, int port, int direction, const std::vector<LossPoint>& table);
double TrueLossDb(int handle, int port, int direction, std::uint32_t frequency);
// The compensation the instrument applies now for the DUT in a direction at a frequency: the
// table of the band and carkit the library configured last for that direction.
double ConfiguredLossDb(int handle, SimRat rat, int direction, std::uint32_t frequency);
// The instrument port the DUT's signal takes in a direction: the port it last switched for
// that port type, 0 (direct) when none.
int CurrentPort(int handle, SimRat rat, int direction);
// The phone's output at its antenna for one burst command at an uplink carrier, from its
// truth record and faults (before the link and the instrument).
double AntennaTxDbm(int handle, SimRat rat, int band, const TxCommand& command,
                    double frequencyMHz);
// What the instrument measures of the DUT's current transmission, per slot; nothing when the
// phone does not transmit.
std::optional<std::vector<double>> MeasuredSlotPowersDbm(int handle);
// The phone's Tx frequency error in Hz at its current carrier; nothing when it is silent.
std::optional<double> MeasuredFrequencyErrorHz(int handle);
std::optional<IqFigures> MeasuredIq(int handle);
// What the phone reports on a path (0 main, 1 diversity) in an LNA state for the generator's
// signal at f MHz, before its calibration offsets; nothing when the path does not exist. The
// GSM main path is also reached through its measurement command.
std::optional<double> ReportedLevelDbm(int handle, SimRat rat, int band, int path, int lnaState,
                                       double frequencyMHz);
}  // namespace rf

namespace phone {
IqSettings Iq(int handle);
void SetIq(int handle, const IqSettings& settings);
// The GSM BB TX configuration in force (what the last set commands left); setting it also
// sets the phone's I/Q settings.
QUORCalibrationLibrary::BbTxConfigRecord BbTxConfig(int handle);
void SetBbTxConfig(int handle, const QUORCalibrationLibrary::BbTxConfigRecord& config);
// The GSM TX data the phone keeps (normal form, level DACs as its ramp tables) and its wide
// form with the extension entries; the steps of its last fast uplink sweep, as on air.
GsmTxDataRecord GsmTxData(int handle);
GsmTxDataRecordWide GsmTxDataWide(int handle);
std::vector<PhoneRfState> GsmSweepSteps(int handle);
// The GMSK wanted powers last given to the phone: dBm x 32 of GSM850, GSM900, DCS1800 and
// PCS1900 by level index, 64 values; empty before any.
std::vector<std::int16_t> GmskWantedPower(int handle);
// The CAP ID in force and the phone's temperature ADC reading.
int CapId(int handle);
std::uint16_t ThermistorAdc(int handle);
// The power detector's reading of the first burst on air; nothing when the phone is silent.
std::optional<std::uint16_t> DetectorReading(int handle);
// The phone answers the next `polls` result queries of its WCDMA fast-hopping sweeps busy
// (result 10, nothing filled) before it answers.
void SetWcdmaFhcBusyPolls(int handle, int polls);
}  // namespace phone

// The instrument's generator per DUT: what it sends, at the downlink carrier.
struct GeneratorState {
    bool on = false;
    double levelDbm = -200.0;
    double frequencyMHz = 0.0;
    int band = 0;
    std::uint32_t channel = 0;
};
namespace instrument {
GeneratorState Generator(int handle);
void SetGenerator(int handle, const GeneratorState& state);
}  // namespace instrument

// The phone's thermistor divider: its voltage ratio at a temperature in degrees Celsius, from
// the part's datasheet table every 5 degrees from -40 to +85 (linear between, the end values
// beyond); 0.5 at +25.
namespace thermal {
double DividerRatio(double celsius);
}  // namespace thermal

// The bench's own GSM channel plan (bands 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900): the
// uplink and downlink carrier of an ARFCN in MHz, nothing outside the band.
namespace gsm {
std::optional<double> UplinkMHz(int band, std::uint32_t arfcn);
std::optional<double> DownlinkMHz(int band, std::uint32_t arfcn);
}  // namespace gsm

// The bench description file: read at start (and after every ResetBench) from the path in the
// environment variable QUORSIM_BENCH_FILE when it is set. Load applies a file now; false and
// the reason in `error` when it cannot be read or holds a key it does not know.
namespace bench_file {
inline constexpr const char* kEnvironmentVariable = "QUORSIM_BENCH_FILE";
bool Load(const std::string& path, std::string* error);
}  // namespace bench_file

// The instrument library's knowledge of the RF connections between DUT and instrument: which
// carkit serves a band and port type, which instrument port each carkit is wired to, and the
// cable loss of each connection, per band or per carkit. Port types 0 TX, 1 RX main, 2 RX
// diversity; cable-loss directions per band 0 TX, 1 RX, 2 RXD and per carkit 0 TX, 1 RX;
// frequencies in 100 kHz. Everything is empty after ResetBench, and carkit mode is off.
namespace ports {

using quorsim::LossPoint;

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
// A band's cable-loss table, for every DUT or, when a handle is given, for that DUT only
// (ahead of the shared table): the loss the instrument library knows of the connection, which
// it compensates once the library configures the band. A table of carkit kEveryCarkit serves
// every carkit of the band that has no table of its own, one of band kEveryBand every band of
// the RAT that has no table of its own.
inline constexpr int kEveryCarkit = -1;
inline constexpr int kEveryBand = -1;
void SetBandLoss(SimRat rat, int band, int direction, int carkit,
                 const std::vector<LossPoint>& table, int handle = kAnyHandle);
void SetCarkitLoss(int direction, int carkit, const std::vector<LossPoint>& table);
// The truth of the tables at a frequency (a DUT's own band table when a handle is given).
double BandLossDb(SimRat rat, int band, int direction, int carkit, std::uint32_t frequency,
                  int handle = kAnyHandle);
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
// A loss averaged over Rx carkits is applied to both Rx directions (1 and 2), from the
// carkits' Rx tables; while it is in force for a band and direction, the per-band loss-offset
// query answers the carkit's loss less that average.
std::optional<AppliedLoss> Applied(int handle, SimRat rat, int direction);

}  // namespace ports

}  // namespace quorsim
