#pragma once
// The requests of one RF KPI test point of the ET tunings: the PUSCH the phone sends and the
// instrument's measurement of it, filled from the test point alone. The items turn their own
// test-case records into the point; the bandwidth indices and the downlink frequency they work
// out themselves, since a value they cannot name is theirs to log or refuse.

#include <cstdint>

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
    // What the point measures.
    bool txPower = false, aclr = false, sem = false, evm = false, desense = false;
};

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

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
