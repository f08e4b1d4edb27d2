#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/dpd_smart/dpd_vpa_result.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "caldata/cal_data_capability_items.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_smart_config_rows.h"
#include "lab/smart/smart_char_build_line.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_mmrf_dpd_v9_records.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace dpd_smart;
using namespace dpd_smart_rows;

constexpr uint32_t kQueryTxVerifyIdx = 1;
constexpr const char* kVpaFormat =
    "[%s] %s value format is error (should be like 1.0V, can't be 1.0 or 1V) or not between "
    "0.1V ~ 5.2V";
constexpr const char* kVpaOffsetFormat =
    "[%s] %s value format is error (should be like 1.0V, can't be 1.0 or 1V) or not between "
    "0.0V ~ 5.2V";

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

ConfigRow In(const ConfigRow& row, const std::string& section) {
    return InSection(row, section.c_str());
}

}  // namespace

uint16_t CMmrfDpdSmartCharV9::CheckedRatField(uint16_t ratField) {
    return ratField == CMmrfEtDpdCommonV8::kRatLte || ratField == CMmrfEtDpdCommonV8::kRatNr
               ? ratField
               : 2;
}

CMmrfDpdSmartCharV9::CMmrfDpdSmartCharV9(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                                         DpdSearchFlags flags)
    : CMmrfEtLabCommonV7(owner, handleId, CheckedRatField(ratField)),
      m_flags(flags),
      m_ratName(ratField == CMmrfEtDpdCommonV8::kRatLte ? "LTE" : "NR"),
      m_bandPrefix(ratField == CMmrfEtDpdCommonV8::kRatLte ? "BAND" : "n") {
    const E_RAT_INDEX_T rat = m_ratSel == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    LogSmartCharBuild(handleId, "DPD SmartChar 2.0");
    const bool lte = m_ratSel == 0;
    ICommonInterface::m_startBanner =
        lte ? "-------------- MMRF LTE DPD SMART CHAR V9 start --------------"
            : "-------------- MMRF NR DPD SMART CHAR V9 start --------------";
    ICommonInterface::m_endBanner =
        lte ? "--------------- MMRF LTE DPD SMART CHAR V9 end ---------------"
            : "--------------- MMRF NR DPD SMART CHAR V9 end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5120);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5121);
    ICommonInterface::m_displayName = "[MMRF DPD]";
    const uint8_t ratCode = static_cast<uint8_t>(ratField);
    m_util = std::make_unique<CMmrfSmartCharUtil>(Owner(), handleId, ratCode, kSmartCharOpDpd);
    m_powerAgent =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(owner, handleId, m_ratSel, &ErrorStatus());
    m_dpdCommon = std::make_unique<CMmrfEtDpdCommonV9>(owner, handleId, ratField, true);
    m_executor = std::make_unique<CMmrfSmartCharCmdExecutor>(Owner(), handleId, ratCode,
                                                             kSmartCharOpDpd, &ErrorStatus());
}

CMmrfDpdSmartCharV9::~CMmrfDpdSmartCharV9() = default;

void CMmrfDpdSmartCharV9::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    LogError(
        GetHandleId(), "%s",
        dpd_smart::DpdCommandFailureLine(command, static_cast<int>(result), TargetErrorText(result))
            .c_str());
    ICommonInterface::PhoneCommandFailed(command, result);
}

void CMmrfDpdSmartCharV9::FailWith(int32_t code, const std::string& line) {
    LogError(GetHandleId(), "%s", line.c_str());
    Fail(code, line);
}

DpdItemContext CMmrfDpdSmartCharV9::Context() {
    return DpdItemContext{Owner().GetCfg(), &ErrorStatus(), GetHandleId(), m_ratSel == 0,
                          m_ratName};
}

std::string CMmrfDpdSmartCharV9::Section(const char* format, const std::string& setting) const {
    return Format(format, m_ratName, setting.c_str());
}

// ---- phone configuration ----

void CMmrfDpdSmartCharV9::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseCalibrationConfig()");
    m_testBands.clear();
    m_testCases.clear();
    m_dpdPaBiasTestMap.clear();
    m_dpdVpaTestMap.clear();
    S_MMRF_UE_CAPABILITY capability{};
    const S_MMRF_UE_CAPABILITY* answered = Owner().GetMmrfUeCapability(&capability);
    if (answered != nullptr && (answered->items[kMmrfItemCalDataPurifyRfTuningData] & 1u) != 0) {
        m_isPurifyCalData = true;
    }
    Log(id, "Is purify cal data: %s", TrueFalse(m_isPurifyCalData));
    GetDpdDynamicConfigInfo();
    ShowRouteInfo();
    GetTxCalIdxToVerifyIdxMapV9();
    if (m_flags.paBiasSearch) {
        ParseDpdGeneralSetting(0, &m_dpdPaBiasTestMap);
    }
    if (m_flags.vpaSearch) {
        ParseDpdGeneralSetting(1, &m_dpdVpaTestMap);
    }
    m_powerAgent->QueryPerRouteMaxPrfInfo();
}

void CMmrfDpdSmartCharV9::GetDpdDynamicConfigInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetDpdDynamicConfigInfo()");
    m_dpd_route_info.clear();
    std::vector<MmrfDpdV8CalDataInfo> calDataInfo;
    const bool lte = m_ratSel == 0;
    const bool routes =
        lte ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV9RouteInfo, &m_dpd_route_info)
            : QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV9RouteInfo, &m_dpd_route_info);
    const bool infos =
        routes &&
        (lte ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV9CalDataInfo, &calDataInfo)
             : QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV9CalDataInfo, &calDataInfo));
    if (!infos) {
        LogError(id, "Get DPD BW Info failed");
        Fail(4004, "");
    }
    m_setPatternData = (m_dpdCommon->DpdSpecialFunctionBitmapV8() & (1u << 4)) != 0;
    PickScCmdInfos(calDataInfo, &m_scCmdInfos);
    m_isV9r = dpd_smart::IsV9r(m_scCmdInfos.set);
    // The DPD data form and the purify support must agree, or the data would be built for
    // the wrong form.
    if (m_isV9r != m_isPurifyCalData) {
        Fail(4004, "");
    }
    Log(id, "Is V9r: %s", TrueFalse(m_isV9r));
    Log(id, "m_setPatternData: %s", TrueFalse(m_setPatternData));
}

void CMmrfDpdSmartCharV9::ShowRouteInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ShowRouteInfo()");
    Log(id, "m_dpd_route_info:");
    for (const MmrfDpdV8RouteInfo& r : m_dpd_route_info) {
        Log(id, "band=%d, comp_route=%d, bw_segment=%d", r.band, r.compRoute, r.bwCount);
        for (size_t j = 0; j < r.bwCount && j < kSegments; ++j) {
            Log(id, "    agg_bw_khz=%d, blk_num=%d, dpd_switch_on=%d",
                static_cast<int>(r.bwBoundaryKhz[j]), r.blkNum[j], static_cast<int>(r.valid[j]));
        }
    }
}

void CMmrfDpdSmartCharV9::GetTxCalIdxToVerifyIdxMapV9() {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetTxCalIdxToVerifyIdxMapV9()");
    m_txCalIdxToVerifyIdxMap.clear();
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> rows;
    const bool answered = m_ratSel == 0 ? QueryLteDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &rows)
                                        : QueryNrDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &rows);
    if (!answered) {
        Fail(4004, "");
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : rows) {
        if (row.cidKind == 0) {
            m_txCalIdxToVerifyIdxMap[row.cid] = row.verifyIndex;
        }
    }
}

// ---- settings ----

void CMmrfDpdSmartCharV9::ParseDpdGeneralSetting(
    int stage, std::map<uint16_t, std::vector<std::string>>* map) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseDpdGeneralSetting()");
    if (stage < 0 || stage > 1) {
        FailWith(3000, Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    const std::string s = Format(stage == 0 ? "%s DPD Lab Tool General Settings PA Bias Search"
                                            : "%s DPD Lab Tool General Settings Vpa Search",
                                 m_ratName);
    // Without a TX path the phone has no CID to look up.
    if (m_txCalIdxToVerifyIdxMap.empty()) {
        FailWith(1002, Format("No any general settings specified for test in cfg [%s]", s.c_str()));
    }
    const uint16_t maxCid = m_txCalIdxToVerifyIdxMap.rbegin()->first;
    Log(id, "Max CID: %d", maxCid);
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const auto setting = [&](uint32_t cid, int index) {
        return reader.Text(In(kSettingName, s), Format("%u_%d", cid, index).c_str());
    };
    map->clear();
    for (uint32_t cid = 0; cid <= maxCid; ++cid) {
        if (setting(cid, 1).empty()) {
            continue;
        }
        for (int k = 0; k < kMostSettingKeys; ++k) {
            const std::string name = setting(cid, k);
            if (!name.empty()) {
                (*map)[static_cast<uint16_t>(cid)].push_back(name);
            }
        }
    }
    if (map->empty()) {
        FailWith(1002, Format("No any general settings specified for test in cfg [%s]", s.c_str()));
    }
    for (const auto& [cid, names] : *map) {
        for (const std::string& name : names) {
            Log(id, "testMap [%d]: %s", cid, name.c_str());
        }
    }
    if (!m_pauseFlag && reader.Flag(In(kPause, s))) {
        m_pauseFlag = true;
        m_executor->EnablePause();
    }
    if (!m_syncFreeFlag && reader.Flag(In(kSyncFree, s))) {
        m_syncFreeFlag = true;
        m_executor->EnableSyncFree();
    }
    if (!m_unitTestFlag) {
        m_unitTestFlag = reader.Flag(In(kUnitTest, s));
    }
    if (stage == 0) {
        m_paBiasByCandidate = static_cast<uint32_t>(reader.Integer(In(kPaBiasByCandidate, s)));
        m_enablePaBiasMaxLutConditionalPass =
            static_cast<uint32_t>(reader.Integer(In(kMaxLutConditionalPass, s)));
        Log(id, "m_paBiasByCandidate: %s", TrueFalse(m_paBiasByCandidate != 0));
        Log(id, "m_enablePaBiasMaxLutConditionalPass: %s",
            TrueFalse(m_enablePaBiasMaxLutConditionalPass != 0));
    } else {
        m_enableVpaMaxLutConditionalPass =
            static_cast<uint32_t>(reader.Integer(In(kMaxLutConditionalPass, s)));
        Log(id, "m_enableVpaMaxLutConditionalPass: %s",
            TrueFalse(m_enableVpaMaxLutConditionalPass != 0));
    }
    Log(id, "m_syncFreeFlag: %s", TrueFalse(m_syncFreeFlag));
}

void CMmrfDpdSmartCharV9::ParseTestConfig(const std::string& setting, uint16_t cid,
                                          uint16_t maxCandidates,
                                          const std::vector<MmrfDpdV8RouteInfo>& routeTable) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseTestConfig() settingName: %s, routeNo: "
        "%d, maxCandidateNum: %d",
        setting.c_str(), cid, maxCandidates);
    m_testBands.clear();
    m_testCases.clear();
    m_paBiasSearchMap.clear();
    FillDpdTestBand(cid, maxCandidates, routeTable);
    GetMaxPrf();
    ParseTuningDataFromCfg(setting);
    ParseCommonConfig(setting);
    ParseTestCaseConfig(setting);
    CheckTestCase();
    for (DpdTestBand& band : m_testBands) {
        for (DpdTestRoute& route : band.routes) {
            for (DpdTestBw& bw : route.bws) {
                if (!bw.slots.empty()) {
                    InitVpaSearchInfo(setting, bw.vpaSearchMin, bw.vpaSearchMax,
                                      bw.vpaResultOffset);
                }
            }
        }
    }
}

void CMmrfDpdSmartCharV9::FillDpdTestBand(uint16_t cid, uint16_t maxCandidates,
                                          const std::vector<MmrfDpdV8RouteInfo>& routeTable) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::FillDpdTestBand(), routeNo: %d, "
        "maxCandidateNum: %d",
        cid, maxCandidates);
    std::optional<DpdTestBand> band = BandOfCid(routeTable, cid, maxCandidates);
    if (!band) {
        FailWith(1002, Format("CID(%d) invalid, please check cfg file", cid));
    }
    // A CID without a TX path would be sent, measured and limited on another path's index.
    if (m_txCalIdxToVerifyIdxMap.count(cid) == 0) {
        FailWith(4004, Format("CID(%d) has no TX verify index, please check the phone", cid));
    }
    m_testBands.push_back(std::move(*band));
}

void CMmrfDpdSmartCharV9::GetMaxPrf() {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetMaxPrf()");
    for (DpdTestBand& band : m_testBands) {
        for (DpdTestRoute& route : band.routes) {
            for (DpdTestBw& bw : route.bws) {
                if (!m_powerAgent->IsPerRouteMaxPrfQuerySupported()) {
                    bw.maxPrf = 23.0f;
                    continue;
                }
                const auto verify = m_txCalIdxToVerifyIdxMap.find(route.cid);
                const uint16_t verifyIdx =
                    verify != m_txCalIdxToVerifyIdxMap.end() ? verify->second : 0;
                // The table is kept per Tx test path; a verify index it lacks finds no maximum.
                uint16_t path = verifyIdx;
                m_powerAgent->FindMaxPrfTestPath(verifyIdx, &path);
                bw.maxPrf = m_powerAgent->TranslateTxPower(
                    path, bw.aggBwKhz / 1000.0, CMmrfAdjustedTxPowerAgent::kMaxPowerMarker);
            }
        }
    }
}

void CMmrfDpdSmartCharV9::ParseTuningDataFromCfg(const std::string& setting) {
    const uint32_t id = GetHandleId();
    const std::string s = Section("%s DPD Lab Tool tuning data_%s", setting);
    Log(id,
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseTuningDataFromCfg(), section name: %s",
        s.c_str());
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const bool purified = m_isV9r && m_isPurifyCalData;
    const ConfigRow& countRow = purified ? kPrfNumber : kPaSectionNumber;
    const int n = reader.Integer(In(countRow, s));
    Log(id, "%s = %d", countRow.key, n);
    const int most = m_isV9r ? 6 : 7;
    if ((m_isV9r && n >= 7) || (!m_isV9r && n > 7)) {
        FailWith(1002, Format("Cfg's number of %s(%d) is more than max lut %d @ [%s]", countRow.key,
                              n, most, s.c_str()));
    }
    m_maxLutIdx = static_cast<uint8_t>(n - 1);
    TIniFile& cfg = *Owner().GetCfg();
    const std::string text = reader.Raw(In(kPaControlPrf, s), nullptr);
    double prf[kLuts] = {};
    if (cfg.StringToDoubleArray(text.c_str(), prf, n) < n) {
        FailWith(1002, Format("Cfg's number of %s is not equal to %d @ [%s]", kPaControlPrf.key, n,
                              s.c_str()));
    }
    for (int l = 0; l < n; ++l) {
        const std::optional<uint16_t> q5 = PrfQ5(prf[l]);
        if (!q5) {
            FailWith(1002, Format("Section:[%s], Keyword:%s, value:%s", s.c_str(),
                                  kPaControlPrf.key, text.c_str()));
        }
        m_paControlPrf[l] = *q5;
    }
    Log(id, "%s = %s", kPaControlPrf.key, text.c_str());
}

void CMmrfDpdSmartCharV9::ParseCommonConfig(const std::string& setting) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseCommonConfig(), settingName: %s",
        setting.c_str());
    const std::string s = Section("%s DPD Lab Tool RF KPI Meas NSFT Common Settings_%s", setting);
    Log(id, "[%s]", s.c_str());
    ReadRfKpiSettings(Context(), s, s, true, &m_rfKpi);
}

void CMmrfDpdSmartCharV9::ParseTestCaseConfig(const std::string& setting) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseTestCaseConfig(), settingName: %s",
        setting.c_str());
    m_util->SetPowerSupplySelected(PowerSupplySelected());
    ReadTestCases(
        Context(), *m_util, Section("%s DPD Lab Tool RF KPI Meas NSFT Common Settings_%s", setting),
        [&](uint16_t n, bool cca) {
            return Format(cca ? "%s DPD Lab Tool RF KPI Meas NSFT CCA Test Case_%d_%s"
                              : "%s DPD Lab Tool RF KPI Meas NSFT Test Case_%d_%s",
                          m_ratName, n, setting.c_str());
        },
        m_rfKpi, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParseTestCaseSection", &m_testBands,
        &m_testCases);
}

void CMmrfDpdSmartCharV9::CheckTestCase() {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::CheckTestCase()");
    CheckTestCases(Context(), m_testBands, m_testCases, false);
}

// ---- search configuration ----

uint16_t CMmrfDpdSmartCharV9::GetMaxCandidateNum(const std::string& setting) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetMaxCandidateNum()");
    const std::string s = Section("%s DPD Lab Tool tuning data_%s", setting);
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    for (uint16_t c = 1; c <= kMostCandidates; ++c) {
        bool any = false;
        for (int l = 0; l <= m_maxLutIdx && !any; ++l) {
            any = !reader.Raw(In(kSearchRange, s), Format("%d_%d", l, c).c_str()).empty();
        }
        if (!any) {
            return static_cast<uint16_t>(c - 1);
        }
    }
    return kMostCandidates;
}

void CMmrfDpdSmartCharV9::ParsePaBiasSearchConfig(const std::string& setting,
                                                  uint16_t maxCandidates) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ParsePaBiasSearchConfig()");
    m_paBiasSearchMap.clear();
    TIniFile& cfg = *Owner().GetCfg();
    const std::string s = Section("%s DPD Lab Tool tuning data_%s", setting);
    if (!cfg.SectionExists(s.c_str())) {
        FailWith(1002, Format("DPD SMART CHAR section: %s doesn't exist", s.c_str()));
    }
    ConfigReader reader(&cfg, ErrorStatus());
    for (uint32_t c = 1; c <= std::min<uint32_t>(maxCandidates, kMostCandidates); ++c) {
        DpdPaBiasSearchEntry entry;
        for (int l = 0; l <= m_maxLutIdx; ++l) {
            const std::string name = Format("%d_%u", l, c);
            const std::string key = "PA_Bias_Search_Range_Lut" + name;
            const std::string text = reader.Raw(In(kSearchRange, s), name.c_str());
            const std::vector<std::string> tokens = WordsOf(cfg, text, 2 * apt_smart::kCwPairs);
            DpdPaBiasLutSetting& lut = entry.luts[l];
            std::string longToken;
            const apt_smart::CwParse parsed =
                apt_smart::ParseGearCodeWords(tokens, &lut, &longToken);
            if (parsed == apt_smart::CwParse::kLongToken) {
                FailWith(1002, Format("Section:[%s], Keyword:%s, value:%s", s.c_str(), key.c_str(),
                                      longToken.c_str()));
            }
            if (parsed == apt_smart::CwParse::kBadToken) {
                FailWith(1002, Format("Cfg's [%s] (%s) value is invalid, need %d items", s.c_str(),
                                      key.c_str(), static_cast<int>(2 * apt_smart::kCwPairs)));
            }
            if (parsed == apt_smart::CwParse::kDuplicateAddress) {
                FailWith(1002, Format("Duplicate CW adress, please check Cfg's "
                                      "[PA_Bias_Search_Range_Lut%d_%u] value and retry",
                                      l, c));
            }
            const std::string vpaKey = "PA_Bias_Search_Range_Vpa_Lut" + name;
            const std::string vpaText = reader.Raw(In(kSearchRangeVpa, s), name.c_str());
            if (vpaText == "0.9V" && c >= 2) {
                lut.vpa = m_paBiasSearchMap[c - 1].luts[l].vpa;
                continue;
            }
            const std::optional<uint8_t> level = VpaLevel(vpaText);
            if (!level) {
                FailWith(1002, Format(kVpaFormat, s.c_str(), vpaKey.c_str()));
            }
            lut.vpa = *level;
        }
        m_paBiasSearchMap[c] = entry;
    }
}

void CMmrfDpdSmartCharV9::ShowPaBiasSearchConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ShowPaBiasSearchConfig()");
    for (const auto& [c, entry] : m_paBiasSearchMap) {
        Log(id, "m_paBiasSearchMap[%d]", static_cast<int>(c));
        for (int l = 0; l <= m_maxLutIdx; ++l) {
            const DpdPaBiasLutSetting& lut = entry.luts[l];
            for (size_t i = 0; i < apt_smart::kCwPairs; ++i) {
                Log(id, "lut = %d, adress[%d] = 0x%08X, data[%d] = 0x%08X, vpa = %.1fV", l,
                    static_cast<int>(i), lut.address[i], static_cast<int>(i), lut.data[i],
                    lut.vpa / 10.0);
            }
        }
    }
}

void CMmrfDpdSmartCharV9::ReadVpaList(const std::string& s, const ConfigRow& row,
                                      const char* fallback, bool offsets, uint8_t* out) {
    const uint32_t id = GetHandleId();
    TIniFile& cfg = *Owner().GetCfg();
    ConfigReader reader(&cfg, ErrorStatus());
    const std::string text = reader.Raw(In(row, s), nullptr, fallback);
    Log(id, "%s = %s", row.key, text.c_str());
    const size_t n = static_cast<size_t>(m_maxLutIdx) + 1;
    const std::vector<std::string> words = WordsOf(cfg, text, n);
    if (words.size() < n) {
        FailWith(1002, Format("Number of %s is less than Pa Section Num(%d) @ [%s]", row.key,
                              static_cast<int>(n), s.c_str()));
    }
    for (size_t l = 0; l < n; ++l) {
        const std::optional<uint8_t> level =
            offsets ? VpaOffsetLevel(words[l]) : VpaLevel(words[l]);
        if (!level) {
            FailWith(1002, Format(offsets ? kVpaOffsetFormat : kVpaFormat, s.c_str(), row.key));
        }
        out[l] = *level;
    }
}

void CMmrfDpdSmartCharV9::InitVpaSearchInfo(const std::string& setting, uint8_t* vpaSearchMin,
                                            uint8_t* vpaSearchMax, uint8_t* vpaResultOffset) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::InitVpaSearchInfo()");
    const std::string s = Section("%s DPD Lab Tool tuning data_%s", setting);
    Log(GetHandleId(), "[%s]", s.c_str());
    ReadVpaList(s, kVpaSearchMin,
                m_isV9r ? "0.8V,1.2V,1.6V,1.9V,2.1V,3.0V" : "0.8V,1.2V,1.6V,1.9V,2.1V,3.0V,3.6V",
                false, vpaSearchMin);
    ReadVpaList(s, kVpaSearchMax,
                m_isV9r ? "1.2V,1.6V,1.9V,2.1V,3.0V,3.6V" : "1.2V,1.6V,1.9V,2.1V,3.0V,3.6V,4.2V",
                false, vpaSearchMax);
    for (int l = 0; l <= m_maxLutIdx; ++l) {
        if (vpaSearchMin[l] > vpaSearchMax[l]) {
            FailWith(1002, Format("%s values should be > %s values @ [%s]", "Vpa_Search_Max",
                                  "Vpa_Search_Min", s.c_str()));
        }
    }
    ReadVpaList(s, kVpaResultOffset,
                m_isV9r ? "0.0V,0.0V,0.0V,0.0V,0.0V,0.0V" : "0.0V,0.0V,0.0V,0.0V,0.0V,0.0V,0.0V",
                true, vpaResultOffset);
    // The VPA result is the found level plus its offset: past the table's top it would reach
    // the phone and the INI as a level no later read of the INI accepts.
    for (int l = 0; l <= m_maxLutIdx; ++l) {
        if (vpaSearchMax[l] + vpaResultOffset[l] > dpd_smart::kMostDc2dcLevel) {
            FailWith(1002, Format("Section:[%s], Keyword:%s, value:%.1fV", s.c_str(),
                                  kVpaResultOffset.key, vpaResultOffset[l] / 10.0));
        }
    }
}

const char* CMmrfDpdSmartCharV9::StageName(int stage) {
    return stage == 0 ? "PABias" : "VPA";
}

}  // namespace QUORCalibrationLibrary
