#include "target/mmrf_test_unit_agent.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "target/item_modem_generation.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kMaxPowerEntries = 5;
constexpr uint32_t kBandQuery = 0;
constexpr uint32_t kRxType2Query = 3;
constexpr uint32_t kV8PairingQuery = 9;
constexpr const char* kClosingLine = "===========================================================";
constexpr const char* kV8Name =
    "QUORCalibrationLibrary::CMMRfTestUnitAgent::GetTRxTestPathAttributeV8";
constexpr const char* kV9Name =
    "QUORCalibrationLibrary::CMMRfTestUnitAgent::GetTRxTestPathAttributeV9";
constexpr const char* kType2Name =
    "QUORCalibrationLibrary::CMMRfTestUnitAgent::GetRxType2TestPathAttributeV8";
constexpr const char* kBandName =
    "QUORCalibrationLibrary::CMMRfTestUnitAgent::GetBandAttributeInfo";

// A verify index and the verify index of its partner path.
using Pairing = std::pair<uint16_t, uint16_t>;

std::vector<uint16_t> PartnersOf(const std::vector<Pairing>& pairings, uint16_t verifyIndex) {
    std::vector<uint16_t> partners;
    for (const Pairing& pairing : pairings) {
        if (pairing.first == verifyIndex) {
            partners.push_back(pairing.second);
        }
    }
    return partners;
}

void AddPathKeys(ArbitraryDataContainer& unit, const MMTST_VERIFY_IDX_SX_INFO_V8_T& row) {
    AddAs<uint16_t>(unit, 0, row.band);
    AddAs<uint16_t>(unit, 1, row.verifyIndex);
    AddAs<uint16_t>(unit, 2, row.fe);
    AddAs<uint16_t>(unit, 3, row.sx);
    AddAs<uint16_t>(unit, 6, row.cidKind);
    AddAs<uint16_t>(unit, 7, row.cid);
    AddAs<uint32_t>(unit, 8, row.startFrequency);
    AddAs<uint32_t>(unit, 9, row.endFrequency);
    AddAs<uint16_t>(unit, 10, row.defaultPath);
    AddAs<uint8_t>(unit, 11, row.furtherByte);
    AddAs<uint8_t>(unit, 12, row.secondFurtherByte);
    AddAs<uint16_t>(unit, 13, row.furtherWord);
}

void AddPathKeys(ArbitraryDataContainer& unit, const MMTST_VERIFY_IDX_INFO_V9_T& row) {
    AddAs<uint16_t>(unit, 0, row.band);
    AddAs<uint16_t>(unit, 1, row.verifyIndex);
    AddAs<uint16_t>(unit, 2, row.fe);
    AddAs<uint32_t>(unit, 4, row.rfRoute);
    AddAs<uint16_t>(unit, 5, row.feLayoutGroup);
    AddAs<uint16_t>(unit, 6, row.cidKind);
    AddAs<uint16_t>(unit, 7, row.cid);
    AddAs<uint32_t>(unit, 8, row.startFrequency);
    AddAs<uint32_t>(unit, 9, row.endFrequency);
    AddAs<uint16_t>(unit, 10, row.defaultPath);
    AddAs<uint8_t>(unit, 11, row.furtherByte);
}

}  // namespace

// The four lists one direction's pass reads, and how it names itself.
struct CMMRfTestUnitAgent::PathQueries {
    uint32_t paths;
    uint32_t maxPower;
    uint32_t txPairing;
    uint32_t rxPairing;
    bool isV8;  // V8 rows: a u16 bandwidth count, Rx pairings {Rx, Tx}
    const char* name;
    const char* startLine;
    const char* failureDetail;
};

CMMRfTestUnitAgent::CMMRfTestUnitAgent(IItemHandle& handle, uint32_t rat)
    : m_handleId(handle.GetHandleId()),
      m_handle(handle),
      m_rat(rat),
      m_generation(ItemModemGenType(&handle, static_cast<uint8_t>(rat))) {}

void CMMRfTestUnitAgent::QueryOnce() {
    if (m_generation < MODEM_GEN_TYPE_DORN) {
        return;
    }
    FillUnitListsOnce(&m_queried, {&m_txTestPaths, &m_rxTestPaths, &m_bandAttributes}, [this] {
        QueryTxTestPaths();
        QueryRxTestPaths();
        GetBandAttributeInfo();
    });
}

uint32_t CMMRfTestUnitAgent::GetBandAttributeCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_bandAttributes.size());
}

uint32_t CMMRfTestUnitAgent::GetTxTestPathCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_txTestPaths.size());
}

uint32_t CMMRfTestUnitAgent::GetRxTestPathCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_rxTestPaths.size());
}

void CMMRfTestUnitAgent::QueryAndPrint() {
    QueryOnce();
    PrintBandAttribute();
    PrintTestPathAttribute(0);
    PrintTestPathAttribute(1);
}

void CMMRfTestUnitAgent::QueryTxTestPaths() {
    if (m_generation == MODEM_GEN_TYPE_DORN) {
        GetTRxTestPathAttributeV8(true);
    } else if (m_generation == MODEM_GEN_TYPE_ELVA) {
        GetTRxTestPathAttributeV9(0);
    }
}

void CMMRfTestUnitAgent::QueryRxTestPaths() {
    if (m_generation == MODEM_GEN_TYPE_DORN) {
        GetTRxTestPathAttributeV8(false);
        GetRxType2TestPathAttributeV8();
    } else if (m_generation == MODEM_GEN_TYPE_ELVA) {
        GetTRxTestPathAttributeV9(1);
    }
}

void CMMRfTestUnitAgent::GetTRxTestPathAttributeV8(bool isTx) {
    const PathQueries queries{
        isTx ? 1u : 2u, 13,      kV8PairingQuery, m_rat == 0 ? 14u : 17u,
        true,           kV8Name, "%s() isTx %d",  "CMMRfTestUnitAgent::GetTRxTestPathAttributeV8"};
    FillTestPaths<MMTST_VERIFY_IDX_SX_INFO_V8_T>(isTx, queries);
}

void CMMRfTestUnitAgent::GetTRxTestPathAttributeV9(uint32_t direction) {
    const bool isTx = direction == 0;
    const PathQueries queries{isTx ? 1u : 2u,
                              9,
                              5,
                              6,
                              false,
                              kV9Name,
                              "%s(), isTx %d",
                              "GetTRxTestPathAttributeV9 failed!"};
    FillTestPaths<MMTST_VERIFY_IDX_INFO_V9_T>(isTx, queries);
}

template <typename Row>
void CMMRfTestUnitAgent::FillTestPaths(bool isTx, const PathQueries& queries) {
    Log(m_handleId, queries.startLine, queries.name, isTx ? 1 : 0);
    std::vector<Row> paths;
    std::vector<MMTST_TX_INFO_EXT_V8_T> maxPowers;
    std::vector<MMTST_TRX_VERIFY_PAIR_V9_T> txPairingRows;
    std::vector<Pairing> rxPairings;
    bool answered = QueryDynamicMdConfig(m_handle, m_rat, queries.paths, &paths);
    answered = QueryDynamicMdConfig(m_handle, m_rat, queries.maxPower, &maxPowers) && answered;
    answered = QueryDynamicMdConfig(m_handle, m_rat, queries.txPairing, &txPairingRows) && answered;
    if (queries.isV8) {
        std::vector<MMTST_GetTxVerifyInfo_Element_V8_T> rows;
        answered = QueryDynamicMdConfig(m_handle, m_rat, queries.rxPairing, &rows) && answered;
        for (const MMTST_GetTxVerifyInfo_Element_V8_T& row : rows) {
            rxPairings.emplace_back(row.rxVerifyIndex, row.txVerifyIndex);
        }
    } else {
        std::vector<MMTST_RX_TX_VERIFY_INFO_V9_T> rows;
        answered = QueryDynamicMdConfig(m_handle, m_rat, queries.rxPairing, &rows) && answered;
        for (const MMTST_RX_TX_VERIFY_INFO_V9_T& row : rows) {
            rxPairings.emplace_back(row.verifyIndex, row.pairedVerifyIndex);
        }
    }
    if (!answered) {
        LogError(m_handleId, "%s: Get rat:%d MdConfig failed", queries.name,
                 static_cast<int>(m_rat));
    }
    std::vector<Pairing> txPairings;
    for (const MMTST_TRX_VERIFY_PAIR_V9_T& row : txPairingRows) {
        txPairings.emplace_back(row.verifyIndex, row.pairedVerifyIndex);
    }
    if (maxPowers.empty()) {
        Log(m_handleId, "%s: [Remedy] Max power use default 23, since query result is empty",
            queries.name);
        for (const Row& path : paths) {
            MMTST_TX_INFO_EXT_V8_T fallback{};
            fallback.band = path.band;
            fallback.verifyIndex = path.verifyIndex;
            fallback.count = 1;
            fallback.bandwidthKhz[0] = 20000;
            fallback.maxPower[0] = 736;  // 23 dBm in 1/32 dB
            maxPowers.push_back(fallback);
        }
    }

    UnitList& list = isTx ? m_txTestPaths : m_rxTestPaths;
    for (const Row& path : paths) {
        AppendUnit(
            &list,
            [&](ArbitraryDataContainer& unit) {
                AddPathKeys(unit, path);
                if (!isTx) {
                    AddAs<std::vector<uint16_t>>(unit, 18,
                                                 PartnersOf(rxPairings, path.verifyIndex));
                    AddAs<bool>(unit, 19, false);
                    return;
                }
                const auto maxPower = std::find_if(maxPowers.begin(), maxPowers.end(),
                                                   [&](const MMTST_TX_INFO_EXT_V8_T& row) {
                                                       return row.verifyIndex == path.verifyIndex;
                                                   });
                if (maxPower != maxPowers.end()) {
                    const uint32_t count =
                        queries.isV8 ? (maxPower->count & 0xFFFFu) : maxPower->count;
                    // The row holds five bandwidths; a larger count would read past them.
                    const uint32_t used = std::min(count, kMaxPowerEntries);
                    if (count > kMaxPowerEntries) {
                        LogWarning(m_handleId,
                                   "%s: verify index %d claims %u bandwidths, %u are used",
                                   queries.name, static_cast<int>(path.verifyIndex), count, used);
                    }
                    std::vector<uint32_t> bandwidths(kMaxPowerEntries, 0);
                    std::vector<uint16_t> powers(kMaxPowerEntries, 0);
                    for (uint32_t i = 0; i < used; ++i) {
                        bandwidths[i] = maxPower->bandwidthKhz[i];
                        powers[i] = maxPower->maxPower[i];
                    }
                    AddAs<uint16_t>(unit, 15, used);
                    AddAs<std::vector<uint32_t>>(unit, 16, bandwidths);
                    AddAs<std::vector<uint16_t>>(unit, 14, powers);
                }
                AddAs<std::vector<uint16_t>>(unit, 17, PartnersOf(txPairings, path.verifyIndex));
            },
            [&] {
                LogError(m_handleId, "%s() testUnitPtr->AddData() catch exception.", queries.name);
                throw ToolFlowFailure(queries.failureDetail);
            });
    }
}

void CMMRfTestUnitAgent::GetRxType2TestPathAttributeV8() {
    Log(m_handleId, "%s()", kType2Name);
    std::vector<MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T> rows;
    std::vector<MMTST_TRX_ROUTE_PARING_INFO_V8_T> pairings;
    bool answered = QueryDynamicMdConfig(m_handle, m_rat, kRxType2Query, &rows);
    answered = QueryDynamicMdConfig(m_handle, m_rat, kV8PairingQuery, &pairings) && answered;
    if (!answered) {
        LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kType2Name, static_cast<int>(m_rat));
    }
    Log(m_handleId, "============== RX Type 2 Verify Index Info ================");
    for (const MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T& row : rows) {
        const bool paired = std::any_of(pairings.begin(), pairings.end(),
                                        [&](const MMTST_TRX_ROUTE_PARING_INFO_V8_T& p) {
                                            return p.rxVerifyIndex == row.verifyIndex;
                                        });
        if (!paired) {
            continue;
        }
        AppendUnit(
            &m_rxTestPaths,
            [&](ArbitraryDataContainer& unit) {
                AddAs<uint16_t>(unit, 0, row.band);
                AddAs<uint16_t>(unit, 1, row.verifyIndex);
                AddAs<uint16_t>(unit, 2, row.fe);
                AddAs<uint16_t>(unit, 3, row.sx);
                AddAs<uint16_t>(unit, 6, row.cidKind);
                AddAs<uint16_t>(unit, 7, row.cid);
                AddAs<uint16_t>(unit, 10, row.defaultPath);
                AddAs<uint8_t>(unit, 11, row.furtherByte);
                AddAs<bool>(unit, 19, true);
            },
            [&] {
                LogError(m_handleId, "%s() testUnitPtr is NULL", kType2Name);
                throw ToolFlowFailure("ArbitraryDataContainer() return NULL");
            });
        Log(m_handleId, "Verify Index %4d : Band %2d,  FE %5d,  SX %3d",
            static_cast<int>(row.verifyIndex), static_cast<int>(row.band), static_cast<int>(row.fe),
            static_cast<int>(row.sx));
    }
    Log(m_handleId, "%s", kClosingLine);
}

void CMMRfTestUnitAgent::GetBandAttributeInfo() {
    if (m_generation != MODEM_GEN_TYPE_DORN && m_generation != MODEM_GEN_TYPE_ELVA) {
        LogError(m_handleId, "%s() MD Gen error", kBandName);
        return;
    }
    if (m_rat > 1) {
        LogError(m_handleId, "%s() Get rat:%d MdConfig failed", kBandName, static_cast<int>(m_rat));
        return;
    }
    std::vector<MMTST_TRX_BAND_INFO_T> bands;
    if (!QueryDynamicMdConfig(m_handle, m_rat, kBandQuery, &bands)) {
        LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kBandName, static_cast<int>(m_rat));
    }
    for (const MMTST_TRX_BAND_INFO_T& band : bands) {
        AppendUnit(
            &m_bandAttributes,
            [&](ArbitraryDataContainer& unit) {
                AddAs<uint16_t>(unit, 0, band.band);
                AddAs<uint16_t>(unit, 1, band.rxOnly);
                AddAs<uint16_t>(unit, 2, band.sul);
            },
            [&] {
                LogError(m_handleId, "%s() testUnitPtr is NULL", kBandName);
                throw ToolFlowFailure("ArbitraryDataContainer() return NULL");
            });
    }
}

void CMMRfTestUnitAgent::PrintBandAttribute() {
    Log(m_handleId,
        "==================== PrintBandAttribute() Rx Only Band and SUL Band Info "
        "====================");
    for (const auto& band : m_bandAttributes) {
        const uint16_t rxOnly = band->GetValue<uint16_t>(1);
        const uint16_t sul = band->GetValue<uint16_t>(2);
        if (rxOnly != 1 && sul != 1) {
            continue;
        }
        std::ostringstream line;
        line << "Band: " << std::setw(3) << band->GetValue<uint16_t>(0u)
             << ", isRxOnly: " << std::setw(2) << rxOnly << ", isSul: " << std::setw(2) << sul;
        Log(m_handleId, "%s", line.str().c_str());
    }
    Log(m_handleId, "%s", kClosingLine);
}

void CMMRfTestUnitAgent::PrintTestPathAttribute(uint32_t direction) {
    Log(m_handleId,
        "==================== PrintTestPathAttribute() %s Test Path Info ====================",
        direction == 0 ? "TX" : "RX");
    const bool withSx = m_generation >= MODEM_GEN_TYPE_CORM && m_generation < MODEM_GEN_TYPE_ELVA;
    const bool withRoute = m_generation == MODEM_GEN_TYPE_ELVA;
    for (const auto& path : direction == 0 ? m_txTestPaths : m_rxTestPaths) {
        if (direction == 1 && path->GetValue<bool>(19)) {
            break;
        }
        std::ostringstream line;
        line << "VID: " << std::setw(3) << path->GetValue<uint16_t>(1) << ", Band: " << std::setw(2)
             << path->GetValue<uint16_t>(0u) << ", FE: " << std::setw(5)
             << path->GetValue<uint16_t>(2);
        if (withSx) {
            line << ", SX: " << std::setw(3) << path->GetValue<uint16_t>(3);
        }
        if (withRoute) {
            line << ", FE Layout group: " << std::setw(4) << path->GetValue<uint16_t>(5)
                 << ", RF Route: " << std::setw(6) << path->GetValue<uint32_t>(4);
        }
        line << ", StartFreq: " << std::setw(7) << path->GetValue<uint32_t>(8)
             << ", EndFreq: " << std::setw(7) << path->GetValue<uint32_t>(9)
             << ", is default path: " << path->GetValue<uint16_t>(10);
        Log(m_handleId, "%s", line.str().c_str());
    }
    Log(m_handleId, "%s", kClosingLine);
}

}  // namespace QUORCalibrationLibrary
