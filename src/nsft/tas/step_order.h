#pragma once
// The orders the staged test frameworks put their steps and results into. Each order is a
// chain of passes, every pass a stable sort of the whole vector by one key, so the last pass
// decides first and records equal in every key keep the order they were generated in.
//
// The orders are templates over the records: a step needs testType, bandwidth, ulFrequency,
// dlFrequency, route, antennaMask, the three car kits, txState, rxState, instPortNo,
// switchPortNo and a testcase pointer (scs, duplexMode, bandNo, frequency); a report needs
// route, powerStepIndex and rxState; a test case duplexMode and its report vector.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace step_keys {

// Each returns true when its first record goes before its second.
inline constexpr auto kTestType = [](const auto& a, const auto& b) {
    // The test type is an enumeration, so it compares as a signed number.
    return static_cast<int32_t>(a.testType) < static_cast<int32_t>(b.testType);
};
inline constexpr auto kBandwidth = [](const auto& a, const auto& b) {
    return a.bandwidth < b.bandwidth;
};
inline constexpr auto kUlFrequency = [](const auto& a, const auto& b) {
    return static_cast<uint32_t>(a.ulFrequency) < static_cast<uint32_t>(b.ulFrequency);
};
inline constexpr auto kDlFrequency = [](const auto& a, const auto& b) {
    return static_cast<uint32_t>(a.dlFrequency) < static_cast<uint32_t>(b.dlFrequency);
};
inline constexpr auto kRoute = [](const auto& a, const auto& b) { return a.route < b.route; };
// Masks 0 and 1 both mean the main antenna alone, so they never reorder each other.
inline constexpr auto kAntennaMask = [](const auto& a, const auto& b) {
    return std::max<unsigned>(a.antennaMask, 1) < std::max<unsigned>(b.antennaMask, 1);
};
inline constexpr auto kTxCarkit = [](const auto& a, const auto& b) {
    return a.txCarkit < b.txCarkit;
};
inline constexpr auto kRxmCarkit = [](const auto& a, const auto& b) {
    return a.rxmCarkit < b.rxmCarkit;
};
inline constexpr auto kRxdCarkit = [](const auto& a, const auto& b) {
    return a.rxdCarkit < b.rxdCarkit;
};
inline constexpr auto kTxState = [](const auto& a, const auto& b) { return a.txState < b.txState; };
inline constexpr auto kRxState = [](const auto& a, const auto& b) { return a.rxState < b.rxState; };
inline constexpr auto kInstPort = [](const auto& a, const auto& b) {
    return a.instPortNo < b.instPortNo;
};
inline constexpr auto kSwitchPort = [](const auto& a, const auto& b) {
    return a.switchPortNo < b.switchPortNo;
};
// Keys of the step's test case.
inline constexpr auto kScs = [](const auto& a, const auto& b) {
    return a.testcase->scs < b.testcase->scs;
};
inline constexpr auto kBand = [](const auto& a, const auto& b) {
    return a.testcase->bandNo < b.testcase->bandNo;
};
inline constexpr auto kTestcaseFrequency = [](const auto& a, const auto& b) {
    return a.testcase->frequency < b.testcase->frequency;
};
inline constexpr auto kStepDuplexMode = [](const auto& a, const auto& b) {
    return a.testcase->duplexMode > b.testcase->duplexMode;  // FDD (1) before TDD (0)
};
// Keys of test cases and their step reports.
inline constexpr auto kDuplexMode = [](const auto& a, const auto& b) {
    return a.duplexMode > b.duplexMode;  // FDD (1) before TDD (0)
};
inline constexpr auto kPowerStep = [](const auto& a, const auto& b) {
    return a.powerStepIndex < b.powerStepIndex;
};

}  // namespace step_keys

// One pass: a stable sort of the whole vector by one key.
template <class Record, class Less>
void StablePass(std::vector<Record>& records, Less less) {
    std::stable_sort(records.begin(), records.end(), less);
}

// RX broadcast needs both the run's wish and the instrument's support.
inline bool RxBroadcastOn(bool enableRxPortBroadcast, bool rxBroadcastSupported) {
    return enableRxPortBroadcast && rxBroadcastSupported;
}

// The TAS step order: SCS, bandwidth, duplex mode (FDD first), TX, RXM and RXD car kit,
// antenna mask (unless RX broadcast measures every mask at once), band, UL and DL
// frequency, test type, route, then rxState and txState as the least significant keys.
template <class Step>
void ApplyTasStepOrder(std::vector<Step>& steps, bool rxBroadcast) {
    using namespace step_keys;
    StablePass(steps, kTxState);
    StablePass(steps, kRxState);
    StablePass(steps, kRoute);
    StablePass(steps, kTestType);
    StablePass(steps, kDlFrequency);
    StablePass(steps, kUlFrequency);
    StablePass(steps, kBand);
    if (!rxBroadcast) {
        StablePass(steps, kAntennaMask);
    }
    StablePass(steps, kRxdCarkit);
    StablePass(steps, kRxmCarkit);
    StablePass(steps, kTxCarkit);
    StablePass(steps, kStepDuplexMode);
    StablePass(steps, kBandwidth);
    StablePass(steps, kScs);
}

// Whether the RX reports of a result order also group by the TAS receive state.
enum class RxReportStates : uint8_t { kIgnored, kOrdered };

// The result order: test cases FDD first, then each case's reports by route and power step
// (and, in list mode, rxState as the least significant key). A report's txState is never a
// key: reports that differ only in it keep their creation order.
template <class TxCase, class RxCase>
void ApplyTasResultOrder(std::vector<TxCase>& txTestcases, std::vector<RxCase>& rxTestcases,
                         RxReportStates rxStates) {
    using namespace step_keys;
    StablePass(txTestcases, kDuplexMode);
    StablePass(rxTestcases, kDuplexMode);
    for (RxCase& testcase : rxTestcases) {
        if (rxStates == RxReportStates::kOrdered) {
            StablePass(testcase.rxTestReportVec, kRxState);
        }
        StablePass(testcase.rxTestReportVec, kPowerStep);
        StablePass(testcase.rxTestReportVec, kRoute);
    }
    for (TxCase& testcase : txTestcases) {
        StablePass(testcase.txTestReportVec, kPowerStep);
        StablePass(testcase.txTestReportVec, kRoute);
    }
}

// The traditional TAS executor's order after its last action.
template <class TxCase, class RxCase>
void SortTasExecutorResults(std::vector<TxCase>& txTestcases, std::vector<RxCase>& rxTestcases) {
    ApplyTasResultOrder(txTestcases, rxTestcases, RxReportStates::kIgnored);
}

// The TAS list-mode generators' order (LTE and NR alike), before the instrument's list stops.
template <class TxCase, class RxCase>
void SortTasListModeResults(std::vector<TxCase>& txTestcases, std::vector<RxCase>& rxTestcases) {
    ApplyTasResultOrder(txTestcases, rxTestcases, RxReportStates::kOrdered);
}

}  // namespace QUORCalibrationLibrary
