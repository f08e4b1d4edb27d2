#pragma once
// The Rx half shared by the multi-port V5 LTE tests (list mode and step by step): every route
// of a test case measured on its car kits, both paths at once with the downlink broadcast to
// the main and diversity car kits' ports, or each path in a pass of its own on its car kit's
// port; the readings land in one record per route and Rx bandwidth, which the delegator's
// multi-port check then judges. It works on the item it belongs to and keeps the records.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nsft/lte/lte_nsft_delegator_v5_records.h"
#include "nsft/lte/lte_nsft_mp_v5_rules.h"

namespace QUORCalibrationLibrary {

class CLteNsftV5Class;
struct LteNsftBaseTestCase;

// The log texts that name the item running the Rx half.
struct LteNsftMpV5RxTexts {
    const char* className;  // e.g. "CLteNsftV5MultiPortClass"
    // Each pass of the separate run: band, route, main car kit, diversity car kit.
    const char* separatePassLine;
    // The merged run's car-kit line (same fields), or nullptr for none.
    const char* mergedLine;
};

class LteNsftMpV5RxRun {
  public:
    LteNsftMpV5RxRun(CLteNsftV5Class& item, LteNsftMpV5RxTexts texts);

    // A retry measures into fresh records: one empty list per test case.
    void Reset(size_t testCases) { m_records.assign(testCases, {}); }
    void SetMergedRx(bool instrumentSupports, bool broadcastDisabled) {
        m_mergedRxSupported = instrumentSupports;
        m_broadcastDisabled = broadcastDisabled;
    }
    bool MergedRxSupported() const { return m_mergedRxSupported; }
    // The Rx bandwidth codes the records are kept and judged at; none set: the item's one Rx
    // measurement bandwidth.
    void SetRxBandwidths(std::vector<uint8_t> codes) { m_bandwidths = std::move(codes); }
    std::vector<uint8_t> RxBandwidths() const;
    bool BroadcastDisabled() const { return m_broadcastDisabled; }

    // The route's record (reset to five steps), then the merged run when the instrument can
    // broadcast and the CFG does not forbid it, else the separate run.
    void ByRouteAndCarkit(const LteNsftBaseTestCase& testCase, uint16_t route);
    void Separately(const LteNsftBaseTestCase& testCase, uint16_t route,
                    LteNsftV5RxRouteReport& record);
    void Merged(const LteNsftBaseTestCase& testCase, uint16_t route,
                LteNsftV5RxRouteReport& record);
    // Both Rx paths' car-kit ports in one switch, with their cable loss; 4005 naming the route
    // when either path has no car kit.
    void SwitchRxPortBroadcast(uint16_t band, uint16_t route);
    // The delegator's multi-port check over the records; true when any value failed. A retry's
    // check (log type 0) reports to the log only.
    bool Check(int logType = 3);
    // Hands each judged case (by test-case position) to `adjust` before the check, for a test
    // whose cases hold their Rx powers in lists of their own.
    void SetJudgedCaseAdjust(std::function<void(size_t, LteNsftV5MultiPortTestCase&)> adjust) {
        m_judgedCaseAdjust = std::move(adjust);
    }

    // The car kit of the route's path; 4005 "<what><route>" when it has none.
    uint8_t CarkitOf(uint16_t route, uint8_t path, const char* method, const char* what);
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);

    // The Rx route records of each test case, in test-case order.
    const std::vector<std::vector<LteNsftV5RxRouteReport>>& Records() const { return m_records; }
    // Each test case's records in ascending route order (records of one route keep theirs).
    void SortRecordsByRoute();
    // The route's record at the Rx bandwidth, made with five empty steps when there is none:
    // plans that measure one route of a test case on its two paths fill one record.
    LteNsftV5RxRouteReport& RouteRecord(const LteNsftBaseTestCase& testCase, uint16_t route);
    // The same at the Rx bandwidth code given: each bandwidth keeps a record of its own.
    LteNsftV5RxRouteReport& RouteRecord(const LteNsftBaseTestCase& testCase, uint16_t route,
                                        uint8_t bandwidth);

  private:
    std::string Qualified(const char* method) const;
    LteNsftV5RxRouteReport& RecordOf(size_t caseIndex, uint16_t route, uint8_t bandwidth);
    size_t CaseIndexOf(const LteNsftBaseTestCase& testCase) const;
    uint32_t CheckedRxSteps(const LteNsftBaseTestCase& testCase, uint16_t route);
    // Step i of every step of the route, the paths of `mask`.
    void MeasureRxSteps(const LteNsftBaseTestCase& testCase, uint16_t route, uint32_t steps,
                        uint8_t mask, LteNsftV5RxRouteReport& record);

    CLteNsftV5Class& m_item;
    LteNsftMpV5RxTexts m_texts;
    std::vector<std::vector<LteNsftV5RxRouteReport>> m_records;
    bool m_mergedRxSupported = false;
    bool m_broadcastDisabled = false;
    std::vector<uint8_t> m_bandwidths;
    std::function<void(size_t, LteNsftV5MultiPortTestCase&)> m_judgedCaseAdjust;
};

}  // namespace QUORCalibrationLibrary
