#include "items/mmrf/mmrf_et_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v7_class_rows.h"
#include "platform/quor_core_capability_records.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCapabilityTimeoutMs = 5000;
constexpr unsigned int kResultTimeoutMs = 60000;
constexpr unsigned int kLogTimeoutMs = 5000;
constexpr size_t kMostRoutesPerBw = 500;
constexpr int kRouteMapBandwidths = 4;

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        text += (i > 0 ? "," : "") + items[i];
    }
    return text;
}

template <typename T>
std::string IntegerList(const std::vector<T>& values) {
    std::vector<std::string> items;
    for (T v : values) {
        items.push_back(std::to_string(static_cast<long long>(v)));
    }
    return Joined(items);
}

std::string ScaledList(const std::vector<double>& values, double scale) {
    std::vector<std::string> items;
    char text[32];
    for (double v : values) {
        std::snprintf(text, sizeof text, "%.5f", v * scale);
        items.push_back(text);
    }
    return Joined(items);
}

std::string VoltagePair(const uint8_t tenths[2]) {
    return FormatVoltageTenths(tenths[0]) + "," + FormatVoltageTenths(tenths[1]);
}

std::string StatusText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// The line of a result confirm whose get status is 0.
std::string BadResultLine(const MmrfEtV7ResultCnf& confirm) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "GetEtCalibrationResult (MMRF_TEST_CMD_GET_ET_CAL_RESULT_V7) with error. "
                  "status_msg: MMRF_TEST_GET_ET_%s, is_get_all: %d, rat_idx: %d",
                  StatusText(confirm.statusMsg, sizeof confirm.statusMsg).c_str(), confirm.isGetAll,
                  confirm.ratIdx);
    return line;
}

// The item's own result entry from a wire entry of the V7 form (and the V7_2 gain indexes).
MmrfEtV7ResultEntry FromV7(const MmrfEtV7ResultEntryV7& wire) {
    MmrfEtV7ResultEntry own{};
    own.head = wire.head;
    for (int m = 0; m < 16; ++m) {
        own.txCompensation[m][0] = own.txCompensation[m][1] = wire.txCompensation[m];
    }
    std::memcpy(own.temperatureCompensation, wire.temperatureCompensation,
                sizeof own.temperatureCompensation);
    return own;
}

}  // namespace

constexpr uint32_t CMmrfEtCalibrationV7::kFrontEndBwKhz[3];

CMmrfEtCalibrationV7::CMmrfEtCalibrationV7(IItemHandle* owner, uint32_t handleId, uint16_t rat)
    : ICalibrationInterface(owner, handleId), m_rat(rat) {
    const bool lte = IsLte();
    ICommonInterface::m_startBanner = "-------------- MMRF ET calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET calibration end ---------------";
    // Only RAT code 32 takes the NR status codes, as the later ET generations do.
    const bool nrCodes = rat == kRatNr;
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(nrCodes ? 7500 : 3232);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(nrCodes ? 7501 : 3233);
    ICommonInterface::m_displayName = "[MMRF ET]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_ET, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_ET, MODE_INDEX_NONE);
}

CMmrfEtCalibrationV7::~CMmrfEtCalibrationV7() = default;

void CMmrfEtCalibrationV7::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

// ---- configuration and the bandwidths ----

void CMmrfEtCalibrationV7::ParseCalibrationConfig() {
    namespace rows = et_v7_rows;
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::ParseCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string common = std::string(CfgPart()) + " Common";
    const std::string et = std::string(CfgPart()) + " ET";
    const ConfigRow bands =
        WithKey(InSection(rows::kBands, common.c_str()), IsLte() ? "LTE_BAND" : "NR_BAND");
    Log(id, "User configure Band: %s", reader.Raw(bands, nullptr).c_str());
    m_userBands.clear();
    for (int32_t band : reader.IntegerList(bands, nullptr, kMostBands)) {
        m_userBands.push_back(static_cast<uint8_t>(band));
    }
    m_startTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, et.c_str()))) * 1000u;
    m_performanceCheck =
        static_cast<uint16_t>(reader.Integer(InSection(rows::kPerformanceCheck, et.c_str())));
    ParseEtRouteConfig();
    GetEtRfCapability(m_functions.UsesCapabilityV7_2());
}

void CMmrfEtCalibrationV7::ParseEtRouteConfig() {
    const uint32_t id = GetHandleId();
    if (IsLte()) {
        const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
        m_functions = record != nullptr ? EtV7Functions::Of(record->capability) : EtV7Functions();
    } else {
        S_NR_UE_CAPABILITY_RECORD record{};
        Owner().GetNrUeCapability(&record);
        m_functions = EtV7Functions::Of(record.capability);
    }
    const std::pair<bool, const char*> unsupported[] = {
        {m_functions.getCalibrationLog,
         "Get ET cal log in calibrationItems in special_function_bitmap does not support"},
        {m_functions.enableByRoute,
         "Enable by route calibrationItems in special_function_bitmap does not support"},
        {m_functions.trValue,
         "TR value calibrationItems in special_function_bitmap does not support"},
        {m_functions.v2Detrough,
         "V2 for detrough calibrationItems in special_function_bitmap does not support"},
        {m_functions.v2Capability,
         "V2 capability calibrationItems in special_function_bitmap does not support"}};
    for (const auto& flag : unsupported) {
        if (!flag.first) {
            Log(id, "%s", flag.second);
        }
    }
    if (!m_functions.enableByRoute) {
        return;
    }
    const std::string section = IsLte() ? "LTE ET Route" : "NR ET Route";
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr || !cfg->SectionExists(section.c_str())) {
        LogError(id, "Can't find [%s] in cfg.", section.c_str());
        Fail(1000, ErrorDetailSection(section.c_str()));
    }
    m_bwRouteMap.clear();
    ConfigReader reader(cfg, ErrorStatus());
    const ConfigRow routes = InSection(et_v7_rows::kRoutes, section.c_str());
    for (int bw = 0; bw < kRouteMapBandwidths; ++bw) {
        const std::string key = "BW" + std::to_string(bw) + "_ETK_ROUTE";
        const std::string text = reader.Raw(routes, key.c_str());
        if (text.empty()) {
            continue;
        }
        Log(id, "User configure route: %s = %s @[%s]", key.c_str(), text.c_str(), section.c_str());
        std::vector<uint16_t>& list = m_bwRouteMap[static_cast<uint32_t>(bw)];
        for (int32_t route : reader.IntegerList(routes, key.c_str(), kMostRoutesPerBw)) {
            list.push_back(static_cast<uint16_t>(route));
        }
    }
}

void CMmrfEtCalibrationV7::GetEtRfCapability(bool v7_2) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::GetEtRfCapability()");
    std::vector<EtV7CapabilityEntry> entries;
    // A refused query is logged under this operation with the item's status text.
    RunItemOperation(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV7::GetEtRfCapability",
                     ICommonInterface::m_errorStatus, [&] {
                         if (v7_2) {
                             auto record = std::make_unique<MmrfEtV7_2Capability>();
                             std::memset(record.get(), 0, sizeof *record);
                             Calls().QUOR_MMRf_GetEtRfCapability_V7_2_r(
                                 static_cast<int>(id), kCapabilityTimeoutMs, IsLte() ? 0 : 1,
                                 record.get());
                             entries = DecodeEtV7Capability(
                                 reinterpret_cast<const uint8_t*>(record.get()), sizeof *record);
                         } else {
                             auto record = std::make_unique<MmrfEtV7Capability>();
                             std::memset(record.get(), 0, sizeof *record);
                             Calls().QUOR_MMRf_GetEtRfCapability_V7_r(
                                 static_cast<int>(id), kCapabilityTimeoutMs, m_rat, record.get());
                             entries = DecodeEtV7Capability(
                                 reinterpret_cast<const uint8_t*>(record.get()), sizeof *record);
                         }
                     });
    ParseBWInfo(entries);
}

void CMmrfEtCalibrationV7::ParseBWInfo(const std::vector<EtV7CapabilityEntry>& entries) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::ParseBWInfo()");
    m_pairs.clear();
    m_placed.clear();
    const EtV7BwList list = BuildEtV7BwList(entries);
    m_bwInfos = list.infos;
    for (const EtV7BwInfo& i : m_bwInfos) {
        Log(id,
            "CMmrfEtCalibrationV7:: Add BWInfo, band = %d, comp_route = %d, blk_num = %d, "
            "bw_boundary_khz = %d, routeIdxInBand = %d, bwIdxInRoute = %d",
            i.band, i.compRoute, i.blkNum, static_cast<int>(i.bwBoundaryKhz),
            static_cast<int>(i.routeIdxInBand), static_cast<int>(i.bwIdxInRoute));
    }
    if (!list.refused.empty()) {
        // No start request, result or log has room for its blocks.
        const EtV7RefusedBw& r = list.refused.front();
        char detail[160];
        std::snprintf(detail, sizeof detail,
                      "ET bandwidth of band %d, comp_route %d has %d blocks, at most %d are held",
                      r.band, r.compRoute, r.blkNum, kEtV7MostBlocksPerBw);
        LogError(id, "%s", detail);
        Fail(3000, detail);
    }
}

bool CMmrfEtCalibrationV7::IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) {
    Log(GetHandleId(), "CMmrfEtCalibrationV7::IsCalTheBW()");
    if (std::find(m_userBands.begin(), m_userBands.end(), band) == m_userBands.end()) {
        return false;
    }
    if (!m_functions.enableByRoute) {
        return true;
    }
    const auto at = m_bwRouteMap.find(bwIdxInRoute);
    if (at == m_bwRouteMap.end()) {
        return false;
    }
    return std::find(at->second.begin(), at->second.end(), compRoute) != at->second.end();
}

uint16_t CMmrfEtCalibrationV7::GetEtCalibrationType() {
    Log(GetHandleId(), "CMmrfEtCalibrationV7::GetEtCalibrationType()");
    return 1;
}

int CMmrfEtCalibrationV7::FormatEtSectionName(const EtV7BwInfo& info, char* out) const {
    const int written =
        std::snprintf(out, kSectionNameSize, "%s", EtV7SectionName(IsLte(), info).c_str());
    if (written < 0) {
        out[0] = '\0';
    }
    return written;
}

std::string CMmrfEtCalibrationV7::SectionName(const EtV7BwInfo& info) const {
    char name[kSectionNameSize];
    FormatEtSectionName(info, name);
    return name;
}

bool CMmrfEtCalibrationV7::GetETSectionNameByRoute(uint16_t compRoute, uint32_t febwIdx,
                                                   char* out) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::GetETSectionNameByRoute()");
    if (febwIdx >= 3) {
        return false;
    }
    for (const EtV7BwInfo& info : m_bwInfos) {
        if (info.compRoute == compRoute && info.bwBoundaryKhz == kFrontEndBwKhz[febwIdx]) {
            Log(id, "compRoute: %d, febwIdx: %d", compRoute, static_cast<int>(febwIdx));
            FormatEtSectionName(info, out);
            Log(id, "section: %s", out);
            return true;
        }
    }
    return false;
}

std::vector<size_t> CMmrfEtCalibrationV7::AcceptedBandwidths() {
    std::vector<size_t> accepted;
    for (size_t i = 0; i < m_bwInfos.size(); ++i) {
        const EtV7BwInfo& info = m_bwInfos[i];
        if (IsCalTheBW(info.band, info.compRoute, info.bwIdxInRoute)) {
            accepted.push_back(i);
        }
    }
    return accepted;
}

// ---- the start ----

void CMmrfEtCalibrationV7::StartCalibration() {
    Log(GetHandleId(), "CMmrfEtCalibrationV7::StartCalibration()");
    InitStartCommandParameter();
    m_startPassed = StartEtCalibration();
}

bool CMmrfEtCalibrationV7::InitStartCommandParameter() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::InitStartCommandParameter()");
    m_pairs.clear();
    m_placed.clear();
    std::vector<EtV7StartBandwidth> bandwidths;
    for (size_t i : AcceptedBandwidths()) {
        Log(id, "GetETSectionName bwIdx(%d)", static_cast<int>(i));
        bandwidths.push_back(ReadStartBandwidth(i));
    }
    EtV7StartHeader header;
    header.rat = m_rat;
    header.performanceCheck = m_performanceCheck;
    header.calibrationType = GetEtCalibrationType();
    m_pairs = BuildEtV7StartPairs(header, bandwidths);
    if (m_pairs.empty()) {
        Fail(3000, ErrorDetailBufferTooSmall("reqPeer"));
    }
    for (size_t p = 0; p < m_pairs.size(); ++p) {
        for (const EtV7Placement& place : m_pairs[p].placements) {
            m_placed[place.bwIndex] = {p, place.blockIndex, place.dataIndex};
        }
    }
    return true;
}

EtV7StartBandwidth CMmrfEtCalibrationV7::ReadStartBandwidth(size_t bwIndex) {
    namespace rows = et_v7_rows;
    const uint32_t id = GetHandleId();
    const EtV7BwInfo& info = m_bwInfos[bwIndex];
    const std::string section = SectionName(info);
    const char* s = section.c_str();
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr || !ini->SectionExists(s)) {
        LogError(id, "ET section (%s) doesn't exist", s);
        Fail(2000, ErrorDetailSection(s));
    }
    ConfigReader reader(ini, ErrorStatus());
    EtV7StartBandwidth bw;
    bw.bwIndex = bwIndex;
    Log(id, "CMmrfEtCalibrationV7::InitStartCommandBlockInfo()");
    // The block's settings are read through their rows, so a value its field cannot hold is
    // refused with its section, key and value.
    EtV7SectionReader blockReader;
    blockReader.text = [&](const char* key, const char* /*fallback*/) {
        return reader.Text(InSection(WithKey(rows::kVoltage, key), s));
    };
    blockReader.integer = [&](const char* key, int32_t) {
        const bool wide = std::strcmp(key, "is_et_pa_temp_compensate_optimized") != 0 &&
                          std::strcmp(key, "PA section number") != 0;
        return reader.Integer(
            InSection(WithKey(wide ? rows::kWordSetting : rows::kByteSetting, key), s));
    };
    bw.block = FillEtV7StartBlock(info, blockReader);

    const size_t blocks = info.blkNum;
    bw.entries.assign(blocks, EtV7StartData{});
    for (EtV7StartData& e : bw.entries) {
        std::memset(&e, 0, sizeof e);
    }
    // A list whose count must match the blocks: refused with its section, key and value.
    const auto counted = [&](const ConfigRow& row, const std::string& key, size_t capacity,
                             size_t expected, const char* what) {
        const ConfigRow keyed = InSection(WithKey(row, key.c_str()), s);
        std::vector<double> values;
        if (keyed.kind == ConfigKind::kIntegerList) {
            for (int32_t v : reader.IntegerList(keyed, nullptr, capacity)) {
                values.push_back(v);
            }
        } else {
            values = reader.RealList(keyed, nullptr, capacity);
        }
        if (values.size() != expected) {
            LogError(id, "%s number not aligned. Please fill with %d items @ [%s]",
                     what != nullptr ? what : key.c_str(), static_cast<int>(expected), s);
            Fail(2002, ErrorDetailSectionKeywordValue(s, key.c_str(),
                                                      reader.Raw(keyed, nullptr).c_str()));
        }
        return values;
    };
    const auto q = [](double v, double scale) { return std::trunc(v * scale); };

    const std::vector<double> prf =
        reader.RealList(InSection(WithKey(rows::kPaControl, "Pa control prf"), s), nullptr, 2);
    const std::vector<double> gain =
        reader.RealList(InSection(WithKey(rows::kPaControl, "Pa control pa gain"), s), nullptr, 2);
    const std::vector<double> temperature =
        reader.RealList(InSection(rows::kTemperature, s), nullptr, 8);
    for (EtV7StartData& e : bw.entries) {
        for (size_t u = 0; u < 2; ++u) {
            e.paControl[u][0] = static_cast<int16_t>(u < prf.size() ? q(prf[u], 32) : 0);
            e.paControl[u][1] = static_cast<int16_t>(u < gain.size() ? q(gain[u], 32) : 0);
        }
        for (size_t t = 0; t < temperature.size(); ++t) {
            e.temperatureCompensation[t] = static_cast<int16_t>(q(temperature[t], 32));
        }
    }
    if (m_functions.v7_3) {
        for (int u = 0; u < 2; ++u) {
            const std::string key = "LUT" + std::to_string(u) + " Tx compensation pa gain";
            const auto v =
                counted(rows::kCompensation, key, 64, blocks * 16, "Pa gain compensation");
            for (size_t b = 0; b < blocks; ++b) {
                for (size_t m = 0; m < 16; ++m) {
                    bw.entries[b].lutTxCompensation[m][u] =
                        static_cast<int16_t>(q(v[16 * b + m], 32));
                }
            }
        }
    } else {
        const auto v = counted(rows::kCompensation, "Tx compensation pa gain", 64, blocks * 16,
                               "Pa gain compensation");
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t m = 0; m < 16; ++m) {
                bw.entries[b].txCompensation[m] = static_cast<int16_t>(q(v[16 * b + m], 32));
            }
        }
    }
    const auto eights = [&](const ConfigRow& row, const std::string& key, const char* what,
                            const auto& put) {
        const auto v = counted(row, key, 32, blocks * 8, what);
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t k = 0; k < 8; ++k) {
                put(bw.entries[b], k, v[8 * b + k]);
            }
        }
    };
    eights(rows::kByteList, "rg_la_zero_bw", "rg_la_zero_bw",
           [](EtV7StartData& e, size_t k, double v) { e.rgLaZeroBw[k] = static_cast<uint8_t>(v); });
    eights(rows::kUIntList, "Algorithm Parameter0", "Algorithm Parameter0",
           [](EtV7StartData& e, size_t k, double v) {
               e.algorithmParameter0[k] = static_cast<uint32_t>(v);
           });
    eights(rows::kUIntList, "Algorithm Parameter1", "Algorithm Parameter1",
           [](EtV7StartData& e, size_t k, double v) {
               e.algorithmParameter1[k] = static_cast<uint32_t>(v);
           });
    for (int u = 0; u < 2; ++u) {
        const std::string lut = "LUT" + std::to_string(u);
        eights(rows::kGainComp, lut + "_GainComp_dB", nullptr,
               [&](EtV7StartData& e, size_t k, double v) {
                   e.gainCompensation[k][u] = static_cast<uint8_t>(q(v, 16));
               });
        if (m_functions.v2Detrough) {
            const std::string key = lut + "_Detrough_dB";
            const std::vector<double> given =
                reader.RealList(InSection(WithKey(rows::kDetrough, key.c_str()), s), nullptr, 32);
            if (given.size() != blocks * 8) {
                Log(id, "Ini has no value, set detrough to 9 db @ [%s] count: %d, expectedNum: %d",
                    s, static_cast<int>(given.size()), static_cast<int>(blocks * 8));
            }
            const std::vector<uint16_t> detrough = EtV7DetroughValues(given, info.blkNum);
            for (size_t b = 0; b < blocks; ++b) {
                for (size_t k = 0; k < 8; ++k) {
                    bw.entries[b].detrough[k][u] = detrough[8 * b + k];
                }
            }
        }
        for (int c = 0; c < 34; ++c) {
            eights(rows::kShortList, lut + "_Groupdelay_case" + std::to_string(c), nullptr,
                   [&](EtV7StartData& e, size_t k, double v) {
                       e.groupDelay[k][u][c] = static_cast<int16_t>(v);
                   });
        }
        eights(rows::kByteList, lut + "_Txrf_gain_idx", nullptr,
               [&](EtV7StartData& e, size_t k, double v) {
                   e.txRfGainIndex[k][u] = static_cast<uint8_t>(v);
               });
    }
    eights(rows::kShortList, "Tr Value", nullptr,
           [](EtV7StartData& e, size_t k, double v) { e.trValue[k] = static_cast<int16_t>(v); });
    for (int edge = 0; edge < 2; ++edge) {
        const std::string key = "Tr Value Edge" + std::to_string(edge);
        const auto v = counted(rows::kShortList, key, 12, blocks * 3, nullptr);
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t m = 0; m < 3; ++m) {
                bw.entries[b].trValueEdge[m][edge] = static_cast<int16_t>(v[3 * b + m]);
            }
        }
    }
    return bw;
}

bool CMmrfEtCalibrationV7::StartEtCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::StartEtCalibration()");
    bool passed = true;
    const EtV7Generation& generation = ChooseEtV7Generation(m_functions);
    const CheckedCalls calls = RecordingCalls().WithFailureLine(id, "Start ET calibration failed.");
    for (const EtV7StartPair& pair : m_pairs) {
        MmrfEtV7StartCnf confirm{};
        std::vector<uint8_t> peer(generation.PeerRecordSize(), 0);
        EncodeEtV7Peer(generation, pair, peer.data());
        const int hid = static_cast<int>(id);
        QUOR_RESULT result;
        const char* command = generation.startCommand;
        if (std::strcmp(command, "QUOR_MMRf_StartEtCalibration_V7_3_r") == 0) {
            result = calls.QUOR_MMRf_StartEtCalibration_V7_3_r(
                hid, m_startTimeoutMs, &pair.local,
                reinterpret_cast<const MmrfEtV7PeerV7_3*>(peer.data()), &confirm);
        } else if (std::strcmp(command, "QUOR_MMRf_StartEtCalibration_V7_2_r") == 0) {
            result = calls.QUOR_MMRf_StartEtCalibration_V7_2_r(
                hid, m_startTimeoutMs, &pair.local,
                reinterpret_cast<const MmrfEtV7PeerV7_2*>(peer.data()), &confirm);
        } else if (std::strcmp(command, "QUOR_MMRf_StartEtCalibration_V7_Ext_r") == 0) {
            result = calls.QUOR_MMRf_StartEtCalibration_V7_Ext_r(
                hid, m_startTimeoutMs, &pair.local,
                reinterpret_cast<const MmrfEtV7PeerExt*>(peer.data()), &confirm);
        } else {
            result = calls.QUOR_MMRf_StartEtCalibration_V7_r(
                hid, m_startTimeoutMs, &pair.local,
                reinterpret_cast<const MmrfEtV7PeerV7*>(peer.data()), &confirm);
        }
        if (result != 0) {
            passed = false;
            break;
        }
        Log(id, "ET start command result: is_et_cal_pass: (%d)", confirm.isEtCalPass);
        const EtV7StartVerdict verdict =
            JudgeEtV7StartConfirm(reinterpret_cast<const uint8_t*>(&confirm), sizeof confirm);
        if (!verdict.passed) {
            LogError(id, "%s", verdict.statusLine.c_str());
            for (const std::string& line : verdict.errorLines) {
                LogError(id, "%s", line.c_str());
            }
            // The run must end on this cause, not on an unset or stale code.
            ICommonInterface::m_errorStatus.SetError(verdict.code, verdict.statusLine.c_str());
            passed = false;
            break;
        }
    }
    for (const EtV7StartPair& pair : m_pairs) {
        GetEtCalibrationLog(pair.local);
    }
    return passed;
}

bool CMmrfEtCalibrationV7::SetGC(uint16_t compRoute, uint32_t febwIdx, const uint8_t gc[8]) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::SetGC()");
    if (febwIdx >= 3) {
        return true;
    }
    for (size_t i = 0; i < m_bwInfos.size(); ++i) {
        const EtV7BwInfo& info = m_bwInfos[i];
        if (info.compRoute != compRoute || info.bwBoundaryKhz != kFrontEndBwKhz[febwIdx]) {
            continue;
        }
        const Placed* place = PlaceOf(i);
        if (place == nullptr) {
            LogError(id, "SetGC(): Unexcepted exception: m_bwInfos[%d].m_peerBlockReq == NULL",
                     static_cast<int>(i));
            return false;
        }
        for (size_t b = 0; b < info.blkNum; ++b) {
            const size_t entry = place->dataIndex + b;
            if (entry >= kEtV7StartEntries) {
                LogError(
                    id,
                    "SetGC(): Unexcepted exception: dataIdx(%d) >= MMRF_MAX_ET_START_DATA_NUM_V7",
                    static_cast<int>(entry));
                return false;
            }
            for (size_t k = 0; k < 8; ++k) {
                m_pairs[place->pair].entries[entry].gainCompensation[k][0] = gc[k];
                m_pairs[place->pair].entries[entry].gainCompensation[k][1] = gc[k];
            }
        }
        return true;
    }
    return true;
}

bool CMmrfEtCalibrationV7::SetEtVoltage(uint16_t compRoute, uint16_t bwIdxInRoute,
                                        const double volts[5]) {
    Log(GetHandleId(), "CMmrfEtCalibrationV7::SetEtVoltage()");
    for (size_t i = 0; i < m_bwInfos.size(); ++i) {
        if (m_bwInfos[i].compRoute != compRoute || m_bwInfos[i].bwIdxInRoute != bwIdxInRoute) {
            continue;
        }
        const Placed* place = PlaceOf(i);
        if (place == nullptr) {
            return true;
        }
        MmrfEtV7StartBlock& block = m_pairs[place->pair].local.blocks[place->block];
        uint8_t* const fields[5] = {&block.vpaMax[0], &block.vpaMax[1], &block.vpaMin[0],
                                    &block.vpaMin[1], &block.vabMin};
        for (int k = 0; k < 5; ++k) {
            // A voltage that is no number leaves the start's value as it is.
            if (std::isfinite(volts[k])) {
                *fields[k] = VoltageTenths(volts[k]);
            }
        }
        return true;
    }
    return true;
}

bool CMmrfEtCalibrationV7::HoldsCause() const {
    // The status starts as the undefined error until a failure names its code.
    return ICommonInterface::m_errorStatus.GetCode() != CQuorErrorStatus().GetCode();
}

const CMmrfEtCalibrationV7::Placed* CMmrfEtCalibrationV7::PlaceOf(size_t bwIndex) const {
    const auto at = m_placed.find(bwIndex);
    return at != m_placed.end() ? &at->second : nullptr;
}

// ---- the log ----

void CMmrfEtCalibrationV7::GetEtCalibrationLog(const MmrfEtV7StartLocal& local) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::GetEtCalibrationLog()");
    if (!m_functions.getCalibrationLog) {
        return;
    }
    auto log = std::make_unique<MmrfEtV7LogBuffer>();
    const char* rat = IsLte() ? "LTE" : "NR";
    const size_t count = std::min<size_t>(local.blockCount, kMmrfEtV7StartBlocks);
    for (size_t i = 0; i < count; ++i) {
        const MmrfEtV7StartBlock& block = local.blocks[i];
        Log(id, "index = %d, total_blk_num = %d", static_cast<int>(i), block.blkNum);
        if (block.blkNum == 0) {
            continue;
        }
        if (block.blkNum > kMmrfEtV7LogBlocks) {
            // A log request has room for four blocks.
            LogError(id, "Get ET calibration log skipped: %d blocks, at most %d", block.blkNum,
                     kMmrfEtV7LogBlocks);
            continue;
        }
        MmrfEtV7LogReq request{};
        request.ratIdx = m_rat;
        request.totalBlkNum = block.blkNum;
        for (uint16_t b = 0; b < block.blkNum; ++b) {
            request.blocks[b] = {block.band, block.compRoute, b, {}, block.bwBoundaryKhz};
        }
        MmrfEtV7LogCnf confirm{};
        std::memset(log.get(), 0, sizeof *log);
        // The log serves diagnosis only: its failure is a line, and the calibration goes on.
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEtCalibrationLog_V7_r(
            static_cast<int>(id), kLogTimeoutMs, &request, &confirm, log.get());
        if (result != 0) {
            LogError(id,
                     "Get ET calibration log by QUOR_MMRf_GetEtCalibrationLog_V7_r failed (%d) %s",
                     static_cast<int>(result), TargetErrorText(result));
            return;
        }
        const std::string status = StatusText(confirm.status, sizeof confirm.status);
        if (status != "SUCCESS") {
            LogError(id,
                     "Get ET calibration log failed. status = %s, rat_idx=%d, return rat_idx=%d, "
                     "total_blk_num=%d, return total_blk_num=%d",
                     status.c_str(), request.ratIdx, confirm.ratIdx, request.totalBlkNum,
                     confirm.totalBlkNum);
            return;
        }
        const size_t returned =
            std::min<size_t>({confirm.totalBlkNum, request.totalBlkNum, kMmrfEtV7LogBlocks});
        for (size_t r = 0; r < returned; ++r) {
            PrintEtV7LogBlock(id, rat, confirm.blocks[r], log->blocks[r]);
        }
    }
}

// ---- results ----

bool CMmrfEtCalibrationV7::GetEtCalibrationResult(const std::vector<size_t>& bandwidths,
                                                  MmrfEtV7ResultCnf* confirm,
                                                  std::vector<MmrfEtV7ResultEntry>* data) {
    const uint32_t id = GetHandleId();
    MmrfEtV7ResultReq request{};
    request.isGetAll = 0;
    request.ratIdx = m_rat;
    request.bwCount = static_cast<uint16_t>(bandwidths.size());
    for (size_t j = 0; j < bandwidths.size(); ++j) {
        const EtV7BwInfo& info = m_bwInfos[bandwidths[j]];
        request.bws[j] = {info.band, info.compRoute, info.bwBoundaryKhz};
    }
    std::memset(confirm, 0, sizeof *confirm);
    data->assign(kMmrfEtV7ResultEntries, MmrfEtV7ResultEntry{});
    const bool started = m_startPassed;
    const CheckedCalls calls = Calls().WithFailureAction([id, started](int32_t) {
        if (!started) {
            LogError(id, "Start ET calibration failed before get ET calibration result.");
        }
    });
    const int hid = static_cast<int>(id);
    if (m_functions.v7_3) {
        auto wire = std::make_unique<MmrfEtV7ResultsV7_3>();
        std::memset(wire.get(), 0, sizeof *wire);
        calls.QUOR_MMRf_GetEtCalibrationResult_V7_3_r(hid, kResultTimeoutMs, &request, confirm,
                                                      wire.get());
        std::copy(std::begin(wire->entries), std::end(wire->entries), data->begin());
    } else if (m_functions.v2Detrough) {
        auto wire = std::make_unique<MmrfEtV7ResultsV7_2>();
        std::memset(wire.get(), 1, sizeof *wire);
        calls.QUOR_MMRf_GetEtCalibrationResult_V7_2_r(hid, kResultTimeoutMs, &request, confirm,
                                                      wire.get());
        for (int e = 0; e < kMmrfEtV7ResultEntries; ++e) {
            (*data)[e] = FromV7(wire->entries[e].v7);
            std::memcpy((*data)[e].txRfGainIndex, wire->entries[e].txRfGainIndex,
                        sizeof wire->entries[e].txRfGainIndex);
        }
    } else {
        auto wire = std::make_unique<MmrfEtV7ResultsV7>();
        std::memset(wire.get(), 1, sizeof *wire);
        calls.QUOR_MMRf_GetEtCalibrationResult_V7_r(hid, kResultTimeoutMs, &request, confirm,
                                                    wire.get());
        for (int e = 0; e < kMmrfEtV7ResultEntries; ++e) {
            (*data)[e] = FromV7(wire->entries[e]);
        }
    }
    if (confirm->getStatus != 0) {
        Log(id, "QUOR_MMRf_GetEtCalibrationResult_V7_r is OK (1)");
        return true;
    }
    const std::string line = BadResultLine(*confirm);
    LogError(id, "%s", line.c_str());
    if (!m_startPassed) {
        LogError(id, "Start ET calibration failed before get ET calibration result.");
    }
    // A failed start keeps its own cause; otherwise the bad status is the cause.
    if (m_startPassed || !HoldsCause()) {
        ICommonInterface::m_errorStatus.SetError(kEtV7TargetFailureCode, line.c_str());
    }
    return false;
}

void CMmrfEtCalibrationV7::WriteCalibrationData() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::WriteCalibrationData()");
    const std::vector<size_t> accepted = AcceptedBandwidths();
    std::vector<uint16_t> blkNums;
    for (size_t i : accepted) {
        blkNums.push_back(m_bwInfos[i].blkNum);
    }
    const std::vector<EtV7Group> batches = PlanEtV7ResultBatches(blkNums);
    if (batches.empty() && !accepted.empty()) {
        Fail(3000, ErrorDetailBufferTooSmall("result data"));
    }
    auto confirm = std::make_unique<MmrfEtV7ResultCnf>();
    std::vector<MmrfEtV7ResultEntry> data;
    for (const EtV7Group& batch : batches) {
        std::vector<size_t> bandwidths;
        for (const EtV7Placement& place : batch.placements) {
            bandwidths.push_back(accepted[place.bwIndex]);
        }
        if (!GetEtCalibrationResult(bandwidths, confirm.get(), &data)) {
            throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
        }
        WriteEtResultBatch(bandwidths, *confirm, data);
    }
    if (!m_startPassed) {
        SaveCalibrationDataFile(Owner());
        if (!HoldsCause()) {
            ICommonInterface::m_errorStatus.SetError(kEtV7TargetFailureCode,
                                                     "ET start command failed");
        }
        throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
    }
}

void CMmrfEtCalibrationV7::WriteEtResultBatch(const std::vector<size_t>& bandwidths,
                                              const MmrfEtV7ResultCnf& confirm,
                                              const std::vector<MmrfEtV7ResultEntry>& data) {
    size_t first = 0;
    for (size_t j = 0; j < bandwidths.size(); ++j) {
        const std::string section = SectionName(m_bwInfos[bandwidths[j]]);
        WriteEtBlockResult(section, confirm.blocks[j]);
        WriteEtDataResult(section, bandwidths[j], data, first);
        first += m_bwInfos[bandwidths[j]].blkNum;
    }
}

void CMmrfEtCalibrationV7::WriteKey(const std::string& section, const std::string& key,
                                    const std::string& value) {
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    // A value the file did not take is a result lost: the run fails rather than pass on it.
    if (!CheckCalibrationDataWritten(GetHandleId(),
                                     file->WriteString(section.c_str(), key.c_str(), value.c_str()),
                                     section.c_str())) {
        Fail(3000, ErrorDetailSection(section.c_str()));
    }
}

void CMmrfEtCalibrationV7::WriteEtBlockResult(const std::string& section,
                                              const MmrfEtV7StartBlock& b) {
    const std::pair<const char*, long long> integers[] = {
        {"Comp route", b.compRoute},
        {"is_et_pa_temp_compensate_optimized", b.paTempCompensateOptimized},
        {"PA section number", b.paSectionNumber},
        {"ET mode threshold", b.etModeThreshold},
        {"EtCalDoneFlag", b.etCalDoneFlag},
        {"Delay K trial", b.delayKTrial},
        {"Delay K step", b.delayKStep},
        {"Delay K cbw bitmap", b.delayKCbwBitmap},
        {"Algorithm control", b.algorithmControl}};
    for (const auto& key : integers) {
        WriteKey(section, key.first, std::to_string(key.second));
    }
    WriteKey(section, "etm_ldo_pavcc1", VoltagePair(b.etmLdoPavcc1));
    WriteKey(section, "vpa_max", VoltagePair(b.vpaMax));
    WriteKey(section, "vpa_min", VoltagePair(b.vpaMin));
    WriteKey(section, "vset_max", FormatVoltageTenths(b.vsetMax));
    WriteKey(section, "vset_min", FormatVoltageTenths(b.vsetMin));
    WriteKey(section, "vab_max", FormatVoltageTenths(b.vabMax));
    WriteKey(section, "vab_min", FormatVoltageTenths(b.vabMin));
}

void CMmrfEtCalibrationV7::WriteEtDataResult(const std::string& section, size_t bwIndex,
                                             const std::vector<MmrfEtV7ResultEntry>& data,
                                             size_t first) {
    const EtV7BwInfo& info = m_bwInfos[bwIndex];
    const size_t blocks = info.blkNum;
    if (first + blocks > data.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("result data"));
    }
    const MmrfEtV7ResultEntry* result = data.data() + first;
    // Every value of every block, block by block.
    const auto perBlock = [&](size_t count, const auto& value) {
        std::vector<double> values;
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t k = 0; k < count; ++k) {
                values.push_back(value(b, k));
            }
        }
        return values;
    };
    const auto writeReal = [&](const std::string& key, const std::vector<double>& v, double scale) {
        WriteKey(section, key, ScaledList(v, scale));
    };
    const auto writeInt = [&](const std::string& key, const std::vector<double>& v) {
        WriteKey(section, key, IntegerList(v));
    };
    // The prf and gain go back as the start sent them: signed.
    writeReal("Pa control prf",
              {double(int16_t(result[0].head.paControl[0][0])),
               double(int16_t(result[0].head.paControl[1][0]))},
              1.0 / 32);
    writeReal("Pa control pa gain",
              {double(int16_t(result[0].head.paControl[0][1])),
               double(int16_t(result[0].head.paControl[1][1]))},
              1.0 / 32);
    if (m_functions.v7_3) {
        for (int u = 0; u < 2; ++u) {
            writeReal(
                "LUT" + std::to_string(u) + " Tx compensation pa gain",
                perBlock(16, [&](size_t b, size_t m) { return result[b].txCompensation[m][u]; }),
                1.0 / 32);
        }
    } else {
        writeReal("Tx compensation pa gain",
                  perBlock(16, [&](size_t b, size_t m) { return result[b].txCompensation[m][0]; }),
                  1.0 / 32);
    }
    std::vector<double> temperature(std::begin(result[0].temperatureCompensation),
                                    std::end(result[0].temperatureCompensation));
    writeReal("Tx compensation pa gain pa 0 temperature", temperature, 1.0 / 32);

    const Placed* place = PlaceOf(bwIndex);
    if (place == nullptr) {
        Fail(3000, ErrorDetailNullPointer("bwInfo.m_peerBlockReq"));
    }
    const EtV7StartData* start = m_pairs[place->pair].entries.data() + place->dataIndex;
    writeInt("rg_la_zero_bw",
             perBlock(8, [&](size_t b, size_t k) { return start[b].rgLaZeroBw[k]; }));
    writeInt("Algorithm Parameter0",
             perBlock(8, [&](size_t b, size_t k) { return start[b].algorithmParameter0[k]; }));
    writeInt("Algorithm Parameter1",
             perBlock(8, [&](size_t b, size_t k) { return start[b].algorithmParameter1[k]; }));
    for (int u = 0; u < 2; ++u) {
        const std::string lut = "LUT" + std::to_string(u);
        writeReal(
            lut + "_GainComp_dB",
            perBlock(8, [&](size_t b,
                            size_t k) { return double(int8_t(start[b].gainCompensation[k][u])); }),
            1.0 / 16);
    }
    if (m_functions.v2Detrough) {
        for (int u = 0; u < 2; ++u) {
            writeReal("LUT" + std::to_string(u) + "_Detrough_dB",
                      perBlock(8, [&](size_t b, size_t k) { return start[b].detrough[k][u]; }),
                      1.0 / 32);
        }
    }
    for (int u = 0; u < 2; ++u) {
        for (int c = 0; c < 34; ++c) {
            writeInt("LUT" + std::to_string(u) + "_Groupdelay_case" + std::to_string(c),
                     perBlock(8, [&](size_t b, size_t k) { return start[b].groupDelay[k][u][c]; }));
        }
    }
    for (int u = 0; u < 2; ++u) {
        writeInt("LUT" + std::to_string(u) + "_Txrf_gain_idx", perBlock(8, [&](size_t b, size_t k) {
                     return m_functions.v2Detrough ? result[b].txRfGainIndex[k][u]
                                                   : start[b].txRfGainIndex[k][u];
                 }));
    }
    for (int u = 0; u < 2; ++u) {
        const std::string lut = "LUT" + std::to_string(u);
        for (int c = 0; c < 6; ++c) {
            writeInt(
                lut + "_Cbw" + std::to_string(c) + "_PathDelay",
                perBlock(8, [&](size_t b, size_t k) { return result[b].head.pathDelay[k][u][c]; }));
        }
    }
    for (int u = 0; u < 2; ++u) {
        for (int e = 0; e < 16; ++e) {
            writeInt(
                "LUT" + std::to_string(u) + "_VinVpaLut_entry" + std::to_string(e),
                perBlock(8, [&](size_t b, size_t k) { return result[b].head.vinVpaLut[k][u][e]; }));
        }
    }
    for (int u = 0; u < 2; ++u) {
        writeInt("LUT" + std::to_string(u) + "_Poutmax",
                 perBlock(8, [&](size_t b, size_t k) { return result[b].head.poutMax[k][u]; }));
    }
    char key[64];
    for (int u = 0; u < 2; ++u) {
        for (int d = 0; d < 3; ++d) {
            for (int n = 0; n < 3; ++n) {
                std::snprintf(key, sizeof key, "LUT%d_DPD_LUT_Depth%d %d", u, d, n);
                writeInt(key, perBlock(8, [&](size_t b, size_t k) {
                             return result[b].head.dpdLut[k][u][d][n];
                         }));
            }
        }
    }
    writeInt("Tr Value",
             perBlock(8, [&](size_t b, size_t k) { return result[b].head.trValue[k]; }));
    for (int u = 0; u < 2; ++u) {
        for (int e = 0; e < 2; ++e) {
            for (int d = 0; d < 3; ++d) {
                for (int n = 0; n < 3; ++n) {
                    std::snprintf(key, sizeof key, "LUT%d_DPD_LUT_Edge%d_Depth%d %d", u, e, d, n);
                    writeInt(key, perBlock(3, [&](size_t b, size_t m) {
                                 return result[b].head.edge[m].dpdLutEdge[e][u][d][n];
                             }));
                }
            }
        }
    }
    for (int e = 0; e < 2; ++e) {
        writeInt("Tr Value Edge" + std::to_string(e), perBlock(3, [&](size_t b, size_t m) {
                     return result[b].head.edge[m].trValueEdge[e];
                 }));
    }
}

// ---- all data ----

bool CMmrfEtCalibrationV7::GetETAllData() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtCalibrationV7::GetETAllData()");
    m_allData.clear();
    const std::vector<size_t> accepted = AcceptedBandwidths();
    std::vector<uint16_t> blkNums;
    for (size_t i : accepted) {
        blkNums.push_back(m_bwInfos[i].blkNum);
    }
    const std::vector<EtV7Group> batches = PlanEtV7ResultBatches(blkNums, kEtV7AllDataBatch);
    if (batches.empty() && !accepted.empty()) {
        LogError(id, "An ET bandwidth has more blocks than an all-data fetch holds");
        return false;
    }
    auto buffer = std::make_unique<MmrfEtV7ResultsV7>();
    for (const EtV7Group& batch : batches) {
        MmrfEtV7ResultReq request{};
        request.isGetAll = 1;
        request.ratIdx = m_rat;
        request.bwCount = static_cast<uint16_t>(batch.placements.size());
        for (size_t j = 0; j < batch.placements.size(); ++j) {
            const EtV7BwInfo& info = m_bwInfos[accepted[batch.placements[j].bwIndex]];
            request.bws[j] = {info.band, info.compRoute, info.bwBoundaryKhz};
        }
        MmrfEtV7ResultCnf confirm{};
        std::memset(buffer.get(), 0, sizeof *buffer);
        // A failed fetch ends the walk with what earlier ones stored; it is not the run's.
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEtCalibrationResult_V7_r(
            static_cast<int>(id), kResultTimeoutMs, &request, &confirm, buffer.get());
        if (result != 0) {
            LogError(id, "QUOR_MMRf_GetEtCalibrationResult_V7_r (%d) %s", static_cast<int>(result),
                     TargetErrorText(result));
            return false;
        }
        if (confirm.getStatus == 0) {
            LogError(id, "%s", BadResultLine(confirm).c_str());
            return false;
        }
        Log(id, "QUOR_MMRf_GetEtCalibrationResult_V7_r is OK (1)");
        MmrfEtV7AllDataEntry entry{};
        const uint8_t* all = reinterpret_cast<const uint8_t*>(buffer.get());
        size_t running = 0;
        for (const EtV7Placement& place : batch.placements) {
            const EtV7BwInfo& info = m_bwInfos[accepted[place.bwIndex]];
            const uint32_t bwKey = EtV7AllDataBwKey(info.band, info.bwIdxInRoute);
            for (size_t b = 0; b < info.blkNum; ++b, ++running) {
                std::memcpy(&entry, all + running * sizeof entry, sizeof entry);
                for (uint32_t k = 0; k < 8; ++k) {
                    for (uint32_t u = 0; u < 2; ++u) {
                        m_allData[info.compRoute][bwKey][static_cast<uint32_t>(8 * b) + k][u] =
                            entry.gainCompensation[k][u];
                    }
                }
            }
        }
    }
    return true;
}

bool CMmrfEtCalibrationV7::GetEtAllDataValue(uint16_t compRoute, uint32_t bwKey, uint32_t index,
                                             uint32_t lut, uint8_t* out) const {
    const auto route = m_allData.find(compRoute);
    if (route == m_allData.end()) {
        return false;
    }
    const auto bw = route->second.find(bwKey);
    if (bw == route->second.end()) {
        return false;
    }
    const auto at = bw->second.find(index);
    if (at == bw->second.end()) {
        return false;
    }
    const auto value = at->second.find(lut);
    if (value == at->second.end()) {
        return false;
    }
    *out = value->second;
    return true;
}

bool CMmrfEtCalibrationV7::GetETDataByRoute(uint16_t compRoute, uint32_t febwIdx, uint32_t subband,
                                            uint32_t lut, uint8_t* out) const {
    if (febwIdx >= 3) {
        return false;
    }
    for (const EtV7BwInfo& info : m_bwInfos) {
        if (info.compRoute == compRoute && info.bwBoundaryKhz == kFrontEndBwKhz[febwIdx]) {
            return GetEtAllDataValue(compRoute, EtV7AllDataBwKey(info.band, info.bwIdxInRoute),
                                     subband, lut, out);
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
