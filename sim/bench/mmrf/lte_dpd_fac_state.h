#pragma once
// What a simulated phone holds of its first-generation LTE DPD factory calibration
// (quorsim/lte_dpd_fac.h): the sub-band frequencies and PA profiles by (band, path), the pairs
// it calibrated, and the answers its calibration gives.

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "bench/model/per_handle_store.h"
#include "quorsim/lte_dpd_fac.h"

namespace quorsim {

using LteDpdFacPair = std::pair<int, int>;  // (band number, path)

struct LteDpdFacState {
    std::map<LteDpdFacPair, QUORCalibrationLibrary::LteDpdSubbandPart> subbands;
    std::set<LteDpdFacPair> dpdCalibrated;
    std::map<LteDpdFacPair, QUORCalibrationLibrary::LteDpdPaProfileRecord> profiles;
    // The APT channel a PA profile was calibrated at.
    std::map<LteDpdFacPair, std::uint16_t> profileCalibratedAt;
};
PerHandleStore<LteDpdFacState>& LteDpdFacStates();

// What the phone's calibration gives (quorsim/lte_dpd_fac.h): the Tx path compensation of the
// band's PA at a frequency (100 kHz), with Cal done 1, and the AM and PM tables of its held
// sub-band frequencies.
QUORCalibrationLibrary::LteDpdTxPathPart LteDpdFacTxPath(int handle, int band,
                                                         std::uint32_t frequency100kHz);
void LteDpdFacTables(int handle, int band, const QUORCalibrationLibrary::LteDpdSubbandPart& held,
                     QUORCalibrationLibrary::LteDpdAmPart* am,
                     QUORCalibrationLibrary::LteDpdPmPart* pm);

// The answer of a part of a calibrated pair into the confirm's buffer.
void LteDpdFacAnswer(int handle, int band, const QUORCalibrationLibrary::LteDpdSubbandPart& held,
                     std::uint16_t part, QUORCalibrationLibrary::LteDpdParamRecord* confirm);
void LteDpdPaFacAnswer(int handle, const QUORCalibrationLibrary::LteDpdPaProfileRecord& held,
                       std::uint16_t aptChannel, std::uint16_t part,
                       QUORCalibrationLibrary::LteDpdPaProfileRecord* confirm);

}  // namespace quorsim
