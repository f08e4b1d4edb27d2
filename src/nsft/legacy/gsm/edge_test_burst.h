#pragma once
// The continuous 8PSK burst the EDGE Tx tests send on one slot (coding scheme 11 in each of
// the four, pattern 4), and the codes the instrument's failures read as without a last error.

#include <cstdint>

#include "platform/quor_core_gsm_records.h"

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kEdgeTestPhoneTimeoutMs = 5000;
inline constexpr int32_t kEdgeTestContinuousFrames = -99;
inline constexpr int32_t kEdgeTestPreSettingsFallback = 5009;
inline constexpr int32_t kEdgeTestChangeCellBandFallback = 5011;
inline constexpr int32_t kEdgeTestIterationFallback = 5002;

RfMultiSlotTxExReq EdgeTestBurst(uint16_t arfcn, uint8_t tsc, int32_t pcl, uint16_t afcDac,
                                 int32_t frames = kEdgeTestContinuousFrames);

}  // namespace QUORCalibrationLibrary
