// The V9 handler's per-command read-back: units of one type gathered into Get TRx requests of
// bounded size, each answer parsed into the units of its entries, the Tx data with their TPWO,
// and the SX-offset units' frequencies rebuilt from their channel positions. A read never
// throws: a failed batch, a refused answer or one that does not parse answers false.

#include <cstring>
#include <memory>

#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_handler_v9.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// The block room of a type's read region, which is also its entry room.
size_t RegionOf(uint32_t type) {
    // The default answers with the CB room for any other type, so callers have to sort out types
    // first. LMHB is bounded by the read's single-byte count, not by the write's table: 573
    // indexes written in one request need at least three reads, since 255 is the most one count
    // can express.
    switch (type) {
        case CAL_DATA_RX_TYPE1:
            return kSetTrxV9RxBase;
        case CAL_DATA_RX_LMHB:
            return per_command::kMaxLmhbEntriesPerRead;
        default:
            return kSetTrxV9Cb;
    }
}

}  // namespace

// Gathers up to the full Tx array per request; the lower peer-buffer limit of the write path is
// not applied here.
bool CCalDataHandlerV9::ReadNvramTxCalDataV9() {
    return ReadTxPerCommand<GetTrxSettingV9Request>(
        "ReadNvramTxCalDataV9", kSetTrxV9Tx,
        [&](GetTrxSettingV9Request* request, const EntryUnits& entries) {
            return ExecuteGetTrxCalDataCmdV9(request, CAL_DATA_TX, entries);
        });
}

// Picks the multi-TRx exchange when the phone supports it and the per-command batches otherwise.
// Both ways end in the same frequency rebuild for the offset types.
bool CCalDataHandlerV9::ReadNvramRxCalData(uint32_t type) {
    // The type is restricted only for the per-command way, whose room and table choices below
    // would treat an unknown type as CB. With the multi-TRx exchange the type is passed on
    // unchecked.
    if (!IsMultiTrxCalDataSupported() && type != CAL_DATA_RX_TYPE1 && type != CAL_DATA_RX_LMHB &&
        type != CAL_DATA_RX_CB) {
        LogError(m_handleId, "%s() %s has no per-command read",
                 Qualified("ReadNvramRxCalData").c_str(),
                 CBaseCalibrationDataUnit::GetCalDataTypeName(type));
        return false;
    }
    // Used by the per-command way alone, once as the entry limit and once as the block limit.
    const size_t room = RegionOf(type);
    const bool read =
        IsMultiTrxCalDataSupported()
            ? ReadNvramMultiCalData(type)
            : ReadRxPerCommand<GetTrxSettingV9Request>(
                  type, room, room,
                  [type](GetTrxSettingV9Request* request) {
                      // Hands the batch loop the count and entry table to fill. All branches must
                      // yield the same pair type, so the three counts and the three tables have to
                      // keep common types.
                      return type == CAL_DATA_RX_TYPE1
                                 ? std::make_pair(&request->rxBaseCount, request->rxBase)
                             : type == CAL_DATA_RX_LMHB
                                 ? std::make_pair(&request->lmhbCount, request->lmhb)
                                 : std::make_pair(&request->cbCount, request->cb);
                  },
                  [&](GetTrxSettingV9Request* request, const EntryUnits& entries) {
                      return ExecuteGetTrxCalDataCmdV9(request, type, entries);
                  });
    if (!read) {
        // Leaves before the rebuild, so after a failed read no frequency list is derived from
        // incomplete channel positions.
        return false;
    }
    if (type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB) {
        RebuildSxOffsetFrequencies(type);
    }
    return true;
}

// Sends one batch and routes its answer to the parser of the type. The name and status texts, the
// call and the parser are all handed to the shared helper, whose result becomes the result of the
// batch.
bool CCalDataHandlerV9::ExecuteGetTrxCalDataCmdV9(GetTrxSettingV9Request* request, uint32_t type,
                                                  const EntryUnits& units) {
    return GetTrxPerCommand<GetTrxSettingV9Request, GetTrxSettingV9Confirm>(
        {"QUOR_MMRf_EN_GetTRxSetting_V9_r failed, L1 status code:%d, tx status:%s",
         "QUOR_MMRf_EN_GetTRxSetting_V9_r failed quorResult = %d : %s"},
        request,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTRxSetting_V9_r,
        [&](const GetTrxSettingV9Confirm& confirm, const GetTrxSettingV9Request& asked) {
            // The parsers compare the answer with asked, the request the helper passes in, and not
            // with the outer request, which is zeroed for the next batch.
            switch (type) {
                case CAL_DATA_TX:
                    return ParseGetTxCalDataV9(confirm, asked, units);
                case CAL_DATA_RX_TYPE1:
                    return ParseGetRxT1CalDataV9(confirm, asked, units);
                case CAL_DATA_RX_LMHB:
                case CAL_DATA_RX_CB:
                    return ParseGetRxSxOffsetCalDataV9(type, confirm, asked, units);
                default:
                    return true;
            }
        });
}

bool CCalDataHandlerV9::ParseGetTxCalDataV9(const GetTrxSettingV9Confirm& confirm,
                                            const GetTrxSettingV9Request& asked,
                                            const EntryUnits& units) {
    // The shared parser does the bounds work; the callback only names the V9 block decoder.
    return ParseTxEntries("ParseGetTxCalDataV9", confirm, asked, units, kSetTrxV9Tx,
                          [](CTxCalibrationDataUnit& tx, const MmtstTxTpcV9Block* blocks,
                             uint32_t count) { tx.DecomposeCalDataV9(blocks, count); });
}

bool CCalDataHandlerV9::ParseGetRxT1CalDataV9(const GetTrxSettingV9Confirm& confirm,
                                              const GetTrxSettingV9Request& asked,
                                              const EntryUnits& units) {
    return ParseRxBaseEntries(confirm, asked, units, kSetTrxV9RxBase);
}

// Decodes one group per answered entry into the unit registered at that position. A count or
// position that does not fit ends the parse at once, while a single empty or undecodable entry
// only turns the result false. With three entries and the second empty, the first and third are
// still decoded and the answer is false.
bool CCalDataHandlerV9::ParseGetRxSxOffsetCalDataV9(uint32_t type,
                                                    const GetTrxSettingV9Confirm& confirm,
                                                    const GetTrxSettingV9Request& asked,
                                                    const EntryUnits& units) {
    const bool cb = type == CAL_DATA_RX_CB;
    const std::string name = Qualified(cb ? "ParseGetRxCBCalDataV9" : "ParseGetRxLMHBCalDataV9");
    const size_t count = cb ? confirm.cbCount : confirm.lmhbCount;
    const size_t askedCount = cb ? asked.cbCount : asked.lmhbCount;
    // The count comes from the phone and must be bounded before it indexes the answer's arrays.
    if (count > (cb ? kSetTrxV9Cb : kSetTrxV9Lmhb)) {
        LogError(m_handleId, "%s() %zu entries, the answer holds %zu", name.c_str(), count,
                 cb ? kSetTrxV9Cb : kSetTrxV9Lmhb);
        return false;
    }
    bool result = true;
    for (size_t i = 0; i < count; ++i) {
        const auto found = units.find(i);
        // Units are keyed by entry position, so an entry beyond those asked has no unit to receive
        // it. Units decoded before this point keep their data.
        if (found == units.end() || i >= askedCount) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        const GetTrxV9RxEntry& entry = cb ? confirm.cb[i] : confirm.lmhb[i];
        // The index's group is one record whatever the entry counts; mends a read reported
        // as success: a count of 0 means the phone holds nothing.
        if (entry.blockCount == 0) {
            LogError(m_handleId, "%s() cid %d: the phone holds no data", name.c_str(),
                     static_cast<int>(entry.calIndex));
            result = false;
            continue;
        }
        // Unchecked cast: the batch must have registered only Rx units for an offset type.
        auto* rx = static_cast<CRxT1CalibrationDataUnit*>(found->second);
        const bool read = UnitStep([&] {
            return cb ? rx->DecomposeCbCalDataV9(confirm.cbGroups[i])
                      : rx->DecomposeLmhbCalDataV9(confirm.lmhbGroups[i]);
        });
        // Overwrites the earlier state, so a unit loaded before is marked as not loaded when this
        // decode fails.
        rx->m_isLoaded = read;
        // Once false, the result stays false whatever later entries give.
        result = read && result;
    }
    return result;
}

// Turns the channel positions of each unit of the type into frequencies by looking them up in the
// base list of its band. The base frequencies must therefore have been gathered first.
void CCalDataHandlerV9::RebuildSxOffsetFrequencies(uint32_t type) {
    const std::string name = Qualified("ReadNvramRxCalData");
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type) {
            continue;
        }
        auto* rx = static_cast<CRxT1CalibrationDataUnit*>(unit.get());
        // Cleared before the lookup, so a repeated read does not append to old values and a band
        // without base frequencies ends with an empty list.
        rx->m_freqKhzList.clear();
        const auto base = m_baseFrequencies.find(rx->m_band);
        if (base == m_baseFrequencies.end()) {
            continue;
        }
        // Positions count from 0. With three base frequencies, positions 0, 2 and 7 give the first
        // and third frequency and one log line for 7. The frequency list can thus be shorter than
        // the position list, and the two must not be paired by index.
        for (const uint8_t index : rx->m_subBandIdxList) {
            // The position comes from the phone: one beyond the base list names no channel.
            if (index >= base->second.size()) {
                LogError(m_handleId,
                         "%s() cid %d: channel position %d beyond the %zu base frequencies of "
                         "band %d, skipped",
                         name.c_str(), static_cast<int>(rx->m_calIdx), static_cast<int>(index),
                         base->second.size(), static_cast<int>(rx->m_band));
                continue;
            }
            rx->m_freqKhzList.push_back(base->second[index]);
        }
    }
}

}  // namespace QUORCalibrationLibrary
