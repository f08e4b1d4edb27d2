/*
 * Prepares a DPD search run for LTE or NR: it reads the cfg, asks the phone for its routes and
 * bandwidths, and joins both into one tree of bands, routes and bandwidths in m_testBands. Later
 * steps hang test cases, wanted power offsets and maximum powers on that tree, so it has to exist
 * before them. Test case sections are checked while they are read and kept in m_testCases only
 * once they pass. Bad input ends in FailWith or Fail, and the code behind such a call counts on
 * not being reached. Small helpers turn a test case into table indexes and a power reduction.
 */
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "caldata/cal_data_capability_items.h"
#include "foundation/bands/band_tables.h"
#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/dpd_smart/dpd_smart_config_rows.h"
#include "lab/smart/smart_char_rules.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_mmrf_caldata_tuning_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// A refused configured number as the whole number its line shows; one past any int shows 0
// rather than converting it.
int ShownInteger(double value) {
    return TruncatedInto<int>(value).value_or(0);
}

using namespace dpd_smart;
using namespace dpd_smart_rows;

constexpr uint32_t kQueryTxVerifyIdx = 1;
constexpr unsigned int kTpwoTimeoutMs = 10000;
constexpr uint32_t kQueryRegisterBit = 1u << 2;
constexpr uint32_t kAdjustedTxPowerBit = 1u << 3;
constexpr uint32_t kSetPatternBit = 1u << 4;
constexpr uint32_t kV8SetBitmapBits = 0x1F;

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

ConfigRow In(const ConfigRow& row, const std::string& section) {
    return InSection(row, section.c_str());
}

}  // namespace

// A ratField other than LTE or NR goes to the base as 2, while the name and band prefix ask only
// whether it is LTE and so turn out as NR. The methods below tell the two apart by m_ratSel == 0,
// which stands for LTE.
CMmrfDpdSmartCharV8::CMmrfDpdSmartCharV8(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                                         DpdSearchFlags flags)
    : CMmrfEtLabCommonV7(
          owner, handleId,
          ratField == CMmrfEtDpdCommonV8::kRatLte || ratField == CMmrfEtDpdCommonV8::kRatNr
              ? ratField
              : 2),
      m_flags(flags),
      m_ratName(ratField == CMmrfEtDpdCommonV8::kRatLte ? "LTE" : "NR"),
      m_bandPrefix(ratField == CMmrfEtDpdCommonV8::kRatLte ? "BAND" : "n"),
      m_dpdCommon(std::make_unique<CMmrfEtDpdCommonV8>(owner, handleId, ratField, true)) {
    const bool lte = m_ratSel == 0;
    ICommonInterface::m_startBanner =
        lte ? "-------------- MMRF LTE DPD SMART CHAR V8 start --------------"
            : "-------------- MMRF NR DPD SMART CHAR V8 start --------------";
    ICommonInterface::m_endBanner =
        lte ? "--------------- MMRF LTE DPD SMART CHAR V8 end ---------------"
            : "--------------- MMRF NR DPD SMART CHAR V8 end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5120);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5121);
    ICommonInterface::m_displayName = "[MMRF DPD]";
    // This generation's status texts name the item without a mode.
    const E_RAT_INDEX_T rat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
}

CMmrfDpdSmartCharV8::~CMmrfDpdSmartCharV8() = default;

void CMmrfDpdSmartCharV8::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    LogError(
        GetHandleId(), "%s",
        dpd_smart::DpdCommandFailureLine(command, static_cast<int>(result), TargetErrorText(result))
            .c_str());
    ICommonInterface::PhoneCommandFailed(command, result);
}

// Logs the line under the handle and then hands the same text to Fail. Callers count on control
// not coming back: ScsToIndex, for one, dereferences an optional that is empty in just that case.
void CMmrfDpdSmartCharV8::FailWith(int32_t code, const std::string& line) {
    LogError(GetHandleId(), "%s", line.c_str());
    Fail(code, line);
}

// The context points at this item's cfg and error status, so it is made anew for each use and must
// not outlive the item.
DpdItemContext CMmrfDpdSmartCharV8::Context() {
    return DpdItemContext{Owner().GetCfg(), &ErrorStatus(), GetHandleId(), m_ratSel == 0,
                          m_ratName};
}

// The order is fixed by what each step needs. The general settings give the bands and routes,
// ReadDpdConfig the phone's route table, and BuildTestTree needs both. Test cases are attached to
// the finished tree and checked afterwards. GetTxCalIdxToVerifyIdxMap has to run before SetMaxPrf,
// which looks up each route's CID in that map. Clearing m_testBands first keeps the bands of an
// earlier run out if a step fails.
void CMmrfDpdSmartCharV8::ParseCalibrationConfig() {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::ParseCalibrationConfig()");
    m_testBands.clear();
    ParseGeneralSettings();
    ReadDpdConfig();
    BuildTestTree();
    ParseCommonConfig();
    ParseTestCaseConfig();
    CheckTestCase();
    GetWantedPowerOffsets();
    GetTxCalIdxToVerifyIdxMap();
    SetMaxPrf();
    m_routeTable.clear();
}

// Returns the numbers sorted and without duplicates, so 3, 1, 3 becomes {1, 3}. An empty text
// yields an empty set and no failure; the caller decides whether that is allowed. A fraction such
// as 1.5 is refused, and so is 65536.
std::set<uint16_t> CMmrfDpdSmartCharV8::ReadList(const std::string& s, const ConfigRow& row,
                                                 const char* name) {
    TIniFile& cfg = *Owner().GetCfg();
    ConfigReader reader(&cfg, ErrorStatus());
    const std::string key = ConfigKeyName(row, name);
    const std::string text = reader.Raw(In(row, s), name);
    Log(GetHandleId(), "[%s] %s = %s", s.c_str(), key.c_str(), text.c_str());
    std::vector<double> values(kMostListEntries, 0.0);
    const int n = text.empty() ? 0
                               : cfg.StringToDoubleArray(text.c_str(), values.data(),
                                                         static_cast<int>(kMostListEntries));
    std::set<uint16_t> out;
    for (int i = 0; i < n; ++i) {
        // A band or CID is a whole 16-bit number; anything else names none of them.
        if (values[i] < 0 || values[i] > 65535 || values[i] != std::trunc(values[i])) {
            FailWith(1002, Format("Section:[%s], Keyword:%s, value:%s", s.c_str(), key.c_str(),
                                  text.c_str()));
        }
        out.insert(static_cast<uint16_t>(values[i]));
    }
    return out;
}

// A bandwidth segment may have no routes, but at least one of them must have some, and the band
// list may not be empty. The sets read here are what BuildTestTree later combines with the phone's
// route table.
void CMmrfDpdSmartCharV8::ParseGeneralSettings() {
    const std::string s = Format("%s DPD Lab Tool General Settings", m_ratName);
    m_bands = ReadList(s, kV8Bands, m_ratName);
    if (m_bands.empty()) {
        FailWith(1002, Format("No %s band specified for test in cfg [%s] %s =", m_ratName,
                              s.c_str(), ConfigKeyName(kV8Bands, m_ratName).c_str()));
    }
    bool any = false;
    for (size_t j = 0; j < kSegments; ++j) {
        m_routes[j] = ReadList(s, kV8Routes, std::to_string(j).c_str());
        any = any || !m_routes[j].empty();
    }
    if (!any) {
        // The name is passed as an argument, so its %d is printed as it stands and speaks for
        // every segment.
        FailWith(1002, Format("No any route specified for test in cfg [%s] %s =", s.c_str(),
                              "BW%d_DPDK_ROUTE"));
    }
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    m_performanceCheckSwitch = static_cast<uint32_t>(reader.Integer(In(kPerformanceCheck, s)));
    m_bypassVpaJointSearch = reader.Integer(In(kV8BypassVpaJointSearch, s)) != 0;
    m_pauseFlag = reader.Flag(In(kPause, s));
    m_syncFreeFlag = reader.Flag(In(kSyncFree, s));
    m_unitTestFlag = reader.Flag(In(kUnitTest, s));
}

// Both tables are emptied first, so rows of an earlier run cannot mix with new ones. The second
// query is sent only when the first succeeded, and a failure of either ends with the same message.
void CMmrfDpdSmartCharV8::ReadDpdConfig() {
    const uint32_t id = GetHandleId();
    m_routeTable.clear();
    m_calDataInfo.clear();
    const bool lte = m_ratSel == 0;
    const bool routes =
        lte ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV8RouteInfo, &m_routeTable)
            : QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV8RouteInfo, &m_routeTable);
    const bool infos =
        routes &&
        (lte ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV8CalDataInfo, &m_calDataInfo)
             : QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV8CalDataInfo, &m_calDataInfo));
    if (!infos) {
        FailWith(1002, "Get DPD BW Info failed");
    }
    const uint32_t functions = m_dpdCommon->DpdSpecialFunctionBitmapV8();
    m_isAdjustedTxPowerSupported = (functions & kAdjustedTxPowerBit) != 0;
    m_isQueryRegisterSet = (functions & kQueryRegisterBit) != 0;
    m_setPatternData = (functions & kSetPatternBit) != 0;
    Log(id, "m_isQueryRegisterSet: %s, m_setPatternData: %s", TrueFalse(m_isQueryRegisterSet),
        TrueFalse(m_setPatternData));
    Log(id, "==== DPD config ====");
    for (const MmrfDpdV8RouteInfo& r : m_routeTable) {
        Log(id, "band=%d, comp_route=%d, bw_segment=%d", r.band, r.compRoute, r.bwCount);
        for (size_t j = 0; j < r.bwCount && j < kSegments; ++j) {
            Log(id, "    agg_bw_khz=%d, blk_num=%d, dpd_switch_on=%d",
                static_cast<int>(r.bwBoundaryKhz[j]), r.blkNum[j], static_cast<int>(r.valid[j]));
        }
    }
}

// Joins the phone's route table with the configured bands and routes. Of the picked command infos
// only the set part is taken, and its partBitmap is cut to the five low bits: 0x3F becomes 0x1F.
void CMmrfDpdSmartCharV8::BuildTestTree() {
    m_testBands = V8Tree(m_routeTable, m_bands, m_routes);
    DpdScCmdInfos picked;
    PickScCmdInfos(m_calDataInfo, &picked);
    m_scCmdInfos.set = picked.set;
    m_scCmdInfos.set.partBitmap &= kV8SetBitmapBits;
}

void CMmrfDpdSmartCharV8::ParseCommonConfig() {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::ParseCommonConfig()");
    ReadRfKpiSettings(
        Context(), Format("%s DPD Lab Tool RF KPI Meas NSFT Common Settings", m_ratName),
        Format("%s DPD Lab Tool PA Bias Search Settings", m_ratName), false, &m_rfKpi);
}

// Takes the offsets from the phone when bit 0 of its capability item is set, and from the cfg
// otherwise. A phone that gives no capability answer counts as one without the bit. Either way the
// result lands in wantedPowerOffset of each bandwidth, in dB.
void CMmrfDpdSmartCharV8::GetWantedPowerOffsets() {
    const uint32_t id = GetHandleId();
    S_MMRF_UE_CAPABILITY capability{};
    const S_MMRF_UE_CAPABILITY* answered = Owner().GetMmrfUeCapability(&capability);
    const bool fromPhone =
        answered != nullptr && (answered->items[kMmrfItemCalDataTpwoSetGet] & 1u) != 0;
    if (!fromPhone) {
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const std::string s = Format("%s TPC table", m_ratName);
        for (DpdTestBand& band : m_testBands) {
            for (DpdTestRoute& route : band.routes) {
                for (DpdTestBw& bw : route.bws) {
                    const std::string key =
                        Format("%s%d_CID%d_BW%d_TPC_WANTED_P_OFFSET", m_ratSel == 0 ? "BAND" : "n",
                               band.band, route.cid, bw.segment);
                    const ConfigRow row = In(kV8WantedPowerOffset, s);
                    // The 16-bit check is made on the value times 32: 1023.5 dB gives 32752 and
                    // passes, 1024 dB gives 32768 and is refused.
                    bw.wantedPowerOffset = reader.Real(row, key.c_str());
                    Log(id, "%s = %f", key.c_str(), bw.wantedPowerOffset);
                    // The blanks carry it as a signed 16-bit word of 1/32 dB.
                    if (!TruncatesInto<int16_t>(bw.wantedPowerOffset * 32.0)) {
                        reader.Refuse(row, key.c_str(), reader.Raw(row, key.c_str()),
                                      "a wanted power offset of 16 bits of 1/32 dB");
                    }
                }
            }
        }
        return;
    }
    auto request = std::make_unique<MmrfTpwoRequest>();
    auto confirm = std::make_unique<MmrfTpwoGetConfirm>();
    request->rat = m_ratSel;
    std::vector<DpdTestBw*> order;
    for (DpdTestBand& band : m_testBands) {
        for (DpdTestRoute& route : band.routes) {
            for (DpdTestBw& bw : route.bws) {
                // order.size() is the next free slot, so the test has to come before the write;
                // with kTpwoEntries slots filled, another bandwidth is refused rather than written
                // past the array.
                if (order.size() >= kTpwoEntries) {
                    FailWith(3000, Format("TPWO request holds at most %d bandwidths",
                                          static_cast<int>(kTpwoEntries)));
                }
                request->entries[order.size()] = MmrfTpwoEntry{bw.aggBwKhz, route.cid, 0};
                order.push_back(&bw);
            }
        }
    }
    request->entryCount = static_cast<uint16_t>(order.size());
    Calls().QUOR_MMRf_EN_GetTPWO_r(static_cast<int>(id), kTpwoTimeoutMs, request.get(),
                                   confirm.get());
    // The answer must speak of every bandwidth asked, or offsets would be read as 0 dB.
    if (confirm->entryCount != request->entryCount) {
        FailWith(4005, Format("QUOR_MMRf_EN_GetTPWO_r answered %d entries for %d",
                              confirm->entryCount, request->entryCount));
    }
    // Offsets are matched by position alone, so these loops must visit bands, routes and
    // bandwidths in the same order as those that filled the request.
    size_t n = 0;
    for (DpdTestBand& band : m_testBands) {
        for (DpdTestRoute& route : band.routes) {
            for (DpdTestBw& bw : route.bws) {
                // The answer counts in 1/32 dB: 64 becomes 2.0 dB and 16 becomes 0.5 dB.
                bw.wantedPowerOffset = confirm->tpwo[n++] * 0.03125;
                Log(id, "BAND%d_CID%d_BW%d_TPC_WANTED_P_OFFSET: %f", band.band, route.cid,
                    bw.segment, bw.wantedPowerOffset);
            }
        }
    }
}

// Maps each CID to the index its TX path is verified by. The map is emptied first, rows with a
// cidKind other than 0 are left out, and if a CID comes twice the later row wins.
void CMmrfDpdSmartCharV8::GetTxCalIdxToVerifyIdxMap() {
    std::vector<MMTST_VERIFY_IDX_SX_INFO_V8_T> rows;
    const bool answered = m_ratSel == 0 ? QueryLteDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &rows)
                                        : QueryNrDynamicMdConfig(Owner(), kQueryTxVerifyIdx, &rows);
    if (!answered) {
        Fail(4004, "");
    }
    m_txCalIdxToVerifyIdxMap.clear();
    for (const MMTST_VERIFY_IDX_SX_INFO_V8_T& row : rows) {
        if (row.cidKind == 0) {
            m_txCalIdxToVerifyIdxMap[row.cid] = row.verifyIndex;
        }
    }
    // A CID without a TX path would be sent, measured and limited on another path's index.
    for (const DpdTestBand& band : m_testBands) {
        for (const DpdTestRoute& route : band.routes) {
            // SetMaxPrf reads the map with at(), which would throw for a CID that got past this
            // point without an entry.
            if (m_txCalIdxToVerifyIdxMap.count(route.cid) == 0) {
                FailWith(4004, Format("CID(%d) has no TX verify index, please check the phone",
                                      route.cid));
            }
        }
    }
}

// Without phone support for the query each bandwidth gets a flat 23. With it,
// QueryPerRouteMaxPrfInfo has to come first, as the lookups in the loop work on its answer.
void CMmrfDpdSmartCharV8::SetMaxPrf() {
    CMmrfAdjustedTxPowerAgent agent(&Owner(), GetHandleId(), m_ratSel, &ErrorStatus());
    agent.QueryPerRouteMaxPrfInfo();
    for (DpdTestBand& band : m_testBands) {
        for (DpdTestRoute& route : band.routes) {
            for (DpdTestBw& bw : route.bws) {
                // The table is kept per Tx test path; a verify index it lacks finds no maximum.
                const uint16_t verifyIdx = m_txCalIdxToVerifyIdxMap.at(route.cid);
                uint16_t path = verifyIdx;
                agent.FindMaxPrfTestPath(verifyIdx, &path);
                bw.maxPrf = agent.IsPerRouteMaxPrfQuerySupported()
                                ? agent.TranslateTxPower(path, bw.aggBwKhz / 1000.0,
                                                         CMmrfAdjustedTxPowerAgent::kMaxPowerMarker)
                                : 23.0f;
            }
        }
    }
}

// ---- test cases ----

void CMmrfDpdSmartCharV8::ParseTestCaseConfig() {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::ParseTestCaseConfig()");
    m_testCases.clear();
    // The first callback names a section, the second parses it. For NR, number 3 with cca set
    // gives NR DPD Lab Tool RF KPI Meas NSFT CCA Test Case_3.
    ForEachTestCaseSection(
        Context(), Format("%s DPD Lab Tool RF KPI Meas NSFT Common Settings", m_ratName),
        [this](uint16_t n, bool cca) {
            return Format(cca ? "%s DPD Lab Tool RF KPI Meas NSFT CCA Test Case_%d"
                              : "%s DPD Lab Tool RF KPI Meas NSFT Test Case_%d",
                          m_ratName, n);
        },
        [this](const std::string& section, uint16_t number, bool cca) {
            ParseTestCaseSection(section, number, cca);
        });
}

// Returns eight values whatever the text holds, with 0.0 where none was given, so callers may
// index 0 to 7 without asking. count is the least number of values that must be there: with 5 a
// list of three fails, with 0 the key is optional.
std::vector<double> CMmrfDpdSmartCharV8::ReadSteps(const std::string& s, const std::string& key,
                                                   size_t count, const char* fallback) {
    TIniFile& cfg = *Owner().GetCfg();
    ConfigReader reader(&cfg, ErrorStatus());
    const std::string text = reader.Raw(In(kNumberList, s), key.c_str(), fallback);
    std::vector<double> values(8, 0.0);
    const int n = text.empty() ? 0 : cfg.StringToDoubleArray(text.c_str(), values.data(), 8);
    if (n < static_cast<int>(count)) {
        FailWith(1002, Format("Cfg's [%s] (%s) value is invalid, need %d items", s.c_str(),
                              key.c_str(), static_cast<int>(count)));
    }
    return values;
}

// uplink selects the range to test against. LTE frequencies count in 100 kHz, so the band table's
// MHz are multiplied by 10 and a range of 1920 to 1980 becomes 19200 to 19800, both ends allowed.
// NR frequencies count in kHz and are divided by 1000 instead.
void CMmrfDpdSmartCharV8::CheckFrequency(const std::string& s, const char* key, uint16_t band,
                                         uint32_t frequency, bool uplink) {
    if (m_ratSel == 0) {
        const ILte3gppInterface table;
        double low = 0, high = 0, center = 0;
        const bool known = uplink ? table.GetUlFreqRange(band, &low, &high, &center)
                                  : table.GetDlFreqRange(band, &low, &high, &center);
        const auto lo = static_cast<int64_t>(std::trunc(low * 10));
        const auto hi = static_cast<int64_t>(std::trunc(high * 10));
        if (!known || frequency < lo || frequency > hi) {
            FailWith(1002, Format("cfg [%s] %s(%d) value invalid, should be (%d ~ %d)", s.c_str(),
                                  key, static_cast<int>(frequency), static_cast<int>(lo),
                                  static_cast<int>(hi)));
        }
        return;
    }
    const CNrUtilityClass nr;
    const bool valid = uplink
                           ? nr.IsUplinkFrequencyValid(GetHandleId(), band, frequency / 1000.0)
                           : nr.IsDownlinkFrequencyValid(GetHandleId(), band, frequency / 1000.0);
    if (!valid) {
        FailWith(1002, Format("cfg [%s] %s(%d) value invalid", s.c_str(), key,
                              static_cast<int>(frequency)));
    }
}

// Builds the case in a local tc and stores it only after the checks below, so a refused section
// leaves nothing in m_testCases. The checks build on one another: the number of power words sets
// how many steps there are, the other step lists must cover them, and the RB limits follow late
// because they need bandwidth, spacing and lengths.
void CMmrfDpdSmartCharV8::ParseTestCaseSection(const std::string& s, uint16_t number, bool cca) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdSmartCharV8::ParseTestCaseSection() Test Case: %d, CCA: %d", number,
        cca ? 1 : 0);
    TIniFile& cfg = *Owner().GetCfg();
    ConfigReader reader(&cfg, ErrorStatus());
    const bool lte = m_ratSel == 0;
    SmartCharTestCase tc;
    tc.caFlag = cca ? 1 : 0;
    tc.testCaseIndex = number;
    const char* bandKey = "BAND Indicator";
    const std::string indicator = reader.Raw(In(kNumberList, s), bandKey);
    const std::string prefix = m_bandPrefix;
    const std::string digits =
        indicator.size() > prefix.size() ? indicator.substr(prefix.size()) : "";
    // The tests run left to right and stoul comes last: it would throw on an empty or non-numeric
    // text, and five digits at most keep it from overflowing. For NR, n78 gives 78, while n, n7a
    // and n65536 are refused.
    if (indicator.compare(0, prefix.size(), prefix) != 0 || digits.empty() ||
        digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5 ||
        std::stoul(digits) > 65535) {
        FailWith(1002, Format("cfg [%s] %s = %s value invalid, should be like %s = %s1", s.c_str(),
                              bandKey, indicator.c_str(), bandKey, m_bandPrefix));
    }
    tc.band = static_cast<uint16_t>(std::stoul(digits));
    // A section for a band outside the tree is no error. It is left here, before its other keys
    // are read, so their values are not checked.
    if (std::none_of(m_testBands.begin(), m_testBands.end(),
                     [&](const DpdTestBand& b) { return b.band == tc.band; })) {
        Log(id, "Band(%d) skip", tc.band);
        return;
    }
    const auto real = [&](const char* key, double fallback) {
        return reader.Real(In(kRealValue, s), key, fallback);
    };
    const auto integer = [&](const char* key, int32_t fallback) {
        return reader.Integer(In(kU16Value, s), key, fallback);
    };
    tc.dlPower = real("Downlink Power(dBm)", -70.0);
    tc.dlScs = static_cast<uint16_t>(integer("Downlink SCS(Khz)", 0));
    tc.ulScs = static_cast<uint16_t>(integer("Uplink SCS(KHz)", 15));
    tc.dlBandwidth = real("Downlink Bandwidth(MHz)", 0.0);
    const auto validBw = [&](double mhz) {
        return lte ? smart_char::LteBandwidthIndex(mhz).has_value()
                   : smart_char::IsNrBandwidth(mhz);
    };
    const auto checkBw = [&](const char* key, double mhz) {
        if (!validBw(mhz)) {
            FailWith(1002, Format("cfg [%s] %s(%f) is invalid", s.c_str(), key, mhz));
        }
    };
    const size_t carriers = cca ? 2 : 1;
    const char* ulFreqKeys[2] = {lte ? "Uplink Frequency(100KHz)" : "Uplink Frequency(KHz)", ""};
    if (!cca) {
        checkBw("Downlink Bandwidth(MHz)", tc.dlBandwidth);
        const char* ulKey = "Uplink Bandwidth(MHz)";
        if (lte) {
            // LTE may leave the uplink bandwidth out and then takes the downlink's. For NR a
            // missing key becomes 0, which checkBw then has to judge.
            tc.ulBandwidth[0] = cfg.KeyExists(s.c_str(), ulKey) ? real(ulKey, 0.0) : tc.dlBandwidth;
        } else {
            tc.ulBandwidth[0] = integer(ulKey, 0);
        }
        checkBw(ulKey, tc.ulBandwidth[0]);
        const char* dlKey = lte ? "Downlink Frequency(100KHz)" : "Downlink Frequency(KHz)";
        tc.dlFrequency = static_cast<uint32_t>(reader.Integer(In(kV8Frequency, s), dlKey));
        CheckFrequency(s, dlKey, tc.band, tc.dlFrequency, false);
    } else {
        const char* bwKeys[2] = {"Uplink Bandwidth PCC(MHz)", "Uplink Bandwidth SCC(MHz)"};
        ulFreqKeys[0] = "Uplink Frequency PCC(100KHz)";
        ulFreqKeys[1] = "Uplink Frequency SCC(100KHz)";
        for (size_t k = 0; k < 2; ++k) {
            tc.ulBandwidth[k] = integer(bwKeys[k], 0);
            checkBw(bwKeys[k], tc.ulBandwidth[k]);
        }
    }
    for (size_t k = 0; k < carriers; ++k) {
        tc.ulFrequency[k] =
            static_cast<uint32_t>(reader.Integer(In(kV8Frequency, s), ulFreqKeys[k]));
        CheckFrequency(s, ulFreqKeys[k], tc.band, tc.ulFrequency[k], true);
    }
    // All eight steps exist from here on, used or not, because the loops below index 0 to 7;
    // enabled marks the ones that run.
    tc.subCases.assign(8, SmartCharSubCase{});
    size_t tokens = 0;
    const char* powerKeys[2] = {"Uplink Power with Max Power(dBm)", ""};
    const char* rbKeys[2] = {"RB Length", ""};
    if (cca) {
        powerKeys[0] = "Uplink Power PCC(dBm)";
        powerKeys[1] = "Uplink Power SCC(dBm)";
        rbKeys[0] = "RB Length PCC";
        rbKeys[1] = "RB Length SCC";
    }
    for (size_t k = 0; k < carriers; ++k) {
        const std::vector<std::string> words =
            WordsOf(cfg, reader.Raw(In(kNumberList, s), powerKeys[k]), 8);
        if (words.empty()) {
            FailWith(1002, Format("Cfg's [%s] (%s) value is invalid, need %d items", s.c_str(),
                                  powerKeys[k], 8));
        }
        // Four power words enable steps 0 to 3, and ReadSteps then asks for at least four values
        // in the required lists that follow. The limit of 8 given to WordsOf matters, since tokens
        // later bounds loops over the eight steps.
        tokens = words.size();
        for (size_t i = 0; i < 8; ++i) {
            SmartCharSubCase& step = tc.subCases[i];
            step.enabled = i < tokens ? 1 : 0;
            step.maxPowerFlag = 0;
            if (i >= tokens) {
                continue;
            }
            if (words[i] == "max") {
                step.maxPowerFlag = 1;
                step.ulPower[k] = 23.0f;
            } else {
                double dbm = 0;
                if (!ParseConfigReal(words[i], &dbm)) {
                    FailWith(1002, Format("Section:[%s], Keyword:%s, value:%s", s.c_str(),
                                          powerKeys[k], words[i].c_str()));
                }
                step.ulPower[k] = static_cast<float>(dbm);
            }
        }
    }
    for (size_t k = 0; k < carriers; ++k) {
        const std::vector<double> rbs = ReadSteps(s, rbKeys[k], tokens);
        for (size_t i = 0; i < 8; ++i) {
            // Clamping comes before the cast, because converting a double outside the 16-bit range
            // is undefined in C++. A negative length becomes 0 and is refused later if its step is
            // still enabled.
            tc.subCases[i].rbLength[k] = static_cast<uint16_t>(std::clamp(rbs[i], 0.0, 65535.0));
        }
    }
    if (lte) {
        const uint16_t orders[4] = {4, 16, 64, 256};
        // Stores the position in orders, not the order itself: 64 gives 2 and 256 gives 3. The
        // search compares against a double, so 16.5 matches none and is refused.
        const auto modulation = [&](const char* key, double order, uint8_t* out) {
            const auto at = std::find(std::begin(orders), std::end(orders), order);
            if (at == std::end(orders)) {
                FailWith(1002, Format("cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]",
                                      s.c_str(), key, ShownInteger(order)));
            }
            *out = static_cast<uint8_t>(at - std::begin(orders));
        };
        // A list under Uplink MCS sets each step on its own; without that key one MCS Mode holds
        // for all eight. Its fallback 0 is no valid order, so a cfg with neither key is refused.
        if (cfg.KeyExists(s.c_str(), "Uplink MCS")) {
            const std::vector<double> mcs = ReadSteps(s, "Uplink MCS", tokens);
            for (size_t i = 0; i < tokens; ++i) {
                modulation("Uplink MCS", mcs[i], &tc.subCases[i].mcsMode);
            }
        } else {
            uint8_t mode = 0;
            modulation("MCS Mode", integer("MCS Mode", 0), &mode);
            for (SmartCharSubCase& step : tc.subCases) {
                step.mcsMode = mode;
            }
        }
    } else {
        const std::vector<double> mcs = ReadSteps(s, "Uplink MCS", tokens);
        for (size_t i = 0; i < tokens; ++i) {
            // NR takes the index itself, 0 to 8. The range is tested before the cast to 8 bits,
            // which drops a fraction: 2.7 becomes 2.
            if (mcs[i] < 0 || mcs[i] > 8) {
                FailWith(1002, Format("cfg [%s] %s(%d) is invalid, should be [0 - 8]", s.c_str(),
                                      "Uplink MCS", ShownInteger(mcs[i])));
            }
            tc.subCases[i].mcsMode = static_cast<uint8_t>(mcs[i]);
        }
        const int32_t slot = integer("Slot Format", 1);
        if (slot > 45) {
            FailWith(1002, Format("cfg [%s] %s(%d) is invalid, should be [0 - 45]", s.c_str(),
                                  "Slot Format", slot));
        }
        tc.slotFormat = static_cast<uint8_t>(slot);
    }
    const std::vector<double> offsets = ReadSteps(s, "RB offset", tokens);
    const char* bitKeys[7] = {"Tx Power Test Bit Map", "EVM Test Bit Map",  "ACLR Test Bit Map",
                              "SEM Test Bit Map",      "Spur Test Bit Map", "Current Test Bit Map",
                              "De-sense Test Bit Map"};
    std::vector<double> bits[7];
    for (size_t b = 0; b < 7; ++b) {
        // With a count of 0 these lists may be missing or short, and a step without a value has
        // that test switched off.
        bits[b] = ReadSteps(s, bitKeys[b], 0, "0,0,0,0,0,0,0,0");
    }
    const std::vector<double> dsInitial =
        ReadSteps(s, "De-sense Search DL Power Initial", 0, "0,0,0,0,0,0,0,0");
    const std::vector<double> dsStep =
        ReadSteps(s, "De-sense Search DL Power Step", 0, "0,0,0,0,0,0,0,0");
    const std::vector<double> dsCount = ReadSteps(s, "De-sense Search Count", 0, "0,0,0,0,0,0,0,0");
    for (size_t i = 0; i < 8; ++i) {
        SmartCharSubCase& step = tc.subCases[i];
        step.rbOffset = static_cast<uint16_t>(std::clamp(offsets[i], 0.0, 65535.0));
        // The pointers stand in the order of bitKeys, since bits[b] was read with bitKeys[b]. A
        // new test has to go into both at the same place.
        uint8_t* flags[7] = {&step.txPowerBitMap, &step.evmBitMap,  &step.aclrBitMap,
                             &step.semBitMap,     &step.spurBitMap, &step.currentBitMap,
                             &step.desenseBitMap};
        for (size_t b = 0; b < 7; ++b) {
            *flags[b] = bits[b][i] != 0 ? 1 : 0;
        }
        step.desenseInitialDlPower = dsInitial[i];
        step.desenseDlPowerStep = dsStep[i];
        step.desenseCount = static_cast<uint16_t>(std::clamp(dsCount[i], 0.0, 65535.0));
    }
    for (size_t k = 0; k < carriers; ++k) {
        const char* bwKey =
            cca ? (k == 0 ? "Uplink Bandwidth PCC(MHz)" : "Uplink Bandwidth SCC(MHz)")
                : "Uplink Bandwidth(MHz)";
        uint16_t most = 0;
        if (lte) {
            // checkBw has already refused an LTE bandwidth without an index, so the optional holds
            // a value here.
            most = smart_char::LteMaxRb(*smart_char::LteBandwidthIndex(tc.ulBandwidth[k]));
        } else {
            const std::optional<uint8_t> scs = smart_char::ScsIndex(tc.ulScs);
            if (!scs) {
                FailWith(3000, Format("Invalid SCS(KHz) (%d)", tc.ulScs));
            }
            const std::optional<uint8_t> bw =
                smart_char::NrBandwidthIndexTruncated(tc.ulBandwidth[k]);
            most = bw ? smart_char::NrMaxRb(*scs, *bw) : 0;
            if (most == 0) {
                FailWith(1002,
                         Format("cfg [%s] %s(%d) %s(%d) value invalid", s.c_str(), bwKey,
                                ShownInteger(tc.ulBandwidth[k]), "Uplink SCS(KHz)", tc.ulScs));
            }
        }
        for (SmartCharSubCase& step : tc.subCases) {
            if (step.enabled == 0) {
                continue;
            }
            // A step with none of these five tests is switched off before its RB values are
            // checked, so an idle step may hold zeros. The current and de-sense bits are not asked
            // and do not keep a step running on their own.
            if (step.txPowerBitMap == 0 && step.evmBitMap == 0 && step.aclrBitMap == 0 &&
                step.semBitMap == 0 && step.spurBitMap == 0) {
                step.enabled = 0;
                continue;
            }
            if (step.rbLength[k] < 1 || step.rbLength[k] > most) {
                FailWith(1002, Format("cfg [%s] (%s) value invalid, should be 1 ~ %d", s.c_str(),
                                      rbKeys[k], most));
            }
            // The allocation has to end within the channel: with most at 100, offset 40 and length
            // 60 pass, while 41 and 60 fail. The sum is formed as an int and cannot wrap at 16
            // bits.
            if (step.rbOffset + step.rbLength[k] > most) {
                FailWith(1002, Format("cfg [%s] (%s + %s) value invalid, should be 1 ~ %d",
                                      s.c_str(), "RB offset", rbKeys[k], most));
            }
        }
    }
    // This runs after the loop above, so a current bit in a step that was switched off needs no
    // power supply.
    if (!PowerSupplySelected()) {
        for (const SmartCharSubCase& step : tc.subCases) {
            if (step.enabled != 0 && step.currentBitMap != 0) {
                FailWith(1002,
                         "cfg has set Current Test Bit Map = 1, but no power supply is selected");
            }
        }
    }
    // index is the place in m_testCases, number the one from the section name. They drift apart
    // when sections are skipped: with 1 and 3 kept and 2 left out, the indexes are 0 and 1. The
    // case is pushed before AttachTestCase, so that index names an existing element.
    const uint16_t index = static_cast<uint16_t>(m_testCases.size());
    m_testCases.push_back(tc);
    AttachTestCase(Context(), index, number, &m_testBands, &m_testCases);
}

// Reads from the INI, not the cfg, and reports with code 2002. Both arrays must have room for
// kV8Luts values. They are written one by one during parsing, so after a failure they may be
// partly filled.
void CMmrfDpdSmartCharV8::InitVpaSearchInfo(const std::string& section, uint8_t* vpaSearchMin,
                                            uint8_t* vpaSearchMax) {
    TIniFile& ini = *Owner().GetIni();
    ConfigReader reader(&ini, ErrorStatus(), 2002);
    const auto read = [&](const char* key, uint8_t* out) {
        const std::string text = reader.Raw(In(kNumberList, section), key);
        Log(GetHandleId(), "%s = %s", key, text.c_str());
        // One word more than needed is allowed, so that a list that is too long shows up as a
        // wrong count instead of being cut to the right one.
        const std::vector<std::string> words = WordsOf(ini, text, kV8Luts + 1);
        if (words.size() != kV8Luts) {
            FailWith(2002, Format("Number of %s is not equal to %d @ [%s]", key,
                                  static_cast<int>(kV8Luts), section.c_str()));
        }
        for (size_t l = 0; l < kV8Luts; ++l) {
            const std::optional<uint8_t> level = VpaLevel(words[l]);
            if (!level) {
                FailWith(2002, Format("[%s] %s value format is error (should be like 1.0V, can't "
                                      "be 1.0 or 1V) or not between 0.1V ~ 5.2V",
                                      section.c_str(), key));
            }
            out[l] = *level;
        }
    };
    read("Vpa_Search_Min", vpaSearchMin);
    read("Vpa_Search_Max", vpaSearchMax);
    for (size_t l = 0; l < kV8Luts; ++l) {
        // Equal limits are refused as well, so the maximum lies at least one level above the
        // minimum for each LUT.
        if (vpaSearchMin[l] >= vpaSearchMax[l]) {
            FailWith(2002, Format("%s values should be > %s values @ [%s]", "Vpa_Search_Max",
                                  "Vpa_Search_Min", section.c_str()));
        }
    }
}

void CMmrfDpdSmartCharV8::CheckTestCase() {
    CheckTestCases(Context(), m_testBands, m_testCases, true);
}

// ---- helpers ----

uint8_t CMmrfDpdSmartCharV8::LteBandwidthToIndex(double mhz) const {
    const std::optional<uint8_t> index = smart_char::LteBandwidthIndex(mhz);
    // A bad bandwidth is logged and replaced by a fallback index, so the caller goes on with a
    // result.
    if (!index) {
        LogError(GetHandleId(), "LTE Invalid Bandwidth(MHz) (%f)", mhz);
        return smart_char::kLteBandwidthFallback;
    }
    return *index;
}

// An unknown bandwidth gives 0, and the caller cannot tell that from the return value; only the
// log shows it.
uint8_t CMmrfDpdSmartCharV8::NrBandwidthToIndex(double mhz) const {
    const std::optional<uint8_t> index = smart_char::NrBandwidthIndexTruncated(mhz);
    if (!index) {
        LogError(GetHandleId(), "NR Invalid Bandwidth(MHz) (%f)", mhz);
        return 0;
    }
    return *index;
}

// Unlike the two bandwidth helpers above, an unknown spacing fails the item instead of giving a
// default index.
uint8_t CMmrfDpdSmartCharV8::ScsToIndex(uint16_t khz) {
    const std::optional<uint8_t> index = smart_char::ScsIndex(khz);
    if (!index) {
        FailWith(3000, Format("Invalid SCS(KHz) (%d)", khz));
    }
    return *index;
}

uint16_t CMmrfDpdSmartCharV8::GetModulationOrder(uint8_t modulation) const {
    return static_cast<uint16_t>(smart_char::ModulationOrder(m_ratSel == 0, modulation));
}

// Input for which there is no value is logged and yields 0.0, so the caller goes on as if no power
// reduction applied.
double CMmrfDpdSmartCharV8::LTECalculateMpr(uint8_t modulation, uint16_t bandwidthIdx,
                                            uint16_t rbLength) const {
    const std::optional<double> mpr = smart_char::LteMpr(modulation, bandwidthIdx, rbLength);
    if (!mpr) {
        LogError(GetHandleId(), "LTECalculateMpr() invalid parameter: cbwIdx(%d)", bandwidthIdx);
        return 0.0;
    }
    return *mpr;
}

double CMmrfDpdSmartCharV8::NRCalculateMpr(uint8_t modulation, uint8_t scsIdx,
                                           uint16_t bandwidthIdx, uint16_t rbLength,
                                           uint16_t rbStart, uint8_t powerClass) const {
    const std::optional<double> mpr =
        smart_char::NrMpr(modulation, scsIdx, bandwidthIdx, rbLength, rbStart, powerClass);
    if (!mpr) {
        LogError(GetHandleId(),
                 "NRCalculateMpr() invalid parameter: mcsMode(%d), scsIdx(%d), cbwIdx(%d)",
                 modulation, scsIdx, bandwidthIdx);
        return 0.0;
    }
    return *mpr;
}

// Uses the first carrier alone, also for a CCA case. A step beyond the list throws from at(). For
// LTE prf has no effect; for NR it helps to choose the power class together with the band.
double CMmrfDpdSmartCharV8::GetMpr(const SmartCharTestCase& testCase, size_t step, double prf) {
    const SmartCharSubCase& s = testCase.subCases.at(step);
    if (m_ratSel == 0) {
        return LTECalculateMpr(s.mcsMode, LteBandwidthToIndex(testCase.ulBandwidth[0]),
                               s.rbLength[0]);
    }
    const uint8_t scs = ScsToIndex(testCase.ulScs);
    const uint8_t bw = NrBandwidthToIndex(testCase.ulBandwidth[0]);
    return NRCalculateMpr(s.mcsMode, scs, bw, s.rbLength[0], s.rbOffset,
                          smart_char::NrPowerClass(testCase.band, prf));
}

// Stage 0 is the PA bias; any other number reads as VPA.
const char* CMmrfDpdSmartCharV8::StageName(int stage) {
    return stage == 0 ? "PA Bias" : "VPA";
}

}  // namespace QUORCalibrationLibrary
