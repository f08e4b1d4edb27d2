#pragma once
// The rules of the ET lab gain-compression (GC) search, with no phone or instrument in them:
// the GC of a trial and the code the phone takes for it, the RB allocation and group-delay
// index of a test case (channel bandwidth x RB pattern), and the choice of the optimum GC of a
// test case and of a record under the five determine modes. The GC and PA-bias lab items run
// their sequences around these.

#include <cstdint>
#include <optional>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_lab_gc {

inline constexpr int kMostTrials = 16;
inline constexpr int kMostTestCases = 48;  // slots of a record: trial x 48 + test case
inline constexpr int kLabBandwidths = 15;  // 1.4, 3, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 80,
                                           // 90, 100 MHz
inline constexpr uint8_t kMostLtePattern = 4;
inline constexpr uint8_t kMostNrPattern = 7;

// The GC of trial t (dB, as the f32 the phone's set-up is computed from).
float GcOfTrial(float initialGc, float deltaGc, uint32_t trial);
// The phone's code of a GC: GC x 16 truncated toward zero, in 8 bits. The GC is first rounded
// to 1e-6 dB, so a grid value that binary arithmetic puts a hair below its step (0.49999997
// for 0.5) still sends its own code. nullopt beyond the 8-bit range (below -8 dB or from 8 dB
// on), which would wrap on the phone.
std::optional<uint8_t> GcCode(float gc);

// The RB allocation of a test case and its group-delay index within its FE-BW.
struct GcRbSetting {
    uint32_t grpIdx = 0;
    uint16_t rbLength = 0, rbStart = 0;
    uint16_t sccRbLength = 0, sccRbStart = 0;  // LTE above 20 MHz only
};
// `lte` picks the table; `bwIdx` indexes the lab bandwidth list; `nrSpecialLut` selects the NR
// special table for patterns 4 and 5. nullopt for a pattern or bandwidth outside the tables.
std::optional<GcRbSetting> GcSearchRbSetting(bool lte, uint32_t bwIdx, uint8_t pattern,
                                             bool nrSpecialLut);
// The row of the RB/ETM group-delay table of a group-delay index of FE-BW 0, 1 or 2.
uint32_t GroupDelayTableRow(uint32_t febwIdx, uint32_t grpIdx);

// One trial of a test case as the search measured it.
struct GcTrial {
    double gc = 0.0;
    bool measured = false;
    double aclrWorst = 0.0;
    bool passAclr = false, passUtra1 = false, passSem = false, passEvm = false;
    double current = 0.0;
};

// The optimum of a test case over its trials: mode 0 the lowest worst ACLR; 1 the acceptable
// (ACLR and UTRA1) trial closest under the ACLR spec; 2 the acceptable trial with the lowest
// current; 3 the same with SEM and EVM passing too; 4 the acceptable (as 3) trial with the
// highest GC. Ties keep the earlier trial. Unmeasured trials are never chosen.
struct GcChoice {
    bool found = false;
    double gc = -1.0;  // -1 when none was found (the report's value)
    int trial = -1;
    double aclrWorst = 0.0;
    double current = 0.0;
};
// nullopt for a mode outside 0..4.
std::optional<GcChoice> ChooseTestCaseGc(int mode, double aclrSpec,
                                         const std::vector<GcTrial>& trials);
// The record's optimum: the smallest optimum of the test cases that found one; -1 when none did.
double RecordOptimumGc(const std::vector<GcChoice>& testCases);

}  // namespace et_lab_gc
}  // namespace QUORCalibrationLibrary
