#pragma once
// One set of a Tx route's tables: the PA control table (plain and two-table dynamic-VCC
// forms), the power-detector coupler losses, the sub-band compensation of PA gain and coupler
// loss per frequency, and the temperature offsets. A Tx data unit keeps three: the initial
// tables (set 0), the calibration result (set 1) and the golden reference of the
// interpolation (set 2). Values are 1/32 dB (Prf 1/32 dBm), the sub-band compensations
// 1 / the unit's scale dB.

#include <cstdint>
#include <vector>

#include "platform/quor_core_mmrf_caldata_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kTxSetInitial = 0;
inline constexpr uint8_t kTxSetResult = 1;
inline constexpr uint8_t kTxSetGolden = 2;

struct TxCalTableSet {
    uint8_t m_temp_idx = 0;
    uint8_t m_pa_section_used = 0;
    uint8_t m_pa_section_used1 = 0;
    uint8_t m_pa_mode_used = 0;
    std::vector<TxPaLevel> m_pa_level_handle;
    std::vector<TxPaLevelDymVcc> m_pa_level_handle_v9_dym_vcc;
    std::vector<uint8_t> m_pa_level_idx;  // per PA mode, the section carrying its PD step
    std::vector<int16_t> m_couplerLoss;   // per PA mode
    std::vector<std::vector<int16_t>> m_pa_sub_compensate_value;   // [PA mode][frequency]
    std::vector<std::vector<int16_t>> m_cpl_sub_compensate_value;  // [PA mode][frequency]
    std::vector<std::vector<int16_t>> m_pa_temp_offset;            // [PA mode][8]
    std::vector<std::vector<int16_t>> m_pd_temp_offset;            // [PA mode][8]
    float m_wanted_power_offset = 0.0f;                            // dB
    uint32_t m_calibrated = 0;                                     // TAS units
};

}  // namespace QUORCalibrationLibrary
