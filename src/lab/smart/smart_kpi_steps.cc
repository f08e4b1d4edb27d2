#include "lab/smart/smart_kpi_steps.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "lab/smart/mix_rx_step.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kUserStop = 6002;

}  // namespace

namespace {

// Only what the step asks for counts.
SmartTxReading Asked(const SmartCharSubCase& step, const SmartTxReading& r) {
    SmartTxReading asked;
    asked.power = step.txPowerBitMap != 0 ? r.power : 0.0;
    if (step.aclrBitMap != 0) {
        std::copy(r.aclr, r.aclr + 6, asked.aclr);
    }
    if (step.semBitMap != 0) {
        std::copy(r.semLeft, r.semLeft + 4, asked.semLeft);
        std::copy(r.semRight, r.semRight + 4, asked.semRight);
    }
    asked.evm = step.evmBitMap != 0 ? r.evm : 0.0;
    return asked;
}

}  // namespace

SmartTxReading TxReadingOf(const SmartCharSubCase& step, const S_LTE_ET_TUNING_RESULT& tx) {
    SmartTxReading r;
    r.power = tx.txPowerDbm;
    std::copy(tx.aclrDbc, tx.aclrDbc + 6, r.aclr);
    for (int a = 0; a < 4; ++a) {
        r.semLeft[a] = tx.sem[1 + a];
        r.semRight[a] = tx.sem[5 + a];
    }
    r.evm = tx.evmPercent;
    return Asked(step, r);
}

SmartTxReading TxReadingOf(const SmartCharSubCase& step, const S_NR_ET_TUNING_RESULT& tx) {
    SmartTxReading r;
    r.power = tx.txPowerDbm;
    std::copy(tx.aclrDbc, tx.aclrDbc + 6, r.aclr);
    for (int a = 0; a < 4; ++a) {
        r.semLeft[a] = tx.semLeftDbm[a];
        r.semRight[a] = tx.semRightDbm[a];
    }
    r.evm = tx.evmPercent;
    return Asked(step, r);
}

SmartTxReading MeasureSmartTx(CMmrfSmartCharCmdExecutor& executor, bool lte,
                              const SmartCharTestCase& t, uint16_t k, uint16_t txRoute,
                              uint16_t averageCount, uint8_t capabilityFlag) {
    const SmartCharSubCase& step = t.subCases.at(k);
    if (lte) {
        S_LTE_ET_TUNING_RESULT tx{};
        executor.StartLteTxPowerMeasurement(t, k, txRoute, averageCount, capabilityFlag, &tx);
        return TxReadingOf(step, tx);
    }
    S_NR_ET_TUNING_RESULT tx{};
    executor.StartNrTxPowerMeasurement(t, k, txRoute, averageCount, capabilityFlag, &tx);
    return TxReadingOf(step, tx);
}

smart_char::SpurCarrier SpurCarrierOf(bool lte, const SmartCharTestCase& t) {
    smart_char::SpurCarrier carrier;
    carrier.lte = lte;
    carrier.twoCarriers = t.caFlag != 0;
    carrier.frequencyKhz = lte ? t.ulFrequency[0] * 100u : t.ulFrequency[0];
    carrier.pccMhz = t.ulBandwidth[0];
    carrier.sccMhz = t.ulBandwidth[1];
    return carrier;
}

void MeasureSmartSpur(CMmrfSmartCharCmdExecutor& executor, bool lte, const SmartCharTestCase& t,
                      const SmartCharSpurSettings& spur, uint16_t k, uint16_t txRoute,
                      uint8_t carkit, double (&dbm)[2]) {
    S_EN_ET_SPUR_RESULT result{};
    if (lte) {
        executor.StartLteSpurMeasurement(t, spur, k, txRoute, carkit, &result);
    } else {
        executor.StartNrSpurMeasurement(t, spur, k, txRoute, carkit, &result);
    }
    dbm[0] = result.leftDbm;
    dbm[1] = result.rightDbm;
}

void PrepareDesenseReceiver(const CheckedCalls& calls, uint32_t handleId, bool lte, bool afterTx,
                            const SmartDesenseDownlink& downlink, bool tdd, uint32_t dlScsEnum,
                            uint8_t lteDlBandwidthIndex) {
    const int handle = static_cast<int>(handleId);
    if (lte && !afterTx) {
        LteNsftInitiateBerRequest ber{};
        ber.bandwidth = lteDlBandwidthIndex;
        ber.duplexMode = tdd ? 0 : 1;
        ber.band = static_cast<uint8_t>(downlink.band);
        ber.mcs = downlink.mcsMode;
        ber.dlFrequency = static_cast<uint16_t>(downlink.dlFrequency);
        calls.VANTIX_LTE_NSFT_V3_InitiateBER_r(handle, 1, &ber);
    } else if (!lte) {
        NrNsftRxInitialize init{};
        init.band = static_cast<uint8_t>(downlink.band);
        init.fdd = tdd ? 1 : 0;  // the record's TDD flag
        init.dlSpacing = static_cast<uint8_t>(dlScsEnum);
        init.bandwidthMHz = static_cast<uint32_t>(downlink.dlBandwidthMhz);
        init.dlFrequencyKhz = downlink.dlFrequency;
        calls.VANTIX_NR_NSFT_RxInitialize_r(handle, &init);
    }
}

void PrepareDesenseReceiver(const CheckedCalls& calls, uint32_t handleId, bool lte, bool afterTx,
                            const SmartCharTestCase& t, const SmartCharSubCase& step, bool tdd,
                            uint32_t dlScsEnum, uint8_t lteDlBandwidthIndex) {
    SmartDesenseDownlink downlink;
    downlink.band = t.band;
    downlink.dlFrequency = t.dlFrequency;
    downlink.dlBandwidthMhz = t.dlBandwidth;
    downlink.mcsMode = step.mcsMode;
    PrepareDesenseReceiver(calls, handleId, lte, afterTx, downlink, tdd, dlScsEnum,
                           lteDlBandwidthIndex);
}

bool RunDesenseRows(uint32_t handleId, bool lte, const SmartDesensePass& pass,
                    const std::function<void(double)>& cellPower,
                    const std::function<void()>& checkStop, std::vector<SmartDesenseRow>* rows) {
    double level = pass.initialDbm;
    for (SmartDesenseRow& row : *rows) {
        checkStop();
        cellPower(level);
        PauseMilliseconds(pass.delayMs);
        MixRxCounts counts;
        if (!ReadMixRxStep(handleId, lte, pass.reportPeriodMs, &counts)) {
            return false;
        }
        const uint32_t blocks = counts.crcOk + counts.crcNg;
        if (blocks == 0) {
            const char* line =
                lte ? "QUOR_ERf_GetMixRxReport_CaMode_V5_r() BER error: cnf.crcOK_cnt = %d, "
                      "cnf.crcNG_cnt = %d"
                    : "QUOR_NRf_GetMixRxReport_V7_r() BER error: cnf.crcOK_cnt = %d, "
                      "cnf.crcNG_cnt = %d";
            const int ok = static_cast<int>(counts.crcOk);
            const int ng = static_cast<int>(counts.crcNg);
            if (pass.noBlocksAsInfo) {
                Log(handleId, line, ok, ng);
            } else {
                LogError(handleId, line, ok, ng);
            }
            row.ber = 1.0;
            break;
        }
        row.ber = static_cast<double>(counts.crcNg) / static_cast<double>(blocks);
        row.level = level;
        row.valid = true;
        level -= pass.stepDb;
    }
    return true;
}

void RunKpiAttempts(const SmartKpiRetry& retry, const std::function<void()>& attempt) {
    for (uint32_t failures = 0;;) {
        try {
            attempt();
            return;
        } catch (const CQuorErrorStatus& e) {
            // The stop's own failure must not hide the attempt's.
            try {
                retry.stopTestMode();
            } catch (const CQuorErrorStatus&) {
                LogError(retry.handleId, "RfKpiTest(): the test mode could not be stopped");
            }
            // An operator stop is no measurement failure: it ends the test, never retried.
            if (e.GetCode() == kUserStop) {
                throw;
            }
            retry.checkStop();
            ++failures;
            if (failures > retry.retries) {
                if (retry.exhaustedLine) {
                    LogError(retry.handleId, "RfKpiTest error!");
                }
                retry.exhausted(e);
                throw;
            }
            retry.retrying(failures);
        }
    }
}

}  // namespace QUORCalibrationLibrary
