// The GC search of one CID set of the V9r2 ET smart characterisation: the candidates from the
// phone's smart-characterisation database, placed into the search cells by their blank's group;
// rounds in which the phone runs its ET tuning at the cells' GC values and the instrument judges
// every open candidate; then the decision per GC group, the refreshed ET data and, at the GC
// stage, the phone's full GC answer.

#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"

namespace QUORCalibrationLibrary {

using namespace et_smart_v9r2;

namespace {

constexpr const char kMethod[] =
    "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::RunGcSearchByCidSet";
constexpr uint32_t kMostStage = 4;
constexpr uint32_t kGcStage = 1;
// A search that never reaches its end is decided on what rounds 0 to 100 gathered.
constexpr int32_t kMostRounds = 101;

}  // namespace

// Turns the database answer into search cells, so QuerySmartCharDb() must have run for the current
// set. The stored case and step numbers are positions in testCases and subCases, which the rounds
// later use to find the candidate again; several candidates can share one cell.
std::vector<GcCandidatePlace> CMmrfEtSmartCharV9r2::GcPlaces() const {
    std::vector<GcCandidatePlace> places;
    const GcSearchCidSet& set = CurrentCidSet();
    for (size_t c = 0; c < set.testCases.size(); ++c) {
        const EtTestCase& t = set.testCases[c];
        // A case in no ET segment has no group: it has no cell.
        if (!t.attached) {
            continue;
        }
        for (size_t k = 0; k < t.record.subCases.size() && k < t.blankIdx.size(); ++k) {
            // A disabled step carries blank index 0, which looks valid, so the enabled flag has to
            // be tested too. An index beyond the stored groups leaves the step out of the search.
            if (t.record.subCases[k].enabled == 0 || t.blankIdx[k] >= m_groupInfo.size()) {
                continue;
            }
            const SmartCharDbV9Group& g = m_groupInfo[t.blankIdx[k]];
            // For case 1, step 0 with blank 3, whose group has subband 2 and LUT 5, the place is
            // {2, 5, 1, 0}.
            places.push_back(
                {g.gcSubbandIdx, g.gcLutIdx, static_cast<uint32_t>(c), static_cast<uint32_t>(k)});
        }
    }
    return places;
}

// Returns true just for a GC stage whose result was fully stored. Other accepted stages run the
// same rounds and return false, so false alone does not mean that the search failed.
bool CMmrfEtSmartCharV9r2::RunGcSearchByCidSet(uint32_t mode, bool withDesense) {
    bool result = false;
    Run("RunGcSearchByCidSet", [&] {
        const uint32_t id = GetHandleId();
        if (m_currStage > kMostStage) {
            FailLogged(3000,
                       EtText("Invalid parameter: stage(%d), should be 0 ~ %d",
                              static_cast<int>(m_currStage), static_cast<int>(kMostStage)),
                       kMethod);
        }
        // Has to come first: it fills the groups and blank indexes GcPlaces() reads, and the
        // powers each measurement below is set up with.
        QuerySmartCharDb(m_currBandIdx);
        // The search starts from the GC values the phone holds now.
        ResetGcSearchInfo();
        const GcSearchCidSet& set = CurrentCidSet();
        GcSweepSettings sweep;
        sweep.trialNumber = static_cast<uint16_t>(set.gcTrialNumber);
        sweep.initial = set.gcInitial;
        sweep.delta = set.gcDelta;
        InitGcSearchInfo(GcPlaces(), sweep);
        PrintGcSearchInfo(-1);

        Owner().AddReportLine(EtText("[%s %s RF KPI]", m_ratName, m_currStageName.c_str()),
                              kGcSearchRecordHeader);
        if (withDesense) {
            Owner().AddReportLine(EtText("[%s %s De-sense]", m_ratName, m_currStageName.c_str()),
                                  kGcDesenseHeader);
        }
        const KpiSettings& kpi = set.kpi;
        Executor().TxSpurPreSetting(kpi.spurAverageCount,
                                    static_cast<int16_t>(kpi.spurMixerLevelOffset), kpi.spurRbwKhz,
                                    kpi.spurVbwKhz);
        // Emptied once per set and not per round, so that DetermineResult() can weigh the records
        // of all rounds.
        m_kpiResults.clear();

        const EtTestRoute& route = m_testBands[m_currBandIdx].routes[m_currRouteIdx];
        const auto verify = m_txCalIdxToVerifyIdxMap.find(static_cast<uint16_t>(route.route));
        // The iterator is dereferenced for each candidate below, so a missing entry must end the
        // search here.
        if (verify == m_txCalIdxToVerifyIdxMap.end()) {
            FailLogged(4004, EtText("no TX verify index for CID %d", static_cast<int>(route.route)),
                       "DUT - Capability not supported");
        }
        for (int32_t round = 0; round < kMostRounds; ++round) {
            m_currRound = round;
            // Runs once at the start of a round, ahead of the measurements, so the candidates of
            // all open cells are judged on the same tuning run.
            RunEtCalibration(static_cast<uint32_t>(round));
            for (size_t s = 0; s < kGcSubBands; ++s) {
                for (size_t l = 0; l < kGcLuts; ++l) {
                    et_smart_v9r2::GcSearchInfo& cell = m_gcSearchInfo[s][l];
                    // State 1 marks a cell still being searched; others are passed over but keep
                    // their candidates.
                    if (cell.state != 1) {
                        continue;
                    }
                    Log(id, "%s() subbandIdx = %d, lutIdx = %d", kMethod, static_cast<int>(s),
                        static_cast<int>(l));
                    for (GcSearchCandidate& candidate : cell.candidates) {
                        // A candidate standing at pass or marginal pass is not measured again.
                        // Failed and untested ones are taken up while their cell remains at state
                        // 1.
                        if (candidate.result == kGcPass || candidate.result == kGcMarginalPass) {
                            continue;
                        }
                        // These members select the candidate for the lookups that follow, so they
                        // must be set first. The at() calls throw on a bad position instead of
                        // reading past the end.
                        m_currCaseIdx = static_cast<uint16_t>(candidate.caseIdx);
                        m_currSubCaseIdx = static_cast<uint16_t>(candidate.subCaseIdx);
                        const EtTestCase& testCase = CurrentCidSet().testCases.at(m_currCaseIdx);
                        const SmartCharTestCase& t = testCase.record;
                        const float maxPower = testCase.feBwIdx < route.bandwidths.size()
                                                   ? route.bandwidths[testCase.feBwIdx].maxTxPower
                                                   : 0.0f;
                        // The NR presetting also needs the bandwidths, taken from the first uplink
                        // entry and the downlink and narrowed to 8 bits.
                        if (m_ratSel == 0) {
                            LTEPresettingInstrument(verify->second, t.band, t.caFlag);
                        } else {
                            NRPresettingInstrument(verify->second, t.band,
                                                   static_cast<uint8_t>(t.ulBandwidth[0]),
                                                   static_cast<uint8_t>(t.dlBandwidth));
                        }
                        // Checked for each candidate, since a single round can hold many
                        // measurements.
                        Owner().CheckIfUserTerminate();
                        const uint16_t blankIdx = testCase.blankIdx.at(m_currSubCaseIdx);
                        const BlankPowers& p = m_blankPowers.at(blankIdx);
                        FillPowerStep(p.mprDb, p.wtpoDb, p.checkPowerDbm, p.puschTxPowerDbm);
                        SendStatusText(
                            EtText("%s %s RF KPI Band: %d, CID: %d, Set: %d, Test Case: %d, "
                                   "SubCaseIdx: %d",
                                   m_ratName, m_currStageName.c_str(), t.band,
                                   static_cast<int>(route.route), static_cast<int>(m_currSetIdx),
                                   t.testCaseIndex, m_currSubCaseIdx));
                        // The flag is read after RfKpiTest(), so it must be cleared first;
                        // otherwise a marginal verdict on the previous candidate could turn a full
                        // pass into a marginal one.
                        m_marginal = false;
                        const bool pass = RfKpiTest(blankIdx, mode != 0, withDesense, maxPower);
                        // The three texts share one argument list, so each must keep the order
                        // LUT, subband, GC.
                        const char* line = "[Fail] lutIdx = %d, subbandIdx = %d, gc = %f";
                        if (pass) {
                            candidate.result = m_marginal ? kGcMarginalPass : kGcPass;
                            line = m_marginal
                                       ? "[Marginal pass] lutIdx = %d, subbandIdx = %d, gc = %f"
                                       : "[Pass] lutIdx = %d, subbandIdx = %d, gc = %f";
                        } else {
                            candidate.result = kGcFail;
                        }
                        Log(id, line, static_cast<int>(l), static_cast<int>(s), cell.gcNow);
                        // The factory form steps the cell down at its first failure.
                        if (!pass && m_isGcFactoryTuning) {
                            // Leaves just the candidate loop. If the second of four candidates
                            // fails, the third and fourth are not measured in this round and keep
                            // their results, while the next cells are still visited.
                            break;
                        }
                    }
                }
            }
            // Asked after a whole round, so all open cells have had their turn. Running out of
            // rounds leads to the same decision step as finishing.
            if (IsSearchFinished()) {
                break;
            }
        }
        // The order matters: GetGcSearchResult() builds its request from the decision made here.
        // Because of the short circuit it is not called at other stages, so the phone is asked for
        // no GC table there.
        DetermineResult(m_currStage);
        SetPartialData(m_currBandIdx);
        result = m_currStage == kGcStage && GetGcSearchResult(m_currBandIdx);
    });
    return result;
}

}  // namespace QUORCalibrationLibrary
