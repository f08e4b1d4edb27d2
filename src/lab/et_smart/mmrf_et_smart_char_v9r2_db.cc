// The GC stage's candidate database query: the CID set's enabled power steps as blanks, the
// phone's adjusted powers of each, and the database's GC group of each blank, which place the
// candidates into the search cells and give every power step its powers.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/smart/smart_db_blanks.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {

using namespace et_smart_v9r2;

namespace {

constexpr unsigned int kDbTimeoutMs = 10000;
// Sizes maxLutIdx, so it bounds both the feBw of a route's bandwidth and the gcBwIdx of a returned
// group. Both must number the bandwidths alike, because the group's index reads what the route's
// index wrote.
constexpr size_t kFeBandwidths = 5;

}  // namespace

// Works on the route and CID set selected by m_currRouteIdx and m_currSetIdx, so both must be set
// before the call. The blank index ties the results together: entry i of m_groupInfo, m_blanks and
// m_blankPowers belongs to blank i of the request, and each placed power step keeps that index in
// blankIdx. The lines after a Fail() or FailLogged() index without a further check, so they rely
// on neither returning.
void CMmrfEtSmartCharV9r2::QuerySmartCharDb(size_t bandIdx) {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::QuerySmartCharDb";
    if (bandIdx >= m_testBands.size() || m_currRouteIdx >= m_testBands[bandIdx].routes.size()) {
        Fail(3000, "QuerySmartCharDb(): no such band or route");
    }
    EtTestBand& band = m_testBands[bandIdx];
    EtTestRoute& route = band.routes[m_currRouteIdx];
    if (m_currSetIdx >= route.cidSets.size()) {
        Fail(3000, "QuerySmartCharDb(): no such CID set");
    }
    GcSearchCidSet& set = route.cidSets[m_currSetIdx];
    Log(id, "%s() band: %d", method, band.band);

    // Holds, per front-end bandwidth, the first LUT index of the last PRF, at two LUTs to a PRF:
    // prfNumber 4 gives 4 * 2 - 2 = 6, and 6 / 2 = 3 is the last PRF index counted from 0. A
    // bandwidth the route lacks stays at 0.
    std::array<uint8_t, kFeBandwidths> maxLutIdx{};
    for (const EtTestBw& bw : route.bandwidths) {
        // A segment without PRF indices keeps 0: two below none would wrap past every LUT.
        if (bw.feBw < kFeBandwidths && bw.prfNumber != 0) {
            maxLutIdx[bw.feBw] = static_cast<uint8_t>(bw.prfNumber * 2 - 2);
            Log(id, "feBw = %d, maxLutIdx = (%d * %d) - 2 = %d", bw.feBw, bw.prfNumber, 2,
                maxLutIdx[bw.feBw]);
        }
    }
    Log(id, "Setting, blank, CID, BW(KHz), Freq(KHz), SCS(KHz), rb_length,  Prf, MCS");
    // Emptied before new blanks are numbered from this set: groups are appended further down, so
    // leftovers of the previous set would shift them and blankIdx would pick the wrong group.
    m_groupInfo.clear();
    m_blanks.clear();
    m_blankPowers.clear();

    const auto verify = m_txCalIdxToVerifyIdxMap.find(static_cast<uint16_t>(route.route));
    smart_char::SmartDbBlankList list(Util(), m_ratSel != 0);
    for (EtTestCase& t : set.testCases) {
        SmartCharTestCase& c = t.record;
        // Sized before the attached test so that skipped cases also have an entry per step. The 0
        // is no marker for "none", since blank 0 is a real blank; readers must test attached and
        // enabled before using the index.
        t.blankIdx.assign(c.subCases.size(), 0);
        if (!t.attached) {
            continue;
        }
        const float maxPower =
            t.feBwIdx < route.bandwidths.size() ? route.bandwidths[t.feBwIdx].maxTxPower : 0.0f;
        for (size_t k = 0; k < c.subCases.size(); ++k) {
            const SmartCharSubCase& sub = c.subCases[k];
            if (sub.enabled == 0) {
                continue;
            }
            // A missing verify index is passed as 0 here and ends the query after the loop, before
            // any power is asked for. A set without a single placed step thus gets the size error
            // instead.
            const smart_char::DbBlankStep step = smart_char::DbBlankStepOf(
                c, k, m_ratSel != 0, static_cast<uint16_t>(route.route),
                verify == m_txCalIdxToVerifyIdxMap.end() ? 0 : verify->second, maxPower);
            size_t index = 0;
            // An outcome that is neither kFull nor kNew still yields an index, so several power
            // steps can share one blank, and with it one group and one set of powers. Just the new
            // ones are logged.
            const auto placed = list.Place(step, &index);
            if (placed == smart_char::SmartDbBlankList::Placed::kFull) {
                FailLogged(1002, EtText("blank_input[] exceeds max size(%d)", kSmartCharDbV9Blanks),
                           "");
            }
            if (placed == smart_char::SmartDbBlankList::Placed::kNew) {
                const SmartCharDbV9Blank& in = list.Blanks()[index];
                // The blank carries its PRF in steps of 1/32, so a stored 80 prints as 2.5; the
                // power calculations below divide by 32.0 in the same way.
                Log(id, "%7d, %5d, %3d, %7d, %9d, %8d, %9d, %4.1f, %3d", set.setNumber,
                    static_cast<int>(index), in.compRoute, in.ulBwKhz, in.ulFreqKhz,
                    smart_char::ScsKhzOfIndex(in.scsIndex), in.rbLength, in.prf / 32.0,
                    sub.mcsMode);
            }
            t.blankIdx[k] = static_cast<uint16_t>(index);
        }
    }
    // A verify index the phone never reported would ask for another route's powers.
    if (list.size() != 0 && verify == m_txCalIdxToVerifyIdxMap.end()) {
        FailLogged(4004, EtText("no TX verify index for CID %d", static_cast<int>(route.route)),
                   "DUT - Capability not supported");
    }
    // Created when first needed and reused while the pointer stays set, so the query is enabled
    // once and not for each CID set.
    if (m_powerAgent == nullptr) {
        m_powerAgent =
            std::make_unique<CMmrfAdjustedTxPowerAgent>(&Owner(), id, m_ratSel, &ErrorStatus());
        m_powerAgent->SetAdjustedTxPowerQueryEnable(true);
    }
    std::vector<smart_char::DbBlankPowers> powers;
    size_t failedAt = 0;
    // On success powers[i] belongs to blank i. An empty list skips the call, so that it is
    // reported below as a size error (1002) and not as a missing phone capability (4004).
    if (list.size() != 0 && !list.TakeAdjustedPowers(*m_powerAgent, &powers, &failedAt)) {
        FailLogged(4004, EtText("no adjusted Tx power for blank %d", static_cast<int>(failedAt)),
                   "DUT - Capability not supported");
    }
    Log(id, "==== %s%d Blank Input blank_query_num = %d ====", m_bandPrefix, band.band,
        static_cast<int>(list.size()));
    if (list.size() == 0) {
        FailLogged(1002, EtText("blank_input[] size error(%d)", 0), "");
    }

    SendStatusText(EtText("%s band(%d) query smart char DB", m_ratName, band.band));
    SmartCharDbV9Req request{};
    request.ratSel = m_ratSel;
    request.searchKind = 1;
    request.blankQueryNum = static_cast<uint16_t>(list.size());
    request.gcQuery = 1;
    // The command gets a pointer to a table of the full size: blankQueryNum tells how many entries
    // count, and the rest stay zero. The copy has no bound of its own and depends on the kFull
    // stop above.
    std::vector<SmartCharDbV9Blank> body(kSmartCharDbV9Blanks);
    std::copy(list.Blanks().begin(), list.Blanks().end(), body.begin());
    SmartCharDbV9Cnf confirm{};
    auto answer = std::make_unique<SmartCharDbV9Result>();
    // Starts from zero, so a group the query leaves unfilled reads as gcValid 0 and, in a GC
    // search, meets the invalid-blank branch below.
    std::memset(answer.get(), 0, sizeof *answer);
    Calls().QUOR_MMRf_EnQuerySmartCharDb_V9_r(static_cast<int>(id), kDbTimeoutMs, &request,
                                              body.data(), &confirm, answer.get());
    Log(id, "pa_err_cnt = %d, vpa_err_cnt = %d, gc_err_cnt = %d", confirm.paErrCnt,
        confirm.vpaErrCnt, confirm.gcErrCnt);
    // Logged before the counts are judged, because a non-zero count ends the query and the texts
    // would be lost.
    smart_char::LogDbErrorTexts(id, confirm, *answer, true);
    if (confirm.paErrCnt != 0 || confirm.vpaErrCnt != 0 || confirm.gcErrCnt != 0) {
        FailLogged(4005, "pa_err_cnt != 0 or vpa_err_cnt != 0 or gc_err_cnt != 0", "");
    }

    Log(id, "==== %s%d CID%d_%d Group Information ====", m_bandPrefix, band.band,
        static_cast<int>(route.route), set.setNumber);
    const char* header =
        "CID, Band, Setting, blank, PRF_idx, BW(KHz), Freq(KHz), SCS(KHz), rb_length,  Prf, MCS, "
        "Pcmax_offset, MPR, WTPO, check_power, gc_valid,  gc_group_idx, gc_sub_group_idx, "
        "cal_idx, gc_bw_idx, gc_blk_idx, gc_lut_idx, gc_subband_idx,";
    Log(id, "%s", header);
    Owner().AddReportLine("[Group Information]", header);
    const bool gcStage = m_tuningItems.gcSearch || m_tuningItems.factoryGcSearch;
    m_blankPowers.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const SmartCharDbV9Group& g = answer->groups[i];
        const SmartCharDbV9Blank& in = list.Blanks()[i];
        // Validity matters just for the two GC searches. With m_unitTestFlag set, an invalid group
        // is logged but still range-checked and stored, so the arrays keep one entry per blank.
        if (gcStage && g.gcValid == 0) {
            LogError(id,
                     "@blank(%d) => test case is invalid reported by target, please check cfg "
                     "file",
                     static_cast<int>(i));
            if (g.etMode == 0) {
                LogError(id, "@blank(%d) => the prf(%.1f) will be in APT mode", static_cast<int>(i),
                         in.prf / 32.0);
            }
            if (m_unitTestFlag == 0) {
                Fail(3000, "");
            }
        }
        // GcPlaces() later hands the LUT and subband indexes on as coordinates of the kGcSubBands
        // by kGcLuts search table, so a bad value has to stop here, before the group is stored.
        if (g.gcLutIdx >= kGcLuts || g.gcSubbandIdx >= kGcSubBands || g.gcBlkIdx >= 4) {
            FailLogged(4005,
                       EtText("@blank(%d) => lut_idx(%d) or gc_subband_idx(%d) or gc_blk_idx(%d) "
                              "value is invalid",
                              static_cast<int>(i), g.gcLutIdx, g.gcSubbandIdx, g.gcBlkIdx),
                       "");
        }
        // Mends a bandwidth index past the five front-end bandwidths indexing their LUT table.
        if (g.gcBwIdx >= kFeBandwidths) {
            FailLogged(4005,
                       EtText("@blank(%d) => gc_bw_idx(%d) value is invalid", static_cast<int>(i),
                              g.gcBwIdx),
                       "");
        }
        m_groupInfo.push_back(g);
        KpiBlank blank;
        blank.subbandIdx = g.gcSubbandIdx;
        blank.lutIdx = g.gcLutIdx;
        blank.groupBitmap = g.gcGroupIdx;
        blank.subGroupBitmap = g.gcSubGroupIdx;
        m_blanks.push_back(blank);
        BlankPowers& p = m_blankPowers[i];
        p.mprDb = powers[i].mprDb;
        p.wtpoDb = powers[i].wtpoDb;
        p.pcmaxOffsetDb = powers[i].pcmaxOffsetDb;
        // Chosen by the bandwidth the database put the blank in, not by the test case's feBwIdx.
        const uint8_t maxLut = maxLutIdx[g.gcBwIdx];
        const bool maxPowerStep = in.isMaxPower != 0;
        p.puschTxPowerDbm = Util().GetPuschTxPower(maxPowerStep, in.prf / 32.0, p.mprDb, p.wtpoDb,
                                                   p.pcmaxOffsetDb, g.gcLutIdx, maxLut);
        p.checkPowerDbm =
            Util().GetCheckPower(maxPowerStep, in.prf / 32.0, p.mprDb, p.wtpoDb, p.pcmaxOffsetDb,
                                 g.gcLutIdx, maxLut, powers[i].adjustedTxPowerDbm);
        // The values must keep the column order of the header above. PRF_idx is the LUT index
        // halved, so LUTs 6 and 7 both print 3.
        const std::string row = EtText(
            "%3d, %3d, %7d, %5d, %3d, %7d, %9d, %8d, %9d, %4.1f, %2d, %4.1f, %3.1f, %4.1f, "
            "%11.1f, %8d,   0x%08X,       0x%08X, %7d, %9d, %10d, %10d, %14d",
            in.compRoute, band.band, set.setNumber, static_cast<int>(i), g.gcLutIdx / 2, in.ulBwKhz,
            in.ulFreqKhz, smart_char::ScsKhzOfIndex(in.scsIndex), in.rbLength, in.prf / 32.0,
            Util().GetMprClassIndex(static_cast<int32_t>(in.waveform),
                                    static_cast<int32_t>(in.modulationOrder)),
            p.pcmaxOffsetDb, p.mprDb, p.wtpoDb, p.checkPowerDbm, g.gcValid, g.gcGroupIdx,
            g.gcSubGroupIdx, g.calIdx, g.gcBwIdx, g.gcBlkIdx, g.gcLutIdx, g.gcSubbandIdx);
        Log(id, "%s", row.c_str());
        Owner().AddReportLine("[Group Information]", row);
        m_report->WriteReport(row, 0);
    }
    // A second pass is needed because the powers exist just after the database has answered.
    // Without the attached test, a skipped case would take the powers of blank 0 through its
    // zero-filled blankIdx.
    for (EtTestCase& t : set.testCases) {
        for (size_t k = 0; k < t.record.subCases.size() && t.attached; ++k) {
            SmartCharSubCase& sub = t.record.subCases[k];
            if (sub.enabled != 0) {
                const BlankPowers& p = m_blankPowers[t.blankIdx[k]];
                sub.checkPower = p.checkPowerDbm;
                sub.txPower = p.puschTxPowerDbm;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
