#pragma once
// The phone's smart-characterisation database: the candidates and groups it answers for a
// query's blanks (quorsim/etdpd.h has the rule), with the database's error knobs.

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// Answers the query into the confirm and the result (both zero-filled by the caller).
void AnswerSmartCharQuery(int handle, const QUORCalibrationLibrary::EtSmartCharQueryReq& request,
                          const QUORCalibrationLibrary::EtSmartCharBlankInput* blanks,
                          QUORCalibrationLibrary::EtSmartCharQueryCnf* confirm,
                          QUORCalibrationLibrary::EtSmartCharQueryResult* result);

}  // namespace etdpd
}  // namespace quorsim
