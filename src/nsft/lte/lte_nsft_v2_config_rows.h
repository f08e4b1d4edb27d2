#pragma once
// The configuration rows the LTE NSFT V2 test adds to "LTE NSFT Common Settings".
//
// Why the ranges: the Tx step limit goes to the arrangement as an unsigned 32-bit count, so a
// negative one is refused rather than wrapped into a huge limit (0 stands: no case fits under it,
// and the arrangement fails naming the case). The Rx step widths go to the tester in two bytes,
// the close-loop byte in one.

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v2_rows {

using K = ConfigKind;
using lte_nsft_base_rows::kByte;
using lte_nsft_base_rows::kI32;
using lte_nsft_base_rows::kU16;
using lte_nsft_rows::kCommonSection;

// clang-format off
inline constexpr ConfigRow kTxMaxStepCount{
    kCommonSection, "LTE_NSFT_TX MAX STEP COUNT", K::kInteger, "", 0, kI32, "1000",
    "the most Tx steps of one plan"};
inline constexpr ConfigRow kTestCaseCombine{
    kCommonSection, "LTE_NSFT_TEST_CASE_COMBINE", K::kNonZeroFlag, "", -2147483648.0, kI32, "0",
    "the test case combine switch"};
// "%s" is the step number, 1 to 5.
inline constexpr ConfigRow kRxStepWidth{
    kCommonSection, "LTE_NSFT_RX_STEP%s_WIDTH", K::kInteger, "", 0, kU16, "100",
    "the width of an Rx step"};
inline constexpr ConfigRow kDisableCloseLoop{
    kCommonSection, "LTE_NSFT_Disable Close Loop", K::kInteger, "", 0, kByte, "0",
    "the disable-close-loop byte of the phone's request"};
// clang-format on

inline constexpr const ConfigRow* kRows[] = {
    &kTxMaxStepCount,
    &kTestCaseCombine,
    &kRxStepWidth,
    &kDisableCloseLoop,
};

}  // namespace lte_nsft_v2_rows
}  // namespace QUORCalibrationLibrary
