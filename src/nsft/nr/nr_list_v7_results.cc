/*
 * Copies the measurements of one executed stage into the route reports of its test cases. Both
 * save functions walk the stage's steps alike: Check tests the pointers and the slot position, the
 * record is read at that position, and its route entries are matched to the unit's routes by
 * index. A route's step count is compared with the plan before its report is touched, and a throw
 * leaves what was saved for earlier routes and steps in place. Tx results are appended as new
 * reports, while Rx results are merged, since one route's Rx steps can be spread over several
 * units.
 */
#include "nsft/nr/nr_list_v7_results.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kSlots = 8;
constexpr size_t kRoutes = 8;
constexpr size_t kTxSteps = 8;
constexpr size_t kRxSteps = 5;
constexpr uint8_t kMainPortType = 1;
constexpr uint8_t kDiversityPortType = 2;

// Holds references only, so it must not outlive the step, and a write through testCase lands in
// the caller's test case.
struct CheckedStep {
    const NrListModeTestUnit& unit;
    NrNsftTestCase& testCase;
    uint32_t posX;
    uint32_t posY;
};

CheckedStep Check(const NrListCommandStep& s) {
    if (s.step == nullptr || s.unit == nullptr || s.detail.testCase == nullptr) {
        throw CQuorErrorStatus(3000, ErrorDetailNullPointer("step").c_str());
    }
    // A position is an index and must stay below 8, while a count of exactly 8 routes passes
    // because the route loops then end at index 7.
    if (s.step->posX >= kSlots || s.step->posY >= kSlots || s.unit->txRoutes.size() > kRoutes ||
        s.unit->rxRoutes.size() > kRoutes) {
        throw CQuorErrorStatus(3000, "Plan arrangement error");
    }
    return {*s.unit, *s.detail.testCase, s.step->posX, s.step->posY};
}

// A count other than the steps asked for is refused: fewer would leave steps without a
// measurement, which the check passes over as if they had passed; more have no place.
[[noreturn]] void CountMismatch(const char* what, uint32_t stageIndex, const CheckedStep& s,
                                uint16_t route, unsigned reported, unsigned expected) {
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "%s step count mismatch: stage %u, slot (%u, %u), route %u: %u reported, %u "
                  "expected",
                  what, static_cast<unsigned>(stageIndex), static_cast<unsigned>(s.posX),
                  static_cast<unsigned>(s.posY), static_cast<unsigned>(route), reported, expected);
    throw CQuorErrorStatus(4005, detail);
}

void FillTxStepReports(NrNsftTxRouteReport& report, const NrListTxRouteResult& result) {
    // Only the byte lengths of the two spans are compared here, so both structs must also keep the
    // same field order from modulation to obwMHz for the copy below to land right.
    static_assert(sizeof(NrListTxStepResult) - offsetof(NrListTxStepResult, modulation) ==
                      offsetof(NrNsftTxStepReport, obwMHz) + sizeof(double) -
                          offsetof(NrNsftTxStepReport, modulation),
                  "the measured figures after the power are laid out as in a step report");
    for (size_t i = 0; i < report.stepReports.size(); ++i) {
        NrNsftTxStepReport& step = report.stepReports[i];
        step.txPowerDbm = result.step[i].poutPowerDbm;
        std::memcpy(step.modulation, result.step[i].modulation,
                    sizeof(NrListTxStepResult) - offsetof(NrListTxStepResult, modulation));
    }
}

[[noreturn]] void ZeroCrc(const char* path, const NrTrxNsftV7DutRxStep& entry) {
    char detail[150];
    std::snprintf(detail, sizeof detail,
                  "%s: %s total CRC count is zero. crcOK_cnt(%d), crcNG_cnt(%d)!",
                  "CNrNsftV7ListModeClass::SaveDutRxStepResult", path,
                  static_cast<int>(entry.crcOkCount), static_cast<int>(entry.crcNgCount));
    throw CQuorErrorStatus(3000, detail);
}

// One path's figures of a step; the CRC pair is one for both paths, and a step that counted
// no block measured nothing.
void SavePath(const char* path, int16_t level, bool rssi, bool ber,
              const NrTrxNsftV7DutRxStep& entry, double& rssiDbm, uint32_t& crcOk,
              uint32_t& crcFail) {
    if (rssi) {
        // The level counts in 1/128 dBm, so -10240 is stored as -80.0.
        rssiDbm = level / 128.0;
    }
    if (ber) {
        crcOk = entry.crcOkCount;
        crcFail = entry.crcNgCount;
        // When this throws, a report found in the test case keeps the two zeros just written,
        // while a new one is lost with them because it is appended only after its last step.
        if (uint32_t{entry.crcOkCount} + entry.crcNgCount == 0) {
            ZeroCrc(path, entry);
        }
    }
}

// The descriptor's reportSeq, not the position in the phone's record, picks the place: a
// descriptor with reportSeq 7 that is second in its unit reads entry.step[1] and fills
// stepReports[7].
void SaveDutRxStepResult(const NrListModeTestUnit& unit, uint8_t pathMask,
                         NrNsftRxRouteReport& report, const NsftNrRxTestStepInfo& d,
                         const NrTrxNsftV7DutRxStep& entry) {
    if (d.reportSeq >= report.stepReports.size()) {
        throw CQuorErrorStatus(3000, "Plan arrangement error");
    }
    NrNsftRxStepReport& s = report.stepReports[d.reportSeq];
    s.stepIndex = d.stepIndex;
    s.antennaMask = static_cast<uint8_t>(d.antennaMask & 0xFF);
    // Paths measured by separate units add up: 1 from a main unit and 2 from a diversity unit give
    // 3.
    s.pathMask |= pathMask;
    s.kpiType = static_cast<uint16_t>(d.kpiType & 0xFFFF);
    const bool rssi = d.kpiType == kNrRxRssi || d.kpiType == kNrRxMix;
    const bool ber = d.kpiType == kNrRxBer || d.kpiType == kNrRxMix;
    if (NrListHasRxm(unit.testType)) {
        SavePath("RXM", entry.rxmRssi, rssi, ber, entry, s.rssiMain, s.crcOkMain, s.crcFailMain);
    }
    if (NrListHasRxd(unit.testType)) {
        SavePath("RXD", entry.rxdRssi, rssi, ber, entry, s.rssiDiv, s.crcOkDiv, s.crcFailDiv);
    }
}

}  // namespace

// The pointer leads into the vector and goes stale once a report is appended.
NrNsftRxRouteReport* FindRxRouteReport(std::vector<NrNsftRxRouteReport>& reports, uint16_t route) {
    for (NrNsftRxRouteReport& report : reports) {
        if (report.route == route) {
            return &report;
        }
    }
    return nullptr;
}

namespace {

// The Tx route reports of one step from its band and frequency slot's result: one new report
// per route, also when the route has one already.
void SaveInstFreqResult(const NrListCommandStep& step, const CheckedStep& s, uint32_t stageIndex,
                        const NrListFreqResult& freq) {
    // A case with 10 power steps is expected to report 8, one with 3 steps reports 3.
    const unsigned expected =
        static_cast<unsigned>(std::min<size_t>(s.testCase.tx.txStepCount, kTxSteps));
    for (size_t k = 0; k < s.unit.txRoutes.size(); ++k) {
        const uint16_t route = s.unit.txRoutes[k];
        const NrListTxRouteResult& routeResult = freq.route[k];
        if (routeResult.stepCount != expected) {
            CountMismatch("Tx", stageIndex, s, route, routeResult.stepCount, expected);
        }
        NrNsftTxRouteReport report;
        const int8_t carkit =
            k < step.detail.txCarkits.size() ? step.detail.txCarkits[k] : kNrListNoCarkit;
        // Without this test a car kit of -1 would become 65535 in the unsigned field.
        report.carkit = carkit < 0 ? 0 : static_cast<uint16_t>(carkit);
        report.route = route;
        report.stepReports.assign(expected, NrNsftTxStepReport{});
        report.stepFailed.assign(expected, false);
        report.retryNumbers.assign(expected, 0);
        FillTxStepReports(report, routeResult);
        s.testCase.txReport.push_back(std::move(report));
    }
}

}  // namespace

// Steps without Tx also pass through Check, so a null pointer in an Rx-only step stops the save
// too.
void SaveNrListInstResult(const std::vector<NrListCommandStep>& steps, uint32_t stageIndex,
                          const NrListModeInstResult& result) {
    for (const NrListCommandStep& step : steps) {
        const CheckedStep s = Check(step);
        if (NrListHasTx(s.unit.testType)) {
            SaveInstFreqResult(step, s, stageIndex, result.slot[s.posX][s.posY]);
        }
    }
}

namespace {

// The Rx route reports of one step from its band and frequency slot's block: a route's first
// report is filled in place, a route without one gets a new report.
void SaveDutFreqResult(const CheckedStep& s, uint32_t stageIndex,
                       const NrTrxNsftV7DutResultFreq& freq, const NrListRxCarkit& carkit) {
    const uint8_t pathMask = static_cast<uint8_t>((NrListHasRxm(s.unit.testType) ? 1 : 0) |
                                                  (NrListHasRxd(s.unit.testType) ? 2 : 0));
    const std::vector<NsftNrRxTestStepInfo>& infos = s.unit.testInfoVec;
    const unsigned expected = static_cast<unsigned>(std::min(infos.size(), kRxSteps));
    for (size_t k = 0; k < s.unit.rxRoutes.size(); ++k) {
        const uint16_t route = s.unit.rxRoutes[k];
        const NrTrxNsftV7DutRxRoute& entry = freq.route[k];
        if (entry.stepCount != expected) {
            CountMismatch("Rx", stageIndex, s, route, entry.stepCount, expected);
        }
        NrNsftRxRouteReport* report = FindRxRouteReport(s.testCase.rxReport, route);
        NrNsftRxRouteReport fresh;
        if (report == nullptr) {
            fresh.reserved = s.unit.testCaseIndex;
            fresh.route = route;
            fresh.carkits = {carkit(route, kMainPortType), carkit(route, kDiversityPortType)};
            // The report is sized for all steps of the route, not just this unit's: a route with
            // 12 steps gets 12 places, and units holding 5, 5 and 2 descriptors fill the places
            // their descriptors name.
            fresh.stepReports.assign(s.unit.routeStepCounts, NrNsftRxStepReport{});
            fresh.stepFailed.assign(s.unit.routeStepCounts, false);
            fresh.retryNumbers.assign(s.unit.routeStepCounts, 0);
            report = &fresh;
        }
        for (size_t i = 0; i < expected; ++i) {
            SaveDutRxStepResult(s.unit, pathMask, *report, infos[i], entry.step[i]);
        }
        // Appending last keeps a half-filled report out of the test case when a step throws, and
        // report is not used after the vector may have moved its elements.
        if (report == &fresh) {
            s.testCase.rxReport.push_back(std::move(fresh));
        }
    }
}

}  // namespace

// Tx-only units are passed over although rxRoutes holds their sync route: they carry no Rx
// descriptors.
void SaveNrListDutResult(const std::vector<NrListCommandStep>& steps, uint32_t stageIndex,
                         const NrTrxNsftV7DutResult& result, const NrListRxCarkit& carkit) {
    for (const NrListCommandStep& step : steps) {
        const CheckedStep s = Check(step);
        if (NrListHasRxm(s.unit.testType) || NrListHasRxd(s.unit.testType)) {
            SaveDutFreqResult(s, stageIndex, result.band[s.posX].freq[s.posY], carkit);
        }
    }
}

}  // namespace QUORCalibrationLibrary
