// The RF KPI test of the eighth-generation ET smart characterisation: with a candidate loaded
// and calibrated on the phone, each enabled sub-case of the band's test cases is transmitted
// and measured (power, ACLR, SEM, EVM, spur, supply current, optionally the receiver's
// de-sense), judged against the limits of its blank's LUT and kept for the stage decision.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/apt_smart/apt_smart_decision.h"
#include "lab/et_lab/et_lab_kpi_steps.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_smart/et_smart_v8_candidate_registers.h"
#include "lab/et_smart/et_smart_v8_report_line.h"
#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/smart_char_rules.h"
#include "lab/smart/smart_kpi_steps.h"
#include "platform/instrument_et_spur_records.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

using et_tuning::EtLabKpiResult;
using namespace et_smart_v8;

namespace {

// RfKpiTest compares a caught error's code with this value to tell an operator's stop, which it
// rethrows, from a failed attempt, which it may repeat.
constexpr int32_t kUserStop = 6002;
// The bound is inclusive, so stages 0 to 4 pass the parameter check. RunCandidateRfKpiTests still
// measures nothing in a stage above kStageGc.
constexpr uint32_t kLastStage = 4;
// A LUT index runs from 0 to 2 and picks the column of the m_spec limits and of the gain codes.
// RfKpiTest refuses a higher one before it is used as an index.
constexpr uint8_t kLastLut = 2;

// Both ends belong to the range: bands 33 and 54 are TDD, 32 and 55 are not. The answer decides
// the downlink frequency and whether the spur sweep restarts the PUSCH, so it is meant for LTE
// band numbers; NR goes through et_lab::IsNrTddBand.
bool IsLteTdd(uint16_t band) {
    return band >= 33 && band <= 54;
}

// The record of a new attempt keeps what the test set before the measurement.
void ClearMeasurement(EtLabKpiResult* r) {
    // Starting from a default record means that a field not copied back below returns to its
    // default at each attempt. A reading left by a failed attempt therefore cannot be taken for
    // one of the next, and a field that has to outlive a retry must be added to this list.
    EtLabKpiResult fresh;
    fresh.index = r->index;
    fresh.caseIdx = r->caseIdx;
    fresh.subCaseIdx = r->subCaseIdx;
    fresh.blankIdx = r->blankIdx;
    fresh.candidateIdx = r->candidateIdx;
    fresh.groupIdx = r->groupIdx;
    fresh.subGroupIdx = r->subGroupIdx;
    fresh.compRoute = r->compRoute;
    fresh.expectedPower = r->expectedPower;
    fresh.mpr = r->mpr;
    *r = fresh;
}

}  // namespace

// ---- the requests ----

void CMmrfEtSmartCharV8::SetupLTEPuschTxCmd(const EtTestCase& testCase, uint16_t subCase,
                                            EtLabLtePuschReq* request, uint8_t spurFlag) {
    Log(GetHandleId(), "CMmrfEtSmartCharV8::SetupLTEPuschTxCmd()");
    const SmartCharTestCase& t = testCase.base;
    et_tuning::EtKpiPoint p = KpiPoint(testCase, subCase, IsLteTdd(t.band));
    // The second bandwidth index is filled just for a two-carrier point; with one carrier it stays
    // as KpiPoint left it.
    for (int k = 0; k < (p.twoCarriers ? 2 : 1); ++k) {
        p.lteBandwidthIndex[k] = LteBandwidthToIndex(t.ulBandwidth[k]);
    }
    // The third argument is set when the sub-case measures EVM and the run is not sync-free. The
    // spur flag is 0 for the normal transmission and 1 when MeasureSpur restarts the PUSCH for a
    // TDD band.
    et_tuning::FillLtePusch(p, LteDownlink(t), p.evm && !m_syncFree, spurFlag != 0, request);
}

void CMmrfEtSmartCharV8::SetupNRPuschTxCmd(const EtTestCase& testCase, uint16_t subCase,
                                           EtLabNrPuschReq* request) {
    Log(GetHandleId(), "CMmrfEtSmartCharV8::SetupNRPuschTxCmd()");
    et_tuning::FillNrPusch(KpiPoint(testCase, subCase, false), m_syncFree ? 0 : 1, request);
}

void CMmrfEtSmartCharV8::SetupLteEtTuningMeasRequest(const EtTestCase& testCase, uint16_t subCase,
                                                     S_LTE_ET_TUNING_SETUP* r) {
    const SmartCharTestCase& t = testCase.base;
    et_tuning::EtKpiPoint p = KpiPoint(testCase, subCase, IsLteTdd(t.band));
    // The same capability flag goes into the LTE and the NR setup, as 1 or 0, and is asked for
    // again with each request instead of being kept.
    const uint8_t capability = CMmrfRfV7CapClass(&Owner(), m_ratSel).GetRatCapabilityFlag() ? 1 : 0;
    p.lteBandwidthIndex[0] = LteBandwidthToIndex(t.ulBandwidth[0]);
    if (p.twoCarriers) {
        p.lteBandwidthIndex[1] = LteBandwidthToIndex(t.ulBandwidth[1]);
    }
    const uint16_t dl = LteDownlink(t);
    // The downlink has its own bandwidth index, because a test case may give it another bandwidth
    // than the uplink carriers.
    p.lteDlBandwidthIndex = LteBandwidthToIndex(t.dlBandwidth);
    et_tuning::FillLteTuningSetup(p, m_kpi.testAverageCount, capability, dl, r);
}

void CMmrfEtSmartCharV8::SetupNrEtTuningMeasRequest(const EtTestCase& testCase, uint16_t subCase,
                                                    S_NR_ET_TUNING_SETUP* r) {
    const SmartCharTestCase& t = testCase.base;
    const et_tuning::EtKpiPoint p = KpiPoint(testCase, subCase, et_lab::IsNrTddBand(t.band));
    // The downlink frequency is looked up from the first uplink carrier, the band and the route in
    // use, so m_routeBand must already belong to the segment under test.
    NrPuschDlFrequencyRequest dl{};
    dl.band = t.band;
    dl.ulFrequencyKhz = t.ulFrequency[0];
    dl.one = 1;
    dl.txRoute = m_routeBand;
    const uint32_t dlKhz = QueryDownlinkFreq(dl);
    et_tuning::FillNrTuningSetup(
        p, CMmrfRfV7CapClass(&Owner(), m_ratSel).GetRatCapabilityFlag() ? 1 : 0, dlKhz,
        static_cast<float>(t.dlPower), r);
}

// The point depends on member state as well as on its arguments: RunCandidateRfKpiTests sets
// m_routeBand for the segment and RfKpiTest sets m_targetPower for the sub-case. Building a
// request before both are set would use the values of the previous test.
et_tuning::EtKpiPoint CMmrfEtSmartCharV8::KpiPoint(const EtTestCase& testCase, uint16_t subCase,
                                                   bool tdd) const {
    // Carrier 0 sends the target power of the test in progress.
    return et_tuning::SmartCaseKpiPoint(testCase.base, subCase, tdd, m_targetPower, m_routeBand);
}

// In TDD the uplink and downlink share one frequency, so the uplink's value is returned as it is;
// for other bands the paired downlink is looked up. The result is narrowed to 16 bits.
uint16_t CMmrfEtSmartCharV8::LteDownlink(const SmartCharTestCase& t) {
    return static_cast<uint16_t>(
        IsLteTdd(t.band) ? t.ulFrequency[0]
                         : static_cast<uint32_t>(GetDownlinkFreq(t.band, t.ulFrequency[0])));
}

// ---- the per-candidate run ----

bool CMmrfEtSmartCharV8::RunCandidateRfKpiTests(uint32_t bandIndex, uint32_t stage,
                                                uint32_t candidate, uint32_t count, bool withTx,
                                                bool withRx) {
    const uint32_t id = GetHandleId();
    // The stage is checked before tuning starts, so a wrong one does not touch the phone. The code
    // below the check relies on Fail not returning.
    if (stage > kLastStage) {
        const std::string line = Format("Invalid parameter: stage(%d), should be 0 ~ %d",
                                        static_cast<int>(stage), static_cast<int>(kLastStage));
        LogError(id, "%s", line.c_str());
        Fail(3000, line);
    }
    StartEtTuning(stage, bandIndex, static_cast<uint16_t>(candidate), static_cast<uint16_t>(count));
    const EtBandEntry& band = m_bandTable[bandIndex];
    bool result = true;
    // The run's tuning records are rebuilt by the next candidate: walk a copy.
    const std::vector<TuningBwRecord> items = m_run.tuningBw;
    for (const TuningBwRecord& item : items) {
        // The indices come from the tuning records, and at() raises an exception if one does not
        // fit the band's table, instead of reading past its end.
        const EtRouteEntry& route = band.routes.at(item.routeIndex);
        const BWInfo& bw = route.bws.at(item.segmentIndex);
        // From here to m_wtpo the segment's route and power offset are put into members. RfKpiTest
        // and the request builders read them from there, so they must be set before any sub-case
        // of this segment runs.
        m_compRouteUnderTest = route.compRoute;
        const auto path = m_txTestPath.find(route.compRoute);
        // A route without an entry in the test path table uses path 0.
        m_routeBand = path != m_txTestPath.end() ? path->second : 0;
        m_wtpo = bw.tpwo;
        for (const TestCaseRef& reference : bw.testCases) {
            // A reference to a test case that is not loaded is passed over and does not make the
            // result false.
            if (reference.testCaseIndex >= m_testCases.size()) {
                continue;
            }
            const SmartCharTestCase& t = m_testCases[reference.testCaseIndex].base;
            // The test set is prepared once for each test case, with the first carrier's
            // bandwidth, and its sub-cases then share that setting. A m_ratSel of 0 means LTE, and
            // other values mean NR, here and in the rest of the code.
            if (m_ratSel != 0) {
                NRPresettingInstrument(m_routeBand, t.band, static_cast<uint8_t>(t.ulBandwidth[0]),
                                       static_cast<uint8_t>(t.dlBandwidth));
            } else {
                LTEPresettingInstrument(m_routeBand, t.band,
                                        static_cast<uint16_t>(t.ulBandwidth[0]), t.caFlag);
            }
            for (uint16_t k = 0; k < kSubCases; ++k) {
                // Asking before each sub-case lets the operator stop the run between two
                // measurements, without waiting for the candidate to finish.
                Owner().CheckIfUserTerminate();
                const uint16_t blank = reference.blankIndex[k];
                uint32_t first = 0;
                uint32_t second = 0;
                // The blank's setting pair is needed here for the filter below; RfKpiTest asks for
                // it again to store it in the result row.
                GetStageSettingPair(stage, blank, &first, &second);
                // With de-sense optimisation on and the receiver under test, just the blanks of
                // the selected group and sub-group are measured. The others are skipped before the
                // status text is sent.
                if (m_kpi.desenseOptimize != 0 && withRx &&
                    (first != m_selectedGroup || second != m_selectedSubGroup)) {
                    continue;
                }
                const std::string progress = Format(
                    "%s %s RF KPI Band: %d, Candidate: %d/%d, Comp Route: %d, Test Case: "
                    "%d, SubCaseIdx: %d %s",
                    m_ratName, StageName(stage), band.band, static_cast<int>(candidate),
                    static_cast<int>(count), route.compRoute,
                    m_testCases[reference.testCaseIndex].number, k, t.caFlag != 0 ? "CCA" : "");
                Owner().NotifyStatusText(progress.c_str());
                // The size checks stand before the accesses they protect: k is tested before
                // subCases[k] is read, and blank is tested before m_blankList is indexed below. A
                // skipped sub-case has already been shown in the status text.
                if (k >= t.subCases.size() || t.subCases[k].enabled == 0 || stage > kStageGc ||
                    blank >= m_blankList.size()) {
                    continue;
                }
                const EtV8ScGroup& g = m_blankList[blank];
                // Each blank can have its own number of candidates. With paCandidateNum at 12,
                // candidate 11 is the last one measured for that blank and 12 is skipped, while
                // other blanks may go on. The GC stage has no count here, and 65535 lets its
                // candidates through.
                const uint32_t limit = stage == kStageEtm      ? g.etmCandidateNum
                                       : stage == kStagePaBias ? g.paCandidateNum
                                                               : 65535u;
                if (candidate < limit &&
                    !RfKpiTest(stage, reference.testCaseIndex, k, static_cast<uint16_t>(candidate),
                               blank, item, withTx, withRx, bw.maxTxPower)) {
                    // A failure is remembered but does not end the loops, so the remaining
                    // sub-cases are still measured and reported for this candidate.
                    result = false;
                }
            }
        }
    }
    // False means that at least one measured sub-case missed a limit; skipped sub-cases have no
    // influence. A measurement that could not be made leaves as an error, not through this value.
    return result;
}

// ---- the RF KPI test ----

bool CMmrfEtSmartCharV8::RfKpiTest(uint32_t stage, uint16_t caseIdx, uint16_t subCaseIdx,
                                   uint16_t candidate, uint16_t blank, const TuningBwRecord& item,
                                   bool withTx, bool withRx, float maxTxPower) {
    const uint32_t id = GetHandleId();
    if (stage > kLastStage) {
        const std::string line = Format("Invalid parameter: stage(%d), should be 0 ~ %d",
                                        static_cast<int>(stage), static_cast<int>(kLastStage));
        LogError(id, "%s", line.c_str());
        Fail(3000, line);
    }
    // The order of the three tests matters, because caseIdx has to be in range before the
    // sub-cases of that test case can be counted.
    if (caseIdx >= m_testCases.size() || subCaseIdx >= m_testCases[caseIdx].base.subCases.size() ||
        blank >= m_blankList.size()) {
        const std::string line =
            Format("Invalid parameter: caseIdx(%d), subCaseIdx(%d), blankIdx(%d)", caseIdx,
                   subCaseIdx, blank);
        LogError(id, "%s", line.c_str());
        Fail(3000, line);
    }
    const EtV8ScGroup& group = m_blankList[blank];
    if (group.lutIdx > kLastLut) {
        const std::string line =
            Format("Invalid parameter: lutIdx(%d), should be 0 ~ %d", group.lutIdx, kLastLut);
        LogError(id, "%s", line.c_str());
        Fail(3000, line);
    }
    const EtTestCase& testCase = m_testCases[caseIdx];
    const SmartCharTestCase& t = testCase.base;
    const SmartCharSubCase& s = t.subCases[subCaseIdx];
    // A sub-case flagged for maximum power takes the limit of the segment under test; another
    // brings its own power for the first carrier.
    const float prf = s.maxPowerFlag != 0 ? maxTxPower : s.ulPower[0];
    Log(id,
        "CMmrfEtSmartCharV8::RfKpiTest() Test Case: %d, caseIdx: %d, subCaseIdx: %d, blankIdx: "
        "%d %s",
        testCase.number, caseIdx, subCaseIdx, blank, t.caFlag != 0 ? "CCA" : "");
    const int modulation = static_cast<int>(GetModulationOrder(s.mcsMode));
    if (t.caFlag == 0) {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW: %.1f, Frequency: %d, SCS: %d, "
            "Prf: %f, RB Offset: %d, RB Length: %d, MCS: %d ***",
            blank, t.band, m_compRouteUnderTest, testCase.feBw, t.ulBandwidth[0],
            static_cast<int>(t.ulFrequency[0]), t.ulScs, prf, s.rbOffset, s.rbLength[0],
            modulation);
    } else {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW PCC: %.1f, UL BW SCC: %.1f, "
            "Frequency PCC: %d, Frequency SCC: %d, SCS: %d, Prf PCC: %f, Prf SCC: %f, RB Offset: "
            "%d, RB Length PCC: %d, RB Length SCC: %d, MCS: %d ***",
            blank, t.band, m_compRouteUnderTest, testCase.feBw, t.ulBandwidth[0], t.ulBandwidth[1],
            static_cast<int>(t.ulFrequency[0]), static_cast<int>(t.ulFrequency[1]), t.ulScs,
            s.ulPower[0], s.ulPower[1], s.rbOffset, s.rbLength[0], s.rbLength[1], modulation);
    }
    // Validity is reported separately for each of the first stages, so a blank can be valid for
    // one and not for the next. A later stage has no flag and goes straight on.
    if (stage <= kStageGc) {
        const uint8_t valid = stage == kStageEtm      ? group.etmValid
                              : stage == kStagePaBias ? group.paValid
                                                      : group.gcValid;
        if (valid == 0) {
            Log(id, "Test case is invalid reported by target");
            // An invalid blank counts as passed and adds no result row, so it cannot reject the
            // candidate.
            return true;
        }
    }
    EtLabKpiResult row;
    row.caseIdx = caseIdx;
    row.subCaseIdx = subCaseIdx;
    row.candidateIdx = candidate;
    row.blankIdx = blank;
    row.compRoute = m_compRouteUnderTest;
    GetStageSettingPair(stage, blank, &row.groupIdx, &row.subGroupIdx);
    const double mpr = CalculateMpr(testCase, subCaseIdx, prf);
    // MPR and offset come off the requested power just for LUT 0 and 1 and when the sub-case has
    // its own power. With prf 23, mpr 1 and m_wtpo 0.5, LUT 0 gives a target of 21.5, while LUT 2
    // or a maximum-power sub-case keeps 23.
    const bool ownPrf = s.maxPowerFlag == 0;
    m_targetPower = static_cast<float>(ownPrf && group.lutIdx < 2 ? prf - mpr - m_wtpo : prf);
    // This is the power the reading is judged against. Continuing the example, LUT 0 expects 21.5
    // + 0.5 = 22, and LUT 2 expects 23 - 1 + 0.5 = 22.5.
    double checkPower = group.lutIdx < 2 ? m_targetPower + m_wtpo : m_targetPower - mpr + m_wtpo;
    // The database value counts in steps of 1/32, so 736 stands for 23.0. It replaces the power
    // calculated above and leaves the target power alone.
    if (m_isDbV8_2) {
        // The phone's database gives the power it expects back.
        checkPower = group.checkPower / 32.0;
    }
    row.prf = static_cast<float>(prf);
    row.targetPower = m_targetPower;
    row.expectedPower = static_cast<float>(checkPower);
    row.mpr = static_cast<float>(mpr);

    bool pass = true;
    // The loop repeats attempts that end in an error, not those that miss a limit: a missed limit
    // is a finished measurement and leaves through the break. With retryCount at 2 there are at
    // most three attempts.
    for (uint32_t retry = 0;;) {
        try {
            ClearMeasurement(&row);
            pass =
                RfKpiAttempt(stage, testCase, subCaseIdx, group, withTx, withRx, maxTxPower, &row);
            break;
        } catch (const CQuorErrorStatus& e) {
            // An operator stop ends the run as asked; it is no measurement to repeat.
            if (e.GetCode() == kUserStop) {
                throw;
            }
            // The operator may have asked to stop while the attempt was failing, so this is looked
            // at before another one starts.
            Owner().CheckIfUserTerminate();
            ++retry;
            if (retry > m_kpi.retryCount) {
                // The attempt's own failure has logged its line; the test ends with no detail.
                Fail(3000, "");
            }
            LogError(id, "RF KPI retry: %d, candidate: %d, blank: %d, test case: %d, subCase: %d",
                     static_cast<int>(retry), candidate, blank, testCase.number, subCaseIdx);
        }
    }
    row.pass = pass ? 1 : 0;
    // A receiver-only run stores no row and writes no KPI line. Its outcome is the return value
    // and the de-sense rows that DesenseSearch has already reported.
    if (withTx) {
        // In the GC stage the candidate is the pair of codes itself, so they are copied from the
        // tuning record into the row. Other stages name their candidate by its registers in the
        // report line.
        if (stage == kStageGc) {
            row.gcCode = item.gcCode[group.lutIdx];
            // The block is held to the last one in the record and the sub-band is wrapped to 0 to
            // 7, so both stay inside the detrough table; sub-band 9, for example, reads entry 1.
            const size_t block = std::min<size_t>(group.gcBlkIdx, kMostBlocks - 1);
            const size_t subBand = group.gcSubbandIdx % 8u;
            row.detroughCode = item.detrough[block][subBand][group.lutIdx];
            // The scale factors turn codes into values: a gain code of 16 is 1.0 and a detrough
            // code of 32 is 1.0.
            Log(id, "candidateIdx = %d, gc = %f (%d), detrough = %f (%d)", candidate,
                row.gcCode * 0.0625, row.gcCode, row.detroughCode * 0.03125, row.detroughCode);
        }
        // The index is taken before the row is appended, so it equals the row's position in
        // m_rfKpiResults. Removing or reordering rows there would break that link.
        row.index = static_cast<uint32_t>(m_rfKpiResults.size());
        m_rfKpiResults.push_back(row);
        WriteRfKpiReportLine(stage, Format("[%s %s RF KPI]", m_ratName, StageName(stage)),
                             subCaseIdx, testCase, row);
    }
    return pass;
}

// One attempt covers the transmitter part and then the receiver part. An error in either is caught
// by RfKpiTest, which repeats the whole attempt, so a failed de-sense search also causes the
// power, ACLR and other transmitter readings to be taken again.
bool CMmrfEtSmartCharV8::RfKpiAttempt(uint32_t stage, const EtTestCase& testCase, uint16_t subCase,
                                      const EtV8ScGroup& group, bool withTx, bool withRx,
                                      float maxTxPower, EtLabKpiResult* row) {
    const SmartCharTestCase& t = testCase.base;
    const SmartCharSubCase& s = t.subCases[subCase];
    const bool lte = m_ratSel == 0;
    const uint8_t lut = group.lutIdx;
    const bool supply = m_tuningItems.powerSupply;
    bool pass = true;
    if (withTx) {
        // MeasureTx leaves the phone transmitting, and the current and spur readings below depend
        // on that. They must stay between this call and StopTestMode.
        MeasureTx(testCase, subCase, row);
        // Without a power supply among the tuning items the current is not read; the same flag
        // goes to TestsOf, which selects what is judged.
        if (s.currentBitMap != 0 && supply) {
            row->current = MeasureCurrent();
        }
        if (s.spurBitMap != 0) {
            MeasureSpur(testCase, subCase, row);
        }
        StopTestMode();
        apt_smart::KpiLimits limits;
        limits.powerTolerance = m_spec.powerTolerance[lut];
        limits.eutra = m_spec.eutra[lut];
        limits.utra1 = m_spec.utra1[lut];
        limits.utra2 = m_spec.utra2[lut];
        for (int a = 0; a < 4; ++a) {
            limits.semMargin[a] = m_spec.semMargin[static_cast<size_t>(a)][lut];
        }
        limits.evm = m_spec.evm[lut];
        limits.current = m_spec.current[lut];
        limits.spur = m_spec.spur[lut];
        apt_smart::KpiReading in;
        in.power = row->txPower;
        in.checkPower = row->expectedPower;
        // The six ACLR readings lie in pairs, one for each side: entries 0 and 1 are EUTRA, 2 and
        // 3 are UTRA1, 4 and 5 are UTRA2.
        for (int side = 0; side < 2; ++side) {
            in.eutra[side] = row->aclr[side];
            in.utra1[side] = row->aclr[2 + side];
            in.utra2[side] = row->aclr[4 + side];
        }
        for (int a = 0; a < 4; ++a) {
            in.sem[a][0] = row->semLeft[a];
            in.sem[a][1] = row->semRight[a];
        }
        in.evm = row->evm;
        in.current = row->current;
        in.spur[0] = row->spurLeft;
        in.spur[1] = row->spurRight;
        const apt_smart::KpiTests tests = apt_smart::TestsOf(s, supply);
        apt_smart::KpiShape shape;
        shape.nr = !lte;
        shape.ulBwMhz = t.ulBandwidth[0];
        // The two radio technologies number their bandwidths differently, so the index has to come
        // from the matching conversion.
        shape.bwIndex =
            lte ? LteBandwidthToIndex(t.ulBandwidth[0]) : NrBandwidthToIndex(t.ulBandwidth[0]);
        const apt_smart::KpiVerdict v = apt_smart::JudgeKpi(shape, tests, limits, in);
        row->powerPass = v.power ? 1 : 0;
        row->aclrPass = v.aclr ? 1 : 0;
        row->semPass = v.sem ? 1 : 0;
        row->spurPass = v.spur ? 1 : 0;
        row->evmPass = v.evm ? 1 : 0;
        row->currentPass = v.current ? 1 : 0;
        row->eutraMargin = v.eutraMargin;
        row->utra1Margin = v.utra1Margin;
        row->utra2Margin = v.utra2Margin;
        row->semMargin = v.semMargin;
        row->spurMargin = v.spurMargin;
        // The overall verdict is fixed here, so the current repetitions that follow can change the
        // recorded value but not the result.
        pass = v.pass;
        // The first current was read above, so the loop starts at 1: a txIterationCount of 3 adds
        // two transmissions. Each one is started and stopped on its own, and its setups are
        // discarded because no result is fetched with them.
        if (stage == kStageGc && m_kpi.txIterationCount > 1 && s.currentBitMap != 0 && supply) {
            // The recorded current is the lowest of the repetitions; the verdict keeps the first.
            for (uint8_t i = 1; i < m_kpi.txIterationCount; ++i) {
                S_LTE_ET_TUNING_SETUP lteSetup;
                S_NR_ET_TUNING_SETUP nrSetup;
                Transmit(testCase, subCase, &lteSetup, &nrSetup);
                row->current = std::min(row->current, MeasureCurrent());
                StopTestMode();
            }
        }
    }
    // The search starts its own uplink and cell settings, which is why it comes after the
    // transmitter part has stopped test mode.
    if (withRx && s.desenseBitMap != 0) {
        DesenseSearch(stage, testCase, subCase, row->candidateIdx, withTx, maxTxPower, lut, row);
        // The limit itself does not pass: with a limit of 3.0, a de-sense of 2.9 passes and 3.0
        // fails. DesenseSearch marks its report rows by the same boundary.
        row->desensePass = m_spec.desense[lut] > row->desense ? 1 : 0;
        pass = pass && row->desensePass != 0;
    }
    return pass;
}

// Starts the test set's measurement first and the phone's PUSCH second, so the set is ready when
// the signal appears. The setup of the technology in use is handed back, because the fetch of the
// result needs the same one; the other setup is left unfilled. The caller has to stop test mode.
void CMmrfEtSmartCharV8::Transmit(const EtTestCase& testCase, uint16_t subCase,
                                  S_LTE_ET_TUNING_SETUP* lteSetup, S_NR_ET_TUNING_SETUP* nrSetup) {
    const int handle = static_cast<int>(GetHandleId());
    if (m_ratSel != 0) {
        SetupNrEtTuningMeasRequest(testCase, subCase, nrSetup);
        Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, nrSetup);
        EtLabNrPuschReq pusch;
        SetupNRPuschTxCmd(testCase, subCase, &pusch);
        // The two pauses let an operator look at the bench just before and just after the
        // transmission starts.
        if (m_pause) {
            ShowOperatorMessage("Pause before NR PUSCH TX", "Test");
        }
        ExecuteNRPuschTxCmd(pusch);
        if (m_pause) {
            ShowOperatorMessage("Pause after NR PUSCH TX", "Test");
        }
        return;
    }
    SetupLteEtTuningMeasRequest(testCase, subCase, lteSetup);
    Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, lteSetup);
    EtLabLtePuschReq pusch;
    SetupLTEPuschTxCmd(testCase, subCase, &pusch, 0);
    ExecuteLTEPuschTxCmd(pusch);
}

// Transmits the sub-case and takes the test set's readings into the row. On success the
// transmission stays on for the readings that follow; on a refused fetch it is stopped before the
// error is raised, so the next attempt begins with the transmitter off.
void CMmrfEtSmartCharV8::MeasureTx(const EtTestCase& testCase, uint16_t subCase,
                                   EtLabKpiResult* row) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    // Only what the sub-case measures is read here.
    const et_tuning::EtKpiPoint kpi = KpiPoint(testCase, subCase, false);
    S_LTE_ET_TUNING_SETUP lteSetup;
    S_NR_ET_TUNING_SETUP nrSetup;
    Transmit(testCase, subCase, &lteSetup, &nrSetup);
    if (m_ratSel != 0) {
        S_NR_ET_TUNING_RESULT result{};
        // Any refusal is no reading: a zeroed record must never be judged as one.
        if (!AnsweredCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &nrSetup, &result)) {
            LogError(id, "VANTIX_NR_ET_Tuning_TxStepFetch_r() fail");
            StopTestMode();
            Fail(5002, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        }
        et_tuning::TakeTuningResult(kpi, result, false, row);
        return;
    }
    S_LTE_ET_TUNING_RESULT result{};
    if (!AnsweredCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &lteSetup, &result)) {
        LogError(id, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r() fail");
        StopTestMode();
        Fail(5002, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
    }
    et_tuning::TakeTuningResult(kpi, result, row);
}

// Returns the lowest of the samples in milliamperes: readings of 0.412 A and 0.405 A give 405. The
// phone must be transmitting when it is called.
double CMmrfEtSmartCharV8::MeasureCurrent() {
    // At least one sample: a current never measured must not pass its limit.
    const int samples = std::max<int>(1, m_kpi.currentMeasureCount);
    double lowest = 0.0;
    for (int i = 0; i < samples; ++i) {
        S_PSU_CURRENT_RECORD record{};
        Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(GetHandleId()), &record);
        const double ma = record.currentA * 1000.0;
        // The first sample sets the starting value. Comparing it with the initial 0.0 would make
        // zero the lowest of all positive readings.
        lowest = i == 0 ? ma : std::min(lowest, ma);
    }
    return lowest;
}

// Sweeps a window on each side of the carrier and stores both levels. Except in LTE TDD it uses
// the transmission that MeasureTx left running, so it cannot be called on its own.
void CMmrfEtSmartCharV8::MeasureSpur(const EtTestCase& testCase, uint16_t subCase,
                                     EtLabKpiResult* row) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const SmartCharTestCase& t = testCase.base;
    const bool lte = m_ratSel == 0;
    if (lte && IsLteTdd(t.band)) {
        // A TDD band's spur sweep needs the PUSCH on without gaps.
        StopTestMode();
        EtLabLtePuschReq pusch;
        // The flag 1 is what distinguishes this request from the one Transmit sent; the sub-case
        // and its power are the same.
        SetupLTEPuschTxCmd(testCase, subCase, &pusch, 1);
        ExecuteLTEPuschTxCmd(pusch);
    }
    // Only one LTE carrier's windows take the offsets of its bandwidth.
    const size_t bw = lte && t.caFlag == 0 ? std::min<size_t>(LteBandwidthToIndex(t.ulBandwidth[0]),
                                                              m_kpi.spurFlOffset.size() - 1)
                                           : 0;
    // The windows follow the carrier through the configured scales and offsets. The offset row was
    // clamped to the last one above, so a bandwidth index beyond the table uses that row; NR and
    // carrier aggregation use row 0.
    const smart_char::SpurWindows w = smart_char::CarrierSpurWindows(
        SpurCarrierOf(lte, t), m_kpi.spurFlScale.data(), m_kpi.spurFrScale.data(),
        m_kpi.spurFlOffset[bw].data(), m_kpi.spurFrOffset[bw].data());
    // The eighth generation's fetch carries no sweep time.
    const S_EN_ET_SPUR_FETCH_REQUEST request =
        SpurFetchRequest(lte ? 0 : 1, m_txCarkit, t.band, m_kpi.spurTestExpectedPower, 0, w);
    Log(id, "SPUR FL_start=%u, FL_stop=%u, FR_start=%u, FR_stop=%u", w.flKhz[0], w.flKhz[1],
        w.frKhz[0], w.frKhz[1]);
    S_EN_ET_SPUR_RESULT result{};
    // Any failing answer, not only -1, is 5002: mends a zeroed spur record judged as a reading.
    if (!AnsweredCalls().VANTIX_EN_ET_Tuning_TxSpurFetch_r(handle, &request, &result)) {
        LogError(id, "VANTIX_EN_ET_Tuning_TxSpurFetch_r() fail");
        StopTestMode();
        Fail(5002, "VANTIX_EN_ET_Tuning_TxSpurFetch_r");
    }
    row->spurLeft = result.leftDbm;
    row->spurRight = result.rightDbm;
}

// Sets the test set's downlink level, in dBm. DesenseSearch uses it to put back the test case's
// level before a pass, and RunDesenseRows receives it as a callback to step the level down the
// sweep.
void CMmrfEtSmartCharV8::ChangeCellPower(double dbm) {
    const int handle = static_cast<int>(GetHandleId());
    if (m_ratSel == 0) {
        Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(handle, dbm);
    } else {
        Calls().VANTIX_NR_NSFT_ChangeCellPower_r(handle, dbm);
    }
}

// ---- the receiver's de-sense search ----

void CMmrfEtSmartCharV8::DesenseSearch(uint32_t stage, const EtTestCase& testCase, uint16_t subCase,
                                       uint16_t candidate, bool withTx, float maxTxPower,
                                       uint8_t lut, EtLabKpiResult* row) {
    const uint32_t id = GetHandleId();
    const bool lte = m_ratSel == 0;
    const SmartCharTestCase& t = testCase.base;
    const SmartCharSubCase& s = t.subCases[subCase];
    const uint32_t scsIndex = CNrUtilityClass::ConvertScsKhzToEnum(t.dlScs);
    // Each technology has its own band numbering, so the duplex mode is asked from the matching
    // rule.
    const bool tdd = lte ? IsLteTdd(t.band) : et_lab::IsNrTddBand(t.band);
    PrepareDesenseReceiver(Calls(), id, lte, withTx, t, s, tdd, scsIndex,
                           lte && !withTx ? LteBandwidthToIndex(t.dlBandwidth) : 0);
    et_tuning::EtKpiPoint kpi = KpiPoint(testCase, subCase, tdd);
    kpi.lteDlBandwidthIndex = LteBandwidthToIndex(t.dlBandwidth);
    // Both passes share this point and the requests filled from it; between them just the uplink
    // power given to StartMixRx changes.
    const MixRxPoint point =
        et_tuning::DesenseMixRxPoint(kpi, m_kpi.desenseMeasCount, m_rxSyncRoute);
    LteMixRxCaV5Request lteRequest{};
    NrMixRxV7Request nrRequest{};
    FillMixRxRequest(lte, point, &lteRequest, &nrRequest);
    SmartDesensePass pass;
    pass.initialDbm = s.desenseInitialDlPower;
    pass.stepDb = s.desenseDlPowerStep;
    pass.delayMs = m_kpi.desenseDelay;
    pass.reportPeriodMs = m_kpi.desenseReportPeriod;

    // One entry stands for one downlink level and holds the results of both passes side by side,
    // so the two can be compared and reported in one row.
    std::vector<et_tuning::EtLabDesenseStep> steps(s.desenseCount);
    // These are positions in steps, and -1 means that no reference sensitivity was found in that
    // pass.
    int ref[2] = {-1, -1};
    bool failed = false;
    // Pass 0 sweeps with the uplink at 0 dBm and pass 1 at the segment's maximum power. The change
    // in sensitivity between them is what the transmitter costs the receiver.
    for (int p = 0; p < 2; ++p) {
        const double ulPower = p == 0 ? 0.0 : maxTxPower;
        // The previous pass leaves the cell at the level of its sweep, so the test case's own
        // level is restored before reception starts again.
        ChangeCellPower(t.dlPower);
        if (!StartMixRx(id, lte, ulPower, &lteRequest, &nrRequest)) {
            failed = true;
            break;
        }
        if (m_pause) {
            ShowOperatorMessage("Pause after start MIX RX", "Test");
        }
        std::vector<SmartDesenseRow> rows(steps.size());
        bool passFailed = !RunDesenseRows(
            id, lte, pass, [this](double dbm) { ChangeCellPower(dbm); }, [] {}, &rows);
        // The rows are taken over even when the pass failed, so the report shows how far the sweep
        // came.
        et_tuning::TakeDesensePass(rows, p, &steps);
        StopTestMode();
        // One error flag for both passes: after a failed pass (kept going in unit-test mode)
        // the next pass is swept and reported but no reference is searched in it.
        if (!passFailed && !failed) {
            // The search looks for the step that still meets the configured BER criterion, and a
            // negative answer makes the pass a failure.
            ref[p] = et_tuning::RefSenseStep(steps, p, m_kpi.desenseBerCriterion);
            if (ref[p] < 0) {
                LogError(id,
                         "%s optimal REF_SENSE not found, please check [De-sense Search DL Power "
                         "Initial] value and retry",
                         p == 0 ? "0dBm" : "Pmax");
                passFailed = true;
            } else {
                row->refSense[p] = steps[static_cast<size_t>(ref[p])].dlPower[p];
                row->refSenseBer[p] = steps[static_cast<size_t>(ref[p])].ber[p];
            }
        }
        if (passFailed) {
            failed = true;
            // Normally a failed pass ends the search, since a difference needs both references.
            if (!m_unitTest) {
                break;
            }
        }
    }
    // The de-sense is the loss in dB: -97.5 dBm at maximum power against -99.0 dBm at 0 dBm gives
    // 1.5. If a reference is missing the value is 0.0, and outside unit-test mode the Fail at the
    // end keeps it from being judged.
    row->desense = ref[0] >= 0 && ref[1] >= 0 ? row->refSense[1] - row->refSense[0] : 0.0;
    const std::string section = Format("[%s %s De-sense]", m_ratName, StageName(stage));
    et_tuning::EtDesenseRowHead head;
    head.candidate = candidate;
    head.testCase = testCase.number;
    head.band = t.band;
    head.compRoute = m_compRouteUnderTest;
    head.feBw = testCase.feBw;
    head.modulationOrder = static_cast<int>(GetModulationOrder(s.mcsMode));
    head.dlFrequency = static_cast<int>(t.dlFrequency);
    // The rows are written before the error is raised, so a failed search still leaves its sweep
    // in the report. Each further attempt adds its own block, closed by an empty line.
    for (const std::string& line : et_tuning::DesenseReportRows(
             head, steps, ref[0], ref[1], row->desense, row->desense >= m_spec.desense[lut])) {
        Owner().AddReportLine(section, line);
    }
    Owner().AddReportLine(section, "");
    if (failed && !m_unitTest) {
        Fail(3000, "de-sense search failed");
    }
}

// ---- the report line ----

void CMmrfEtSmartCharV8::WriteRfKpiReportLine(uint32_t stage, const std::string& section,
                                              uint16_t subCase, const EtTestCase& testCase,
                                              const EtLabKpiResult& r) {
    RfKpiLineContext context;
    context.stage = stage;
    // A row whose blank is not in the list is reported under LUT 0 instead of failing the report.
    context.lut = r.blankIdx < m_blankList.size() ? m_blankList[r.blankIdx].lutIdx : 0;
    context.modulationOrder = GetModulationOrder(testCase.base.subCases.at(subCase).mcsMode);
    context.desenseOptimize = m_kpi.desenseOptimize != 0;
    // In the ETM and PA bias stages the candidate is just a number, so the line also carries its
    // register settings. The GC stage needs none, as its codes are in the row.
    if (stage != kStageGc) {
        char registers[256];
        const int32_t n = stage == kStageEtm
                              ? FormatEtmCandidateRegisters(r.groupIdx, r.candidateIdx, registers,
                                                            sizeof registers)
                              : FormatPaCandidateRegisters(r.groupIdx, r.candidateIdx, registers,
                                                           sizeof registers);
        // A negative count means that the formatter has no text for this group and candidate. The
        // buffer is then not read, and a fixed text takes its place.
        context.registers = n >= 0 ? std::string(registers) : std::string(kNoCandidateRegisters);
    }
    Owner().AddReportLine(section, RfKpiReportLine(context, testCase, subCase, r));
}

}  // namespace QUORCalibrationLibrary
