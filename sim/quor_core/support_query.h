#pragma once
// The support queries of the phone (by name, answered 0 when it has the function): the answer
// a test set for the name, else the phone's function list.

#include "platform/quor_core_records.h"

namespace quorsim {

QUORCalibrationLibrary::QUOR_RESULT AnswerSupportQuery(const char* function, int handleId,
                                                       unsigned int timeoutMs,
                                                       const char* functionName);

}  // namespace quorsim
