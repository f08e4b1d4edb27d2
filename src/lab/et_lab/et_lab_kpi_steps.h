#pragma once
// The pieces of one RF KPI test point the ET tunings share: the PUSCH the phone sends and the
// instrument's measurement of it, what of the measurement the point keeps, and the rows of its
// receiver's de-sense search. The items turn their own test-case records into the point; the
// bandwidth indices and the downlink frequency they work out themselves, since a value they
// cannot name is theirs to log or refuse.

#include <cstdint>
#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/smart_char_test_case.h"
#include "lab/smart/smart_kpi_steps.h"
#include "platform/instrument_et_tuning_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace et_tuning {

struct EtKpiPoint {
    uint16_t band = 0;
    bool twoCarriers = false;
    bool tdd = false;
    uint32_t ulFrequency[2] = {};  // LTE 100 kHz, NR kHz
    double ulBandwidthMhz = 0.0;   // NR: the carrier's
    uint8_t lteBandwidthIndex[2] = {};
    uint8_t lteDlBandwidthIndex = 0;
    uint16_t ulScsKhz = 0;
    uint8_t slotFormat = 0;
    uint16_t rbOffset = 0;
    uint16_t rbLength[2] = {};
    uint8_t modulation = 0;
    float power[2] = {};   // dBm per carrier; carrier 0's is the power the instrument expects
    uint8_t txOption = 0;  // 0: the phone applies its own power back-off
    uint16_t compRoute = 0;
    uint32_t dlFrequency = 0;  // LTE 100 kHz, NR kHz
    double dlBandwidthMhz = 0.0;
    uint16_t dlScsKhz = 0;
    // What the point measures.
    bool txPower = false, aclr = false, sem = false, evm = false, desense = false;
};

// The point of sub-case `subCase` of a smart characterisation test case: carrier 0 sends
// `power` (the power of the test in progress), the route is `compRoute`, the back-off is the
// case's own. The LTE bandwidth indices are left to the item.
EtKpiPoint SmartCaseKpiPoint(const SmartCharTestCase& t, uint16_t subCase, bool tdd, float power,
                             uint16_t compRoute);

// The LTE PUSCH: `dl100Khz` is written into carrier 0's entry, `evmFlag` asks the phone for the
// EVM transmission, `spurFlag` sends a TDD band without gaps.
void FillLtePusch(const EtKpiPoint& p, uint16_t dl100Khz, bool evmFlag, bool spurFlag,
                  EtLabLtePuschReq* request);
// The NR PUSCH; `syncFlag` is the request's byte 44.
void FillNrPusch(const EtKpiPoint& p, uint8_t syncFlag, EtLabNrPuschReq* request);
void FillLteTuningSetup(const EtKpiPoint& p, uint32_t averageCount, uint8_t capabilityFlag,
                        uint16_t dl100Khz, S_LTE_ET_TUNING_SETUP* setup);
void FillNrTuningSetup(const EtKpiPoint& p, uint8_t capabilityFlag, uint32_t dlKhz, float dlPower,
                       S_NR_ET_TUNING_SETUP* setup);

// What the point asks of the instrument's answer, into `row` (the rest left as it is). The NR
// answer holds the power twice: `nrPowerAt344` takes it from the block at 344.
void TakeTuningResult(const EtKpiPoint& p, const S_LTE_ET_TUNING_RESULT& result,
                      EtLabKpiResult* row);
void TakeTuningResult(const EtKpiPoint& p, const S_NR_ET_TUNING_RESULT& result, bool nrPowerAt344,
                      EtLabKpiResult* row);

// The mixed receive test of the point's downlink, listened to on `rxRoute`.
MixRxPoint DesenseMixRxPoint(const EtKpiPoint& p, uint32_t measCount, uint16_t rxRoute);
// The downlink the de-sense receiver is prepared for.
SmartDesenseDownlink DesenseDownlinkOf(const EtKpiPoint& p);

// The rows of pass `pass` (0: uplink 0 dBm, 1: test power) into the steps of the search.
void TakeDesensePass(const std::vector<SmartDesenseRow>& rows, int pass,
                     std::vector<EtLabDesenseStep>* steps);

// What leads each report row of a de-sense search.
struct EtDesenseRowHead {
    int candidate = 0;
    int testCase = 0;
    int band = 0;
    int compRoute = 0;
    int feBw = 0;
    int modulationOrder = 0;
    int dlFrequency = 0;
};
// The report rows of a de-sense search, one a step with both passes: "V" marks the REF_SENSE
// step of pass 0 (`ref0`) and of pass 1 (`ref1`, -1 for none); pass 1's also carries the
// de-sense and "X" when it fails its limit.
std::vector<std::string> DesenseReportRows(const EtDesenseRowHead& head,
                                           const std::vector<EtLabDesenseStep>& steps, int ref0,
                                           int ref1, double desense, bool failsLimit);

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
