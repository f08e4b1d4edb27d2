#include "caldata/cal_data_handler_v9.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_capability_items.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kSetTrxTimeoutMs = 60000;
// The Tx blocks of one request: its array holds 126, the phone's peer buffer 118.
constexpr size_t kMaxTxBlocksV9 = 118;
constexpr size_t kMaxRxBaseBlocksV9 = kSetTrxV9RxBase;

std::string Text(const char (&text)[128]) {
    return std::string(text, strnlen(text, sizeof text));
}

}  // namespace

bool CCalDataHandlerV9::TakesPart(const CBaseCalibrationDataUnit& unit, uint32_t type) {
    return unit.m_calDataType == type && !(unit.m_isPartial && !unit.m_isLoaded) &&
           !unit.IsAllReadWriteNvramDone();
}

void CCalDataHandlerV9::MarkAll(CBaseCalibrationDataUnit& unit) {
    for (size_t b = 0; b < unit.isWriteNvramDoneFlagByIdx.size(); ++b) {
        unit.SetNvramDoneFlag(b);
    }
}

CCalDataHandlerV9::CCalDataHandlerV9(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex)
    : CCalDataInterfaceV9(handle, handleId, ratIndex) {
    m_className = "CCalDataHandlerV9";
}

void CCalDataHandlerV9::WriteNvramDataFlowV9(uint32_t option) {
    if ((option & kNvramTxBase) != 0) {
        Log(m_handleId, "----- Start to set %s TX base calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_TX, option);
    }
    if ((option & kNvramRxBase) != 0) {
        Log(m_handleId, "----- Start to set %s RX base calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_RX_TYPE1, option);
        Log(m_handleId, "----- Start to set %s RX SxOffset LMHB calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_RX_LMHB, option);
        Log(m_handleId, "----- Start to set %s RX SxOffset CB calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_RX_CB, option);
    }
    if ((option & (kNvramTxBase | kNvramRxBase)) != 0) {
        Log(m_handleId, "----- Start to set %s NVRAM last_cal_data -----", RatName());
        SetNvramLastCalDataV9(option);
    }
    if ((option & kNvramTxTas) != 0) {
        Log(m_handleId, "----- Start to set %s TX TAS calibration data -----", RatName());
        WriteNvramTasCalDataV9(CAL_DATA_TAS_TX, 0);
    }
    if ((option & kNvramRxTas) != 0) {
        Log(m_handleId, "----- Start to set %s RX TAS calibration data -----", RatName());
        WriteNvramTasCalDataV9(CAL_DATA_TAS_RX, option);
    }
}

void CCalDataHandlerV9::WriteNvramCalDataV9(uint32_t type, uint32_t option) {
    const std::string name = Qualified("WriteNvramCalDataV9");
    Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(), static_cast<int>(type));
    for (;;) {
        auto request = std::make_unique<SetTrxSettingV9Request>();
        bool placed = false;
        if (type == CAL_DATA_TX) {
            request->opMode = (option & kNvramTxEmiOnly) != 0 ? 2 : 0;
            placed = FillNvramCmdTxBaseDataV9(request.get());
        } else if (type == CAL_DATA_RX_TYPE1) {
            placed = FillNvramCmdRxBaseDataV9(request.get());
        } else if (type == CAL_DATA_RX_LMHB) {
            placed = FillNvramCmdRxLmhbData(request.get());
        } else if (type == CAL_DATA_RX_CB) {
            placed = FillNvramCmdRxCbData(request.get());
        } else {
            Fail(3000, name,
                 "%s() The function does not handle calDataType = %d, Need to check flow",
                 name.c_str(), static_cast<int>(type));
        }
        if (!placed) {
            Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d. Stop!", name.c_str(),
                static_cast<int>(type), 0);
            return;
        }
        Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d", name.c_str(),
            static_cast<int>(type), 1);
        ExecuteSetTrxCalDataCmdV9(*request);
    }
}

bool CCalDataHandlerV9::FillNvramCmdTxBaseDataV9(SetTrxSettingV9Request* request) {
    const std::string name = Qualified("FillNvramCmdTxBaseDataV9");
    request->rat = m_ratIndex;
    Log(m_handleId,
        "maxAllowedTxBlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kSetTrxV9Tx, kMaxTxBlocksV9, kMaxTxBlocksV9);
    size_t blocksUsed = 0;
    bool placed = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_TX); })) {
            continue;
        }
        auto& tx = static_cast<CTxCalibrationDataUnit&>(*unit);
        if (request->opMode == 0 && tx.m_isDummyTx) {
            UnitStep([&] { MarkAll(tx); });
            continue;
        }
        const uint32_t blocks = tx.GetNvramBlockCount();
        Log(m_handleId,
            "TX Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, bwIdx = %d, bwKhz = %u, "
            "freqCount = %zu, blkCount = %u",
            static_cast<int>(tx.m_unitIdx), RatName(), static_cast<int>(tx.m_band),
            static_cast<int>(tx.m_calIdx), static_cast<int>(tx.m_bwIdx), tx.m_bwKhz,
            tx.GetFrequencyCount(), blocks);
        if (blocksUsed + blocks > kMaxTxBlocksV9) {
            if (!placed) {
                // A unit larger than a whole request would never be written.
                Fail(3000, name, "%s() unit%d of %u blocks exceeds maxAllowedTxBlkCount(%zu)",
                     name.c_str(), static_cast<int>(tx.m_unitIdx), blocks, kMaxTxBlocksV9);
            }
            Log(m_handleId,
                "Buffer left is not enough, blkArrIdxToFill(%zu) + blkCount(%u) > "
                "maxAllowedTxBlkCount(%zu), stop filling data.",
                blocksUsed, blocks, kMaxTxBlocksV9);
            break;
        }
        const uint8_t set = (request->opMode != 0 || tx.m_isPartial || tx.m_operatorMode)
                                ? kTxSetInitial
                                : kTxSetResult;
        const std::vector<MmtstTxTpcV9Block> list =
            UnitStep([&] { return tx.ComposeBaseCalDataListV9(set); });
        if (list.size() != blocks) {
            Fail(3000, name,
                 "%s() ComposeCalData wrong! blkCount = %u !=  txBlkCalDataVec.size() = %zu, need "
                 "to check flow",
                 name.c_str(), blocks, list.size());
        }
        SetTrxV9TxEntry& entry = request->tx[request->txCount];
        entry.aggregatedBandwidthKhz = tx.m_bwKhz;
        entry.blockCount = static_cast<uint16_t>(blocks);
        entry.calIndex = tx.m_calIdx;
        Log(m_handleId,
            "setCalDataReq.data_info.tx[%d].agg_bw_khz = %u, total_blk_num = %u, route_idx = %d",
            static_cast<int>(request->txCount), tx.m_bwKhz, blocks, static_cast<int>(tx.m_calIdx));
        for (size_t b = 0; b < list.size(); ++b) {
            request->txBlocks[blocksUsed] = list[b];
            Log(m_handleId, "fill blkIdx %zu to nvram setCalDataReq.tx_blk_data[%zu]", b,
                blocksUsed);
            ++blocksUsed;
        }
        ++request->txCount;
        UnitStep([&] { MarkAll(tx); });
        placed = true;
    }
    return placed;
}

bool CCalDataHandlerV9::FillNvramCmdRxBaseDataV9(SetTrxSettingV9Request* request) {
    const std::string name = Qualified("FillNvramCmdRxBaseDataV9");
    request->rat = m_ratIndex;
    Log(m_handleId,
        "maxAllowedRxBaseBlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kSetTrxV9RxBase, kMaxTxBlocksV9, kMaxRxBaseBlocksV9);
    size_t blocksUsed = 0;
    bool placed = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_RX_TYPE1); })) {
            continue;
        }
        auto& rx = static_cast<CRxT1CalibrationDataUnit&>(*unit);
        const uint32_t blocks = rx.GetNvramBlockCount();
        Log(m_handleId,
            "RX Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
            "freqCount = %zu, blkCount = %u",
            static_cast<int>(rx.m_unitIdx), RatName(), static_cast<int>(rx.m_band),
            static_cast<int>(rx.m_calIdx), static_cast<int>(rx.m_feIdx),
            JoinToString(std::vector<unsigned int>(rx.m_sxIdxList.begin(), rx.m_sxIdxList.end()),
                         ", ")
                .c_str(),
            rx.GetFrequencyCount(), blocks);
        if (blocksUsed + blocks > kMaxRxBaseBlocksV9) {
            if (!placed) {
                Fail(3000, name, "%s() unit%d of %u blocks exceeds maxAllowedRxBlkCount(%zu)",
                     name.c_str(), static_cast<int>(rx.m_unitIdx), blocks, kMaxRxBaseBlocksV9);
            }
            Log(m_handleId,
                "Buffer left is not enough, blkArrIdxToFill(%zu) + blkCount(%u) > "
                "maxAllowedRxBlkCount(%zu), stop filling data.",
                blocksUsed, blocks, kMaxRxBaseBlocksV9);
            break;
        }
        const std::vector<MmtstRxPlBsV9Block> list =
            UnitStep([&] { return rx.ComposeBaseCalDataListV9(); });
        if (list.size() != blocks) {
            Fail(3000, name,
                 "%s() ComposeCalData wrong! blkCount = %u !=  rxBaseBlkCalDataVec.size() = %zu, "
                 "need to check flow",
                 name.c_str(), blocks, list.size());
        }
        SetTrxV9RxEntry& entry = request->rxBase[request->rxBaseCount];
        entry.blockCount = static_cast<uint16_t>(blocks);
        entry.calIndex = rx.m_calIdx;
        Log(m_handleId, "setCalDataReq.data_info.rx_base[%d].total_blk_num = %u, m_calIdx = %d",
            static_cast<int>(request->rxBaseCount), blocks, static_cast<int>(rx.m_calIdx));
        for (size_t b = 0; b < list.size(); ++b) {
            request->rxBaseBlocks[blocksUsed] = list[b];
            Log(m_handleId, "fill blkIdx %zu to nvram setCalDataReq.rx_base_blk_data[%zu]", b,
                blocksUsed);
            ++blocksUsed;
        }
        ++request->rxBaseCount;
        UnitStep([&] { MarkAll(rx); });
        placed = true;
    }
    return placed;
}

bool CCalDataHandlerV9::FillNvramCmdRxLmhbData(SetTrxSettingV9Request* request) {
    return FillNvramCmdRxSxOffsetData(request, CAL_DATA_RX_LMHB);
}

bool CCalDataHandlerV9::FillNvramCmdRxCbData(SetTrxSettingV9Request* request) {
    return FillNvramCmdRxSxOffsetData(request, CAL_DATA_RX_CB);
}

bool CCalDataHandlerV9::FillNvramCmdRxSxOffsetData(SetTrxSettingV9Request* request, uint32_t type) {
    const bool cb = type == CAL_DATA_RX_CB;
    const std::string name = Qualified(cb ? "FillNvramCmdRxCbData" : "FillNvramCmdRxLmhbData");
    const size_t limit = cb ? kSetTrxV9Cb : kSetTrxV9Lmhb;
    uint16_t& count = cb ? request->cbCount : request->lmhbCount;
    SetTrxV9RxEntry* entries = cb ? request->cb : request->lmhb;
    // The SX index of slot s of group g, where a free slot holds all bits set.
    const auto route = [&](size_t g, size_t s) -> uint32_t& {
        return cb ? request->cbGroups[g].slot[s].rfRoute : request->lmhbGroups[g].slot[s].rfRoute;
    };
    request->rat = m_ratIndex;
    Log(m_handleId,
        cb ? "maxAllowedRxCbBlkCount = array size limit = %zu"
           : "maxAllowedRxLmhbBlkCount = array size limit = %zu",
        limit);
    bool placed = false;
    bool full = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, type); })) {
            continue;
        }
        auto& rx = static_cast<CRxT1CalibrationDataUnit&>(*unit);
        size_t group = count;
        for (size_t e = 0; e < count; ++e) {
            if (entries[e].calIndex == rx.m_calIdx) {
                group = e;
                break;
            }
        }
        if (group == count) {
            // A full request still takes the units of the indexes it holds.
            if (count == limit) {
                full = true;
                continue;
            }
            entries[count].blockCount = 1;
            entries[count].calIndex = rx.m_calIdx;
            Log(m_handleId,
                cb ? "setCalDataReq.data_info.rx_offset_cblaa[%d].total_blk_num = %d, m_calIdx = "
                     "%d"
                   : "setCalDataReq.data_info.rx_offset_lmhb[%d].total_blk_num = %d, m_calIdx = %d",
                static_cast<int>(count), 1, static_cast<int>(rx.m_calIdx));
            if (cb) {
                request->cbGroups[count].band = rx.m_band;
                request->cbGroups[count].calIndex = rx.m_calIdx;
            } else {
                request->lmhbGroups[count].band = rx.m_band;
            }
            for (size_t s = 0; s < kSxOffsetSlots; ++s) {
                route(count, s) = kSxOffsetFreeSlot;
            }
            ++count;
        }
        size_t slot = kSxOffsetSlots;
        for (size_t s = 0; s < kSxOffsetSlots; ++s) {
            if (route(group, s) == kSxOffsetFreeSlot) {
                slot = s;
                break;
            }
        }
        // A fourth unit of one index would overwrite another unit's slot.
        if (slot == kSxOffsetSlots) {
            Fail(3000, name, "%s() cid %d: unit%d finds no free slot among %zu", name.c_str(),
                 static_cast<int>(rx.m_calIdx), static_cast<int>(rx.m_unitIdx), kSxOffsetSlots);
        }
        placed = true;
        Log(m_handleId,
            cb ? "RX CB Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
                 "freqCount = %zu, blkCount = %d"
               : "RX LMHB Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
                 "freqCount = %zu, blkCount = %d",
            static_cast<int>(rx.m_unitIdx), RatName(), static_cast<int>(rx.m_band),
            static_cast<int>(rx.m_calIdx), static_cast<int>(rx.m_feIdx),
            JoinToString(std::vector<unsigned int>(rx.m_sxIdxList.begin(), rx.m_sxIdxList.end()),
                         ", ")
                .c_str(),
            rx.GetFrequencyCount(), 1);
        UnitStep([&] {
            if (cb) {
                rx.ComposeCbCalDataV9(&request->cbGroups[group].slot[slot]);
            } else {
                rx.ComposeLmhbCalDataV9(&request->lmhbGroups[group].slot[slot]);
            }
            MarkAll(rx);
        });
        // A unit without an SX index would leave its slot looking free.
        if (route(group, slot) == kSxOffsetFreeSlot) {
            Fail(3000, name, "%s() unit%d has no SX index", name.c_str(),
                 static_cast<int>(rx.m_unitIdx));
        }
    }
    if (full) {
        Log(m_handleId,
            cb ? "Buffer left is not enough, totalCidCount(%d) > maxAllowedRxCbBlkCount(%d), stop "
                 "filling data."
               : "Buffer left is not enough, totalCidCount(%d) > maxAllowedRxLmhbBlkCount(%d), "
                 "stop filling data.",
            static_cast<int>(count), static_cast<int>(limit));
    }
    return placed;
}

void CCalDataHandlerV9::SetNvramLastCalDataV9(uint32_t option) {
    auto request = std::make_unique<SetTrxSettingV9Request>();
    request->rat = (option & kNvramCrossRat) != 0 ? 1 - m_ratIndex : m_ratIndex;
    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 3 : 1;
    Log(m_handleId, "setCalDataReq.rat = %u, op_mode = %d", request->rat,
        static_cast<int>(request->opMode));
    ExecuteSetTrxCalDataCmdV9(*request);
}

void CCalDataHandlerV9::ExecuteSetTrxCalDataCmdV9(const SetTrxSettingV9Request& request) {
    const std::string name = Qualified("ExecuteSetTrxCalDataCmdV9");
    const char* command = "QUOR_MMRf_EN_SetTRxSetting_V9_r";
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    auto confirm = std::make_unique<SetTrxSettingV9Confirm>();
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetTRxSetting_V9_r(
        static_cast<int>(m_handleId), kSetTrxTimeoutMs, &request, confirm.get());
    if (confirm->status != 1) {
        LogError(m_handleId, "%s failed! status = %d", command, static_cast<int>(confirm->status));
        LogError(m_handleId, "rx_status_code: %s", Text(confirm->rxStatus).c_str());
        LogError(m_handleId, "rx_lmhb_status_code: %s", Text(confirm->lmhbStatus).c_str());
        LogError(m_handleId, "rx_cb_status_code: %s", Text(confirm->cbStatus).c_str());
        LogError(m_handleId, "tx_status_code: %s", Text(confirm->txStatus).c_str());
        Status().SetError(3000, name.c_str());
        throw CQuorErrorStatus(Status());
    }
    Log(m_handleId, "%s OK! status = %d", command, 1);
}

CCalDataHandlerV9r::CCalDataHandlerV9r(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex)
    : CCalDataInterfaceV9(handle, handleId, ratIndex) {
    m_className = "CCalDataHandlerV9r";
}

bool CCalDataHandlerV9r::ReadNvramRxCalData(uint32_t type) {
    if (!IsMultiTrxCalDataSupported() && (type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB)) {
        return true;
    }
    return CCalDataInterfaceV9::ReadNvramRxCalData(type);
}

void CCalDataHandlerV9r::WriteNvramDataFlowV9(uint32_t option) {
    const std::string name = Qualified("WriteNvramDataFlowV9");
    if ((CapabilityItem(kMmrfItemCalDataPurifyRfTuningData) & 1u) != 0) {
        Fail(3000, name,
             "%s() Invalid condition: support_pd_gear_extension.is_capable=1 and "
             "support_purify_rf_tuning_data.is_capable=1",
             name.c_str());
    }
    Fail(3000, name, "%s() %s: the per-command V9r write is not supported (opt = %u)", name.c_str(),
         RatName(), option);
}

}  // namespace QUORCalibrationLibrary
