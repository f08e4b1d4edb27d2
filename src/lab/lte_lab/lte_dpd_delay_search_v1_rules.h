#pragma once
// The LTE DPD path-delay search V1 without the phone or the instrument: the phone's band slots
// (normal, filter and HRM groups, with their signal path, INI section and report names), the
// delay window around a TR value, the choice of a repetition's optimum, the rounded average of
// the optima and its warnings, and the TR values written back. Values only.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {

inline constexpr int kDpdSlots = 31;
inline constexpr int kDpdSubBands = 5;
inline constexpr int kDpdPasses = 2;
inline constexpr int kDpdMaxTests = 20;
inline constexpr int kDpdMaxRange = 3;
inline constexpr int kDpdOffsets = 2 * kDpdMaxRange + 1;  // -3..+3
// The delay the phone never takes: its offset is skipped and its slot stays 0.0.
inline constexpr int kDpdForbiddenDelay = 60;
// An averaged delay the phone's search is known to settle on when it finds nothing.
inline constexpr int kDpdSuspectDelay = 59;

enum class DpdSlotGroup { kNormal, kFilter, kHrm };

// Slots 0..20 normal, 21..25 filter mode, 26..30 HRM mode.
DpdSlotGroup DpdSlotGroupOf(int slot);
// The signal path of the group: 0 normal, 2 filter, 1 HRM.
uint8_t DpdSignalPathOf(DpdSlotGroup group);
// The entries of the configured band list that hold the group's bands: [first, end).
std::pair<int, int> DpdBandListRange(DpdSlotGroup group);
// "LTE BAND%d DPD PA", with " FILTER MODE" or " HRM MODE" for those groups.
std::string DpdTrSectionName(int slot, uint16_t band);
// "Tr Val path %d subband %d".
std::string DpdTrKeyName(int pass, int subBand);
// The band's report name: "Band28A" (pass 0) or "Band28B" (pass 1) for band 28, else
// "Band%d", "Band%d_Filter" or "Band%d_Hrm".
std::string DpdBandName(int slot, uint16_t band, int pass);
// Band 28 is swept in two passes when part B is enabled; every other band once.
int DpdPassCount(uint16_t band, bool enableBand28B);

// One delay of the window: its offset from the TR value (-range..+range) and the delay asked.
struct DpdDelayPoint {
    int offset;
    int delay;
};
// The delays TR-range .. TR+range in order, without the forbidden delay; none for a negative
// range.
std::vector<DpdDelayPoint> DpdDelayWindow(int tr, int range);

// The slot (0..6, offset + 3) of the smallest ACLR, the first one on ties; slots of offsets not
// measured hold 0.0 and take part.
int DpdOptimalSlot(const std::array<double, kDpdOffsets>& aclr);

// The average of the repetitions' optimal delays: truncated toward zero, plus 1 when the dropped
// fraction is at least 0.5. `count` is at least 1.
int DpdRoundedAverage(int sum, int count);

struct DpdWarnings {
    bool boundary = false;  // the averaged optimum sits on the edge of the window
    bool delay59 = false;
    bool aclr = false;  // the averaged ACLR is at or above the criterion
    bool Any() const { return boundary || delay59 || aclr; }
};
DpdWarnings JudgeDpdAverage(int averageDelay, int tr, int range, double averageAclr,
                            double criterion);

// The TR values written back for one pass: per bandwidth the averaged optimum of the third
// sub-band, or its TR value where that bandwidth was not swept (average 0), as bytes: values
// outside 0..255 are clamped instead of wrapping into another delay.
std::array<uint8_t, 6> DpdWriteBackValues(const std::array<int, 6>& averages,
                                          const std::array<uint16_t, 6>& trValues);

// "%d" values joined by ",".
std::string JoinDpdValues(const std::array<uint8_t, 6>& values);

}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
