#include "caldata/cal_data_handler_v8.h"

#include <memory>
#include <string>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// A request's arrays hold 131 Tx and 43 Rx type-1 blocks, the phone's peer buffer 128 and 42.
constexpr size_t kTxBlockArray = kTrxSettingTxEntries;
constexpr size_t kMaxTxBlocksV8 = 128;
constexpr size_t kRxT1BlockArray = 43;
constexpr size_t kMaxRxT1BlocksV8 = 42;
constexpr size_t kMaxRxT2BlocksV8 = 2;

}  // namespace

CCalDataHandlerV8::CCalDataHandlerV8(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex)
    : CCalBaseDataHandler(handle, handleId, ratIndex) {
    m_className = "CCalDataHandlerV8";
}

void CCalDataHandlerV8::WriteNvramCalData(uint32_t option) {
    if ((option & kNvramTxBase) != 0) {
        Log(m_handleId, "----- Start to set %s TX base calibration data -----", RatName());
        WriteNvramBaseCalData(CAL_DATA_TX, option);
    }
    if ((option & kNvramRxBase) != 0) {
        // The Rx base writes take no option: only the Tx data have an EMI-only form.
        Log(m_handleId, "----- Start to set %s RX Type1 base calibration data -----", RatName());
        WriteNvramBaseCalData(CAL_DATA_RX_TYPE1, 0);
        Log(m_handleId, "----- Start to set %s RX Type2 base calibration data -----", RatName());
        WriteNvramBaseCalData(CAL_DATA_RX_TYPE2, 0);
    }
    if ((option & (kNvramTxBase | kNvramRxBase)) == 0) {
        return;
    }
    Log(m_handleId, "----- Start to set %s NVRAM last_cal_data for base calibration data -----",
        RatName());
    SetNvramLastBaseCalData(option);
    if ((option & kNvramRxBase) != 0) {
        Log(m_handleId, "----- Start to set %s RX Type1 anchor calibration data -----", RatName());
        WriteNvramAnchorCalData(CAL_DATA_RX_TYPE1_ANCHOR);
        Log(m_handleId, "----- Start to set %s RX Type2 anchor calibration data -----", RatName());
        WriteNvramAnchorCalData(CAL_DATA_RX_TYPE2_ANCHOR);
    }
}

void CCalDataHandlerV8::WriteNvramBaseCalData(uint32_t type, uint32_t option) {
    const char* method = "WriteNvramBaseCalData";
    WritePerCommandBatches<MmrfTrxSettingV8Request>(
        method, type,
        [&](MmrfTrxSettingV8Request* request) {
            switch (type) {
                case CAL_DATA_TX:
                    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 2 : 0;
                    return FillNvramCmdTxBaseData(request);
                case CAL_DATA_RX_TYPE1:
                    return FillNvramCmdRxType1BaseData(request);
                case CAL_DATA_RX_TYPE2:
                    return FillNvramCmdRxType2BaseData(request);
                default:
                    Fail(3000, Qualified(method),
                         "%s() The function does not handle calDataType = %d, Need to check flow",
                         Qualified(method).c_str(), static_cast<int>(type));
            }
        },
        [&](const MmrfTrxSettingV8Request& request) { ExecuteSetTrxCalDataCmdV8(request); });
}

bool CCalDataHandlerV8::FillNvramCmdTxBaseData(MmrfTrxSettingV8Request* request) {
    Log(m_handleId,
        "maxAllowedTxBlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kTxBlockArray, kMaxTxBlocksV8, kMaxTxBlocksV8);
    // The V8 Tx block has the V9 block's layout.
    return FillTxBaseBlocks(request, "FillNvramCmdTxBaseData", kMaxTxBlocksV8,
                            [](const CTxCalibrationDataUnit& tx, uint8_t set) {
                                return tx.ComposeBaseCalDataListV9(set);
                            });
}

bool CCalDataHandlerV8::FillNvramCmdRxType1BaseData(MmrfTrxSettingV8Request* request) {
    Log(m_handleId,
        "maxAllowedRxT1BlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kRxT1BlockArray, kMaxRxT1BlocksV8, kMaxRxT1BlocksV8);
    return FillRxBaseBlocks(request, "FillNvramCmdRxType1BaseData", kMaxRxT1BlocksV8);
}

bool CCalDataHandlerV8::FillNvramCmdRxType2BaseData(MmrfTrxSettingV8Request* request) {
    const std::string name = Qualified("FillNvramCmdRxType2BaseData");
    request->rat = m_ratIndex;
    Log(m_handleId,
        "maxAllowedRxT2BlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kMaxRxT2BlocksV8, kMaxRxT2BlocksV8, kMaxRxT2BlocksV8);
    size_t blocksUsed = 0;
    bool placed = false;
    for (const auto& unit : m_units) {
        if (blocksUsed >= kMaxRxT2BlocksV8) {
            Fail(3000, ErrorDetailIndexOutOfRange("blkArrIdxToFill"),
                 "%s() blkArrIdxToFill(%zu) >= maxAllowedRxT2BlkCount(%zu), should not reach here.",
                 name.c_str(), blocksUsed, kMaxRxT2BlocksV8);
        }
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_RX_TYPE2); })) {
            continue;
        }
        auto& rx = static_cast<CRxT2CalibrationDataUnit&>(*unit);
        const uint32_t blocks = rx.GetNvramBlockCount();
        Log(m_handleId,
            "RX Type2 Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = "
            "(%s), freqCount = %zu, blkCount = %u",
            static_cast<int>(rx.m_unitIdx), RatName(), static_cast<int>(rx.m_band),
            static_cast<int>(rx.m_calIdx), static_cast<int>(rx.m_feIdx),
            per_command::SxText(rx).c_str(), rx.GetFrequencyCount(), blocks);
        MmrfRxType2TableEntry entry{};
        entry.blockCount = static_cast<uint16_t>(blocks);
        entry.route = rx.m_calIdx;
        const size_t at = request->rxType2Count;
        Log(m_handleId, "setCalDataReq.data_info.rx_t2[%zu].total_blk_num = %u, route_idx = %d", at,
            blocks, static_cast<int>(rx.m_calIdx));
        const std::vector<MmrfRxType2BlockV8> list =
            UnitStep([&] { return rx.ComposeBaseCalDataListV8(); });
        if (list.size() != blocks) {
            Fail(3000, name,
                 "%s() ComposeCalData wrong! blkCount = %u !=  rxT2BlkCalDataVec.size() = %zu, "
                 "need to check flow",
                 name.c_str(), blocks, list.size());
        }
        for (uint32_t b = 0; b < blocks && blocksUsed < kMaxRxT2BlocksV8; ++b) {
            if (rx.IsNvramDoneFlagSet(b)) {
                continue;
            }
            entry.blockIndex[entry.blocksPresent++] = static_cast<uint16_t>(b);
            Log(m_handleId, "fill blkIdx %u to nvram setCalDataReq.rx_t2_blk_data[%zu]", b,
                blocksUsed);
            std::memcpy(request->rxType2Blocks + blocksUsed * sizeof list[b], &list[b],
                        sizeof list[b]);
            ++blocksUsed;
            UnitStep([&] { rx.SetNvramDoneFlag(b); });
        }
        std::memcpy(request->rxType2Table + at * sizeof entry, &entry, sizeof entry);
        ++request->rxType2Count;
        placed = true;
        // The stop is named as the request fills, before the entry's summary.
        const bool full = blocksUsed >= kMaxRxT2BlocksV8;
        if (full) {
            Log(m_handleId,
                "Buffer left is not enough, blkArrIdxToFill(%zu) >= maxAllowedRxT2BlkCount(%zu), "
                "stop filling data.",
                blocksUsed, kMaxRxT2BlocksV8);
        }
        Log(m_handleId,
            "setCalDataReq.data_info.rx_t2[%zu].used_blk_this_round = %d, blk_idx = (%d, %d, %d, "
            "%d),",
            at, static_cast<int>(entry.blocksPresent), static_cast<int>(entry.blockIndex[0]),
            static_cast<int>(entry.blockIndex[1]), static_cast<int>(entry.blockIndex[2]),
            static_cast<int>(entry.blockIndex[3]));
        if (full) {
            break;
        }
    }
    return placed;
}

void CCalDataHandlerV8::SetNvramLastBaseCalData(uint32_t option) {
    auto request = std::make_unique<MmrfTrxSettingV8Request>();
    request->rat = m_ratIndex;
    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 3 : 1;
    Log(m_handleId, "setCalDataReq.rat = %u, op_mode = %d", request->rat,
        static_cast<int>(request->opMode));
    ExecuteSetTrxCalDataCmdV8(*request);
}

void CCalDataHandlerV8::ExecuteSetTrxCalDataCmdV8(const MmrfTrxSettingV8Request& request) {
    const char* method = "ExecuteSetTrxCalDataCmdV8";
    Log(m_handleId, "%s() %s", Qualified(method).c_str(), RatName());
    MmrfTrxSettingV8Confirm confirm{};
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetTRxSetting_V8_r(
        static_cast<int>(m_handleId), per_command::kTimeoutMs, &request, &confirm);
    CheckSetTrxConfirm(method, "QUOR_MMRf_EN_SetTRxSetting_V8_r OK! status = %d",
                       "QUOR_MMRf_EN_SetTRxSetting_V8_r failed! status = %d", confirm.status,
                       {{"rx_t1_status_code: %s", per_command::Text(confirm.rxType1Status).c_str()},
                        {"rx_t2_status_code: %s", per_command::Text(confirm.rxType2Status).c_str()},
                        {"tx_status_code: %s", per_command::Text(confirm.txStatus).c_str()}});
}

bool CCalDataHandlerV8::EvaluateCalibrationResult(const CCalibrationPlan& plan) {
    return EvaluateRouteReports(
        Qualified("EvaluateCalibrationResult"), plan.routeReports,
        [](const RouteReport& report, CBaseCalibrationDataUnit* unit) {
            switch (report.type) {
                case CAL_DATA_TX:
                    // Generation 6 measures every frequency: nothing to interpolate.
                    static_cast<CTxCalibrationDataUnit*>(unit)->EvaluateCalibrationResult(
                        report.txRpt);
                    return true;
                case CAL_DATA_RX_TYPE1:
                case CAL_DATA_RX_TYPE1_ANCHOR:
                    static_cast<CRxT1CalibrationDataUnit*>(unit)->EvaluateCalibrationResult(
                        report.rxRpt.rxT1Rpt);
                    return true;
                case CAL_DATA_RX_TYPE2:
                case CAL_DATA_RX_TYPE2_ANCHOR:
                    static_cast<CRxT2CalibrationDataUnit*>(unit)->EvaluateCalibrationResult(
                        report.rxRpt.rxT2Rpt);
                    return true;
                case CAL_DATA_TX_MULTI_COUPLER:
                    static_cast<CTxMultiCplCalibrationDataUnit*>(unit)->EvaluateCalibrationResult(
                        report.txRpt);
                    return true;
                default:
                    return false;
            }
        });
}

}  // namespace QUORCalibrationLibrary
