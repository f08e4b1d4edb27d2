#pragma once
// The configuration rows of the ET lab PA-bias tuning: its iteration count and the ET supply
// grids of "<RAT> ET Voltage Setting" (the key's "%s" is "LTE" or "NR"; the list keys hold one
// value per ET LUT).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace et_lab_pa_bias_rows {

using K = ConfigKind;

// clang-format off
inline constexpr ConfigRow kIteration{
    "General ET Bias Parameter", "ET_Bias_Iteration", K::kInteger, "", 0, 65535, "1",
    "how many times the whole PA-bias search runs"};
// The phone takes each supply in tenths of a volt in one byte: the item refuses a grid value
// outside 0 to 25.5 V, so an initial value or a step only counts where a grid reaches it.
inline constexpr ConfigRow kVpaMaxInitial{
    "LTE ET Voltage Setting", "%s_VPA_Max_Initial", K::kRealList, "V", -kAnyFinite, kAnyFinite, "0,0",
    "the first VPA maximum per LUT"};
inline constexpr ConfigRow kVpaMaxStep{
    "LTE ET Voltage Setting", "%s_VPA_Max_Tuning_step", K::kRealList, "V", -1e9, 1e9, "0,0",
    "the VPA maximum grid step per LUT"};
inline constexpr ConfigRow kVpaMaxCount{
    "LTE ET Voltage Setting", "%s_VPA_Max_Count", K::kIntegerList, "", 0, 255, "0,0",
    "the VPA maximum grid size per LUT"};
inline constexpr ConfigRow kVpaMinInitial{
    "LTE ET Voltage Setting", "%s_VPA_Min_Initial", K::kRealList, "V", -kAnyFinite, kAnyFinite, "0,0",
    "the first VPA minimum per LUT"};
inline constexpr ConfigRow kVpaMinStep{
    "LTE ET Voltage Setting", "%s_VPA_Min_Tuning_step", K::kRealList, "V", -1e9, 1e9, "0,0",
    "the VPA minimum grid step per LUT"};
inline constexpr ConfigRow kVpaMinCount{
    "LTE ET Voltage Setting", "%s_VPA_Min_Count", K::kIntegerList, "", 0, 255, "0,0",
    "the VPA minimum grid size per LUT"};
inline constexpr ConfigRow kVabMinInitial{
    "LTE ET Voltage Setting", "%s_VAB_Min_Initial", K::kReal, "V", -kAnyFinite, kAnyFinite, "0.0",
    "the first VAB minimum"};
inline constexpr ConfigRow kVabMinStep{
    "LTE ET Voltage Setting", "%s_VAB_Min_Tuning_step", K::kReal, "V", -1e9, 1e9, "0.0",
    "the VAB minimum grid step"};
inline constexpr ConfigRow kVabMinCount{
    // A negative count would wrap in its 16-bit field.
    "LTE ET Voltage Setting", "%s_VAB_Min_Count", K::kInteger, "", 0, 65535, "0",
    "the VAB minimum grid size"};
// clang-format on

inline constexpr const ConfigRow* kAllRows[] = {
    &kIteration,  &kVpaMaxInitial, &kVpaMaxStep,    &kVpaMaxCount, &kVpaMinInitial,
    &kVpaMinStep, &kVpaMinCount,   &kVabMinInitial, &kVabMinStep,  &kVabMinCount};

}  // namespace et_lab_pa_bias_rows
}  // namespace QUORCalibrationLibrary
