#pragma once
// The one-line JSON texts of the LTE/NR FR1 test-case records, in the form of the other
// framework records (size member first, the fields in record order). The step reports are
// not written: their member always reads ["SKIP"].

#include <ostream>
#include <string>

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

void WriteJson(std::ostream& out, const TestcaseHead& head);
void WriteJson(std::ostream& out, const TxTestStepCfg& step);
void WriteJson(std::ostream& out, const RxTestStepCfg& step);
void WriteJson(std::ostream& out, const TxTestcase& testcase);
void WriteJson(std::ostream& out, const RxTestcase& testcase);

std::string JsonText(const TestcaseHead& head);
std::string JsonText(const TxTestStepCfg& step);
std::string JsonText(const RxTestStepCfg& step);
std::string JsonText(const TxTestcase& testcase);
std::string JsonText(const RxTestcase& testcase);

}  // namespace QUORCalibrationLibrary
