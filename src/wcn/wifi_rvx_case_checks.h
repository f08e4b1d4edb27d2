#pragma once
// What the RVX command set can run: a Tx or Rx case read from the CFG is checked before it
// joins its list, so that a case the phone would refuse stops the configuration with a CFG
// error (1002) instead of failing on the phone. The rules run in a fixed order and the first
// one that fails decides; nothing is corrected. The step-mode and list-mode items differ only
// in two keyword texts of the detail. The calibration item reads its cases from sections of its
// own and names the value of some Rx details differently; it also refuses a Tx antenna it
// cannot place (only 0, 1 and 2 name one).

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace wifi {

enum class RvxItemMode { Step, List, Calibration };
enum class CaseDirection { Tx, Rx };

// The facts of one case that the rules read (codes as the CFG readers give them).
struct RvxCaseFacts {
    int32_t caseIndex = 0;
    int32_t testCondition = 0;  // standard code, 6 is 802.11be
    std::vector<int32_t> channels;
    int32_t rate = 0;           // rate code as the instrument takes it
    int32_t guardInterval = 0;  // guard-interval code
    int32_t preamble = 0;       // the preamble code of this case
    int32_t nss = 0;
    int32_t cbw = 0;
    int32_t dbw = 0;
    int32_t dbdcBand = 0;
    int32_t ant = 0;  // read by the Rx rules only
};

struct RvxCaseVerdict {
    bool passed = true;
    // The error line logged before the status; empty when the rule logs none.
    std::string message;
    // The detail of the 1002 status.
    std::string detail;
};

// "WIFI TX Test Case_<n>" or "WIFI RX Test Case_<n>".
std::string RvxCaseSectionName(CaseDirection direction, int32_t caseIndex);

RvxCaseVerdict CheckRvxCase(const RvxCaseFacts& facts, CaseDirection direction, RvxItemMode mode);
// The same rules for a case read from the named section.
RvxCaseVerdict CheckRvxCaseIn(const RvxCaseFacts& facts, CaseDirection direction, RvxItemMode mode,
                              const std::string& section);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
