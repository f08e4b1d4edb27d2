#include "nsft/lte/lte_nsft_base_rules.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace {

// The fixed tables, as the tester's figures are: 10 log10(N) to two decimals, N the RB count
// of the bandwidth index.
constexpr uint8_t kRbCounts[6] = {6, 15, 25, 50, 75, 100};
constexpr double kMhz[6] = {1.4, 3.0, 5.0, 10.0, 15.0, 20.0};
constexpr double kRbDb[6] = {7.78, 11.76, 13.98, 16.99, 18.75, 20.0};
constexpr uint8_t kFiveMhz = 2;

uint8_t Known(uint8_t bandwidthIndex) {
    return bandwidthIndex < 6 ? bandwidthIndex : kFiveMhz;
}

uint32_t WholeSteps(double start, double step, double end) {
    if (step == 0.0) {
        return 0;
    }
    const double steps = std::floor(std::fabs(start - end) / std::fabs(step));
    // A tiny step over a wide span gives a count no table holds; keep it representable so the
    // caller can refuse it.
    return steps > 1e9 ? 1000000000u : static_cast<uint32_t>(steps);
}

}  // namespace

uint8_t LteRbCountToBandwidthIndex(uint16_t rbCount) {
    for (uint8_t i = 0; i < 6; ++i) {
        if (kRbCounts[i] == rbCount) {
            return i;
        }
    }
    return kFiveMhz;
}

double LteBandwidthIndexToMhz(uint8_t bandwidthIndex) {
    return kMhz[Known(bandwidthIndex)];
}

double LteRbPowerToChannelPower(double rbPowerDbm, uint8_t bandwidthIndex) {
    return rbPowerDbm + kRbDb[Known(bandwidthIndex)];
}

namespace lte_nsft_base {

uint8_t ConvertMcsModeToModulation(int32_t mcsMode) {
    switch (mcsMode) {
        case 16:
            return 1;
        case 64:
            return 2;
        case 256:
            return 3;
        default:
            return 0;
    }
}

bool SweepConverges(double start, double step, double end) {
    return std::fabs(start + step - end) < std::fabs(start - end);
}

uint32_t TxSweepStepCount(double start, double step, double end) {
    return step == 0.0 ? 1 : WholeSteps(start, step, end) + 1;
}

uint32_t RxSweepStepCount(double start, double step, double end) {
    return step == 0.0 ? 1 : WholeSteps(start, step, end);
}

double RxSweepStepPower(double start, double step, double end, uint32_t point) {
    const double direction = end >= start ? 1.0 : -1.0;
    return start + direction * std::fabs(step) * static_cast<double>(point);
}

std::array<double, kMaxTxSteps> ExpandStepMargins(const std::vector<double>& given) {
    std::array<double, kMaxTxSteps> margins{};
    for (size_t i = 0; i < kMaxTxSteps && !given.empty(); ++i) {
        margins[i] = given[std::min(i, given.size() - 1)];
    }
    return margins;
}

std::vector<size_t> SortedCaseOrder(const std::vector<CaseOrderKey>& cases) {
    std::vector<size_t> order(cases.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (cases[a].fdd != cases[b].fdd) {
            return cases[a].fdd;
        }
        return cases[a].bandNumber < cases[b].bandNumber;
    });
    return order;
}

std::vector<RfPortBandGroup> GroupBandsByPort(const std::vector<CasePort>& casesInOrder) {
    std::vector<RfPortBandGroup> groups;
    for (const CasePort& c : casesInOrder) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const RfPortBandGroup& g) { return g.port == c.port; });
        if (it == groups.end()) {
            groups.push_back({c.port, {c.bandIndex}});
        } else {
            it->bandIndexes.push_back(c.bandIndex);
        }
    }
    for (RfPortBandGroup& g : groups) {
        std::sort(g.bandIndexes.begin(), g.bandIndexes.end());
    }
    return groups;
}

RxPathEnables RxPathsForPorts(RxPathEnables configured, bool twoPortNsft) {
    if (!twoPortNsft || !configured.both) {
        return configured;
    }
    RxPathEnables paths{false, configured.main, configured.diversity};
    if (!paths.main && !paths.diversity) {
        paths.main = true;
        paths.diversity = true;
    }
    return paths;
}

}  // namespace lte_nsft_base
}  // namespace QUORCalibrationLibrary
