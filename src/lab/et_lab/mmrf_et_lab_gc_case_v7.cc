// The steps of a GC search that the GC and the PA-bias lab items share: the trial's GC codes
// into the phone's ET calibration start, the frequency a test case is measured at (with the
// row whose only frequency sits under sub-band 0), and one test case: delay search, delay
// offset, PUSCH, measurement and judgement of its slot.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

// Where the NR Tx step result holds its SEM block (laid out as the LTE one).
constexpr size_t kNrSemBlockAt = 400;

}  // namespace

// Reads the GC tables by i, the route's position in the manual route list, while SetGC gets the
// route number stored there. The tables in gc must therefore be laid out in the order of
// manualCompRoute. Fail does not return, so a refusal ends the trial with the earlier routes and
// bandwidths already patched.
void CMmrfEtLabCommonV7::SetTrialGc(const EtLabGCSetting& gc, uint32_t trial, bool paBiasItem) {
    const uint32_t id = GetHandleId();
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    for (uint32_t i = 0; i < common.manualCompRouteNum[m_ratSel]; ++i) {
        const uint16_t route = common.manualCompRoute[m_ratSel][i];
        for (uint32_t f = 0; f < et_lab::kFrontEndBws; ++f) {
            if (m_FEBWFlag[f] == 0) {
                Log(id, "SetGC by pass febwIdx = %d", static_cast<int>(f));
                continue;
            }
            // Starts at zero for each bandwidth, so sub-bands at or beyond gc_count are sent as
            // code 0 and not as leftovers of the bandwidth before. gc_count must not exceed
            // kSubBands, the size of this array.
            uint8_t codes[et_lab::kSubBands] = {};
            const uint8_t n = gc.gc_count[i][f];
            if (!paBiasItem) {
                Log(id, "SetGC subbandNum  = %d", n);
            }
            for (uint32_t k = 0; k < n; ++k) {
                const float value =
                    et_lab_gc::GcOfTrial(gc.initial_gc[i][f][k], gc.delta_gc[i][f][k], trial);
                // The settings reader refused every GC whose code would wrap.
                codes[k] = et_lab_gc::GcCode(value).value_or(0);
                if (paBiasItem) {
                    Log(id, "Prepare subbandGc[%d] = %d; float_gc = %f", static_cast<int>(k),
                        codes[k], static_cast<double>(value));
                } else {
                    Log(id, "subbandGc[%d] = %d", static_cast<int>(k), codes[k]);
                }
            }
            // One call carries the codes of the whole bandwidth, so it has to follow the loop that
            // fills them.
            const bool set = SetGC(route, f, codes);
            Log(id, "SetGC route = %d, febw = %d, success = %d", route, static_cast<int>(f),
                set ? 1 : 0);
            // Measured on, the trial would report a GC the phone never received.
            if (!set) {
                Fail(3000, "Tool - Tool flow exception, please contact tool owner");
            }
        }
    }
}

// Works on one row c of the route's frequency table and may rewrite that row. The caller owns
// `special`, one flag per row, and must clear it first, because it is written here just for a
// sub-band 0 that has a frequency. Sub-band 0 of a row has to be asked before sub-band 3, or the
// move to sub-band 3 never happens.
uint32_t CMmrfEtLabCommonV7::GcCaseFrequency(uint32_t i, uint32_t f, uint32_t s, uint32_t c,
                                             bool* special) {
    const uint32_t id = GetHandleId();
    EtLabRouteInfo& route = m_sRouteInfoUse[i][f];
    uint32_t freq = route.freqTblKhz[c][s];
    if (s == 0 && freq != 0) {
        bool other = false;
        for (uint32_t k = 1; k < et_lab::kSubBands && !other; ++k) {
            other = route.freqTblKhz[c][k] != 0;
        }
        // With 1950000 under sub-band 0 and zeros elsewhere, the flag becomes true and this call
        // returns 0, so the caller skips sub-band 0. With a second frequency in the row the flag
        // is false and 1950000 is returned as it stands.
        special[c] = !other;
        if (!other) {
            Log(id,
                "Handle special case: m_sRouteInfoUse[routeIdx: %d][febwIdx: %d].freq_tbl_khz"
                "[cbwIdx: %d][subbandIdx: 0]",
                static_cast<int>(i), static_cast<int>(f), static_cast<int>(c));
            freq = 0;
        }
    } else if (s == 3 && special[c]) {
        // A row with its only frequency under sub-band 0 is measured as sub-band 3.
        freq = route.freqTblKhz[c][0];
        // Moves the entry, so code that reads the table later, such as the delay search or the
        // log, finds the frequency under sub-band 3. In the example the row then holds 0 under
        // sub-band 0 and 1950000 under 3. The flag stays set, and a further call for sub-band 3
        // would read the emptied entry, so it must be cleared before the row is walked again.
        route.freqTblKhz[c][3] = freq;
        route.freqTblKhz[c][0] = 0;
        Log(id, "Run subband3 gc with subband0 frequency: %d", static_cast<int>(freq));
    }
    return freq;
}

// Depends on m_curLutIdx, which must be set to the LUT under test before the call. The result is
// empty when the table has no allocation for this bandwidth and pattern, and callers have to check
// for that.
std::optional<et_lab_gc::GcRbSetting> CMmrfEtLabCommonV7::GcRbSettingOf(uint32_t bwIdx,
                                                                        uint8_t pattern) const {
    const bool lte = m_ratSel == 0;
    // The pattern switch exists for NR and is kept per LUT: index 1 reads the second entry, any
    // other index the first.
    const bool special = !lte && m_ETLabCommonSetting.NRPatternLUT[m_curLutIdx == 1 ? 1 : 0] != 0;
    std::optional<et_lab_gc::GcRbSetting> rb =
        et_lab_gc::GcSearchRbSetting(lte, bwIdx, pattern, special);
    // NR cases transmit on a single carrier, so whatever the table gave for the second one is
    // cleared.
    if (rb && !lte) {
        rb->sccRbLength = 0;
        rb->sccRbStart = 0;
    }
    return rb;
}

// Band 0 marks a place without a route, and tc is then left untouched. On success just the trial,
// place, band and route are filled in; the caller still has to set the sub-band, the bandwidth and
// pattern entries, bwIdx, the frequency and the RF gain.
bool CMmrfEtLabCommonV7::GcTestCaseOn(uint32_t t, uint32_t r, uint32_t l, uint32_t b,
                                      GcTestCase* tc) const {
    const EtLabRouteInfo& route = m_sRouteInfoUse[r][b];
    if (route.band == 0) {
        Log(GetHandleId(), "No ET lab route for route index %d FE-BW %d: skipped",
            static_cast<int>(r), static_cast<int>(b));
        return false;
    }
    tc->trial = t;
    tc->routeIdx = r;
    tc->lut = l;
    tc->febw = b;
    tc->band = route.band;
    tc->compRoute = route.compRoute;
    return true;
}

// Passes list positions, not route numbers, and applies neither m_FEBWFlag nor the check for an
// offered route, so the visitor must filter those itself. It does not move m_curLutIdx either.
// With two routes, two enabled sub-bands and one LUT, it makes 4 * kFrontEndBws visits.
void CMmrfEtLabCommonV7::ForEachSearchedPlace(
    const std::function<void(uint32_t routeIdx, uint32_t subband, uint32_t lut, uint32_t febw)>&
        visit) const {
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    for (uint32_t r = 0; r < common.manualCompRouteNum[m_ratSel]; ++r) {
        for (uint32_t s = 0; s < et_lab::kSubBands; ++s) {
            if (common.manualSubband[m_ratSel][s] == 0) {
                continue;
            }
            for (uint32_t l = 0; l < et_lab::kLuts; ++l) {
                if (!SearchesLut(l)) {
                    continue;
                }
                for (uint32_t b = 0; b < et_lab::kFrontEndBws; ++b) {
                    visit(r, s, l, b);
                }
            }
        }
    }
}

void CMmrfEtLabCommonV7::LogInvalidGcCase(const GcTestCase& tc) {
    const uint32_t id = GetHandleId();
    const EtLabRouteInfo& route = m_sRouteInfoUse[tc.routeIdx][tc.febw];
    // Folds the bandwidth index into a row of the route's frequency table: 13 gives row 1.
    const uint32_t c = tc.bwIdx % 6;
    Log(id, "Frequency is invalid. By pass this case: Band(%d) route(%d) lutIdx(%d) etmIdx(%d)",
        tc.band, tc.compRoute, static_cast<int>(tc.lut), static_cast<int>(tc.bwIdx));
    Log(id,
        "Info: m_sRouteInfoUse[routeIdx: %d][febwIdx: %d].band(%d), comp_route(%d), "
        "bw_boundary_khz(%d)",
        static_cast<int>(tc.routeIdx), static_cast<int>(tc.febw), tc.band, tc.compRoute,
        static_cast<int>(route.bwBoundaryKhz));
    Log(id,
        "Info: m_sRouteInfoUse[routeIdx: %d][febwIdx: %d].freq_tbl_khz[cbwIdx: %d][subbandIdx: "
        "%d] = %d ----",
        static_cast<int>(tc.routeIdx), static_cast<int>(tc.febw), static_cast<int>(c),
        static_cast<int>(tc.subband), static_cast<int>(route.freqTblKhz[c][tc.subband]));
}

// Expects m_curLutIdx to equal tc.lut already, since the RB setting follows the member while
// power, delay offset and results follow tc.lut. The slot must start zeroed, because a power of
// 0.0 in it means not measured yet. The order is fixed: find the delay, write it to the phone,
// start the tester, transmit, fetch, stop, then judge.
void CMmrfEtLabCommonV7::MeasureGcTestCase(const EtLabGCSetting& gc, const GcTestCase& tc,
                                           GcSettings* settings, std::vector<uint32_t>* seen,
                                           GCSearchSlot* out, bool paBiasItem) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Owner().CheckIfUserTerminate();
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    ETLabDelaySetting& delay = m_ETLabDelaySetting[m_ratSel];
    // Flat test number, used for the log: with 3 patterns, bandwidth entry 2 and pattern entry 1
    // give 7.
    const uint32_t x = gc.gc_search_pattern_count * tc.bwEntry + tc.patternEntry;
    const uint8_t pattern = gc.gc_search_pattern[tc.patternEntry];
    const std::optional<et_lab_gc::GcRbSetting> rb = GcRbSettingOf(tc.bwIdx, pattern);
    if (!rb) {
        // The settings reader refused such cases; one here is a flow fault.
        Fail(3000, "Tool - Tool flow exception, please contact tool owner");
    }
    const uint32_t g = rb->grpIdx;
    const uint16_t rbLength = rb->rbLength, rbStart = rb->rbStart;
    const uint16_t sccRbLength = rb->sccRbLength, sccRbStart = rb->sccRbStart;
    // g counts within one front-end bandwidth, G is the row over the bandwidths together. The
    // stored results, target power and RB tables are read by G; the seen list, the manual RB case
    // and the delay offset take g. Swapping them would pick another bandwidth's row.
    const uint32_t G = et_lab_gc::GroupDelayTableRow(tc.febw, g);
    if (paBiasItem) {
        Log(id, "testIdx = %d, febwIdx = %d", static_cast<int>(x), static_cast<int>(tc.febw));
        Log(id, "etmIdx = %d , patternIdx = %d", static_cast<int>(tc.bwIdx), pattern);
        Log(id, "grpdlyIdx = %d , grpdlyIdxAll = %d", static_cast<int>(g), static_cast<int>(G));
    } else {
        Log(id, "TestIdx = %d", static_cast<int>(x));
        Log(id, "etmIdx = %d , patternIdx = %d", static_cast<int>(tc.bwIdx), pattern);
        Log(id, "febwIdx = %d , grpdlyIdx = %d", static_cast<int>(tc.febw), static_cast<int>(g));
    }
    Log(id, "rbLength = %d , rbStart = %d", rbLength, rbStart);

    GCSearchSlot& slot = *out;
    // The PA-bias item keeps its searched indices in eight slots that start at 0, so after the
    // first pattern an index 0 always counts as searched.
    const bool repeat = std::find(seen->begin(), seen->end(), g) != seen->end() ||
                        (paBiasItem && tc.patternEntry > 0 && g == 0);
    if (repeat) {
        Log(id, "SKIP this round for GrpdlyIdx%d", static_cast<int>(g));
    } else {
        seen->push_back(g);
    }
    // A slot that already holds a measured power keeps the stored delay and is measured again
    // without a new search.
    if (!repeat && slot.tx_result[0] == 0.0) {
        // Narrows the search to this one case by overwriting entry 0 of the manual lists, from
        // which GrpDlySearchScope then works out the scope. The entry counts are not touched, and
        // the member settings keep these values after the call.
        delay.manualBW[0] = static_cast<uint8_t>(tc.febw);
        delay.manualRBCase[0] = static_cast<uint8_t>(g);
        GrpDlySearchScope();
        // Trial 0 runs the pre-search if fast search is on. Later trials skip it and reuse the
        // optimum stored last for this place: a stored -3 is copied to the suboptimal delay before
        // the main search. The copy must come first, as the main search renews the optimum. The
        // fast search flag stays set afterwards.
        if (tc.trial == 0) {
            if (delay.fastSearchFlag != 0) {
                EtPathDelaySearch(true, *settings);
            }
        } else {
            delay.fastSearchFlag = 1;
            EtLabDelayResult& found = ResultAt(tc.routeIdx, tc.subband, G);
            found.subOptimalDelay[tc.lut] = found.optimalDelay[tc.lut];
            if (paBiasItem) {
                Log(id, "Set m_ETLabDelaySetting[%d].DelayFastSearch to true",
                    static_cast<int>(m_ratSel));
                Log(id, "suboptimalDly = %d", found.subOptimalDelay[tc.lut]);
            }
        }
        EtPathDelaySearch(false, *settings);
    }
    // Also reached when the search was skipped; D is then the delay an earlier search stored for
    // the same row.
    const int32_t D = ResultAt(tc.routeIdx, tc.subband, G).optimalDelay[tc.lut];
    // Must precede the PUSCH, so that the phone transmits with the delay that the slot reports.
    SetEtDelayOffset(tc.band, tc.compRoute, static_cast<uint16_t>(tc.lut), static_cast<uint16_t>(g),
                     static_cast<int16_t>(D), static_cast<uint8_t>(tc.febw), tc.freqKhz);
    double p1 = 0.0, p2 = 0.0;
    GetEtLabTargetPower(tc.lut, G, tc.band, tc.compRoute, &p1, &p2);

    // These pointers refer into the result structs below, which are declared outside the branches
    // so that they are still alive when the slot is filled.
    const uint8_t* sem = nullptr;
    bool semFlagged = false;
    const double* tx = nullptr;
    double evm = 0.0;
    S_NR_ET_TUNING_RESULT nrResult{};
    S_LTE_ET_TUNING_RESULT lteResult{};
    if (m_ratSel == 1) {
        NrPuschDlFrequencyRequest query{};
        query.band = tc.band;
        query.ulFrequencyKhz = tc.freqKhz;
        query.one = 1;
        query.txRoute = tc.compRoute;
        const uint32_t dlFreq = QueryDownlinkFreq(query);
        const auto mhz = static_cast<uint8_t>(et_lab::BandwidthMhz(tc.bwIdx));
        const bool wide = tc.bwIdx > 10;
        S_NR_ET_TUNING_SETUP setup;
        NRSetupInsCmd(tc.band, mhz, wide, rbLength, rbStart, tc.freqKhz, dlFreq,
                      static_cast<float>(p1), &setup);
        // Set after NRSetupInsCmd has filled the struct, so that its values cannot replace these.
        setup.evm = 1;
        setup.sem = 1;
        // The tester is started before the phone transmits and read afterwards; the same setup
        // struct goes to both calls and must stay unchanged in between.
        Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, &setup);
        EtLabNrPuschReq pusch;
        // The request carries the band (not the wide flag) as every other NR PUSCH does.
        SetupNRPuschTxCmd(tc.band, mhz, tc.compRoute, static_cast<int8_t>(tc.lut),
                          static_cast<int8_t>(et_lab::RbEtmOf(G).etmIdx), p1, tc.freqKhz, rbLength,
                          rbStart, &pusch);
        ExecuteNRPuschTxCmd(pusch);
        Log(id,
            "*** Band: %d, Route: %d, isLeftRB: %d, GrpDly Index: %d, Subband Index: %d, "
            "Frequency: %d, Delay: %d, Power: %f) ***",
            tc.band, tc.compRoute, 1, static_cast<int>(g), static_cast<int>(tc.subband),
            static_cast<int>(tc.freqKhz), D, p1);
        const int fetched =
            ReturnedCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &setup, &nrResult);
        if (fetched == -1) {
            LogError(id, "VANTIX_NR_ET_Tuning_TxStepFetch_r() fail");
            // Fail does not return, so the transmission has to be stopped first or the phone would
            // be left in test mode.
            StopTestMode();
            Fail(5002, "Instrument - Fetch uplink signal failed");
        }
        CheckFetch(fetched, "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        sem = reinterpret_cast<const uint8_t*>(&nrResult) + kNrSemBlockAt;
        semFlagged = sem[0] != 0;
        // The copy into the slot runs on from this field, so the doubles behind it must stay in
        // the order power, two ACLR readings, two UTRA1 readings. The LTE result is used the same
        // way.
        tx = &nrResult.measuredPowerDbm;
        evm = nrResult.evmPercent;
    } else {
        // The LTE structs count in units of 100 kHz: 1950000 kHz becomes 19500, and a remainder is
        // dropped.
        const uint32_t freq100 = tc.freqKhz / 100;
        S_LTE_ET_TUNING_SETUP setup;
        // The GC case measures as the determine mode asks (only the delay search's own steps
        // always measure without the downlink).
        LTESetupInsCmd(tc.band, true, G, freq100, p1, GetLabMeasureMode(2), &setup);
        // Replaces the allocation of the group-delay case by that of the GC pattern. The phone
        // request below gets the same four values, otherwise the tester would measure RBs the
        // phone does not send. A byte is enough, as an LTE carrier has at most 100 RBs.
        setup.rbStart[0] = static_cast<uint8_t>(rbStart);
        setup.rbStart[1] = static_cast<uint8_t>(sccRbStart);
        setup.rbLength[0] = static_cast<uint8_t>(rbLength);
        setup.rbLength[1] = static_cast<uint8_t>(sccRbLength);
        Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, &setup);
        EtLabLtePuschReq pusch;
        SetupLTEPuschTxCmd(&pusch, tc.band, tc.compRoute, true, G, freq100, et_lab::PowerX256(p1),
                           et_lab::PowerX256(p2));
        pusch.carriers[0].rbStart = static_cast<uint8_t>(rbStart);
        pusch.carriers[0].rbLength = static_cast<uint8_t>(rbLength);
        pusch.carriers[1].rbStart = static_cast<uint8_t>(sccRbStart);
        pusch.carriers[1].rbLength = static_cast<uint8_t>(sccRbLength);
        // A TDD band shares one frequency for both directions, so the uplink value is reused; for
        // other bands the downlink frequency is looked up.
        if (common.determineMode[m_ratSel] >= 3) {
            // EVM and SEM need the downlink: its flag and frequency sit at bytes 29 and 30 of
            // the request, in the primary carrier's spare bytes.
            const auto dl =
                static_cast<uint16_t>(et_lab::IsLteTddBand(tc.band)
                                          ? pusch.carriers[0].ulFrequency100Khz
                                          : GetDownlinkFreq(tc.band, setup.ulFrequency100Khz[0]));
            pusch.carriers[0].reserved3[3] = 1;
            // Copied bytewise because the target is a pair of spare bytes and not a 16-bit field.
            std::memcpy(&pusch.carriers[0].reserved3[4], &dl, sizeof dl);
        }
        ExecuteLTEPuschTxCmd(pusch);
        Log(id,
            "*** Band: %d, Route: %d, isLeftRB: %d, GrpDly Index: %d, Subband Index: %d, "
            "Frequency: (PCC, SCC) = (%d, %d), Delay: %d, Power: (PCC, SCC) = (%f, %f) ***",
            tc.band, tc.compRoute, 1, static_cast<int>(g), static_cast<int>(tc.subband),
            pusch.carriers[0].ulFrequency100Khz, pusch.carriers[1].ulFrequency100Khz, D, p1, p2);
        const int fetched =
            ReturnedCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &setup, &lteResult);
        if (fetched == -1) {
            LogError(id, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r() fail");
            StopTestMode();
            Fail(5002, "Instrument - Fetch uplink signal failed");
        }
        CheckFetch(fetched, "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
        sem = reinterpret_cast<const uint8_t*>(lteResult.sem);
        semFlagged = lteResult.sem[0] != 0.0;
        tx = &lteResult.txPowerDbm;
        evm = lteResult.evmPercent;
    }
    std::memcpy(slot.sem_result, sem, sizeof slot.sem_result);
    std::memcpy(slot.tx_result, tx, sizeof slot.tx_result);
    slot.aclr_worst = et_lab::WorseReading(slot.tx_result[1], slot.tx_result[2]);
    slot.utra1_worst = et_lab::WorseReading(slot.tx_result[3], slot.tx_result[4]);
    slot.evm_rms = evm;
    const uint8_t mode = common.determineMode[m_ratSel];
    // Has to run before StopTestMode, while the phone still transmits. In other modes current and
    // pass_current keep what the slot held. A reading of 0.35 A is stored as 350.
    if (mode == 2 || mode == 3) {
        S_PSU_CURRENT_RECORD current{};
        Calls().VANTIX_PSU_MeasureCurrent_r(handle, &current);
        // The supply reads amperes; the current spec is in mA.
        slot.current = current.currentA * 1000.0;
        slot.pass_current = slot.current < common.specCurrent[m_ratSel] ? 1 : 0;
    }
    StopTestMode();
    // Reached after a successful fetch; a failed one leaves through Fail and the slot stays
    // unmarked.
    slot.measured = 1;
    slot.target_pwp = p1;
    // Keeps the low byte as a signed value: -3 becomes 253 and then -3 again. Delays must lie
    // within -128 to 127 to survive this.
    slot.delay = static_cast<int8_t>(D & 0xFF);
    // The limits are strict: with a spec of -36, a worst ACLR of -38.2 passes and exactly -36
    // fails. A NaN reading fails as well, since the comparison is then false.
    slot.pass_aclr = slot.aclr_worst < common.specACLR[m_ratSel] ? 1 : 0;
    slot.pass_utra1 = slot.utra1_worst < common.specUTRA1[m_ratSel] ? 1 : 0;
    slot.pass_evm = slot.evm_rms < common.specEVM[m_ratSel] ? 1 : 0;
    bool semPass = true;
    for (int k = 0; k < 8; ++k) {
        // A NaN margin never passes.
        const double m = et_lab::SemMargin(slot.sem_result, k);
        // All eight margins must hold, and here equality passes. With a spec of 1.0, a margin of
        // -2.5 gives 2.5 and passes, while -0.4 gives 0.4 and fails the whole mask.
        semPass = semPass && -m >= common.specSEM[m_ratSel];
    }
    slot.pass_sem = semPass ? 1 : 0;
    slot.rf_gain = tc.rfGain;
    Log(id, "optimalDly = %d", slot.delay);
    // Logs the flag delivered with the tester's SEM block, whereas pass_sem comes from the margins
    // against the configured spec, so the two can differ.
    Log(id, "SEM PASS = %d", semFlagged ? 0 : 1);
    Log(id, "TxPwr = %f", slot.tx_result[0]);
    Log(id, "ACLR = %f, %f", slot.tx_result[1], slot.tx_result[2]);
    Log(id, "EVM = %f", slot.evm_rms);
}

}  // namespace QUORCalibrationLibrary
