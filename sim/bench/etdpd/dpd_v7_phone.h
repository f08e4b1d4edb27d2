#pragma once
// The phone's seventh-generation DPD calibration (quorsim/dpd_v7.h has the rule). The callers
// have checked the pointers and zeroed the confirms.

#include <cstdint>

#include "platform/quor_core_mmrf_dpd_v7_records.h"

namespace quorsim {
namespace etdpd {

// The RAT's routes into `entries` (at most `most` of them); false for a RAT code that names
// no RAT.
bool AnswerDpdV7Capability(int handle, std::uint16_t rat,
                           QUORCalibrationLibrary::MmrfDpdV7CapabilityEntry* entries, int most,
                           std::uint16_t* count);
// False when the entries' blocks pass the record.
bool TakeDpdV7Partial(int handle, const QUORCalibrationLibrary::MmrfDpdV7PartialBwReq& bandwidths,
                      const QUORCalibrationLibrary::MmrfDpdV7Block* blocks, bool withTrValues,
                      QUORCalibrationLibrary::MmrfDpdV7PartialCnf* confirm);
// False when the request lists more than 90 entries.
bool StartDpdV7(int handle, const QUORCalibrationLibrary::MmrfDpdV7StartReq& request,
                std::uint16_t performanceCheck, QUORCalibrationLibrary::MmrfDpdV7StartCnf* confirm);
// False when more than 17 bandwidths or blocks are asked.
bool ReadDpdV7Results(int handle, const QUORCalibrationLibrary::MmrfDpdV7ResultReq& request,
                      QUORCalibrationLibrary::MmrfDpdV7ResultCnf* confirm);

}  // namespace etdpd
}  // namespace quorsim
