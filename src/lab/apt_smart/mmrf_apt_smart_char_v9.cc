/*
 * Prepares and applies the settings of a lab search for PA-bias code words and supply levels (VPA)
 * on LTE or NR. Phone queries and the cfg file become a plan in m_bandList, whose search items
 * link by index into m_testCases. Each item holds a working and a saved tuning record: the search
 * changes the working one, and SetTpcData writes it to the ini file and, in the purify flow, to
 * the phone. Code words take another path: they are read from the phone into m_paBlankTable,
 * merged with a candidate and sent back. The order matters, because later steps use indices, gear
 * limits and tables that earlier ones filled.
 */
#include "lab/apt_smart/mmrf_apt_smart_char_v9.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "caldata/cal_data_capability_items.h"
#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/ini/string_buffer_array.h"
#include "foundation/log/quor_log.h"
#include "lab/apt_smart/apt_smart_config_rows.h"
#include "lab/smart/smart_char_build_line.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace apt_smart;

constexpr unsigned int kCommandTimeoutMs = 10000;
// The query number and the element type of the list passed with it belong together: 1 goes with
// m_txVerifyIdxList and 4 with m_txHwList, so neither can be changed alone.
constexpr uint32_t kQueryTxVerifyIdx = 1;
constexpr uint32_t kQueryTxHwInfo = 4;
constexpr size_t kGetBlanks = kPaCwGetBlanks;
constexpr const char* kVpaFormatError =
    "value format is error (should be like 1.0V, can't be 1.0 or 1V) or not between 0.1V ~ "
    "5.2V";
// The order is the index into the spur offset tables of the RF KPI settings, so entry 3 ("10M")
// fills spurFlOffset[3] and spurFrOffset[3]. Reordering the names would move the offsets to other
// bandwidths.
constexpr const char* kLteCbw[6] = {"1M4", "3M", "5M", "10M", "15M", "20M"};

using namespace apt_smart_rows;

// Works on a copy, so the shared row constants keep their own section, key and default. The result
// may still point into the strings passed in, so it should be used within the same expression, as
// the callers here do; a stored row could outlive a temporary key.
ConfigRow Row(ConfigRow row, const std::string& section, const std::string& key,
              const char* defaultText = nullptr) {
    row = InSection(row, section.c_str());
    row = WithKey(row, key.c_str());
    if (defaultText != nullptr) {
        row.defaultText = defaultText;
    }
    return row;
}

// Text beyond 511 characters is cut, not refused, which can show in messages that quote a whole
// list value. The argument list is used up by the call, so a caller must not format from it a
// second time.
std::string FormatList(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

// The declaration stands apart from the definition because GCC accepts this attribute after the
// declarator on a declaration only. It makes the compiler check the arguments against a literal
// format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

// The text of a row's key in the section (the row's default, or `fallback`, when it is missing).
std::string RawText(TIniFile* file, CQuorErrorStatus& status, const ConfigRow& row,
                    const std::string& section, const std::string& key = "",
                    const char* fallback = nullptr) {
    ConfigReader reader(file, status);
    // An empty key is passed on as null, which leaves the key that the row itself carries; a
    // filled one replaces it for rows that serve numbered or shared keys.
    return reader.Raw(InSection(row, section.c_str()), key.empty() ? nullptr : key.c_str(),
                      fallback);
}

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

// A list text as it grows while it is built, one value and its comma at a time: "0.9V,",
// "0.9V,1.0V,", ...
std::vector<std::string> GrowingGearTexts(const std::string& joined) {
    std::vector<std::string> texts;
    std::string growing;
    size_t start = 0;
    // The last value gets its comma too, because the exit test stands after the push. "0.9V,1.0V"
    // has one comma and gives two texts; an empty input gives one text that is just a comma.
    while (true) {
        const size_t end = joined.find(',', start);
        growing += joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        growing += ",";
        texts.push_back(growing);
        if (end == std::string::npos) {
            return texts;
        }
        start = end + 1;
    }
}

// The words of a list text (letters, digits, signs and points; anything else separates), at
// most `count`; each buffer holds the whole text, so every word fits.
std::vector<std::string> WordsOf(TIniFile& file, const std::string& text, size_t count) {
    CStringBufferArray buffers(static_cast<uint32_t>(text.size() + 1),
                               static_cast<uint32_t>(count));
    const int n = file.StringToStringArray(text.c_str(), buffers.GetBuffers(), buffers.GetSize(),
                                           static_cast<int>(count));
    std::vector<std::string> words;
    // A short list comes back short, without padding, so callers have to compare the size with
    // what they need before they index. A count of zero or below gives an empty vector.
    for (int i = 0; i < n; ++i) {
        words.emplace_back(buffers.GetBuffers()[i]);
    }
    return words;
}

}  // namespace

// Values 0 and 1 pass through and all larger ones fold to 2, so the base class sees a single
// number for every selector that is neither LTE nor NR.
uint8_t CMmrfAptSmartCharV9::CheckedRatSel(uint8_t ratSel) {
    return ratSel <= 1 ? ratSel : 2;
}

CMmrfAptSmartCharV9::CMmrfAptSmartCharV9(IItemHandle* owner, uint32_t handleId, uint8_t ratSel,
                                         AptSearchFlags flags)
    : CMmrfEtLabCommonV7(owner, handleId, CheckedRatSel(ratSel)),
      m_flags(flags),
      m_ratName(ratSel == 0 ? "LTE" : "NR"),
      m_bandWord(ratSel == 0 ? "BAND" : "n"),
      m_paBlankTable(std::make_unique<PaCwInfo[]>(kPaBlankTable)) {
    LogSmartCharBuild(handleId, "APT SmartChar");
    ICommonInterface::m_startBanner =
        ratSel == 0 ? "-------------- MMRF LTE APT SMART CHAR V9 start --------------"
                    : "-------------- MMRF NR APT SMART CHAR V9 start --------------";
    ICommonInterface::m_endBanner =
        ratSel == 0 ? "--------------- MMRF LTE APT SMART CHAR V9 end ---------------"
                    : "--------------- MMRF NR APT SMART CHAR V9 end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5320);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5321);
    ICommonInterface::m_displayName = "[MMRF APT]";
    const E_RAT_INDEX_T rat = ratSel == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_APT);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_APT);
    // The executor and the power agent are given the address of this object's error status, so
    // they report into the same place as FailWith. They are held in members, which ties their
    // lifetime to the object that owns that status.
    m_util = std::make_unique<CMmrfSmartCharUtil>(Owner(), handleId, ratSel, kSmartCharOpApt);
    m_executor = std::make_unique<CMmrfSmartCharCmdExecutor>(Owner(), handleId, ratSel,
                                                             kSmartCharOpApt, &ErrorStatus());
    m_powerAgent =
        std::make_unique<CMmrfAdjustedTxPowerAgent>(owner, handleId, ratSel, &ErrorStatus());
    // The run asks the phone what power it will put out for each test point.
    m_powerAgent->SetAdjustedTxPowerQueryEnable(true);
    // The band calibration run after each change of code words or supply levels reads these
    // switches: the Tx power only, so the phone judged next holds the new Tx calibration.
    const bool lte = ratSel == 0;
    Owner().SetStartConfigFlag(lte ? START_FLAG_LTE_APC : START_FLAG_NR_APC, 1);
    Owner().SetStartConfigFlag(lte ? START_FLAG_LTE_AGC : START_FLAG_NR_AGC, 0);
    Owner().SetStartConfigFlag(lte ? START_FLAG_LTE_TAS_RX : START_FLAG_NR_TAS_RX, 0);
    Owner().SetStartConfigFlag(lte ? START_FLAG_LTE_TAS_TX : START_FLAG_NR_TAS_TX, 0);
    // No gear has a chosen candidate yet. SetPaBiasCwInfo skips gears that still hold this marker
    // when it applies the final choice, so their code words stay as the phone reported them.
    std::fill(std::begin(m_finalCandidate), std::end(m_finalCandidate), kNoCandidate);
    m_setCandidateOk = true;
}

CMmrfAptSmartCharV9::~CMmrfAptSmartCharV9() = default;

// Logs the text and hands the same text to Fail, so log and status agree. Callers count on it not
// returning: GetPaBiasCwInfo, for one, uses its table index right after refusing a negative one.
// The va_end comes before both calls, so leaving through Fail cannot skip it.
void CMmrfAptSmartCharV9::FailWith(int32_t code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatList(format, args);
    va_end(args);
    LogError(GetHandleId(), "%s", text.c_str());
    Fail(code, text);
}

// The format must take exactly two strings, the RAT name first and the setting second: "%s APT Lab
// Tool tuning data_%s" with LTE and a setting A gives "LTE APT Lab Tool tuning data_A". The
// compiler does not check this, as the format is no literal at the inner call.
std::string CMmrfAptSmartCharV9::Section(const char* format, const std::string& setting) const {
    return Format(format, m_ratName, setting.c_str());
}

// ---- configuration ----

void CMmrfAptSmartCharV9::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseCalibrationConfig");
    // The phone is asked before the cfg file is read, because the verify rows decide how far the
    // CID scan below goes. Scanning first would use an empty map or the rows of an earlier query.
    m_powerAgent->QueryPerRouteMaxPrfInfo();
    GetTxVerifyIdxSxInfoV9();
    GetTxHwInfoV9();
    // A phone without verify rows has no CID to scan.
    const bool anyCid = !m_cidToVerifyIdx.empty();
    // std::map keeps its keys sorted, so the last entry holds the highest CID.
    const uint16_t maxCid = anyCid ? m_cidToVerifyIdx.rbegin()->first : 0;
    Log(id, "Max CID: %d", maxCid);

    m_paBiasTestMap.clear();
    m_vpaTestMap.clear();
    const std::string paSection =
        Format("%s APT Lab Tool General Settings PA Bias Search", m_ratName);
    const std::string vpaSection = Format("%s APT Lab Tool General Settings Vpa Search", m_ratName);
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    std::vector<uint16_t> paCids;
    std::vector<uint16_t> vpaCids;
    // This pass only finds the CIDs in use, by their key with suffix 1; ScanSettings reads the
    // names later. A CID whose CIDn_1 is empty is left out even when CIDn_2 holds a name. The
    // counter is 32 bits wide, so the loop still ends when the highest CID is 65535, where a
    // 16-bit counter would wrap.
    for (uint32_t c = 0; anyCid && c <= maxCid; ++c) {
        const std::string key = Format("CID%d_1", static_cast<int>(c));
        if (!reader.Text(Row(kSettingName, paSection, key)).empty()) {
            paCids.push_back(static_cast<uint16_t>(c));
        }
        if (!reader.Text(Row(kSettingName, vpaSection, key)).empty()) {
            vpaCids.push_back(static_cast<uint16_t>(c));
        }
    }
    // Without this flag the PA-bias map stays empty and the decision rule keeps the value it had.
    // With the flag, an empty map is an error, since the run would have nothing to test.
    if (m_flags.paBiasSearch) {
        ScanSettings(paCids, paSection, &m_paBiasTestMap);
        if (m_paBiasTestMap.empty()) {
            FailWith(1002, "%s: No any general settings specified for test in cfg [%s]",
                     "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseCalibrationConfig",
                     paSection.c_str());
        }
        m_paBiasDecisionRuleParameter =
            static_cast<uint32_t>(reader.Integer(Row(kDecisionRule, paSection, kDecisionRule.key)));
    }
    if (m_flags.vpaSearch) {
        ScanSettings(vpaCids, vpaSection, &m_vpaTestMap);
        if (m_vpaTestMap.empty()) {
            FailWith(1002, "No any general settings specified for test in cfg [%s]",
                     vpaSection.c_str());
        }
    }
    // The pause, sync-free and unit-test switches are read from the PA-bias section even when the
    // run searches just the VPA. A switch that is off makes no call, so it does not undo an
    // earlier enable on the executor.
    m_pauseFlag = reader.Flag(Row(kPause, paSection, kPause.key));
    if (m_pauseFlag) {
        m_executor->EnablePause();
    }
    m_syncFreeFlag = reader.Flag(Row(kSyncFree, paSection, kSyncFree.key));
    if (m_syncFreeFlag) {
        m_executor->EnableSyncFree();
    }
    m_unitTestFlag = reader.Flag(Row(kUnitTest, paSection, kUnitTest.key));
    Log(id, "m_paBiasDecisionRuleParameter: %s, m_syncFreeFlag: %s",
        TrueFalse(m_paBiasDecisionRuleParameter != 0), TrueFalse(m_syncFreeFlag));
    for (const auto& [cid, settings] : m_paBiasTestMap) {
        for (const std::string& s : settings) {
            Log(id, "m_paBiasTestMap[%d]: %s", cid, s.c_str());
        }
    }
    for (const auto& [cid, settings] : m_vpaTestMap) {
        for (const std::string& s : settings) {
            Log(id, "m_vpaTestMap[%d]: %s", cid, s.c_str());
        }
    }
    S_MMRF_UE_CAPABILITY capability{};
    const S_MMRF_UE_CAPABILITY* answered = Owner().GetMmrfUeCapability(&capability);
    // Both low bits of the capability item have to be set: 0x3 or 0x7 selects the purify flow, 0x1
    // or 0x2 does not, and neither does a phone that gives no answer. The result decides the ini
    // section names and whether SetTpcData also downloads the records, so it has to be known
    // before either happens.
    m_isPurifyFlow =
        answered != nullptr && (answered->items[kMmrfItemCalDataPurifyRfTuningData] & 0x3u) == 0x3u;
    Log(id, "m_isPurifyFlow: %s", TrueFalse(m_isPurifyFlow));
}

// Tries each suffix from 0 up to the limit, so gaps in the numbering are allowed and the names
// keep the order of their keys. A CID without any name gets no map entry, which is what lets the
// caller recognise an unconfigured run by an empty map.
void CMmrfAptSmartCharV9::ScanSettings(const std::vector<uint16_t>& cids,
                                       const std::string& section,
                                       std::map<uint16_t, std::vector<std::string>>* map) {
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    for (uint16_t c : cids) {
        for (int k = 0; k < kMostSettingKeys; ++k) {
            const std::string key = Format("CID%u_%d", static_cast<unsigned>(c), k);
            const std::string setting = reader.Text(Row(kSettingName, section, key));
            if (!setting.empty()) {
                (*map)[c].push_back(setting);
            }
        }
    }
}

// Keeps the complete answer in m_txVerifyIdxList and builds a CID lookup from part of it. The
// returned count covers the whole list, including rows that the lookup leaves out.
uint32_t CMmrfAptSmartCharV9::GetTxVerifyIdxSxInfoV9() {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetTxVerifyIdxSxInfoV9");
    m_txVerifyIdxList.clear();
    const bool answered =
        m_ratSel == 0 ? QueryLteDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &m_txVerifyIdxList)
                      : QueryNrDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &m_txVerifyIdxList);
    if (!answered) {
        FailWith(4004,
                 "support_en_dynamic_query_cfg not support or "
                 "DQ(E_EN_QUERY_V9_TX_VERIFY_IDX_INFO) fail");
    }
    m_cidToVerifyIdx.clear();
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : m_txVerifyIdxList) {
        // Rows of another kind do not enter the lookup; ParseTestConfig applies the same test when
        // it builds routes, so the two must stay in step. If a CID occurs in several rows of kind
        // 0, the last one sets the verify index.
        if (row.cidKind == 0) {
            m_cidToVerifyIdx[row.cid] = row.verifyIndex;
        }
    }
    return static_cast<uint32_t>(m_txVerifyIdxList.size());
}

// Fetches the records that carry the bandwidth block boundaries. They know nothing of CIDs here:
// ParseTestConfig joins them to the verify rows by verifyIndex, so both queries have to be done
// before a plan is built.
bool CMmrfAptSmartCharV9::GetTxHwInfoV9() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetTxHwInfoV9");
    m_txHwList.clear();
    const bool answered = m_ratSel == 0
                              ? QueryLteDynamicMdConfig(Owner(), kQueryTxHwInfo, &m_txHwList)
                              : QueryNrDynamicMdConfig(Owner(), kQueryTxHwInfo, &m_txHwList);
    if (!answered) {
        FailWith(4004, "support_en_dynamic_query_cfg not support or DQ(TX_HW_INFO) fail");
    }
    return true;
}

// Builds the plan of one setting and one CID from scratch. Stage 0 is the PA-bias search and stage
// 1 the VPA search. It needs the lists that ParseCalibrationConfig fetched from the phone.
void CMmrfAptSmartCharV9::ParseTestConfig(int stage, const std::string& setting, uint16_t cid) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseTestConfig");
    if (stage < 0 || stage >= 2) {
        FailWith(3000, "Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1);
    }
    Log(id, "stage: %s, settingName: %s, routeNo: %d", stage == 0 ? "PABias" : "VPA",
        setting.c_str(), cid);
    m_setCandidateOk = true;
    // These containers are emptied together because they refer to each other: the links inside the
    // bands hold indices into m_testCases, and m_testCaseFeBw runs parallel to it. Clearing one
    // alone would leave indices to cases of the setting before.
    m_bandList.clear();
    m_testCases.clear();
    m_testCaseFeBw.clear();
    m_paBiasSearchMap.clear();
    // This has to be known before the items are built, because each one takes a copy. The VPA
    // stage works with a single candidate.
    m_maxCandidateNum = stage == 0 ? GetMaxCandidateNum(setting) : 1;
    Log(id, "m_maxCandidateNum = %d", m_maxCandidateNum);

    BandEntry band;
    bool matched = false;
    // Each verify row of the CID becomes a route of its own within one band entry, so a CID with
    // two rows of kind 0 gives two routes. The band number is that of the last matching row.
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : m_txVerifyIdxList) {
        if (row.cidKind != 0 || row.cid != cid) {
            continue;
        }
        matched = true;
        band.band = row.band;
        RouteEntry route;
        route.cid = cid;
        const auto hw = std::find_if(m_txHwList.begin(), m_txHwList.end(), [&](const auto& h) {
            return h.verifyIndex == row.verifyIndex;
        });
        // A verify row without a hardware record still becomes a route, but one without items, so
        // no test case can be linked to it. If that holds for all routes, CheckTestCase refuses
        // the band.
        if (hw != m_txHwList.end()) {
            // The record holds five boundaries; a count beyond them is no description.
            if (hw->feBwBlockCount > kMostFeBwBlocks) {
                FailWith(4005, "%s: CID(%d) reports %d FE_BW blocks, at most %d",
                         "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseTestConfig", cid,
                         hw->feBwBlockCount, static_cast<int>(kMostFeBwBlocks));
            }
            for (uint16_t i = 0; i < hw->feBwBlockCount; ++i) {
                SearchItem item;
                item.verifyIdx = row.verifyIndex;
                item.feBwIdx = i;
                item.blockCount = hw->feBwBlockCount;
                // The phone gives upper boundaries only, so each block starts where the one before
                // it ends. Boundaries of 20000 and 60000 kHz give block 0 the range 0 to 20000 and
                // block 1 the range 20000 to 60000; ParseTestCaseSection decides which block owns
                // the shared edge.
                item.upperBwKhz = hw->feBwUpperBoundaryKhz[i];
                item.lowerBwKhz = i == 0 ? 0 : hw->feBwUpperBoundaryKhz[i - 1];
                item.maxCandidateNum = m_maxCandidateNum;
                item.maxPowerDbm = 23.0f;
                route.items.push_back(std::move(item));
            }
        }
        band.routes.push_back(std::move(route));
    }
    if (!matched) {
        FailWith(1002, "%s: CID(%d) invalid, please check cfg file",
                 "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseTestConfig", cid);
    }
    // The band has to be in the list before the test cases are parsed, because they look up their
    // band there. The common settings come before them too, since LTE TDD cases copy their frame
    // configuration from m_rfKpi. The check comes last, when all links exist.
    m_bandList.push_back(std::move(band));
    ParseCommonConfig(setting);
    ParseTestCaseConfig(setting);
    CheckTestCase();
}

// Reads a list of two numbers that must be complete. The numbers are parsed into a local copy, so
// a refused list leaves the caller's pair untouched and not half replaced.
void CMmrfAptSmartCharV9::ReadPair(const std::string& section, const char* key, double (&pair)[2]) {
    TIniFile& cfg = *Owner().GetCfg();
    const std::string text = RawText(&cfg, ErrorStatus(), kNumberPair, section, key);
    double values[2] = {pair[0], pair[1]};
    if (cfg.StringToDoubleArray(text.c_str(), values, 2) < 2) {
        FailWith(1002, "Cfg's [%s] (%s) value is invalid, need %d items", section.c_str(), key, 2);
    }
    pair[0] = values[0];
    pair[1] = values[1];
}

// Unlike ReadPair this only warns about a short list and lets the run go on. The numbers are
// parsed straight into the caller's table, without a copy in between.
void CMmrfAptSmartCharV9::ReadLimitTable(const std::string& section, const char* key,
                                         double (&table)[10]) {
    TIniFile& cfg = *Owner().GetCfg();
    const std::string text = RawText(&cfg, ErrorStatus(), kLimitTable, section, key);
    if (cfg.StringToDoubleArray(text.c_str(), table, 10) < 10) {
        LogWarning(GetHandleId(), "Cfg's [%s] (%s) value is invalid, need %d items",
                   section.c_str(), key, 10);
    }
}

void CMmrfAptSmartCharV9::ParseCommonConfig(const std::string& setting) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseCommonConfig");
    const std::string s = Section("%s APT Lab Tool RF KPI Meas Settings_%s", setting);
    Log(id, "Section Name: [%s]", s.c_str());
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    AptRfKpiSettings& k = m_rfKpi;
    // One row definition serves several 16-bit counters, each with its own key and default text.
    // The default is given as text because it takes the place of the cfg value before the
    // conversion.
    const auto u16 = [&](const char* key, const char* def) {
        return static_cast<uint16_t>(reader.Integer(Row(kU16Count, s, key, def)));
    };
    k.retryCount = static_cast<uint32_t>(reader.Integer(Row(kRetryCount, s, kRetryCount.key)));
    k.testAverageCount = u16("Test_Average_Count", "1");
    k.spurAverageCount = u16("Spur_Test_Average_Count", "1");
    k.spurExpectedPower =
        static_cast<int16_t>(reader.Integer(Row(kI16Value, s, "Spur_Test_Expected_Power")));
    k.spurMixerLevelOffset =
        static_cast<int16_t>(reader.Integer(Row(kI16Value, s, "Spur_Test_Mixer_Level_offset")));
    k.spurRbwKhz = static_cast<uint16_t>(reader.Integer(Row(kU16Value, s, "Spur_Test_RBW(1KHz)")));
    k.spurVbwKhz = static_cast<uint16_t>(reader.Integer(Row(kU16Value, s, "Spur_Test_VBW(1KHz)")));
    k.spurSweepTimeMs =
        static_cast<uint16_t>(reader.Integer(Row(kU16Value, s, "Spur_Sweep_Time(ms)")));
    k.desenseMeasCount = u16("De-sense_Test_Meas_Count", "1");
    k.desenseReportPeriod = u16("De-sense_Test_Report_Period", "1");
    k.desenseBerCriterion = reader.Real(Row(kBerCriterion, s, kBerCriterion.key));
    k.desenseDelay = u16("De-sense_Test_Delay", "500");
    Log(id, "m_rfKpiRetryCount = %d, testAvgCount = %d", k.retryCount, k.testAverageCount);
    ReadPair(s, "Spur_Test_FL_Scale", k.spurFlScale);
    ReadPair(s, "Spur_Test_FR_Scale", k.spurFrScale);
    // The offsets per channel bandwidth are read for LTE only; in an NR run these tables keep what
    // they held before.
    if (m_ratSel == 0) {
        for (size_t b = 0; b < 6; ++b) {
            ReadPair(s, Format("Spur_Test_CBW_%s_FL_offset", kLteCbw[b]).c_str(),
                     k.spurFlOffset[b]);
            ReadPair(s, Format("Spur_Test_CBW_%s_FR_offset", kLteCbw[b]).c_str(),
                     k.spurFrOffset[b]);
        }
    }
    k.tddCurrentMeasMode =
        static_cast<uint8_t>(reader.Integer(Row(kByteValue, s, "TDD Band Current Meas Mode")));
    // Both values are kept here for later: ParseTestCaseSection copies them into each LTE test
    // case whose band is TDD.
    k.tddConfig = static_cast<uint8_t>(reader.Integer(Row(kByteValue, s, "TDD Config", "3")));
    k.tddSfConfig = static_cast<uint8_t>(reader.Integer(Row(kByteValue, s, "TDD SF Config", "7")));
    ReadLimitTable(s, "Power Tolerance(dB)", k.powerTolerance);
    ReadLimitTable(s, "EUTRA Spec(dBc)", k.eutraSpec);
    ReadLimitTable(s, "UTRA1 Spec(dBc)", k.utra1Spec);
    ReadLimitTable(s, "UTRA2 Spec(dBc)", k.utra2Spec);
    for (int m = 0; m < 4; ++m) {
        // The keys count from 1 and the table from 0, so "SEM1 Margin Spec(dB)" fills row 0 and
        // SEM4 fills row 3.
        ReadLimitTable(s, Format("SEM%d Margin Spec(dB)", m + 1).c_str(), k.semMarginSpec[m]);
    }
    ReadLimitTable(s, "EVM Spec(%)", k.evmSpec);
    ReadLimitTable(s, "Current Spec(mA)", k.currentSpec);
    ReadLimitTable(s, "Spur Spec(dBm)", k.spurSpec);
    ReadLimitTable(s, "De-sense Spec(dB)", k.desenseSpec);
    m_deSenseRunFlag = false;
}

void CMmrfAptSmartCharV9::ParseTestCaseConfig(const std::string& setting) {
    Log(GetHandleId(), "%s() settingName: %s",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseTestCaseConfig", setting.c_str());
    // Every number up to the limit is tried, so the sections need not be numbered without gaps:
    // with sections 1 and 4 alone, both are read. A section that does not exist is passed over
    // without a message.
    for (uint16_t n = 1; n <= kMostTestCaseSections; ++n) {
        const std::string section = Format("%s APT Lab Tool RF KPI Meas NSFT Test Case_%d_%s",
                                           m_ratName, n, setting.c_str());
        if (Owner().GetCfg()->SectionExists(section.c_str())) {
            ParseTestCaseSection(section, n, 0, 0);
        }
    }
}

// Parses one section into a test case and links it to the search items whose band and bandwidth
// block it falls into. One case can be linked to several routes, which then share the stored
// record through its index.
void CMmrfAptSmartCharV9::ParseTestCaseSection(const std::string& section, uint16_t number, int cca,
                                               int deSense) {
    const uint32_t id = GetHandleId();
    Log(id, "%s() Test Case: %d, CCA: %d, De-Sence: %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ParseTestCaseSection", number, cca, deSense);
    Log(id, "SecName: %s, Test Case: %d, CCA: %d, De-Sence: %d", section.c_str(), number, cca,
        deSense);
    SmartCharTestCase record;
    m_util->SetPowerSupplySelected(PowerSupplySelected());
    m_util->ParseTestCaseFromFile(section.c_str(), number, cca != 0, &record);
    // For LTE TDD bands the common settings replace whatever the section parse left in these two
    // fields; other cases keep the parsed values.
    if (m_ratSel == 0 && m_util->IsDuplexTddMode(record.band)) {
        record.tddConfig = m_rfKpi.tddConfig;
        record.tddSpecialSubframe = m_rfKpi.tddSfConfig;
    }
    // The index is the size before the push, so it names the record about to be stored. The case
    // is stored even when its band is not in the plan, and m_testCaseFeBw grows with it: the two
    // lists must keep equal lengths, as one index serves both.
    const uint16_t index = static_cast<uint16_t>(m_testCases.size());
    m_testCases.push_back(record);
    m_testCaseFeBw.push_back(0);
    const auto band = std::find_if(m_bandList.begin(), m_bandList.end(),
                                   [&](const BandEntry& b) { return b.band == record.band; });
    if (band == m_bandList.end()) {
        return;
    }
    // The first uplink bandwidth is in MHz and the block boundaries are in kHz, so 20.0 becomes
    // 20000.
    const uint32_t khz = static_cast<uint32_t>(std::trunc(record.ulBandwidth[0] * 1000.0));
    for (RouteEntry& route : band->routes) {
        for (SearchItem& item : route.items) {
            // The lower edge is excluded and the upper one included, so with boundaries of 20000
            // and 60000 kHz a 20 MHz case belongs to block 0 and a 30 MHz case to block 1. With
            // rising boundaries that gives at most one block a route. A bandwidth of zero or one
            // above the last boundary gets no link. The break leaves just the items, so the other
            // routes are still tried.
            if (item.lowerBwKhz < khz && khz <= item.upperBwKhz) {
                TestCaseLink link;
                link.testCaseIdx = index;
                // Both lists get a slot for each sub-case, enabled or not, so that one index k
                // serves the sub-cases, the candidate groups and the blanks alike. The zeros are
                // placeholders; GetPaBiasCwInfo fills in the blank indices for enabled sub-cases.
                link.candidateGroupIdx.assign(record.subCases.size(), 0);
                link.paBlankIdx.assign(record.subCases.size(), 0);
                item.links.push_back(std::move(link));
                m_testCaseFeBw[index] = item.feBwIdx;
                Log(id, "Test Case: %d => band: %d, comp_route: %d, FEBW: %d, UL_BW(MHz): %.1f",
                    number, band->band, route.cid, item.feBwIdx, record.ulBandwidth[0]);
                break;
            }
        }
    }
}

void CMmrfAptSmartCharV9::CheckTestCase() {
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::CheckTestCase";
    Log(GetHandleId(), "%s()", method);
    for (const BandEntry& band : m_bandList) {
        // Only cases linked to an item count here. A case that is enabled in the cfg file but
        // whose bandwidth fits no block does not save the band from being refused. A band without
        // any current measurement gets a warning and may go on.
        bool enabled = false;
        bool current = false;
        for (const RouteEntry& route : band.routes) {
            for (const SearchItem& item : route.items) {
                for (const TestCaseLink& link : item.links) {
                    for (const SmartCharSubCase& sub : m_testCases[link.testCaseIdx].subCases) {
                        enabled = enabled || sub.enabled != 0;
                        current = current || (sub.enabled != 0 && sub.currentBitMap != 0);
                    }
                }
            }
        }
        if (!enabled) {
            FailWith(1002, "%s: Band(%d) has no RF KPI test case, please check cfg file", method,
                     band.band);
        }
        if (!current) {
            LogWarning(GetHandleId(),
                       "%s: Band(%d) must enable [Current Test Bit Map], please check cfg file",
                       method, band.band);
        }
    }
}

// Turns a text such as "1.0V" into a level in steps of 0.1 V, here 10. The exception of the
// conversion becomes a flag, so each caller can decide how serious a bad level is: some end the
// run, while InitVpaSearchInfo logs it and goes on. The flag pointer must not be null.
uint8_t CMmrfAptSmartCharV9::Dc2dcLevelOf(const std::string& token, bool* ok) const {
    try {
        *ok = true;
        return static_cast<uint8_t>(GetDc2dcLevelValueByOptions(token.c_str(), 0));
    } catch (const CQuorErrorStatus&) {
        *ok = false;
        return 0;
    }
}

// Reads the tuning values that a setting imposes on all its items and works out the highest gear
// in use. InitVpaSearchInfo and the candidate reading depend on that gear limit, so this has to
// run before them.
void CMmrfAptSmartCharV9::GetTuningInfoFromCfg(int stage, const std::string& setting) {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetTuningInfoFromCfg";
    Log(id, "%s()", method);
    TIniFile& cfg = *Owner().GetCfg();
    const std::string s = Section("%s APT Lab Tool tuning data_%s", setting);
    if (!cfg.SectionExists(s.c_str())) {
        FailWith(1002, "%s: Section: %s doesn't exist", method, s.c_str());
    }
    Log(id, "Get Cfg File Section Name: [%s]", s.c_str());
    const char* prfKey = "Pa Control Prf";
    const std::string prfText = RawText(&cfg, ErrorStatus(), kTuningPrf, s);
    double prf[kGears] = {};
    if (cfg.StringToDoubleArray(prfText.c_str(), prf, kGears) < static_cast<int>(kGears)) {
        FailWith(1002, "%s: Number of %s is not equal to %d @ [%s]", method, prfKey,
                 static_cast<int>(kGears), s.c_str());
    }
    for (size_t g = 0; g < kGears; ++g) {
        int16_t q5 = 0;
        // Negative values are refused as well as those that do not fit, because the field is
        // unsigned. The unit is 1/32 dB: 1.09375 is stored as 35, and the log divides by 32 to
        // show the value again.
        if (!ToQ5(prf[g], &q5) || q5 < 0) {
            FailWith(1002, "Section:[%s], Keyword:%s, value:%s", s.c_str(), prfKey,
                     prfText.c_str());
        }
        m_tuningPrf[g] = static_cast<uint16_t>(q5);
        Log(id, "gearIdx: %d, tuning prf: %f", static_cast<int>(g), m_tuningPrf[g] / 32.0);
    }
    // Each setting has its own gear range: a wider one of an earlier setting does not carry over.
    m_maxGearIdx = 0;
    const std::string qamText = RawText(&cfg, ErrorStatus(), kQam256Usage, s);
    uint8_t qam[kGears] = {};
    cfg.StringToByteArray(qamText.c_str(), qam, kGears);
    for (size_t g = 0; g < kGears; ++g) {
        m_qam256Usage[g] = qam[g];
        // The limit is the highest gear whose 256QAM mark is 0. Marks of 0,0,0,0,0,0,0,0,1,1 give
        // 7, so gears 8 and 9 take no part in the search. A 0 behind a 1 still raises the limit,
        // as the loop does not stop at the first mark.
        if (qam[g] == 0 && m_maxGearIdx < g) {
            m_maxGearIdx = static_cast<uint8_t>(g);
        }
        Log(id, "gearIdx: %d, 256QamUsed: %d", static_cast<int>(g), qam[g]);
    }
    ConfigReader reader(&cfg, ErrorStatus());
    m_paSectionUsed =
        static_cast<uint8_t>(reader.Integer(Row(kPaSectionNumber, s, kPaSectionNumber.key)));
    Log(id, "m_paSectionUsed = %d", m_paSectionUsed);
    // Gears count from 0, so the last one covered by the PA sections is their number less one. A
    // limit of 7 stays 7 with 8 sections and drops to 5 with 6 sections.
    if (m_maxGearIdx > m_paSectionUsed - 1) {
        m_maxGearIdx = static_cast<uint8_t>(m_paSectionUsed - 1);
    }
    Log(id, "m_maxGearIdx = %d", m_maxGearIdx);
    // The candidates are read last because their loop runs up to the gear limit settled just
    // above. The VPA stage has no use for them.
    if (stage == 0) {
        GetPaBiasSearchConfig(setting);
        ShowPaBiasSearchConfig();
    }
}

// Fills the candidate map from number 1 on. Number 0 is left free, since GetPaBiasCwInfo puts the
// phone's own words there; as this method clears the map, that entry exists only once the phone
// has been read afterwards.
void CMmrfAptSmartCharV9::GetPaBiasSearchConfig(const std::string& setting) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetPaBiasSearchConfig");
    m_paBiasSearchMap.clear();
    TIniFile& cfg = *Owner().GetCfg();
    const std::string s = Section("%s APT Lab Tool tuning data_%s", setting);
    if (!cfg.SectionExists(s.c_str())) {
        FailWith(1002, "APT SMART CHAR section: %s doesn't exist", s.c_str());
    }
    for (uint16_t c = 1; c <= m_maxCandidateNum; ++c) {
        // A fresh candidate starts with all words and levels at zero, so gears above the limit
        // stay zero and carry nothing over from the candidate before.
        PaBiasCandidate candidate;
        for (uint8_t g = 0; g <= m_maxGearIdx; ++g) {
            const std::string key = Format("PA_Bias_Search_Range_G%d_%d", g, c);
            const std::string text = RawText(&cfg, ErrorStatus(), kSearchRange, s, key);
            const std::vector<std::string> tokens = WordsOf(cfg, text, 2 * kCwPairs);
            GearCodeWords& words = candidate.gears[g];
            std::string longToken;
            const CwParse parsed = ParseGearCodeWords(tokens, &words, &longToken);
            // Mends a word longer than its nine-character buffer, which would overflow it: it
            // is refused as the list's missing items are.
            if (parsed == CwParse::kLongToken || parsed == CwParse::kBadToken) {
                FailWith(1002, "Cfg's [%s] (%s) value is invalid, need %d items", s.c_str(),
                         key.c_str(), static_cast<int>(2 * kCwPairs));
            }
            if (parsed == CwParse::kDuplicateAddress) {
                FailWith(1002,
                         "Duplicate CW adress, please check Cfg's [PA_Bias_Search_Range_G%d_%d] "
                         "value and retry",
                         g, c);
            }
            for (size_t j = 0; j < kCwPairs; ++j) {
                Log(id, "adress[%d] = 0x%X, data[%d] = 0x%X", static_cast<int>(j), words.address[j],
                    static_cast<int>(j), words.data[j]);
            }
            const std::string vpaKey = Format("PA_Bias_Search_Range_Vpa_G%d_%d", g, c);
            const std::string vpaText = RawText(&cfg, ErrorStatus(), kSearchRangeVpa, s, vpaKey);
            // From candidate 2 on, the text "0.9V" means the level of the same gear in the
            // candidate before. With "1.2V" for candidate 1 and "0.9V" for candidate 2, both get
            // 12; if candidate 3 says "0.9V" too, it also gets 12. The comparison is on the exact
            // text, so another spelling goes through the normal conversion.
            if (c >= 2 && vpaText == "0.9V") {
                words.vpa = m_paBiasSearchMap[static_cast<uint16_t>(c - 1)].gears[g].vpa;
            } else {
                bool ok = false;
                words.vpa = Dc2dcLevelOf(vpaText, &ok);
                if (!ok) {
                    FailWith(1002, "[%s] %s %s", s.c_str(), vpaKey.c_str(), kVpaFormatError);
                }
            }
        }
        // Stored at the end of each round, because the next candidate may look up its levels here.
        m_paBiasSearchMap[c] = candidate;
    }
}

void CMmrfAptSmartCharV9::ShowPaBiasSearchConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ShowPaBiasSearchConfig");
    for (const auto& [c, candidate] : m_paBiasSearchMap) {
        Log(id, "m_paBiasSearchMap[%d]", c);
        for (uint8_t g = 0; g <= m_maxGearIdx && g < kGears; ++g) {
            const GearCodeWords& w = candidate.gears[g];
            for (size_t j = 0; j < kCwPairs; ++j) {
                Log(id, "gear = %d, adress[%d] = 0x%08X, data[%d] = 0x%08X, vpa = %.1fV", g,
                    static_cast<int>(j), w.address[j], static_cast<int>(j), w.data[j],
                    w.vpa / 10.0);
            }
        }
    }
}

void CMmrfAptSmartCharV9::InitVpaSearchInfo(const std::string& setting, size_t b, size_t r,
                                            size_t i) {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::InitVpaSearchInfo";
    Log(id, "%s()", method);
    TIniFile& cfg = *Owner().GetCfg();
    const std::string s = Section("%s APT Lab Tool tuning data_%s", setting);
    Log(id, "Get Section Name: [%s]", s.c_str());
    SearchItem& item = m_bandList[b].routes[r].items[i];
    // Reads one list of ten levels. Gears above the limit are set to 0 whatever the text says, and
    // a word that is absent or malformed is logged and also leaves 0. Words are matched to gears
    // by position, so leaving one out shifts those behind it.
    const auto read = [&](const ConfigRow& row, uint8_t(&out)[kGears]) {
        const char* key = row.key;
        const std::string text = RawText(&cfg, ErrorStatus(), row, s);
        Log(id, "%s = %s", key, text.c_str());
        const std::vector<std::string> words = WordsOf(cfg, text, kGears);
        if (words.size() < kGears) {
            LogError(id, "%s: Number of %s is not equal to %d @ [%s]", method, key,
                     static_cast<int>(kGears), s.c_str());
        }
        for (size_t g = 0; g < kGears; ++g) {
            out[g] = 0;
            if (g > m_maxGearIdx || g >= words.size()) {
                continue;
            }
            bool ok = false;
            out[g] = Dc2dcLevelOf(words[g], &ok);
            if (!ok) {
                LogError(id, "%s: [%s] %s %s", method, s.c_str(), key, kVpaFormatError);
            }
        }
    };
    read(kVpaSearchMin, item.vpaMin);
    for (size_t g = 0; g < kGears; ++g) {
        Log(id, "gearIdx = %d, vpa min = %d", static_cast<int>(g), item.vpaMin[g]);
    }
    read(kVpaSearchMax, item.vpaMax);
    for (size_t g = 0; g < kGears; ++g) {
        Log(id, "gearIdx = %d, vpa max = %d", static_cast<int>(g), item.vpaMax[g]);
    }
    // Equal bounds pass and a minimum above the maximum is refused. This also catches part of the
    // words that were just logged: a malformed maximum reads as 0 and fails against any minimum
    // above 0. Gears above the limit hold 0 in both lists and are not looked at.
    for (size_t g = 0; g <= m_maxGearIdx && g < kGears; ++g) {
        if (item.vpaMin[g] > item.vpaMax[g]) {
            FailWith(1002, "%s, %s (%d) values should be > %s (%d) values @ [%s]", method,
                     "Vpa_Search_Max", item.vpaMax[g], "Vpa_Search_Min", item.vpaMin[g], s.c_str());
        }
    }
}

void CMmrfAptSmartCharV9::GetMaxPrf() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetMaxPrf");
    for (BandEntry& band : m_bandList) {
        for (RouteEntry& route : band.routes) {
            for (SearchItem& item : route.items) {
                // Without the query the item gets a fixed 23 dBm, the same value it was built
                // with, so the rest of the run has a limit in either case.
                if (!m_powerAgent->IsPerRouteMaxPrfQuerySupported()) {
                    item.maxPowerDbm = 23.0f;
                    continue;
                }
                // The agent wants the verify index and not the CID, and the bandwidth in MHz, so a
                // boundary of 20000 kHz is passed as 20.0. A CID without a verify row falls back
                // to index 0.
                const auto verify = m_cidToVerifyIdx.find(route.cid);
                const uint16_t path = verify != m_cidToVerifyIdx.end() ? verify->second : 0;
                item.maxPowerDbm = m_powerAgent->TranslateTxPower(
                    path, item.upperBwKhz / 1000.0, CMmrfAdjustedTxPowerAgent::kMaxPowerMarker);
            }
        }
    }
}

// Counts candidates from 1 and stops at the first number for which no gear has a search range, so
// with ranges for 1, 2 and 4 the result is 2. One gear is enough to count a candidate here,
// although GetPaBiasSearchConfig later wants ten words from every gear up to the limit. It relies
// on a key that does not exist reading as empty text.
uint16_t CMmrfAptSmartCharV9::GetMaxCandidateNum(const std::string& setting) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetMaxCandidateNum");
    TIniFile& cfg = *Owner().GetCfg();
    const std::string s = Section("%s APT Lab Tool tuning data_%s", setting);
    for (uint16_t n = 1; n <= kMostCandidates; ++n) {
        bool any = false;
        for (size_t g = 0; g < kGears && !any; ++g) {
            const std::string key = Format("PA_Bias_Search_Range_G%d_%d", static_cast<int>(g), n);
            any = !RawText(&cfg, ErrorStatus(), kSearchRange, s, key).empty();
        }
        if (!any) {
            return static_cast<uint16_t>(n - 1);
        }
    }
    return kMostCandidates;
}

// ---- tuning data ----

size_t CMmrfAptSmartCharV9::PopulateValues(int stage, const std::string& setting) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::PopulateValues");
    // This comes before the items because their VPA bounds are read up to the gear limit it works
    // out. The value returned below is the number of bands, not of items.
    GetTuningInfoFromCfg(stage, setting);
    ForEachItemWithTests([&](size_t b, size_t r, size_t i, RouteEntry&, SearchItem&) {
        PopulateIniByBandRouteBw(setting, b, r, i);
    });
    return m_bandList.size();
}

// Reading and writing the ini file both take the name from here, so a record goes back to the
// section it came from as long as the purify flag does not change in between. Band 3, CID 5 and
// block 0 of LTE give "LTE BAND3 CID5 BW0 TPC", with " Tuning Data" behind it in the purify flow.
std::string CMmrfAptSmartCharV9::GetTpcSectionName(uint16_t band, uint16_t cid,
                                                   uint16_t feBwIdx) const {
    const std::string name = m_isPurifyFlow ? Format("%s %s%d CID%d BW%d TPC Tuning Data",
                                                     m_ratName, m_bandWord, band, cid, feBwIdx)
                                            : Format("%s %s%d CID%d BW%d TPC", m_ratName,
                                                     m_bandWord, band, cid, feBwIdx);
    Log(GetHandleId(), "Get Section Name: [%s]", name.c_str());
    return name;
}

void CMmrfAptSmartCharV9::PopulateIniByBandRouteBw(const std::string& setting, size_t b, size_t r,
                                                   size_t i) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::PopulateIniByBandRouteBw");
    const BandEntry& band = m_bandList[b];
    const RouteEntry& route = band.routes[r];
    SearchItem& item = m_bandList[b].routes[r].items[i];
    Log(id, "band: %d, comp_route: %d, routeIndex: %d, FE_BW: %d, blkNum: %d", band.band, route.cid,
        route.routeIdx, item.feBwIdx, item.blockCount);
    // InitPartialCommand appends to both lists, so without the clearing a second call would leave
    // an old record in front, and SetTuningDataV9r takes the front one.
    item.working.clear();
    item.saved.clear();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ConstructSetPartialCommandReq");
    const std::string section = GetTpcSectionName(band.band, route.cid, item.feBwIdx);
    InitPartialCommand(section, b, r, i);
    InitVpaSearchInfo(setting, b, r, i);
}

// Reads one TPC section of the ini file into a complete record and stores it twice in the search
// item. Nothing is stored until all values are accepted, so a refused section leaves the item
// without a record.
void CMmrfAptSmartCharV9::InitPartialCommand(const std::string& section, size_t b, size_t r,
                                             size_t i) {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::InitPartialCommand";
    Log(id, "%s()", method);
    TIniFile& ini = *Owner().GetIni();
    ConfigReader reader(&ini, ErrorStatus(), 2002);
    const char* s = section.c_str();
    TpcTuningRecord record;
    record.band = m_bandList[b].band;
    record.temperatureIndex = static_cast<uint8_t>(
        reader.Integer(Row(kIniTemperatureIndex, section, kIniTemperatureIndex.key)));
    record.paSectionNumber = static_cast<uint8_t>(
        reader.Integer(Row(kIniPaSectionNumber, section, kIniPaSectionNumber.key)));
    record.paModeNumber =
        static_cast<uint8_t>(reader.Integer(Row(kIniPaModeNumber, section, kIniPaModeNumber.key)));
    const auto bytes = [&](const ConfigRow& row, uint8_t* out, int count) {
        ini.StringToByteArray(RawText(&ini, ErrorStatus(), row, section).c_str(), out, count);
    };
    // Values in dB become 1/32 dB; one that does not fit its 16-bit field is refused.
    const auto q5List = [&](const std::string& key, const char* def, int16_t* out, int count) {
        const std::string text = RawText(&ini, ErrorStatus(), kIniQ5List, section, key, def);
        std::vector<float> values(static_cast<size_t>(count), 0.0f);
        ini.StringToFloatArray(text.c_str(), values.data(), count);
        for (int n = 0; n < count; ++n) {
            // The fraction is cut toward zero: -1.5 becomes -48, and 0.99 becomes 31. The field
            // ends at 32767, so 1024 dB, which would be 32768, is refused, while -1024 just fits.
            if (!ToQ5(values[static_cast<size_t>(n)], &out[n])) {
                FailWith(2002, "Section:[%s], Keyword:%s, value:%s", s, key.c_str(), text.c_str());
            }
        }
    };
    uint8_t paMode[kGears] = {};
    bytes(kIniPaModeMap, paMode, kGears);
    const char* dcKey = kIniDc2dcLevel.key;
    const std::vector<std::string> levels =
        WordsOf(ini, RawText(&ini, ErrorStatus(), kIniDc2dcLevel, section), kGears);
    uint8_t qam[kGears] = {};
    bytes(kIniQam256Usage, qam, kGears);
    int16_t prf[kGears] = {};
    q5List("Pa control prf", "0,0,0,0,0,0,0,0,0,0", prf, kGears);
    int16_t paGain[kGears] = {};
    q5List("Pa control pa gain", "0,0,0,0,0,0,0,0,0,0", paGain, kGears);
    for (size_t g = 0; g < kGears; ++g) {
        TpcGearRecord& gear = record.gears[g];
        gear.paMode = paMode[g];
        gear.qam256Usage = qam[g];
        gear.prf = prf[g];
        gear.paGain = paGain[g];
        // Only gears covered by the section's PA section number need a readable level; those
        // beyond it keep 0, so the list may be shorter than ten. The flag first says whether there
        // is a word at all, and the conversion may then turn it to false.
        if (g < record.paSectionNumber) {
            bool ok = g < levels.size();
            gear.dc2dcLevel = ok ? Dc2dcLevelOf(levels[g], &ok) : 0;
            if (!ok) {
                FailWith(1002, "%s: [%s] %s %s", method, s, dcKey, kVpaFormatError);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        q5List(Format("Tx compensation power detector coupler loss %d", c), "0.0",
               &record.couplerLoss[c], 1);
    }
    ini.StringToUIntArray(RawText(&ini, ErrorStatus(), kIniPaGainFrequencies, section).c_str(),
                          record.paGainFrequencyKhz, kPaGainFrequencies);
    uint8_t prfIdx[kPaModes] = {};
    bytes(kIniPaModePrfIdx, prfIdx, kPaModes);
    const char* sixteen = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    const char* eight = "0,0,0,0,0,0,0,0";
    for (size_t m = 0; m < kPaModes; ++m) {
        TpcPaModeRecord& mode = record.paModes[m];
        const int n = static_cast<int>(m);
        mode.prfIdx = prfIdx[m];
        q5List(Format("Tx compensation pa gain pa %d", n), sixteen, mode.paGainComp, 16);
        q5List(Format("Temperature Offset pa gain pa %d", n), eight, mode.paGainTempOffset, 8);
        q5List(Format("Tx compensation power detector pa %d", n), sixteen, mode.pdComp, 16);
        q5List(Format("Temperature Offset Power detector pa %d", n), eight, mode.pdTempOffset, 8);
    }
    SearchItem& item = m_bandList[b].routes[r].items[i];
    // The two copies start out equal. The search and UpdateTuningDataFromCfg change the working
    // one, and the saved one keeps the values of the ini file for a later revert.
    item.working.push_back(record);
    item.saved.push_back(record);
}

void CMmrfAptSmartCharV9::UpdateTuningDataFromCfg() {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::UpdateTuningDataFromCfg");
    ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry&, SearchItem& item) {
        for (TpcTuningRecord& record : item.working) {
            for (size_t g = 0; g < kGears; ++g) {
                // The cast back to a signed field loses nothing, because GetTuningInfoFromCfg let
                // through only values from 0 to 32767. The saved records are not touched, so a
                // revert also takes back these cfg values.
                record.gears[g].prf = static_cast<int16_t>(m_tuningPrf[g]);
                record.gears[g].qam256Usage = m_qam256Usage[g];
            }
            record.paSectionNumber = m_paSectionUsed;
        }
    });
}

E_INI_FILE_ERROR_T CMmrfAptSmartCharV9::UpdateCfgCommonBand() {
    TIniFile& cfg = *Owner().GetCfg();
    const std::string section = Format("%s Common", m_ratName);
    // An empty plan writes band 0. The value returned is that of the second write, whose text is
    // fixed for each RAT and does not depend on the band.
    const uint16_t band = m_bandList.empty() ? 0 : m_bandList.front().band;
    cfg.WriteInteger(section.c_str(), Format("%s_BAND", m_ratName).c_str(), band);
    return m_ratSel == 0 ? cfg.WriteString(section.c_str(), "LTE_DOMAIN_MODE", "FDD")
                         : cfg.WriteString(section.c_str(), "NR_n77_CENTRAL_FREQ(1KHz)", "3600000");
}

// Mode 0 writes the working records as they stand, and mode 1 first puts the saved ones back. The
// ini file is written in both flows; the phone is addressed directly in the purify flow only.
// Level changes made by UpdateTuningVpa stay in memory until this runs.
void CMmrfAptSmartCharV9::SetTpcData(uint32_t updateCalFileMode) {
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetTpcData";
    Log(GetHandleId(), "%s()", method);
    if (updateCalFileMode >= 2) {
        FailWith(3000, "%s: Invalid parameter: update_cal_file_mode(%d), should be 0 ~ %d", method,
                 static_cast<int>(updateCalFileMode), 1);
    }
    WriteTuningDataToIni(updateCalFileMode);
    if (m_isPurifyFlow) {
        SetTuningDataV9r(updateCalFileMode);
        DownloadTuningDataToFlashV9r();
    }
}

void CMmrfAptSmartCharV9::WriteTuningDataToIni(uint32_t updateCalFileMode) {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::WriteTuningDataToIni";
    Log(id, "%s()", method);
    TIniFile& ini = *Owner().GetIni();
    ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry& route, SearchItem& item) {
        const std::string section =
            GetTpcSectionName(m_bandList.front().band, route.cid, item.feBwIdx);
        if (updateCalFileMode == 1) {
            Log(id, "%s(), Revert Prf and VPA setting", method);
            // The revert replaces the working records themselves and not just the text written, so
            // whatever follows starts from the original levels and Prf values again.
            item.working = item.saved;
        }
        // All records of an item go to the same section, so with more than one the last would
        // remain. InitPartialCommand gives each item a single record.
        for (const TpcTuningRecord& record : item.working) {
            const std::string levels = Dc2dcLevelText(record.gears);
            const std::string prf = PrfText(record.gears);
            const std::vector<std::string> growingLevels = GrowingGearTexts(levels);
            for (size_t g = 0; g < growingLevels.size(); ++g) {
                Log(id, "gearIdx: %d, VPA: %s", static_cast<int>(g), growingLevels[g].c_str());
            }
            const std::vector<std::string> growingPrf = GrowingGearTexts(prf);
            for (size_t g = 0; g < growingPrf.size(); ++g) {
                Log(id, "gearIdx: %d, prf: %s", static_cast<int>(g), growingPrf[g].c_str());
            }
            ini.WriteString(section.c_str(), "Pa control dc2dc level", levels.c_str());
            ini.WriteString(section.c_str(), "Pa control prf", prf.c_str());
            std::string qam;
            for (const TpcGearRecord& gear : record.gears) {
                // The comma goes in front of each mark but the first, so the list has none at the
                // end. Any non-zero usage is written as 1: usages 0, 0 and 2 give "0,0,1".
                qam += (qam.empty() ? "" : ",") + std::string(gear.qam256Usage != 0 ? "1" : "0");
            }
            ini.WriteString(section.c_str(), "256QAM usage", qam.c_str());
            ini.WriteInteger(section.c_str(), "Pa section number", record.paSectionNumber);
        }
    });
}

// Rebuilds the map of entries to download from the first working record of each item. The revert
// is repeated here, so this step does not depend on the ini file having been written before it;
// doing it twice gives the same record.
void CMmrfAptSmartCharV9::SetTuningDataV9r(uint32_t updateCalFileMode) {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetTuningDataV9r";
    Log(id, "%s()", method);
    m_tuningData.clear();
    ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry& route, SearchItem& item) {
        if (item.working.empty()) {
            return;
        }
        if (updateCalFileMode == 1 && !item.saved.empty()) {
            Log(id, "%s(), Revert Prf and VPA setting", method);
            item.working.front() = item.saved.front();
        }
        // The map is keyed by the CID alone, so there is one entry for each CID. When several
        // items share a CID, the one visited last provides it.
        m_tuningData[route.cid] = TuningEntryOf(item.working.front());
    });
}

void CMmrfAptSmartCharV9::DownloadTuningDataToFlashV9r() {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::DownloadTuningDataToFlashV9r");
    // The entries are split because a request holds a limited number: at 465 each, 500 entries go
    // out as 465 and 35. The request lives on the heap, which keeps the large table off the stack.
    for (const auto& chunk : TuningChunks(m_tuningData)) {
        auto request = std::make_unique<MmrfTuningSetRequest>();
        std::memset(request.get(), 0, sizeof *request);
        for (const auto& [cid, entry] : chunk) {
            // The zeroed request starts with a count of 0, so the count is the next free slot and,
            // after the loop, the number of filled ones. Without the memset the first entry would
            // land at a random index.
            MmrfTuningSetEntry& slot = request->entries[request->cidCount++];
            slot.calIndex = cid;
            std::memcpy(slot.record, &entry, sizeof slot.record);
        }
        // The first refused request ends the download; the chunks before it have been sent by
        // then.
        if (!ExecuteSetTrxTuningDataCmdV9r(request.get())) {
            Fail(4003, "QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r");
        }
    }
}

// Sends one filled request and answers whether the phone took it. The RAT and the type are set
// here, so the caller supplies just the entries and their count.
bool CMmrfAptSmartCharV9::ExecuteSetTrxTuningDataCmdV9r(MmrfTuningSetRequest* request) {
    const uint32_t id = GetHandleId();
    request->rat = m_ratSel;
    request->trxType = 0;
    MmrfTuningSetConfirm confirm{};
    // Handed back: a refusal is the download's 4003, not the command's 4001.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r(
        static_cast<int>(id), kCommandTimeoutMs, request, &confirm);
    if (result != 0) {
        LogError(id, "QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r() with error. status_msg: %s",
                 TargetErrorText(result));
        return false;
    }
    // A command that went through can still be refused by the phone, so its status is checked
    // apart from the call's result. Both cases return false and end as the same error in the
    // caller.
    if (confirm.status != 0) {
        LogError(id, "ExecuteSetTrxTuningDataCmdV9r failed! status = %d", confirm.status);
        return false;
    }
    Log(id, "ExecuteSetTrxTuningDataCmdV9r OK! status = %d", confirm.status);
    return true;
}

// ---- PA-bias code words ----

const SmartCharSubCase* CMmrfAptSmartCharV9::EnabledSubCase(const TestCaseLink& link,
                                                            size_t k) const {
    // An index out of range and a disabled sub-case both give null, so callers skip them with one
    // test. The pointer leads into m_testCases and is good only until that list changes.
    const SmartCharTestCase& testCase = m_testCases[link.testCaseIdx];
    if (k >= testCase.subCases.size() || testCase.subCases[k].enabled == 0) {
        return nullptr;
    }
    return &testCase.subCases[k];
}

void CMmrfAptSmartCharV9::GetPaBiasCwInfo() {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetPaBiasCwInfo";
    Log(id, "%s()", method);
    // The count is zeroed at the start and set as the last step, after the phone's answer is
    // stored. If anything fails on the way, the table counts as empty instead of half filled.
    m_paBlankCount = 0;
    std::memset(m_paBlankTable.get(), 0, sizeof(PaCwInfo) * kPaBlankTable);
    Log(id, "paBlank, pa_bias_idx, bw_idx, sub_band_idx");
    PaBlankList blanks;
    ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry&, SearchItem& item) {
        for (TestCaseLink& link : item.links) {
            for (size_t k = 0; k < link.candidateGroupIdx.size(); ++k) {
                if (EnabledSubCase(link, k) == nullptr) {
                    continue;
                }
                // The candidate groups must have been built before this call: a link whose group
                // number lies beyond the list is refused, and even the initial 0 needs at least
                // one group.
                const uint16_t groupIdx = link.candidateGroupIdx[k];
                if (groupIdx >= m_candidateGroups.size()) {
                    FailWith(3000, "%s: candidate group %d of a test case is unknown", method,
                             groupIdx);
                }
                const CandidateGroup& group = m_candidateGroups[groupIdx];
                const size_t before = blanks.Count();
                const int p = blanks.IndexOf(group.paBiasIdx, group.bwIdx, group.subBandIdx);
                // The set request's table takes 182 blanks; one more would be lost there.
                if (p < 0) {
                    FailWith(1002, "%s: paBlank[] exceeds max size(%d)", method,
                             static_cast<int>(kPaBlankTable));
                }
                // A blank is entered only when the list has grown. Two sub-cases that both use
                // bias 1, bandwidth 0 and sub-band 2 share index 0, and the second adds nothing.
                // List and table keep the same order, so the index holds for both.
                if (blanks.Count() > before) {
                    m_paBlankTable[p].blank = blanks.At(static_cast<size_t>(p));
                    Log(id, "%3d, %3d, %3d, %3d", p, group.paBiasIdx, group.bwIdx,
                        group.subBandIdx);
                }
                // SetPaBiasCwInfo finds the blank of a sub-case through this index, so it has to
                // be preceded by this method for the same plan.
                link.paBlankIdx[k] = static_cast<uint16_t>(p);
            }
        }
    });
    PaCwGetReq header{};
    header.rat = m_ratSel;
    header.blankCount = static_cast<uint32_t>(blanks.Count());
    std::vector<PaCwBlank> body(kGetBlanks);
    // The request body is longer than the table, so a list that IndexOf kept within the table fits
    // here. The header's count tells the phone how many entries are filled, and the answer comes
    // back in the same order.
    for (size_t p = 0; p < blanks.Count(); ++p) {
        body[p] = blanks.At(p);
    }
    PaCwGetCnfHeader confirmHeader{};
    std::vector<PaCwGetCnfEntry> confirm(kGetBlanks);
    Calls().QUOR_MMRf_EnGetPaBiasCw_V9_r(static_cast<int>(id), kCommandTimeoutMs, &header,
                                         body.data(), &confirmHeader, confirm.data());
    Log(id, "==== Get PA Data Information ====");
    Log(id,
        "paBlank, gearIdx, adress0, data0, adress1, data1, adress2, data2, adress3, data3, "
        "adress4, data4");
    // Entry 0 of the candidate map stands for the words found on the phone, so
    // GetCandidateCWString can show them like any candidate. All blanks write into the same entry,
    // so after the loop it holds the words of the last one.
    PaBiasCandidate& targetWords = m_paBiasSearchMap[0];
    for (size_t p = 0; p < blanks.Count(); ++p) {
        for (size_t g = 0; g < kGears; ++g) {
            const PaCwPair(&pairs)[kCwPairs] = confirm[p].pairs[g];
            for (size_t j = 0; j < kCwPairs; ++j) {
                PaCwSlot& slot = m_paBlankTable[p].slots[g][j];
                slot.address = pairs[j].address;
                slot.data = pairs[j].data;
                slot.update = 0;
                targetWords.gears[g].address[j] = pairs[j].address;
                targetWords.gears[g].data[j] = pairs[j].data;
            }
            Log(id, "%3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d",
                static_cast<int>(p), static_cast<int>(g), pairs[0].address, pairs[0].data,
                pairs[1].address, pairs[1].data, pairs[2].address, pairs[2].data, pairs[3].address,
                pairs[3].data, pairs[4].address, pairs[4].data);
        }
    }
    m_paBlankCount = blanks.Count();
}

void CMmrfAptSmartCharV9::InitialCwReqPeer() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::InitialCwReqPeer");
    // Only the update marks are cleared, over the whole table; addresses and data stay, because
    // they mirror what the phone holds and the next merge compares against them. Marks left from
    // the call before would flag words that this request does not change.
    for (size_t p = 0; p < kPaBlankTable; ++p) {
        for (auto& gear : m_paBlankTable[p].slots) {
            for (PaCwSlot& slot : gear) {
                slot.update = 0;
            }
        }
    }
}

// Merges a candidate into the blanks of all enabled sub-cases and sends the table. With the final
// flag the candidate number is ignored and each gear takes its own choice from m_finalCandidate.
// It returns false, before anything is sent, when the candidate's addresses do not match those of
// the phone.
bool CMmrfAptSmartCharV9::SetPaBiasCwInfo(uint16_t candidateIdx, bool finalFlag) {
    const uint32_t id = GetHandleId();
    Log(id, "%s() candidateIdx = %d, finalFlag = %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetPaBiasCwInfo", candidateIdx,
        finalFlag ? 1 : 0);
    if (m_paBlankCount > kPaBlankTable - 1) {
        FailWith(3000, "pa_bias[] exceeds max size(%d)", static_cast<int>(m_paBlankCount));
    }
    InitialCwReqPeer();
    Log(id, "==== Set PA Data Information ====");
    Log(id,
        "routeIdx, bwIdx, kpiIdx, paBlankIdx, gearIdx, address0, data0, address1, data1, "
        "address2, data2, address3, data3, address4, data4");
    for (size_t r = 0; r < m_bandList.front().routes.size(); ++r) {
        RouteEntry& route = m_bandList.front().routes[r];
        for (size_t i = 0; i < route.items.size(); ++i) {
            SearchItem& item = route.items[i];
            for (size_t l = 0; l < item.links.size(); ++l) {
                const TestCaseLink& link = item.links[l];
                for (size_t k = 0; k < link.candidateGroupIdx.size(); ++k) {
                    if (EnabledSubCase(link, k) == nullptr ||
                        link.candidateGroupIdx[k] >= m_candidateGroups.size()) {
                        continue;
                    }
                    const uint8_t g = m_candidateGroups[link.candidateGroupIdx[k]].gearIdx;
                    if (g >= kGears) {
                        LogError(id, "Invalid gear(%d)", g);
                        continue;
                    }
                    // In a final call the number can differ from gear to gear. A gear without a
                    // choice, or a number the map does not know, is skipped, so its slots go out
                    // with the data they already had and without a new mark.
                    const uint16_t c = finalFlag ? m_finalCandidate[g] : candidateIdx;
                    const auto candidate = m_paBiasSearchMap.find(c);
                    if (c == kNoCandidate || candidate == m_paBiasSearchMap.end()) {
                        continue;
                    }
                    const uint16_t p = link.paBlankIdx[k];
                    PaCwSlot(&slots)[kCwPairs] = m_paBlankTable[p].slots[g];
                    // The slots are changed in place in the table that is sent below. If a slot
                    // holds address 16 with data 5, the pair (16, 7) puts in 7 and marks the slot,
                    // while (16, 5) changes nothing.
                    const CwMerge merge = MergeGearCodeWords(candidate->second.gears[g], slots);
                    if (merge.addressMissing) {
                        LogError(id,
                                 "routeIdx = %d, bwIdx = %d, kpiIdx = %d, blankIdx = %d, "
                                 "paBlankIdx = %d: target adress[0] = %d, adress[1] = %d, "
                                 "adress[2] = %d, adress[3] = %d, adress[4] = %d",
                                 static_cast<int>(r), static_cast<int>(i), static_cast<int>(l),
                                 link.candidateGroupIdx[k], p, slots[0].address, slots[1].address,
                                 slots[2].address, slots[3].address, slots[4].address);
                        LogError(id,
                                 "CW adress = %d invalid, please check Cfg's "
                                 "[PA_Bias_Search_Range_G%d_%d] value and retry",
                                 merge.missingAddress, g, c);
                        return false;
                    }
                    if (!merge.ok) {
                        // The second number is no plain count of empty slots, since each is
                        // counted once per filled pair of the candidate: four filled pairs against
                        // one empty slot are logged as 4.
                        LogError(id, "skipCount: %d; reqSkipCount: %d", merge.skipped,
                                 merge.emptySlots);
                        LogError(id,
                                 "CW adress invalid, please check Cfg's "
                                 "[PA_Bias_Search_Range_G%d_%d] value and retry",
                                 g, c);
                        return false;
                    }
                    Log(id,
                        "%3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, "
                        "%3d",
                        static_cast<int>(r), static_cast<int>(i), static_cast<int>(l), p, g,
                        slots[0].address, slots[0].data, slots[1].address, slots[1].data,
                        slots[2].address, slots[2].data, slots[3].address, slots[3].data,
                        slots[4].address, slots[4].data);
                }
            }
        }
    }
    Log(id, "===========================");
    PaCwSetReq header{};
    header.rat = m_ratSel;
    header.blankCount = static_cast<uint32_t>(m_paBlankCount);
    // Each call asks for the NVRAM write, for a candidate on trial as well as for the final
    // choice, so the words set here are meant to outlast the running session.
    header.writeNvram = 1;
    PaCwSetCnf confirm{};
    Calls().QUOR_MMRf_EnSetPaBiasCw_V9_r(static_cast<int>(id), kCommandTimeoutMs, &header,
                                         m_paBlankTable.get(), &confirm);
    HandleSetPaBiasCwCnf(confirm);
    Log(id,
        "paBlankIdx, gearIdx, address0, data0, address1, data1, address2, data2, address3, "
        "data3, address4, data4, update0, update1, update2, update3, update4");
    for (size_t p = 0; p < m_paBlankCount; ++p) {
        for (size_t g = 0; g < kGears; ++g) {
            const PaCwSlot(&s)[kCwPairs] = m_paBlankTable[p].slots[g];
            Log(id,
                "%3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, "
                "%3d",
                static_cast<int>(p), static_cast<int>(g), s[0].address, s[0].data, s[1].address,
                s[1].data, s[2].address, s[2].data, s[3].address, s[3].data, s[4].address,
                s[4].data, s[0].update, s[1].update, s[2].update, s[3].update, s[4].update);
        }
    }
    return true;
}

void CMmrfAptSmartCharV9::HandleSetPaBiasCwCnf(const PaCwSetCnf& confirm) {
    for (size_t i = 0; i < kPaCwErrorReports; ++i) {
        // Each report slot covers two steps, setting the words and updating the NVRAM, and a type
        // other than 0 in either one is an error. The first such slot ends the check, with both
        // halves in the message.
        if (confirm.setBias[i].errorType != 0 || confirm.updateNvram[i].errorType != 0) {
            const int n = static_cast<int>(i);
            FailWith(4005,
                     "%s: Set pa bias cw with error. set_bias_error_report[%d].error_idx: %u, "
                     "set_bias_error_report[%d].error_type: %u, "
                     "update_nvram_error_report[%d].error_idx: %u, "
                     "update_nvram_error_report[%d].error_type: %u",
                     "QUORCalibrationLibrary::CMmrfAptSmartCharV9::HandleSetPaBiasCwCnf", n,
                     confirm.setBias[i].errorIdx, n, confirm.setBias[i].errorType, n,
                     confirm.updateNvram[i].errorIdx, n, confirm.updateNvram[i].errorType);
        }
    }
}

// Writes ten comma-ended fields for a result row and returns the length, or 0 when there is no
// usable buffer or the text does not fit. The group number only serves the log: 0x02010000 is
// shown as block 2 and data 1.
int CMmrfAptSmartCharV9::GetCandidateCWString(uint32_t groupIdx, uint16_t candidateIdx,
                                              uint8_t gearIdx, char* text, size_t size) {
    Log(GetHandleId(), "%s() candidateIdx = %d, blockIdx = %d, dataIdx = %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetCandidateCWString", candidateIdx,
        (groupIdx >> 24) & 0xFF, (groupIdx >> 16) & 0xFF);
    if (text == nullptr || size == 0) {
        return 0;
    }
    const auto found = m_paBiasSearchMap.find(candidateIdx);
    int length = 0;
    if (found == m_paBiasSearchMap.end() || gearIdx >= kGears) {
        // An unknown candidate or gear still gives ten fields, so the columns behind them in the
        // row do not move.
        length = std::snprintf(text, size, "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,");
    } else {
        const GearCodeWords& w = found->second.gears[gearIdx];
        // The five addresses come first and the five data words after them, unlike the cfg file,
        // where each address is followed by its data.
        length = std::snprintf(text, size, "0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,",
                               w.address[0], w.address[1], w.address[2], w.address[3], w.address[4],
                               w.data[0], w.data[1], w.data[2], w.data[3], w.data[4]);
    }
    // snprintf returns the length the full text would need, so a result that reaches the size
    // means it was cut. The cut text is dropped, and the caller gets an empty string and not a row
    // with half a word in it.
    if (length < 0 || static_cast<size_t>(length) >= size) {
        text[0] = '\0';
        return 0;
    }
    return length;
}

// Puts the supply level of the coming round into the working records, group by group. In stage 0
// the level comes from the candidate, in stage 1 from the bounds of the group. SetTpcData has to
// follow before the ini file or the phone sees it.
void CMmrfAptSmartCharV9::UpdateTuningVpa(int stage, uint16_t candidateIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "%s(), candidateIdx: %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::UpdateTuningVpa", candidateIdx);
    for (auto& [groupIdx, group] : m_vpaSearchMap) {
        Log(id, "m_vpaSearchMap: groupIdx = 0x%08X; Round: %d", groupIdx, m_searchRound);
        if (stage == 0) {
            if (group.entries.empty()) {
                group.state = kExcluded;
                continue;
            }
            // The first entry stands for the whole group: its item gives the number of candidates,
            // and a number above that takes the group out.
            const SearchEntry& first = group.entries.front();
            const SearchItem& item = m_bandList.front().routes[first.routeIdx].items[first.itemIdx];
            if (candidateIdx > item.maxCandidateNum) {
                group.state = kExcluded;
                continue;
            }
            // Under rule 1 the lower candidate number has priority, so a group that passed its
            // last round is not tried with later candidates. Candidate 1 is exempt, because a pass
            // noted at that point cannot come from an earlier candidate of this search.
            if (m_paBiasDecisionRuleParameter == 1 && group.lastRoundPass == 1 &&
                candidateIdx != 1) {
                Log(id, "m_paBiasDecisionRuleParameter = 1 (By priority)");
                group.state = kExcluded;
                continue;
            }
        }
        // The first round reopens the group, also one that an earlier search left finished. This
        // stands before the test below, which would otherwise skip such a group at once. Groups
        // excluded in stage 0 have already left the loop.
        if (m_searchRound == 1) {
            group.state = kSearching;
        }
        // A finished group is passed over, so its records keep the level written in an earlier
        // round.
        if (group.state == kFinished) {
            continue;
        }
        uint8_t vpa = 0;
        if (stage == 1) {
            // Called once a round for each group, outside the entry loop, because it also moves
            // the search bounds. Calling it for each entry would advance the search several steps
            // in one round and give the entries different levels.
            vpa = VpaOfRound(m_searchRound, &group);
        }
        for (const SearchEntry& entry : group.entries) {
            if (entry.gearIdx >= kGears) {
                continue;
            }
            if (stage == 0) {
                const auto candidate = m_paBiasSearchMap.find(candidateIdx);
                // In stage 0 each entry takes the level of its own gear, and a candidate the map
                // does not know gives 0. The group remembers one value, so after the loop it holds
                // the level of its last valid entry.
                vpa = candidate != m_paBiasSearchMap.end()
                          ? candidate->second.gears[entry.gearIdx].vpa
                          : 0;
                group.currentVpa = vpa;
            }
            RouteEntry& route = m_bandList.front().routes[entry.routeIdx];
            SearchItem& item = route.items[entry.itemIdx];
            Log(id, "CID: %d, BW: %d, Gear: %d, Subband: %d, VPA: %.1fV", route.cid,
                item.upperBwKhz, entry.gearIdx, entry.subBandIdx, vpa / 10.0);
            // Only the gear of this entry changes, and only in the working records. Entries of
            // several gears or items in one group are thus set one after the other, while the
            // saved records stay ready for a revert.
            for (TpcTuningRecord& record : item.working) {
                record.gears[entry.gearIdx].dc2dcLevel = vpa;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
