// The RF KPI test of the functionality check: one PUSCH configuration measured repeatedly,
// judged, retried on failure.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/func_check/mmrf_func_check.h"
#include "lab/smart/smart_char_rules.h"
#include "portable/operator_message.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using func_check::FuncCheckTestCase;
using func_check::KpiResult;

namespace {

constexpr uint16_t kPuschHeader = 4096;
constexpr int kCarrierBlock = 26;
constexpr int kEvmFlagAt = 29;
constexpr int kDownlinkAt = 30;

bool IsLteTddBand(uint16_t band) {
    return band >= 33 && band <= 54;
}

uint8_t Bit(uint8_t bitMap) {
    return bitMap != 0 ? 1 : 0;
}

uint8_t LteBwIdx(double mhz) {
    return smart_char::LteBandwidthIndex(mhz).value_or(smart_char::kLteBandwidthFallback);
}

}  // namespace

void CMmrfFuncCheck::StopTestModeQuietly() {
    try {
        StopTestMode();
    } catch (const CQuorErrorStatus& status) {
        LogError(GetHandleId(), "StopTestMode failed: %s", status.GetDetail());
    }
}

namespace {

// The repeats of a fetch as the judgement reads them; both RATs' records hold the same values
// at their own places.
template <class Result>
std::vector<func_check::Measurement> ToMeasurements(const Result& buffer, size_t n) {
    std::vector<func_check::Measurement> measurements(n);
    for (size_t i = 0; i < n; ++i) {
        const auto& m = buffer.measurements[i];
        func_check::Measurement& to = measurements[i];
        std::copy(std::begin(m.semLeftDbm), std::end(m.semLeftDbm), to.semLeft);
        std::copy(std::begin(m.semRightDbm), std::end(m.semRightDbm), to.semRight);
        to.powerDbm = m.txPowerDbm;
        std::copy(std::begin(m.aclrDbc), std::end(m.aclrDbc), to.aclr);
        to.evmPct = m.evmPercent;
    }
    return measurements;
}

}  // namespace

void CMmrfFuncCheck::FetchFailed(const char* line) {
    LogError(GetHandleId(), "%s", line);
    StopTestModeQuietly();
    Throw(5002, line);
}

void CMmrfFuncCheck::SetupLteKpiConfig(const FuncCheckTestCase& tc, uint8_t bwIdx,
                                       S_LTE_DPD_KPI_CONFIG* c) {
    std::memset(c, 0, sizeof *c);
    c->delayMeasTimeMs = m_instrDelayMeasTime;
    c->measIntervalMs = m_instrMeasInterval;
    c->checkTimes = m_checkTimesMax;
    c->measurementMask = static_cast<uint16_t>(
        (tc.aclrBitMap || tc.txPowerBitMap ? kDpdKpiMaskPowerAclr : 0) |
        (tc.semBitMap ? kDpdKpiMaskSem : 0) | (tc.evmBitMap ? kDpdKpiMaskEvm : 0));
    c->rbOffset[0] = static_cast<uint8_t>(m_cursor.rbOffset);
    c->averageCount = m_testAverageCount;
    c->carriers = 1;
    c->band = tc.band;
    const uint16_t ul100Khz = static_cast<uint16_t>(m_cursor.freqKhz / 100);
    c->ulFrequency100Khz[0] = ul100Khz;
    c->bandwidthIndex[0] = bwIdx;
    c->rbLength[0] = static_cast<uint8_t>(m_cursor.rbLength);
    c->dlFrequency100Khz = IsLteTddBand(tc.band)
                               ? ul100Khz
                               : static_cast<uint16_t>(GetDownlinkFreq(tc.band, ul100Khz));
    c->singleCarrier = 1;
    c->power = m_cursor.power;
    c->cca = 0;
    c->dlBandwidthCode = static_cast<uint8_t>(LteBwIdx(tc.dlBandwidthMhz) + 1);
    c->mcsMode = tc.mcsMode;
}

void CMmrfFuncCheck::SetupLtePuschTxCmd(const FuncCheckTestCase& tc, uint8_t bwIdx,
                                        EtLabLtePuschReq* request, bool spurMode) {
    Log(GetHandleId(), "%s::SetupLTEPuschTxCmd()", m_variant.className);
    std::memset(request, 0, sizeof *request);
    request->carrierCount = 1;
    request->header = kPuschHeader;
    request->one = 1;
    const uint16_t ul100Khz = static_cast<uint16_t>(m_cursor.freqKhz / 100);
    const bool tdd = IsLteTddBand(tc.band);
    EtLabLteCarrier& carrier = request->carriers[0];
    carrier.band = static_cast<uint8_t>(tc.band);
    carrier.fdd = tdd && !spurMode ? 0 : 1;
    carrier.tddConfig = tdd && !spurMode ? 3 : 0;
    carrier.tddSpecialSubframe = tdd && !spurMode ? 7 : 0;
    carrier.ulFrequency100Khz = ul100Khz;
    carrier.carrierIndex = 0;
    carrier.bandwidthIndex = bwIdx;
    carrier.rbStart = static_cast<uint8_t>(m_cursor.rbOffset);
    carrier.rbLength = static_cast<uint8_t>(m_cursor.rbLength);
    carrier.reserved0 = tc.mcsMode;
    carrier.powerX256 = smart_char::PowerX256(m_cursor.power);
    carrier.phonePower = tc.manualMode == 0 ? 1 : 0;
    carrier.compRoute = m_cursor.commandRoute;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(request);
    bytes[kEvmFlagAt] = tc.evmBitMap && !spurMode && !m_syncFree ? 1 : 0;
    const uint16_t dl = tdd ? ul100Khz : static_cast<uint16_t>(GetDownlinkFreq(tc.band, ul100Khz));
    std::memcpy(bytes + kDownlinkAt, &dl, sizeof dl);
    static_assert(kCarrierBlock == sizeof(EtLabLteCarrier), "one carrier block");
}

void CMmrfFuncCheck::MeasureSpur(const FuncCheckTestCase& tc, uint8_t bwIdx, KpiResult* r) {
    const uint32_t id = GetHandleId();
    if (Lte() && IsLteTddBand(tc.band)) {
        StopTestMode();
        EtLabLtePuschReq request;
        SetupLtePuschTxCmd(tc, bwIdx, &request, true);
        ExecuteLTEPuschTxCmd(request);
    }
    const smart_char::SpurWindows w =
        Lte()
            ? smart_char::LteSpurWindows(m_cursor.freqKhz, m_spurCbwFlOffset[bwIdx < 6 ? bwIdx : 0],
                                         m_spurCbwFrOffset[bwIdx < 6 ? bwIdx : 0])
            : smart_char::NrSpurWindows(m_cursor.freqKhz, m_cursor.cbwMhz, m_spurFlScale,
                                        m_spurFrScale);
    Log(id, "SPUR FL_start=%u, FL_stop=%u, FR_start=%u, FR_stop=%u", w.flKhz[0], w.flKhz[1],
        w.frKhz[0], w.frKhz[1]);
    S_EN_ET_SPUR_FETCH_REQUEST request{};
    request.rat = m_ratSel;
    request.capabilityFlag = m_cursor.txCarkit;
    request.band = tc.band;
    request.expectedPower = static_cast<uint16_t>(m_spurExpectedPower);
    request.flKhz[0] = w.flKhz[0];
    request.flKhz[1] = w.flKhz[1];
    request.frKhz[0] = w.frKhz[0];
    request.frKhz[1] = w.frKhz[1];
    S_EN_ET_SPUR_RESULT result{};
    Calls()
        .WithFailureAction([this, id](int32_t answer) {
            if (answer == -1) {
                LogError(id, "VANTIX_EN_ET_Tuning_TxSpurFetch_r() fail");
                StopTestModeQuietly();
                Throw(5002, "VANTIX_EN_ET_Tuning_TxSpurFetch_r() fail");
            }
        })
        .VANTIX_EN_ET_Tuning_TxSpurFetch_r(static_cast<int>(id), &request, &result);
    r->spurLeft = result.leftDbm;
    r->spurRight = result.rightDbm;
    r->spurMargin = m_limits.spurSpec - std::max(result.leftDbm, result.rightDbm);
    r->spurPass = r->spurMargin > 0;
}

void CMmrfFuncCheck::MeasureLteOnce(const FuncCheckTestCase& tc, uint8_t bwIdx,
                                    const double semLimit[4], KpiResult* r) {
    const uint32_t id = GetHandleId();
    S_LTE_DPD_KPI_CONFIG config;
    SetupLteKpiConfig(tc, bwIdx, &config);
    Calls().VANTIX_LTE_DPD_KPI_V7_Initiate_r(static_cast<int>(id), &config);
    EtLabLtePuschReq request;
    SetupLtePuschTxCmd(tc, bwIdx, &request, false);
    ExecuteLTEPuschTxCmd(request);
    auto buffer = std::make_unique<S_LTE_DPD_KPI_RESULT>();
    std::memset(buffer.get(), 0, sizeof *buffer);
    const char* fetch = "VANTIX_LTE_DPD_KPI_V7_FetchResult_r() fail";
    Calls()
        .WithFailureAction([this, fetch](int32_t answer) {
            if (answer == -1) {
                FetchFailed(fetch);
            }
        })
        .VANTIX_LTE_DPD_KPI_V7_FetchResult_r(static_cast<int>(id), &config, buffer.get());
    // No measurement is no result: judging zeros would pass or fail on nothing.
    const size_t n = std::min<size_t>(buffer->count, kDpdKpiMaxMeasurements);
    if (n == 0) {
        FetchFailed(fetch);
    }
    JudgeAndFinish(tc, bwIdx, semLimit, ToMeasurements(*buffer, n), r);
}

void CMmrfFuncCheck::JudgeAndFinish(const FuncCheckTestCase& tc, uint8_t bwIdx,
                                    const double semLimit[4],
                                    const std::vector<func_check::Measurement>& measurements,
                                    KpiResult* r) {
    const uint32_t id = GetHandleId();
    func_check::JudgeVariation(tc, Lte(), m_cursor.cbwMhz, m_limits, semLimit, measurements, r);
    if (r->evmFails != 0) {
        LogWarning(id, "EVM variation fail num: %d", r->evmFails);
    }
    if (r->worstMarginFails != 0) {
        LogWarning(id, "Worst Noise Margin variation fail num: %d", r->worstMarginFails);
    }
    bool pass = func_check::JudgeChecks(tc, m_cursor.cbwMhz, m_limits, semLimit, r);
    // Without a power supply the current is neither measured nor judged.
    if (tc.currentBitMap && PowerSupplySelected()) {
        S_PSU_CURRENT_RECORD current{};
        Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(id), &current);
        r->current = current.currentA * 1000.0;
        r->currentPass = std::isfinite(r->current) && r->current < m_limits.currentSpec;
        pass = pass && r->currentPass;
    }
    if (tc.spurBitMap) {
        MeasureSpur(tc, bwIdx, r);
        pass = pass && r->spurPass;
    }
    r->pass = pass;
    StopTestMode();
}

void CMmrfFuncCheck::SetupNrKpiConfig(const FuncCheckTestCase& tc, S_NR_DPD_KPI_CONFIG* c) {
    std::memset(c, 0, sizeof *c);
    c->delayMeasTimeMs = m_instrDelayMeasTime;
    c->measIntervalMs = m_instrMeasInterval;
    c->checkTimes = m_checkTimesMax;
    c->powerCheck = Bit(tc.txPowerBitMap);
    c->evmCheck = Bit(tc.evmBitMap);
    c->aclrCheck = Bit(tc.aclrBitMap);
    c->semCheck = Bit(tc.semBitMap);
    c->band = tc.band;
    c->ulFrequencyKhz = m_cursor.freqKhz;
    c->power = m_cursor.power;
    NrPuschDlFrequencyRequest dl{};
    dl.band = tc.band;
    dl.ulFrequencyKhz = m_cursor.freqKhz;
    dl.one = 1;
    dl.txRoute = m_cursor.commandRoute;
    c->dlFrequencyKhz = QueryDownlinkFreq(dl);
    c->dlPowerDbm = tc.dlPowerDbm;
    c->fdd = smart_char::IsTddBandByNumber(false, tc.band) ? 0 : 1;
    c->scsCode = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(tc.ulScsKhz));
    c->mcsMode = tc.mcsMode;
    c->bandwidthMhz = static_cast<uint16_t>(m_cursor.cbwMhz);
    c->rbOffset = m_cursor.rbOffset;
    c->rbLength = m_cursor.rbLength;
    c->slotFormat = tc.slotFormat;
}

void CMmrfFuncCheck::SetupNrPuschTxCmd(const FuncCheckTestCase& tc, EtLabNrPuschReq* request) {
    Log(GetHandleId(), "%s::SetupNRPuschTxCmd()", m_variant.className);
    std::memset(request, 0, sizeof *request);
    request->one0 = 1;
    request->band = tc.band;
    request->one6 = tc.slotFormat;  // the lab items' constant 1 is the check's slot format
    request->ulFrequencyKhz = m_cursor.freqKhz;
    request->bandwidthKhz = static_cast<uint32_t>(m_cursor.cbwMhz) * 1000u;
    request->rbStart = m_cursor.rbOffset;
    request->rbLength = m_cursor.rbLength;
    request->scs = CNrUtilityClass::ConvertScsKhzToEnum(tc.ulScsKhz);
    request->pattern = tc.mcsMode;
    request->powerX256 = smart_char::PowerX256(m_cursor.power);
    request->manualPower = tc.manualMode;
    request->compRoute = m_cursor.commandRoute;
    request->one44 = m_syncFree ? 0 : 1;
}

void CMmrfFuncCheck::MeasureNrOnce(const FuncCheckTestCase& tc, const double semLimit[4],
                                   KpiResult* r) {
    const uint32_t id = GetHandleId();
    S_NR_DPD_KPI_CONFIG config;
    SetupNrKpiConfig(tc, &config);
    Calls().VANTIX_NR_DPD_KPI_V7_Initiate_r(static_cast<int>(id), &config);
    EtLabNrPuschReq request;
    SetupNrPuschTxCmd(tc, &request);
    if (m_pause) {
        ShowOperatorMessage("Pause before NR PUSCH TX", "Test");
    }
    ExecuteNRPuschTxCmd(request);
    if (m_pause) {
        ShowOperatorMessage("Pause after NR PUSCH TX", "Test");
    }
    auto buffer = std::make_unique<S_NR_DPD_KPI_RESULT>();
    std::memset(buffer.get(), 0, sizeof *buffer);
    const char* fetch = "VANTIX_NR_DPD_KPI_V7_FetchResult_r() fail";
    Calls()
        .WithFailureAction([this, fetch](int32_t answer) {
            if (answer == -1) {
                FetchFailed(fetch);
            }
        })
        .VANTIX_NR_DPD_KPI_V7_FetchResult_r(static_cast<int>(id), &config, buffer.get());
    // No measurement is no result, as for LTE.
    const size_t n = std::min<size_t>(buffer->count, kDpdKpiMaxMeasurements);
    if (n == 0) {
        FetchFailed(fetch);
    }
    JudgeAndFinish(tc, CbwIndex(), semLimit, ToMeasurements(*buffer, n), r);
}

bool CMmrfFuncCheck::RfKpiTest(uint32_t testCaseIdx, float maxTxPower) {
    const uint32_t id = GetHandleId();
    const FuncCheckTestCase& tc = m_testCases.at(testCaseIdx);
    Log(id, "%s::RfKpiTest()", m_variant.className);
    Log(id,
        "*** Test Case: %d, SCS(KHz): %d, Power: %.1f, RB Pattern: %d, RB Offset: %d, RB Length: "
        "%d, MCS: %d ***",
        tc.testCaseNo, tc.ulScsKhz, m_cursor.power, m_cursor.rbPattern, m_cursor.rbOffset,
        m_cursor.rbLength, static_cast<int>(smart_char::ModulationOrder(Lte(), tc.mcsMode)));
    KpiResult result;
    result.testCaseIdx = testCaseIdx;
    result.rbOffset = m_cursor.rbOffset;
    result.rbLength = m_cursor.rbLength;
    result.rbPattern = m_cursor.rbPattern;
    result.lut = m_cursor.lut;
    result.mcsMode = tc.mcsMode;
    result.power = m_cursor.power;
    const uint8_t bwIdx = CbwIndex();
    if (tc.manualMode == 0) {
        const std::optional<double> mpr =
            Lte() ? smart_char::LteMpr(tc.mcsMode, bwIdx, m_cursor.rbLength)
                  : smart_char::NrMprOfMaxRb(
                        tc.mcsMode,
                        func_check::NrMaxRb13(func_check::ScsToIndex(tc.ulScsKhz).value_or(0xFF),
                                              bwIdx),
                        m_cursor.rbLength, m_cursor.rbOffset,
                        smart_char::NrPowerClass(tc.band, maxTxPower));
        result.mpr = static_cast<float>(mpr.value_or(0.0));
        result.expectedPower = static_cast<float>(
            std::min<double>(m_cursor.power, maxTxPower - result.mpr) + m_cursor.wantedPowerOffset);
    } else {
        result.mpr = 0.0f;
        result.expectedPower = static_cast<float>(m_cursor.power + m_cursor.wantedPowerOffset);
    }
    double* const semLimit = m_semLimits;
    func_check::SemLimits(Lte(), bwIdx, semLimit);
    for (uint32_t retry = 0;; ++retry) {
        try {
            if (Lte()) {
                MeasureLteOnce(tc, bwIdx, semLimit, &result);
            } else {
                MeasureNrOnce(tc, semLimit, &result);
            }
            break;
        } catch (const CQuorErrorStatus& status) {
            // The phone must not go on transmitting into the next attempt or the next item.
            StopTestModeQuietly();
            if (status.GetCode() == 6002) {
                throw;
            }
            if (retry + 1 > m_retryCount) {
                // The cause stays readable behind the flow's own code.
                Throw(3000, std::to_string(status.GetCode()) + ": " + status.GetDetail());
            }
            LogError(id, "RF KPI retry: %d, Test Case: %d, Test Power: %.1f, RB: %d",
                     static_cast<int>(retry + 1), tc.testCaseNo, m_cursor.power,
                     m_cursor.rbPattern);
        }
    }
    if (m_cursor.lut == 0) {
        ++m_cursor.otfcCount;
    }
    m_results.push_back(result);
    return result.pass;
}

}  // namespace QUORCalibrationLibrary
