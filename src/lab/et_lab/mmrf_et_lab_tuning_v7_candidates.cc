// The candidates of the staged ET lab tuning come from the phone's smart-characterisation
// database: every distinct test point of a band's RF KPI test cases (a blank) is described to
// the phone, which answers per blank its groups, validity, GC position and candidate counts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kQueryTimeoutMs = 10000;
// Used as the precision of %.*s, so a text that fills its slot without a terminating zero is not
// read past this many characters; kGcErrorText does the same for the GC texts.
constexpr size_t kErrorText = 70;
constexpr size_t kGcErrorText = 32;

// The blank number is left out of the comparison because a point gets its number only after the
// search. The SCS index counts for NR only; for LTE the caller leaves it at 0.
bool SamePoint(const EtSmartCharBlankInput& a, const EtSmartCharBlankInput& b, bool nr) {
    return a.compRoute == b.compRoute && a.bwKhz == b.bwKhz && a.freqKhz == b.freqKhz &&
           a.rbLength == b.rbLength && a.power == b.power && (!nr || a.scsIndex == b.scsIndex);
}

// 1/32 dB of a power, cut toward zero and held within the signed 16-bit field.
int16_t PowerX32(double dbm) {
    // 23.45 dBm gives 750.4 and so 750; -0.05 dBm gives -1.6 and so -1, not -2.
    const double scaled = std::trunc(dbm * 32.0);
    // The negated comparison also catches NaN, for which >= is false, so a NaN power ends as
    // -32768 and does not reach the cast.
    if (!(scaled >= -32768.0)) {
        return -32768;
    }
    // The upper bound is applied while the value is still a double, because casting a double that
    // does not fit the integer type is undefined.
    return static_cast<int16_t>(scaled > 32767.0 ? 32767.0 : scaled);
}

}  // namespace

// Collects the distinct points of one band, asks the phone once for all of them, then checks and
// stores the answers. A blank's number is its position in blanks, result->groups, m_groupInfos and
// associations alike, and ref.blankIdx leads from a sub-case back to its answer. The KPI test
// cases and the band's routes with their case references must be filled in before the call.
void CMmrfEtLabTuningV7::QuerySmartCharDb(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    const bool nr = m_ratSel != 0;
    EtLabBandInfo& band = m_bandInfo[bandIndex];
    Log(id, "CMmrfEtLabTuningV7::QuerySmartCharDb() band: %d", band.band);
    auto blanks = std::make_unique<EtSmartCharBlankInput[]>(kEtSmartCharBlanks);
    auto result = std::make_unique<EtSmartCharQueryResult>();
    std::memset(blanks.get(), 0, sizeof(EtSmartCharBlankInput) * kEtSmartCharBlanks);
    std::memset(result.get(), 0, sizeof *result);
    EtSmartCharQueryReq request{};
    EtSmartCharQueryCnf confirm{};
    // Both members are rebuilt on each call, so afterwards they describe the band queried last.
    m_kpiCasesByBw.clear();
    m_groupInfos.clear();
    // For each blank, the route and bandwidth positions of the test case that brought it in first;
    // the candidate counts are credited there once the answer is in.
    std::vector<std::pair<size_t, size_t>> associations;
    uint16_t n = 0;

    for (size_t i = 0; i < band.routes.size(); ++i) {
        EtLabBandRouteInfo& route = band.routes[i];
        for (size_t j = 0; j < route.bwInfos.size(); ++j) {
            for (EtLabKpiCaseRef& ref : route.bwInfos[j].kpiCaseRefs) {
                const EtLabKpiTestCase& tc = m_kpiTestCases[ref.caseIndex];
                for (int s = 0; s < kEtLabSubCases; ++s) {
                    const EtLabKpiSubCase& sub = tc.subCases[s];
                    // A sub-case that is not valid takes no blank, and its blankIdx entry is not
                    // written here.
                    if (sub.valid == 0) {
                        continue;
                    }
                    EtSmartCharBlankInput point{};
                    point.compRoute = route.compRoute;
                    point.bwKhz = static_cast<uint32_t>(tc.ulBw[0] * 1000.0);
                    // The LTE field counts in steps of 100 kHz, so 19500 becomes 1950000 kHz,
                    // while the NR field is taken as kHz already. Only the first carrier of a test
                    // case describes the point.
                    point.freqKhz = nr ? tc.ulFreq[0] : tc.ulFreq[0] * 100U;
                    point.scsIndex = nr ? GetScsIndex(tc.ulScs) : 0;
                    point.rbLength = sub.rbLength[0];
                    point.power = PowerX32(sub.power[0]);
                    uint16_t blank = 0;
                    // Linear search over the points kept so far. A hit leaves blank below n, so
                    // sub-cases with the same point share one number; a miss ends at n, which is
                    // the next free slot.
                    while (blank < n && !SamePoint(blanks[blank], point, nr)) {
                        ++blank;
                    }
                    if (blank == n) {
                        if (n == kEtSmartCharBlanks) {
                            FailLogged(3000, "", "blank_input[] exceeds max size(%d)", n);
                        }
                        point.blank = n;
                        blanks[n] = point;
                        EtLabKpiCase kpiCase{};
                        kpiCase.blankIdx = n;
                        kpiCase.point.freqKhz = point.freqKhz;
                        kpiCase.point.bwKhz = point.bwKhz;
                        // Index 0 gives 15 kHz, 1 gives 30 and 2 gives 60.
                        kpiCase.point.scsKhz = static_cast<uint16_t>(15U << point.scsIndex);
                        kpiCase.point.power = point.power;
                        kpiCase.point.rbLength = point.rbLength;
                        // The key packs the route position into the upper 16 bits and the
                        // bandwidth position into the lower ones: route 1, bandwidth 2 gives
                        // 0x00010002. The log loop below recovers the route with key >> 16, so the
                        // two must change together.
                        m_kpiCasesByBw[static_cast<uint32_t>((i << 16) + j)].push_back(kpiCase);
                        associations.emplace_back(i, j);
                        ++n;
                    }
                    ref.blankIdx[s] = blank;
                    Log(id, "comp_route = %d, TestCase = %d, SubCaseIdx = %d, BlankIdx = %d",
                        route.compRoute, tc.testCaseNo, s, blank);
                }
            }
        }
    }

    const bool etmQuery = StageOn(EtTuningStage::kEtmBias);
    const bool paQuery = StageOn(EtTuningStage::kPaBias);
    request.ratSel = m_ratSel;
    request.blankQueryNum = n;
    request.etmQuery = etmQuery ? 1 : 0;
    request.paQuery = paQuery ? 1 : 0;
    // GC data is requested whatever stages are on, unlike ETM and PA data; whether its validity
    // matters is decided by gcCheck below.
    request.gcQuery = 1;
    Log(id, "==== %s%d Blank Input blank_query_num = %d ====", m_bandPrefix.c_str(), band.band, n);
    Log(id, "key, blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, power");
    int row = 0;
    for (const auto& [key, cases] : m_kpiCasesByBw) {
        for (const EtLabKpiCase& c : cases) {
            Log(id, "0x%08X, %3d, %3d, %6d, %7d, %3d, %3d, %4.1f", key, row++,
                band.routes[key >> 16].compRoute, static_cast<int>(c.point.bwKhz),
                static_cast<int>(c.point.freqKhz), c.point.scsKhz, c.point.rbLength,
                c.point.power / 32.0);
        }
    }
    char status[128];
    std::snprintf(status, sizeof status, "%s band(%d) query smart char DB", m_ratName.c_str(),
                  band.band);
    NotifyStatusText(status);
    Calls().QUOR_MMRf_EnQueryEtSmartCharDb_r(static_cast<int>(id), kQueryTimeoutMs, &request,
                                             blanks.get(), &confirm, result.get());

    Log(id, "etm_err_cnt = %d, pa_err_cnt = %d, gc_err_cnt = %d", confirm.etmErrCnt,
        confirm.paErrCnt, confirm.gcErrCnt);
    // The count comes from the phone and may exceed the texts the result can hold, so the loop
    // stops at whichever limit is lower.
    for (int k = 0; k < confirm.etmErrCnt && k < kEtSmartCharErrorTexts; ++k) {
        Log(id, "etm_err_msg[%d]: %.*s", k, static_cast<int>(kErrorText), result->etmErrMsg[k]);
    }
    for (int k = 0; k < confirm.paErrCnt && k < kEtSmartCharErrorTexts; ++k) {
        Log(id, "pa_err_msg[%d]: %.*s", k, static_cast<int>(kErrorText), result->paErrMsg[k]);
    }
    for (int k = 0; k < confirm.gcErrCnt && k < kEtSmartCharErrorTexts; ++k) {
        Log(id, "gc_err_msg[%d]: %.*s", k, static_cast<int>(kGcErrorText), result->gcErrMsg[k]);
    }
    // Tested after the three loops so that the phone's own messages are in the log before the
    // failure is raised.
    if (confirm.etmErrCnt != 0 || confirm.paErrCnt != 0 || confirm.gcErrCnt != 0) {
        FailLogged(4005, "", "etm_err_cnt != 0 or pa_err_cnt != 0 or gc_err_cnt != 0");
    }

    Log(id, "==== %s%d Group Information ====", m_bandPrefix.c_str(), band.band);
    const char* header =
        "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, power, etm_group_idx, "
        "etm_sub_group_idx, etm_valid, etm_candidate_num, pa_group_idx, pa_sub_group_idx, "
        "pa_valid, pa_candidate_num, gc_group_idx, gc_sub_group_idx, gc_valid, lut_idx, "
        "gc_subband_idx, gc_blk_idx";
    Log(id, "%s", header);
    Owner().AddReportLine("[Group Information]", header);
    const bool gcCheck = StageOn(EtTuningStage::kPreGc) || StageOn(EtTuningStage::kGc);
    for (uint16_t b = 0; b < n; ++b) {
        const EtLabGroupInfo& g = result->groups[b];
        const EtSmartCharBlankInput& point = blanks[b];
        // Appended in blank order, one entry per blank, which keeps m_groupInfos addressable by
        // blankIdx.
        m_groupInfos.push_back(g);
        char line[2048];
        if (std::snprintf(line, sizeof line,
                          "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, 0x%08X, 0x%08X, %d, %3d, 0x%08X, "
                          "0x%08X, %d, %3d, 0x%08X, 0x%08X, %d, %d, %2d, %d",
                          b, point.compRoute, static_cast<int>(point.bwKhz),
                          static_cast<int>(point.freqKhz), 15 << point.scsIndex, point.rbLength,
                          point.power / 32.0, g.etmGroupIdx, g.etmSubGroupIdx, g.etmValid,
                          g.etmCandidateNum, g.paGroupIdx, g.paSubGroupIdx, g.paValid,
                          g.paCandidateNum, g.gcGroupIdx, g.gcSubGroupIdx, g.gcValid, g.lutIdx,
                          g.gcSubbandIdx, g.gcBlkIdx) < 0) {
            line[0] = '\0';
        }
        Log(id, "%s", line);
        Owner().AddReportLine("[Group Information]", line);
        // A validity flag of 0 counts only for a kind of data that a stage switched on will use.
        if ((etmQuery && g.etmValid == 0) || (paQuery && g.paValid == 0) ||
            (gcCheck && g.gcValid == 0)) {
            FailLogged(4005, "", "Test case is invalid reported by target, please check cfg file");
        }
        // These ranges are checked whatever stages are on: lut_idx 0 to 1, gc_subband_idx 0 to 7
        // and gc_blk_idx 0 to 3.
        if (g.lutIdx >= 2 || g.gcSubbandIdx >= 8 || g.gcBlkIdx >= 4) {
            FailLogged(4005, "",
                       "lut_idx(%d) or gc_subband_idx(%d) or gc_blk_idx(%d) value is invalid",
                       g.lutIdx, g.gcSubbandIdx, g.gcBlkIdx);
        }
        EtLabBwInfo& w = band.routes[associations[b].first].bwInfos[associations[b].second];
        // Blanks of one bandwidth may report different counts; the largest is kept, so 3 followed
        // by 5 and 4 leaves 5.
        w.etmCandidateNum = std::max(w.etmCandidateNum, g.etmCandidateNum);
        w.paCandidateNum = std::max(w.paCandidateNum, g.paCandidateNum);
    }

    Log(id, "==== %s%d Candidate Information ====", m_bandPrefix.c_str(), band.band);
    Log(id, "comp_route, agg_bw_khz, etm_candidate_num, pa_candidate_num");
    for (const EtLabBandRouteInfo& route : band.routes) {
        for (const EtLabBwInfo& w : route.bwInfos) {
            Log(id, "%3d, %6d, %3d, %3d", route.compRoute, static_cast<int>(w.aggBwKhz),
                w.etmCandidateNum, w.paCandidateNum);
        }
    }
}

}  // namespace QUORCalibrationLibrary
