#pragma once
// The bench the functionality-check tests share: LTE band 1 route 0 with five sub-band
// frequencies in the 10 MHz column and band 41 route 26 with two, in two parameter pages; the
// PA's E-UTRA ACLR at the truth's floor; the OTFC LUT clearly better at band 1's f0 and f1 and at
// both band-41 frequencies, worse at f2 and f3, and the default LUT's power 2 dB off (beyond the
// 1 dB tolerance) at f4. The NR bench is the same on n1 and n41.

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "quorsim/etdpd.h"
#include "quorsim/func_check.h"

namespace QUORCalibrationLibrary {
namespace func_check_testing {

inline constexpr uint32_t kB1[5] = {1925000, 1937000, 1950000, 1962000, 1975000};
inline constexpr uint32_t kB41[2] = {2506000, 2593000};
inline constexpr uint32_t kB41SubBands[4] = {kB41[0], kB41[1], 2650000, 2680000};
inline constexpr double kFloorDbc = -45.0;
inline constexpr double kEvmFloorPct = 2.0;

// The PA of one route (`route` the number the phone's commands name it by).
inline quorsim::etdpd::RouteTruth Route(uint16_t band, uint16_t route, const uint32_t* subBands,
                                        quorsim::etdpd::EtRat rat = quorsim::etdpd::EtRat::kLte) {
    quorsim::etdpd::RouteTruth truth;
    truth.rat = rat;
    truth.band = band;
    truth.compRoute = route;
    for (int s = 0; s < quorsim::etdpd::kSubBands; ++s) {
        truth.subBandKhz[s] = subBands[s];
    }
    truth.rbCaseRbs[0] = 50;
    truth.aclrFloorDbc = kFloorDbc;
    truth.evmFloorPct = kEvmFloorPct;
    truth.vpaDefault = 4.5;  // headroom at 23 dBm: no clipping
    return truth;
}

// A seventh-generation phone's Tx verify row (28 bytes) naming `compRoute` by `verifyIdx`.
inline std::array<uint8_t, 28> TxVerifyRecord(uint16_t verifyIdx, uint16_t compRoute) {
    std::array<uint8_t, 28> record{};
    std::memcpy(record.data(), &verifyIdx, 2);
    std::memcpy(record.data() + 14, &compRoute, 2);
    return record;
}

// The phone's parameter pages and per-frequency LUT readings of the two bands, of LTE (`nr`
// false) or of NR.
inline quorsim::func_check::FuncCheckTruth TwoBandTruth(bool nr = false) {
    namespace fc = quorsim::func_check;
    fc::FuncCheckTruth truth;
    truth.entriesPerPage = 1;
    fc::ParameterEntry b1;
    b1.rat = nr ? 0x20 : 0x10;
    b1.band = 1;
    b1.compRoute = 0;
    b1.freqKhz[3].assign(std::begin(kB1), std::end(kB1));
    fc::ParameterEntry b41;
    b41.rat = b1.rat;
    b41.band = 41;
    b41.compRoute = 26;
    b41.freqKhz[3].assign(std::begin(kB41), std::end(kB41));
    truth.entries = {b1, b41};
    const double otfcShift[5] = {-3.0, -2.0, 2.0, 1.0, -3.0};
    for (int k = 0; k < 5; ++k) {
        fc::FrequencyKpi row;
        row.rat = nr ? 1 : 0;
        row.band = 1;
        row.ulKhz = kB1[k];
        row.otfc.aclrDb = otfcShift[k];
        row.defaultLut.powerErrorDb = k == 4 ? 2.0 : 0.0;
        truth.kpi.push_back(row);
    }
    for (uint32_t f : kB41) {
        fc::FrequencyKpi row;
        row.rat = nr ? 1 : 0;
        row.band = 41;
        row.ulKhz = f;
        row.otfc.aclrDb = -3.0;
        truth.kpi.push_back(row);
    }
    return truth;
}

}  // namespace func_check_testing
}  // namespace QUORCalibrationLibrary
