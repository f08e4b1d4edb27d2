#pragma once
// Value rules of the LTE traditional NSFT V7 test's Rx side, apart from its sequence: the
// mixed Rx request of a sync (with the de-sense transmission of a pseudo-TRx route), the three
// sensitivity requests, when a polled Rx report is complete, which both-path steps need a
// check, and a step that could not be measured.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_test_case.h"
#include "platform/quor_core_lte_mix_rx_ca_v2_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7 {

// dBm x scale (256 or 32) cut toward zero; nothing when it leaves a 16-bit field.
std::optional<int16_t> FixedPoint(double dbm, double scale);

// The sync request of a test case on an Rx route: op mode 1, mode 0, the TDD configuration
// and special subframe 7 on a TDD case only.
LteMixRxCaV5Request FillMixRxRequest(const LteNsftTestCase& c, uint32_t measurementCount,
                                     uint8_t tddConfig, uint8_t bandwidth, uint16_t route);

// The de-sense RB count of a bandwidth index: 15, 25, 50, 75, 100 for 1 to 5, else 6.
uint8_t DesenseRbCount(uint8_t bandwidthIndex);

enum class DesenseOutcome { kOff, kNotFdd, kNoRoute, kApplied, kPowerPastField };
// The sync-free mode and, for a pseudo-TRx route of an FDD case, the de-sense transmission:
// its Tx route, mode 1 (3 sync-free), 23 dBm (sync-free: "Desense RSSI Power" in whole dBm),
// the case's allocation and MCS. A sync-free power its 1/256 dBm field does not hold is
// kPowerPastField, with no transmission filled in.
DesenseOutcome ApplyDesense(LteMixRxCaV5Request& request, const LteNsftTestCase& c, bool syncFreeRx,
                            bool pseudoTrx, const std::map<uint16_t, uint16_t>& pseudoTrxRoutes);

struct SensitivitySettings {
    uint8_t bandwidth = 0;  // the Rx bandwidth index
    uint16_t route = 0;
    uint8_t antenna = 3;  // 1 RXM, 2 RXD, 3 both
    bool sensitivityDump = false;
    bool mprMode = false;
};
// Nothing when a power leaves its field.
std::optional<LteSensRxV7Req> FillSensRequest(const LteNsftTestCase& c,
                                              const SensitivitySettings& s);
std::optional<LteSensRxExV7Req> FillSensWithDlPowerRequest(const LteNsftTestCase& c,
                                                           const SensitivitySettings& s);
// One tone at 600 kHz; four tones at the first four offsets given (missing ones 0); another
// count none.
std::optional<SfftRxSens4ToneParam> FillSens4ToneRequest(const LteNsftTestCase& c,
                                                         const SensitivitySettings& s,
                                                         uint32_t toneCount,
                                                         const std::vector<int>& offsetsKhz);

struct ReportRule {
    bool syncFreeRx = false;
    uint32_t measurementCount = 10;  // "RX Measurement Count"
    uint32_t berTestBlocks = 250;    // "BER Test Blocks"
};
// A report without a sample is never complete for a step that reads levels.
bool IsRxReportComplete(const LteMixRxCaV2Report& report, uint32_t testType,
                        const ReportRule& rule);

// The report's main-path levels moved into its diversity blocks, the main blocks cleared.
void MoveMainToDiversity(LteMixRxCaV2Report& report);

// A both-path mixed step runs only for a check of one of the four bit maps (step form) or of
// the sweep's flags (sweep form); any other step runs.
bool CheckRxTestNeedCheck(const LteNsftTestCase& c, uint32_t stepIndex, uint32_t antennaMask);

// The paths of `pathBits` not measured: their levels, sensitivity and tone readings 999, no
// good block and 999 bad ones, the text (cut to 255 characters) in their error texts.
void InvalidateRxStepResult(LteNsftRxStepReport& e, const std::string& text, uint8_t pathBits);

// "RSSI", "BLER", "RSSI/BLER", "SNR", else "MAX".
const char* RxTestTypeName(uint32_t type);

}  // namespace lte_trad_nsft_v7
}  // namespace QUORCalibrationLibrary
