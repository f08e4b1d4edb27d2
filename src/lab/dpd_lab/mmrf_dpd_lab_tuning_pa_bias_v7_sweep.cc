// The DPD lab PA-bias sweep: per code word and supply step the phone calibrates DPD again, then
// every route, power level, FE bandwidth, sub-band, bandwidth case and RB pattern is
// transmitted and measured into its slot of the results table.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/dpd_lab/mmrf_dpd_lab_tuning_pa_bias_v7.h"
#include "lab/et_lab/et_lab_tables.h"

namespace QUORCalibrationLibrary {

namespace {

// Where the blocks sit in the NR Tx step result and in the LTE ET tuning result.
constexpr size_t kNrPowerBlockAt = 344;
constexpr size_t kNrSemBlockAt = 400;
constexpr size_t kLtePowerBlockAt = 136;
constexpr size_t kLteSemBlockAt = 0;
// The group-delay cases of FE bandwidth 1 and 2 follow those of the narrower ones.
constexpr uint32_t kGroupDelayOffset[kLabFeBandwidths] = {0, 17, 51};

}  // namespace

void CMmrfDpdLabTuningPaBiasV7::RunPaBias(uint32_t iteration) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::RunPaBias");
    (void)iteration;
    const LabCommonSetting& common = *m_labCommonSetting;
    for (uint16_t cw = 0; cw < m_totalCwNum; ++cw) {
        Owner().CheckIfUserTerminate();
        m_util.SetPaBias(cw);
        for (uint16_t v = 0; v < m_totalVccNum; ++v) {
            Owner().CheckIfUserTerminate();
            SetDpdVcc(v);
            SetPartialCommand();
            StartDpdCalibration();
            for (uint32_t r = 0; r < common.manualCompRouteNum; ++r) {
                for (uint32_t p = 0; p < kPaBiasPowerLevels; ++p) {
                    if (!PowerInUse(p)) {
                        continue;
                    }
                    if (v >= m_powerSetting[p].vccCount) {
                        Log(id, "No more vcc to run for m_powerSetting[%d], size: %d",
                            static_cast<int>(p), m_powerSetting[p].vccCount);
                        continue;
                    }
                    for (uint32_t f = 0; f < kLabFeBandwidths; ++f) {
                        if (m_febwFlag[f] == 0) {
                            continue;
                        }
                        if (cw >= m_util.GetPaBiasCodeWordNum(r, f)) {
                            Log(id, "Skip cwIdx(%d) for routeIdx(%d) febwIdx(%d)", cw,
                                static_cast<int>(r), static_cast<int>(f));
                            continue;
                        }
                        const PaBiasFreqInfo& freq = *m_util.GetPaBiasFreqUse(r, f);
                        for (uint32_t s = 0; s < kLabSubBands; ++s) {
                            if (common.manualIsNeedSubbandIndex[s] != 1) {
                                continue;
                            }
                            Owner().CheckIfUserTerminate();
                            Log(id, "Running routeIdx(%d) pwrIdx(%d) febwIdx(%d) subbandIdx(%d)",
                                static_cast<int>(r), static_cast<int>(p), static_cast<int>(f),
                                static_cast<int>(s));
                            for (uint32_t c = 0; c < common.manualBwCaseNum[f]; ++c) {
                                TestCase tc{};
                                tc.routeIdx = r;
                                tc.pwr = p;
                                tc.febw = f;
                                tc.subband = s;
                                tc.cw = cw;
                                tc.vcc = v;
                                tc.bwCase = c;
                                tc.band = freq.band;
                                tc.compRoute = freq.compRoute;
                                tc.bwMhz = common.manualBwCase[f][c];
                                tc.bwIdx = m_util.GetBandwidthIndex(tc.bwMhz);
                                const uint32_t raw = freq.subBandKhz[s];
                                if (raw == 0) {
                                    Log(id,
                                        "PaBiasFreq is invalid. By pass this case: Band(%d) "
                                        "route(%d) pwrIdx(%d) etmIdx(%d)",
                                        tc.band, tc.compRoute, static_cast<int>(p), tc.bwIdx);
                                    continue;
                                }
                                double low = 0.0, high = 0.0, centre = 0.0;
                                const bool known = m_util.IsLte()
                                                       ? ILte3gppInterface::GetUlFreqRange(
                                                             tc.band, &low, &high, &centre)
                                                       : INr3gppInterface::GetUlFreqRange(
                                                             tc.band, &low, &high, &centre);
                                if (!known) {
                                    Fail(3000, "");
                                }
                                const uint32_t fitted =
                                    dpd_lab::FitIntoBand(raw, et_lab::BandwidthMhz(tc.bwIdx),
                                                         low * 1000.0, high * 1000.0);
                                tc.freqKhz = ConvertPaBiasFreq(fitted, raw);
                                for (uint32_t k = 0; k < common.manualPatternCaseNum; ++k) {
                                    tc.patternIdx = k;
                                    MeasureTestCase(tc);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    m_util.ResetPaBias();
}

void CMmrfDpdLabTuningPaBiasV7::MeasureTestCase(const TestCase& tc) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Owner().CheckIfUserTerminate();
    const LabCommonSetting& common = *m_labCommonSetting;
    const uint32_t t = common.manualPatternCaseNum * tc.bwCase + tc.patternIdx;
    const uint8_t pattern = common.manualPatternCase[tc.patternIdx];
    uint16_t rbLength = 0, rbStart = 0, sccRbLength = 0, sccRbStart = 0;
    int8_t grpdlyIdx = 0;
    m_util.GetRbSetting(tc.bwIdx, pattern, &rbLength, &rbStart, &sccRbLength, &sccRbStart,
                        &grpdlyIdx);
    const auto grpdlyIdxInAll =
        static_cast<uint16_t>(static_cast<uint32_t>(grpdlyIdx) + kGroupDelayOffset[tc.febw]);
    Log(id,
        "testIdx(%d) febwIdx(%d) etmIdx(%d) patternIdx(%d) grpdlyIdx(%d) grpdlyIdxInAll(%d) "
        "rbLength(%d) rbStart(%d) rbLengthScc(%d) rbStartScc(%d)",
        static_cast<int>(t), static_cast<int>(tc.febw), tc.bwIdx, pattern, grpdlyIdx,
        grpdlyIdxInAll, rbLength, rbStart, sccRbLength, sccRbStart);

    const bool lte = m_util.IsLte();
    if (lte) {
        PresetInstrumentForLTE(tc.compRoute, tc.band, grpdlyIdxInAll);
    } else {
        PresetInstrumentForNR(tc.compRoute, tc.band, et_lab::RbEtmOf(grpdlyIdxInAll).etmIdx);
    }
    char section[kSectionNameSize] = {};
    GetIniSectionName(tc.band, tc.compRoute, tc.febw, section);
    double pcc = 0.0, scc = 0.0, target = 0.0;
    m_util.GetTargetTxPower(static_cast<uint16_t>(tc.pwr), grpdlyIdxInAll, tc.band, tc.compRoute,
                            section, &pcc, &scc, &target);

    PaBiasResult& cell = Set(tc.routeIdx, tc.subband, tc.febw)->cells[tc.pwr][tc.cw][tc.vcc];
    const uint8_t* result = nullptr;
    size_t powerAt = 0, semAt = 0, evmAt = 0;
    S_NR_ET_TUNING_RESULT nrResult{};
    S_LTE_ET_TUNING_RESULT lteResult{};
    int32_t fetched = 0;
    try {
        if (!lte) {
            NrPuschDlFrequencyRequest query{};
            query.band = tc.band;
            query.ulFrequencyKhz = tc.freqKhz;
            query.one = 1;
            query.txRoute = tc.compRoute;
            const uint32_t dl = m_util.QueryDownlinkFreq(query);
            const auto mhz = static_cast<uint16_t>(std::trunc(tc.bwMhz));
            S_NR_ET_TUNING_SETUP setup{};
            m_util.NRSetupInsCmd(tc.band, mhz, tc.bwIdx > 10 ? 1 : 0, rbLength, rbStart, tc.freqKhz,
                                 dl, static_cast<float>(pcc), setup);
            setup.evm = 1;
            setup.sem = 1;
            Calls().VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, &setup);
            EtLabNrPuschReq pusch{};
            m_util.SetupNRPuschTxCmd(tc.band, mhz, tc.compRoute,
                                     et_lab::RbEtmOf(grpdlyIdxInAll).etmIdx, pcc, tc.freqKhz,
                                     rbLength, rbStart, pusch);
            m_util.ExecuteDutTxCmd(pusch);
            Log(id,
                "*** Band: %d, Route: %d, GrpDly Index: %d, Subband Index: %d, paBiasFreq: %d, "
                "pccTxpwr: %f, sccTxpwr: %f) ***",
                tc.band, tc.compRoute, grpdlyIdx, static_cast<int>(tc.subband),
                static_cast<int>(tc.freqKhz), pcc, scc);
            fetched = ReturnedCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &setup, &nrResult);
            result = reinterpret_cast<const uint8_t*>(&nrResult);
            powerAt = kNrPowerBlockAt;
            semAt = kNrSemBlockAt;
            evmAt = offsetof(S_NR_ET_TUNING_RESULT, evmPercent);
        } else {
            const auto f100 = static_cast<uint16_t>(tc.freqKhz / 100);
            S_LTE_ET_TUNING_SETUP setup{};
            m_util.LTESetupInsCmd(tc.band, grpdlyIdxInAll, f100, pcc, m_util.GetMeasurementMode(2),
                                  setup);
            setup.rbStart[0] = static_cast<uint8_t>(rbStart);
            setup.rbLength[0] = static_cast<uint8_t>(rbLength);
            setup.rbStart[1] = static_cast<uint8_t>(sccRbStart);
            setup.rbLength[1] = static_cast<uint8_t>(sccRbLength);
            Calls().VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, &setup);
            EtLabLtePuschReq pusch{};
            // The record's powers are signed 1/256 dB; their bits travel in the u16 parameters.
            m_util.SetupPuschTxCmd(pusch, tc.band, tc.compRoute, grpdlyIdxInAll, f100,
                                   static_cast<uint16_t>(et_lab::PowerX256(pcc)),
                                   static_cast<uint16_t>(et_lab::PowerX256(scc)));
            pusch.carriers[0].rbStart = static_cast<uint8_t>(rbStart);
            pusch.carriers[0].rbLength = static_cast<uint8_t>(rbLength);
            pusch.carriers[1].rbStart = static_cast<uint8_t>(sccRbStart);
            pusch.carriers[1].rbLength = static_cast<uint8_t>(sccRbLength);
            m_util.ExecuteLTEPuschTxCmd(pusch);
            Log(id,
                "*** Band: %d, Route: %d, isLeftRB: %d, GrpDly Index: %d, Subband Index: %d, "
                "Frequency: (PCC, SCC) = (%d, %d), Power: (PCC, SCC) = (%f, %f), Target Power: "
                "%f ***",
                tc.band, tc.compRoute, 1, grpdlyIdx, static_cast<int>(tc.subband),
                pusch.carriers[0].ulFrequency100Khz, pusch.carriers[1].ulFrequency100Khz, pcc, scc,
                target);
            fetched =
                ReturnedCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &setup, &lteResult);
            result = reinterpret_cast<const uint8_t*>(&lteResult);
            powerAt = kLtePowerBlockAt;
            semAt = kLteSemBlockAt;
            evmAt = offsetof(S_LTE_ET_TUNING_RESULT, evmPercent);
        }
        // Either failure stops the transmission below, before the error leaves.
        if (fetched == -1) {
            Fail(5002, "");
        }
        if (fetched != 0) {
            // A fetch that failed otherwise holds no measurement either.
            CheckInstrumentResult(fetched, lte ? "VANTIX_LTE_ET_TUNING_V7_FetchResult_r"
                                               : "VANTIX_NR_ET_Tuning_TxStepFetch_r");
        }
        std::memcpy(cell.txResult[t], result + powerAt, sizeof cell.txResult[t]);
        std::memcpy(cell.semResult[t], result + semAt, sizeof cell.semResult[t]);
        std::memcpy(&cell.evm[t], result + evmAt, sizeof cell.evm[t]);
        cell.aclrWorst[t] = et_lab::WorseReading(cell.txResult[t][1], cell.txResult[t][2]);
        cell.utraWorst[t] = et_lab::WorseReading(cell.txResult[t][3], cell.txResult[t][4]);
        if (common.determineMode == 2 || common.determineMode == 3) {
            S_PSU_CURRENT_RECORD current{};
            Calls().VANTIX_PSU_MeasureCurrent_r(handle, &current);
            // The supply reads amperes; the current limit is in mA.
            cell.current[t] = current.currentA * 1000.0;
            cell.currentPass[t] = cell.current[t] < common.specCurrent ? 1 : 0;
        }
    } catch (...) {
        // Best effort: a failing stop must not replace the error that ended the test.
        StopTestModeQuietly();
        throw;
    }
    m_util.StopTestMode();
    cell.valid = 1;
    cell.targetPower[t] = target;
    cell.aclrPass[t] = cell.aclrWorst[t] < common.specACLR ? 1 : 0;
    cell.utraPass[t] = cell.utraWorst[t] < common.specUTRA ? 1 : 0;
    cell.evmPass[t] = cell.evm[t] < common.specEVM ? 1 : 0;
    bool semPass = true;
    for (int k = 0; k < 8; ++k) {
        // A margin that is no number never passes.
        semPass = semPass && -et_lab::SemMargin(cell.semResult[t], k) >= common.specSEM;
    }
    cell.semPass[t] = semPass ? 1 : 0;
    Log(id, "Test case result: SEM PASS = %d, TxPwr = %f, ACLR = %f, %f, EVM = %f",
        cell.semResult[t][0] == 0 ? 1 : 0, cell.txResult[t][0], cell.txResult[t][1],
        cell.txResult[t][2], cell.evm[t]);
}

}  // namespace QUORCalibrationLibrary
