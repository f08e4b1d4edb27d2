#include "target/mmrf_carkit_mapping_handle_class.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/status_tables.h"
#include "target/item_modem_generation.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kBypassSection[] = "Bypass Setting";
constexpr int kBypassListRoom = 32;
constexpr uint32_t kWcdmaBand6Bit = 1u << 5;
constexpr uint32_t kWcdmaBand19Bit = 1u << 18;

template <typename Map>
uint8_t IndexCarkit(const Map& map, uint16_t index) {
    const auto found = map.find(index);
    return found != map.end() ? found->second.carkit : 0;
}

template <typename Map>
uint8_t BandCarkit(const Map& map, uint32_t band, uint32_t index) {
    const auto found = map.find({static_cast<uint16_t>(band), static_cast<uint16_t>(index)});
    return found != map.end() ? found->second : kCarkitNotFound;
}

const char* PathIndexLabel(E_MODEM_GEN_TYPE generation) {
    switch (generation) {
        case MODEM_GEN_TYPE_DORN:
            return "FE";
        case MODEM_GEN_TYPE_ELVA:
            return "verifyIndex";
        default:
            return "routeIdx";
    }
}

}  // namespace

CMmrfCarkitMappingHandleClass::CMmrfCarkitMappingHandleClass(IItemHandle* handle, uint32_t rat)
    : m_handle(handle), m_rat(rat), m_handleId(handle != nullptr ? handle->GetHandleId() : 0) {
    LoadMapping();
}

CMmrfCarkitMappingHandleClass::~CMmrfCarkitMappingHandleClass() = default;

void CMmrfCarkitMappingHandleClass::LoadMapping() {
    if (m_handle == nullptr) {
        return;
    }
    CarkitMapRecord record;
    const E_RAT_INDEX_T rat = static_cast<E_RAT_INDEX_T>(m_rat);
    const bool routeRat = rat == RAT_INDEX_LTE || rat == RAT_INDEX_NR;
    const bool legacyRat = rat == RAT_INDEX_GSM || rat == RAT_INDEX_TDSCDMA ||
                           rat == RAT_INDEX_C2K || rat == RAT_INDEX_WCDMA;
    if (!routeRat && !legacyRat) {
        return;
    }
    m_handle->GetCarkitMapInfo(&record);
    switch (rat) {
        case RAT_INDEX_GSM:
            LoadLegacy(record.gsm, "GSM band:(%2u) tx carkit:(%u) rx carkit:(%u) rxd carkit:(%u)");
            break;
        case RAT_INDEX_TDSCDMA:
            LoadLegacy(record.tdscdma,
                       "TDSCDMA band:(%2u) tx carkit:(%u) rx carkit:(%u) rxd carkit:(%u)");
            break;
        case RAT_INDEX_C2K:
            LoadLegacy(record.c2k, "C2K band:(%2u) tx carkit:(%u) rx carkit:(%u) rxd carkit:(%u)");
            break;
        case RAT_INDEX_WCDMA:
            LoadLegacy(record.wcdma,
                       "WCDMA band:(%2u) tx carkit:(%u) rx carkit:(%u) rxd carkit:(%u)");
            ShareWcdmaBand5();
            break;
        case RAT_INDEX_LTE:
        case RAT_INDEX_NR: {
            const bool nr = rat == RAT_INDEX_NR;
            const char* label = PathIndexLabel(ItemModemGenType(m_handle, nr ? 1 : 0));
            LoadRoutes(nr ? record.nrTx : record.lteTx, nr ? record.nrRx : record.lteRx, label, nr);
            break;
        }
        default:
            break;
    }
    if (m_handle->GetCfg() == nullptr) {
        return;
    }
    static const char* const kLegacyKeys[] = {"BypassCarkitNumber_GSM",
                                              "BypassCarkitNumber_TDSCDMA",
                                              "BypassCarkitNumber_C2K", "BypassCarkitNumber_WCDMA"};
    if (legacyRat) {
        ParseLegacyBypassSetting(kLegacyKeys[rat - RAT_INDEX_GSM]);
    } else {
        BuildCarkitGroups();
        ParseBypassSetting();
    }
}

void CMmrfCarkitMappingHandleClass::LoadLegacy(
    const std::vector<S_CARKIT_MAP_LEGACY_ENTRY>& entries, const char* entryLine) {
    for (const S_CARKIT_MAP_LEGACY_ENTRY& entry : entries) {
        m_legacy[entry.band] = entry;
        Log(m_handleId, entryLine, entry.band, entry.txCarkit, entry.rxCarkit, entry.rxdCarkit);
    }
}

void CMmrfCarkitMappingHandleClass::ShareWcdmaBand5() {
    S_WCDMA_UE_CAPABILITY capability{};
    const uint32_t bands = m_handle->GetWcdmaUeCapability(&capability)->bandSupport;
    const auto band5 = m_legacy.find(5);
    if (band5 == m_legacy.end()) {
        return;
    }
    const S_CARKIT_MAP_LEGACY_ENTRY shared = band5->second;
    for (const auto& [bit, band] : {std::pair<uint32_t, uint8_t>{kWcdmaBand6Bit, 6},
                                    std::pair<uint32_t, uint8_t>{kWcdmaBand19Bit, 19}}) {
        if ((bands & bit) == 0 || m_legacy.count(band) != 0) {
            continue;
        }
        S_CARKIT_MAP_LEGACY_ENTRY copy = shared;
        copy.band = band;
        m_legacy[band] = copy;
        Log(m_handleId,
            "[Use shared band5] WCDMA band:(%2u) tx carkit:(%u) rx carkit:(%u) rxd carkit:(%u)",
            copy.band, copy.txCarkit, copy.rxCarkit, copy.rxdCarkit);
    }
}

void CMmrfCarkitMappingHandleClass::LoadRoutes(const std::vector<S_CARKIT_MAP_ROUTE_ENTRY>& tx,
                                               const std::vector<S_CARKIT_MAP_ROUTE_ENTRY>& rx,
                                               const char* label, bool nr) {
    for (const S_CARKIT_MAP_ROUTE_ENTRY& entry : tx) {
        m_txIndex[entry.route] = {entry.band, entry.carkit1};
        m_txBand[{entry.band, entry.route}] = entry.carkit1;
        Log(m_handleId,
            nr ? "NR band:(%2u) tx %s:(%2u) tx carkit:(%2u)"
               : "LTE band:(%2u) tx %s:(%2u) tx carkit:(%u)",
            entry.band, label, entry.route, entry.carkit1);
    }
    for (const S_CARKIT_MAP_ROUTE_ENTRY& entry : rx) {
        m_rxmIndex[entry.route] = {entry.band, entry.carkit1};
        m_rxdIndex[entry.route] = {entry.band, entry.carkit2};
        m_rxmBand[{entry.band, entry.route}] = entry.carkit1;
        m_rxdBand[{entry.band, entry.route}] = entry.carkit2;
        Log(m_handleId,
            nr ? "NR band:(%2u) rx %s:(%2u) rxm carkit:(%2u) rxd carkit:(%2u)"
               : "LTE band:(%2u) rx %s:(%2u) rxm carkit:(%u) rxd carkit:(%u)",
            entry.band, label, entry.route, entry.carkit1, entry.carkit2);
    }
}

void CMmrfCarkitMappingHandleClass::BuildCarkitGroups() {
    m_txGroups.clear();
    m_rxGroups.clear();
    for (const auto& [index, entry] : m_txIndex) {
        m_txGroups[entry.carkit].push_back({entry.band, index});
    }
    for (const auto& [index, entry] : m_rxmIndex) {
        m_rxGroups[entry.carkit][IndexCarkit(m_rxdIndex, index)].push_back({entry.band, index});
    }
    const auto byBand = [](const MmrfCarkitPath& a, const MmrfCarkitPath& b) {
        return a.band < b.band;
    };
    for (auto& group : m_txGroups) {
        std::stable_sort(group.second.begin(), group.second.end(), byBand);
    }
    for (auto& rxm : m_rxGroups) {
        for (auto& group : rxm.second) {
            std::stable_sort(group.second.begin(), group.second.end(), byBand);
        }
    }
}

std::vector<uint16_t> CMmrfCarkitMappingHandleClass::ReadBypassList(const char* key) const {
    TIniFile* cfg = m_handle->GetCfg();
    const std::string text = cfg->ReadString(kBypassSection, key, "");
    std::vector<uint16_t> carkits(kBypassListRoom);
    TIniFile parser;
    const int count = parser.StringToUShortArray(text.c_str(), carkits.data(), kBypassListRoom);
    carkits.resize(static_cast<size_t>(std::clamp(count, 0, kBypassListRoom)));
    return carkits;
}

void CMmrfCarkitMappingHandleClass::ParseLegacyBypassSetting(const char* key) {
    m_bypassCarkits.clear();
    for (const uint16_t carkit : ReadBypassList(key)) {
        m_bypassCarkits.insert(carkit);
    }
}

void CMmrfCarkitMappingHandleClass::ParseBypassSetting() {
    std::vector<uint16_t> carkits = ReadBypassList("BypassCarkitNumber");
    S_MMRF_UE_CAPABILITY mmrf{};
    if (IsCapable(
            m_handle->GetMmrfUeCapability(&mmrf)->items[kMmrfItemSupportEnSpecificRouteSingleRx])) {
        carkits.push_back(kCarkitSpecificRouteSingleRx);
    }
    m_bypassCarkits.clear();
    m_bypassedTx.clear();
    m_bypassedRxm.clear();
    m_bypassedRxd.clear();
    for (const uint16_t carkit : carkits) {
        m_bypassCarkits.insert(carkit);
        for (const auto& [index, entry] : m_txIndex) {
            if (entry.carkit == carkit) {
                m_bypassedTx.insert(index);
            }
        }
        for (const auto& [index, entry] : m_rxmIndex) {
            if (entry.carkit == carkit) {
                m_bypassedRxm.insert(index);
            }
        }
        for (const auto& [index, entry] : m_rxdIndex) {
            if (entry.carkit == carkit) {
                m_bypassedRxd.insert(index);
            }
        }
    }
}

uint8_t CMmrfCarkitMappingHandleClass::GetTxCarkitByIndex(uint16_t index) const {
    return IndexCarkit(m_txIndex, index);
}
uint8_t CMmrfCarkitMappingHandleClass::GetRxmCarkitByIndex(uint16_t index) const {
    return IndexCarkit(m_rxmIndex, index);
}
uint8_t CMmrfCarkitMappingHandleClass::GetRxdCarkitByIndex(uint16_t index) const {
    return IndexCarkit(m_rxdIndex, index);
}
uint8_t CMmrfCarkitMappingHandleClass::GetTxCarkitByBandAndFe(uint32_t band, uint32_t index) const {
    return BandCarkit(m_txBand, band, index);
}
uint8_t CMmrfCarkitMappingHandleClass::GetRxmCarkitByBandAndFe(uint32_t band,
                                                               uint32_t index) const {
    return BandCarkit(m_rxmBand, band, index);
}
uint8_t CMmrfCarkitMappingHandleClass::GetRxdCarkitByBandAndFe(uint32_t band,
                                                               uint32_t index) const {
    return BandCarkit(m_rxdBand, band, index);
}

bool CMmrfCarkitMappingHandleClass::GetLegacyCarkit(uint8_t band, uint32_t pathType,
                                                    uint8_t* carkit) const {
    const auto found = m_legacy.find(band);
    if (found == m_legacy.end()) {
        *carkit = kLegacyCarkitNotFound;
        return false;
    }
    if (pathType == 0) {
        *carkit = found->second.txCarkit;
    } else if (pathType == 1) {
        *carkit = found->second.rxCarkit;
    } else if (pathType == 2) {
        *carkit = found->second.rxdCarkit;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
