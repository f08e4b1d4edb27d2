#include "nsft/lte_nr/lte_nr_step_order.h"

#include <algorithm>

#include "nsft/tas/step_order.h"

namespace QUORCalibrationLibrary {
namespace {

using K = LteNrStepKey;

// The keys of a step's FR1 parameters, read through the shared comparisons.
template <class Less>
auto OnFr1(Less less) {
    return [less](const TestStep& a, const TestStep& b) { return less(a.fr1Param, b.fr1Param); };
}

void Pass(TestSteps& steps, LteNrStepKey key) {
    using namespace step_keys;
    switch (key) {
        case K::kScs:
            return StablePass(steps, kScs);
        case K::kBandwidth:
            return StablePass(steps, kBandwidth);
        case K::kDuplexMode:
            return StablePass(steps, kStepDuplexMode);
        case K::kTxCarkit:
            return StablePass(steps, OnFr1(kTxCarkit));
        case K::kRxmCarkit:
            return StablePass(steps, OnFr1(kRxmCarkit));
        case K::kRxdCarkit:
            return StablePass(steps, OnFr1(kRxdCarkit));
        case K::kAntennaMask:
            return StablePass(steps, OnFr1(kAntennaMask));
        case K::kBand:
            return StablePass(steps, kBand);
        case K::kUlFrequency:
            return StablePass(steps, OnFr1(kUlFrequency));
        case K::kDlFrequency:
            return StablePass(steps, OnFr1(kDlFrequency));
        case K::kTestType:
            return StablePass(steps, kTestType);
        case K::kRoute:
            return StablePass(steps, OnFr1(kRoute));
    }
}

}  // namespace

std::vector<LteNrStepKey> LteNrStepPriority(bool triggerByRx, bool rxBroadcast, bool portGrouping,
                                            bool waveformGrouping) {
    const std::vector<K> carkits =
        rxBroadcast ? std::vector<K>{K::kTxCarkit, K::kRxmCarkit, K::kRxdCarkit}
                    : std::vector<K>{K::kTxCarkit, K::kRxmCarkit, K::kRxdCarkit, K::kAntennaMask};
    const std::vector<K> waveform = {K::kScs, K::kBandwidth, K::kDuplexMode};
    const std::vector<K> frequency = {K::kBand, K::kUlFrequency, K::kDlFrequency};
    std::vector<K> keys;
    auto add = [&keys](const std::vector<K>& more) {
        keys.insert(keys.end(), more.begin(), more.end());
    };
    if (portGrouping && waveformGrouping) {
        add(waveform), add(carkits), add(frequency), add({K::kTestType, K::kRoute});
    } else if (portGrouping) {
        add(carkits), add(frequency), add({K::kDuplexMode, K::kScs, K::kBandwidth});
        add({K::kTestType, K::kRoute});
    } else if (waveformGrouping) {
        add({K::kDuplexMode, K::kScs, K::kBandwidth}), add(frequency);
        add({K::kTestType, K::kRoute, K::kTxCarkit, K::kRxmCarkit, K::kRxdCarkit});
    } else {
        add(frequency), add({K::kDuplexMode, K::kScs, K::kBandwidth, K::kTestType, K::kRoute});
        add({K::kRxdCarkit, K::kRxmCarkit, K::kTxCarkit});
    }
    if (triggerByRx && waveformGrouping) {
        keys.erase(std::find(keys.begin(), keys.end(), K::kTestType));
        keys.insert(keys.begin(), K::kTestType);
    }
    return keys;
}

void ApplyLteNrStepPriority(TestSteps& steps, const std::vector<LteNrStepKey>& priority) {
    for (auto key = priority.rbegin(); key != priority.rend(); ++key) {
        Pass(steps, *key);
    }
}

}  // namespace QUORCalibrationLibrary
