#pragma once
// The Rx fields of the third carrier-aggregation generation's band plan (one record per route
// group of a band, owned by the CA V3 fast-hopping driver and shared with the generation's Tx
// power item): the route entries the driver hands over, the item's DUT plan records (route,
// frequencies, temperature offsets and the cell powers of each step), the phone's results and
// the instrument plan (per sub-band the cell powers of every route). Offsets are fixed: the
// record is copied byte for byte into the phone and instrument exchanges. Little-endian, no
// padding; cell powers and RSSI 1/32 dB in the DUT part, dB in the instrument part.

#include <cstddef>
#include <cstdint>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "platform/instrument_lte_fhc_ca_v3_records.h"
#include "platform/quor_core_lte_fhc_ca_v3_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"

namespace QUORCalibrationLibrary {

// The driver's header has room for 24 Rx steps and 16 Tx steps of a record.
inline constexpr size_t kLteCaV3PlanRoutes = 24;
inline constexpr size_t kLteCaV3PlanTxSteps = 16;

#pragma pack(push, 1)

struct LteFhcCaV3BandPlan {
    uint8_t bandIndex;
    uint8_t driverByte;        // copied into the instrument plan
    uint8_t rxHeaderSelector;  // the downlink-only flag: 0 the first header, else the second
    uint8_t planType;          // 0 normal, 1 dummy Tx, 2 dummy Rx
    uint8_t routeCount;        // of the record's Rx steps
    uint8_t txStepCount;
    LteFhcCaV2PlanRoute routes[kLteCaV3PlanRoutes];  // {route, type, path 0/1/2}
    LteFhcCaV2TxStep txSteps[kLteCaV3PlanTxSteps];
    uint8_t txEntrySubbandCount[kLteCaV3TxEntries];
    LteFhcCaV3RxHeader rxHeader[2];
    LteFhcCaV3TxStep txStep[kLteCaV3TxEntries];
    LteFhcCaV3Type1Record type1Record[kLteCaV3Type1PlanRecords];
    LteFhcCaV3Type2Record type2Record[kLteCaV3Type2PlanRecords];
    uint16_t txPointCount;
    uint16_t rxStepCount;
    uint16_t type1ResultCount;
    uint16_t type2ResultCount;
    uint16_t txResultCount;
    LteFhcCaV3Type1Result type1Result[kLteCaV3Type1PlanRecords];
    LteFhcCaV3Type2Result type2Result[kLteCaV3Type2PlanRecords];
    LteFhcCaV2TxResult txResult[kLteCaV3TxEntries];
    uint32_t instrumentBand;
    uint8_t instrumentDriverByte;
    uint8_t reserved3[3];
    uint32_t instrumentTxSubbandCount;
    uint32_t instrumentSubbandCount;
    LteFhcCaV2TxInstrumentSubband txInstrumentSubband[kLteCaV2TxSubbands];
    LteFhcCaV3InstrumentSubband instrumentSubband[kLtePathLossFrequencies];
    uint8_t txInstrumentResult[kLteCaV2TxInstrumentResultBytes];
};
static_assert(offsetof(LteFhcCaV3BandPlan, txSteps) == 102 &&
                  offsetof(LteFhcCaV3BandPlan, txEntrySubbandCount) == 166 &&
                  offsetof(LteFhcCaV3BandPlan, rxHeader) == 178 &&
                  offsetof(LteFhcCaV3BandPlan, txStep) == 194 &&
                  offsetof(LteFhcCaV3BandPlan, txPointCount) == 21866 &&
                  offsetof(LteFhcCaV3BandPlan, txResultCount) == 21874 &&
                  offsetof(LteFhcCaV3BandPlan, txResult) == 68064 &&
                  offsetof(LteFhcCaV3BandPlan, txInstrumentSubband) == 72856 &&
                  offsetof(LteFhcCaV3BandPlan, txInstrumentResult) == 145576 &&
                  offsetof(LteFhcCaV3BandPlan, type1Record) == 19946 &&
                  offsetof(LteFhcCaV3BandPlan, type2Record) == 20930 &&
                  offsetof(LteFhcCaV3BandPlan, rxStepCount) == 21868 &&
                  offsetof(LteFhcCaV3BandPlan, type1Result) == 21876 &&
                  offsetof(LteFhcCaV3BandPlan, type2Result) == 32028 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentBand) == 72840 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentDriverByte) == 72844 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentTxSubbandCount) == 72848 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentSubbandCount) == 72852 &&
                  offsetof(LteFhcCaV3BandPlan, instrumentSubband) == 101776 &&
                  sizeof(LteFhcCaV3BandPlan) == 172592,
              "the V3 band plan's fields sit at their fixed offsets");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
