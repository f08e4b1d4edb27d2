/*
 * Writes the V9 calibration data of one RAT to the phone as a series of per-command requests. The
 * option bits choose the steps, and each data type runs its own batch loop with two callbacks: one
 * packs units from m_units into a request, the other adapts the packed request and sends it. For a
 * cross-RAT write the adapting step moves the Rx tables to NR, and shared offset groups are then
 * merged with what the phone already holds. The end-of-data marker follows the base and offset
 * data and precedes the TAS records.
 */
#include "caldata/cal_data_handler_v9.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_per_command.h"
#include "caldata/sx_offset_groups.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// The Tx blocks of one request: its array holds 126, the phone's peer buffer 118.
constexpr size_t kMaxTxBlocksV9 = 118;
// The array size is taken directly instead of a computed minimum, so this is right only while the
// array stays within the 118 blocks of the peer buffer. With 51 Rx base blocks it does.
constexpr size_t kMaxRxBaseBlocksV9 = kSetTrxV9RxBase;

}  // namespace

CCalDataHandlerV9::CCalDataHandlerV9(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex)
    : CCalDataInterfaceV9(handle, handleId, ratIndex) {
    m_className = "CCalDataHandlerV9";
}

// The option bits are tested independently, so one call can run several steps, and an option with
// none of these bits sends nothing.
void CCalDataHandlerV9::WriteNvramDataFlowV9(uint32_t option) {
    if ((option & kNvramTxBase) != 0) {
        Log(m_handleId, "----- Start to set %s TX base calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_TX, option);
    }
    if ((option & kNvramRxBase) != 0) {
        Log(m_handleId, "----- Start to set %s RX base calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_RX_TYPE1, option);
        Log(m_handleId, "----- Start to set %s RX SxOffset LMHB calibration data -----", RatName());
        // The two offset types have no option bit of their own: they go out with the Rx base data,
        // after it.
        WriteNvramCalDataV9(CAL_DATA_RX_LMHB, option);
        Log(m_handleId, "----- Start to set %s RX SxOffset CB calibration data -----", RatName());
        WriteNvramCalDataV9(CAL_DATA_RX_CB, option);
    }
    if ((option & (kNvramTxBase | kNvramRxBase)) != 0) {
        Log(m_handleId, "----- Start to set %s NVRAM last_cal_data -----", RatName());
        // One marker closes everything sent above. With both the Tx and Rx base bits set, four
        // batch loops run and then a single marker; a TAS-only option sends none.
        SetNvramLastCalDataV9(option);
    }
    if ((option & kNvramTxTas) != 0) {
        Log(m_handleId, "----- Start to set %s TX TAS calibration data -----", RatName());
        // The Tx records get 0 in place of the option, so the cross-RAT bit reaches only the TAS
        // Rx write below.
        WriteNvramTasCalDataV9(CAL_DATA_TAS_TX, 0);
    }
    if ((option & kNvramRxTas) != 0) {
        Log(m_handleId, "----- Start to set %s RX TAS calibration data -----", RatName());
        WriteNvramTasCalDataV9(CAL_DATA_TAS_RX, option);
    }
}

// Runs the batch loop for one data type. The first callback reports whether it placed a unit in
// the request; the second sees the request only after it is filled.
void CCalDataHandlerV9::WriteNvramCalDataV9(uint32_t type, uint32_t option) {
    const char* method = "WriteNvramCalDataV9";
    WritePerCommandBatches<SetTrxSettingV9Request>(
        method, type,
        [&](SetTrxSettingV9Request* request) {
            switch (type) {
                case CAL_DATA_TX:
                    // Only Tx data sets the mode here. Its value pairs with that of the marker:
                    // data in mode 0 is closed by 1, EMI-only data in mode 2 by 3.
                    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 2 : 0;
                    return FillNvramCmdTxBaseDataV9(request);
                case CAL_DATA_RX_TYPE1:
                    return FillNvramCmdRxBaseDataV9(request);
                case CAL_DATA_RX_LMHB:
                    return FillNvramCmdRxLmhbData(request);
                case CAL_DATA_RX_CB:
                    return FillNvramCmdRxCbData(request);
                default:
                    // This branch returns no value to the batch loop, so it depends on Fail not
                    // coming back.
                    Fail(3000, Qualified(method),
                         "%s() The function does not handle calDataType = %d, Need to check flow",
                         Qualified(method).c_str(), static_cast<int>(type));
            }
        },
        [&](SetTrxSettingV9Request& request) {
            const bool crossRat = (option & kNvramCrossRat) != 0;
            if (crossRat) {
                // Must come before the merge below, which looks entries up by calibration index
                // and asks the phone for NR's groups: the indexes have to be NR's by then.
                GenCrossRatNvramDataV9(&request);
            }
            // The NR offset groups hold the entries of both RATs: each side's write keeps
            // what the other provided.
            if ((type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB) &&
                (m_ratIndex == 1 || crossRat)) {
                // A plain LTE write, RAT index 0 without the cross-RAT bit, does not come here and
                // sends its groups as filled.
                UpdateCrossRatNvramDataV9(&request, type);
            }
            ExecuteSetTrxCalDataCmdV9(request);
        });
}

bool CCalDataHandlerV9::FillNvramCmdTxBaseDataV9(SetTrxSettingV9Request* request) {
    Log(m_handleId,
        "maxAllowedTxBlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kSetTrxV9Tx, kMaxTxBlocksV9, kMaxTxBlocksV9);
    // Batching is left to the shared filler, and only the block layout is chosen here. The limit
    // is min(126, 118) = 118, so the peer buffer decides, not the array.
    return FillTxBaseBlocks(request, "FillNvramCmdTxBaseDataV9", kMaxTxBlocksV9,
                            [](const CTxCalibrationDataUnit& tx, uint8_t set) {
                                return tx.ComposeBaseCalDataListV9(set);
                            });
}

bool CCalDataHandlerV9::FillNvramCmdRxBaseDataV9(SetTrxSettingV9Request* request) {
    Log(m_handleId,
        "maxAllowedRxBaseBlkCount = min(array size limit:%zu, peer buffer limit = %zu) = %zu",
        kSetTrxV9RxBase, kMaxTxBlocksV9, kMaxRxBaseBlocksV9);
    return FillRxBaseBlocks(request, "FillNvramCmdRxBaseDataV9", kMaxRxBaseBlocksV9);
}

bool CCalDataHandlerV9::FillNvramCmdRxLmhbData(SetTrxSettingV9Request* request) {
    return FillNvramCmdRxSxOffsetData(request, CAL_DATA_RX_LMHB);
}

bool CCalDataHandlerV9::FillNvramCmdRxCbData(SetTrxSettingV9Request* request) {
    return FillNvramCmdRxSxOffsetData(request, CAL_DATA_RX_CB);
}

// Gathers the units of one offset type into groups, one per calibration index. Entry i of the
// table and group i of the matching group array describe the same index, so both must be addressed
// with the same position. Returns whether at least one unit was placed.
bool CCalDataHandlerV9::FillNvramCmdRxSxOffsetData(SetTrxSettingV9Request* request, uint32_t type) {
    const bool cb = type == CAL_DATA_RX_CB;
    const std::string name = Qualified(cb ? "FillNvramCmdRxCbData" : "FillNvramCmdRxLmhbData");
    const size_t limit = cb ? kSetTrxV9Cb : kSetTrxV9Lmhb;
    // A reference into the request, so raising it below updates the count that is sent.
    uint16_t& count = cb ? request->cbCount : request->lmhbCount;
    SetTrxV9RxEntry* entries = cb ? request->cb : request->lmhb;
    // The handler's own RAT; the cross-RAT step overwrites it later when it applies.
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
        // The cast is unchecked and relies on TakesPart letting through only Rx units for the two
        // offset types.
        auto& rx = static_cast<CRxT1CalibrationDataUnit&>(*unit);
        // Starting at count means "not found". With indexes 5 and 9 held, a unit of index 9 gets
        // group 1, while a unit of index 12 keeps group 2 and opens a new entry there.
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
            // Stays 1 however many units join later, because the whole group is one record of its
            // index.
            entries[count].blockCount = 1;
            entries[count].calIndex = rx.m_calIdx;
            Log(m_handleId,
                cb ? "setCalDataReq.data_info.rx_offset_cblaa[%d].total_blk_num = %d, m_calIdx = "
                     "%d"
                   : "setCalDataReq.data_info.rx_offset_lmhb[%d].total_blk_num = %d, m_calIdx = %d",
                static_cast<int>(count), 1, static_cast<int>(rx.m_calIdx));
            if (cb) {
                // A group is opened once, by the first unit of its index; later units only compose
                // into it.
                OpenSxOffsetGroup(rx, &request->cbGroups[count]);
            } else {
                OpenSxOffsetGroup(rx, &request->lmhbGroups[count]);
            }
            // Raised only after entry and group were set up at the old count. The variable group
            // still holds that old value, so the compose step below reaches the group just opened.
            ++count;
        }
        placed = true;
        Log(m_handleId,
            cb ? "RX CB Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
                 "freqCount = %zu, blkCount = %d"
               : "RX LMHB Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
                 "freqCount = %zu, blkCount = %d",
            static_cast<int>(rx.m_unitIdx), RatName(), static_cast<int>(rx.m_band),
            static_cast<int>(rx.m_calIdx), static_cast<int>(rx.m_feIdx),
            per_command::SxText(rx).c_str(), rx.GetFrequencyCount(), 1);
        if (cb) {
            ComposeIntoGroup(name, rx, &request->cbGroups[group]);
        } else {
            ComposeIntoGroup(name, rx, &request->lmhbGroups[group]);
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

// Changes the request in place. Only the Rx tables get new indexes; Tx blocks keep their content
// and merely travel under RAT 1.
void CCalDataHandlerV9::GenCrossRatNvramDataV9(SetTrxSettingV9Request* request) {
    const std::string name = Qualified("GenCrossRatNvramDataV9");
    request->rat = 1;
    RewriteCrossRatTable(name, request->rxBaseCount, kSetTrxV9RxBase, request->rxBase);
    RewriteCrossRatTable(name, request->lmhbCount, kSetTrxV9Lmhb, request->lmhb);
    RewriteCrossRatTable(name, request->cbCount, kSetTrxV9Cb, request->cb);
}

// Collects the positions of entries whose index is shared, reads NR's groups for them and combines
// each with the group about to be sent. Entries outside the shared map stay as filled.
void CCalDataHandlerV9::UpdateCrossRatNvramDataV9(SetTrxSettingV9Request* request, uint32_t type) {
    const std::string name = Qualified("UpdateCrossRatNvramDataV9");
    const bool cb = type == CAL_DATA_RX_CB;
    const uint16_t count = cb ? request->cbCount : request->lmhbCount;
    const size_t capacity = cb ? kSetTrxV9Cb : kSetTrxV9Lmhb;
    // Checked before the entries are walked, as the count is the only bound of that loop.
    if (count > capacity) {
        Fail(3000, name,
             "%s() Unexpected cal index count(=%d) that is larger than the data array size(=%d)",
             name.c_str(), static_cast<int>(count), static_cast<int>(capacity));
    }
    // Without a calibration unit there is no shared map, and the groups go out unmerged.
    if (m_calibrationUnit == nullptr) {
        return;
    }
    const CCalibrationUnit::SharedSxMap& sharedSx = m_calibrationUnit->SharedSx(cb);
    const SetTrxV9RxEntry* entries = cb ? request->cb : request->lmhb;
    std::vector<size_t> positions;
    for (size_t i = 0; i < count; ++i) {
        if (sharedSx.count(entries[i].calIndex) != 0) {
            // Links answer to request: with entries 1 and 3 shared, positions is {1, 3}, and slot
            // 1 of the first batch belongs to request entry 3.
            positions.push_back(i);
        }
    }
    // NR's groups of the shared indexes as the phone holds them, read in batches the read's
    // single-byte counts allow.
    for (size_t first = 0; first < positions.size(); first += per_command::kMaxLmhbEntriesPerRead) {
        // The last batch takes the remainder. This bound also keeps the cast to a single-byte
        // count below from losing anything.
        const size_t batch =
            std::min(positions.size() - first, per_command::kMaxLmhbEntriesPerRead);
        auto asked = std::make_unique<GetTrxSettingV9Request>();
        asked->rat = 1;
        for (size_t k = 0; k < batch; ++k) {
            GetTrxV9RxEntry& entry = cb ? asked->cb[k] : asked->lmhb[k];
            entry.blockCount = 1;
            entry.calIndex = entries[positions[first + k]].calIndex;
        }
        (cb ? asked->cbCount : asked->lmhbCount) = static_cast<uint8_t>(batch);
        auto phone = std::make_unique<GetTrxSettingV9Confirm>();
        // A failed read of NR's groups fails the write with the merge's own detail.
        const bool read = AnsweredCalls().QUOR_MMRf_EN_GetTRxSetting_V9_r(
            static_cast<int>(m_handleId), per_command::kTimeoutMs, asked.get(), phone.get());
        // The count must equal the batch because answers are matched to request entries by slot
        // alone.
        if (!read || phone->status != 1 || (cb ? phone->cbCount : phone->lmhbCount) != batch) {
            Fail(3000, name, "%s() Failed to update sx offset cal data for cross rat share",
                 name.c_str());
        }
        for (size_t k = 0; k < batch; ++k) {
            const size_t i = positions[first + k];
            // A group the phone never held has nothing of NR's to keep.
            if ((cb ? phone->cb[k].blockCount : phone->lmhb[k].blockCount) == 0) {
                continue;
            }
            // The lookup cannot miss: positions holds only entries found in this map.
            const std::vector<uint32_t>& shared = sharedSx.at(entries[i].calIndex);
            if (cb) {
                // The direction depends on the writer. LTE replaces its group with the merge into
                // NR's, while NR keeps its own group and takes over the listed shared slots from
                // the phone's.
                if (m_ratIndex == 0) {
                    request->cbGroups[i] = MergeIntoNr(request->cbGroups[i], phone->cbGroups[k]);
                } else {
                    KeepLteSlots(phone->cbGroups[k], shared, &request->cbGroups[i]);
                }
            } else if (m_ratIndex == 0) {
                request->lmhbGroups[i] = MergeIntoNr(request->lmhbGroups[i], phone->lmhbGroups[k]);
            } else {
                KeepLteSlots(phone->lmhbGroups[k], shared, &request->lmhbGroups[i]);
            }
        }
    }
}

void CCalDataHandlerV9::SetNvramLastCalDataV9(uint32_t option) {
    auto request = std::make_unique<SetTrxSettingV9Request>();
    // For RAT index 0 with the cross-RAT bit this gives 1 - 0 = 1, the RAT its data requests
    // carried.
    request->rat = (option & kNvramCrossRat) != 0 ? 1 - m_ratIndex : m_ratIndex;
    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 3 : 1;
    Log(m_handleId, "setCalDataReq.rat = %u, op_mode = %d", request->rat,
        static_cast<int>(request->opMode));
    ExecuteSetTrxCalDataCmdV9(*request);
}

// Two outcomes are handled apart: a call that fails is left to the failure object, and an answered
// call is judged by the status in its confirm.
void CCalDataHandlerV9::ExecuteSetTrxCalDataCmdV9(const SetTrxSettingV9Request& request) {
    const char* method = "ExecuteSetTrxCalDataCmdV9";
    Log(m_handleId, "%s() %s", Qualified(method).c_str(), RatName());
    auto confirm = std::make_unique<SetTrxSettingV9Confirm>();
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetTRxSetting_V9_r(
        static_cast<int>(m_handleId), per_command::kTimeoutMs, &request, confirm.get());
    // The c_str() pointers are meant for the duration of this call only and must not be kept.
    CheckSetTrxConfirm(method, "QUOR_MMRf_EN_SetTRxSetting_V9_r OK! status = %d",
                       "QUOR_MMRf_EN_SetTRxSetting_V9_r failed! status = %d", confirm->status,
                       {{"rx_status_code: %s", per_command::Text(confirm->rxStatus).c_str()},
                        {"rx_lmhb_status_code: %s", per_command::Text(confirm->lmhbStatus).c_str()},
                        {"rx_cb_status_code: %s", per_command::Text(confirm->cbStatus).c_str()},
                        {"tx_status_code: %s", per_command::Text(confirm->txStatus).c_str()}});
}

}  // namespace QUORCalibrationLibrary
