#include "target/mmrf_compensation_route_table.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "target/mmrf_basic_rf_cap_class.h"
#include "target/mmrf_rf_capability_tables.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kLteGenerationV5 = 4;
constexpr uint32_t kLteGenerationV7 = 5;
constexpr uint32_t kNrGenerationV7 = 1;

const char* TypeName(uint32_t type, const char* txName) {
    switch (type) {
        case 0:
            return txName;
        case 1:
            return "RX Type1";
        case 2:
            return "RX Type2";
        default:
            return "Unknown";
    }
}

const char* const kInsertFailures[3] = {"Insert TX route failed. Band: %d, Route: %d",
                                        "Insert RX type1 route failed. Band: %d, Route: %d",
                                        "Insert RX type2 route failed. Band: %d, Route: %d"};

template <typename Record>
void AppendBandRoutes(const std::vector<Record>& list,
                      std::vector<std::pair<uint16_t, uint16_t>>* records) {
    for (const Record& record : list) {
        records->emplace_back(record.band, record.route);
    }
}

}  // namespace

CMmrfCompensationRouteTable::CMmrfCompensationRouteTable(IItemHandle* handle, uint32_t rat)
    : m_handle(handle), m_rat(rat), m_handleId(handle != nullptr ? handle->GetHandleId() : 0) {}

CMmrfCompensationRouteTable::~CMmrfCompensationRouteTable() = default;

bool CMmrfCompensationRouteTable::GetCompensationRouteList(uint32_t type,
                                                           MmrfBandRouteMap* routes) {
    if (m_handle == nullptr || routes == nullptr) {
        return false;
    }
    if (m_rat == RAT_INDEX_LTE) {
        const uint32_t generation = CapabilityValue(
            m_handle->GetLteUeCapability()->capability.calibrationItems[kLteItemGenerationVersion]);
        if (generation == kLteGenerationV5) {
            return GetCompensationRouteListV5(type, routes);
        }
        return generation == kLteGenerationV7 && GetCompensationRouteListV7(type, routes);
    }
    if (m_rat == RAT_INDEX_NR) {
        S_NR_UE_CAPABILITY_RECORD nr{};
        const uint32_t word =
            m_handle->GetNrUeCapability(&nr)->capability.calibrationItems[kNrItemGenerationVersion];
        return (CapabilityValue(word) & 0xFFu) == kNrGenerationV7 &&
               GetCompensationRouteListV7(type, routes);
    }
    return false;
}

bool CMmrfCompensationRouteTable::GetCompensationRouteListV5(uint32_t type,
                                                             MmrfBandRouteMap* routes) {
    Log(m_handleId, "%s Type: %s",
        "QUORCalibrationLibrary::CMmrfCompensationRouteTable::GetCompensationRouteListV5",
        TypeName(type, "TX Type1"));
    if (routes == nullptr) {
        return false;
    }
    routes->clear();
    std::vector<std::pair<uint16_t, uint16_t>> records;
    if (type <= 2 && m_handle != nullptr) {
        const uint8_t* area = m_handle->GetLteUeCapability()->caArea->data();
        const MmrfCaAreaRouteList& list = kMmrfCaAreaV5RouteLists[type];
        for (size_t i = 0; i < list.records; ++i) {
            uint16_t pair[2];
            std::memcpy(pair, area + list.offset + i * list.recordBytes, sizeof pair);
            if (pair[0] == 0) {
                break;
            }
            records.emplace_back(pair[0], pair[1]);
        }
    }
    return InsertAll(records, type, routes);
}

bool CMmrfCompensationRouteTable::GetCompensationRouteListV7(uint32_t type,
                                                             MmrfBandRouteMap* routes) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CMmrfCompensationRouteTable::GetCompensationRouteListV7";
    Log(m_handleId, "%s", kName);
    Log(m_handleId, "%s Type: %s", kName, TypeName(type, "TX"));
    if (routes == nullptr) {
        return false;
    }
    routes->clear();
    const MmrfRfCapabilityTables* tables = nullptr;
    S_NR_UE_CAPABILITY_RECORD nr{};
    if (m_handle != nullptr) {
        // Each RAT's record carries its own route tables.
        tables = m_rat == RAT_INDEX_NR ? m_handle->GetNrUeCapability(&nr)->tables
                                       : m_handle->GetLteUeCapability()->tables;
    }
    std::vector<std::pair<uint16_t, uint16_t>> records;
    if (tables != nullptr) {
        if (type == 0) {
            S_MMRF_UE_CAPABILITY block{};
            m_handle->GetMmrfUeCapability(&block);
            if (IsCapable(block.items[kMmrfItemSupportBwPartExtension])) {
                AppendBandRoutes(tables->txRoutesExtended, &records);
            } else {
                AppendBandRoutes(tables->txRoutes, &records);
            }
        } else if (type == 1) {
            AppendBandRoutes(tables->rxType1Routes, &records);
        } else if (type == 2) {
            AppendBandRoutes(tables->rxType2Routes, &records);
        }
    }
    return InsertAll(records, type, routes);
}

bool CMmrfCompensationRouteTable::InsertAll(
    const std::vector<std::pair<uint16_t, uint16_t>>& records, uint32_t type,
    MmrfBandRouteMap* routes) {
    for (const auto& [band, route] : records) {
        if (!InsertRoute(band, route, routes)) {
            LogError(m_handleId, kInsertFailures[std::min<uint32_t>(type, 2)], band, route);
            return false;
        }
    }
    return true;
}

bool CMmrfCompensationRouteTable::InsertRoute(uint16_t band, uint16_t route,
                                              MmrfBandRouteMap* routes) {
    if (routes == nullptr) {
        return false;
    }
    std::vector<MmrfBandRoute>& list = (*routes)[band];
    const bool listed = std::any_of(list.begin(), list.end(), [route](const MmrfBandRoute& slot) {
        return slot.route == route;
    });
    if (listed) {
        LogError(m_handleId, "Route duplicated! Band: %d, Route: %d", band, route);
        return false;
    }
    list.push_back({static_cast<uint8_t>(list.size()), route});
    return true;
}

}  // namespace QUORCalibrationLibrary
