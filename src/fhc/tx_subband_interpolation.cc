// The sub-band interpolation of a Tx unit: a frequency the plan skipped gets the golden curve
// (set 2) plus the calibrated-minus-golden offset, interpolated linearly between the nearest
// calibrated frequencies below and above it. Both neighbours must exist, lie on either side
// and differ in frequency; the arithmetic is signed so that a list out of order cannot wrap.

#include <cmath>
#include <cstdint>

#include "fhc/calibration_data_unit.h"
#include "fhc/interpolation_references.h"
#include "fhc/tx_evaluation_support.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kMethod = "QUORCalibrationLibrary::CTxCalibrationDataUnit::CalcInterpolation";

}  // namespace

void CTxCalibrationDataUnit::LogInterpolationTitle() const {
    const std::string rule(95, '=');
    Log(m_logHandle, "%s", rule.c_str());
    LogNoHeader(m_logHandle,
                "[Interpolate %s TX Subband Channel calibration result calUnit%d, Band: %d, Cal "
                "Idx: %d, Sx Idx: (%s), Fe Idx = %d, TX BW Index: %d, TX BW KHZ: %d, carkit: (%s)]",
                RatName(), m_unitIdx, m_band, m_calIdx, JoinedNumbers(m_sxIdxList).c_str(), m_feIdx,
                m_bwIdx, m_bwKhz, JoinedNumbers(m_carkitList).c_str());
}

std::pair<size_t, size_t> CTxCalibrationDataUnit::InterpolationPair(
    InterpolationReferences& references, size_t n, const char* method,
    const std::function<void(size_t a, size_t b)>& header) const {
    const size_t count = m_freqKhzList.size();
    if (n == 0 || n + 1 >= count) {
        FailLogged(3000, method, "%s() failed. Cannot do interpolation at freq%d", method,
                   static_cast<int>(n));
    }
    const auto found = references.For(n);
    if (!found || found->first >= count || found->second >= count) {
        FailLogged(3000, method, "%s() failed. Cannot do interpolation at freq%d", method,
                   static_cast<int>(n));
    }
    const auto [a, b] = *found;
    header(a, b);
    const uint32_t fA = m_freqKhzList[a];
    const uint32_t fB = m_freqKhzList[b];
    const uint32_t fN = m_freqKhzList[n];
    if (fA == fB) {
        FailLogged(3000, method, "%s() failed. Cannot do interpolation with the same freq %d",
                   method, fA);
    }
    // References on either side, in frequency too: otherwise the line runs backwards. A
    // target at a reference's own frequency takes that reference's offset.
    if (!(a < n && n < b && fA <= fN && fN <= fB)) {
        FailLogged(3000, method, "%s() failed. Cannot do interpolation at freq%d", method,
                   static_cast<int>(n));
    }
    return *found;
}

TxInterpolatedEntry CTxCalibrationDataUnit::InterpolateRow(
    const std::vector<std::vector<int16_t>>& goldenRows,
    std::vector<std::vector<int16_t>>* resultRows, size_t r, const std::array<size_t, 3>& abn,
    double stepDb, const char* what) const {
    const auto [a, b, n] = abn;
    if (r >= goldenRows.size() || r >= resultRows->size() || n >= goldenRows[r].size() ||
        b >= goldenRows[r].size() || b >= (*resultRows)[r].size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(what),
                   "%s array size is invalid, stepIdx = %d, freqIdx = %d", what,
                   static_cast<int>(r), static_cast<int>(b));
    }
    const int16_t goldenValues[3] = {goldenRows[r][a], goldenRows[r][b], goldenRows[r][n]};
    const int16_t calibratedValues[2] = {(*resultRows)[r][a], (*resultRows)[r][b]};
    const TxInterpolatedEntry v =
        InterpolateTxEntry(goldenValues, calibratedValues, m_freqKhzList[a], m_freqKhzList[b],
                           m_freqKhzList[n], stepDb);
    // An entry the 16-bit table cannot hold is refused rather than wrapped.
    if (v.stored < -32768.0 || v.stored > 32767.0) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(what),
                   "interpolated %s = %.0f outside the 16-bit table", what, v.stored);
    }
    (*resultRows)[r][n] = static_cast<int16_t>(v.stored);
    return v;
}

void CTxCalibrationDataUnit::CalcInterpolation() {
    Log(m_logHandle, "%s() %s calUnit%d", kMethod, RatName(), m_unitIdx);
    IsBypassedTx(kMethod);  // the interpolation runs all the same
    LogInterpolationTitle();
    const TxCalTableSet& initial = m_txCalTable[kTxSetInitial];
    TxCalTableSet& result = m_txCalTable[kTxSetResult];
    const TxCalTableSet& golden = m_txCalTable[kTxSetGolden];
    const std::vector<int8_t> flags = FrequencyFlags();
    const size_t count = m_freqKhzList.size();

    InterpolationReferences references(flags);
    for (size_t n = 0; n < count; ++n) {
        if (n == m_midChannelIdx || flags[n] != 0) {
            continue;
        }
        LogTxFrequencyLine(m_logHandle, n);
        const auto [a, b] = InterpolationPair(references, n, kMethod, [this](size_t a, size_t b) {
            Log(m_logHandle,
                "Power Step, Frequency, FreqA(%d), FreqB(%d), PA Mode, Interp_PA, Interp_PD, "
                "Golden_PA_A, Golden_PA_B, Golden_PA_N, Cal_PA_A, Cal_PA_B, Interp_Offset_PA, "
                "Golden_PD_A, Golden_PD_B, Golden_PD_N, Cal_PD_A, Cal_PD_B, Interp_Offset_PD, ",
                static_cast<int>(a), static_cast<int>(b));
        });
        const uint32_t fA = m_freqKhzList[a];
        const uint32_t fB = m_freqKhzList[b];
        const uint32_t fN = m_freqKhzList[n];
        for (size_t m = 0; m < initial.m_pa_mode_used; ++m) {
            if (m >= initial.m_pa_level_idx.size()) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                           "m_pa_level_idx array size is invalid, stepIdx = %d >= %d",
                           static_cast<int>(m), static_cast<int>(initial.m_pa_level_idx.size()));
            }
            const auto section = static_cast<int8_t>(initial.m_pa_level_idx[m]);
            const uint8_t mode =
                section >= 0 && static_cast<size_t>(section) < initial.m_pa_level_handle.size()
                    ? initial.m_pa_level_handle[section].paMode
                    : 0;
            const TxInterpolatedEntry pa =
                InterpolateRow(golden.m_pa_sub_compensate_value, &result.m_pa_sub_compensate_value,
                               m, {a, b, n}, 1.0 / m_subCompScale, "m_pa_sub_compensate_value");
            const TxInterpolatedEntry pd = InterpolateRow(
                golden.m_cpl_sub_compensate_value, &result.m_cpl_sub_compensate_value, m, {a, b, n},
                1.0 / m_subCompScale, "m_cpl_sub_compensate_value");
            Log(m_logHandle,
                "%10u,%10u,%9u,%9u,%8u,%10.5f,%10.5f,%12.5f,%12.5f,%12.5f,%9.5f,%9.5f,%17.5f,"
                "%12.5f,%12.5f,%12.5f,%10.5f,%8.5f,%17.5f,",
                static_cast<unsigned>(static_cast<uint16_t>(section)), fN, fA, fB, mode, pa.value,
                pd.value, pa.golden[0], pa.golden[1], pa.golden[2], pa.calibrated[0],
                pa.calibrated[1], pa.offset, pd.golden[0], pd.golden[1], pd.golden[2],
                pd.calibrated[0], pd.calibrated[1], pd.offset);
        }
    }
}

}  // namespace QUORCalibrationLibrary
