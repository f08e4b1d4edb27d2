// The Rx report collection of generation-7 rounds: every Rx unit's answers are found in the
// confirm's element list of its type by verify index, frequency and block (and TAS state), so
// that the phone's answer order does not matter, and the configured Rx cable loss is added.

#include <cstring>

#include "fhc/calibration_plan.h"
#include "fhc/round_confirm_v9.h"
#include "fhc/translator_common.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kCollectRxReport[] =
    "QUORCalibrationLibrary::CCalibrationPlan::CollectRxReport";
constexpr const char kCollectRxElm[] =
    "QUORCalibrationLibrary::CCalibrationPlan::CollectDutRxElmCalibrationRpt";
constexpr size_t kRssiAt = 8;

template <typename Value>
Value FieldAt(const uint8_t* entry, size_t offset) {
    Value value{};
    std::memcpy(&value, entry + offset, sizeof value);
    return value;
}

bool IsTxType(uint32_t type) {
    return type == CAL_DATA_TX || type == CAL_DATA_TX_MULTI_COUPLER || type == CAL_DATA_TAS_TX;
}

}  // namespace

RouteReportV9* CCalibrationPlan::FindRouteReportV9(uint32_t type, uint16_t calIndex,
                                                   uint16_t verifyIndex, uint16_t unitIndex) {
    return FirstRouteReport(routeReportsV9, [&](const RouteReportV9& report) {
        return report.type == type && report.calIndex == calIndex &&
               report.verifyIndex == verifyIndex && report.unitIndex == unitIndex;
    });
}

RouteReportV9 CCalibrationPlan::NewRouteReportV9(const CalUnitRouteKey& key, size_t frequencies) {
    RouteReportV9 report = RouteReportOfKey<RouteReportV9>(key, frequencies);
    report.feLgpIndex = key.feLayoutGroup;
    report.verifyIndex = key.verifyIndex;
    return report;
}

void CCalibrationPlan::CollectDutRxElmCalibrationRpt(uint32_t type, size_t modes, size_t steps,
                                                     uint16_t verifyIndex,
                                                     const MmrfFhcV9StartConfirm& confirm,
                                                     uint32_t frequencyKhz, uint8_t blkIdx,
                                                     const std::optional<uint8_t>& tasState,
                                                     RxScReport* report, uint32_t* cursor) {
    m_handle.CheckIfUserTerminate();
    const FhcV9ElementKind& kind = *FhcV9Kind(type);
    const uint32_t count =
        std::min<uint32_t>(ConfirmCount(confirm, type), static_cast<uint32_t>(kind.capacity));
    // The frequency follows the RSSI of every path and power mode.
    const size_t frequencyAt = kRssiAt + 2 * modes * steps * sizeof(int16_t);
    for (; *cursor < count; ++*cursor) {
        const uint8_t* entry = ConfirmEntry(confirm, type, *cursor);
        if (FieldAt<uint16_t>(entry, 6) != verifyIndex ||
            FieldAt<uint32_t>(entry, frequencyAt) != frequencyKhz ||
            FieldAt<uint8_t>(entry, 5) != blkIdx ||
            (tasState && FieldAt<uint8_t>(entry, 4) != *tasState)) {
            continue;
        }
        Log(m_handleId, "[DUT][CNF] get rssi from rx_elm[%d].elm_raw", static_cast<int>(*cursor));
        std::array<std::array<std::vector<int16_t>, 2>, 2> group;
        for (size_t path = 0; path < 2; ++path) {
            for (size_t mode = 0; mode < modes; ++mode) {
                for (size_t k = 0; k < steps; ++k) {
                    group[path][mode].push_back(FieldAt<int16_t>(
                        entry, kRssiAt + ((path * modes + mode) * steps + k) * sizeof(int16_t)));
                }
            }
        }
        report->rssiGroups.push_back(std::move(group));
        return;
    }
    if (tasState) {
        LogError(m_handleId,
                 "%s() can not find RSSI report, verifyIndex = %d, freq = %d, blkIdx = %d, "
                 "tasState = %d, failed.",
                 kCollectRxElm, verifyIndex, static_cast<int>(frequencyKhz), blkIdx, *tasState);
    } else {
        LogError(m_handleId,
                 "%s() can not find RSSI report, verifyIndex = %d, freq = %d, blkIdx = %d, failed.",
                 kCollectRxElm, verifyIndex, static_cast<int>(frequencyKhz), blkIdx);
    }
    Raise(3000, kCollectRxElm);
}

void CCalibrationPlan::CollectRxReport(const ArrangementRound& round,
                                       const MmrfFhcV9StartConfirm& confirm, bool addLossOffset) {
    for (size_t u = 0; u < round.size(); ++u) {
        const CBasicArrangementUnit* unit = round[u];
        const CalUnitRouteKey& key =
            CalUnitOf(unit, "CollectRxReport", "%s() pArrgmtUnit is NULL, failed.",
                      "%s() pCalUnit is NULL, failed.")
                .RouteKey();
        if (IsTxType(key.type)) {
            continue;
        }
        Log(m_handleId, "%s() start to collect RX result arrgmtUnitVecIdx = %d", kCollectRxReport,
            static_cast<int>(u));
        const std::vector<uint32_t> frequencies = unit->KeyList();
        const char* typeName = PlanUnitTypeName(key.type);
        Log(m_handleId,
            "--- Find RX %s Report: Band: %d, UnitIdx: %d, VerifyIdx: %d, CalIdx: %d, FE: %d, FE "
            "Lgp: %d, sxListIndex:%d, SX: (%s), FreqNum: %d ---",
            typeName, key.band, key.unitNumber, key.verifyIndex, key.calIndex, key.feUnit,
            key.feLayoutGroup, key.sxListIndex, JoinToString(key.sxOrRfRouteList, ", ").c_str(),
            static_cast<int>(frequencies.size()));
        RouteReportV9* found =
            FindRouteReportV9(key.type, key.calIndex, key.verifyIndex, key.unitNumber);
        RouteReportV9 created;
        RouteReportV9& used =
            ReportToUse(found, &created, [&] { return NewRouteReportV9(key, frequencies.size()); });
        // The blocks run over the report's count while the frequencies are this unit's.
        if (frequencies.size() < used.freqNum) {
            LogError(m_handleId, "%s() freqKhzList.size=%d < freqNum=%d, failed.", kCollectRxReport,
                     static_cast<int>(frequencies.size()), static_cast<int>(used.freqNum));
            Raise(3000, ErrorDetailIndexOutOfRange("freqKhzList"));
        }
        const uint32_t blocks = FrequencyBlockCount(used.freqNum);
        for (uint32_t b = 0; b < blocks; ++b) {
            const uint32_t first = b * kFrequenciesPerBlock;
            const uint32_t last = std::min(first + kFrequenciesPerBlock, used.freqNum) - 1;
            Log(m_handleId, "maxBlkIdx=%d, blkIdx=%d, maxFreqIdx=%d", static_cast<int>(blocks - 1),
                static_cast<int>(b), static_cast<int>(last));
            uint32_t cursor = 0;
            const auto block = static_cast<uint8_t>(b);
            for (uint32_t i = first; i <= last; ++i) {
                const uint32_t f = frequencies[i];
                const auto lookup = [&](const char* line, uint32_t type, size_t modes, size_t steps,
                                        const std::optional<uint8_t>& tas) {
                    Log(m_handleId, line, used.verifyIndex,
                        static_cast<int>(ConfirmCount(confirm, type)), static_cast<int>(f));
                    CollectDutRxElmCalibrationRpt(type, modes, steps, used.verifyIndex, confirm, f,
                                                  block, tas, &used.rxRpt, &cursor);
                };
                switch (key.type) {
                    case CAL_DATA_RX_TYPE1:
                        if (ConfirmCount(confirm, kFhcRxBase) > 0) {
                            lookup(
                                "[DUT][CNF][RX][BASE] verifyIndex = %d, rx_base_elm_raw_cnt = "
                                "%d, freq = %d",
                                kFhcRxBase, 2, kFhcRxGainSteps, std::nullopt);
                        } else if (ConfirmCount(confirm, kFhcRxWexa1Base) > 0) {
                            lookup(
                                "[DUT][CNF][RX][WEXA1_BASE] verifyIndex = %d, "
                                "rx_wexa1_base_elm_raw_cnt = %d, freq = %d",
                                kFhcRxWexa1Base, 2, kFhcRxGainSteps, std::nullopt);
                        } else {
                            // Another list's answers have another step count: none is this
                            // unit's report.
                            LogError(m_handleId,
                                     "%s() can not find RSSI report, verifyIndex = %d, freq = %d, "
                                     "blkIdx = %d, failed.",
                                     kCollectRxElm, used.verifyIndex, static_cast<int>(f), block);
                            Raise(3000, kCollectRxElm);
                        }
                        break;
                    case CAL_DATA_RX_LMHB:
                        lookup(
                            "[DUT][CNF][RX][LMHB] verifyIndex = %d, rx_lmhb_elm_raw_cnt = %d, "
                            "freq = %d",
                            kFhcRxLmhb, 2, kFhcRxSxOffsetSteps, std::nullopt);
                        break;
                    case CAL_DATA_RX_CB:
                        lookup(
                            "[DUT][CNF][RX][CB] verifyIndex = %d, rx_cb_elm_raw_cnt = %d, "
                            "freq = %d",
                            kFhcRxCb, 2, kFhcRxSxOffsetSteps, std::nullopt);
                        break;
                    case CAL_DATA_TAS_RX:
                        lookup(
                            "[DUT][CNF][RX][TAS] verifyIndex = %d, rx_tas_elm_raw_cnt = %d, "
                            "freq = %d",
                            kFhcRxTas, 1, kFhcRxTasSteps, key.tasState);
                        break;
                    default:
                        LogError(m_handleId, "Unexpected Cal unit type(%d).",
                                 static_cast<int>(key.type));
                        Raise(3000, kCollectRxReport);
                }
            }
        }
        if (addLossOffset) {
            AddScRssiLossOffset(unit, &used.rxRpt);
        }
        Log(m_handleId,
            "--- %s %s Report: Band: %d, UnitIdx: %d, VerifyIdx: %d, CalIdx: %d, FE: %d, FE Lgp: "
            "%d, SX: (%s), FreqNum: %d, Carkit: (%s) ---",
            found != nullptr ? "Merge" : "Save", typeName, used.band, used.unitIndex,
            used.verifyIndex, used.calIndex, used.feIndex, used.feLgpIndex,
            JoinToString(used.sxList, ", ").c_str(), static_cast<int>(used.freqNum),
            JoinToString(key.carkits, ", ").c_str());
        if (found == nullptr) {
            routeReportsV9.push_back(std::move(created));
        }
    }
}

}  // namespace QUORCalibrationLibrary
