// The group-delay search of the staged ET lab tuning: the phone searches the ET group delay of
// one route over the ranges of the CFG file, starting from the blocks the item sends; the item
// keeps the table it found (initial search), writes it to the route's ET sections and copies
// the phone's report of the delays tried into the band's report.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/et_lab/et_lab_tuning_v7_rows.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_tuning_rows;

// Longest token, after trimming, that ParseGroupDelayConfig accepts as a voltage: "-12.80000" has
// nine characters and fits, a tenth makes the parse stop.
constexpr size_t kMostVoltageChars = 9;
// Upper limit GroupDelaySearch puts on the block count of one answered bandwidth entry, on top of
// the demand that it equal the route's own count.
constexpr int kMostResultBlocks = 4;

// Copies up to eight list values into a fixed array and narrows each to the array's element type
// without a range check, so the range has to be enforced when the list is read. Entries beyond the
// list's end keep what the array held before.
template <typename T>
void CopyEight(const std::vector<int32_t>& from, T (&to)[8]) {
    // Both bounds are needed: the first protects the array from a longer list, the second the list
    // from being read past its end. An empty list leaves the array untouched.
    for (size_t i = 0; i < 8 && i < from.size(); ++i) {
        to[i] = static_cast<T>(from[i]);
    }
}

}  // namespace

// Fills m_groupDelaySettings, the two per-route range maps and m_escVpaMeanTargetDelta from two
// CFG sections. It walks m_bandInfo to know which routes may have keys of their own, so the bands
// and routes must be in place before it runs; GroupDelaySearch then reads the results.
void CMmrfEtLabTuningV7::ParseGroupDelayConfig() {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::ParseGroupDelayConfig()");
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string initial = Section("ET Lab Tool Initial Delay Settings");
    const char* s = initial.c_str();
    EtLabGroupDelaySettings& g = m_groupDelaySettings;
    // The CFG gives seconds while the phone calls take milliseconds: 30 becomes 30000.
    // GroupDelaySearch divides by 1000 again for its status text.
    g.startCalTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, s))) * 1000U;
    g.fastSearchFlag = static_cast<uint8_t>(reader.Integer(InSection(rows::kFastSearchFlag, s)));
    // Without a key of its own the fast search runs from -2 to 2, the fallbacks given here and for
    // the upper bound.
    g.fastSearchLowerBound = static_cast<int16_t>(reader.Integer(
        InSection(WithKey(rows::kFastSearchBound, "Fast_Search_Offset_Lower_Bound"), s), nullptr,
        -2));
    g.fastSearchUpperBound = static_cast<int16_t>(reader.Integer(
        InSection(WithKey(rows::kFastSearchBound, "Fast_Search_Offset_Upper_Bound"), s), nullptr,
        2));
    // A shorter list changes only its first entries.
    const auto list = [&](const ConfigRow& base, const std::string& section, const char* key,
                          const char* fallback) {
        // Reads at most eight integers, the size of the arrays they go to. The fallback text is
        // itself a list, so a missing key can still yield eight values.
        return reader.IntegerList(InSection(WithKey(base, key), section.c_str()), nullptr, 8,
                                  fallback);
    };
    // These three fallback lists serve the initial search, and the last two also the final
    // section, where "highest" stands in for a missing trial list and "steps" for a missing step
    // list.
    const char* lowest = "-100,-100,-100,-100,-100,-100,-100,-100";
    const char* highest = "100,100,100,100,100,100,100,100";
    const char* steps = "5,4,3,3,3,2,1,1";
    // The default ranges have to be read before the route loop further down, since a route's own
    // range is built on top of them.
    CopyEight(list(rows::kRbIdxRange, initial, "Group_Delay_Range_Comp_Route_Default_RBidx_Start",
                   lowest),
              g.rbIdxStartDefault);
    CopyEight(
        list(rows::kRbIdxRange, initial, "Group_Delay_Range_Comp_Route_Default_RBidx_End", highest),
        g.rbIdxEndDefault);
    CopyEight(list(rows::kRbIdxCount, initial, "Group_Delay_Range_RBidx_Step", steps),
              g.initialRbIdxStep);

    // Route ranges: the entries a shorter list leaves out take the default range's.
    m_rbIdxStartByRoute.clear();
    // Both maps are emptied first so that a second parse does not keep the range of a route whose
    // key has since gone.
    m_rbIdxEndByRoute.clear();
    TIniFile* cfg = Owner().GetCfg();
    for (const EtLabBandInfo& band : m_bandInfo) {
        for (const EtLabBandRouteInfo& route : band.routes) {
            const std::string prefix =
                "Group_Delay_Range_Comp_Route_" + std::to_string(route.compRoute) + "_RBidx_";
            // Stores a range for the route under one key if the CFG has it. Start and End go
            // through here separately, so a route may override one end and leave the other to the
            // default.
            const auto byRoute = [&](const std::string& key, const int16_t(&fallback)[8],
                                     std::map<uint16_t, std::vector<int16_t>>* into) {
                // An absent key leaves no map entry at all, and GroupDelaySearch takes that
                // absence as the sign to use the default range.
                if (cfg == nullptr || !cfg->KeyExists(s, key.c_str())) {
                    return;
                }
                // Starting from the default gives each stored vector exactly eight entries, which
                // GroupDelaySearch relies on when it indexes 0 to 7. With a default of -100
                // throughout, a key holding "-40,-30" gives -40, -30 and six times -100.
                std::vector<int16_t> range(std::begin(fallback), std::end(fallback));
                // The fallback is empty here because the gaps are filled from the copied default
                // range, not from a fallback list.
                const std::vector<int32_t> read = list(rows::kRbIdxRange, initial, key.c_str(), "");
                for (size_t i = 0; i < read.size() && i < 8; ++i) {
                    range[i] = static_cast<int16_t>(read[i]);
                }
                (*into)[route.compRoute] = range;
            };
            // The map key is the comp route alone, so if two bands list the same comp route, the
            // later pass stores the same CFG range again.
            byRoute(prefix + "Start", g.rbIdxStartDefault, &m_rbIdxStartByRoute);
            byRoute(prefix + "End", g.rbIdxEndDefault, &m_rbIdxEndByRoute);
        }
    }

    // The ESC VPA target correction: two voltages of at most nine characters.
    std::memset(m_escVpaMeanTargetDelta, 0, sizeof m_escVpaMeanTargetDelta);
    const ConfigRow deltaRow = InSection(rows::kEscDelta, s);
    const std::string deltaText = reader.Text(deltaRow);
    std::vector<std::string> tokens;
    size_t start = 0;
    // Takes two tokens at most: for "0.5, -0.3, 1" the loop ends after "-0.3" and the rest of the
    // text is not looked at.
    while (tokens.size() < 2 && start < deltaText.size()) {
        const size_t comma = deltaText.find(',', start);
        // Without a further comma the token runs to the end of the text; otherwise it stops just
        // before the comma.
        std::string token =
            deltaText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A token made of spaces alone is handled too: the first erase removes everything, and the
        // second then works on an empty string from position 0.
        token.erase(0, token.find_first_not_of(' '));
        token.erase(token.find_last_not_of(' ') + 1);
        // An empty or overlong token ends the loop early, which leaves fewer than two tokens and
        // so leads to the failure below.
        if (token.empty() || token.size() > kMostVoltageChars) {
            break;
        }
        tokens.push_back(token);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // The loop after this reads tokens[0] and tokens[1], so it depends on this call not returning.
    if (tokens.size() < 2) {
        FailNeed(1002, "Cfg's", initial, "esc_vpa_mean_target_delta", 2, deltaText);
    }
    for (int u = 0; u < 2; ++u) {
        // The correction is kept in tenths of a volt and cut toward zero: 1.25 gives 12.5 and then
        // 12, -1.25 gives -12.
        const double tenths = std::trunc(ParseVoltageValue(tokens[u].c_str()) * 10);
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // as well. The range is that of int8_t, because converting a double outside it would be
        // undefined.
        if (!(tenths >= -128 && tenths <= 127)) {
            reader.Refuse(deltaRow, nullptr, deltaText, "corrections of -12.8 to 12.7 V");
        }
        // Passing through int8_t first keeps the two's complement bit pattern: -12 is stored as
        // 244. Converting a negative double straight to uint8_t would be undefined.
        m_escVpaMeanTargetDelta[u] = static_cast<uint8_t>(static_cast<int8_t>(tenths));
    }

    const std::string final = Section("ET Lab Tool Final Delay Settings");
    // The final search takes trial counts and steps and has no start and end range, so the
    // per-route maps play no part in it.
    CopyEight(list(rows::kRbIdxCount, final, "Group_Delay_Range_RBidx_Trial", highest),
              g.finalRbIdxTrial);
    CopyEight(list(rows::kRbIdxCount, final, "Group_Delay_Range_RBidx_Step", steps),
              g.finalRbIdxStep);
}

bool CMmrfEtLabTuningV7::GroupDelaySearch(uint32_t bandIndex, uint32_t routeIndex,
                                          uint8_t initFlag) {
    // Runs one search for one route: start, fetch the table, check it, keep and write it, then
    // copy the report. A calStatus of 0 gives false; bad sizes and failed writes go through
    // FailLogged instead. bandIndex and routeIndex are used directly as positions, so the caller
    // has to pass valid ones.
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    EtLabBandInfo& band = m_bandInfo[bandIndex];
    EtLabBandRouteInfo& route = band.routes[routeIndex];
    std::vector<EtLabBwInfo>& bws = route.bwInfos;
    const bool initial = initFlag != 0;
    const uint32_t timeoutMs = m_groupDelaySettings.startCalTimeoutMs;
    Log(id, "CMmrfEtLabTuningV7::GroupDelaySearch() band: %d, comp_route: %d, initFlag: %d",
        band.band, route.compRoute, initFlag);

    // The records hold 48 descriptors and 48 blocks.
    size_t totalBlocks = 0;
    // Counted in size_t before anything is filled, so the sum cannot wrap the way the 8-bit slot
    // counter below could.
    for (const EtLabBwInfo& bw : bws) {
        totalBlocks += bw.blkNum;
    }
    // Together the two limits keep the later writes to bwInfo and slots inside the records. A
    // total of exactly kEtDelayTuningBlockSlots is still accepted.
    if (bws.size() > kEtDelayTuningBwInfos || totalBlocks > kEtDelayTuningBlockSlots) {
        FailLogged(4005, "", "route(%d) bandwidth entries(%d) or blocks(%d) exceed max size(%d)",
                   route.compRoute, static_cast<int>(bws.size()), static_cast<int>(totalBlocks),
                   kEtDelayTuningBlockSlots);
    }

    auto request = std::make_unique<EtDelayTuningStartReq>();
    auto blocks = std::make_unique<EtDelayTuningBlockBuffer>();
    auto confirm = std::make_unique<EtTuningStartCnf>();
    // The records are zeroed whole, so bandwidth entries and block slots the route does not use go
    // out as zeros.
    std::memset(request.get(), 0, sizeof *request);
    std::memset(blocks.get(), 0, sizeof *blocks);
    std::memset(confirm.get(), 0, sizeof *confirm);
    request->ratSel = m_ratSel;
    request->performanceCheck = static_cast<uint16_t>(m_performanceCheck);
    // The flag tells the phone which half of "search" is filled; it must agree with the branch
    // below.
    request->isFinal = initial ? 0 : 1;
    const EtLabGroupDelaySettings& g = m_groupDelaySettings;
    if (initial) {
        auto& p = request->search.initial;
        p.fastSearchFlag = g.fastSearchFlag;
        p.fastSearchLowerBound = g.fastSearchLowerBound;
        p.fastSearchUpperBound = g.fastSearchUpperBound;
        std::memcpy(p.rbIdxStep, g.initialRbIdxStep, sizeof p.rbIdxStep);
        const auto startEntry = m_rbIdxStartByRoute.find(route.compRoute);
        const auto endEntry = m_rbIdxEndByRoute.find(route.compRoute);
        for (int i = 0; i < 8; ++i) {
            // Start and end are looked up independently, so a route with just a Start key combines
            // its own start with the default end.
            p.rbIdxStart[i] = startEntry != m_rbIdxStartByRoute.end() ? startEntry->second[i]
                                                                      : g.rbIdxStartDefault[i];
            p.rbIdxEnd[i] =
                endEntry != m_rbIdxEndByRoute.end() ? endEntry->second[i] : g.rbIdxEndDefault[i];
        }
    } else {
        std::memcpy(request->search.final.rbIdxStep, g.finalRbIdxStep, sizeof g.finalRbIdxStep);
        std::memcpy(request->search.final.rbIdxTrial, g.finalRbIdxTrial, sizeof g.finalRbIdxTrial);
    }
    // The cast loses nothing, as the entry count has already been held to kEtDelayTuningBwInfos.
    request->bwNum = static_cast<uint16_t>(bws.size());
    uint8_t slot = 0;
    for (size_t i = 0; i < bws.size(); ++i) {
        EtDelayTuningBwInfo& info = request->bwInfo[i];
        info.compRoute = route.compRoute;
        info.band = band.band;
        info.aggBwKhz = bws[i].aggBwKhz;
        info.blockNum = bws[i].blkNum;
        // Blocks of all entries lie back to back, so each entry starts where the one before ended:
        // entries with 2, 1 and 4 blocks start at 0, 2 and 3. blockNum comes from blkNum while the
        // slots are filled from blocks, so the two have to agree.
        info.startOffset = slot;
        for (const EtCalDataBlock& stored : bws[i].blocks) {
            // The voltage correction goes into a copy. Changing the stored block would add the
            // correction again at the next initial search.
            EtCalDataBlock sent = stored;
            if (initial) {
                // Only the initial search shifts the targets; the final search sends the stored
                // values as they are.
                for (int u = 0; u < 2; ++u) {
                    sent.escVpaMeanTarget[u] = et_tuning::AddSupplyDelta(
                        sent.escVpaMeanTarget[u], m_escVpaMeanTargetDelta[u]);
                }
            }
            std::memcpy(blocks->slots[slot++], &sent, sizeof sent);
        }
    }

    char status[256];
    std::snprintf(status, sizeof status,
                  "%s band(%d) comp_route(%d) start ET %s group delay tuning, timeout(%d S)",
                  m_ratName.c_str(), band.band, route.compRoute, initial ? "initial" : "final",
                  static_cast<int>(timeoutMs / 1000));
    NotifyStatusText(status);
    Calls().QUOR_MMRf_StartEtDelayTuning_r(handle, timeoutMs, request.get(), blocks.get(),
                                           confirm.get());
    LogEtCalibrationStatus("ET delay tuning", &confirm->status);
    // Returning here leaves the stored delays, the INI file and the report as they were.
    if (confirm->calStatus == 0) {
        LogError(id, "cal_status != 1");
        return false;
    }

    auto resultRequest = std::make_unique<EtDelayTuningResultReq>();
    auto result = std::make_unique<EtDelayTuningResultCnf>();
    auto table = std::make_unique<EtDelayTuningResultTable>();
    std::memset(resultRequest.get(), 0, sizeof *resultRequest);
    std::memset(result.get(), 0, sizeof *result);
    std::memset(table.get(), 0, sizeof *table);
    // The result request repeats the RAT and the bandwidth entries of the start request, block
    // offsets included, so both calls speak of the same table layout.
    resultRequest->ratSel = request->ratSel;
    resultRequest->bwNum = request->bwNum;
    std::memcpy(resultRequest->bwInfo, request->bwInfo, sizeof request->bwInfo);
    Calls().QUOR_MMRf_GetEtDelayTuningResult_r(handle, timeoutMs, resultRequest.get(), result.get(),
                                               table.get());

    // The answer must describe the route's own entries within the table before anything of it
    // is kept.
    if (result->bwNum > bws.size()) {
        FailLogged(4005, "", "result bw_num(%d) exceeds the route's bandwidth entries(%d)",
                   result->bwNum, static_cast<int>(bws.size()));
    }
    // All answered entries are checked in this loop before the next one stores any, so a bad
    // second entry cannot leave the first one's delays half applied.
    for (size_t i = 0; i < result->bwNum; ++i) {
        const EtDelayTuningBwInfo& info = result->bwInfo[i];
        Log(id,
            "Result BW[%d]: band=%d, comp_route=%d, agg_bw_khz=%d, block_num=%d, start_offset=%d",
            static_cast<int>(i), info.band, info.compRoute, static_cast<int>(info.aggBwKhz),
            info.blockNum, info.startOffset);
        // Equality with blkNum keeps the copy into bws[i].blocks within the stored blocks, and the
        // offset test keeps the read within the table: with 48 slots, offset 46 and 3 blocks ends
        // at 49 and is refused.
        if (info.blockNum != bws[i].blkNum || info.blockNum > kMostResultBlocks ||
            info.startOffset + info.blockNum > kEtDelayTuningBlockSlots) {
            FailLogged(4005, "",
                       "Result BW[%d] block_num(%d) start_offset(%d) does not fit blkNum(%d)",
                       static_cast<int>(i), info.blockNum, info.startOffset, bws[i].blkNum);
        }
    }
    TIniFile* ini = Owner().GetIni();
    // The phone may answer fewer entries than were sent. The remaining ones keep their delays and
    // their INI sections.
    for (size_t i = 0; i < result->bwNum; ++i) {
        const EtDelayTuningBwInfo& info = result->bwInfo[i];
        const size_t n = info.blockNum;
        // The final search does not touch the delays held in memory; its table reaches the INI
        // file and the report alone.
        if (initial) {
            // The offset is the phone's answered one, not the one sent, so the table is read by
            // the layout the phone describes.
            for (size_t j = 0; j < n; ++j) {
                std::memcpy(bws[i].blocks[j].groupDelay, table->delay[info.startOffset + j],
                            sizeof bws[i].blocks[j].groupDelay);
            }
        }
        const std::string section = et_tuning::EtSectionName(
            m_ratName.c_str(), m_bandPrefix.c_str(), band.band, route.routeIdx, bws[i].bwIdx);
        // One key is written per LUT and RB case, although the table is ordered by block and
        // sub-band first; the inner loops gather the values across blocks.
        for (int u = 0; u < kEtLabLuts; ++u) {
            for (int k = 0; k < kEtLabRbCases; ++k) {
                std::string value;
                for (size_t j = 0; j < n; ++j) {
                    for (int s = 0; s < kEtLabSubBands; ++s) {
                        // The comma is put before each value but the first, so the list has none
                        // at its end. The value for block j and sub-band s stands at position j *
                        // kEtLabSubBands + s, counted from 0.
                        value += (value.empty() ? "" : ",") +
                                 std::to_string(table->delay[info.startOffset + j][s][u][k]);
                    }
                }
                const std::string key =
                    "LUT" + std::to_string(u) + "_Groupdelay_case" + std::to_string(k);
                // A missing INI object is treated like a failed write; the null test has to come
                // first, as the call goes through the pointer.
                if (ini == nullptr || ini->WriteString(section.c_str(), key.c_str(),
                                                       value.c_str()) != E_INI_FILE_OK) {
                    FailLogged(3002, ErrorDetailSection(section.c_str()),
                               "[%s] %s=%s could not be written", section.c_str(), key.c_str(),
                               value.c_str());
                }
                Log(id, "[%s] %s=%s", section.c_str(), key.c_str(), value.c_str());
            }
        }
    }
    // Saved once, after all sections are written and before the report is fetched, so trouble
    // while reading the report comes after the table has been saved.
    if (ini == nullptr || ini->SaveFile() != E_INI_FILE_OK) {
        FailLogged(3002, "", "the calibration-data INI file could not be saved");
    }

    // The phone's report, pack by pack.
    const std::string title =
        "[" + m_ratName +
        (initial ? " ET Initial Group Delay Search]" : " ET Final Group Delay Search]");
    auto report = std::make_unique<EtDelayTuningRptBuffer>();
    EtDelayTuningRptReq rptRequest{};
    rptRequest.ratSel = m_ratSel;
    uint16_t packIdx = 0;
    EtDelayTuningRptCnf rpt{};
    // The number of packs is known only from an answer, so pack 0 is asked for in any case. A
    // total of 0 or 1 ends the loop after it, a total of 3 asks for packs 0, 1 and 2.
    do {
        // Both the buffer and the confirm record are cleared for each pack, so a short pack cannot
        // show entries left from the one before.
        std::memset(report.get(), 0, sizeof *report);
        rpt = EtDelayTuningRptCnf{};
        rptRequest.packIdx = packIdx;
        Calls().QUOR_MMRf_GetEtDelayTuningRpt_r(handle, timeoutMs, &rptRequest, &rpt, report.get());
        Log(id, "Report total_num_of_pack=%d, pack_idx=%d, info_num=%d, rpt_num=%d",
            rpt.totalNumOfPack, rpt.packIdx, rpt.infoNum, rpt.rptNum);
        // The two counts come from the phone and bound the loops over the fixed tables below, so
        // they are checked before any table entry is read.
        if (rpt.infoNum > kEtDelayTuningRptInfos) {
            FailLogged(4005, "", "rptCnfParam.info_num(%d) exceeds max size(%d)", rpt.infoNum,
                       kEtDelayTuningRptInfos);
        }
        if (rpt.rptNum > kEtDelayTuningRptEntries) {
            FailLogged(4005, "", "rptCnfParam.rpt_num(%d) exceeds max size(%d)", rpt.rptNum,
                       kEtDelayTuningRptEntries);
        }
        for (int e = 0; e < rpt.infoNum; ++e) {
            const EtDelayTuningRptInfo& info = report->info[e];
            Log(id,
                "info_table[%d] band=%d, comp_route=%d, agg_bw_khz=%d, subband_idx=%d, "
                "rb_case=%d, tbl_start=%d",
                e, info.band, info.compRoute, static_cast<int>(info.aggBwKhz), info.subbandIdx,
                info.rbCase, info.tblStart);
            // A report entry is tied to its bandwidth entry by aggregated bandwidth alone. If two
            // entries of the route had the same value, the first would be taken.
            size_t b = 0;
            while (b < bws.size() && bws[b].aggBwKhz != info.aggBwKhz) {
                ++b;
            }
            // Finding the bandwidth in the route is not enough: the phone must also have answered
            // that entry, since result->bwInfo[b] is read next.
            if (b == bws.size() || b >= result->bwNum) {
                FailLogged(4005, "", "Invalid agg_bw_khz=%d", static_cast<int>(info.aggBwKhz));
            }
            // The optimum's place in the table must lie inside the entry's blocks.
            const EtDelayTuningBwInfo& entry = result->bwInfo[b];
            // The sub-band index counts through all blocks of the entry, eight to a block: 13
            // means block 1, sub-band 5. With a single block, 8 and above are refused.
            if (info.subbandIdx / 8 >= entry.blockNum || info.rbCase >= kEtLabRbCases) {
                FailLogged(4005, "", "subband_idx(%d) or rb_case(%d) beyond the entry",
                           info.subbandIdx, info.rbCase);
            }
            // The tried delays of one info entry lie in consecutive runs, ordered by LUT and then
            // location. From start 10 with counts 3 and 2 for LUT 0, the runs are 10 to 12 and 13
            // to 14, and LUT 1 begins at 15.
            uint32_t pos = info.tblStart;
            for (int lut = 0; lut < kEtLabLuts; ++lut) {
                for (int location = 0; location < 2; ++location) {
                    const uint32_t count = info.tblOffset[lut][location];
                    // The bound is the pack's own entry count, already held to the table size
                    // above, so a run that passes lies inside the table and inside what the phone
                    // filled.
                    if (pos + count > rpt.rptNum) {
                        FailLogged(4005, "",
                                   "curr_tbl_pos(%d) + tbl_offset[%d][%d](%u) > rpt_num(%u)",
                                   static_cast<int>(pos), lut, location, count,
                                   static_cast<unsigned>(rpt.rptNum));
                    }
                    for (uint32_t c = 0; c < count; ++c) {
                        const EtDelayTuningRptEntry& r = report->entries[pos + c];
                        char aclr[32];
                        // A ratio of 0 has no logarithm in decibels and would print as infinity,
                        // so it is shown as "NA".
                        if (r.aclr == 0) {
                            std::snprintf(aclr, sizeof aclr, "NA");
                        } else {
                            // The linear ratio becomes a positive number of decibels: 0.001 gives
                            // 30.000000.
                            std::snprintf(aclr, sizeof aclr, "%f", -10.0 * std::log10(r.aclr));
                        }
                        char line[256];
                        // After the bracketed head come the delay, the location and the ACLR, in
                        // that order.
                        std::snprintf(
                            line, sizeof line,
                            "[Band%d Route%d Lut%d Subband%d FE_BW%d GrpIdx%d], %d, %d, %s",
                            band.band, route.compRoute, lut, info.subbandIdx, bws[b].bwIdx,
                            info.rbCase, r.delay, location, aclr);
                        Owner().AddReportLine(title, line);
                    }
                    // The position moves on by the full run, and an empty run moves it by nothing,
                    // so later runs stay aligned.
                    pos += count;
                }
                char line[64];
                // The optimum comes from the result table rather than from the report entries, so
                // it matches what was written to the INI file. It follows the tried delays of both
                // locations of its LUT.
                std::snprintf(line, sizeof line, "[Optimal delay], %d",
                              table->delay[entry.startOffset + info.subbandIdx / 8]
                                          [info.subbandIdx % 8][lut][info.rbCase]);
                Owner().AddReportLine(title, line);
            }
        }
        ++packIdx;
    } while (packIdx < rpt.totalNumOfPack);
    return true;
}

}  // namespace QUORCalibrationLibrary
