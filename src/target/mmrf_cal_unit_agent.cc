#include "target/mmrf_cal_unit_agent.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kTxSxEntries = 5;
constexpr uint32_t kTxBandwidths = 5;
constexpr uint32_t kRxType1Entries = 5;
constexpr uint32_t kRxType2Entries = 6;
constexpr uint8_t kCalibrationCid = 0;
constexpr const char* kTxV8Name =
    "QUORCalibrationLibrary::CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV8";
constexpr const char* kTxV9Name =
    "QUORCalibrationLibrary::CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV9";
constexpr const char* kRxT1V8Name =
    "QUORCalibrationLibrary::CMMRfCalUnitAgent::GetRxT1CalBaseUnitInfoV8";
constexpr const char* kRxT1V9Name =
    "QUORCalibrationLibrary::CMMRfCalUnitAgent::GetRxT1CalBaseUnitInfoV9";
constexpr const char* kRxT2V8Name =
    "QUORCalibrationLibrary::CMMRfCalUnitAgent::GetRxT2CalBaseUnitInfoV8";

// The first row whose key is `index`, or null.
template <typename Row, typename Key>
const Row* FirstWith(const std::vector<Row>& rows, Key key, uint16_t index) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return key(row) == index; });
    return it != rows.end() ? &*it : nullptr;
}

// The data block of a calibration index (V9: CID), written under `key` when a row names it.
void AddBlock(ArbitraryDataContainer& unit, uint32_t key,
              const std::vector<MMTST_ROUTE_BLK_INFO_T>& blocks, uint16_t index) {
    if (const auto* row = FirstWith(
            blocks, [](const MMTST_ROUTE_BLK_INFO_T& r) { return r.index; }, index)) {
        AddAs<uint16_t>(unit, key, row->block);
    }
}

// The data block of a Tx bandwidth; none for a bandwidth index the row has no room for.
void AddTxBlock(ArbitraryDataContainer& unit,
                const std::vector<MMTST_ROUTE_BLK_INFO_TX_BW_V8_T>& blocks, uint16_t index,
                uint32_t bandwidth) {
    const auto* row = FirstWith(
        blocks, [](const MMTST_ROUTE_BLK_INFO_TX_BW_V8_T& r) { return r.index; }, index);
    if (row != nullptr && bandwidth < kTxBandwidths) {
        AddAs<uint16_t>(unit, 11, row->blocks[bandwidth]);
    }
}

// Keys every unit built from a V9 verify row carries.
void AddVerifyRowKeys(ArbitraryDataContainer& unit, const MMTST_VERIFY_IDX_INFO_V9_T& row) {
    AddAs<uint16_t>(unit, 0, row.band);
    AddAs<uint16_t>(unit, 1, row.cid);
    AddAs<uint32_t>(unit, 4, row.startFrequency);
    AddAs<uint32_t>(unit, 5, row.endFrequency);
    AddAs<std::vector<uint32_t>>(unit, 6, std::vector<uint32_t>{row.rfRoute});
    AddAs<uint16_t>(unit, 7, row.fe);
    AddAs<bool>(unit, 8, row.defaultPath != 0);
    AddAs<uint16_t>(unit, 19, row.verifyIndex);
    AddAs<uint16_t>(unit, 20, row.feLayoutGroup);
}

// How many entries of a row to use: as many as it claims, at most as many as it holds.
uint32_t Used(uint32_t claimed, uint32_t room) {
    return std::min(claimed, room);
}

}  // namespace

CMMRfCalUnitAgent::CMMRfCalUnitAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode)
    : m_handleId(handle.GetHandleId()),
      m_handle(handle),
      m_rat(rat),
      m_generationCode(generationCode) {}

CMMRfCalUnitAgent::CMMRfCalUnitAgent(IItemHandle& handle, uint32_t rat, uint8_t multiCoupler,
                                     IMultiCplRouteInfoSource& routes)
    : CMMRfCalUnitAgent(handle, rat, 6) {
    m_multiCoupler = multiCoupler;
    m_routes = &routes;
}

void CMMRfCalUnitAgent::QueryOnce() {
    FillUnitListsOnce(&m_queried, {&m_txUnits, &m_rxType1Units, &m_rxType2Units}, [this] {
        if (m_generationCode == 6) {
            GetTxCalBaseUnitInfoV8();
            GetRxT1CalBaseUnitInfoV8();
            GetRxT2CalBaseUnitInfoV8();
        } else if (m_generationCode == 7) {
            GetTxCalBaseUnitInfoV9();
            GetRxT1CalBaseUnitInfoV9();
        }
    });
}

uint32_t CMMRfCalUnitAgent::GetTxCalUnitCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_txUnits.size());
}

uint32_t CMMRfCalUnitAgent::GetRxT1CalUnitCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_rxType1Units.size());
}

uint32_t CMMRfCalUnitAgent::GetRxT2CalUnitCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_rxType2Units.size());
}

template <typename T>
bool CMMRfCalUnitAgent::Query(const char* name, uint32_t id, std::vector<T>* rows) {
    if (QueryDynamicMdConfig(m_handle, m_rat == 0 ? 0 : 1, id, rows)) {
        return true;
    }
    LogError(m_handleId, "%s: Get rat:%d MdConfig failed", name, static_cast<int>(m_rat));
    return false;
}

void CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV8() {
    std::vector<MMTST_TX_INFO_V8_T> rows;
    std::vector<MMTST_ROUTE_BLK_INFO_TX_BW_V8_T> blocks;
    std::vector<MMRfMultiCplRouteEntry> routes;
    Query(kTxV8Name, 4, &rows);
    Query(kTxV8Name, 12, &blocks);
    if (m_multiCoupler != 0 && !m_routes->GetMultiCplRouteInfo(m_rat == 0 ? 0 : 1, &routes)) {
        LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kTxV8Name, static_cast<int>(m_rat));
    }
    for (const MMTST_TX_INFO_V8_T& row : rows) {
        for (uint32_t i = 0; i < Used(row.entryCount, kTxSxEntries); ++i) {
            for (uint32_t j = 0; j < Used(row.bandwidthCount, kTxBandwidths); ++j) {
                AppendUnit(
                    &m_txUnits,
                    [&](ArbitraryDataContainer& unit) {
                        AddAs<uint16_t>(unit, 0, row.band);
                        AddAs<uint16_t>(unit, 1, row.calIndex);
                        AddAs<uint8_t>(unit, 2, j);
                        AddAs<uint32_t>(unit, 3, row.bandwidthKhz[j]);
                        AddAs<uint32_t>(unit, 4, row.lowerFrequency);
                        AddAs<uint32_t>(unit, 5, row.upperFrequency);
                        AddAs<std::vector<uint32_t>>(unit, 6,
                                                     std::vector<uint32_t>{row.entries[i].sx});
                        AddAs<uint16_t>(unit, 7, row.entries[i].fe);
                        AddAs<bool>(unit, 8, i == row.defaultEntry);
                        AddTxBlock(unit, blocks, row.calIndex, j);
                        AddAs<uint16_t>(unit, 14, i);
                        AddAs<bool>(unit, 15, false);
                        if (m_multiCoupler == 0) {
                            return;
                        }
                        const auto* route = FirstWith(
                            routes,
                            [](const MMRfMultiCplRouteEntry& e) { return e.calibrationIndex; },
                            row.calIndex);
                        if (route == nullptr) {
                            return;
                        }
                        if (route->band != row.band) {
                            LogError(m_handleId,
                                     "%s() band-calIdx pair misMatch between Tx Cal info(%d,%d) "
                                     "and multi Coupler route info(%d,%d).",
                                     kTxV8Name, static_cast<int>(row.band),
                                     static_cast<int>(row.calIndex), static_cast<int>(route->band),
                                     static_cast<int>(route->calibrationIndex));
                            throw ToolFlowFailure("band-calIdx pair misMatch");
                        }
                        AddAs<bool>(unit, 15, true);
                        AddAs<uint8_t>(unit, 16, route->attributes[0]);
                        AddAs<uint8_t>(unit, 17, route->attributes[1]);
                        AddAs<uint8_t>(unit, 18, route->attributes[2]);
                    },
                    [&] {
                        LogError(m_handleId, "%s() txCalUnitPtr->AddData() catch exception.",
                                 kTxV8Name);
                        throw ToolFlowFailure("CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV8");
                    });
            }
        }
    }
    Log(m_handleId, "%s() done", kTxV8Name);
}

void CMMRfCalUnitAgent::GetTxCalBaseUnitInfoV9() {
    if (m_rat > 1) {
        ThrowLoggedToolFlowFailure(m_handleId, kTxV9Name, "GetTxCalBaseUnitInfoV9 m_rat error");
    }
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> rows;
    std::vector<MMTST_TX_INFO_V9_T> txInfo;
    std::vector<MMTST_CID_BLK_INFO_TX_BW_V9_T> blocks;
    Query(kTxV9Name, 1, &rows);
    Query(kTxV9Name, 9, &txInfo);
    Query(kTxV9Name, 8, &blocks);
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : rows) {
        if (row.cidKind != kCalibrationCid) {
            continue;
        }
        const auto* info = FirstWith(
            txInfo, [](const MMTST_TX_INFO_V9_T& r) { return r.verifyIndex; }, row.verifyIndex);
        if (info == nullptr) {
            continue;
        }
        for (uint32_t k = 0; k < Used(info->count, kTxBandwidths); ++k) {
            AppendUnit(
                &m_txUnits,
                [&](ArbitraryDataContainer& unit) {
                    AddVerifyRowKeys(unit, row);
                    AddAs<uint8_t>(unit, 2, k);
                    AddAs<uint32_t>(unit, 3, info->bandwidthKhz[k]);
                    AddTxBlock(unit, blocks, row.cid, k);
                },
                [&] {
                    ThrowLoggedToolFlowFailure(m_handleId, kTxV9Name,
                                               "txCalUnitPtr->AddData() catch exception");
                });
        }
    }
    Log(m_handleId, "%s() done", kTxV9Name);
}

void CMMRfCalUnitAgent::GetRxT1CalBaseUnitInfoV8() {
    Log(m_handleId, "%s() m_rat = %d start", kRxT1V8Name, static_cast<int>(m_rat));
    std::vector<MMTST_RX_T1_INFO_V8_T> rows;
    std::vector<MMTST_ROUTE_BLK_INFO_T> blocks;
    Query(kRxT1V8Name, 5, &rows);
    Query(kRxT1V8Name, 10, &blocks);
    for (const MMTST_RX_T1_INFO_V8_T& row : rows) {
        for (uint32_t i = 0; i < Used(row.entryCount, kRxType1Entries); ++i) {
            AppendUnit(
                &m_rxType1Units,
                [&](ArbitraryDataContainer& unit) {
                    AddAs<uint16_t>(unit, 0, row.band);
                    AddAs<uint16_t>(unit, 1, row.calIndex);
                    AddAs<uint32_t>(unit, 4, row.lowerFrequency);
                    AddAs<uint32_t>(unit, 5, row.upperFrequency);
                    AddAs<std::vector<uint32_t>>(unit, 6, std::vector<uint32_t>{row.entries[i].sx});
                    AddAs<uint16_t>(unit, 7, row.entries[i].fe);
                    AddAs<bool>(unit, 8, i == row.defaultEntry);
                    AddAs<uint16_t>(unit, 9, row.furtherValue);
                    AddBlock(unit, 12, blocks, row.calIndex);
                    AddAs<uint16_t>(unit, 14, i);
                },
                [&] {
                    ThrowLoggedToolFlowFailure(m_handleId, kRxT1V8Name,
                                               "rxT1CalUnitPtr->AddData() catch exception");
                });
        }
    }
    Log(m_handleId, "%s() m_rat = %d done", kRxT1V8Name, static_cast<int>(m_rat));
}

void CMMRfCalUnitAgent::GetRxT1CalBaseUnitInfoV9() {
    Log(m_handleId, "%s() m_rat = %d start", kRxT1V9Name, static_cast<int>(m_rat));
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> rows;
    std::vector<MMTST_CID_BLK_INFO_RX_V9_T> blocks;
    std::vector<MMTST_RX_ELNA_INFO_V9_T> elna;
    Query(kRxT1V9Name, 2, &rows);
    Query(kRxT1V9Name, 7, &blocks);
    Query(kRxT1V9Name, 16, &elna);
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : rows) {
        if (row.cidKind != kCalibrationCid) {
            continue;
        }
        AppendUnit(
            &m_rxType1Units,
            [&](ArbitraryDataContainer& unit) {
                AddVerifyRowKeys(unit, row);
                AddBlock(unit, 12, blocks, row.cid);
                if (const auto* e = FirstWith(
                        elna, [](const MMTST_RX_ELNA_INFO_V9_T& r) { return r.cid; }, row.cid)) {
                    AddAs<uint8_t>(unit, 21, e->first);
                    AddAs<uint8_t>(unit, 22, e->second);
                }
            },
            [&] {
                ThrowLoggedToolFlowFailure(m_handleId, kRxT1V9Name,
                                           "rxT1CalUnitPtr->AddData() catch exception");
            });
    }
    Log(m_handleId, "%s() m_rat = %d done", kRxT1V9Name, static_cast<int>(m_rat));
}

void CMMRfCalUnitAgent::GetRxT2CalBaseUnitInfoV8() {
    Log(m_handleId, "%s() m_rat = %d start", kRxT2V8Name, static_cast<int>(m_rat));
    std::vector<MMTST_RX_T2_INFO_V8_T> rows;
    std::vector<MMTST_ROUTE_BLK_INFO_T> blocks;
    Query(kRxT2V8Name, 6, &rows);
    Query(kRxT2V8Name, 11, &blocks);
    for (const MMTST_RX_T2_INFO_V8_T& row : rows) {
        for (uint32_t i = 0; i < Used(row.entryCount, kRxType2Entries); ++i) {
            AppendUnit(
                &m_rxType2Units,
                [&](ArbitraryDataContainer& unit) {
                    const MMTST_RX_T2_ENTRY_T& entry = row.entries[i];
                    AddAs<uint16_t>(unit, 0, row.band);
                    AddAs<uint16_t>(unit, 1, row.calIndex);
                    AddAs<uint32_t>(unit, 4, row.lowerFrequency);
                    AddAs<uint32_t>(unit, 5, row.upperFrequency);
                    AddAs<std::vector<uint32_t>>(unit, 6,
                                                 std::vector<uint32_t>{entry.sx0, entry.sx1});
                    AddAs<uint16_t>(unit, 7, entry.fe);
                    AddAs<bool>(unit, 8, i == row.defaultEntry);
                    AddAs<std::vector<uint16_t>>(
                        unit, 9, std::vector<uint16_t>{row.values[0], row.values[1]});
                    AddAs<bool>(unit, 10, entry.flag != 0);
                    AddBlock(unit, 13, blocks, row.calIndex);
                    AddAs<uint16_t>(unit, 14, i);
                },
                [&] {
                    ThrowLoggedToolFlowFailure(m_handleId, kRxT2V8Name,
                                               "ArbitraryDataContainer create NULL");
                });
        }
    }
    Log(m_handleId, "%s() m_rat = %d done", kRxT2V8Name, static_cast<int>(m_rat));
}

}  // namespace QUORCalibrationLibrary
