#pragma once
// The LTE TAS test of TAS generation 5 without the phone or the instrument: which verify
// entries a test case measures, the bandwidth conversions, the phone's PUSCH and mixed-Rx
// requests of one entry, the reading of one report and the check row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handle_view/target_information.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace lte_tas_v7 {

// The resource blocks of a bandwidth index (6, 15, 25, 50, 75, 100; 25 for any other index)
// and the index of a resource-block count (2 for a count the table lacks).
uint8_t RbOfBandwidthIndex(uint8_t bandwidthIndex);
uint8_t BandwidthIndexOfRb(uint8_t rb);

// An entry's path logic: byte 0 of each antenna group.
inline constexpr uint8_t kRxMainNoTx = 2;
inline constexpr uint8_t kRxDiversityNoTx = 3;

// The entries of `band` the Tx test measures, by position, in list order: an entry whose
// band, Tx route and Tx car kit were measured before in the same case is measured once; with
// `pathLogic` (the LTE test) entries whose Rx-main path logic is 2 or Rx-diversity path logic
// is 3 carry no Tx test.
std::vector<size_t> TxEntriesOfCase(const std::vector<MMTST_TAS_VERIFY_INFO_T>& list, uint16_t band,
                                    bool pathLogic = true);
// The entries of `band` the Rx test measures: every one, in list order.
std::vector<size_t> RxEntriesOfCase(const std::vector<MMTST_TAS_VERIFY_INFO_T>& list,
                                    uint16_t band);

// What one entry's requests take from the CFG and the phone.
struct RequestSettings {
    int16_t afcDac = 0;
    uint8_t phyCellId = 1;
    uint8_t testMprMode = 1;
    bool enableSync = true;
};
struct CaseChannel {
    uint16_t band = 0;
    bool fdd = true;
    uint16_t uplink100Khz = 0;
    uint16_t downlink100Khz = 0;
    float uplinkPowerDbm = 22.0f;
};
// None when the power does not fit the 1/256 dB field or the band its byte.
std::optional<ErfTxPuschV5Req> PuschRequest(const CaseChannel& channel,
                                            const RequestSettings& settings, uint8_t rb,
                                            uint16_t txRoute);
LteMixRxCaV5Request MixRxRequest(const CaseChannel& channel, const RequestSettings& settings,
                                 uint8_t rb, uint16_t rxRoute);

// The main and diversity means of a report (its count taken at most at ten); none for a
// report without samples.
struct PathLevels {
    double main = 0.0;
    double diversity = 0.0;
};
std::optional<PathLevels> ReportLevels(const LteMixRxCaV5Report& report);

// "%s, %.3f, MAX, %.3f, MIN, %.3f, %s"; passes when min <= value <= max.
struct CheckRow {
    std::string line;
    bool passed = false;
};
CheckRow CheckResultInRange(const char* name, double value, double max, double min);

}  // namespace lte_tas_v7
}  // namespace QUORCalibrationLibrary
