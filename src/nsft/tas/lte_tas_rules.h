#pragma once
// The traditional LTE TAS test's rules without the phone or the instrument: the target's TAS
// and UTAS state information by band index, the ordered list of states a test case walks,
// the car-kit mapping queries a UTAS target needs, the tester's and the phone's requests of
// one state, and the evaluation of one mixed Rx report.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "handle_view/target_information.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/quor_core_lte_nsft_records.h"
#include "platform/quor_core_mmrf_route_records.h"

namespace QUORCalibrationLibrary {
namespace lte_tas {

inline constexpr size_t kBandIndexes = 64;
inline constexpr size_t kMaxStates = 24;
inline constexpr uint8_t kUnsupportedBand = 255;
// Mixed Rx evaluations before the test gives up on a path.
inline constexpr int kMixRxTrials = 10;
// Received bits (both counters) a report needs before its RSSI is taken.
inline constexpr uint64_t kMixRxBitsNeeded = 250;

// The TAS generation of a phone older than the staged framework, from its LTE capability
// record: without the extended flag (bit 4 of the word at byte 0x90) bit 0 of byte 0x74;
// with it the low byte v of the word at byte 0x9c shifted right by 2 (2 up to v = 2, then 3,
// 4, and 5 above). 0-2 run CLteTasClass, 3 V3, 4 V5, 5 V7.
uint8_t TasCapabilityGeneration(const S_LTE_UE_CAPABILITY& capability);
// The class a generation runs.
const char* TasClassOfGeneration(uint8_t generation);

// One test case of an "LTE TAS Test Case_%d" section.
struct LteTasTestCase {
    uint8_t caseNumber = 0;
    uint16_t bandNumber = 0;
    uint8_t bandIndex = kUnsupportedBand;
    bool fdd = true;
    uint8_t mcsMode = 0;
    bool useCustomTasConfig = false;
    std::vector<uint8_t> customStates;  // at most kMaxStates
    int16_t maxTxPower = 28, minTxPower = 18, maxRxRssi = -50, minRxRssi = -60;
    float downlinkPower = -20.0f;
    float uplinkPower = 20.0f;
    uint16_t uplinkFrequency = 0;    // 100 kHz
    uint16_t downlinkFrequency = 0;  // 100 kHz
};

// What the target told of its TAS states. Version 2 selects the TAS 2.0 masks, 3 the UTAS
// lists, anything else the TAS 1.0 default of states 0 and 1.
struct TasBandStates {
    bool valid = false;
    uint16_t band = 0;
    uint16_t stateCount = 0;
    uint16_t stateMask = 0;
};
struct TasTargetStates {
    uint8_t version = 0;
    std::array<TasBandStates, kBandIndexes> tas{};
    std::array<MMRfUtasStateCfgEntry, kBandIndexes> utas{};
};

// The band index the target gives a band number (kUnsupportedBand when none).
using BandIndexOf = std::function<uint8_t(uint16_t)>;

// Stores the first min(count, 32) entries at their band index; the version is the record's.
void StoreTasStateCfg(const MMRfTasStateCfg& cfg, const BandIndexOf& indexOf,
                      TasTargetStates& states);
// Stores each UTAS entry at its band index; the version becomes 3.
void StoreUtasStateCfg(const MMRfUtasStateCfg& cfg, const BandIndexOf& indexOf,
                       TasTargetStates& states);
// The distinct listA states of every UTAS entry but the last, ascending: the states whose
// car-kit mapping the target is asked for.
std::vector<uint16_t> UtasCarKitQueryStates(const MMRfUtasStateCfg& cfg);

// The states a test case walks, each as state + 1 (the value the phone is forced with), and
// the mask a TAS 2.0 default shows in its log line.
struct ArrangedStates {
    std::vector<uint32_t> values;
    std::optional<uint16_t> ver2Mask;
};
ArrangedStates ArrangeTasStateList(const TasTargetStates& target, const LteTasTestCase& testCase);

// The downlink the tester syncs on while the phone transmits: an FDD band's uplink plus its
// duplex distance (the case's configured downlink for a band the duplex table lacks), 0 for
// a TDD band.
uint16_t TxDownlink100Khz(const LteTasTestCase& testCase);
// The tester's Tx configuration of the case's one power step (the whole 25-RB allocation).
LteNsftTxMeasureConfig TesterTxConfig(const LteTasTestCase& testCase, uint16_t downlink100Khz,
                                      double syncPowerDbm);
// The phone's Tx command; none when the power does not fit its 1/256 dB field.
std::optional<LteTraditionalTxNsftRequest> DutTxCommand(const LteTasTestCase& testCase,
                                                        uint16_t downlink100Khz, int16_t afcDac,
                                                        uint8_t txBandwidth);
// The phone's mixed Rx start: both paths on, whatever the path under test.
LteMixRxRequest MixRxRequest(const LteTasTestCase& testCase, uint8_t measureCount,
                             uint8_t rxBandwidth, int16_t afcDac);

// One report: the mean of each path's samples (1/128 dB) over the samples it holds (the
// phone's count taken at most at ten), none without samples, and whether enough bits came.
struct MixRxEvaluation {
    std::optional<double> main, diversity;
    uint64_t receivedBits = 0;
    bool enough = false;
};
MixRxEvaluation EvaluateMixRxReport(const LteMixRxReport& report);

// The report row of one check: "%s, %.3f, MAX, %f, MIN, %f, %s"; pass when min <= value <= max.
struct RangeRow {
    std::string line;
    bool failed = false;
};
RangeRow CheckInRange(const char* name, double value, double max, double min);

}  // namespace lte_tas
}  // namespace QUORCalibrationLibrary
