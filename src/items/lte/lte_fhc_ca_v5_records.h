#pragma once
// How the fifth CA generation's driver reads its band-sequence record
// (lte_agc_ca_v5_plan_records.h): the record's two band headers in the phone request's band
// header layout, whether it is special (a downlink-only band or a borrowed dummy step, which
// runs alone with both headers), and the band it stands for.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "items/lte/lte_agc_ca_v5_plan_records.h"
#include "items/lte/lte_fhc_ca_band_pairing.h"

namespace QUORCalibrationLibrary {

// Header 1 begins at the record's band number and header 2 follows it, both in the request's
// band-header layout.
static_assert(sizeof(LteFhcCaV2BandHeader) == 8 &&
                  offsetof(LteFhcCaV5BandPlan, rxHeaderB) - offsetof(LteFhcCaV5BandPlan, band) ==
                      sizeof(LteFhcCaV2BandHeader) &&
                  offsetof(LteFhcCaV5BandPlan, rxType1Count) - offsetof(LteFhcCaV5BandPlan, band) ==
                      offsetof(LteFhcCaV2BandHeader, type1Count) &&
                  offsetof(LteFhcCaV5BandPlan, txStepCount) - offsetof(LteFhcCaV5BandPlan, band) ==
                      offsetof(LteFhcCaV2BandHeader, txEntryCount) &&
                  offsetof(LteFhcCaV5BandPlan, subbandCount) - offsetof(LteFhcCaV5BandPlan, band) ==
                      offsetof(LteFhcCaV2BandHeader, txSubbandCount),
              "the V5 record's band headers are laid out as the request's");

// Band header 1 (0) or 2 (1) of a record.
inline LteFhcCaV2BandHeader BandHeaderOf(const LteFhcCaV5BandPlan& record, int which) {
    LteFhcCaV2BandHeader header{};
    const void* from = which == 0 ? static_cast<const void*>(&record.band)
                                  : static_cast<const void*>(&record.rxHeaderB);
    std::memcpy(&header, from, sizeof header);
    return header;
}

// A downlink-only band or a record with a borrowed dummy step.
inline bool IsSpecialRecord(const LteFhcCaV5BandPlan& record) {
    return record.rxOnly != 0 || record.dummyBand != 0;
}

// The header whose counts the record's Rx entries use: header 2 of a special record.
inline LteFhcCaV2BandHeader RxBandHeaderOf(const LteFhcCaV5BandPlan& record) {
    return BandHeaderOf(record, IsSpecialRecord(record) ? 1 : 0);
}

// The band index a record stands for: the Tx band of a record whose dummy Rx step was
// borrowed, else its own.
inline uint8_t RecordBandIndex(const LteFhcCaV5BandPlan& record) {
    return record.dummyBand != 0 && record.planType == FHC_PLAN_DUMMY_RX ? record.dummyBandIndex
                                                                         : record.bandIndex;
}

// The instrument band plan a record carries.
inline const LteFhcCaV5InstrumentBandPlan& InstrumentBandPlanOf(const LteFhcCaV5BandPlan& record) {
    return *reinterpret_cast<const LteFhcCaV5InstrumentBandPlan*>(&record.instrumentBand);
}

}  // namespace QUORCalibrationLibrary
