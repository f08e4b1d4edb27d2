#include "items/mmrf/mmrf_dpdet_v8v9_common.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPatternTimeoutMs = 5000;
// The capability words, counted from the records' calibration items: bytes 92 (ET) and 124
// (DPD) of the LTE record, 36 and 32 of the NR one.
constexpr size_t kLteEtCapabilityItem = 6;
constexpr size_t kLteDpdCapabilityItem = 14;
constexpr size_t kNrEtCapabilityItem = 6;
constexpr size_t kNrDpdCapabilityItem = 5;
constexpr size_t kMostRoutes = 500;
// The special functions at byte 264 of the LTE record (56 of the NR one) and the pattern word
// at byte 320 (108).
constexpr size_t kLteSpecialFunctionItem = 49;
constexpr size_t kNrSpecialFunctionItem = 11;
constexpr size_t kLtePatternItem = 63;
constexpr size_t kNrPatternItem = 24;
constexpr uint32_t kEnableByRouteBits = 1u | (1u << 2);
constexpr uint32_t kSetPatternBit = 1u << 4;

// "BW0_DPDK_ROUTE" to "BW4_ETK_ROUTE"; empty: no route of that bandwidth index is calibrated.
// A route outside 0..65535 is refused: the route word would silently cut it to another route.
// clang-format off
inline constexpr ConfigRow kRouteRow{
    "LTE DPD Route", "%s", ConfigKind::kIntegerList, "", 0, 65535, "",
    "the component routes calibrated at a bandwidth index"};
// clang-format on

std::string RouteKey(uint32_t bwIndex, const char* itemName) {
    return "BW" + std::to_string(bwIndex) + "_" + itemName + "K_ROUTE";
}

}  // namespace

CMmrfEtDpdCommonV8::CMmrfEtDpdCommonV8(IItemHandle* owner, uint32_t handleId, uint16_t rat,
                                       bool isDpd)
    : ICalibrationInterface(owner, handleId),
      m_itemName(isDpd ? "DPD" : "ET"),
      m_rat(rat),
      m_isDpd(isDpd) {
    const E_RAT_INDEX_T statusRat = rat == kRatLte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    const E_ITEM_INDEX_T item = isDpd ? ITEM_INDEX_DPD : ITEM_INDEX_ET;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, item, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, item, MODE_INDEX_NONE);
}

CMmrfEtDpdCommonV8::~CMmrfEtDpdCommonV8() = default;

void CMmrfEtDpdCommonV8::Fail(int32_t code, const char* detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail);
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

void CMmrfEtDpdCommonV8::ParseRouteConfig(const char* routeSection) {
    const uint32_t id = GetHandleId();
    const char* const named = IsLteRat() ? (m_isDpd ? "LTE DPD Route" : "LTE ET Route")
                                         : (m_isDpd ? "NR DPD Route" : "NR ET Route");
    const std::string section = routeSection != nullptr ? routeSection : named;
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr || !cfg->SectionExists(section.c_str())) {
        LogError(id, "Can't find [%s] in cfg.", section.c_str());
        Fail(2000, ErrorDetailSection(section.c_str()).c_str());
    }
    m_bwRouteMap.clear();
    ConfigReader reader(cfg, ErrorStatus());
    const ConfigRow row = InSection(kRouteRow, section.c_str());
    for (uint32_t bw = 0; bw < kRouteBandwidths; ++bw) {
        const std::string key = RouteKey(bw, m_itemName);
        const std::string value = reader.Raw(row, key.c_str(), "");
        if (value.empty()) {
            Log(id, "Can't find %s in [%s] in cfg.", key.c_str(), section.c_str());
            continue;
        }
        Log(id, "User configure route: %s = %s @[%s]", key.c_str(), value.c_str(), section.c_str());
        std::vector<uint16_t>& routes = m_bwRouteMap[bw];
        for (int32_t route : reader.IntegerList(row, key.c_str(), kMostRoutes)) {
            routes.push_back(static_cast<uint16_t>(route));
        }
    }
}

bool CMmrfEtDpdCommonV8::IsCalTheBW(uint16_t compRoute, uint32_t bwIndex) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfEtDpdCommonV8::IsCalTheBW");
    if (!m_enableByRoute) {
        return true;
    }
    const auto list = m_bwRouteMap.find(bwIndex);
    if (list == m_bwRouteMap.end()) {
        Log(id, "Can't find BW%u_%sK_ROUTE in %s enabled map", bwIndex, m_itemName, m_itemName);
        return false;
    }
    for (uint16_t route : list->second) {
        if (route == compRoute) {
            return true;
        }
    }
    Log(id, "The following comp route: %d is not defined in the user's configuration (cfg) file",
        compRoute);
    return false;
}

uint16_t* CMmrfEtDpdCommonV8::SetBitValue(uint16_t* word, int bit, uint8_t value) {
    const unsigned cleared = *word & ~(1u << bit);
    *word = static_cast<uint16_t>(cleared | (static_cast<unsigned>(value) << bit));
    return word;
}

void CMmrfEtDpdCommonV8::SetBitFromConfig(uint16_t* word, int bit, TIniFile* file,
                                          const char* section, const char* key) {
    if (file != nullptr && file->KeyExists(section, key)) {
        SetBitValue(word, bit, file->ReadBool(section, key, false) ? 1 : 0);
    }
}

void CMmrfEtDpdCommonV8::ReplaceSpacesWithUnderscores(char* text) {
    for (; text != nullptr && *text != '\0'; ++text) {
        if (*text == ' ') {
            *text = '_';
        }
    }
}

template <typename Send>
void CMmrfEtDpdCommonV8::SendPattern(const DpdPatternId& id, Send&& send) {
    // One buffer reused for every chunk; a shorter last chunk leaves the previous bytes behind
    // its end, which the phone does not read.
    std::vector<uint8_t> buffer(kDpdPatternChunkBytes, 0);
    for (const DpdPatternChunk& chunk : DpdPatternChunks(DpdPatternBytes(id))) {
        FillDpdPattern(id, chunk.offset, chunk.bytes, buffer.data());
        MmrfDpdPatternCnf confirm{};
        send(chunk, buffer.data(), &confirm);
        if (confirm.setStatus != 1) {
            char text[100];
            char status[sizeof confirm.text + 1] = {};
            std::memcpy(status, confirm.text, sizeof confirm.text);
            std::snprintf(text, sizeof text, "SET_DPD_PATTERN_%s, set_status(%d) != 1", status,
                          confirm.setStatus);
            LogError(GetHandleId(), "%s", text);
            Fail(4001, text);
        }
    }
}

void CMmrfEtDpdCommonV8::SetPatternData(uint32_t set) {
    const uint32_t id = GetHandleId();
    DpdPatternId pattern;
    pattern.generation = kDpdPatternV8Generation;
    pattern.lte = IsLteRat();
    pattern.characterisation = set != 0;
    Log(id, "%s() version: %s", "QUORCalibrationLibrary::CMmrfEtDpdCommonV8::SetPatternData",
        DpdPatternVersionName(pattern));
    SendPattern(pattern, [&](const DpdPatternChunk& chunk, const uint8_t* bytes,
                             MmrfDpdPatternCnf* confirm) {
        const MmrfDpdPatternV8Req request{chunk.bytes, m_rat, {}, set};
        Calls().QUOR_MMRf_SetDpdPattern_V8_r(static_cast<int>(id), kPatternTimeoutMs, &request,
                                             bytes, confirm);
    });
}

bool CMmrfEtDpdCommonV8::ReadDpdRouteAndPatternCapability() {
    const uint32_t id = GetHandleId();
    uint32_t functions = 0;
    uint32_t patternWord = 0;
    if (IsLteRat()) {
        const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
        if (record != nullptr) {
            functions = record->capability.calibrationItems[kLteSpecialFunctionItem];
            patternWord = record->capability.calibrationItems[kLtePatternItem];
        }
    } else {
        S_NR_UE_CAPABILITY_RECORD record{};
        Owner().GetNrUeCapability(&record);
        functions = record.capability.calibrationItems[kNrSpecialFunctionItem];
        patternWord = record.capability.calibrationItems[kNrPatternItem];
    }
    m_enableByRoute = (functions & kEnableByRouteBits) == kEnableByRouteBits;
    if (!m_enableByRoute) {
        Log(id, "Enable by route in %s does not support",
            IsLteRat() ? "calibrationItems.lte_dpd_special_function_bitmap"
                       : "calibrationItems.dpd_special_function_bitmap");
    }
    const bool setPattern = (patternWord & kSetPatternBit) != 0;
    Log(id, "m_setPatternData: %s", setPattern ? "true" : "false");
    if (m_enableByRoute) {
        ParseRouteConfig();
    }
    return setPattern;
}

uint32_t CMmrfEtDpdCommonV8::DpdSpecialFunctionBitmapV8() {
    if (IsLteRat()) {
        const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
        return record == nullptr ? 0 : record->capability.calibrationItems[kLtePatternItem];
    }
    S_NR_UE_CAPABILITY_RECORD record{};
    Owner().GetNrUeCapability(&record);
    return record.capability.calibrationItems[kNrPatternItem];
}

CMmrfEtDpdCommonV9::CMmrfEtDpdCommonV9(IItemHandle* owner, uint32_t handleId, uint16_t rat,
                                       bool isDpd)
    : CMmrfEtDpdCommonV8(owner, handleId, rat, isDpd) {}

CMmrfEtDpdCommonV9::~CMmrfEtDpdCommonV9() = default;

void CMmrfEtDpdCommonV9::SetPatternData(uint32_t set, uint32_t version) {
    if (m_patternAlreadySet) {
        return;
    }
    const uint32_t id = GetHandleId();
    DpdPatternId pattern;
    pattern.generation = kDpdPatternV9Generation;
    pattern.version = version;
    pattern.lte = IsLteRat();
    pattern.characterisation = set != 0;
    const char* name = DpdPatternVersionName(pattern);
    if (name == nullptr) {
        char text[100];
        std::snprintf(text, sizeof text, "Tool doesn't support this DPD pattern version(%u)",
                      version);
        LogError(id, "%s", text);
        Fail(4001, text);
    }
    Log(id, "%s() version: %s", "QUORCalibrationLibrary::CMmrfEtDpdCommonV9::SetPatternData", name);
    SendPattern(pattern, [&](const DpdPatternChunk& chunk, const uint8_t* bytes,
                             MmrfDpdPatternCnf* confirm) {
        const MmrfDpdPatternV9Req request{
            static_cast<uint8_t>(chunk.last ? 1 : 0), {}, chunk.bytes, m_rat, {}, set};
        const QUOR_RESULT result = QuorApi().QUOR_MMRf_SetDpdPattern_V9_r(
            static_cast<int>(id), kPatternTimeoutMs, &request, bytes, confirm);
        if (result != 0) {
            const std::string detail = ErrorDetailCommand("QUOR_MMRf_SetDpdPattern_V9_r", result);
            LogError(id, "%s", detail.c_str());
            Fail(4001, detail.c_str());
        }
    });
}

uint32_t CMmrfEtDpdCommonV9::CapabilityParameter(size_t lteItem, size_t nrItem) {
    if (IsLteRat()) {
        const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
        return record == nullptr ? 0 : record->capability.calibrationItems[lteItem] >> 2;
    }
    S_NR_UE_CAPABILITY_RECORD record{};
    Owner().GetNrUeCapability(&record);
    return record.capability.calibrationItems[nrItem] >> 2;
}

uint32_t CMmrfEtDpdCommonV9::GetEtCapabilityParameter() {
    return CapabilityParameter(kLteEtCapabilityItem, kNrEtCapabilityItem);
}

uint32_t CMmrfEtDpdCommonV9::GetDpdCapabilityParameter() {
    return CapabilityParameter(kLteDpdCapabilityItem, kNrDpdCapabilityItem);
}

}  // namespace QUORCalibrationLibrary
