#pragma once
// The per-command write and read forms the V9 and V9r handlers share, over their request and
// confirm records: the batch loop of a write, the Tx and Rx base fills, the check of a set
// confirm, the gathering of a read into bounded batches, the Get command with its two
// failure forms, the parse of the Tx and Rx base entries of an answer, the TAS Tx records, and
// the slot a unit takes in its SX-offset group (which the multi-TRx write shares), the TAS Rx
// records and the cross-RAT rewrite of a request's table. Included
// only by the handlers' own files.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "caldata/cal_base_data_handler.h"
#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_interface_v9.h"
#include "caldata/multi_trx_block_codec.h"
#include "caldata/sx_offset_groups.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "platform/quor_core_mmrf_tas_caldata_records.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace per_command {

inline constexpr uint32_t kTimeoutMs = 60000;
inline constexpr QUOR_RESULT kResultStatusInConfirm = 11;
// The V9 read's entry counts are single bytes: an LMHB batch of more would be cut.
inline constexpr size_t kMaxLmhbEntriesPerRead = 255;
inline constexpr uint32_t kEvaluateResultField = 23;  // "Evaluate Result"

inline std::string Text(const char (&text)[128]) {
    return std::string(text, strnlen(text, sizeof text));
}

inline std::string SxText(const CBaseCalibrationDataUnit& unit) {
    return JoinToString(std::vector<unsigned int>(unit.m_sxIdxList.begin(), unit.m_sxIdxList.end()),
                        ", ");
}

// The V8 Tx unit line also names the route's front end and SX list; later generations leave
// them out.
template <typename Request>
std::string TxRouteText(const CBaseCalibrationDataUnit&, const Request*) {
    return "";
}
inline std::string TxRouteText(const CBaseCalibrationDataUnit& unit,
                               const MmrfTrxSettingV8Request*) {
    return "feIdx = " + std::to_string(unit.m_feIdx) + ", sxIdx = (" + SxText(unit) + "), ";
}

// The generations' Tx tables name the same fields differently.
template <typename Entry>
void SetTxEntry(Entry* entry, uint32_t bandwidthKhz, uint16_t blocks, uint16_t calIdx) {
    entry->aggregatedBandwidthKhz = bandwidthKhz;
    entry->blockCount = blocks;
    entry->calIndex = calIdx;
}
inline void SetTxEntry(MmrfTrxSettingTxEntry* entry, uint32_t bandwidthKhz, uint16_t blocks,
                       uint16_t calIdx) {
    entry->bandwidthKhz = bandwidthKhz;
    entry->blockCount = blocks;
    entry->route = calIdx;
}
template <typename Request>
auto* TxBlocksOf(Request* request) {
    return request->txBlocks;
}
inline MmrfTxTpcBlockV7* TxBlocksOf(MmrfTrxSettingV8Request* request) {
    return request->txBlock;
}
// How the generations' Rx type-1 base tables are named in the fill's lines and placed.
// The lines of a generation's Rx base fill, each a whole format.
struct RxBaseForm {
    const char* limitName;  // the limit the oversized-unit refusal names
    const char* unitLine;
    const char* stopLine;
    const char* mismatchLine;
    const char* entryLine;
    const char* blockLine;
};
template <typename Request>
RxBaseForm RxBaseFormOf(const Request*) {
    return {"maxAllowedRxBlkCount",
            "RX Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
            "freqCount = %zu, blkCount = %u",
            "Buffer left is not enough, blkArrIdxToFill(%zu) + blkCount(%u) > "
            "maxAllowedRxBlkCount(%zu), stop filling data.",
            "%s() ComposeCalData wrong! blkCount = %u !=  rxBaseBlkCalDataVec.size() = %zu, need "
            "to check flow",
            "setCalDataReq.data_info.rx_base[%d].total_blk_num = %u, m_calIdx = %d",
            "fill blkIdx %zu to nvram setCalDataReq.rx_base_blk_data[%zu]"};
}
inline RxBaseForm RxBaseFormOf(const MmrfTrxSettingV8Request*) {
    return {"maxAllowedRxT1BlkCount",
            "RX Type1 Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = "
            "(%s), freqCount = %zu, blkCount = %u",
            "Buffer left is not enough, blkArrIdxToFill(%zu) + blkCount(%u) > "
            "maxAllowedRxT1BlkCount(%zu), stop filling data.",
            "%s() ComposeCalData wrong! blkCount = %u !=  rxT1BlkCalDataVec.size() = %zu, need to "
            "check flow",
            "setCalDataReq.data_info.rx_t1[%d].total_blk_num = %u, route_idx = %d",
            "fill blkIdx %zu to nvram setCalDataReq.rx_t1_blk_data[%zu]"};
}
template <typename Request>
std::vector<MmtstRxPlBsV9Block> ComposeRxBase(const CRxT1CalibrationDataUnit& rx, const Request*) {
    return rx.ComposeBaseCalDataListV9();
}
inline std::vector<MmrfRxType1BlockV8> ComposeRxBase(const CRxT1CalibrationDataUnit& rx,
                                                     const MmrfTrxSettingV8Request*) {
    return rx.ComposeBaseCalDataListV8();
}
template <typename Request>
uint16_t& RxBaseCount(Request* request) {
    return request->rxBaseCount;
}
inline uint16_t& RxBaseCount(MmrfTrxSettingV8Request* request) {
    return request->rxType1Count;
}
template <typename Request>
void PutRxBaseEntry(Request* request, size_t at, const SetTrxV9RxEntry& entry) {
    request->rxBase[at] = entry;
}
inline void PutRxBaseEntry(MmrfTrxSettingV8Request* request, size_t at,
                           const SetTrxV9RxEntry& entry) {
    const MmrfRxType1TableEntry v8{entry.blockCount, entry.calIndex};
    std::memcpy(request->rxType1Table + at * sizeof v8, &v8, sizeof v8);
}
template <typename Request, typename Block>
void PutRxBaseBlock(Request* request, size_t at, const Block& block) {
    request->rxBaseBlocks[at] = block;
}
inline void PutRxBaseBlock(MmrfTrxSettingV8Request* request, size_t at,
                           const MmrfRxType1BlockV8& block) {
    std::memcpy(request->rxType1Blocks + at * sizeof block, &block, sizeof block);
}

// A block into a request's array whose element is the same layout under another name.
template <typename To, typename From>
void PutBlock(To* to, const From& from) {
    if constexpr (std::is_same_v<To, From>) {
        *to = from;
    } else {
        static_assert(sizeof(To) == sizeof(From), "the block layouts differ");
        std::memcpy(static_cast<void*>(to), &from, sizeof from);
    }
}

}  // namespace per_command

template <typename Request, typename Fill, typename Send>
void CCalBaseDataHandler::WritePerCommandBatches(const char* method, uint32_t type, Fill fill,
                                                 Send send) {
    const std::string name = Qualified(method);
    Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(), static_cast<int>(type));
    for (;;) {
        auto request = std::make_unique<Request>();
        if (!fill(request.get())) {
            Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d. Stop!", name.c_str(),
                static_cast<int>(type), 0);
            return;
        }
        Log(m_handleId, "%s() calDataType = %d, isExistDataToWrite = %d", name.c_str(),
            static_cast<int>(type), 1);
        send(*request);
    }
}

template <typename Request, typename Compose>
bool CCalBaseDataHandler::FillTxBaseBlocks(Request* request, const char* method, size_t limit,
                                           Compose compose) {
    const std::string name = Qualified(method);
    request->rat = m_ratIndex;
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
        if (blocksUsed + blocks > limit) {
            if (!placed) {
                // A unit larger than a whole request would never be written.
                Fail(3000, name, "%s() unit%d of %u blocks exceeds maxAllowedTxBlkCount(%zu)",
                     name.c_str(), static_cast<int>(tx.m_unitIdx), blocks, limit);
            }
            Log(m_handleId,
                "Buffer left is not enough, blkArrIdxToFill(%zu) + blkCount(%u) > "
                "maxAllowedTxBlkCount(%zu), stop filling data.",
                blocksUsed, blocks, limit);
            break;
        }
        Log(m_handleId,
            "TX Base Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, %sbwIdx = %d, bwKhz = %u, "
            "freqCount = %zu, blkCount = %u",
            static_cast<int>(tx.m_unitIdx), RatName(), static_cast<int>(tx.m_band),
            static_cast<int>(tx.m_calIdx), per_command::TxRouteText(tx, request).c_str(),
            static_cast<int>(tx.m_bwIdx), tx.m_bwKhz, tx.GetFrequencyCount(), blocks);
        per_command::SetTxEntry(&request->tx[request->txCount], tx.m_bwKhz,
                                static_cast<uint16_t>(blocks), tx.m_calIdx);
        Log(m_handleId,
            "setCalDataReq.data_info.tx[%d].agg_bw_khz = %u, total_blk_num = %u, route_idx = %d",
            static_cast<int>(request->txCount), tx.m_bwKhz, blocks, static_cast<int>(tx.m_calIdx));
        const uint8_t set = (request->opMode != 0 || tx.m_isPartial || tx.m_operatorMode)
                                ? kTxSetInitial
                                : kTxSetResult;
        const auto list = UnitStep([&] { return compose(tx, set); });
        if (list.size() != blocks) {
            Fail(3000, name,
                 "%s() ComposeCalData wrong! blkCount = %u !=  txBlkCalDataVec.size() = %zu, need "
                 "to check flow",
                 name.c_str(), blocks, list.size());
        }
        for (size_t b = 0; b < list.size(); ++b) {
            per_command::PutBlock(&per_command::TxBlocksOf(request)[blocksUsed], list[b]);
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

template <typename Request>
bool CCalBaseDataHandler::FillRxBaseBlocks(Request* request, const char* method, size_t limit) {
    const std::string name = Qualified(method);
    const per_command::RxBaseForm form = per_command::RxBaseFormOf(request);
    request->rat = m_ratIndex;
    size_t blocksUsed = 0;
    bool placed = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_RX_TYPE1); })) {
            continue;
        }
        auto& rx = static_cast<CRxT1CalibrationDataUnit&>(*unit);
        const uint32_t blocks = rx.GetNvramBlockCount();
        if (blocksUsed + blocks > limit) {
            if (!placed) {
                Fail(3000, name, "%s() unit%d of %u blocks exceeds %s(%zu)", name.c_str(),
                     static_cast<int>(rx.m_unitIdx), blocks, form.limitName, limit);
            }
            Log(m_handleId, form.stopLine, blocksUsed, blocks, limit);
            break;
        }
        Log(m_handleId, form.unitLine, static_cast<int>(rx.m_unitIdx), RatName(),
            static_cast<int>(rx.m_band), static_cast<int>(rx.m_calIdx),
            static_cast<int>(rx.m_feIdx), per_command::SxText(rx).c_str(), rx.GetFrequencyCount(),
            blocks);
        uint16_t& count = per_command::RxBaseCount(request);
        per_command::PutRxBaseEntry(request, count, {static_cast<uint16_t>(blocks), rx.m_calIdx});
        Log(m_handleId, form.entryLine, static_cast<int>(count), blocks,
            static_cast<int>(rx.m_calIdx));
        const auto list = UnitStep([&] { return per_command::ComposeRxBase(rx, request); });
        if (list.size() != blocks) {
            Fail(3000, name, form.mismatchLine, name.c_str(), blocks, list.size());
        }
        for (size_t b = 0; b < list.size(); ++b) {
            per_command::PutRxBaseBlock(request, blocksUsed, list[b]);
            Log(m_handleId, form.blockLine, b, blocksUsed);
            ++blocksUsed;
        }
        ++count;
        UnitStep([&] { MarkAll(rx); });
        placed = true;
    }
    return placed;
}

template <typename Request, typename Execute>
bool CCalBaseDataHandler::ReadTxPerCommand(const char* method, size_t limit, Execute execute) {
    const std::string name = Qualified(method);
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    const bool tpwoWanted = (CapabilityItem(kMmrfItemCalDataTpwoSetGet) & 1u) != 0;
    auto tpwo = std::make_unique<MmrfTpwoRequest>();
    auto request = std::make_unique<Request>();
    EntryUnits entries;
    std::map<size_t, CTxCalibrationDataUnit*> tpwoUnits;
    bool result = true;
    // The TPWO of a batch is read with it; mends a read that passed with its TPWO unanswered.
    const auto readTpwo = [&] {
        if (tpwoWanted && tpwo->entryCount != 0) {
            result = ParseGetTpwoData(tpwo.get(), tpwoUnits) && result;
            std::memset(tpwo.get(), 0, sizeof *tpwo);
            tpwoUnits.clear();
        }
    };
    size_t blocks = 0;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TX) {
            continue;
        }
        auto* tx = static_cast<CTxCalibrationDataUnit*>(unit.get());
        tx->m_isLoaded = false;
        if (tx->m_isDummyTx) {
            continue;
        }
        const uint16_t n = ReadBlockCount(*tx);
        // Mends a unit whose blocks would run past the answer's array.
        if (n > limit) {
            LogError(m_handleId, "%s() unit%d asks %u blocks, a request holds %zu", name.c_str(),
                     static_cast<int>(tx->m_unitIdx), n, limit);
            result = false;
            break;
        }
        if (blocks + n > limit || request->txCount == limit) {
            if (!execute(request.get(), entries)) {
                result = false;
                break;
            }
            readTpwo();
            entries.clear();
            blocks = 0;
        }
        entries[request->txCount] = tx;
        auto& entry = request->tx[request->txCount++];
        entry.blockCount = static_cast<decltype(entry.blockCount)>(n);
        entry.calIndex = tx->m_calIdx;
        entry.aggregatedBandwidthKhz = tx->m_bwKhz;
        if (tpwoWanted) {
            tpwoUnits[tpwo->entryCount] = tx;
            MmrfTpwoEntry& tpwoEntry = tpwo->entries[tpwo->entryCount++];
            tpwoEntry.bandwidthKhz = tx->m_bwKhz;
            tpwoEntry.calIndex = tx->m_calIdx;
        }
        blocks += n;
    }
    if (result && blocks != 0) {
        result = execute(request.get(), entries);
    }
    readTpwo();
    return result;
}

template <typename Request, typename Region, typename Execute>
bool CCalBaseDataHandler::ReadRxPerCommand(uint32_t type, size_t blockLimit, size_t entryLimit,
                                           Region region, Execute execute) {
    const std::string name = Qualified("ReadNvramRxCalData");
    auto request = std::make_unique<Request>();
    auto [count, regionEntries] = region(request.get());
    EntryUnits entries;
    size_t blocks = 0;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type) {
            continue;
        }
        unit->m_isLoaded = false;
        const uint16_t n = ReadBlockCount(*unit);
        if (n > blockLimit) {
            LogError(m_handleId, "%s() unit%d asks %u blocks, a request holds %zu", name.c_str(),
                     static_cast<int>(unit->m_unitIdx), n, blockLimit);
            return false;
        }
        if (blocks + n > blockLimit || *count == entryLimit) {
            if (!execute(request.get(), entries)) {
                return false;
            }
            entries.clear();
            blocks = 0;
        }
        entries[*count] = unit.get();
        auto& entry = regionEntries[(*count)++];
        entry.blockCount = static_cast<decltype(entry.blockCount)>(n);
        entry.calIndex = unit->m_calIdx;
        blocks += n;
    }
    return blocks == 0 || execute(request.get(), entries);
}

template <typename Request, typename Confirm, typename Call, typename Parse>
bool CCalBaseDataHandler::GetTrxPerCommand(const GetTrxFailureLines& lines, Request* request,
                                           Call call, Parse parse) {
    request->rat = m_ratIndex;
    auto confirm = std::make_unique<Confirm>();
    const QUOR_RESULT result =
        call(static_cast<int>(m_handleId), per_command::kTimeoutMs, request, confirm.get());
    if (confirm->status != 1 && result != per_command::kResultStatusInConfirm) {
        LogError(m_handleId, lines.statusFailed, static_cast<int>(confirm->status),
                 per_command::Text(confirm->txStatus).c_str());
        return false;
    }
    if (result != 0) {
        LogError(m_handleId, lines.resultFailed, static_cast<int>(result), TargetErrorText(result));
        return false;
    }
    // What was asked bounds what the answer may give; the next batch starts from zero.
    const auto asked = std::make_unique<Request>(*request);
    std::memset(request, 0, sizeof *request);
    try {
        return parse(*confirm, *asked);
    } catch (const CQuorErrorStatus& status) {
        // A block the unit refuses: the unit keeps its loaded flag clear.
        LogError(m_handleId, "%s() %s", Qualified("ExecuteGetTrxCalDataCmd").c_str(),
                 status.GetStatusText());
        return false;
    }
}

template <typename Entry, typename AskedEntry, typename Take>
bool CCalBaseDataHandler::ParseEntries(const std::string& name, size_t count, const Entry* answered,
                                       size_t askedCount, const AskedEntry* asked,
                                       const EntryUnits& units, size_t blockRoom, Take take) {
    size_t block = 0;
    bool result = true;
    for (size_t i = 0; i < count; ++i) {
        const auto found = units.find(i);
        if (found == units.end() || i >= askedCount) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        const size_t blocks = answered[i].blockCount;
        if (blocks > asked[i].blockCount || block + blocks > blockRoom) {
            LogError(m_handleId, "%s() entry %zu answers %zu blocks, %u asked", name.c_str(), i,
                     blocks, static_cast<unsigned int>(asked[i].blockCount));
            return false;
        }
        if (blocks == 0) {
            LogError(m_handleId, "%s() cid %d: the phone holds no data", name.c_str(),
                     static_cast<int>(answered[i].calIndex));
            result = false;
            continue;
        }
        UnitStep([&] { take(*found->second, block, static_cast<uint32_t>(blocks)); });
        found->second->m_isLoaded = true;
        block += blocks;
    }
    return result;
}

template <typename Confirm, typename Request, typename Decompose>
bool CCalBaseDataHandler::ParseTxEntries(const char* method, const Confirm& confirm,
                                         const Request& asked, const EntryUnits& units,
                                         size_t blockRoom, Decompose decompose) {
    return ParseEntries(
        Qualified(method), confirm.txCount, confirm.tx, asked.txCount, asked.tx, units, blockRoom,
        [&](CBaseCalibrationDataUnit& unit, size_t block, uint32_t count) {
            decompose(static_cast<CTxCalibrationDataUnit&>(unit), &confirm.txBlocks[block], count);
        });
}

template <typename Confirm, typename Request>
bool CCalBaseDataHandler::ParseRxBaseEntries(const Confirm& confirm, const Request& asked,
                                             const EntryUnits& units, size_t blockRoom) {
    return ParseEntries("QUORCalibrationLibrary::CCalDataInterfaceV9::ParseGetRxT1CalDataV9",
                        confirm.rxBaseCount, confirm.rxBase, asked.rxBaseCount, asked.rxBase, units,
                        blockRoom,
                        [&](CBaseCalibrationDataUnit& unit, size_t block, uint32_t count) {
                            auto& rx = static_cast<CRxT1CalibrationDataUnit&>(unit);
                            rx.DecomposeBaseCalDataV9(&confirm.rxBaseBlocks[block], count);
                            m_baseFrequencies.emplace(rx.m_band, rx.m_freqKhzList);
                        });
}

template <typename Report, typename Dispatch>
bool CCalBaseDataHandler::EvaluateRouteReports(const std::string& name,
                                               const std::vector<Report>& planReports,
                                               Dispatch dispatch) {
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    m_handle.CheckIfUserTerminate();
    std::string title;
    LogInfo(m_handleId, "%s",
            FormatSummaryLine(title, per_command::kEvaluateResultField, "", 0, ": ").c_str());
    const std::vector<Report> reports = planReports;
    try {
        for (size_t i = 0; i < reports.size(); ++i) {
            const Report& report = reports[i];
            Log(m_handleId, "%s() %s, routeRptIdx = %zu, routeRpt.type = %d", name.c_str(),
                RatName(), i, static_cast<int>(report.type));
            CBaseCalibrationDataUnit* unit =
                GetCalDataUnit(report.type, report.calIndex, report.unitIndex);
            if (unit == nullptr) {
                Fail(3000, ErrorDetailNullPointer("pBasicCalDataUnit"),
                     "routeRpt.type = %d, calIndex = %d, unitIndex = %d, GetCalibrationDataUnit() "
                     "failed",
                     static_cast<int>(report.type), static_cast<int>(report.calIndex),
                     static_cast<int>(report.unitIndex));
            }
            if (!UnitStep([&] { return dispatch(report, unit); })) {
                Fail(3000, name, "%s() %s, routeRpt.type = %d, unexpected condition", name.c_str(),
                     RatName(), static_cast<int>(report.type));
            }
        }
    } catch (const CQuorErrorStatus&) {
        LogError(m_handleId, "%s() %s", name.c_str(), Status().GetStatusText());
        throw;
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE&) {
        LogError(m_handleId, "%s() %s failed.", name.c_str(), RatName());
        throw;
    } catch (...) {
        LogError(m_handleId, "%s() %s failed.", name.c_str(), RatName());
        Status().SetError(3000, name.c_str());
        throw CQuorErrorStatus(Status());
    }
    return true;
}

template <typename Request, typename Fill, typename Send>
void CCalDataInterfaceV9::WriteTasBatches(const char* method, uint32_t type, Fill fill, Send send) {
    const std::string name = Qualified(method);
    if (type != CAL_DATA_TAS_TX && type != CAL_DATA_TAS_RX) {
        Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(),
            static_cast<int>(type));
        // A unit of the type would be left unwritten.
        for (const auto& unit : m_units) {
            if (unit->m_calDataType == type) {
                Fail(3000, name,
                     "%s() The function does not handle calDataType = %d, Need to check flow",
                     name.c_str(), static_cast<int>(type));
            }
        }
        return;
    }
    WritePerCommandBatches<Request>(method, type, fill, send);
}

template <typename Request, typename Record, typename Compose>
bool CCalDataInterfaceV9::FillTxTasRecords(Request* request, const char* stopLine,
                                           Compose compose) {
    auto& info = request->info;
    constexpr size_t kLimit = std::extent_v<decltype(std::declval<Request&>().info.tx)>;
    constexpr size_t kRecordBytes = sizeof request->txRecords[0];
    static_assert(sizeof(Record) >= kRecordBytes, "a request record is a head of the unit's");
    info.rat = m_ratIndex;
    bool placed = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_TAS_TX); })) {
            continue;
        }
        auto& tas = static_cast<CTasTxCalibrationDataUnit&>(*unit);
        // A dummy route's TAS unit is never written.
        if (tas.m_isDummyTx) {
            UnitStep([&] { MarkAll(tas); });
            continue;
        }
        if (info.txCount == kLimit) {
            Log(m_handleId, stopLine, static_cast<int>(info.txCount), static_cast<int>(kLimit));
            break;
        }
        TasTxInfoEntry& entry = info.tx[info.txCount];
        entry.txCarkit = tas.m_carkitList.empty() ? 0 : tas.m_carkitList[0];
        entry.bandwidthIndex = tas.m_bwIdx;
        entry.calIndex = tas.m_calIdx;
        Record record{};
        UnitStep([&] {
            compose(tas, &record);
            MarkAll(tas);
        });
        std::memcpy(request->txRecords[info.txCount], &record, kRecordBytes);
        ++info.txCount;
        placed = true;
    }
    info.rat = m_ratIndex;
    return placed;
}

template <typename Info, typename Execute>
bool CCalDataInterfaceV9::ReadTxTasPerCommand(Execute execute) {
    if (IsMultiTrxCalDataSupported()) {
        return ReadNvramMultiCalData(CAL_DATA_TAS_TX);
    }
    constexpr size_t kLimit = std::extent_v<decltype(std::declval<Info&>().tx)>;
    auto request = std::make_unique<Info>();
    EntryUnits entries;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TAS_TX) {
            continue;
        }
        unit->m_isLoaded = false;
        const auto& tas = static_cast<const CTxCalibrationDataUnit&>(*unit);
        if (tas.m_isDummyTx) {
            continue;
        }
        if (request->txCount == kLimit) {
            if (!execute(request.get(), entries)) {
                return false;
            }
            entries.clear();
        }
        entries[request->txCount] = unit.get();
        TasTxInfoEntry& entry = request->tx[request->txCount++];
        entry.txCarkit = tas.m_carkitList.empty() ? 0 : tas.m_carkitList[0];
        entry.bandwidthIndex = tas.m_bwIdx;
        entry.calIndex = tas.m_calIdx;
    }
    return request->txCount == 0 || execute(request.get(), entries);
}

template <typename Confirm, typename Info, typename Call>
std::unique_ptr<Confirm> CCalDataInterfaceV9::CallGetTas(const char* failedLine, Info* request,
                                                         Call call) {
    request->rat = m_ratIndex;
    auto confirm = std::make_unique<Confirm>();
    const QUOR_RESULT result =
        call(static_cast<int>(m_handleId), per_command::kTimeoutMs, request, confirm.get());
    if (result != 0) {
        LogError(m_handleId, failedLine, static_cast<int>(result), TargetErrorText(result));
        return nullptr;
    }
    return confirm;
}

template <typename Confirm, typename Record, typename Info, typename Call, typename Decompose>
bool CCalDataInterfaceV9::GetTxTasPerCommand(const char* failedLine, const char* parser,
                                             Info* request, const EntryUnits& units, Call call,
                                             Decompose decompose) {
    const std::string name = Qualified(parser);
    constexpr size_t kRecordBytes = sizeof Confirm::txRecords[0];
    static_assert(sizeof(Record) >= kRecordBytes, "a confirm record is a head of the unit's");
    const auto confirm = CallGetTas<Confirm>(failedLine, request, call);
    if (confirm == nullptr) {
        return false;
    }
    // The answer holds the records of the entries asked; the next batch starts from zero.
    const size_t count = request->txCount;
    std::memset(request, 0, sizeof *request);
    for (size_t i = 0; i < count; ++i) {
        const auto found = units.find(i);
        if (found == units.end()) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        if (m_ratIndex > 1) {
            LogError(m_handleId, "%s() Not Support RAT(%d).", name.c_str(),
                     static_cast<int>(m_ratIndex));
            return false;
        }
        Record record{};
        std::memcpy(&record, confirm->txRecords[i], kRecordBytes);
        auto* tas = static_cast<CTasTxCalibrationDataUnit*>(found->second);
        try {
            UnitStep([&] { decompose(*tas, record); });
        } catch (const CQuorErrorStatus& status) {
            LogError(m_handleId, "%s() %s", name.c_str(), status.GetStatusText());
            return false;
        }
        tas->m_isLoaded = true;
    }
    return true;
}

template <typename Request, typename Record>
bool CCalDataInterfaceV9::FillRxTasRecords(Request* request, const char* method) {
    const std::string name = Qualified(method);
    auto& info = request->info;
    constexpr size_t kLimit = std::extent_v<decltype(std::declval<Request&>().info.rx)>;
    static_assert(sizeof(Record) == sizeof request->rxRecords[0], "one unit record a request's");
    info.rat = m_ratIndex;
    TasRxRecords records;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_TAS_RX); })) {
            continue;
        }
        auto& tas = static_cast<CTasRxCalibrationDataUnit&>(*unit);
        // The record has room for 16 frequencies; the rest would be lost.
        if (tas.m_freqKhzList.size() > kRxCarkitFrequencies) {
            Fail(3000, name, "%s() unit%d has %zu frequencies, a TAS Rx record holds %zu",
                 name.c_str(), static_cast<int>(tas.m_unitIdx), tas.m_freqKhzList.size(),
                 kRxCarkitFrequencies);
        }
        Record record{};
        const auto found = records.find(tas.m_calIdx);
        size_t at = 0;
        if (found != records.end()) {
            at = found->second;
            std::memcpy(&record, request->rxRecords[at], sizeof record);
        } else if (info.rxCount == kLimit) {
            continue;  // the next batch takes it
        } else {
            at = info.rxCount++;
            records.emplace(tas.m_calIdx, at);
            info.rx[at] = TasRxInfoEntry{tas.m_band, tas.m_calIdx};
            StartTasRxRecord(tas, &record);
        }
        Log(m_handleId, "%s() unit%d cid %d into Rx TAS record %zu, carkits (%s)", name.c_str(),
            static_cast<int>(tas.m_unitIdx), static_cast<int>(tas.m_calIdx), at,
            JoinToString(
                std::vector<unsigned int>(tas.m_carkitList.begin(), tas.m_carkitList.end()), ", ")
                .c_str());
        UnitStep([&] {
            tas.ComposeTasCalData(&record);
            MarkAll(tas);
        });
        std::memcpy(request->rxRecords[at], &record, sizeof record);
    }
    info.rat = m_ratIndex;
    return info.rxCount != 0;
}

template <typename Info, typename Execute>
bool CCalDataInterfaceV9::ReadRxTasPerCommand(Execute execute) {
    if (IsMultiTrxCalDataSupported()) {
        return ReadNvramMultiCalData(CAL_DATA_TAS_RX);
    }
    const std::string name = Qualified("ReadNvramTasRxCalData");
    constexpr size_t kLimit = std::extent_v<decltype(std::declval<Info&>().rx)>;
    // Here the done flags mark the units already asked.
    for (const auto& unit : m_units) {
        if (unit->m_calDataType == CAL_DATA_TAS_RX) {
            unit->m_isLoaded = false;
            UnitStep([&] { unit->ResetReadWriteNvramDoneFlag(false); });
        }
    }
    auto request = std::make_unique<Info>();
    TasRxRecords records;
    for (;;) {
        for (const auto& unit : m_units) {
            if (unit->m_calDataType != CAL_DATA_TAS_RX || unit->IsAllReadWriteNvramDone()) {
                continue;
            }
            if (records.count(unit->m_calIdx) == 0) {
                if (request->rxCount == kLimit) {
                    continue;  // the next batch asks it
                }
                records.emplace(unit->m_calIdx, request->rxCount);
                request->rx[request->rxCount++] = TasRxInfoEntry{unit->m_band, unit->m_calIdx};
            }
            unit->SetNvramDoneFlag(0);
        }
        if (request->rxCount == 0) {
            return true;
        }
        request->rat = m_ratIndex;
        if (!execute(request.get(), records)) {
            LogError(m_handleId, "%s() : get from dut fail.", name.c_str());
            return false;
        }
        std::memset(request.get(), 0, sizeof *request);
        records.clear();
    }
}

template <typename Confirm, typename Record, typename Info, typename Call>
bool CCalDataInterfaceV9::GetRxTasPerCommand(const char* failedLine, const char* parser,
                                             Info* request, const TasRxRecords& records,
                                             Call call) {
    const std::string name = Qualified(parser);
    static_assert(sizeof(Record) == sizeof Confirm::rxRecords[0], "one unit record a confirm's");
    const auto confirm = CallGetTas<Confirm>(failedLine, request, call);
    if (confirm == nullptr) {
        return false;
    }
    const size_t count = request->rxCount;
    std::memset(request, 0, sizeof *request);
    bool parsed = true;
    // The units this request asked: those marked asked whose index it lists.
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TAS_RX || !unit->IsAllReadWriteNvramDone()) {
            continue;
        }
        const auto found = records.find(unit->m_calIdx);
        if (found == records.end()) {
            continue;
        }
        if (found->second >= count) {
            LogError(m_handleId, "%s() cid %d: record %zu of %zu asked", name.c_str(),
                     static_cast<int>(unit->m_calIdx), found->second, count);
            return false;
        }
        Record record{};
        std::memcpy(&record, confirm->rxRecords[found->second], sizeof record);
        auto& tas = static_cast<CTasRxCalibrationDataUnit&>(*unit);
        bool taken = false;
        try {
            taken = UnitStep([&] { return tas.DecomposeTasCalData(&record, 1); });
        } catch (const CQuorErrorStatus& status) {
            LogError(m_handleId, "%s() %s", name.c_str(), status.GetStatusText());
            return false;
        }
        if (!taken) {
            // The unit keeps its tables and is not counted as read.
            LogError(m_handleId, "%s() cid %d: the record holds no entry of unit%d's carkits",
                     name.c_str(), static_cast<int>(tas.m_calIdx), static_cast<int>(tas.m_unitIdx));
            parsed = false;
            continue;
        }
        tas.m_isLoaded = true;
    }
    return parsed;
}

template <typename Entry>
void CCalDataInterfaceV9::RewriteCrossRatTable(const std::string& method, uint16_t count,
                                               size_t capacity, Entry* entries) {
    if (count > capacity) {
        Fail(3000, method, "%s() Data count(%d) is larger than expexted(%d)", method.c_str(),
             static_cast<int>(count), static_cast<int>(capacity));
    }
    for (size_t i = 0; i < count; ++i) {
        entries[i].calIndex = CrossRatCalIdx(method, entries[i].calIndex);
    }
}

template <typename Group>
void CCalDataInterfaceV9::ComposeIntoGroup(const std::string& name, CRxT1CalibrationDataUnit& unit,
                                           Group* group) {
    auto* slot = std::find_if(std::begin(group->slot), std::end(group->slot),
                              [](const auto& s) { return s.rfRoute == kSxOffsetFreeSlot; });
    // A fourth unit of one index would overwrite another unit's slot.
    if (slot == std::end(group->slot)) {
        Fail(3000, name, "%s() cid %d: unit%d finds no free slot among %zu", name.c_str(),
             static_cast<int>(unit.m_calIdx), static_cast<int>(unit.m_unitIdx), kSxOffsetSlots);
    }
    UnitStep([&] {
        ComposeSxOffsetSlot(unit, slot);
        MarkAll(unit);
    });
    // A unit without an SX index would leave its slot looking free.
    if (slot->rfRoute == kSxOffsetFreeSlot) {
        Fail(3000, name, "%s() unit%d has no SX index", name.c_str(),
             static_cast<int>(unit.m_unitIdx));
    }
}

}  // namespace QUORCalibrationLibrary
