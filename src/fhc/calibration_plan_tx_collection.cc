// The Tx report collection of generation-6 rounds: per Tx unit, walking the request's Tx blocks
// and the confirm's Tx reports in round order, the steps the DUT used and its detector and
// temperature readings, with the measured powers of the instrument's form: on the band form as
// the instrument measured them (it compensated the cable loss), on the step form (normal and
// multi-coupler rounds) each step's power placed by the step map into its unit's table with
// the unit's Tx cable loss added.

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

#include "fhc/calibration_plan.h"
#include "fhc/translator_common.h"
#include "foundation/common/reading_range.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kPlan[] = "QUORCalibrationLibrary::CCalibrationPlan::";
constexpr int32_t kNotMeasured = 5002;
constexpr int32_t kInstrumentReadingFailed = 5011;

std::string Qualified(const char* method) {
    return std::string(kPlan) + method;
}

bool IsTxTableType(uint32_t type) {
    return type == CAL_DATA_TX || type == CAL_DATA_TX_MULTI_COUPLER || type == CAL_DATA_TAS_TX;
}

}  // namespace

void CCalibrationPlan::ExpectUsedStepsMeasured(const std::vector<uint8_t>& usedPwrStepNum,
                                               const std::vector<std::vector<bool>>& marks,
                                               int32_t index, const std::string& name) {
    // Every step the DUT used was measured: a cell holding the cable loss alone is no
    // measured power.
    for (size_t f = 0; f < usedPwrStepNum.size(); ++f) {
        for (size_t p = 0; p < usedPwrStepNum[f]; ++p) {
            if (f >= marks.size() || p >= marks[f].size() || !marks[f][p]) {
                LogError(m_handleId,
                         "%s() measPower[freq%d][pwr%d] of arrgmtUnitIndex=%d was not "
                         "measured, failed.",
                         name.c_str(), static_cast<int>(f), static_cast<int>(p), index);
                Raise(kNotMeasured, name);
            }
        }
    }
}

CCalibrationPlan::TxMeasPowerMap CCalibrationPlan::InitTxMeasPowerData(
    const ArrangementRound& round, bool addLoss) {
    const std::string name = Qualified("InitTxMeasPowerData");
    TxMeasPowerMap tables;
    for (const CBasicArrangementUnit* unit : round) {
        const CalUnitRouteKey& key =
            CalUnitOf(unit, "InitTxMeasPowerData", "%s() pArrgmtUnit is NULL, failed.",
                      "%s() pCalUnit is NULL, failed.")
                .RouteKey();
        if (!IsTxTableType(key.type)) {
            continue;
        }
        const auto index = static_cast<int32_t>(unit->arrgmtUnitIdx);
        if (tables.count(index) != 0) {
            LogError(m_handleId,
                     "%s() duplicated arrangement unit in the round, failed. Need to check flow.",
                     name.c_str());
            Raise(3000, name);
        }
        const auto* tx = dynamic_cast<const CTxArrangementUnit*>(unit);
        if (tx == nullptr) {
            LogError(m_handleId, "%s() pTxArrgmtUnit is NULL, failed.", name.c_str());
            Raise(3000, ErrorDetailNullPointer("pTxArrgmtUnit"));
        }
        const std::vector<uint32_t> frequencies = unit->KeyList();
        std::vector<std::vector<int16_t>> prf;
        tx->GetPrfList(&prf);
        if (frequencies.size() != prf.size()) {
            LogError(m_handleId, "%s() cal freq count %d != prf freq count = %d", name.c_str(),
                     static_cast<int>(frequencies.size()), static_cast<int>(prf.size()));
            Raise(3000, name);
        }
        if (key.carkits.empty()) {
            LogError(m_handleId, "%s() no tx carkit , cannot find loss offset", name.c_str());
            Raise(3000, name);
        }
        const uint8_t carkit = key.carkits[0];
        std::vector<std::vector<double>> table;
        for (size_t f = 0; f < frequencies.size(); ++f) {
            double start = 0.0;
            if (addLoss) {
                // In 100 kHz, wide enough for every NR FR1 frequency.
                const uint32_t f100 = frequencies[f] / 100u;
                start = GetCableLoss(key.band, 0, carkit, f100);
                Log(m_handleId, "band=%d, txCarkit=%d, freqIn100KHz=%u, lossOffset=%f", key.band,
                    carkit, f100, start);
            }
            table.emplace_back(prf[f].size(), start);
        }
        tables.emplace(index, std::move(table));
    }
    return tables;
}

CCalibrationPlan::TxMeasPowerMap CCalibrationPlan::CollectTxMeasPower(
    const ArrangementRound& round, const std::vector<FhcResultItem>& results,
    const std::vector<FhcStepMapEntry>& stepMap, TxReachedMap* reached, TxMeasPowerMap* table1,
    TxReachedMap* reached1) {
    // With a second table the DUT runs APT2 elements: every line then names its table.
    const bool apt2 = table1 != nullptr;
    const std::string name = Qualified(apt2 ? "CollectTxMeasPowerApt2" : "CollectTxMeasPower");
    const char* table0Tag = apt2 ? "(table 0)" : "";
    Log(m_handleId, "%s()", name.c_str());
    if (stepMap.size() != results.size()) {
        LogError(m_handleId,
                 "%s() instStepToArrgmtStepInfo.size()(%d) != instFhcCnf.pwrStepCount(%d), failed.",
                 name.c_str(), static_cast<int>(stepMap.size()), static_cast<int>(results.size()));
        Raise(3000, name);
    }
    TxMeasPowerMap tables = InitTxMeasPowerData(round, true);
    TxReachedMap marks;
    for (const auto& [index, table] : tables) {
        auto& rows = marks[index];
        for (const auto& row : table) {
            rows.emplace_back(row.size(), false);
        }
    }
    TxReachedMap marks1;
    if (table1 != nullptr) {
        *table1 = tables;
        marks1 = marks;
    }
    Log(m_handleId, "TX(instStep):(arrgmtUnitIndex,freqIdx,pwrIdx)");
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].kind != kFhcStepTx) {
            continue;
        }
        const FhcStepMapEntry& step = stepMap[i];
        const auto index = static_cast<int32_t>(step.arrgmtUnitIdx);
        if (index < 0) {
            LogError(m_handleId,
                     "%s() something wrong happened, stepInfo.arrgmtUnitIndex=%d, failed.",
                     name.c_str(), index);
            Raise(3000, ErrorDetailIndexOutOfRange("stepInfo.arrgmtUnitIndex"));
        }
        const auto table = tables.find(index);
        if (table == tables.end()) {
            LogError(m_handleId,
                     apt2 ? "%s() something wrong happened, this round does not have TX "
                            "arrgmtUnitIndex=%d, failed. (table 0)"
                          : "%s() something wrong happened, this round does not have TX "
                            "arrgmtUnitIndex=%d, failed.",
                     name.c_str(), index);
            Raise(3000, name);
        }
        if (step.freqDataIdx >= table->second.size()) {
            LogError(m_handleId,
                     "%s() something wrong happened, this round does not have freqIdx=%d, failed.",
                     name.c_str(), static_cast<int>(step.freqDataIdx));
            Raise(3000, ErrorDetailIndexOutOfRange("stepInfo.freqIdx"));
        }
        std::vector<double>& row = table->second[step.freqDataIdx];
        if (step.pwrStepIdx >= row.size()) {
            LogError(m_handleId,
                     "%s() something wrong happened, this round does not have freqIdx=%d, "
                     "pwrIdx=%d, failed.",
                     name.c_str(), static_cast<int>(step.freqDataIdx),
                     static_cast<int>(step.pwrStepIdx));
            Raise(3000, ErrorDetailIndexOutOfRange("stepInfo.pwrIdx"));
        }
        // A second step into one cell would report the sum of two powers as one.
        std::vector<bool>::reference mark = marks[index][step.freqDataIdx][step.pwrStepIdx];
        if (mark && table1 != nullptr && !marks1[index][step.freqDataIdx][step.pwrStepIdx]) {
            // The cell's second step starts the second table's group.
            marks1[index][step.freqDataIdx][step.pwrStepIdx] = true;
            double& cell1 = (*table1)[index][step.freqDataIdx][step.pwrStepIdx];
            cell1 += results[i].measuredDbm;
            Log(m_handleId, "TX(%4d):(%d,%d,%d) measPower[freq%d][pwr%d]=%.3f (ori=%.3f)(table 1)",
                static_cast<int>(i), index, static_cast<int>(step.freqDataIdx),
                static_cast<int>(step.pwrStepIdx), static_cast<int>(step.freqDataIdx),
                static_cast<int>(step.pwrStepIdx), cell1, results[i].measuredDbm);
            continue;
        }
        if (mark) {
            LogError(m_handleId,
                     "%s() something wrong happened, freqIdx=%d, pwrIdx=%d of arrgmtUnitIndex=%d "
                     "is measured twice, failed.",
                     name.c_str(), static_cast<int>(step.freqDataIdx),
                     static_cast<int>(step.pwrStepIdx), index);
            Raise(3000, name);
        }
        mark = true;
        double& cell = row[step.pwrStepIdx];
        cell += results[i].measuredDbm;
        Log(m_handleId, "TX(%4d):(%d,%d,%d) measPower[freq%d][pwr%d]=%.3f (ori=%.3f)%s",
            static_cast<int>(i), index, static_cast<int>(step.freqDataIdx),
            static_cast<int>(step.pwrStepIdx), static_cast<int>(step.freqDataIdx),
            static_cast<int>(step.pwrStepIdx), cell, results[i].measuredDbm, table0Tag);
    }
    if (reached != nullptr) {
        *reached = std::move(marks);
    }
    if (reached1 != nullptr) {
        *reached1 = std::move(marks1);
    }
    return tables;
}

// What tells the block walks of the three forms apart.
struct CCalibrationPlan::TxWalkForm {
    bool multiCoupler;
    // The measured powers of one reported frequency (its position in its block, the steps the
    // DUT used), on the V7 form, beside the DUT's rows.
    std::function<void(uint32_t position, uint8_t used, TxReport* report)> onFrequency;
    // The unit's measured powers once its frequencies were walked, on the step forms.
    std::function<void(const CBasicArrangementUnit& unit, TxReport* report)> onUnit;
};

namespace {

const MmrfFhcV8TxRoute* TxRoutesOf(const MmrfFhcV8StartConfirm& confirm) {
    return confirm.txRoute;
}
const MmrfFhcV8TxRoute* TxRoutesOf(const MmrfFhcMultiCplConfirm& confirm) {
    return confirm.calReport;
}

}  // namespace

template <typename Request, typename Confirm>
void CCalibrationPlan::WalkTxBlocks(const ArrangementRound& round, const Request& request,
                                    const Confirm& confirm, const TxWalkForm& form) {
    const std::string name = Qualified("CollectTxReport");
    const bool multi = form.multiCoupler;
    const uint32_t unitType = multi ? CAL_DATA_TX_MULTI_COUPLER : CAL_DATA_TX;
    constexpr size_t kRequestBlocks = std::extent_v<decltype(Request::txBlock)>;
    const MmrfFhcV8TxRoute* routes = TxRoutesOf(confirm);
    uint32_t requestBlock = 0;
    uint32_t confirmEntry = 0;
    for (size_t u = 0; u < round.size(); ++u) {
        const CBasicArrangementUnit* unit = round[u];
        const CBasicCalibrationUnit& cal =
            CalUnitOf(unit, "CollectTxReport", "%s() pArrgmtUnit is NULL, failed.",
                      "%s() pCalUnit is NULL, failed.");
        const CalUnitRouteKey& key = cal.RouteKey();
        if (key.type != unitType) {
            continue;
        }
        Log(m_handleId,
            multi ? "%s() start to collect TX Multi CPL result arrgmtUnitVecIdx = %d"
                  : "%s() start to collect TX result arrgmtUnitVecIdx = %d",
            name.c_str(), static_cast<int>(u));
        const std::vector<uint32_t> frequencies = unit->KeyList();
        const auto* txCal = dynamic_cast<const CTxCalibrationUnit*>(&cal);
        const uint8_t bwIdx = txCal != nullptr ? txCal->m_bwIdx : 0;
        RouteReport report = NewRouteReport(key, frequencies.size());
        if (multi) {
            const auto* multiCal = dynamic_cast<const CTxMultiCplCalibrationUnit*>(&cal);
            Log(m_handleId,
                " ---- Find TX Multi CPL Report: Band: %d, UnitIdx: %d, CalIdx: %d, MrxIdx:%d, "
                "StateIdx: %d, carkit: (%s), FreqNum: %d --- ",
                key.band, key.unitNumber, key.calIndex,
                multiCal != nullptr ? multiCal->m_mrxIdx : 0,
                multiCal != nullptr ? multiCal->m_stateIdx : 0,
                JoinToString(key.carkits, ", ").c_str(), static_cast<int>(frequencies.size()));
            // A multi-coupler report names its route by band and calibration index only.
            report.feIndex = 0;
            report.sxListIndex = 0;
            report.sxList.clear();
        } else {
            Log(m_handleId,
                " ---- Find TX Report: Band: %d, UnitIdx: %d, CalIdx: %d, FE: %d, "
                "sxListIndex:%d, sx: (%s), BwIdx: %d, FreqNum: %d --- ",
                key.band, key.unitNumber, key.calIndex, key.feUnit, key.sxListIndex,
                JoinToString(key.sxOrRfRouteList, ", ").c_str(), bwIdx,
                static_cast<int>(frequencies.size()));
            report.txRpt.bwIdx = bwIdx;
        }
        TxReport& tx = report.txRpt;
        const uint32_t blocks = FrequencyBlockCount(frequencies.size());
        for (uint32_t b = 0; b < blocks; ++b) {
            if (requestBlock >= kRequestBlocks) {
                LogError(m_handleId, "%s() txReqBlkIdx = %u >= %u, failed", name.c_str(),
                         requestBlock, static_cast<unsigned>(kRequestBlocks));
                Raise(3000, ErrorDetailIndexOutOfRange("txReqBlkIdx"));
            }
            const auto& block = request.txBlock[requestBlock];
            const uint32_t count = block.frequencyCount;
            Log(m_handleId, "freqCount = %u", count);
            Log(m_handleId,
                multi ? "[TX][MULTICPL][DUT][REQ] blkIdx = %u, dutFhcCmd.tx_blk_data[%u].info."
                        "freq_num = %u"
                      : "[TX][DUT][REQ] blkIdx = %u, "
                        "dutFhcCmd.tx_sc_1x_block[%u].tx_sc_1x_info.freq_num = %u",
                b, requestBlock, count);
            for (uint32_t f = 0; f < count; ++f) {
                if (f >= kFhcV8BlockFrequencies) {
                    LogError(m_handleId, "%s() freqIdx = %u >= %u, failed", name.c_str(), f,
                             static_cast<unsigned>(kFhcV8BlockFrequencies));
                    Raise(3000, ErrorDetailIndexOutOfRange("freqIdx"));
                }
                const uint8_t used = block.powerStepCount[f];
                if (multi) {
                    Log(m_handleId,
                        "[TX][MULTICPL][DUT][REQ] dutFhcCmd.tx_blk_data[%u].raw.used_pwr_step_num "
                        "= %d",
                        requestBlock, used);
                } else {
                    Log(m_handleId,
                        "[TX][DUT][REQ] "
                        "dutFhcCmd.tx_sc_1x_block[%u].tx_sc_1x_raw.used_pwr_step_num[%u] = %d",
                        requestBlock, f, used);
                }
                // A report holds ten steps; more would read the next report's values.
                if (used > kFhcV8PaSteps) {
                    LogError(m_handleId, "%s() used_pwr_step_num = %d > %u, failed", name.c_str(),
                             used, static_cast<unsigned>(kFhcV8PaSteps));
                    Raise(3000, ErrorDetailIndexOutOfRange("used_pwr_step_num"));
                }
                if (confirmEntry >= kFhcV8ReportedFrequencies) {
                    LogError(m_handleId,
                             multi ? "Cnf Tx count overflow failed. txCnfFreqIdx = %u > %u"
                                   : "Cnf Tx Freq count overflow failed. txCnfFreqIdx = %u > %u",
                             confirmEntry, static_cast<unsigned>(kFhcV8ReportedFrequencies));
                    Raise(3000, ErrorDetailIndexOutOfRange("txCnfFreqIdx"));
                }
                tx.usedPwrStepNum.push_back(used);
                Log(m_handleId,
                    multi ? "[TX][MULTICPL][DUT][CNF] dutFhcCnf.cal_rpt[%u]"
                          : "[TX][DUT][CNF] tx_sc_1x_route[%u]",
                    confirmEntry);
                const MmrfFhcV8TxRoute& route = routes[confirmEntry];
                tx.pd.emplace_back(route.detector, route.detector + used);
                tx.degree.emplace_back(route.temperature, route.temperature + used);
                tx.pa_temp_comp.emplace_back(route.paTemperatureCompensation,
                                             route.paTemperatureCompensation + used);
                tx.pd_temp_comp.emplace_back(route.detectorTemperatureCompensation,
                                             route.detectorTemperatureCompensation + used);
                if (form.onFrequency) {
                    form.onFrequency(f, used, &tx);
                }
                ++confirmEntry;
            }
            ++requestBlock;
        }
        const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(unit);
        if (!multi && txUnit != nullptr && txUnit->isDummyArrgmtTx) {
            Log(m_handleId, "arrgmtUnitVecIdx = %d. Dummy TX, bypass save report",
                static_cast<int>(u));
            continue;
        }
        if (form.onUnit) {
            form.onUnit(*unit, &tx);
        }
        if (multi) {
            Log(m_handleId,
                "--- Save TX Report: Band: %d, UnitIdx: %d, CalIdx: %d, FreqNum: %d --- ",
                report.band, report.unitIndex, report.calIndex, static_cast<int>(report.freqNum));
        } else {
            Log(m_handleId,
                "--- Save TX Report: Band: %d, UnitIdx: %d, CalIdx: %d, FE: %d, sxListIndex:%d, "
                "sx: (%s), BwIdx: %d, FreqNum: %d --- ",
                report.band, report.unitIndex, report.calIndex, report.feIndex, report.sxListIndex,
                JoinToString(report.sxList, ", ").c_str(), tx.bwIdx,
                static_cast<int>(report.freqNum));
        }
        routeReports.push_back(std::move(report));
    }
}

void CCalibrationPlan::CollectTxReport(const ArrangementRound& round,
                                       const MmrfFhcV8StartRequest& request,
                                       const MmrfFhcV8StartConfirm& confirm,
                                       const FhcBandFormResult& result) {
    const std::string name = Qualified("CollectTxReport");
    // Per frequency position, the Tx blocks of the round already walked that had one there:
    // the block of the band form's result that the next one reads.
    uint32_t blockByPosition[kFhcV8BlockFrequencies] = {};
    TxWalkForm form{false, nullptr, nullptr};
    form.onFrequency = [&](uint32_t f, uint8_t used, TxReport* tx) {
        const uint32_t k = blockByPosition[f];
        if (k >= kFhcBandFormTxBlocks) {
            LogError(m_handleId, "%s() txBlockIdxByFreq[%u] = %u >= %u, failed", name.c_str(), f, k,
                     static_cast<unsigned>(kFhcBandFormTxBlocks));
            Raise(3000, ErrorDetailIndexOutOfRange("txBlockIdxByFreq"));
        }
        const FhcBandMeasurementBlock& measured = result.band[0].slot[f].block[k];
        const uint8_t measuredSteps = measured.head[0];
        Log(m_handleId,
            "[TX][INST][CNF] sTxBandResult[%d].sTxFreqResult[%u].txBlock[%u].pwrStepNum = %d", 0, f,
            k, measuredSteps);
        // A step the instrument did not measure would be reported as 0 dBm.
        if (measuredSteps < used) {
            LogError(m_handleId,
                     "%s() sTxFreqResult[%u].txBlock[%u].pwrStepNum = %d < used_pwr_step_num = "
                     "%d, failed.",
                     name.c_str(), f, k, measuredSteps, used);
            Raise(kNotMeasured, name);
        }
        // Each power is a number a transmitter gives before a gain or a code is computed from
        // it.
        for (uint8_t i = 0; i < used; ++i) {
            if (!ReadingWithin(measured.value[i], kTxPowerReadingDbm)) {
                const std::string detail = ReadingOutOfRangeDetail(
                    "VANTIX_EN_FHC_CA_V7_FetchResult_r", measured.value[i], kTxPowerReadingDbm);
                LogError(m_handleId, "%s", detail.c_str());
                Raise(kInstrumentReadingFailed, detail);
            }
        }
        // The instrument compensated the cable loss itself: the powers stand as measured.
        tx->instMeasuredPwr.emplace_back(measured.value, measured.value + used);
        ++blockByPosition[f];
    };
    WalkTxBlocks(round, request, confirm, form);
}

void CCalibrationPlan::CollectTxReport(const ArrangementRound& round,
                                       const MmrfFhcV8StartRequest& request,
                                       const MmrfFhcV8StartConfirm& confirm,
                                       const std::vector<FhcResultItem>& results,
                                       const std::vector<FhcStepMapEntry>& stepMap) {
    WalkTxBlocks(round, request, confirm, StepFormWalk(round, results, stepMap, false));
}

void CCalibrationPlan::CollectTxReport(const ArrangementRound& round,
                                       const MmrfFhcMultiCplRequest& request,
                                       const MmrfFhcMultiCplConfirm& confirm,
                                       const std::vector<FhcResultItem>& results,
                                       const std::vector<FhcStepMapEntry>& stepMap) {
    WalkTxBlocks(round, request, confirm, StepFormWalk(round, results, stepMap, true));
}

CCalibrationPlan::TxWalkForm CCalibrationPlan::StepFormWalk(
    const ArrangementRound& round, const std::vector<FhcResultItem>& results,
    const std::vector<FhcStepMapEntry>& stepMap, bool multiCoupler) {
    const std::string name = Qualified("CollectTxReport");
    // The tables come first: their failures precede any report.
    auto reached = std::make_shared<TxReachedMap>();
    auto tables = std::make_shared<TxMeasPowerMap>(
        CollectTxMeasPower(round, results, stepMap, reached.get()));
    TxWalkForm form{multiCoupler, nullptr, nullptr};
    form.onUnit = [this, name, reached, tables](const CBasicArrangementUnit& unit, TxReport* tx) {
        const auto index = static_cast<int32_t>(unit.arrgmtUnitIdx);
        const auto table = tables->find(index);
        if (table == tables->end()) {
            LogError(m_handleId,
                     "%s() cannot find tx meas power rpt of arrgmtUnitIndex=%d, failed.",
                     name.c_str(), index);
            Raise(3000, name);
        }
        ExpectUsedStepsMeasured(tx->usedPwrStepNum, (*reached)[index], index, name);
        tx->instMeasuredPwr = table->second;
    };
    return form;
}

}  // namespace QUORCalibrationLibrary
