#include "target/mmrf_adjusted_tx_power_agent.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <tuple>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/cfg_key_text.h"
#include "target/item_modem_generation.h"
#include "target/mmrf_test_unit_agent.h"
#include "target/quor_api.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr size_t kMaxUplinkPowers = 8;
constexpr size_t kShortRecordBandwidths = 4;
constexpr size_t kLongRecordBandwidths = 5;

// Capability items of the multi-mode RF block the agent reads.
constexpr size_t kMmrfItemSupportPerRouteMaxPrfQuery = 45;
constexpr size_t kMmrfItemTstDutRouteSizeVersion = 50;
constexpr size_t kMmrfItemSupportEnDynamicQueryCfg = 52;
constexpr size_t kMmrfItemSupportBwPartExtension = 64;
constexpr size_t kMmrfItemSupportEnQueryTxPowerOffsetInfo = 87;

// Query id of the Tx verify-index records of the dynamic configuration.
constexpr uint32_t kTxVerifyIndexQueryId = 1;

auto Key(const AdjustedTxPowerRequest& r) {
    return std::make_tuple(r.verifyIndex, r.bandwidth, r.txPower, r.rbStart, r.rbLength, r.mcs,
                           r.frequency, r.scs, r.rat, r.flags);
}

// The first `count` boundaries and maxima of a phone record, the count clamped to the record's
// room.
template <size_t Room, typename Record>
MaxPrfRouteEntry EntryFromRecord(const Record& record) {
    MaxPrfRouteEntry entry;
    entry.band = record.band;
    entry.comp_route = record.comp_route;
    entry.bw_num = static_cast<uint16_t>(std::min<size_t>(record.bw_num, Room));
    for (size_t i = 0; i < entry.bw_num; ++i) {
        entry.bw_boundary_khz[i] = record.bw_boundary_khz[i];
        entry.max_prf[i] = record.max_prf[i];
    }
    return entry;
}

// The Tx test paths of the test unit agent; the agent makes its one query on the first count.
class TestUnitTxTestPaths final : public IMaxPrfTxTestPaths {
  public:
    TestUnitTxTestPaths(IItemHandle& handle, uint32_t rat) : m_agent(handle, rat) {}

    uint16_t GetTxTestPathCount() override {
        return static_cast<uint16_t>(std::min<uint32_t>(m_agent.GetTxTestPathCount(), UINT16_MAX));
    }
    MaxPrfRouteEntry GetTxTestPathEntry(uint16_t path) override {
        MaxPrfRouteEntry entry;
        m_agent.GetTxAttribute(path, 0, &entry.band);
        m_agent.GetTxAttribute(path, 1, &entry.comp_route);
        // A path the phone gave no maximum-power row carries no maximum: it loads without
        // boundaries, so only a "max" step on that path fails, not the whole table and with it
        // every run that asks nothing of it.
        MaxPrfRouteEntry limits;
        try {
            m_agent.GetTxAttribute(path, 15, &limits.bw_num);
            m_agent.GetTxAttribute(path, 16, &limits.bw_boundary_khz);
            m_agent.GetTxAttribute(path, 14, &limits.max_prf);
        } catch (const int&) {
            return entry;
        }
        entry.bw_num = limits.bw_num;
        entry.bw_boundary_khz = limits.bw_boundary_khz;
        entry.max_prf = limits.max_prf;
        return entry;
    }

  private:
    CMMRfTestUnitAgent m_agent;
};

}  // namespace

bool AdjustedTxPowerRequestLess::operator()(const AdjustedTxPowerRequest& a,
                                            const AdjustedTxPowerRequest& b) const {
    return Key(a) < Key(b);
}

CMmrfAdjustedTxPowerAgent::CMmrfAdjustedTxPowerAgent(IItemHandle* handle, uint32_t handleId,
                                                     uint32_t rat, CQuorErrorStatus* status)
    : m_status(status != nullptr ? status : &m_ownStatus),
      m_handle(handle),
      m_rat(rat),
      m_handleId(handleId) {
    if (handle == nullptr) {
        Fail(3000, "NULL Pointer",
             "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::CMmrfAdjustedTxPowerAgent");
    }
    S_MMRF_UE_CAPABILITY capability{};
    handle->GetMmrfUeCapability(&capability);
    m_perRouteMaxPrfQuery = IsCapable(capability.items[kMmrfItemSupportPerRouteMaxPrfQuery]);
    m_routeExtend = IsCapable(capability.items[kMmrfItemTstDutRouteSizeVersion]);
    m_dynamicQuery = IsCapable(capability.items[kMmrfItemSupportEnDynamicQueryCfg]);
    m_bwExtend = IsCapable(capability.items[kMmrfItemSupportBwPartExtension]);
    m_adjustedQuerySupported =
        IsCapable(capability.items[kMmrfItemSupportEnQueryTxPowerOffsetInfo]);
    m_queryEnabled = false;
    m_txTestPaths = std::make_unique<TestUnitTxTestPaths>(*handle, rat);
}

CMmrfAdjustedTxPowerAgent::~CMmrfAdjustedTxPowerAgent() = default;

void CMmrfAdjustedTxPowerAgent::Fail(int32_t code, const char* detail, const char* qualifiedName) {
    m_status->SetError(code, detail);
    LogError(m_handleId, "%s() %s", qualifiedName, m_status->GetStatusText());
    throw *m_status;
}

bool CMmrfAdjustedTxPowerAgent::QueryAdjustedTxPowerInfo(
    const std::vector<AdjustedTxPowerRequest>& requests) {
    if (!IsAdjustedTxPowerQueryEnabled()) {
        Log(m_handleId,
            "[QueryAdjustedTxPowerInfo] Target does not support query adjusted Tx power info");
        return false;
    }
    if (requests.empty()) {
        Log(m_handleId,
            "[QueryAdjustedTxPowerInfo] requestVec is empty (no Tx step requested), no need to "
            "query info from target");
        return true;
    }
    try {
        for (size_t first = 0; first < requests.size(); first += kRequestsPerCommand) {
            unsigned int count =
                static_cast<unsigned int>(std::min(kRequestsPerCommand, requests.size() - first));
            std::vector<AdjustedTxPowerRequestEntry> entries(count, AdjustedTxPowerRequestEntry{});
            std::vector<AdjustedTxPowerResultEntry> results(count, AdjustedTxPowerResultEntry{});
            for (size_t i = 0; i < count; ++i) {
                entries[i].request = requests[first + i];
            }
            AdjustedTxPowerConfirmHeader header{};
            Log(m_handleId,
                "[QueryAdjustedTxPowerInfo] Execute Dut Command -- "
                "FunctionCall:(QUOR_MMRf_QueryAdjustedTxPowerInfo_r)");
            const QUOR_RESULT result = QuorApi().QUOR_MMRf_QueryAdjustedTxPowerInfo_r(
                static_cast<int>(m_handleId), kTimeoutMs, &count, entries.data(),
                static_cast<unsigned int>(entries.size() * sizeof(AdjustedTxPowerRequestEntry)),
                &header, results.data(),
                static_cast<unsigned int>(results.size() * sizeof(AdjustedTxPowerResultEntry)));
            if (result != 0) {
                LogError(m_handleId,
                         "[QueryAdjustedTxPowerInfo] Execute Dut Command -- Failed -- "
                         "FunctionCall:(QUOR_MMRf_QueryAdjustedTxPowerInfo_r), QuorResult:(%d)",
                         result);
                return false;
            }
            Log(m_handleId,
                "[QueryAdjustedTxPowerInfo] Execute Dut Command -- Done -- "
                "FunctionCall:(QUOR_MMRf_QueryAdjustedTxPowerInfo_r)");
            if (!SaveDutResult(&requests[first], entries.size(), header, results.data())) {
                return false;
            }
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool CMmrfAdjustedTxPowerAgent::SaveDutResult(const AdjustedTxPowerRequest* requests, size_t count,
                                              const AdjustedTxPowerConfirmHeader& header,
                                              const AdjustedTxPowerResultEntry* results) {
    const size_t answered = std::min<size_t>(header.count, count);
    for (size_t i = 0; i < answered; ++i) {
        const AdjustedTxPowerResultEntry& entry = results[i];
        if (entry.errorIndex != 0 || entry.verifyIndex != requests[i].verifyIndex) {
            LogError(m_handleId,
                     "Save Dut Result -- Failed -- Index:(%u), Verify Index:(%u), Error "
                     "Index:(%u), Final Offset:(%d), MPR:(%d), Wanted Power Offset:(%d)",
                     static_cast<unsigned int>(i), entry.verifyIndex, entry.errorIndex,
                     entry.finalOffset, entry.mpr, entry.wantedPowerOffset);
            return false;
        }
        AdjustedTxPowerInfo info;
        info.finalOffset = static_cast<float>(entry.finalOffset) / 256.0f;
        info.mpr = static_cast<float>(entry.mpr) / 256.0f;
        info.wantedPowerOffset = static_cast<float>(entry.wantedPowerOffset) / 32.0f;
        info.pcmaxOffset = static_cast<float>(entry.pcmaxOffset) / 8.0f;
        m_adjustedPowers[requests[i]] = info;
    }
    return true;
}

bool CMmrfAdjustedTxPowerAgent::GetAdjustedTxPower(const AdjustedTxPowerRequest& request,
                                                   float* adjustedTxPower, float* mpr,
                                                   float* wantedPowerOffset, float* pcmaxOffset) {
    if (!IsAdjustedTxPowerQueryEnabled()) {
        LogError(m_handleId,
                 "[GetAdjustedTxPower] Target does not support query adjusted tx power info");
        return false;
    }
    const auto found = m_adjustedPowers.find(request);
    if (found == m_adjustedPowers.end()) {
        LogError(m_handleId,
                 "[GetAdjustedTxPower] Request info not found, Rat:(%u), Band:(%u), Verify "
                 "Index:(%u), Freq:(%u), BW:(%u), RB Start:(%u), RB Length:(%u), SCS:(%u), "
                 "MCS:(%u), Tx Power:(%d)",
                 request.rat, request.band, request.verifyIndex, request.frequency,
                 request.bandwidth, request.rbStart, request.rbLength, request.scs, request.mcs,
                 request.txPower);
        return false;
    }
    const AdjustedTxPowerInfo& info = found->second;
    const float requested = static_cast<float>(request.txPower) / 256.0f;
    const float adjusted = info.finalOffset + requested;
    if (adjustedTxPower != nullptr) {
        *adjustedTxPower = adjusted;
    }
    if (mpr != nullptr) {
        *mpr = info.mpr;
    }
    if (wantedPowerOffset != nullptr) {
        *wantedPowerOffset = info.wantedPowerOffset;
    }
    if (pcmaxOffset != nullptr) {
        *pcmaxOffset = info.pcmaxOffset;
    }
    Log(m_handleId,
        "[GetAdjustedTxPower] MPR:(%.2f), WantedPowerOffset:(%.2f), PcmaxOffset:(%.2f), "
        "OriginalTxPower:(%.2f), FinalOffset:(%.2f), AdjustedTxPower = %.2f + %.2f = %.2f",
        info.mpr, info.wantedPowerOffset, info.pcmaxOffset, requested, info.finalOffset, requested,
        info.finalOffset, adjusted);
    return true;
}

bool CMmrfAdjustedTxPowerAgent::ParseUplinkPower(TIniFile* ini, const char* section,
                                                 const char* key, int* count, float* values) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::ParseUplinkPower";
    if (ini == nullptr || count == nullptr || values == nullptr) {
        return false;
    }
    std::string text = ini->ReadString(section, key, "");
    if (text.empty()) {
        return false;
    }
    if (text.find("max") != std::string::npos) {
        if (!m_perRouteMaxPrfQuery) {
            LogError(m_handleId,
                     "%s() Target does not support \"max\" for Uplink Power with Max Power (dBm), "
                     "please modify the config file",
                     kName);
            Fail(4004, "support_per_route_max_prf_query", kName);
        }
        for (size_t at = text.find("max"); at != std::string::npos; at = text.find("max", at)) {
            text.replace(at, 3, "999");
        }
    }
    Log(m_handleId, "%s : %s", kName, text.c_str());
    float parsed[kMaxUplinkPowers] = {};
    TIniFile parser;
    const int found =
        parser.StringToFloatArray(text.c_str(), parsed, static_cast<int>(kMaxUplinkPowers));
    const int used =
        std::min({std::max(found, 0), std::max(*count, 0), static_cast<int>(kMaxUplinkPowers)});
    *count = used;
    std::copy(parsed, parsed + used, values);
    return true;
}

void CMmrfAdjustedTxPowerAgent::QueryPerRouteMaxPrfInfo() {
    const E_MODEM_GEN_TYPE generation =
        ItemModemGenType(m_handle, m_rat == 1 ? MODEM_RAT_SELECTOR_NR : MODEM_RAT_SELECTOR_LTE);
    Log(m_handleId, "%s(), Gen%d",
        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::QueryPerRouteMaxPrfInfo", generation);
    if (generation == MODEM_GEN_TYPE_INVALID) {
        return;
    }
    if (generation == MODEM_GEN_TYPE_DORN || generation == MODEM_GEN_TYPE_ELVA) {
        GetMaxPrfPerRouteFromTestUnitTable();
    } else {
        GetMaxPrfPerRouteFromTargetV7();
    }
}

void CMmrfAdjustedTxPowerAgent::GetMaxPrfPerRouteFromTargetV7() {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::GetMaxPrfPerRouteFromTargetV7";
    if (!m_perRouteMaxPrfQuery) {
        return;
    }
    Log(m_handleId,
        "%s() m_ratInde: %d, m_IsDynamicQuerySupport %d, m_IsRouteExtendSupport %d, "
        "m_IsBwExtend %d",
        kName, m_rat, m_dynamicQuery, m_routeExtend, m_bwExtend);
    std::vector<MaxPrfRouteEntry> entries;
    if (m_dynamicQuery) {
        uint32_t count = 0;
        DynamicQueryRouteCount(&count);
        DynamicQueryMaxPowerPerRoute(entries, count);
    } else if (!m_routeExtend) {
        auto confirm = std::make_unique<MaxPrfV7Confirm>();
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetMaxPrfPerRoute_V7_r(
            static_cast<int>(m_handleId), kTimeoutMs, m_rat, confirm.get());
        if (result != 0) {
            Fail(4001, ErrorDetailCommand("QUOR_MMRf_GetMaxPrfPerRoute_V7_r", result).c_str(),
                 kName);
        }
        CaConfigWrapperV7_DS(entries, *confirm);
    } else {
        auto confirm = std::make_unique<MaxPrfV7_2Confirm>();
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetMaxPrfPerRoute_V7_2_r(
            static_cast<int>(m_handleId), kTimeoutMs, m_rat, confirm.get());
        if (result != 0) {
            Fail(4001, ErrorDetailCommand("QUOR_MMRf_GetMaxPrfPerRoute_V7_2_r", result).c_str(),
                 kName);
        }
        CaConfigWrapperV7_DS(entries, *confirm);
    }
    UpdateMaxPrfTable(entries);
}

void CMmrfAdjustedTxPowerAgent::GetMaxPrfPerRouteFromTestUnitTable() {
    if (!m_perRouteMaxPrfQuery) {
        return;
    }
    std::vector<MaxPrfRouteEntry> entries;
    if (m_txTestPaths == nullptr) {
        LogError(m_handleId, "%s() no Tx test path source",
                 "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::"
                 "GetMaxPrfPerRouteFromTestUnitTable");
    } else {
        const uint16_t count = m_txTestPaths->GetTxTestPathCount();
        for (uint16_t i = 0; i < count; ++i) {
            MaxPrfRouteEntry entry = m_txTestPaths->GetTxTestPathEntry(i);
            entry.bw_num = static_cast<uint16_t>(std::min<size_t>(
                {entry.bw_num, entry.bw_boundary_khz.size(), entry.max_prf.size()}));
            entries.push_back(std::move(entry));
        }
    }
    UpdateMaxPrfTable(entries);
}

template <typename Confirm>
void CMmrfAdjustedTxPowerAgent::CaConfigWrapperV7_DS(std::vector<MaxPrfRouteEntry>& entries,
                                                     const Confirm& confirm) {
    Log(m_handleId, "%s() tx_comp_route_used=%d",
        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::CaConfigWrapperV7_DS",
        confirm.tx_comp_route_used);
    constexpr size_t kRoom = sizeof(confirm.records) / sizeof(confirm.records[0]);
    const size_t count = std::min<size_t>(confirm.tx_comp_route_used, kRoom);
    entries.clear();
    for (size_t i = 0; i < count; ++i) {
        entries.push_back(EntryFromRecord<kShortRecordBandwidths>(confirm.records[i]));
    }
}

void CMmrfAdjustedTxPowerAgent::DynamicQueryRouteCount(uint32_t* count) {
    *count = 0;
    MaxPrfDqCountRequest request{m_rat};
    unsigned int answered = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_cnt_r(
        static_cast<int>(m_handleId), kTimeoutMs, &request, &answered, 0);
    if (result != 0) {
        Fail(4001, ErrorDetailCommand("QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_cnt_r", result).c_str(),
             "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::DynamicQueryRouteCount");
    }
    *count = answered;
}

void CMmrfAdjustedTxPowerAgent::DynamicQueryMaxPowerPerRoute(std::vector<MaxPrfRouteEntry>& entries,
                                                             uint32_t count) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::DynamicQueryMaxPowerPerRoute";
    entries.clear();
    const MaxPrfDqDataRequest request{m_rat, count};
    if (m_bwExtend) {
        std::vector<MaxPrfRouteExtendedRecord> records;
        try {
            records.assign(count, MaxPrfRouteExtendedRecord{});
        } catch (const std::bad_alloc&) {
            Log(m_handleId, "%s(): memory not enough!(%u)", kName,
                static_cast<unsigned int>(count * sizeof(MaxPrfRouteExtendedRecord)));
            return;
        }
        MaxPrfRouteExtendedRecord* array = records.data();
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_Ext_r(
            static_cast<int>(m_handleId), kTimeoutMs, &request, &array);
        if (result != 0) {
            // Nothing of the phone's data arrived: the table stays empty rather than holding
            // zero maxima.
            LogError(m_handleId, "%s(%d) %s", kName, result,
                     ReturnedCalls().QUOR_GetErrorString(result));
            return;
        }
        for (const MaxPrfRouteExtendedRecord& record : records) {
            entries.push_back(EntryFromRecord<kLongRecordBandwidths>(record));
        }
        return;
    }
    std::vector<MaxPrfRouteRecord> records;
    try {
        records.assign(count, MaxPrfRouteRecord{});
    } catch (const std::bad_alloc&) {
        Fail(3000, "NULL Pointer", kName);
    }
    MaxPrfRouteRecord* array = records.data();
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_r(
        static_cast<int>(m_handleId), kTimeoutMs, &request, &array);
    if (result != 0) {
        Fail(4001, ErrorDetailCommand("QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_r", result).c_str(),
             kName);
    }
    for (const MaxPrfRouteRecord& record : records) {
        entries.push_back(EntryFromRecord<kShortRecordBandwidths>(record));
    }
}

void CMmrfAdjustedTxPowerAgent::UpdateMaxPrfTable(const std::vector<MaxPrfRouteEntry>& entries) {
    Log(m_handleId, "-------------------TX Max Prf information table---------------------");
    std::ostringstream header;
    header << "Band, Comp route,";
    for (int i = 0; i < 5; ++i) {
        header << std::setw(8) << "BW" << i;
    }
    for (int i = 0; i < 5; ++i) {
        header << std::setw(11) << "MaxPrf_BW" << i;
    }
    Log(m_handleId, "%s", header.str().c_str());
    m_maxPrfTable.clear();
    m_maxPrfRoutes.clear();
    for (size_t p = 0; p < entries.size(); ++p) {
        const MaxPrfRouteEntry& entry = entries[p];
        m_maxPrfRoutes.push_back(entry.comp_route);
        std::map<uint32_t, uint16_t>& boundaries = m_maxPrfTable[static_cast<uint16_t>(p)];
        const size_t used =
            std::min<size_t>({entry.bw_num, entry.bw_boundary_khz.size(), entry.max_prf.size()});
        for (size_t i = 0; i < used; ++i) {
            boundaries[entry.bw_boundary_khz[i]] = entry.max_prf[i];
        }
        std::ostringstream row;
        row << std::fixed << std::setprecision(2) << std::setw(4) << entry.band << ","
            << std::setw(11) << entry.comp_route << ",";
        for (size_t i = 0; i < 5; ++i) {
            row << std::setw(8) << (i < entry.bw_boundary_khz.size() ? entry.bw_boundary_khz[i] : 0)
                << ",";
        }
        for (size_t i = 0; i < 5; ++i) {
            row << std::setw(11) << (i < entry.max_prf.size() ? entry.max_prf[i] / 32.0 : 0.0)
                << ",";
        }
        Log(m_handleId, "%s", row.str().c_str());
    }
}

bool CMmrfAdjustedTxPowerAgent::FindMaxPrfTestPath(uint16_t route, uint16_t* txTestPath) const {
    const auto found = std::find(m_maxPrfRoutes.begin(), m_maxPrfRoutes.end(), route);
    if (found == m_maxPrfRoutes.end() || txTestPath == nullptr) {
        return false;
    }
    *txTestPath = static_cast<uint16_t>(found - m_maxPrfRoutes.begin());
    return true;
}

float CMmrfAdjustedTxPowerAgent::LookUpMaxPrf(uint16_t txTestPath, double bandwidthMhz,
                                              const char* qualifiedName, const char* replaceLine) {
    const auto path = m_maxPrfTable.find(txTestPath);
    if (path == m_maxPrfTable.end()) {
        const std::string detail =
            "Info not found in max power table, Tx test path: " + std::to_string(txTestPath);
        Fail(4005, detail.c_str(), qualifiedName);
    }
    const uint32_t khz = static_cast<uint32_t>(std::trunc(bandwidthMhz * 1000.0));
    const auto boundary = path->second.lower_bound(khz);
    if (boundary == path->second.end()) {
        const std::string detail =
            "Info not found in max power table, Tx test path: " + std::to_string(txTestPath) +
            ", bandwidth: " + std::to_string(khz);
        Fail(4005, detail.c_str(), qualifiedName);
    }
    const float result = static_cast<float>(boundary->second) / 32.0f;
    Log(m_handleId, replaceLine, static_cast<double>(result), txTestPath, khz);
    return result;
}

int16_t CMmrfAdjustedTxPowerAgent::RequestTxPower(float dbm) {
    const double q = std::trunc(static_cast<double>(dbm) * 256.0);
    return static_cast<int16_t>(std::clamp(q, -32768.0, 32767.0));
}

float CMmrfAdjustedTxPowerAgent::TranslateTxPower(uint16_t txTestPath, double bandwidthMhz,
                                                  float txPower) {
    if (txPower != kMaxPowerMarker) {
        return txPower;
    }
    if (!m_perRouteMaxPrfQuery) {
        return kMaxPowerMarker;
    }
    return LookUpMaxPrf(txTestPath, bandwidthMhz,
                        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::TranslateTxPower",
                        "CMmrfAdjustedTxPowerAgent::TranslateTxPower(): Replace to new max "
                        "txPower: %f compRoute: %d, bwBoundaryKhz: %d ");
}

float CMmrfAdjustedTxPowerAgent::GetMaxTxPower(uint16_t txTestPath, double bandwidthMhz) {
    if (!m_perRouteMaxPrfQuery) {
        return 23.0f;
    }
    return LookUpMaxPrf(txTestPath, bandwidthMhz,
                        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::GetMaxTxPower",
                        "CMmrfAdjustedTxPowerAgent::GetMaxTxPower(): Replace to new max txPower: "
                        "%f compRoute: %d, bwBoundaryKhz: %d ");
}

bool CMmrfAdjustedTxPowerAgent::TxVerifyIndexCids(uint8_t generation,
                                                  std::map<uint16_t, uint16_t>* cids) {
    return TxVerifyIndexCidsOf(m_rat, generation, cids);
}

bool CMmrfAdjustedTxPowerAgent::TxVerifyIndexCidsOf(uint32_t rat, uint8_t generation,
                                                    std::map<uint16_t, uint16_t>* cids) {
    // Mends a wrong CID: each generation's record is read at its own fields (the u16 verify
    // index beside the band, the V9 CID kind and CID after the RF route), not at one layout.
    const auto query = [this, rat](auto* records) {
        return rat == 1 ? QueryNrDynamicMdConfig(*m_handle, kTxVerifyIndexQueryId, records)
                        : QueryLteDynamicMdConfig(*m_handle, kTxVerifyIndexQueryId, records);
    };
    if (generation == 6) {
        std::vector<MMTST_VERIFY_IDX_SX_INFO_V8_T> records;
        if (!query(&records)) {
            return false;
        }
        for (const MMTST_VERIFY_IDX_SX_INFO_V8_T& record : records) {
            if (record.cidKind == 0) {
                cids->emplace(record.verifyIndex, record.cid);
            }
        }
        return true;
    }
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> records;
    if (!query(&records)) {
        return false;
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& record : records) {
        if (record.cidKind == 0) {
            cids->emplace(record.verifyIndex, record.cid);
        }
    }
    return true;
}

void CMmrfAdjustedTxPowerAgent::ParseWantedPowerOffset(
    const std::vector<NsftBandRoutes>& bandRoutes, const std::vector<uint8_t>& bandwidths,
    WantedPowerOffsetMap& offsets) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::ParseWantedPowerOffset";
    static constexpr char kSection[] = "LTE TPC table";
    if (IsAdjustedTxPowerQueryEnabled()) {
        return;
    }
    const uint8_t generation = m_handle->GetModemGenerationByCapability();
    TIniFile* cfg = m_handle->GetCfg();
    for (size_t i = 0; i < bandwidths.size(); ++i) {
        std::map<uint16_t, double>& byRoute = offsets[bandwidths[i]];
        for (const NsftBandRoutes& entry : bandRoutes) {
            if (entry.band == 0) {
                continue;
            }
            for (size_t r = 0; r < entry.routes.size(); ++r) {
                const uint16_t route = entry.routes[r];
                if (generation <= 5) {
                    const std::string key =
                        r == 0 ? CfgKeyText("BAND%d_BW%zu_TPC_WANTED_P_OFFSET", entry.band, i)
                               : CfgKeyText("BAND%d_Route_CA%zu_BW%zu_TPC_WANTED_P_OFFSET",
                                            entry.band, r - 1, i);
                    byRoute[route] =
                        cfg != nullptr ? cfg->ReadFloat(kSection, key.c_str(), 0.0) : 0.0;
                } else if (generation == 6 || generation == 7) {
                    // The offsets are LTE keys: the LTE records, whatever the agent's RAT.
                    std::map<uint16_t, uint16_t> cids;
                    if (!TxVerifyIndexCidsOf(0, generation, &cids)) {
                        m_status->SetError(4004, "");
                        throw *m_status;
                    }
                    const double bandDefault =
                        cfg != nullptr
                            ? cfg->ReadFloat(
                                  kSection,
                                  CfgKeyText("BAND%d_TPC_WANTED_P_OFFSET", entry.band).c_str(), 0.0)
                            : 0.0;
                    const auto cid = cids.find(route);
                    const std::string key =
                        CfgKeyText("BAND%d_CID%d_BW%zu_TPC_WANTED_P_OFFSET", entry.band,
                                   cid != cids.end() ? cid->second : 0, i);
                    byRoute[route] = cfg != nullptr
                                         ? cfg->ReadFloat(kSection, key.c_str(), bandDefault)
                                         : bandDefault;
                } else {
                    // The warning is the only line: the caller reports the thrown status.
                    LogWarning(m_handleId,
                               "%s() Target may not support parse wanted power offset from cfg "
                               "file.",
                               kName);
                    m_status->SetError(4004, "Modem gen does not support wanted power offset");
                    throw *m_status;
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
