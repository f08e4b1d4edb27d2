#include "items/base/wcdma/wcdma_tx_test_case_header.h"

#include <cstdio>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

std::string WcdmaTxTestCaseTitle(const WcdmaTxTestCaseKey& testCase) {
    char line[96] = {};
    std::snprintf(line, sizeof line, "[TX Test Case %u], Band%u, Uplink Channel, %u",
                  static_cast<uint32_t>(testCase.caseIndex) + 1,
                  static_cast<uint32_t>(testCase.bandIndex) + 1,
                  static_cast<uint32_t>(testCase.uplinkChannel));
    return line;
}

void WriteTxTestCaseHeader(ReportManager& reports, uint32_t handleId,
                           const WcdmaTxTestCaseKey& testCase) {
    const std::string title = WcdmaTxTestCaseTitle(testCase);
    reports.WriteText("%s", title.c_str());
    // The report manager does not log for this item: the same line marks the case in the log.
    Log(handleId, "%s", title.c_str());
}

}  // namespace QUORCalibrationLibrary
