#pragma once
// The title line that opens the report block of one test case of the WCDMA transceiver output
// power test, and the DUT log line that marks the start of the case's checks (the report
// manager of that test writes no log of its own).

#include <cstdint>
#include <string>

#include "foundation/report/report_manager.h"

namespace QUORCalibrationLibrary {

// What the title reads of a test case: its zero-based index (up to 299: the test reads 300
// case sections), its zero-based band index (band number minus one) and its uplink UARFCN.
struct WcdmaTxTestCaseKey {
    uint16_t caseIndex;
    uint16_t bandIndex;
    uint16_t uplinkChannel;
};

// "[TX Test Case <n>], Band<b>, Uplink Channel, <channel>": the case and band numbers are
// counted from one after widening, so index 255 prints 256.
std::string WcdmaTxTestCaseTitle(const WcdmaTxTestCaseKey& testCase);

// Writes the title through the test's report manager and the case's mark to the DUT log.
void WriteTxTestCaseHeader(ReportManager& reports, uint32_t handleId,
                           const WcdmaTxTestCaseKey& testCase);

}  // namespace QUORCalibrationLibrary
