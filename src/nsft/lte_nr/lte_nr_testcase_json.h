#pragma once
// The one-line JSON texts of the LTE/NR FR1 test-case records, in the form of the other
// framework records (size member first, the fields in record order). The step reports are
// not written: their member always reads ["SKIP"].

#include <ostream>
#include <string>

#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr2/nr_fr2_nsft_records.h"

namespace QUORCalibrationLibrary {

void WriteJson(std::ostream& out, const TestcaseHead& head);
void WriteJson(std::ostream& out, const TxTestStepCfg& step);
void WriteJson(std::ostream& out, const RxTestStepCfg& step);
// What an NR FR2 case (rat 2) adds behind its skipped reports: its flags and antenna module.
struct Fr2TxTestcaseJson {
    uint8_t enableMprMode = 0;
    uint8_t enableTxTestTwoCombineMode = 0;
    uint8_t enableTxTonePuTest = 0;
    uint8_t enableBeamBookSearch = 0;
    Fr2AimTestCfg txAimCfg;
};
struct Fr2RxTestcaseJson {
    uint8_t enableRxAwvTrain = 0;
    Fr2AimTestCfg rxAimCfg;
};
void WriteJson(std::ostream& out, const Fr2AimTestCfg& aim);
// A case of rat 2 writes its FR2 members (all 0 in the forms without them); the other RATs
// have none.
void WriteJson(std::ostream& out, const TxTestcase& testcase, const Fr2TxTestcaseJson& fr2 = {});
void WriteJson(std::ostream& out, const RxTestcase& testcase, const Fr2RxTestcaseJson& fr2 = {});

std::string JsonText(const TestcaseHead& head);
std::string JsonText(const TxTestStepCfg& step);
std::string JsonText(const RxTestStepCfg& step);
std::string JsonText(const TxTestcase& testcase);
std::string JsonText(const RxTestcase& testcase);
std::string JsonText(const TxTestcase& testcase, const Fr2TxTestcaseJson& fr2);
std::string JsonText(const RxTestcase& testcase, const Fr2RxTestcaseJson& fr2);

}  // namespace QUORCalibrationLibrary
