#pragma once
// The ET smart characterisation's database on the phone's ET routes (quorsim/et_v8_smart.h has the
// rule). The callers have checked the pointers and zeroed the answers.

#include "platform/quor_core_mmrf_et_v8_smart_db_records.h"

namespace quorsim {
namespace etdpd {

// The first form when `blanks` is given, else the second with `blanksV2`; `result` or
// `resultV2` is the answer of the form.
void AnswerEtV8SmartCharDb(int handle, const QUORCalibrationLibrary::EtSmartCharQueryReq& request,
                           const QUORCalibrationLibrary::EtV8ScBlank* blanks,
                           const QUORCalibrationLibrary::EtV8ScBlankV2* blanksV2,
                           QUORCalibrationLibrary::EtSmartCharQueryCnf* confirm,
                           QUORCalibrationLibrary::EtSmartCharQueryResult* result,
                           QUORCalibrationLibrary::EtV8ScQueryResultV2* resultV2);

}  // namespace etdpd
}  // namespace quorsim
