// The ET path-delay search of the lab base: every chosen group-delay case, route, sub-band and
// LUT is measured at each delay of its range on the left and/or right allocation, and the
// delays are ranked by the worse E-UTRA ACLR of the case.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kDelayTimeoutMs = 5000;
constexpr size_t kLabelSize = 64;

// Declared apart from its definition because GCC does not accept the attribute in this position on
// a definition. With it the compiler checks the arguments against the format string.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    // vsnprintf() ends the text within the buffer, so a longer line is cut to 511 characters
    // instead of overrunning it.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// What one measured pass read: Tx power and the four ACLRs.
struct PassReading {
    double txPower;
    // The readings are filled by position from aclrDbc[0] to aclrDbc[3], so this order of both
    // E-UTRA values before both UTRA1 values has to be kept.
    double eutraLeft, eutraRight, utra1Left, utra1Right;
};

}  // namespace

// Finds the first delay, last delay and step for one case. Without fast search the range comes
// from the settings alone. With it, the pre-search gets a range from the settings, and the fine
// search one that depends on the two best delays of the pre-search. The fine search therefore
// needs a pre-search of the same route, sub-band, case and LUT before it.
void CMmrfEtLabCommonV7::GetDelaySearchRange(bool isPreSearch, uint16_t routeIdx, uint32_t lut,
                                             uint32_t subband, uint32_t grpIdx, int32_t* start,
                                             int32_t* end, int32_t* step) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::GetDelaySearchRange()");
    const ETLabDelaySetting& delay = m_ETLabDelaySetting[m_ratSel];
    // The configured range belongs to the RB index and not to the group-delay case, so cases that
    // share an RB index share the range.
    const uint8_t rbIdx = et_lab::RbEtmOf(grpIdx).rbIdx;
    et_lab::DelaySearchSettings settings{delay.groupDelayRangeRBidxStart[rbIdx],
                                         delay.groupDelayRangeRBidxEnd[rbIdx],
                                         delay.fastSearchFlag != 0,
                                         delay.fastSearchOffsetStep,
                                         delay.groupDelayOffsetLowerBound,
                                         delay.groupDelayOffsetUpperBound};
    // Both stay 0 except in a fast fine search, the one branch below that fills them.
    int32_t optimal = 0;
    int32_t subOptimal = 0;
    if (!settings.fastSearch) {
        Log(id, "!DelayFastSearch RB_ETM_TBL[%d].RBIdx = %d", static_cast<int>(grpIdx), rbIdx);
    } else if (isPreSearch) {
        Log(id, "DelayFastSearch IsPreSearch RB_ETM_TBL[%d].RBIdx = %d", static_cast<int>(grpIdx),
            rbIdx);
    } else {
        // Reads what EtPathDelaySearch() stored for the same place, so the indexes must be the
        // ones used there: the case index itself and not the real group index sent to the phone.
        const EtLabDelayResult& found = ResultAt(routeIdx, subband, grpIdx);
        optimal = found.optimalDelay[lut];
        subOptimal = found.subOptimalDelay[lut];
        Log(id, "DelayFastSearch !IsPreSearch optimalDly = %d, suboptimalDly = %d", optimal,
            subOptimal);
    }
    const std::optional<et_lab::DelayRange> range =
        et_lab::DelaySearchRange(settings, isPreSearch, optimal, subOptimal);
    if (!range) {
        // An inverted range measures nothing and would leave the case without a result.
        const std::string line = Formatted(
            "Delay search range of GrpIdx %d is empty (start above end)", static_cast<int>(grpIdx));
        LogError(id, "%s", line.c_str());
        // The assignments below dereference range, so they rely on Fail() not returning. The
        // message is formatted beforehand because the log and the error both carry it.
        Fail(1002, line);
    }
    *start = range->start;
    *end = range->end;
    *step = range->step;
    Log(id, "rangeStart %d", *start);
    Log(id, "rangeEnd %d", *end);
    Log(id, "rangeStep %d", *step);
}

// Tells the phone which path delay to use for one band, route, LUT and RB case. It has to succeed
// before a delay is measured; otherwise the reading would be filed under a delay the phone did not
// apply.
void CMmrfEtLabCommonV7::SetEtDelayOffset(uint16_t band, uint16_t compRoute, uint16_t lut,
                                          uint16_t rbCaseIdx, int16_t delay, uint8_t febwIdx,
                                          uint32_t subbandFreqKhz) {
    const uint32_t id = GetHandleId();
    MmrfEtDelayOffsetReq request{};
    request.rat = m_ratIndex;
    request.band = band;
    request.compRoute = compRoute;
    request.etLut = lut;
    request.rbCaseIdx = rbCaseIdx;
    request.delayOffset = delay;
    // An index outside the table falls back to the first bandwidth instead of reading past the
    // end.
    request.bwBoundaryKhz = et_lab::kFrontEndBwKhz[febwIdx < et_lab::kFrontEndBws ? febwIdx : 0];
    request.subbandFreqKhz = subbandFreqKhz;
    Log(id, "band %d", band);
    Log(id, "bw_boundary_khz %d", static_cast<int>(request.bwBoundaryKhz));
    Log(id, "comp_route %d", compRoute);
    Log(id, "Delay_Offset %d", delay);
    Log(id, "et_lut %d", lut);
    Log(id, "Rb_case_idx %d", rbCaseIdx);
    Log(id, "subbandfreq_khz %d", static_cast<int>(subbandFreqKhz));
    // Zeroed before the call, so a confirm that was not filled in fails the check below instead of
    // passing on leftover memory.
    MmrfEtDelayOffsetCnf confirm{};
    Calls().QUOR_MMRf_SetEtDelayOffset_V7_r(static_cast<int>(id), kDelayTimeoutMs, &request,
                                            &confirm);
    Log(id, "cnf.is_start_et_path_delay_search_pass %d", confirm.isStartEtPathDelaySearchPass);
    if (confirm.isStartEtPathDelaySearchPass != 1) {
        LogError(id, "cnf.is_start_et_path_delay_search_pass != 1");
        Fail(4001, "cnf.is_start_et_path_delay_search_pass != 1");
    }
}

// Runs one search pass, coarse or fine, over the flagged cases and keeps the best and second-best
// delay of each case, route, sub-band and LUT. A GC search narrows this to the one route, sub-band
// and LUT in settings. The caller has to set mGrpDlyTestFlag beforehand, because cases without a
// flag are skipped.
void CMmrfEtLabCommonV7::EtPathDelaySearch(bool isPreSearch, GcSettings settings) {
    const uint32_t id = GetHandleId();
    const char* name = isPreSearch ? "Pre-Search" : "Fine-Search";
    const std::string section = Formatted("[%s ET Path Delay Search]", RatName()).substr(0, 63);
    const auto report = [&](const std::string& line) { Owner().AddReportLine(section, line); };
    Log(id, "---- %s Start ----", name);
    Owner().CheckIfUserTerminate();
    if (settings.isGcSearch) {
        Log(id, "---- GcSettings.routeIdx %d ----", settings.routeIdx);
        Log(id, "---- GcSettings.subbandIdx %d ----", settings.subbandIdx);
        Log(id, "---- GcSettings.lutIdx %d ----", settings.lutIdx);
    }
    // The PA-bias search prints its own heading with the voltage indexes further down, so the
    // plain column line is left out here. The GC line in between depends on a flag of its own.
    if (!settings.isPaBiasSearch) {
        report(
            Formatted("%s,Delay, RBLocation, ACLR_Utra1_L, ACLR_Eutra_L, Tx_Power, "
                      "ACLR_Eutra_R, ACLR_Utra1_R,,ACLR_Result",
                      name));
    }
    if (settings.isGcSearch) {
        report(Formatted("gcIdx%d Delay", settings.gcIdx));
    }
    if (settings.isPaBiasSearch) {
        report(name);
        report(Formatted("paBiasIter(%d) paBiasIdx(%d)", settings.paBiasIter, settings.paBiasIdx));
        report(
            Formatted("vpaMaxIdx(%d) vpaMinIdx(%d) vabMinIdx(%d), Delay, RBLocation, "
                      "ACLR_Utra1_L, ACLR_Eutra_L, Tx_Power, ACLR_Eutra_R, ACLR_Utra1_R,,"
                      "ACLR_Result",
                      settings.vpaMaxIdx, settings.vpaMinIdx, settings.vabMinIdx));
    }
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    // Chooses the allocations to measure: 0 runs the left one only, 1 the right one only, and 2
    // runs both and keeps the worse result.
    const uint8_t location = m_ETLabDelaySetting[m_ratSel].DelayRBLocation;
    const bool nr = m_ratSel == 1;
    for (uint32_t g = 0; g < et_lab::kGroupDelayCases; ++g) {
        Owner().CheckIfUserTerminate();
        if (mGrpDlyTestFlag[g] == 0) {
            continue;
        }
        const et_lab::RbEtm& rbEtm = et_lab::RbEtmOf(g);
        const bool full = et_lab::RbRowOf(Rat(), g).isFullRb != 0;
        Log(id, "---- mGrpDlyTestFlag[%d] = 1 ----", static_cast<int>(g));
        Log(id, "---- RB_ETM_TBL[%d].RBIdx = %d ----", static_cast<int>(g), rbEtm.rbIdx);
        Log(id, "---- RB_ETM_TBL[%d].ETMIdx = %d ----", static_cast<int>(g), rbEtm.etmIdx);
        Log(id, "---- isFullRB = %d ----", full ? 1 : 0);
        const uint32_t e = rbEtm.etmIdx;
        const uint8_t f = et_lab::FrontEndBwOfEtm(e);
        // Column of the frequency table: an ETM index of 8 gives 2. The judging of the PA-bias
        // results folds its bandwidth index in the same way.
        const uint32_t cbw = e % 6;
        const auto bwMhz = static_cast<uint8_t>(et_lab::BandwidthMhz(e));
        // The limit is exclusive: index 10 still counts as narrow, 11 is the first wide one.
        const bool wideScs = e > 10;
        // Two case numbers are in play. realGrp goes to the phone and into the report label, while
        // g indexes the tables, the flags and the stored results; mixing them up would file a
        // result under another case.
        const uint32_t realGrp = GetRealGrpIdxByFEBW(f, g);
        for (uint32_t r = 0; r < common.manualCompRouteNum[m_ratSel]; ++r) {
            // The setting holds the index into the configured routes, not the route number found
            // in route.compRoute.
            if (settings.isGcSearch && r != settings.routeIdx) {
                continue;
            }
            const EtLabRouteInfo& route = m_sRouteInfoUse[r][f];
            Log(id, "---- rf_band %d ----", route.band);
            Log(id, "---- comp_route %d ----", route.compRoute);
            // Band 0 marks a route without an entry for this FE-BW; it is passed over before the
            // instrument is touched.
            if (route.band == 0) {
                continue;
            }
            // The instrument is prepared once for each route, ahead of the sub-bands. The last
            // argument differs: NR passes the ETM index e, LTE the case index g, and the equal
            // casts would hide a mix-up.
            if (nr) {
                NRPresettingInstrument(route.compRoute, route.band, static_cast<uint16_t>(e));
            } else {
                LTEPresettingInstrument(route.compRoute, route.band, static_cast<uint16_t>(g));
            }
            for (uint32_t s = 0; s < et_lab::kSubBands; ++s) {
                // In a GC search the sub-band must be the requested one and also be switched on in
                // the settings, so a request for a disabled sub-band measures nothing.
                if ((settings.isGcSearch && s != settings.subbandIdx) ||
                    common.manualSubband[m_ratSel][s] == 0) {
                    continue;
                }
                const uint32_t freq = route.freqTblKhz[cbw][s];
                Log(id, "---- m_sRouteInfoUse[%d][%d].freq_tbl_khz[%d][%d] %d ----",
                    static_cast<int>(r), f, static_cast<int>(cbw), static_cast<int>(s),
                    static_cast<int>(freq));
                if (freq == 0) {
                    continue;
                }
                // Queried once for each sub-band, as it does not change with the LUT or the delay.
                // It stays 0 for LTE, which does not use it.
                uint32_t dlFreq = 0;
                if (nr) {
                    NrPuschDlFrequencyRequest query{};
                    query.band = route.band;
                    query.ulFrequencyKhz = freq;
                    query.one = 1;
                    query.txRoute = route.compRoute;
                    dlFreq = QueryDownlinkFreq(query);
                }
                for (uint32_t l = 0; l < et_lab::kLuts; ++l) {
                    if ((settings.isGcSearch && l != settings.lutIdx) || !SearchesLut(l)) {
                        continue;
                    }
                    // Has to be set before the setup calls below, several of which are not given
                    // l. The member keeps the last searched LUT after this method returns.
                    m_curLutIdx = l;
                    // Collects one entry for each delay of this LUT, so delays are ranked only
                    // against others of the same case, route, sub-band and LUT.
                    std::vector<DelayCandidate> candidates;
                    double pccPower = 0.0;
                    double sccPower = 0.0;
                    GetEtLabTargetPower(l, g, route.band, route.compRoute, &pccPower, &sccPower);
                    int32_t start = 0;
                    int32_t end = 0;
                    int32_t step = 1;
                    // Must come before the results are stored further down: a fast fine search
                    // reads the pre-search delays from the same entry that its own result then
                    // overwrites.
                    GetDelaySearchRange(isPreSearch, static_cast<uint16_t>(r), l, s, g, &start,
                                        &end, &step);
                    // The label is cut to 63 characters, kLabelSize less the room of a terminating
                    // zero.
                    const std::string label =
                        Formatted("[Band%d Route%d Lut%d Subband%d FE_BW%d GrpIdx%d]", route.band,
                                  route.compRoute, static_cast<int>(l), static_cast<int>(s), f,
                                  static_cast<int>(realGrp))
                            .substr(0, kLabelSize - 1);
                    // Computed in 32 bits: an end at the top of the 16-bit delay still ends.
                    for (int32_t d = start; d <= end; d += step) {
                        Log(id, "*** Start to run delay case: %d", d);
                        DelayCandidate candidate{};
                        Log(id, "SetEtPathDelay: realGrpDly(%d)", static_cast<int>(realGrp));
                        // Set once for each delay, ahead of both allocations, so the left and the
                        // right reading belong to the same delay.
                        SetEtDelayOffset(route.band, route.compRoute, static_cast<uint16_t>(l),
                                         static_cast<uint16_t>(realGrp), static_cast<int16_t>(d), f,
                                         freq);
                        // A full allocation covers the same RBs on either side, so one pass is
                        // enough. This remembers that the pass has been made.
                        bool ranPass = false;
                        for (int p = 0; p < 2; ++p) {
                            Log(id, "Loop RBLocation = %d", p);
                            if (full && ranPass) {
                                continue;
                            }
                            // A full allocation is let through here even if only the right side is
                            // asked for. With location 1 it runs at p = 0 and is skipped at p = 1
                            // by the check above; a partial allocation does the reverse.
                            if (p == 0 && location == 1 && !full) {
                                continue;
                            }
                            // With location 0 the left pass has already given the delay's result.
                            if (p == 1 && location == 0) {
                                continue;
                            }
                            const bool isLeft = p == 0;
                            uint16_t pccLength = 0;
                            uint16_t pccStart = 0;
                            uint16_t sccLength = 0;
                            uint16_t sccStart = 0;
                            GetDelaySearchRBSetting(isLeft, g, &pccLength, &pccStart, &sccLength,
                                                    &sccStart);
                            Log(id, "---- pccRbLength = %d ----", pccLength);
                            Log(id, "---- pccRbStart = %d ----", pccStart);
                            if (!nr && f != 0) {
                                Log(id, "---- sccRbLength = %d ----", sccLength);
                                Log(id, "---- sccRbStart = %d ----", sccStart);
                            }
                            // Both RATs fill this one structure, so the ranking and the report
                            // below need no knowledge of the RAT.
                            PassReading reading{};
                            if (nr) {
                                S_NR_ET_TUNING_SETUP setup;
                                NRSetupInsCmd(route.band, bwMhz, wideScs, pccLength, pccStart, freq,
                                              dlFreq, static_cast<float>(pccPower), &setup);
                                // The order matters: the instrument is initiated first, then the
                                // phone transmits, and the result is fetched last. Transmitting
                                // first could put the signal outside the measurement.
                                Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(static_cast<int>(id),
                                                                             &setup);
                                EtLabNrPuschReq pusch;
                                SetupNRPuschTxCmd(route.band, bwMhz, route.compRoute,
                                                  static_cast<int8_t>(l), static_cast<int8_t>(e),
                                                  pccPower, freq, pccLength, pccStart, &pusch);
                                ExecuteNRPuschTxCmd(pusch);
                                Log(id,
                                    "*** Band: %d, Route: %d, isLeftRB: %d, GrpDly Index: %d, "
                                    "Subband Index: %d, Frequency: %d, Delay: %d, Power: %f) ***",
                                    route.band, route.compRoute, isLeft ? 1 : 0,
                                    static_cast<int>(g), static_cast<int>(s),
                                    static_cast<int>(freq), d, pccPower);
                                S_NR_ET_TUNING_RESULT result{};
                                // Called through ReturnedCalls() because the code is examined
                                // here: -1 has to end the test mode before the failure is raised,
                                // and the other codes go to CheckFetch().
                                const int fetched =
                                    ReturnedCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(
                                        static_cast<int>(id), &setup, &result);
                                if (fetched == -1) {
                                    StopTestMode();
                                    Fail(5002, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
                                }
                                CheckFetch(fetched, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
                                // Positional: the power, then E-UTRA left and right, then UTRA1
                                // left and right, matching the member order of PassReading.
                                reading = {result.measuredPowerDbm, result.aclrDbc[0],
                                           result.aclrDbc[1], result.aclrDbc[2], result.aclrDbc[3]};
                            } else {
                                // The LTE calls take the frequency in units of 100 kHz: 1950000
                                // kHz becomes 19500. The integer division drops anything below 100
                                // kHz.
                                const uint32_t freq100 = freq / 100;
                                S_LTE_ET_TUNING_SETUP setup;
                                LTESetupInsCmd(route.band, isLeft, g, freq100, pccPower,
                                               GetLabMeasureMode(3), &setup);
                                // Same order as in the NR branch: initiate the instrument,
                                // transmit, then fetch.
                                Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(static_cast<int>(id),
                                                                           &setup);
                                EtLabLtePuschReq pusch;
                                SetupLTEPuschTxCmd(&pusch, route.band, route.compRoute, isLeft, g,
                                                   freq100, et_lab::PowerX256(pccPower),
                                                   et_lab::PowerX256(sccPower));
                                ExecuteLTEPuschTxCmd(pusch);
                                Log(id,
                                    "*** Band: %d, Route: %d, isLeftRB: %d, GrpDly Index: %d, "
                                    "Subband Index: %d, Frequency: (PCC, SCC) = (%d, %d), Delay: "
                                    "%d, Power: (PCC, SCC) = (%f, %f) ***",
                                    route.band, route.compRoute, isLeft ? 1 : 0,
                                    static_cast<int>(g), static_cast<int>(s),
                                    pusch.carriers[0].ulFrequency100Khz,
                                    pusch.carriers[1].ulFrequency100Khz, d, pccPower, sccPower);
                                S_LTE_ET_TUNING_RESULT result{};
                                const int fetched =
                                    ReturnedCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(
                                        static_cast<int>(id), &setup, &result);
                                // As with NR, -1 stops the test mode first, so the phone is not
                                // left transmitting when the failure is raised.
                                if (fetched == -1) {
                                    StopTestMode();
                                    Fail(5002, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
                                }
                                CheckFetch(fetched, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
                                reading = {result.txPowerDbm, result.aclrDbc[0], result.aclrDbc[1],
                                           result.aclrDbc[2], result.aclrDbc[3]};
                            }
                            ranPass = true;
                            // The larger value is the worse one: from -40.0 on the left and -36.5
                            // on the right, -36.5 is taken.
                            const double worse = std::max(reading.eutraLeft, reading.eutraRight);
                            // This is the second pass of a delay measured on both sides, so its
                            // value is merged with the left one instead of replacing it. Left -38
                            // and right -41 keep -38; left -38 and right -35 give -35.
                            if (location == 2 && p == 1) {
                                const double leftResult = candidate.aclrResult;
                                candidate.aclrResult =
                                    static_cast<float>(std::max<double>(leftResult, worse));
                                // The power follows the side that decided the result. On a tie the
                                // condition holds too, and the right side's power is taken.
                                if (!(leftResult > worse)) {
                                    candidate.txPwrResult = static_cast<float>(reading.txPower);
                                }
                                Log(id, "*** ACLR_Left = %f, ACLR_Right = %f, ACLR_Result = %f ***",
                                    leftResult, worse, candidate.aclrResult);
                            } else {
                                // The first or only pass of this delay: there is nothing to merge
                                // with, so the reading is the result so far.
                                candidate.aclrResult = static_cast<float>(worse);
                                candidate.txPwrResult = static_cast<float>(reading.txPower);
                            }
                            Log(id, "*** Delay %d, ACLR_Result = %f, TxPwr_Result = %f ***", d,
                                candidate.aclrResult, candidate.txPwrResult);
                            // Ends the transmission of this pass, so the next allocation or delay
                            // starts from a stopped phone.
                            StopTestMode();
                            // The columns run from the outer left channel over the Tx power to the
                            // outer right one. The last column is the result so far, so in the
                            // right-hand row of a two-sided delay it is already the worse of both
                            // sides.
                            report(Formatted("%s, %d, %d, %f, %f, %f, %f, %f,,%f", label.c_str(), d,
                                             p, reading.utra1Left, reading.eutraLeft,
                                             reading.txPower, reading.eutraRight,
                                             reading.utra1Right, candidate.aclrResult));
                            candidate.delay = d;
                            candidate.aclrEutraLeft = reading.eutraLeft;
                            candidate.aclrEutraRight = reading.eutraRight;
                            candidate.aclrUtra1Left = reading.utra1Left;
                            candidate.aclrUtra1Right = reading.utra1Right;
                            candidate.rbLocation = p;
                        }
                        // Added after both allocations, so a delay enters the ranking once, with
                        // its merged result.
                        candidates.push_back(candidate);
                    }
                    // The pre-search has to deliver two delays, because the fine search takes its
                    // range from the best and the second best. A fine search may end with a single
                    // one.
                    if (isPreSearch && candidates.size() < 2) {
                        LogError(id,
                                 "Number of delay candidates is less than 2. It can not find the "
                                 "search range.");
                        Fail(1002,
                             "Number of delay candidates is less than 2. It can not find the "
                             "search range.");
                    }
                    // The list can't be empty here: GetDelaySearchRange() refuses a range whose
                    // start lies above its end, so at least the start delay was measured. best and
                    // second below refer into the list, which must not change once it is sorted.
                    SortDelayCandidates(&candidates);
                    const DelayCandidate& best = candidates.front();
                    // With a single delay the second best is the best itself, so the sub-optimal
                    // delay equals the optimal one.
                    const DelayCandidate& second = candidates.size() > 1 ? candidates[1] : best;
                    // Indexed by g, as GetDelaySearchRange() expects. A fine search replaces the
                    // pre-search result of the same place, so afterwards the entry holds the
                    // refined delay.
                    EtLabDelayResult& stored = ResultAt(r, s, g);
                    stored.optimalDelay[l] = best.delay;
                    stored.optimalAclr[l] = best.aclrResult;
                    stored.optimalTxPower[l] = best.txPwrResult;
                    stored.aclrEutraLeft[l] = best.aclrEutraLeft;
                    stored.aclrEutraRight[l] = best.aclrEutraRight;
                    stored.aclrUtra1Left[l] = best.aclrUtra1Left;
                    stored.aclrUtra1Right[l] = best.aclrUtra1Right;
                    stored.rbLocation[l] = best.rbLocation;
                    stored.subOptimalDelay[l] = second.delay;
                    // Set for this LUT alone, since the entry is shared by the LUTs and another
                    // one may not have been searched.
                    stored.isValid[l] = 1;
                    Log(id, "   *** Summary Start ***   ");
                    Log(id, "Sorted delay by ACLR: ");
                    for (const DelayCandidate& c : candidates) {
                        Log(id, "(ACLR: %lf, Delay: %d), ", c.aclrResult, c.delay);
                    }
                    Log(id, "(Optimal delay: %d, ACLR: %lf)", best.delay, best.aclrResult);
                    // Only the pre-search reports the second-best delay, the one that helps to set
                    // the fine search's range. The fine search reports its optimum together with
                    // the label of the place.
                    if (isPreSearch) {
                        Log(id, "(Suboptimal delay: %d, ACLR: %lf)", second.delay,
                            second.aclrResult);
                        report(Formatted("[Optimal delay], %d, [ACLR], %f", best.delay,
                                         best.aclrResult));
                        report(Formatted("[Suboptimal delay], %d, [ACLR], %f", second.delay,
                                         second.aclrResult));
                    } else {
                        report(Formatted("%s[Optimal delay], %d, [ACLR], %f", label.c_str(),
                                         best.delay, best.aclrResult));
                    }
                    Log(id, "   *** Summary End ***   ");
                    report("----------------------------------------");
                }
            }
        }
    }
    Log(id, "---- %s End ----", name);
}

}  // namespace QUORCalibrationLibrary
