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

// The shared form of the same database (APT, ET and DPD searches), from the same rule.
void AnswerSmartCharDbV9(int handle, const QUORCalibrationLibrary::SmartCharDbV9Req& request,
                         const QUORCalibrationLibrary::SmartCharDbV9Blank* blanks,
                         QUORCalibrationLibrary::SmartCharDbV9Cnf* confirm,
                         QUORCalibrationLibrary::SmartCharDbV9Result* result);

// The eighth generation's DPD form (EnQueryDpdSmartCharDb_V8_2 with `blanks`, the older
// EnQueryDpdSmartCharDb with `legacy`), from the same rule.
void AnswerDpdSmartCharDbV8(int handle, const QUORCalibrationLibrary::DpdScDbV8Req& request,
                            const QUORCalibrationLibrary::SmartCharDbV9Blank* blanks,
                            const QUORCalibrationLibrary::DpdScBlankInputLegacy* legacy,
                            QUORCalibrationLibrary::DpdScDbV8Cnf* confirm,
                            QUORCalibrationLibrary::DpdScDbV8Result* result);

}  // namespace etdpd
}  // namespace quorsim
