#include "items/mmrf/mmrf_et_v9_rules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/common/dc2dc_level.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"

namespace QUORCalibrationLibrary {

namespace {

using F = DpdV9Form;
using C = DpdV9Cell;
using N = DpdV9Count;

// Fields: key, form, cell, offset, scale, outer count and stride, inner count and stride,
// values per block and their stride, count rule, zero default. The settings every block
// shares are read once and copied into each block's record.
// clang-format off
#define QUORCAL_ET_V9_SETTING_HEAD                                                                            \
    {"Control", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                                \
    {"", F::kBand, C::kU16, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                                          \
    {"", F::kRoute, C::kU16, 6, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                                         \
    {"Delay K trial", F::kInteger, C::kU8, 8, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                           \
    {"Delay K step", F::kInteger, C::kU8, 9, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                            \
    {"Delay K cbw bitmap", F::kInteger, C::kU8, 10, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                     \
    {"esc_vpa_mean_target", F::kVoltage, C::kU8, 11, 1, 1, 0, 1, 0, 6, 1, N::kOnce, true},                    \
    {"Algorithm Parameter0", F::kList, C::kU32, 20, 1, 1, 0, 1, 0, 8, 4, N::kPerBlock, true},                 \
    {"Algorithm control", F::kInteger, C::kU16, 52, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                     \
    {"etm_ldo_pavcc1", F::kSupply, C::kU8, 56, 1, 1, 0, 1, 0, 2, 1, N::kOnce, true},                          \
    {"etm_vcc1_set_tbl", F::kList, C::kU8, 58, 1, 1, 0, 1, 0, 3, 1, N::kOnce, true},                          \
    {"vpa_max", F::kSupply, C::kU8, 61, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                                 \
    {"vpa_min", F::kSupply, C::kU8, 62, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                                 \
    {"Initial VpaLUT%d Tx compensation pa gain", F::kList, C::kI8, 64, 16, 6, 1, 1, 0, 16, 6, N::kPerBlock, false}, \
    {"Initial Pa control pa gain", F::kList, C::kI16, 160, 32, 1, 0, 1, 0, 6, 2, N::kOnce, true},             \
    {"ET mode threshold", F::kInteger, C::kI16, 172, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                    \
    {"Pa control prf", F::kList, C::kI16, 174, 32, 1, 0, 1, 0, 3, 2, N::kOnce, true},                         \
    {"Prf Number", F::kInteger, C::kU8, 180, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},                            \
    {"Prf%d_Groupdelay_case%02d", F::kList, C::kI16, 184, 1, 3, 34, 17, 2, 8, 102, N::kPerBlock, false},      \
    {"VpaLUT%d_GainComp_dB", F::kList, C::kI8, 1000, 16, 6, 1, 1, 0, 8, 6, N::kPerBlock, false}

constexpr DpdV9Field kCalSetting[] = {
    QUORCAL_ET_V9_SETTING_HEAD,
    {"High_Temperature_VpaLUT%d_VinVpaLut_entry%02d", F::kList, C::kI8, 1048, 1, 6, 16, 16, 1, 8, 96, N::kPerBlock, false},
    {"High_Temperature_Prf%d_Pinmax", F::kList, C::kI16, 1816, 1, 3, 2, 1, 0, 8, 6, N::kPerBlock, false},
    {"High_Temperature_PA", F::kList, C::kI8, 1864, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"High_Temperature_RFIC", F::kList, C::kI8, 1865, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"Version", F::kInteger, C::kU32, 1880, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
// The temperature deltas are read apart (a short list is only logged), so the reading row
// leaves them out and the writing row holds them in the record's order.
constexpr DpdV9Field kTempOffsetRead[] = {
    QUORCAL_ET_V9_SETTING_HEAD,
    {"HT_Pinoffset_VpaLUT%d", F::kList, C::kI16, 1048, 1, 6, 2, 1, 0, 8, 14, N::kPerBlock, false},
    {"LT_Pinoffset_VpaLUT%d", F::kList, C::kI16, 1160, 1, 6, 2, 1, 0, 8, 14, N::kPerBlock, false},
    {"Version", F::kInteger, C::kU32, 1272, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
constexpr DpdV9Field kTempOffsetWrite[] = {
    QUORCAL_ET_V9_SETTING_HEAD,
    {"HT_Pinoffset_VpaLUT%d", F::kList, C::kI16, 1048, 1, 6, 2, 1, 0, 8, 14, N::kPerBlock, false},
    {"HT_to_NT_Delta", F::kList, C::kI8, 1060, 1, 1, 0, 1, 0, 8, 14, N::kPerBlock, false},
    {"LT_Pinoffset_VpaLUT%d", F::kList, C::kI16, 1160, 1, 6, 2, 1, 0, 8, 14, N::kPerBlock, false},
    {"LT_to_NT_Delta", F::kList, C::kI8, 1172, 1, 1, 0, 1, 0, 8, 14, N::kPerBlock, false},
    {"Version", F::kInteger, C::kU32, 1272, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
#undef QUORCAL_ET_V9_SETTING_HEAD
constexpr DpdV9Field kCalResult[] = {
    {"EtCalDoneFlag", F::kInteger, C::kU8, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Prf%d_Cbw%d_PathDelay", F::kList, C::kI8, 2, 1, 3, 6, 6, 1, 8, 18, N::kPerBlock, false},
    {"VpaLUT%d_VinVpaLut_entry%02d", F::kList, C::kU8, 146, 1, 6, 16, 16, 1, 8, 96, N::kPerBlock, false},
    {"Prf%d_Pinmax", F::kList, C::kI16, 914, 1, 3, 2, 1, 0, 8, 6, N::kPerBlock, false},
    {"Temperature_PA", F::kList, C::kI8, 962, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"Temperature_RFIC", F::kList, C::kI8, 963, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"VpaLUT%d Tx compensation pa gain", F::kList, C::kI8, 978, 16, 6, 1, 1, 0, 16, 6, N::kPerBlock, false},
    {"Pa control pa gain", F::kList, C::kI16, 1074, 32, 1, 0, 1, 0, 6, 2, N::kOnce, true},
};
// Three PRFs (or VPA LUTs) of eight 24-byte groups.
#define QUORCAL_ET_V9_DPD_GROUP(name, cell, at, scale) \
    {name, F::kList, cell, at, scale, 3, 192, 1, 0, 8, 24, N::kPerBlock, true}
constexpr DpdV9Field kDpdLutResult[] = {
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_Coef_I", C::kU32, 0, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_Coef_Q", C::kU32, 4, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_Coef_P", C::kU32, 8, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_GainNorm", C::kI16, 12, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_AmpMax", C::kI16, 14, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_AmpMaxClip", C::kI16, 16, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_PgaGain", C::kI16, 18, 1),
    QUORCAL_ET_V9_DPD_GROUP("Prf%d_DPD_Comp_BbGain", C::kI16, 20, 1),
    {"EtDpdLutCalDoneFlag", F::kInteger, C::kU16, 576, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
constexpr DpdV9Field kDpdLutTuning[] = {
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_Coef_I", C::kU32, 0, 1),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_Coef_Q", C::kU32, 4, 1),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_Coef_P", C::kU32, 8, 1),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_GainNorm", C::kI16, 12, 32),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_AmpMax", C::kI16, 14, 16384),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_AmpMaxClip", C::kI16, 16, 16384),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_PgaGain", C::kI16, 18, 32),
    QUORCAL_ET_V9_DPD_GROUP("VpaLUT%d_DPD_Comp_BbGain", C::kI16, 20, 32),
    {"EtDpdLutTuningDoneFlag", F::kInteger, C::kU8, 576, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"EtDpdLutTuningCbwIdx", F::kInteger, C::kU8, 577, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"PA_Gain_Subband_Number", F::kInteger, C::kU8, 580, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"ET_LUT_Subband_Number", F::kInteger, C::kU8, 581, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
#undef QUORCAL_ET_V9_DPD_GROUP

// The LUT-form types (1 to 5) and their PRF/VPA-LUT forms (6 to 10).
constexpr DpdV9Field kFacCalInfo[] = {
    {"Delay K trial", F::kInteger, C::kU8, 34, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Delay K step", F::kInteger, C::kU8, 35, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Delay K cbw bitmap", F::kInteger, C::kU8, 36, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Algorithm control", F::kInteger, C::kU16, 32, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"esc_vpa_mean_target", F::kVoltage, C::kU8, 37, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"esc_vpa_swing_target", F::kVoltage, C::kU8, 40, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"Algorithm Parameter0", F::kList, C::kU32, 0, 1, 1, 0, 1, 0, 8, 4, N::kPerBlock, false},
};
constexpr DpdV9Field kFacCalInfoPrf[] = {
    {"Delay K trial", F::kInteger, C::kU8, 34, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Delay K step", F::kInteger, C::kU8, 35, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Delay K cbw bitmap", F::kInteger, C::kU8, 36, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Algorithm control", F::kInteger, C::kU16, 32, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"esc_vpa_mean_target", F::kVoltage, C::kU8, 37, 1, 1, 0, 1, 0, 4, 1, N::kOnce, true},
    {"Algorithm Parameter0", F::kList, C::kU32, 0, 1, 1, 0, 1, 0, 8, 4, N::kPerBlock, true},
};
constexpr DpdV9Field kControlLut[] = {
    {"Version", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Control", F::kInteger, C::kU32, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kBand, C::kU16, 8, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kRoute, C::kU16, 10, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"EtCalDoneFlag", F::kInteger, C::kU8, 12, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"cmeas_rf_max", F::kList, C::kI16, 1304, 1, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"cmeas_rf_min", F::kList, C::kI16, 1306, 1, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"Parameter", F::kList, C::kI16, 16, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"LUT%d_Groupdelay_case%02d", F::kList, C::kI16, 32, 1, 3, 52, 26, 2, 8, 156, N::kPerBlock, false},
    {"LUT%d_GainComp_dB", F::kList, C::kI8, 1280, 16, 3, 1, 1, 0, 8, 3, N::kPerBlock, false},
};
constexpr DpdV9Field kControlPrf[] = {
    {"Version", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Control", F::kInteger, C::kU32, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kBand, C::kU16, 8, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kRoute, C::kU16, 10, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"EtCalDoneFlag", F::kInteger, C::kU8, 12, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"VpaLUT%d_Vrms_Offset", F::kVoltage, C::kI8, 608, 1, 4, 1, 1, 0, 2, 4, N::kOnce, false},
    {"Parameter", F::kList, C::kI16, 16, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, true},
    {"Prf%d_Groupdelay_case%02d", F::kList, C::kI16, 32, 1, 2, 34, 17, 2, 8, 68, N::kPerBlock, false},
    {"VpaLUT%d_GainComp_dB", F::kList, C::kI8, 576, 16, 4, 1, 1, 0, 8, 4, N::kPerBlock, false},
};
constexpr DpdV9Field kEtmVpaLut[] = {
    {"etm_ldo_pavcc1", F::kSupply, C::kU8, 0, 1, 1, 0, 1, 0, 2, 1, N::kOnce, false},
    {"etm_vcc1_set_tbl", F::kList, C::kU8, 2, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"vpa_max", F::kSupply, C::kU8, 5, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
    {"vpa_min", F::kSupply, C::kU8, 8, 1, 1, 0, 1, 0, 3, 1, N::kOnce, false},
};
constexpr DpdV9Field kEtmVpaPrf[] = {
    {"etm_ldo_pavcc1", F::kSupply, C::kU8, 0, 1, 1, 0, 1, 0, 2, 1, N::kOnce, true},
    {"etm_vcc1_set_tbl", F::kList, C::kU8, 2, 1, 1, 0, 1, 0, 2, 1, N::kOnce, true},
    {"vpa_max", F::kSupply, C::kU8, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"vpa_min", F::kSupply, C::kU8, 5, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
constexpr DpdV9Field kTpcLut[] = {
    {"is_et_pa_temp_compensate_optimized", F::kInteger, C::kU8, 77, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"PA section number", F::kInteger, C::kU8, 76, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control prf", F::kList, C::kI16, 0, 32, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"Pa control pa gain", F::kList, C::kI16, 2, 32, 1, 0, 1, 0, 3, 4, N::kOnce, false},
    {"Tx compensation pa gain pa 0 temperature", F::kList, C::kI16, 60, 32, 1, 0, 1, 0, 8, 2, N::kOnce, false},
    {"LUT%d Tx compensation pa gain", F::kList, C::kI8, 12, 16, 3, 1, 1, 0, 16, 3, N::kPerBlock, false},
};
constexpr DpdV9Field kTpcPrf[] = {
    {"is_et_pa_temp_compensate_optimized", F::kInteger, C::kU8, 93, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Prf Number", F::kInteger, C::kU8, 92, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control prf", F::kList, C::kI16, 0, 32, 1, 0, 1, 0, 2, 2, N::kOnce, true},
    {"Pa control pa gain", F::kList, C::kI16, 4, 32, 1, 0, 1, 0, 4, 2, N::kOnce, true},
    {"Tx compensation pa gain pa 0 temperature", F::kList, C::kI16, 76, 32, 1, 0, 1, 0, 8, 2, N::kOnce, true},
    {"VpaLUT%d Tx compensation pa gain", F::kList, C::kI8, 12, 16, 4, 1, 1, 0, 16, 4, N::kPerBlock, true},
};
constexpr DpdV9Field kCalDataLut[] = {
    {"LUT%d_Cbw%d_PathDelay", F::kList, C::kI8, 0, 1, 3, 6, 6, 1, 8, 18, N::kPerBlock, false},
    {"LUT%d_VinVpaLut_entry%02d", F::kList, C::kU8, 144, 1, 3, 16, 16, 1, 8, 48, N::kPerBlock, false},
    {"LUT%d_Poutmax", F::kList, C::kI16, 528, 1, 3, 2, 1, 0, 8, 6, N::kPerBlock, false},
    {"LUT%d_DPD_Comp_Coef%d", F::kList, C::kU32, 576, 1, 3, 4, 8, 12, 8, 96, N::kPerBlock, false},
};
constexpr DpdV9Field kCalDataPrf[] = {
    {"Prf%d_Cbw%d_PathDelay", F::kList, C::kI8, 0, 1, 2, 6, 6, 1, 8, 12, N::kPerBlock, true},
    {"VpaLUT%d_VinVpaLut_entry%02d", F::kList, C::kU8, 96, 1, 4, 16, 16, 1, 8, 64, N::kPerBlock, true},
    {"Prf%d_Pinmax", F::kList, C::kI16, 608, 1, 2, 2, 1, 0, 8, 4, N::kPerBlock, true},
};

template <size_t Count>
constexpr DpdV9PartRow Row(unsigned bit, const char* record, const DpdV9Field (&fields)[Count]) {
    return {bit, static_cast<uint16_t>(kEtV9RecordBytes[bit]), record, fields, Count};
}

const DpdV9PartRow kCalSettingRow = Row(11, "et_cal_setting", kCalSetting);
const DpdV9PartRow kTempOffsetReadRow = Row(14, "et_cal_setting_temp_offset", kTempOffsetRead);
// Type 0 is the bandwidth's own record and has no keys.
const DpdV9PartRow kTypes[kEtV9Kinds] = {
    {0, 12, "bw_info", nullptr, 0},
    Row(1, "et_fac_cal_info", kFacCalInfo),
    Row(2, "et_control", kControlLut),
    Row(3, "et_etm_vpa_config", kEtmVpaLut),
    Row(4, "et_tpc_cal_data", kTpcLut),
    Row(5, "et_cal_data", kCalDataLut),
    Row(6, "et_fac_cal_info_prf", kFacCalInfoPrf),
    Row(7, "et_control_prf", kControlPrf),
    Row(8, "et_etm_vpa_config_prf", kEtmVpaPrf),
    Row(9, "et_tpc_cal_data_prf", kTpcPrf),
    Row(10, "et_cal_data_prf", kCalDataPrf),
    kCalSettingRow,
    Row(12, "et_cal_result", kCalResult),
    Row(13, "et_dpd_lut_result", kDpdLutResult),
    Row(14, "et_cal_setting_temp_offset", kTempOffsetWrite),
    Row(15, "et_dpd_lut_tuning", kDpdLutTuning),
};
// clang-format on

constexpr unsigned kTempOffsetType = 14;
constexpr const char* kDeltaKeys[2] = {"HT_to_NT_Delta", "LT_to_NT_Delta"};
constexpr uint16_t kDeltaOffsets[2] = {1060, 1172};
constexpr uint16_t kDeltaStride = 14;
constexpr size_t kDeltaSubBands = 8;

struct AccessRule {
    size_t index;
    std::vector<uint16_t> accepted;
    const char* refusal;  // the message a bitmap outside `accepted` fails with
};

// clang-format off
const AccessRule kElvaRRules[] = {
    {kEtV9FactorySet, {0x801, 0x001, 0x4001},
     "ET ElvaR MMET_FACTORY_K_SET bitmap need equal to {0x801, 0x001, 0x4001}."},
    {kEtV9FactoryGet, {0x1001, 0x3001, 0x7001},
     "ET ElvaR MMET_FACTORY_K_GET bitmap need equal to {0x1001, 0x3001, 0x7001}."},
    {kEtV9ParameterSet, {0x1801, 0x7001, 0xF001},
     "ET ElvaR MMET_UPDATE_PARAMETER_SET bitmap need equal to {0x1801, 0x7001, 0xF001}."},
    {kEtV9ParameterGet, {0x1801, 0x7001, 0xF001},
     "ET ElvaR MMET_UPDATE_PARAMETER_GET bitmap need equal to {0x1801, 0x7001, 0xF001}."},
    {kEtV9TuningSet, {0x801, 0x4001, 0xC001},
     "ET ElvaR MMET_UPDATE_TUNING_DATA_SET bitmap need equal to {0x801, 0x4001, 0xC001}."},
    {kEtV9TuningGet, {0x801, 0x4001, 0xC001},
     "ET ElvaR MMET_UPDATE_TUNING_DATA_GET bitmap need equal to {0x801, 0x4001, 0xC001}."},
    {kEtV9CalDataSet, {0x1001, 0x3001, 0x4001, 0xC001},
     "ET ElvaR MMET_UPDATE_CAL_DATA_SET bitmap need equal to {0x1001, 0x3001, 0x4001, 0xC001}."},
    {kEtV9CalDataGet, {0x1001, 0x3001},
     "ET ElvaR MMET_UPDATE_CAL_DATA_GET bitmap need equal to {0x1001, 0x3001}."},
};
// clang-format on

bool IsLevelField(const DpdV9Field& field) {
    return field.form == F::kSupply;
}

// A level text of a key must be one of the level table's ("0.0V" only in operator mode), and
// the ETM LDO PA VCC1 at most 5.0 V; the refusal names the key's whole text.
bool CheckLevels(TIniFile* ini, const char* section, const DpdV9PartRow& row, bool operatorMode,
                 bool lookupFaults, DpdV7IniFault* fault) {
    for (size_t f = 0; f < row.fieldCount; ++f) {
        const DpdV9Field& field = row.fields[f];
        if (!IsLevelField(field)) {
            continue;
        }
        std::string fallback;
        for (size_t v = 0; v < field.values; ++v) {
            fallback += v > 0 ? ",0.0V" : "0.0V";
        }
        const std::string text = ini->ReadString(section, field.key, fallback.c_str());
        const std::vector<std::string> texts = DpdV7TextList(text, size_t{field.values} + 2);
        bool accepted = true;
        for (size_t v = 0; v < texts.size() && v < field.values && accepted; ++v) {
            try {
                const uint32_t level = GetDc2dcLevelValueByOptions(
                    texts[v].c_str(), PackDc2dcLevelOptions(operatorMode, false, 0));
                accepted =
                    std::strcmp(field.key, "etm_ldo_pavcc1") != 0 || level <= kEtV9MostPaVcc1Level;
            } catch (const CQuorErrorStatus& error) {
                if (lookupFaults) {
                    fault->code = error.GetCode();
                    fault->detail = error.GetDetail();
                    fault->log = fault->detail;
                    return false;
                }
                accepted = false;
            }
        }
        if (!accepted && lookupFaults) {
            fault->code = 2002;
            fault->detail = EtText(
                "[%s] %s value format is error (should be like 1.0V, can't be 1.0 or 1V) or not "
                "between 0.1V ~ 5.0V",
                section, field.key);
            fault->log = fault->detail;
            return false;
        }
        if (!accepted) {
            fault->code = 2002;
            fault->detail = ErrorDetailSectionKeywordValue(section, field.key, text);
            fault->log = fault->detail;
            return false;
        }
    }
    return true;
}

// The temperature deltas of the temperature-offset type: as many as the text gives, a short
// list logged.
void ReadDeltas(TIniFile* ini, const char* section, uint16_t blkNum,
                std::vector<std::vector<uint8_t>>* records, std::vector<std::string>* log) {
    for (size_t k = 0; k < 2; ++k) {
        const std::string text = ini->ReadString(section, kDeltaKeys[k], "");
        const std::vector<std::string> values = DpdV7TextList(text, kDeltaSubBands * blkNum + 1);
        const size_t want = kDeltaSubBands * blkNum;
        if (values.size() < want) {
            log->push_back(EtText("Number of %s is not equal to %d @ [%s]", kDeltaKeys[k],
                                  static_cast<int>(want), section));
        }
        for (size_t i = 0; i < values.size() && i < want; ++i) {
            const size_t block = i / kDeltaSubBands;
            if (block < records->size()) {
                (*records)[block][kDeltaOffsets[k] + kDeltaStride * (i % kDeltaSubBands)] =
                    static_cast<uint8_t>(static_cast<int8_t>(std::atoi(values[i].c_str())));
            }
        }
    }
}

int16_t I16At(const std::vector<uint8_t>& record, size_t at) {
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

template <typename T>
T At(const std::vector<uint8_t>& record, size_t at) {
    T value{};
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

}  // namespace

EtV9AccessTable EtV9AccessTableOf(const std::vector<MmrfEtV9CalDataAccess>& entries) {
    EtV9AccessTable table{};
    for (size_t i = 0; i < entries.size() && i < kEtV9AccessEntries; ++i) {
        table[i] = entries[i];
        table[i].reserved = 0;
    }
    return table;
}

std::string EtV9ElvaRAccessRefusal(const EtV9AccessTable& table) {
    for (const AccessRule& rule : kElvaRRules) {
        const uint16_t bitmap = table[rule.index].bitmap;
        if (std::find(rule.accepted.begin(), rule.accepted.end(), bitmap) == rule.accepted.end()) {
            return EtText("%s Current value: %u", rule.refusal, static_cast<unsigned>(bitmap));
        }
    }
    return std::string();
}

bool EtV9ExpendLogBitmapOk(uint32_t bitmap, std::string* refusal) {
    if (bitmap == 3) {
        return true;
    }
    *refusal = EtText(
        "ET ElvaR MMET_FACTORY_K_LOG bitmap need equal to {0x0011}. Current value: %u", bitmap);
    return false;
}

bool IsEtV9ElvaR(uint32_t capabilityParameter) {
    const uint32_t revision = capabilityParameter & 0xFFFFu;
    return revision == 7 || revision == 4;
}

EtV9Selection SelectEtV9Bandwidths(
    const std::vector<MmrfEtV9RouteInfo>& routes, const std::vector<uint16_t>& userBands,
    bool allRoutes, const std::function<bool(uint16_t cid, uint32_t bwIdxInCid)>& calibrated) {
    EtV9Selection selection;
    for (const MmrfEtV9RouteInfo& route : routes) {
        selection.log.push_back(
            EtText("CID: %d, band: %d, bw_segment: %d, et_switch_on: %d,%d,%d,%d,%d",
                   route.compRoute, route.band, route.bwCount, static_cast<int>(route.valid[0]),
                   static_cast<int>(route.valid[1]), static_cast<int>(route.valid[2]),
                   static_cast<int>(route.valid[3]), static_cast<int>(route.valid[4])));
        if (!allRoutes &&
            std::find(userBands.begin(), userBands.end(), route.band) == userBands.end()) {
            continue;
        }
        uint32_t index = 0;
        const size_t segments = std::min<size_t>(route.bwCount, kMmrfDpdV8BwPerRoute);
        for (size_t s = 0; s < segments; ++s) {
            if (route.valid[s] == 0) {
                continue;
            }
            const uint32_t bwIdx = index++;
            if (!calibrated(route.compRoute, bwIdx)) {
                continue;
            }
            const EtV9BwInfo info{
                route.band, route.compRoute, route.blkNum[s], route.bwBoundaryKhz[s], bwIdx, false};
            if (info.blkNum > kEtV9MostBlocks) {
                selection.refusals.push_back(EtText(
                    "band %d CID %d BW%d has blk_num %d: a bandwidth has at most %d blocks",
                    info.band, info.cid, static_cast<int>(bwIdx), info.blkNum, kEtV9MostBlocks));
                continue;
            }
            selection.bwInfos.push_back(info);
            selection.log.push_back(
                EtText("Add BWInfo: band = %d, CID = %d, blk_num = %d, bw_boundary_khz = %d, "
                       "bwIdxInCid = %d",
                       info.band, info.cid, info.blkNum, static_cast<int>(info.bwBoundaryKhz),
                       static_cast<int>(bwIdx)));
        }
    }
    return selection;
}

uint32_t EtV9BlockBytes(unsigned type) {
    return type < kEtV9Kinds ? kEtV9RecordBytes[type] : 0;
}

uint32_t EtV9BandwidthBytes(uint32_t bitmap, uint16_t blkNum) {
    uint32_t bytes = (bitmap & 1u) != 0 ? kEtV9RecordBytes[0] : 0;
    for (unsigned t = 1; t < kEtV9Kinds; ++t) {
        if ((bitmap >> t & 1u) != 0) {
            bytes += kEtV9RecordBytes[t] * blkNum;
        }
    }
    return bytes;
}

const DpdV9PartRow* EtV9BlockType(unsigned type) {
    return type >= 1 && type < kEtV9Kinds ? &kTypes[type] : nullptr;
}

std::string EtV9SectionName(uint16_t rat, const EtV9BwInfo& info, bool tuning) {
    const char* suffix = tuning ? " Tuning Data" : "";
    const int bw = static_cast<int>(info.bwIdxInCid);
    return rat == 16 ? EtText("LTE BAND%d CID%d BW%d ET%s", info.band, info.cid, bw, suffix)
                     : EtText("NR n%d CID%d BW%d ET%s", info.band, info.cid, bw, suffix);
}

std::string EtV9ReportKey(uint16_t rat, const EtV9BwInfo& info) {
    const int bw = static_cast<int>(info.bwIdxInCid);
    return rat == 16 ? EtText("LTE_BAND%d_CID%d_BW%d", info.band, info.cid, bw)
                     : EtText("NR_n%d_CID%d_BW%d", info.band, info.cid, bw);
}

std::vector<uint8_t> EtV9BwRecord(const EtV9BwInfo& info) {
    const MmrfEtBwEntryV9 entry{info.band, info.cid, info.blkNum, 0, info.bwBoundaryKhz};
    std::vector<uint8_t> record(sizeof entry);
    std::memcpy(record.data(), &entry, sizeof entry);
    return record;
}

bool ReadEtV9Section(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint32_t bitmap,
                     const EtV9BwInfo& info, bool operatorMode, EtV9BlockLists* lists,
                     DpdV7IniFault* fault, std::vector<std::string>* log, bool db32Unsigned,
                     bool lookupFaults) {
    const uint16_t blocks = std::min(info.blkNum, kEtV9MostBlocks);
    for (unsigned t = 0; t < kEtV9Kinds; ++t) {
        if ((bitmap >> t & 1u) == 0) {
            continue;
        }
        if (t == 0) {
            (*lists)[0].push_back(EtV9BwRecord(info));
            continue;
        }
        const DpdV9PartRow* row = t == kTempOffsetType ? &kTempOffsetReadRow : &kTypes[t];
        if (!CheckLevels(ini, section, *row, operatorMode, lookupFaults, fault)) {
            return false;
        }
        std::vector<std::vector<uint8_t>> records(blocks, std::vector<uint8_t>(row->bytes));
        const PartListRules rules{true, false, db32Unsigned};
        if (!ReadPartRecords(*row, ini, status, section, info.band, info.cid, info.blkNum,
                             operatorMode, rules, &records, fault)) {
            return false;
        }
        if (t == kTempOffsetType) {
            ReadDeltas(ini, section, info.blkNum, &records, log);
        }
        for (auto& record : records) {
            (*lists)[t].push_back(std::move(record));
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> EtV9SectionKeys(const EtV9BlockLists& lists,
                                                                 uint32_t bitmap, size_t firstBlock,
                                                                 const EtV9BwInfo& info,
                                                                 bool writeCalibrationIdx,
                                                                 bool plainForms) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (writeCalibrationIdx) {
        keys.push_back({"Calibration Idx", std::to_string(info.cid)});
    }
    const size_t blocks = std::min(info.blkNum, kEtV9MostBlocks);
    for (unsigned t = 1; t < kEtV9Kinds; ++t) {
        const DpdV9PartRow* row = EtV9BlockType(t);
        if ((bitmap >> t & 1u) == 0 || row == nullptr) {
            continue;
        }
        std::vector<const std::vector<uint8_t>*> records;
        for (size_t i = firstBlock; i < firstBlock + blocks && i < lists[t].size(); ++i) {
            records.push_back(&lists[t][i]);
        }
        if (!records.empty()) {
            AppendPartKeys(*row, records, &keys, plainForms);
        }
    }
    return keys;
}

std::vector<EtV9ReportLine> EtV9GainDispersionLines(
    uint16_t rat, const std::vector<EtV9BwInfo>& bwInfos,
    const std::vector<std::vector<uint8_t>>& dispersionRecords, bool withLog,
    std::vector<size_t>* missing) {
    static const char* const kNames[3] = {"Dispersion1_subband%d", "Dispersion2_subband%d",
                                          "Peaking_subband%d"};
    std::vector<EtV9ReportLine> lines;
    // Mends another bandwidth's figures reported under this one's keys: the records come one
    // per block, so a bandwidth's first record follows the blocks of those before it.
    size_t firstBlock = 0;
    for (size_t i = 0; i < bwInfos.size(); ++i) {
        const std::vector<uint8_t>* record = nullptr;
        if (withLog) {
            if (firstBlock < dispersionRecords.size() &&
                dispersionRecords[firstBlock].size() == kEtV9DispersionRecordBytes) {
                record = &dispersionRecords[firstBlock];
            } else {
                missing->push_back(i);
            }
        }
        const bool valid = record != nullptr && (*record)[48] != 0;
        const std::string prefix = EtV9ReportKey(rat, bwInfos[i]);
        for (size_t n = 0; n < 3; ++n) {
            for (size_t s = 0; s < kEtV9DispersionSubBands; ++s) {
                char name[64];
                std::snprintf(name, sizeof name, kNames[n], static_cast<int>(s));
                std::string key = prefix + "_" + name;
                key.resize(std::min<size_t>(key.size(), 100));
                EtV9ReportLine line{key, valid, 0.0, ""};
                if (valid) {
                    line.value = I16At(*record, 2 * (n * kEtV9DispersionSubBands + s)) / 32.0;
                    line.text = EtText("%s, %f", key.c_str(), line.value);
                } else {
                    line.text = key + ", 999";
                }
                lines.push_back(line);
            }
        }
        firstBlock += bwInfos[i].blkNum;
    }
    return lines;
}

std::vector<EtV9ReportLine> EtV9CalDataLines(const EtV9BlockLists& lists, uint32_t bitmap,
                                             size_t firstBlock, uint16_t blkNum,
                                             const std::string& prefix) {
    std::vector<EtV9ReportLine> lines;
    const char* p = prefix.c_str();
    auto add = [&](const std::string& key, double value, bool integer) {
        const std::string text = integer ? EtText("%s, %d", key.c_str(), static_cast<int>(value))
                                         : EtText("%s, %f", key.c_str(), value);
        lines.push_back({key, true, value, text});
    };
    const size_t blocks = std::min(blkNum, kEtV9MostBlocks);
    auto records = [&](unsigned type) {
        std::vector<const std::vector<uint8_t>*> out;
        for (size_t i = firstBlock; i < firstBlock + blocks && i < lists[type].size(); ++i) {
            out.push_back(&lists[type][i]);
        }
        return out;
    };
    if ((bitmap & 0x1000u) != 0) {
        const auto results = records(12);
        if (!results.empty()) {
            const std::vector<uint8_t>& first = *results[0];
            add(EtText("%s_%s", p, "EtCalDoneFlag"), first[0], true);
            for (int lut = 0; lut < 6; ++lut) {
                add(EtText("%s_Pa_control_pa_gain_Lut%d", p, lut),
                    I16At(first, 1074 + 2 * lut) / 32.0, false);
            }
            for (int lut = 0; lut < 6; ++lut) {
                for (const auto* r : results) {
                    for (int f = 0; f < 16; ++f) {
                        add(EtText("%s_VpaLUT%d_Tx_compensation_pa_gain_Freq%d", p, lut, f),
                            At<int8_t>(*r, 978 + 6 * f + lut) / 16.0, false);
                    }
                }
            }
            for (int prf = 0; prf < 3; ++prf) {
                for (int cbw = 0; cbw < 6; ++cbw) {
                    for (const auto* r : results) {
                        for (int s = 0; s < 8; ++s) {
                            add(EtText("%s_Prf%d_Cbw%d_PathDelay_Subband%d", p, prf, cbw, s),
                                At<int8_t>(*r, 2 + 18 * s + 6 * prf + cbw), true);
                        }
                    }
                }
            }
            for (int lut = 0; lut < 6; ++lut) {
                for (int e = 0; e < 16; ++e) {
                    for (const auto* r : results) {
                        for (int s = 0; s < 8; ++s) {
                            add(EtText("%s_VpaLUT%d_VinVpaLut_entry%02d_Subband%d", p, lut, e, s),
                                At<uint8_t>(*r, 146 + 96 * s + 16 * lut + e), true);
                        }
                    }
                }
            }
            for (int prf = 0; prf < 3; ++prf) {
                for (const auto* r : results) {
                    for (int s = 0; s < 8; ++s) {
                        add(EtText("%s_Prf%d_Pinmax_Subband%d", p, prf, s),
                            I16At(*r, 914 + 6 * s + 2 * prf), true);
                    }
                }
            }
            for (int which = 0; which < 2; ++which) {
                for (const auto* r : results) {
                    for (int s = 0; s < 8; ++s) {
                        add(EtText(which == 0 ? "%s_Temperature_PA_Subband%d"
                                              : "%s_Temperature_RFIC_Subband%d",
                                   p, s),
                            At<int8_t>(*r, 962 + 2 * s + which), true);
                    }
                }
            }
        }
    }
    if ((bitmap & 0x2000u) != 0) {
        const auto results = records(13);
        if (!results.empty()) {
            add(EtText("%s_EtDpdLutCalDoneFlag", p), At<uint16_t>(*results[0], 576), true);
            static const char* const kFormats[8] = {
                "%s_Prf%d_DPD_Comp_Coef_I_Subband%d",  "%s_Prf%d_DPD_Comp_Coef_Q_Subband%d",
                "%s_Prf%d_DPD_Comp_Coef_P_Subband%d",  "%s_Prf%d_DPD_Comp_GainNorm_Subband%d",
                "%s_Prf%d_DPD_Comp_AmpMax_Subband%d",  "%s_Prf%d_DPD_Comp_AmpMaxClip_Subband%d",
                "%s_Prf%d_DPD_Comp_PgaGain_Subband%d", "%s_Prf%d_DPD_Comp_BbGain_Subband%d"};
            for (int k = 0; k < 8; ++k) {
                for (int prf = 0; prf < 3; ++prf) {
                    for (const auto* r : results) {
                        for (int s = 0; s < 8; ++s) {
                            const size_t group = 192 * prf + 24 * s;
                            const std::string key = EtText(kFormats[k], p, prf, s);
                            if (k < 3) {
                                const uint32_t value = At<uint32_t>(*r, group + 4 * k);
                                lines.push_back({key, true, static_cast<double>(value),
                                                 EtText("%s, %u", key.c_str(), value)});
                            } else {
                                add(key, I16At(*r, group + 12 + 2 * (k - 3)), true);
                            }
                        }
                    }
                }
            }
        }
    }
    return lines;
}

std::vector<std::vector<EtV8LogBlock>> PlanEtV9LogRequests(const std::vector<EtV9BwInfo>& bwInfos) {
    std::vector<EtV8BwInfo> infos;
    for (const EtV9BwInfo& info : bwInfos) {
        EtV8BwInfo v8;
        v8.band = info.band;
        v8.compRoute = info.cid;
        v8.blkNum = std::min(info.blkNum, kEtV9MostBlocks);
        v8.bwBoundaryKhz = info.bwBoundaryKhz;
        infos.push_back(v8);
    }
    return PlanEtV8LogRequests(infos);
}

}  // namespace QUORCalibrationLibrary
