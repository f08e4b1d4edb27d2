#pragma once
// The fields of the staged frameworks' records that the step and result orders read, for
// callers that hold no fuller record yet: a step, its test case, the TX and RX test cases with
// their step reports. The orders themselves take any record with these fields.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace staged_records {

struct Testcase {
    uint16_t testCaseNo = 0;
    uint16_t scs = 0;        // kHz
    uint8_t duplexMode = 0;  // 1 FDD, 0 TDD
    uint16_t bandNo = 0;
    uint32_t frequency = 0;  // the test case's carrier (NR FR2)
};

struct TestStep {
    uint32_t rat = 0;  // 0 LTE, 1 NR FR1, 2 NR FR2
    uint32_t testType = 0;
    const Testcase* testcase = nullptr;
    uint8_t bandwidth = 0;
    uint8_t powerStepIndex = 0;
    uint32_t ulFrequency = 0;
    int32_t dlFrequency = 0;  // compared as unsigned
    uint32_t route = 0;
    uint8_t antennaMask = 0;
    uint8_t txCarkit = 0, rxmCarkit = 0, rxdCarkit = 0;
    uint8_t txState = 0, rxState = 0;  // TAS states, 0 outside TAS runs
    uint16_t instPortNo = 0;
    uint16_t switchPortNo = 0;
};

struct TxStepReport {
    uint16_t route = 0;
    uint32_t powerStepIndex = 0;
    uint8_t txState = 0, rxState = 0;
};

struct RxStepReport {
    uint16_t route = 0;
    uint32_t powerStepIndex = 0;
    uint8_t txState = 0, rxState = 0;  // the list-mode step's TAS states; 0 elsewhere
};

struct TxTestcase {
    uint16_t testCaseNo = 0;
    uint8_t duplexMode = 0;
    std::vector<TxStepReport> txTestReportVec;
};

struct RxTestcase {
    uint16_t testCaseNo = 0;
    uint8_t duplexMode = 0;
    std::vector<RxStepReport> rxTestReportVec;
};

}  // namespace staged_records
}  // namespace QUORCalibrationLibrary
