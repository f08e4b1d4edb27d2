#pragma once
// The phone side of the staged tuning's group-delay search (quorsim/et_delay_tuning.h has the
// rule): the route pairs of the capability answer, the start, the result table and the report
// packs, from the PA model's delay optimum of each route.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// Writes the phone's route pairs into a V7_2 capability answer (its raw bytes).
void FillEtRoutePairs(int handle, std::uint8_t* capability);

// Takes a start; fills the confirm and answers its cal_status.
std::uint8_t StartEtDelayTuning(int handle,
                                const QUORCalibrationLibrary::EtDelayTuningStartReq& request,
                                const QUORCalibrationLibrary::EtDelayTuningBlockBuffer& blocks,
                                QUORCalibrationLibrary::EtTuningStartCnf* confirm);

// The results and the report of the last start that ran; false when none ran.
bool AnswerEtDelayTuningResult(int handle, QUORCalibrationLibrary::EtDelayTuningResultCnf* confirm,
                               QUORCalibrationLibrary::EtDelayTuningResultTable* table);
bool AnswerEtDelayTuningReport(int handle, std::uint16_t packIdx,
                               QUORCalibrationLibrary::EtDelayTuningRptCnf* confirm,
                               QUORCalibrationLibrary::EtDelayTuningRptBuffer* report);

}  // namespace etdpd
}  // namespace quorsim
