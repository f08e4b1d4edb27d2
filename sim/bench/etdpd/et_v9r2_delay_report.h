#pragma once
// The phone's group-delay tuning report of the V9r2 ET smart characterisation: after an ET
// tuning start, per segment that start calibrated (an earlier run's are not reported), per block,
// PA-model sub-band s, PRF p and RB case c, the delays d* - 2 to d* + 2 around the PA model's
// optimum d*(s, p, c) = delayBase + delayPerLut p + delayPerSubBand s + delayPerCase c, each with
// the linear ACLR round(10^(A/10)), A = 40 - (d - d*)^2 dB, at RB location 0. Sub-bands count on
// through the segments' blocks in the store's order (8 a block), as the item's records do for a
// read of the same segments. One pack.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// False when the phone has nothing to report (the last tuning start calibrated no segment of the
// RAT, 0 LTE, 1 NR) or the pack is past the last.
bool AnswerEtV9r2DelayReport(int handle, std::uint32_t ratSel, std::uint16_t packIdx,
                             QUORCalibrationLibrary::EtDelayTuningRptCnf* confirm,
                             QUORCalibrationLibrary::EtV9r2DelayRptBuffer* report);

}  // namespace etdpd
}  // namespace quorsim
