#pragma once
// The phone side of the DPD path-delay search (quorsim/dpd_delay.h has the rule). The callers
// have zeroed the confirms and checked the pointers.

#include <cstdint>

#include "platform/quor_core_mmrf_dpd_delay_records.h"

namespace quorsim {
namespace dpd_delay {

void ResetDelayPhones();

// False for a RAT word the phone does not know.
bool TakeSettings(int handle, const QUORCalibrationLibrary::DpdDelaySettingReq& request,
                  int recordLimit);
bool StartSearch(int handle, const QUORCalibrationLibrary::DpdDelayStartReq& request,
                 int bandLimit);
// The records from `resultAt` of `confirm`, at most `recordLimit`; their count.
int AnswerResults(int handle, const QUORCalibrationLibrary::DpdDelayResultReq& request,
                  std::uint8_t* confirm, std::size_t confirmSize, std::size_t resultAt,
                  int recordLimit, bool* known);

}  // namespace dpd_delay
}  // namespace quorsim
