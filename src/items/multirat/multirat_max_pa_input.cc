#include "items/multirat/multirat_max_pa_input.h"

#include <cmath>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/multirat/cal_data_item_names.h"
#include "items/multirat/max_pa_input_config_rows.h"
#include "platform/checked_calls.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kItemSupportFetchTpcInfo = 67;
constexpr uint32_t kPowerLimitTableSupported = 1u << 24;
constexpr unsigned int kPowerLimitTimeoutMs = 10000;
// Far above the Tx routes of any phone: a larger count is not a table the phone holds.
constexpr uint32_t kMaxPowerLimitEntries = 4096;

constexpr const char kLteSection[] = "LTE Max PA Input Limitation";
constexpr const char kNrSection[] = "NR Max PA Input Limitation";

// A limit in dB as the phone holds it: 1/32 dB, truncated toward zero.
int16_t ToThirtySeconds(double db) {
    return static_cast<int16_t>(std::trunc(db * 32.0));
}

}  // namespace

CMultiRatMaxPaInput::CMultiRatMaxPaInput(IItemHandle* owner, uint32_t handleId,
                                         uint32_t ratSelector)
    : ICalDataItem(owner, handleId), m_ratSelector(ratSelector == 0 ? 0 : 1) {
    const E_RAT_INDEX_T rat = m_ratSelector == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR;
    m_errorStatus.SetRatItemMode(rat, ITEM_INDEX_MAX_PA_INPUT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(rat, ITEM_INDEX_MAX_PA_INPUT, MODE_INDEX_TRADITIONAL);
}

CMultiRatMaxPaInput::~CMultiRatMaxPaInput() = default;

const char* CMultiRatMaxPaInput::Section() const {
    return m_ratSelector == 0 ? kLteSection : kNrSection;
}

bool CMultiRatMaxPaInput::IsMaxPaInputSupported(IItemHandle* handle) {
    if (handle == nullptr) {
        return false;
    }
    S_MMRF_UE_CAPABILITY capability{};
    handle->GetMmrfUeCapability(&capability);
    const uint32_t word = capability.items[kItemSupportFetchTpcInfo];
    return (word & 1u) != 0 && (word & kPowerLimitTableSupported) != 0;
}

void CMultiRatMaxPaInput::ClearData() {
    m_table.clear();
    m_valid = false;
}

void CMultiRatMaxPaInput::AddPathLimit(uint32_t route, int16_t high, int16_t normal, int16_t low) {
    m_valid = true;
    m_table.push_back(PowerLimitEntry{route, high, normal, low, 0});
}

int32_t CMultiRatMaxPaInput::ReadFromTarget(void*) {
    static constexpr const char kName[] =
        "QUORCalibrationLibrary::CMultiRatMaxPaInput::ReadFromTarget";
    ClearData();
    const PowerLimitCountReq countRequest{RatCode()};
    unsigned int count = 0;
    // Handed back: the operation reports a failure by its result, after its own line.
    const QUOR_RESULT counted = ReturnedCalls().QUOR_MMRf_QueryPowerLimitInfoCount_r(
        static_cast<int>(m_handleId), kPowerLimitTimeoutMs, &countRequest, &count);
    if (counted != 0) {
        LogError(m_handleId, "%s(): query count command fail(%d).", kName,
                 static_cast<int>(counted));
        return 1;
    }
    if (count > kMaxPowerLimitEntries) {
        LogError(m_handleId, "%s(): get power limit data fail. Can't get memory for data.", kName);
        return 1;
    }
    std::vector<PowerLimitEntry> entries(count);
    const PowerLimitTableReq request{RatCode(), {0, 0}, count};
    const PowerLimitTable table{entries.data()};
    // Handed back: the operation reports a failure by its result, after its own line.
    const QUOR_RESULT read = ReturnedCalls().QUOR_MMRf_GetPowerLimitInfo_r(
        static_cast<int>(m_handleId), kPowerLimitTimeoutMs, &request, &table);
    if (read != 0) {
        LogError(m_handleId, "%s(): get power limit data command fail(%d).", kName,
                 static_cast<int>(read));
        return 1;
    }
    m_table = std::move(entries);
    m_valid = true;
    return 0;
}

int32_t CMultiRatMaxPaInput::WriteToTarget(void*) {
    static constexpr const char kName[] =
        "QUORCalibrationLibrary::CMultiRatMaxPaInput::WriteToTarget";
    if (!m_valid) {
        LogError(m_handleId,
                 "%s(): Data is not valid now.\nYou should load it from file or upload it from "
                 "flash.",
                 kName);
        return 1;
    }
    std::vector<PowerLimitEntry> entries(m_table.size());
    for (size_t i = 0; i < m_table.size(); ++i) {
        entries[i] = m_table[i];
        entries[i].reserved = 0;
    }
    const PowerLimitTableReq request{RatCode(), {0, 0}, static_cast<uint32_t>(entries.size())};
    const PowerLimitTable table{entries.data()};
    PowerLimitWriteCnf confirm{};
    // Handed back: the operation reports a failure by its result, after its own line.
    const QUOR_RESULT written = ReturnedCalls().QUOR_MMRf_WritePowerLimitInfo_r(
        static_cast<int>(m_handleId), kPowerLimitTimeoutMs, &request, &table, &confirm);
    if (written != 0) {
        LogError(m_handleId, "%s(): Set power limit data command fail(%d).", kName,
                 static_cast<int>(written));
        return 1;
    }
    return 0;
}

bool CMultiRatMaxPaInput::GetRouteInfo(std::vector<std::pair<uint16_t, uint16_t>>* pairs) {
    if (m_routeAgent == nullptr) {
        m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(
            m_owner, m_ratSelector == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR);
    }
    MmrfNsftRouteInfo info;
    if (!m_routeAgent->GetNsftRouteInfo(true, 0, &info)) {
        LogError(m_handleId, "%s() Get Tx compensation route list failed.",
                 "QUORCalibrationLibrary::CMultiRatMaxPaInput::GetRouteInfo");
        return false;
    }
    pairs->clear();
    for (const MmrfCompensationRouteEntry& entry : info) {
        for (const uint16_t route : entry.routes) {
            pairs->emplace_back(entry.band, route);
        }
    }
    return true;
}

int32_t CMultiRatMaxPaInput::ImportFromFile(void* file, const char*) {
    static constexpr const char kName[] =
        "QUORCalibrationLibrary::CMultiRatMaxPaInput::ImportFromFile";
    // Emptied and not valid together: a failed import never leaves an empty table that a
    // write would send.
    ClearData();
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    if (!GetRouteInfo(&pairs)) {
        LogError(m_handleId, "%s(): Get route information fail.", kName);
        return 1;
    }
    auto* ini = static_cast<TIniFile*>(file);
    if (!IsSectionExist(ini, nullptr)) {
        LogError(m_handleId, "%s(): No section.", kName);
        return 1;
    }
    ConfigReader reader(ini, m_errorStatus);
    std::vector<PowerLimitEntry> table;
    try {
        for (const auto& [band, route] : pairs) {
            const std::string number = std::to_string(route);
            const ConfigRow normalRow = InSection(max_pa_input_rows::kNormalLimit, Section());
            const ConfigRow highRow = InSection(max_pa_input_rows::kHighLimit, Section());
            const ConfigRow lowRow = InSection(max_pa_input_rows::kLowLimit, Section());
            const bool complete =
                ini->KeyExists(Section(), ConfigKeyName(normalRow, number.c_str()).c_str()) &&
                ini->KeyExists(Section(), ConfigKeyName(highRow, number.c_str()).c_str()) &&
                ini->KeyExists(Section(), ConfigKeyName(lowRow, number.c_str()).c_str());
            if (!complete) {
                continue;
            }
            PowerLimitEntry entry{};
            entry.route = route;
            entry.normalTemperature = ToThirtySeconds(reader.Real(normalRow, number.c_str()));
            entry.lowTemperature = ToThirtySeconds(reader.Real(lowRow, number.c_str()));
            entry.highTemperature = ToThirtySeconds(reader.Real(highRow, number.c_str()));
            table.push_back(entry);
            Log(m_handleId, "%s(): Read max pa input from file, Ptah: %u", kName,
                static_cast<unsigned int>(route));
        }
    } catch (const CQuorErrorStatus& refused) {
        LogError(m_handleId, "%s() %s", kName, refused.GetStatusText());
        return 1;
    }
    if (table.empty()) {
        LogError(m_handleId, "%s(): No route in the file.", kName);
        return 1;
    }
    m_table = std::move(table);
    m_valid = true;
    return 0;
}

int32_t CMultiRatMaxPaInput::ExportToFile(void* file, const char*) {
    static constexpr const char kName[] =
        "QUORCalibrationLibrary::CMultiRatMaxPaInput::ExportToFile";
    auto* ini = static_cast<TIniFile*>(file);
    // A table that was never read, imported or filled holds nothing of the phone's.
    if (ini == nullptr || !m_valid) {
        LogError(m_handleId, "%s(): Data is not valid now.", kName);
        return 1;
    }
    for (const PowerLimitEntry& entry : m_table) {
        const std::string number = std::to_string(entry.route);
        const struct {
            const ConfigRow& row;
            int16_t value;
        } keys[] = {{max_pa_input_rows::kNormalLimit, entry.normalTemperature},
                    {max_pa_input_rows::kHighLimit, entry.highTemperature},
                    {max_pa_input_rows::kLowLimit, entry.lowTemperature}};
        for (const auto& key : keys) {
            const std::string name = ConfigKeyName(key.row, number.c_str());
            if (!CheckCalibrationDataWritten(
                    m_handleId, ini->WriteFloat(Section(), name.c_str(), key.value / 32.0, -1),
                    Section())) {
                return 1;
            }
        }
    }
    return 0;
}

bool CMultiRatMaxPaInput::IsSectionExist(void* file, const char*) {
    return file != nullptr && static_cast<TIniFile*>(file)->SectionExists(Section());
}

int32_t CMultiRatMaxPaInput::GetCalDataItemInfo(const char** name, const char** group,
                                                const char** section, uint32_t*) {
    const bool lte = m_ratSelector == 0;
    FillCalDataItemNames(name, group, section, "Max PA Input", lte ? "LTE" : "NR",
                         lte ? "LTE Max PA Input" : "NR Max PA Input");
    return 0;
}

}  // namespace QUORCalibrationLibrary
