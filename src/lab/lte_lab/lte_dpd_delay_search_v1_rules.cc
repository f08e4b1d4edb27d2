#include "lab/lte_lab/lte_dpd_delay_search_v1_rules.h"

#include <algorithm>
#include <cstdlib>

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {

namespace {

constexpr int kFirstFilterSlot = 21;
constexpr int kFirstHrmSlot = 26;
constexpr uint16_t kTwoPassBand = 28;

}  // namespace

DpdSlotGroup DpdSlotGroupOf(int slot) {
    if (slot >= kFirstHrmSlot) {
        return DpdSlotGroup::kHrm;
    }
    return slot >= kFirstFilterSlot ? DpdSlotGroup::kFilter : DpdSlotGroup::kNormal;
}

uint8_t DpdSignalPathOf(DpdSlotGroup group) {
    switch (group) {
        case DpdSlotGroup::kFilter:
            return 2;
        case DpdSlotGroup::kHrm:
            return 1;
        case DpdSlotGroup::kNormal:
            break;
    }
    return 0;
}

std::pair<int, int> DpdBandListRange(DpdSlotGroup group) {
    switch (group) {
        case DpdSlotGroup::kFilter:
            return {kFirstFilterSlot, kFirstHrmSlot};
        case DpdSlotGroup::kHrm:
            return {kFirstHrmSlot, kDpdSlots};
        case DpdSlotGroup::kNormal:
            break;
    }
    return {0, kFirstFilterSlot};
}

std::string DpdTrSectionName(int slot, uint16_t band) {
    std::string name = "LTE BAND" + std::to_string(band) + " DPD PA";
    switch (DpdSlotGroupOf(slot)) {
        case DpdSlotGroup::kFilter:
            return name + " FILTER MODE";
        case DpdSlotGroup::kHrm:
            return name + " HRM MODE";
        case DpdSlotGroup::kNormal:
            break;
    }
    return name;
}

std::string DpdTrKeyName(int pass, int subBand) {
    return "Tr Val path " + std::to_string(pass) + " subband " + std::to_string(subBand);
}

std::string DpdBandName(int slot, uint16_t band, int pass) {
    if (band == kTwoPassBand) {
        return pass == 0 ? "Band28A" : "Band28B";
    }
    const std::string name = "Band" + std::to_string(band);
    switch (DpdSlotGroupOf(slot)) {
        case DpdSlotGroup::kFilter:
            return name + "_Filter";
        case DpdSlotGroup::kHrm:
            return name + "_Hrm";
        case DpdSlotGroup::kNormal:
            break;
    }
    return name;
}

int DpdPassCount(uint16_t band, bool enableBand28B) {
    return band == kTwoPassBand && enableBand28B ? 2 : 1;
}

std::vector<DpdDelayPoint> DpdDelayWindow(int tr, int range) {
    std::vector<DpdDelayPoint> window;
    for (int d = -range; d <= range; ++d) {
        if (tr + d != kDpdForbiddenDelay) {
            window.push_back({d, tr + d});
        }
    }
    return window;
}

int DpdOptimalSlot(const std::array<double, kDpdOffsets>& aclr) {
    return static_cast<int>(std::min_element(aclr.begin(), aclr.end()) - aclr.begin());
}

int DpdRoundedAverage(int sum, int count) {
    const double average = static_cast<double>(sum) / count;
    const int truncated = sum / count;
    return average - truncated >= 0.5 ? truncated + 1 : truncated;
}

DpdWarnings JudgeDpdAverage(int averageDelay, int tr, int range, double averageAclr,
                            double criterion) {
    DpdWarnings w;
    w.boundary = std::abs(averageDelay - tr) == range;
    w.delay59 = averageDelay == kDpdSuspectDelay;
    w.aclr = averageAclr >= criterion;
    return w;
}

std::array<uint8_t, 6> DpdWriteBackValues(const std::array<int, 6>& averages,
                                          const std::array<uint16_t, 6>& trValues) {
    std::array<uint8_t, 6> values{};
    for (size_t b = 0; b < values.size(); ++b) {
        const int value = averages[b] != 0 ? averages[b] : trValues[b];
        // Mend: a value past a byte is written as the byte's bound, not cut to its low 8 bits,
        // which would store an unrelated TR value for the next run to centre on.
        values[b] = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
    return values;
}

std::string JoinDpdValues(const std::array<uint8_t, 6>& values) {
    std::string text;
    for (size_t b = 0; b < values.size(); ++b) {
        text += (b == 0 ? "" : ",") + std::to_string(values[b]);
    }
    return text;
}

}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
