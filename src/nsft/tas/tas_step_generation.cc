#include "nsft/tas/tas_step_generation.h"

#include <algorithm>
#include <cstdio>

namespace QUORCalibrationLibrary {
namespace {

bool Contains(const std::vector<uint8_t>& list, uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

constexpr int32_t kInfoLevel = 2;
constexpr int32_t kFailLevel = 5;

std::string Format(const char* pattern, unsigned a, unsigned b, unsigned c, unsigned d) {
    char line[160];
    std::snprintf(line, sizeof line, pattern, a, b, c, d);
    return line;
}

// The fields that make two Tx steps the same measurement. The Rx TAS state and the test case
// are not among them, so entries differing only in the Rx state send once and a second case
// on the same band, frequency and bandwidth adds nothing the first measured; the power step
// is, so two power steps on one car kit are both measured.
struct TxKey {
    uint16_t band, route;
    uint8_t txState, carkit;
    uint32_t ulFrequency;
    uint8_t bandwidth;
    size_t powerStep;  // Mends a second power step on one car kit dropped unmeasured, unlogged.
    bool operator==(const TxKey& o) const {
        return band == o.band && route == o.route && txState == o.txState && carkit == o.carkit &&
               ulFrequency == o.ulFrequency && bandwidth == o.bandwidth && powerStep == o.powerStep;
    }
};

const TasTxCaseExtra& ExtraOf(const TasStepInputs& in, size_t index) {
    static const TasTxCaseExtra none;
    return index < in.txExtras.size() ? in.txExtras[index] : none;
}

// A case without a CID yields to a case of the same band, frequency and bandwidth that has one.
bool OtherCaseHasCid(const TasStepInputs& in, const TxTestcases& tx, size_t self) {
    const TxTestcase& me = tx[self];
    for (size_t i = 0; i < tx.size(); ++i) {
        if (i == self || ExtraOf(in, i).uplinkCid == -1)
            continue;
        if (tx[i].bandNo == me.bandNo && tx[i].ulFrequency == me.ulFrequency &&
            !tx[i].bandwidthList.empty() && !me.bandwidthList.empty() &&
            tx[i].bandwidthList[0] == me.bandwidthList[0]) {
            return true;
        }
    }
    return false;
}

void GenerateTx(const TasStepInputs& in, const TxTestcases& tx, TestSteps& steps,
                TasStepNotes& notes) {
    std::vector<TxKey> keys;
    for (uint32_t bw : in.txBandwidths) {
        for (size_t c = 0; c < tx.size(); ++c) {
            const TxTestcase& testcase = tx[c];
            if (testcase.bandwidthList.empty() || testcase.bandwidthList[0] != bw)
                continue;
            const TasTxCaseExtra& extra = ExtraOf(in, c);
            const size_t powerSteps =
                std::min(testcase.txTestStepCfg.size(), extra.stepCarkits.size());
            for (size_t s = 0; s < powerSteps; ++s) {
                for (const MMTST_TAS_VERIFY_INFO_T& raw : in.verifyList) {
                    const TasVerifyEntryView e = ViewOf(raw);
                    if (e.band != testcase.bandNo || e.txCarkit == kTasNoCarkit ||
                        e.txCarkit != extra.stepCarkits[s]) {
                        continue;
                    }
                    const TxKey key{e.band,
                                    e.txRoute,
                                    e.txState,
                                    e.txCarkit,
                                    testcase.ulFrequency,
                                    static_cast<uint8_t>(bw),
                                    s};
                    if (std::find(keys.begin(), keys.end(), key) != keys.end())
                        continue;
                    int32_t routeCid =
                        in.lookups.txRouteCid ? in.lookups.txRouteCid(e.txRoute) : -1;
                    if (routeCid == -1) {
                        notes.log.push_back(
                            {kFailLevel,
                             Format("Not found: txRoute(%d) to txCid(-1)", e.txRoute, 0, 0, 0)});
                    }
                    if (extra.uplinkCid != -1 ? extra.uplinkCid != routeCid
                                              : OtherCaseHasCid(in, tx, c)) {
                        continue;
                    }
                    if (Contains(in.bypassedCarkits, e.txCarkit)) {
                        notes.log.push_back(
                            {kInfoLevel,
                             Format("[Bypass]  Tx Route=%u, TAS State=( %u / %u ), Carkits = %u",
                                    e.txRoute, e.txState, e.rxState, e.txCarkit)});
                        continue;
                    }
                    keys.push_back(key);
                    TestStep step;
                    step.rat = in.rat;
                    step.testType = TEST_TYPE_PUSCH_TX;
                    step.testcase = &testcase;
                    step.bandwidth = static_cast<uint8_t>(bw);
                    step.powerStepIndex = static_cast<uint8_t>(s);
                    step.fr1Param.ulFrequency = testcase.ulFrequency;
                    step.fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
                    step.fr1Param.route = e.txRoute;
                    step.fr1Param.antennaMask = 0;
                    step.fr1Param.txCarkit = e.txCarkit;
                    step.txState = e.txState;
                    step.rxState = e.rxState;
                    TasRxSync sync;
                    if (FindTasRxSync(in.verifyList, e.band, e.txState, e.rxState, sync)) {
                        step.fr1Param.rxmCarkit = sync.rxmCarkit;
                        step.fr1Param.rxdCarkit = sync.rxdCarkit;
                    } else {
                        // Mends a Tx step without a sync entry naming car kit 0, a real one.
                        step.fr1Param.rxmCarkit = kTasNoCarkit;
                        step.fr1Param.rxdCarkit = kTasNoCarkit;
                        notes.log.push_back(
                            {kFailLevel,
                             "[GetRxSyncRouteCarkitFromTasInfoTable] Can't find Rx Sync carkit in "
                             "TAS verify Inforamtion table."});
                    }
                    step.instPortNo =
                        in.lookups.rfPort ? in.lookups.rfPort(e.band, 0, e.txCarkit) : 0;
                    steps.push_back(step);
                }
            }
        }
    }
}

void AppendRxStep(const TasStepInputs& in, const RxTestcase& testcase, uint8_t bw,
                  const TasVerifyEntryView& e, uint8_t mask, TestSteps& steps,
                  TasStepNotes& notes) {
    TestStep step;
    step.rat = in.rat;
    step.testType = TEST_TYPE_MIX_RX;
    step.testcase = &testcase;
    step.bandwidth = bw;
    step.powerStepIndex = 0;
    step.fr1Param.ulFrequency = testcase.ulFrequency;
    step.fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step.fr1Param.route = e.rxRoute;
    step.fr1Param.antennaMask = mask;
    step.fr1Param.txCarkit = e.txCarkit;
    step.fr1Param.rxmCarkit = e.rxmCarkit;
    step.fr1Param.rxdCarkit = e.rxdCarkit;
    step.txState = e.txState;
    step.rxState = e.rxState;
    uint16_t route = 0;
    uint8_t carkit = 0;
    if (in.txRouteTable && FindTasTxTrigger(*in.txRouteTable, in.lookups.txRouteCarkit,
                                            in.bypassedCarkits, e.band, route, carkit)) {
        step.fr1Param.txCarkit = carkit;
    } else {
        notes.triggerMissingBands.push_back(e.band);
    }
    const uint8_t portCarkit = (mask & 1) ? e.rxmCarkit : e.rxdCarkit;
    step.instPortNo = in.lookups.rfPort ? in.lookups.rfPort(e.band, 1, portCarkit) : 0;
    steps.push_back(step);
}

void GenerateRx(const TasStepInputs& in, const RxTestcases& rx, TestSteps& steps,
                TasStepNotes& notes) {
    for (uint32_t bw : in.rxBandwidths) {
        for (const RxTestcase& testcase : rx) {
            if (testcase.bandwidthList.empty() || testcase.bandwidthList[0] != bw ||
                testcase.rxTestStepCfg.empty()) {
                continue;
            }
            for (const MMTST_TAS_VERIFY_INFO_T& raw : in.verifyList) {
                const TasVerifyEntryView e = ViewOf(raw);
                if (e.rxmCarkit == kTasNoCarkit || e.rxdCarkit == kTasNoCarkit ||
                    e.band != testcase.bandNo) {
                    continue;
                }
                const bool mainOff = Contains(in.bypassedCarkits, e.rxmCarkit);
                const bool divOff = Contains(in.bypassedCarkits, e.rxdCarkit);
                if (mainOff) {
                    notes.log.push_back(
                        {kInfoLevel,
                         Format("[Bypass]  Rxm Route=%u, TAS State=( %u / %u ), Carkits = %u",
                                e.rxRoute, e.txState, e.rxState, e.rxmCarkit)});
                }
                if (divOff) {
                    notes.log.push_back(
                        {kInfoLevel,
                         Format("[Bypass]  Rxd Route=%u, TAS State=( %u / %u ), Carkits = %u",
                                e.rxRoute, e.txState, e.rxState, e.rxdCarkit)});
                }
                if (mainOff && divOff) {
                    char line[200];
                    std::snprintf(line, sizeof line,
                                  "[GenerateRxStep] Bypass Tas State by carkit - Testcase:(%u), "
                                  "Band:(%u), Rxm Carkit:(%u), Rxd Carkit:(%u)",
                                  testcase.testCaseNo, e.band, e.rxmCarkit, e.rxdCarkit);
                    notes.log.push_back({kInfoLevel, line});
                    continue;
                }
                const uint8_t width = static_cast<uint8_t>(bw);
                if (in.rxBroadcast && !mainOff && !divOff) {
                    AppendRxStep(in, testcase, width, e, 3, steps, notes);
                    continue;
                }
                if (!mainOff)
                    AppendRxStep(in, testcase, width, e, 1, steps, notes);
                if (!divOff)
                    AppendRxStep(in, testcase, width, e, 2, steps, notes);
            }
        }
    }
}

}  // namespace

TasVerifyEntryView ViewOf(const MMTST_TAS_VERIFY_INFO_T& entry) {
    return TasVerifyEntryView{entry.band,        entry.txVerifyIndex, entry.rxVerifyIndex,
                              entry.tasState[0], entry.tasState[1],   entry.txGroup[0],
                              entry.txGroup[1],  entry.txGroup[2],    entry.rxGroup1[2],
                              entry.rxGroup2[2], entry.rxGroup1[1],   entry.rxGroup2[1]};
}

void GenerateTasTxSteps(const TasStepInputs& in, const TxTestcases& tx, TestSteps& steps,
                        TasStepNotes& notes) {
    GenerateTx(in, tx, steps, notes);
}

void GenerateTasRxSteps(const TasStepInputs& in, const RxTestcases& rx, TestSteps& steps,
                        TasStepNotes& notes) {
    GenerateRx(in, rx, steps, notes);
}

void GenerateTasSteps(const TasStepInputs& in, const TxTestcases& tx, const RxTestcases& rx,
                      TestSteps& steps, TasStepNotes& notes) {
    GenerateTx(in, tx, steps, notes);
    GenerateRx(in, rx, steps, notes);
}

bool FindTasRxSync(const std::vector<MMTST_TAS_VERIFY_INFO_T>& list, uint16_t band, uint8_t txState,
                   uint8_t rxState, TasRxSync& out) {
    for (const MMTST_TAS_VERIFY_INFO_T& raw : list) {
        const TasVerifyEntryView e = ViewOf(raw);
        if (e.band == band && e.txState == txState && e.rxState == rxState &&
            e.rxmCarkit != kTasNoCarkit && e.rxdCarkit != kTasNoCarkit &&
            e.rxdCarkit != kTasDummyCarkit) {
            out = TasRxSync{e.rxRoute, e.rxmCarkit, e.rxdCarkit};
            return true;
        }
    }
    return false;
}

bool FindTasTxTrigger(const std::vector<RouteTableEntry>& table,
                      const std::function<uint8_t(uint16_t)>& routeCarkit,
                      const std::vector<uint8_t>& bypassed, uint16_t band, uint16_t& route,
                      uint8_t& carkit) {
    if (!routeCarkit)
        return false;
    // Own band first, then every other band in table order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const RouteTableEntry& entry : table) {
            if ((entry.band == band) != (pass == 0))
                continue;
            for (uint16_t candidate : entry.testPaths) {
                const uint8_t kit = routeCarkit(candidate);
                // A route whose car kit is unknown cannot be switched to.
                if (kit == kTasNoCarkit || Contains(bypassed, kit))
                    continue;
                route = candidate;
                carkit = kit;
                return true;
            }
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
