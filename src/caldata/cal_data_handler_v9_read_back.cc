// The V9 handler's per-command read-back: units of one type gathered into Get TRx requests of
// bounded size, each answer parsed into the units of its entries, the Tx data with their TPWO,
// and the SX-offset units' frequencies rebuilt from their channel positions. A read never
// throws: a failed batch, a refused answer or one that does not parse answers false.

#include <cstring>
#include <memory>

#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_handler_v9.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kGetTrxTimeoutMs = 60000;
constexpr QUOR_RESULT kResultStatusInConfirm = 11;
// The request's entry counts are single bytes: an LMHB batch of more would be cut.
constexpr size_t kMaxLmhbEntriesPerRead = 255;

std::string Text(const char (&text)[128]) {
    return std::string(text, strnlen(text, sizeof text));
}

// The block and entry room of a type's read region.
struct ReadRegion {
    size_t blocks;
    size_t entries;
};

ReadRegion RegionOf(uint32_t type) {
    switch (type) {
        case CAL_DATA_TX:
            return {kSetTrxV9Tx, kSetTrxV9Tx};
        case CAL_DATA_RX_TYPE1:
            return {kSetTrxV9RxBase, kSetTrxV9RxBase};
        case CAL_DATA_RX_LMHB:
            return {kMaxLmhbEntriesPerRead, kMaxLmhbEntriesPerRead};
        default:
            return {kSetTrxV9Cb, kSetTrxV9Cb};
    }
}

}  // namespace

bool CCalDataHandlerV9::ReadNvramTxCalDataV9() {
    const std::string name = Qualified("ReadNvramTxCalDataV9");
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    const bool tpwoWanted = (CapabilityItem(kMmrfItemCalDataTpwoSetGet) & 1u) != 0;
    auto tpwo = std::make_unique<MmrfTpwoRequest>();
    auto request = std::make_unique<GetTrxSettingV9Request>();
    EntryUnits entries;
    std::map<size_t, CTxCalibrationDataUnit*> tpwoUnits;
    bool result = true;
    // The TPWO of a batch is read with it; a TPWO the phone does not answer fails the read.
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
        if (n > kSetTrxV9Tx) {
            LogError(m_handleId, "%s() unit%d asks %u blocks, a request holds %zu", name.c_str(),
                     static_cast<int>(tx->m_unitIdx), n, kSetTrxV9Tx);
            result = false;
            break;
        }
        if (blocks + n > kSetTrxV9Tx || request->txCount == kSetTrxV9Tx) {
            if (!ExecuteGetTrxCalDataCmdV9(request.get(), CAL_DATA_TX, entries)) {
                result = false;
                break;
            }
            readTpwo();
            entries.clear();
            blocks = 0;
        }
        entries[request->txCount] = tx;
        GetTrxV9TxEntry& entry = request->tx[request->txCount++];
        entry.blockCount = static_cast<uint8_t>(n);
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
        result = ExecuteGetTrxCalDataCmdV9(request.get(), CAL_DATA_TX, entries);
    }
    readTpwo();
    return result;
}

bool CCalDataHandlerV9::ReadNvramRxCalData(uint32_t type) {
    if (IsMultiTrxCalDataSupported()) {
        return ReadNvramMultiCalData(type);
    }
    const std::string name = Qualified("ReadNvramRxCalData");
    if (type != CAL_DATA_RX_TYPE1 && type != CAL_DATA_RX_LMHB && type != CAL_DATA_RX_CB) {
        LogError(m_handleId, "%s() %s has no per-command read", name.c_str(),
                 CBaseCalibrationDataUnit::GetCalDataTypeName(type));
        return false;
    }
    const ReadRegion region = RegionOf(type);
    auto request = std::make_unique<GetTrxSettingV9Request>();
    uint8_t& count = type == CAL_DATA_RX_TYPE1  ? request->rxBaseCount
                     : type == CAL_DATA_RX_LMHB ? request->lmhbCount
                                                : request->cbCount;
    GetTrxV9RxEntry* regionEntries = type == CAL_DATA_RX_TYPE1  ? request->rxBase
                                     : type == CAL_DATA_RX_LMHB ? request->lmhb
                                                                : request->cb;
    EntryUnits entries;
    size_t blocks = 0;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type) {
            continue;
        }
        unit->m_isLoaded = false;
        const uint16_t n = ReadBlockCount(*unit);
        if (n > region.blocks) {
            LogError(m_handleId, "%s() unit%d asks %u blocks, a request holds %zu", name.c_str(),
                     static_cast<int>(unit->m_unitIdx), n, region.blocks);
            return false;
        }
        if (blocks + n > region.blocks || count == region.entries) {
            if (!ExecuteGetTrxCalDataCmdV9(request.get(), type, entries)) {
                return false;
            }
            entries.clear();
            blocks = 0;
        }
        entries[count] = unit.get();
        GetTrxV9RxEntry& entry = regionEntries[count++];
        entry.blockCount = static_cast<uint8_t>(n);
        entry.calIndex = unit->m_calIdx;
        blocks += n;
    }
    if (blocks != 0 && !ExecuteGetTrxCalDataCmdV9(request.get(), type, entries)) {
        return false;
    }
    if (type != CAL_DATA_RX_TYPE1) {
        RebuildSxOffsetFrequencies(type);
    }
    return true;
}

bool CCalDataHandlerV9::ExecuteGetTrxCalDataCmdV9(GetTrxSettingV9Request* request, uint32_t type,
                                                  const EntryUnits& units) {
    request->rat = m_ratIndex;
    auto confirm = std::make_unique<GetTrxSettingV9Confirm>();
    // Raw: a refused read answers false to the read flow, which reports the failed read.
    const QUOR_RESULT result = platform::QUOR_MMRf_EN_GetTRxSetting_V9_r(
        static_cast<int>(m_handleId), kGetTrxTimeoutMs, request, confirm.get());
    if (confirm->status != 1 && result != kResultStatusInConfirm) {
        LogError(m_handleId,
                 "QUOR_MMRf_EN_GetTRxSetting_V9_r failed, L1 status code:%d, tx status:%s",
                 static_cast<int>(confirm->status), Text(confirm->txStatus).c_str());
        return false;
    }
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_EN_GetTRxSetting_V9_r failed quorResult = %d : %s",
                 static_cast<int>(result), TargetErrorText(result));
        return false;
    }
    // What was asked bounds what the answer may give; the next batch starts from zero.
    const auto asked = std::make_unique<GetTrxSettingV9Request>(*request);
    std::memset(request, 0, sizeof *request);
    try {
        switch (type) {
            case CAL_DATA_TX:
                return ParseGetTxCalDataV9(*confirm, *asked, units);
            case CAL_DATA_RX_TYPE1:
                return ParseGetRxT1CalDataV9(*confirm, *asked, units);
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
                return ParseGetRxSxOffsetCalDataV9(type, *confirm, *asked, units);
            default:
                return true;
        }
    } catch (const CQuorErrorStatus& status) {
        // A block the unit refuses: the unit keeps its loaded flag clear.
        LogError(m_handleId, "%s() %s", Qualified("ExecuteGetTrxCalDataCmdV9").c_str(),
                 status.GetStatusText());
        return false;
    }
}

bool CCalDataHandlerV9::ParseGetTxCalDataV9(const GetTrxSettingV9Confirm& confirm,
                                            const GetTrxSettingV9Request& asked,
                                            const EntryUnits& units) {
    const std::string name = Qualified("ParseGetTxCalDataV9");
    size_t block = 0;
    bool result = true;
    for (size_t i = 0; i < confirm.txCount; ++i) {
        const auto found = units.find(i);
        if (found == units.end() || i >= asked.txCount) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        const size_t count = confirm.tx[i].blockCount;
        if (count > asked.tx[i].blockCount || block + count > kSetTrxV9Tx) {
            LogError(m_handleId, "%s() entry %zu answers %zu blocks, %u asked", name.c_str(), i,
                     count, asked.tx[i].blockCount);
            return false;
        }
        if (count == 0) {
            LogError(m_handleId, "%s() cid %d: the phone holds no data", name.c_str(),
                     static_cast<int>(confirm.tx[i].calIndex));
            result = false;
            continue;
        }
        auto* tx = static_cast<CTxCalibrationDataUnit*>(found->second);
        UnitStep([&] {
            tx->DecomposeCalDataV9(&confirm.txBlocks[block], static_cast<uint32_t>(count));
        });
        tx->m_isLoaded = true;
        block += count;
    }
    return result;
}

bool CCalDataHandlerV9::ParseGetRxT1CalDataV9(const GetTrxSettingV9Confirm& confirm,
                                              const GetTrxSettingV9Request& asked,
                                              const EntryUnits& units) {
    const std::string name = "QUORCalibrationLibrary::CCalDataInterfaceV9::ParseGetRxT1CalDataV9";
    size_t block = 0;
    bool result = true;
    for (size_t i = 0; i < confirm.rxBaseCount; ++i) {
        const auto found = units.find(i);
        if (found == units.end() || i >= asked.rxBaseCount) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        const size_t count = confirm.rxBase[i].blockCount;
        if (count > asked.rxBase[i].blockCount || block + count > kSetTrxV9RxBase) {
            LogError(m_handleId, "%s() entry %zu answers %zu blocks, %u asked", name.c_str(), i,
                     count, asked.rxBase[i].blockCount);
            return false;
        }
        if (count == 0) {
            LogError(m_handleId, "%s() cid %d: the phone holds no data", name.c_str(),
                     static_cast<int>(confirm.rxBase[i].calIndex));
            result = false;
            continue;
        }
        auto* rx = static_cast<CRxT1CalibrationDataUnit*>(found->second);
        UnitStep([&] {
            rx->DecomposeBaseCalDataV9(&confirm.rxBaseBlocks[block], static_cast<uint32_t>(count));
        });
        m_baseFrequencies.emplace(rx->m_band, rx->m_freqKhzList);
        rx->m_isLoaded = true;
        block += count;
    }
    return result;
}

bool CCalDataHandlerV9::ParseGetRxSxOffsetCalDataV9(uint32_t type,
                                                    const GetTrxSettingV9Confirm& confirm,
                                                    const GetTrxSettingV9Request& asked,
                                                    const EntryUnits& units) {
    const bool cb = type == CAL_DATA_RX_CB;
    const std::string name = Qualified(cb ? "ParseGetRxCBCalDataV9" : "ParseGetRxLMHBCalDataV9");
    const size_t count = cb ? confirm.cbCount : confirm.lmhbCount;
    const size_t askedCount = cb ? asked.cbCount : asked.lmhbCount;
    if (count > (cb ? kSetTrxV9Cb : kSetTrxV9Lmhb)) {
        LogError(m_handleId, "%s() %zu entries, the answer holds %zu", name.c_str(), count,
                 cb ? kSetTrxV9Cb : kSetTrxV9Lmhb);
        return false;
    }
    bool result = true;
    for (size_t i = 0; i < count; ++i) {
        const auto found = units.find(i);
        if (found == units.end() || i >= askedCount) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        const GetTrxV9RxEntry& entry = cb ? confirm.cb[i] : confirm.lmhb[i];
        if (entry.blockCount != 1) {
            LogError(m_handleId, "%s() cid %d answers %d groups, 1 asked", name.c_str(),
                     static_cast<int>(entry.calIndex), static_cast<int>(entry.blockCount));
            result = false;
            continue;
        }
        auto* rx = static_cast<CRxT1CalibrationDataUnit*>(found->second);
        const bool read = UnitStep([&] {
            return cb ? rx->DecomposeCbCalDataV9(confirm.cbGroups[i])
                      : rx->DecomposeLmhbCalDataV9(confirm.lmhbGroups[i]);
        });
        rx->m_isLoaded = read;
        result = read && result;
    }
    return result;
}

void CCalDataHandlerV9::RebuildSxOffsetFrequencies(uint32_t type) {
    const std::string name = Qualified("ReadNvramRxCalData");
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != type) {
            continue;
        }
        auto* rx = static_cast<CRxT1CalibrationDataUnit*>(unit.get());
        rx->m_freqKhzList.clear();
        const auto base = m_baseFrequencies.find(rx->m_band);
        if (base == m_baseFrequencies.end()) {
            continue;
        }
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
