/*
 * Holds what the ET lab items for LTE and NR have in common: reading the lab settings, choosing
 * routes and resource-block cases to search, driving the phone's transmission and preparing the
 * instrument. ParseCalibrationConfig comes first, because the settings it reads size the result
 * and route stores. The route list is then fetched from the phone, filtered to the manual routes,
 * and the search scope is marked. For each measurement the Setup methods fill requests that the
 * Execute methods send. Nearly everything is indexed by m_ratSel, 0 for LTE and 1 for NR, and
 * errors leave as exceptions through Fail.
 */
#include "lab/et_lab/mmrf_et_lab_common_v7.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "lab/et_lab/et_lab_config_rows.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_rows;
using et_lab::kFrontEndBws;
using et_lab::kGroupDelayCases;
using et_lab::kSubBands;

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kPuschTimeoutMs = 10000;
constexpr int kRangeClasses = 8;
constexpr size_t kMostBws = 3;
constexpr size_t kMostRbCases = 34;
constexpr uint16_t kPuschHeader = 4096;

// The order counts: ReadSettings picks the names by the indexes kGeneral, kLtePower, kNrPower and
// so on.
const std::array<std::string, CMmrfEtLabCommonV7::kSectionNames> kDefaultSections = {
    "General ET Parameter",
    "LTE ET Lab Tuning TX power Settings",
    "NR ET Lab Tuning TX power Settings",
    "LTE Lab Determination Results Settings",
    "NR Lab Determination Results Settings",
    "LTE ET Lab Tuning Delay Settings",
    "NR ET Lab Tuning Delay Settings"};

// Makes a reading row out of a shared template by putting in the section and, if given, another
// key. The row is taken by value, so the template stays as it is for the next use.
ConfigRow At(ConfigRow row, const std::string& section, const char* key = nullptr) {
    row = InSection(row, section.c_str());
    return key != nullptr ? WithKey(row, key) : row;
}

}  // namespace

// A strict comparison: candidates with equal results count as equivalent, as the sort needs.
bool CompareDelayCandidate(const DelayCandidate& a, const DelayCandidate& b) {
    return a.aclrResult < b.aclrResult;
}

void SortDelayCandidates(std::vector<DelayCandidate>* candidates) {
    // Ascending, so -40 comes before -36. The stable sort leaves candidates with equal ACLR in the
    // order they were found.
    std::stable_sort(candidates->begin(), candidates->end(), CompareDelayCandidate);
}

double ParseVoltageValue(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    std::string value(text);
    // A capital V anywhere makes the last character go, so the unit has to be at the end: "3.8V"
    // becomes "3.8" and gives 3.8. Text without a leading number gives 0, the same as null.
    if (value.find('V') != std::string::npos && !value.empty()) {
        value.pop_back();
    }
    return std::atof(value.c_str());
}

// Takes the RAT either as 0 or 1 or as the field value 16 or 32. The base class is given the field
// value in both cases, while m_ratIndex keeps the number as it was passed.
CMmrfEtLabCommonV7::CMmrfEtLabCommonV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField)
    : CMmrfEtCalibrationV7(owner, handleId,
                           ratField <= 1 ? (ratField == 0 ? kRatLte : kRatNr) : ratField),
      m_sections(kDefaultSections) {
    m_ratIndex = ratField;
    Log(handleId, "m_ratIndex %d", m_ratIndex);
    // Brings both forms to one index: 16 / 16 - 1 is 0 and 32 / 16 - 1 is 1. A value such as 2
    // gives -1, which becomes 255 in the byte, and 48 gives 2; the check below refuses both.
    m_ratSel = static_cast<uint8_t>(ratField <= 1 ? ratField : ratField / 16 - 1);
    Log(handleId, "m_ratSel %d", m_ratSel);
    // Must come before the first use of m_ratSel as an index, since the settings arrays have one
    // entry per RAT, two in all.
    if (m_ratSel > 1) {
        Fail(3000, "Unexpected Error: index exceed the range of array...");
    }
    std::memset(m_ETLabDelaySetting, 0, sizeof m_ETLabDelaySetting);
    std::memset(&m_ETLabCommonSetting, 0, sizeof m_ETLabCommonSetting);
    ErrorStatus().SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    m_pRfPortHandle = std::make_unique<CRfPortHandleClass>(
        handleId, m_ratSel == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE, &ErrorStatus());
}

CMmrfEtLabCommonV7::~CMmrfEtLabCommonV7() = default;

// Records the error in the object's status and throws a copy of it, so it doesn't return. Callers
// count on that: GetDownlinkFreq and ConvertBwMhzToIndex read an optional right after the branch
// that fails.
void CMmrfEtLabCommonV7::Fail(int32_t code, const std::string& detail) {
    ErrorStatus().SetError(code, detail.c_str());
    throw CQuorErrorStatus(ErrorStatus());
}

void CMmrfEtLabCommonV7::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The lab's log line, with the target's error text, is written first; the common handling of a
    // failed command follows.
    LogError(GetHandleId(), "%s(%d) %s", command, static_cast<int>(result),
             TargetErrorText(result));
    ICommonInterface::PhoneCommandFailed(command, result);
}

// ReadSettings takes the names from m_sections, so new names have to be set before
// ParseCalibrationConfig to have an effect.
void CMmrfEtLabCommonV7::SetSectionNames(const std::array<std::string, kSectionNames>& names) {
    m_sections = names;
}

// lutIndex 0 limits the search to LUT 0 and 1 limits it to LUT 1; with another value, such as 2,
// both are searched.
bool CMmrfEtLabCommonV7::SearchesLut(uint32_t lut) const {
    const uint8_t chosen = m_ETLabCommonSetting.lutIndex;
    return !((lut == 0 && chosen == 1) || (lut == 1 && chosen == 0));
}

// ---- settings ----

void CMmrfEtLabCommonV7::ParseCalibrationConfig() {
    CMmrfEtCalibrationV7::ParseCalibrationConfig();
    Log(GetHandleId(), "CMmrfEtLabCommonV7::ParseCalibrationConfig()");
    // The settings have to be read before the two stores are set up, because both are sized by the
    // number of manual routes.
    ReadSettings();
    InitialResultsStorage();
    InitialRouteInfoStorage();
}

void CMmrfEtLabCommonV7::ReadSettings() {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    // All settings are cleared before reading. Otherwise a second read would keep sub-band marks
    // and front-end bandwidth flags of the first, as the code below sets these flags but doesn't
    // reset them.
    std::memset(m_ETLabDelaySetting, 0, sizeof m_ETLabDelaySetting);
    std::memset(&m_ETLabCommonSetting, 0, sizeof m_ETLabCommonSetting);
    std::memset(m_FEBWFlag, 0, sizeof m_FEBWFlag);
    ETLabCommonSetting& common = m_ETLabCommonSetting;
    const std::string& general = m_sections[kGeneral];

    common.instrumentAverage =
        static_cast<uint8_t>(reader.Integer(At(rows::kInstrumentAverage, general)));
    common.lutIndex = static_cast<uint8_t>(reader.Integer(At(rows::kLutIndex, general)));
    common.NRPatternLUT[0] = reader.Flag(At(rows::kNrPatternLut, general, "NR_LUT0_pattern"));
    common.NRPatternLUT[1] = reader.Flag(At(rows::kNrPatternLut, general, "NR_LUT1_pattern"));
    Log(id, "m_ETLabCommonSetting.NRPatternLUT[0]: %d", common.NRPatternLUT[0]);
    Log(id, "m_ETLabCommonSetting.NRPatternLUT[1]: %d", common.NRPatternLUT[1]);
    const char* routeKeys[2] = {"LTE_ET_Manual_Comp_Route", "NR_ET_Manual_Comp_Route"};
    const char* subbandKeys[2] = {"LTE_ET_Manual_Subband_Index", "NR_ET_Manual_Subband_Index"};
    for (int r = 0; r < 2; ++r) {
        // The copy loop has no bound of its own. It relies on the kMostRoutes limit given to the
        // reader to stay inside manualCompRoute.
        const std::vector<int32_t> routes = reader.IntegerList(
            At(rows::kManualCompRoute, general, routeKeys[r]), nullptr, et_lab::kMostRoutes);
        for (size_t i = 0; i < routes.size(); ++i) {
            common.manualCompRoute[r][i] = static_cast<uint16_t>(routes[i]);
        }
        common.manualCompRouteNum[r] = static_cast<uint16_t>(routes.size());
        for (int32_t s : reader.IntegerList(At(rows::kManualSubband, general, subbandKeys[r]),
                                            nullptr, kSubBands)) {
            // The list turns into marks: "0,3,3" marks sub-bands 0 and 3 once each. Indexes
            // outside the range are passed over without a message.
            if (s >= 0 && s < kSubBands) {
                common.manualSubband[r][s] = 1;
            }
        }
    }
    for (int i = 0; i < common.manualCompRouteNum[0]; ++i) {
        Log(id, "m_ETLabCommonSetting.LTEmanualCompRoute[0][%d] = %d", i,
            common.manualCompRoute[0][i]);
    }

    const std::string& ltePower = m_sections[kLtePower];
    common.targetPowerManual[0] = reader.Flag(At(rows::kLteTargetPowerManual, ltePower));
    // Without the manual switch the power lists are not read and stay zero. GetEtLabTargetPower
    // tests the same switch and then takes the power from the INI file.
    if (common.targetPowerManual[0]) {
        struct PowerKey {
            const char* key;
            const char* fallback;
            double* out;
        };
        const PowerKey keys[] = {
            {"LTE_ET_Tx_Power_BW_Full_RB_LUT0", "22,22,22", common.LTETXFullLUT[0]},
            {"LTE_ET_Tx_Power_BW_Partial_RB_LUT0", "23,23,23", common.LTETXPartialLUT[0]},
            {"LTE_ET_Tx_Power_BW_Full_RB_LUT1", "21,21,21", common.LTETXFullLUT[1]},
            {"LTE_ET_Tx_Power_BW_Partial_RB_LUT1", "22,22,22", common.LTETXPartialLUT[1]}};
        for (const PowerKey& key : keys) {
            // The copy writes as many values as the reader returns, and each target row has room
            // for one per front-end bandwidth, hence the kFrontEndBws passed here.
            const std::vector<double> values = reader.RealListOver(
                At(rows::kLtePowerList, ltePower, key.key), nullptr, kFrontEndBws, key.fallback);
            std::copy(values.begin(), values.end(), key.out);
        }
        for (int f = 0; f < kFrontEndBws; ++f) {
            Log(id, "m_ETLabCommonSetting.LTETXFullLUT[0][%d] = %f", f, common.LTETXFullLUT[0][f]);
        }
    }
    const std::string& nrPower = m_sections[kNrPower];
    common.targetPowerManual[1] = reader.Flag(At(rows::kNrTargetPowerManual, nrPower));
    if (common.targetPowerManual[1]) {
        struct NrKey {
            const char* key;
            const char* fallback;
            int place;
            int lut;
        };
        // Each entry names its place in NRTXPower as [place][lut], with place 0 for inner, 1 for
        // outer and 2 for edge allocations. GetEtLabTargetPower reads places 1 and 2.
        const NrKey keys[] = {{"NR_ET_Tx_Power_Inner_RB_LUT0", "22", 0, 0},
                              {"NR_ET_Tx_Power_Outer_RB_LUT0", "23", 1, 0},
                              {"NR_ET_Tx_Power_Edge_RB_LUT0", "22", 2, 0},
                              {"NR_ET_Tx_Power_Inner_RB_LUT1 ", "22", 0, 1},
                              {"NR_ET_Tx_Power_Outer_RB_LUT1", "22", 1, 1},
                              {"NR_ET_Tx_Power_Edge_RB_LUT1", "22", 2, 1}};
        for (const NrKey& key : keys) {
            ConfigRow row = At(rows::kNrPower, nrPower, key.key);
            row.defaultText = key.fallback;
            common.NRTXPower[key.place][key.lut] = reader.Real(row);
        }
    }

    // The determination limits of each RAT: their keys, in reading order, and defaults.
    struct SpecKeys {
        const char* key[5];
    };
    const SpecKeys specKeys[2] = {
        {{"LTE_Tuning_Spec_ACLR", "LTE_Tuning_Spec_EVM", "LTE_Tuning_Spec_SEM",
          "LTE_Tuning_Spec_Current", "LTE_Tuning_Spec_UTRA1"}},
        {{"NR_Tuning_Spec_ACLR", "NR_Tuning_Spec_EVM", "NR_Tuning_Spec_SEM",
          "NR_Tuning_Spec_Current", "NR_Tuning_Spec_UTRA1"}}};
    const char* specDefaults[5] = {"-36", "6", "3", "800", "-39"};
    for (int r = 0; r < 2; ++r) {
        const std::string& section = m_sections[r == 0 ? kLteDetermination : kNrDetermination];
        common.determineMode[r] =
            static_cast<uint8_t>(reader.Integer(At(rows::kDetermineMode, section)));
        // The index k ties three lists together: these targets, the keys above and the defaults.
        // For k = 3 they are specCurrent, the "..._Tuning_Spec_Current" key and "800". A limit
        // added or moved in one list has to be added or moved in all of them.
        double* specs[5] = {&common.specACLR[r], &common.specEVM[r], &common.specSEM[r],
                            &common.specCurrent[r], &common.specUTRA1[r]};
        for (int k = 0; k < 5; ++k) {
            ConfigRow row = At(rows::kSpec, section, specKeys[r].key[k]);
            row.defaultText = specDefaults[k];
            *specs[k] = reader.Real(row);
            // The summaries log the current limit as a whole number.
            if (specs[k] == &common.specCurrent[r] && !TruncatesInto<int>(*specs[k])) {
                reader.Refuse(row, nullptr, reader.Raw(row, nullptr),
                              "a current limit of a 32-bit whole number");
            }
        }
    }

    // The delay search settings of each RAT: keys, defaults and the lines logging them.
    struct DelayKeys {
        const char* manualBw;
        const char* manualRbCase;
        const char* rbCaseDefault;
        const char* rangeStart;
        const char* rangeStartDefault;
        const char* rangeEnd;
        const char* rangeEndDefault;
        const char* fastSearchFlag;
        const char* fastSearchFlagDefault;
        const char* fastSearchOffsetStep;
        const char* lowerBound;
        const char* upperBound;
        const char* rbLocation;
        const char* rbCaseLine;
        const char* rbLocationLine;
    };
    // The RATs differ in more than their key names. LTE's delay range defaults to -1 at both ends
    // with fast search off, NR's to -100 up to 100 with fast search on. The last two texts are log
    // formats: the RB case line takes two integers, the RB location line one.
    const DelayKeys delayKeys[2] = {
        {"LTE_ET_Manual_BW", "LTE_ET_Manual_Rb_Case_Index", "3",
         "LTE_ET_Group_Delay_Range_RBidx_Start", "-1,-1,-1,-1,-1,-1,-1,-1",
         "LTE_ET_Group_Delay_Range_RBidx_End", "-1,-1,-1,-1,-1,-1,-1,-1", "LTE_ET_Fast_Search_Flag",
         "0", "LTE_ET_Fast_Search_Offset_Step", "LTE_ET_Group_Delay_Offset_Lower_Bound",
         "LTE_ET_Group_Delay_Offset_Upper_Bound", "LTE_Rb_Location",
         "m_ETLabDelaySetting[0].manualRBCase[%d] = %d",
         "m_ETLabDelaySetting[0].DelayRBLocation = %d"},
        {"NR_ET_Manual_BW", "NR_ET_Manual_Rb_Case_Index", "0",
         "NR_ET_Group_Delay_Range_RBidx_Start", "-100,-100,-100,-100,-100,-100,-100,-100",
         "NR_ET_Group_Delay_Range_RBidx_End", "100,100,100,100,100,100,100,100",
         "NR_ET_Fast_Search_Flag", "1", "NR_ET_Fast_Search_Offset_Step",
         "NR_ET_Group_Delay_Offset_Lower_Bound", "NR_ET_Group_Delay_Offset_Upper_Bound",
         "NR_Rb_Location", "m_ETLabDelaySetting[1].manualRBCase[%d] = %d",
         "m_ETLabDelaySetting[1].DelayRBLocation = %d"}};
    // Both RATs' settings are read whichever one is in use, so the keys of both sections are gone
    // through.
    for (int r = 0; r < 2; ++r) {
        ETLabDelaySetting& delay = m_ETLabDelaySetting[r];
        const DelayKeys& keys = delayKeys[r];
        const std::string& section = m_sections[r == 0 ? kLteDelay : kNrDelay];
        const std::vector<int32_t> bws =
            reader.IntegerList(At(rows::kManualBw, section, keys.manualBw), nullptr, kMostBws);
        for (size_t i = 0; i < bws.size(); ++i) {
            delay.manualBW[i] = static_cast<uint8_t>(bws[i]);
            // The front-end bandwidth flags are kept for the RAT in use alone. An index out of
            // range sets no flag but stays in manualBW: -1 is stored as 255, and GrpDlySearchScope
            // passes over it.
            if (r == m_ratSel && bws[i] >= 0 && bws[i] < kFrontEndBws) {
                m_FEBWFlag[bws[i]] = 1;
            }
        }
        delay.manualBWNum = static_cast<uint16_t>(bws.size());
        const std::vector<int32_t> cases =
            reader.IntegerList(At(rows::kManualRbCase, section, keys.manualRbCase), nullptr,
                               kMostRbCases, keys.rbCaseDefault);
        for (size_t i = 0; i < cases.size(); ++i) {
            delay.manualRBCase[i] = static_cast<uint8_t>(cases[i]);
            Log(id, keys.rbCaseLine, static_cast<int>(i), delay.manualRBCase[i]);
        }
        delay.manualRBCaseNum = static_cast<uint16_t>(cases.size());
        const std::vector<int32_t> rangeStart =
            reader.IntegerListOver(At(rows::kDelayRange, section, keys.rangeStart), nullptr,
                                   kRangeClasses, keys.rangeStartDefault);
        const std::vector<int32_t> rangeEnd =
            reader.IntegerListOver(At(rows::kDelayRange, section, keys.rangeEnd), nullptr,
                                   kRangeClasses, keys.rangeEndDefault);
        // Both lists are read up to the eighth entry without a check of their length, so the
        // reader has to deliver kRangeClasses values for each.
        for (int i = 0; i < kRangeClasses; ++i) {
            delay.groupDelayRangeRBidxStart[i] = static_cast<int16_t>(rangeStart[i]);
            delay.groupDelayRangeRBidxEnd[i] = static_cast<int16_t>(rangeEnd[i]);
        }
        ConfigRow fast = At(rows::kFastSearchFlag, section, keys.fastSearchFlag);
        fast.defaultText = keys.fastSearchFlagDefault;
        delay.fastSearchFlag = reader.Flag(fast);
        // Reads one whole number of this RAT's delay section, with a default given as text. It
        // works on a copy of the shared row, so the default of one key doesn't carry over to the
        // next.
        const auto integer = [&](const char* name, const char* fallback) {
            ConfigRow row = At(rows::kDelayInteger, section, name);
            row.defaultText = fallback;
            return reader.Integer(row);
        };
        delay.fastSearchOffsetStep = static_cast<int8_t>(integer(keys.fastSearchOffsetStep, "10"));
        delay.groupDelayOffsetLowerBound = static_cast<int8_t>(integer(keys.lowerBound, "-5"));
        delay.groupDelayOffsetUpperBound = static_cast<int8_t>(integer(keys.upperBound, "5"));
        delay.DelayRBLocation = static_cast<uint8_t>(integer(keys.rbLocation, "0"));
        Log(id, keys.rbLocationLine, delay.DelayRBLocation);
    }
}

void CMmrfEtLabCommonV7::InitialResultsStorage() {
    Log(GetHandleId(), "CMmrfEtLabCommonV7::InitialResultsStorage()");
    const size_t routes = m_ETLabCommonSetting.manualCompRouteNum[m_ratSel];
    // One result for each manual route, sub-band and group-delay case, in one flat vector laid out
    // as ResultAt computes it. assign also resets results left from an earlier run, and with no
    // manual routes the vector is empty.
    m_EtLabDelayResult.assign(routes * kSubBands * kGroupDelayCases, EtLabDelayResult{});
}

void CMmrfEtLabCommonV7::InitialRouteInfoStorage() {
    Log(GetHandleId(), "CMmrfEtLabCommonV7::InitialRouteInfoStorage()");
    std::array<EtLabRouteInfo, kFrontEndBws> empty;
    std::memset(empty.data(), 0, sizeof empty);
    // One row per manual route with one entry per front-end bandwidth. Entries that
    // FilterEtLabTuningParameter finds no record for stay zero.
    m_sRouteInfoUse.assign(m_ETLabCommonSetting.manualCompRouteNum[m_ratSel], empty);
}

EtLabDelayResult& CMmrfEtLabCommonV7::ResultAt(uint32_t routeIdx, uint32_t subband,
                                               uint32_t grpIdx) {
    // Route first, then sub-band, then case: route 1, sub-band 2, case 3 lies at (1 * kSubBands +
    // 2) * kGroupDelayCases + 3. at() throws beyond the vector's end, but a sub-band or case that
    // is too large can still hit a neighbour's entry, so callers must keep each index in its
    // range.
    return m_EtLabDelayResult.at((routeIdx * kSubBands + subband) * kGroupDelayCases + grpIdx);
}

// The reading twin of ResultAt. The index formula has to stay the same in both.
const EtLabDelayResult& CMmrfEtLabCommonV7::DelayResult(uint32_t routeIdx, uint32_t subband,
                                                        uint32_t grpIdx) const {
    return m_EtLabDelayResult.at((routeIdx * kSubBands + subband) * kGroupDelayCases + grpIdx);
}

// ---- routes and scope ----

void CMmrfEtLabCommonV7::GetEtLabTuningParameter() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::GetEtLabTuningParameter()");
    auto confirm = std::make_unique<EtLabRouteCnf>();
    // Each request clears the shared confirm buffer first, so nothing of the previous part remains
    // in it. The count is capped at the array's size, because the copies below run to routes +
    // count and a larger number from the phone would read beyond the array.
    const auto request = [&]() {
        std::memset(confirm.get(), 0, sizeof *confirm);
        Calls().QUOR_MMRf_GetEtLabTuningParameter_V7_r(static_cast<int>(id), kCommandTimeoutMs,
                                                       m_ratIndex, confirm.get());
        return std::min<size_t>(confirm->count, static_cast<size_t>(kEtLabRoutesPerPart));
    };
    size_t count = request();
    // The first part replaces the old list and has to be copied out now: a second request
    // overwrites the same buffer.
    m_sRouteInfoAll.assign(confirm->routes, confirm->routes + count);
    m_RouteInfoAllNum = static_cast<uint32_t>(count);
    Log(id, "Total m_RouteInfoAllNum: %d", m_RouteInfoAllNum);
    // The phone marks the last part with 1. With another value a further part is fetched and
    // appended, and m_RouteInfoAllNum grows by its count to match the length of the list.
    if (confirm->isLastPart != 1) {
        count = request();
        Log(id, "More total m_RouteInfoAllNum: %d", m_RouteInfoAllNum);
        m_sRouteInfoAll.insert(m_sRouteInfoAll.end(), confirm->routes, confirm->routes + count);
        m_RouteInfoAllNum += static_cast<uint32_t>(count);
    }
    for (const EtLabRouteInfo& record : m_sRouteInfoAll) {
        Log(id, "band %d", record.band);
        Log(id, "comp_route %d", record.compRoute);
        Log(id, "bw_boundary_khz %d", static_cast<int>(record.bwBoundaryKhz));
        for (int s = 0; s < kSubBands; ++s) {
            const auto f = [&](int cbw) { return static_cast<int>(record.freqTblKhz[cbw][s]); };
            Log(id, "Subband%d, %d,%d,%d,%d,%d,%d", s, f(0), f(1), f(2), f(3), f(4), f(5));
        }
    }
}

void CMmrfEtLabCommonV7::FilterEtLabTuningParameter() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::FilterEtLabTuningParameter()");
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    // The result keeps the order of the manual route list, so index r means the same route here
    // and in manualCompRoute. The list from GetEtLabTuningParameter and the rows from
    // InitialRouteInfoStorage must both be there already.
    for (uint32_t r = 0; r < common.manualCompRouteNum[m_ratSel]; ++r) {
        for (int f = 0; f < kFrontEndBws; ++f) {
            for (const EtLabRouteInfo& record : m_sRouteInfoAll) {
                // A record fits when both its route and its bandwidth boundary match. The first
                // such record is taken, and the break leaves later duplicates unused.
                if (record.compRoute == common.manualCompRoute[m_ratSel][r] &&
                    record.bwBoundaryKhz == et_lab::kFrontEndBwKhz[f]) {
                    m_sRouteInfoUse[r][f] = record;
                    Log(id, "m_sRouteInfoUse[routeIdx: %d][febwIdx: %d]", static_cast<int>(r), f);
                    Log(id, "comp_route: %d", record.compRoute);
                    Log(id, "bw_boundary_khz: %d", static_cast<int>(record.bwBoundaryKhz));
                    Log(id, "FEBW_Idx_BW_BOUNDARY_TBL: %d",
                        static_cast<int>(et_lab::kFrontEndBwKhz[f]));
                    break;
                }
            }
        }
    }
}

void CMmrfEtLabCommonV7::GrpDlySearchScope() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::GrpDlySearchScope()");
    // Cleared first, so that the scope holds just the cases of the current settings.
    std::memset(mGrpDlyTestFlag, 0, sizeof mGrpDlyTestFlag);
    const ETLabDelaySetting& delay = m_ETLabDelaySetting[m_ratSel];
    for (int i = 0; i < delay.manualBWNum; ++i) {
        const uint8_t f = delay.manualBW[i];
        // Front-end bandwidth index 2 is left out for LTE. The range check comes ahead of the
        // table lookups below, which use f as their index.
        if (f >= kFrontEndBws || (m_ratSel == 0 && f == 2)) {
            continue;
        }
        for (int k = 0; k < delay.manualRBCaseNum; ++k) {
            // The RB case counts from 0 within its front-end bandwidth. One that this bandwidth
            // doesn't have is passed over, as it would otherwise fall into the group-delay range
            // of the next.
            const uint32_t c = delay.manualRBCase[k];
            if (c >= et_lab::kGroupDelaysOf[f]) {
                continue;
            }
            // Turns the case into the index used over all bandwidths: case 2 of bandwidth 1
            // becomes kFirstGroupDelay[1] + 2. A case listed twice just sets the same flag again.
            const uint32_t g = et_lab::kFirstGroupDelay[f] + c;
            // Mends a search over an all-zero RB row: a case without allocation sends nothing.
            if (!et_lab::HasAllocation(Rat(), g)) {
                Log(id, "RB case %d of FE-BW %d has no allocation: skipped", static_cast<int>(c),
                    f);
                continue;
            }
            mGrpDlyTestFlag[g] = 1;
        }
    }
}

// Looks up the calibrated bandwidth by band, route and index, then translates its boundary in kHz
// into the table index. -1 stands both for no such bandwidth and for a boundary that isn't in the
// table.
int CMmrfEtLabCommonV7::FrontEndBwOf(uint16_t band, uint16_t compRoute,
                                     uint32_t bwIdxInRoute) const {
    for (const EtV7BwInfo& info : BwInfos()) {
        if (info.band == band && info.compRoute == compRoute && info.bwIdxInRoute == bwIdxInRoute) {
            for (int f = 0; f < kFrontEndBws; ++f) {
                if (info.bwBoundaryKhz == et_lab::kFrontEndBwKhz[f]) {
                    return f;
                }
            }
        }
    }
    return -1;
}

int CMmrfEtLabCommonV7::AdmittedFeBw(uint16_t band, uint16_t compRoute,
                                     uint32_t bwIdxInRoute) const {
    const int febw = FrontEndBwOf(band, compRoute, bwIdxInRoute);
    if (febw < 0) {
        return -1;
    }
    // Band 79 counts one index higher, so 0 becomes 1 and 1 becomes 2. The range is checked after
    // the shift, because the shifted value indexes m_FEBWFlag, and it is also what the caller gets
    // back.
    const int k = febw + (band == 79 ? 1 : 0);
    if (k >= kFrontEndBws || m_FEBWFlag[k] == 0 || !IsManualRoute(compRoute)) {
        return -1;
    }
    return k;
}

// Accepts just the field values of LTE and NR; the short forms 0 and 1 that the constructor takes
// are refused. The exception carries a status of its own, not the object's ErrorStatus.
uint16_t CMmrfEtLabCommonV7::CheckedLabRatField(uint16_t ratField, const char* item) {
    if (ratField != kRatLte && ratField != kRatNr) {
        CQuorErrorStatus status;
        const std::string detail =
            std::string(item) + ": RAT field is neither LTE (16) nor NR (32)";
        status.SetError(3000, detail.c_str());
        throw status;
    }
    return ratField;
}

// Mends a failed fetch read as a measurement: an answer other than 0 and -1 stops the test mode
// and is the instrument's error (its zeroed record would pass the EVM and current limits).
void CMmrfEtLabCommonV7::CheckFetch(int32_t fetched, const char* call) {
    if (fetched != 0) {
        // The stop comes ahead of the result check, so the phone is told to end its transmission
        // even if that check throws.
        StopTestMode();
        CheckInstrumentResult(fetched, call);
    }
}

bool CMmrfEtLabCommonV7::IsManualRoute(uint16_t compRoute) const {
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    const uint16_t* routes = common.manualCompRoute[m_ratSel];
    // The search ends after the routes that were read. The rest of the array is zero and would
    // otherwise make route 0 look like a manual one.
    const uint16_t* end = routes + common.manualCompRouteNum[m_ratSel];
    return std::find(routes, end, compRoute) != end;
}

bool CMmrfEtLabCommonV7::IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::IsCalTheBW()");
    // Uses the front-end bandwidth index as it comes from the table. AdmittedFeBw shifts it for
    // band 79, so the two can answer differently for that band.
    const int febw = FrontEndBwOf(band, compRoute, bwIdxInRoute);
    if (febw < 0 || m_FEBWFlag[febw] == 0 || !IsManualRoute(compRoute)) {
        return false;
    }
    Log(id, "Common IsCalTheBW compRoute: %d, bwIdx: %d", compRoute, febw);
    return true;
}

uint32_t CMmrfEtLabCommonV7::GetRealGrpIdxByFEBW(uint8_t febw, uint32_t grpIdx) const {
    Log(GetHandleId(), "CMmrfEtLabCommonV7::GetRealGrpIdxByFEBW(), febw: %d, GrpDlyIdx: %d", febw,
        static_cast<int>(grpIdx));
    return et_lab::RealGrpIdxByFeBw(febw, grpIdx);
}

// Splits one RB table row into four outputs, for the left or the right allocation. All four
// pointers are written without a check, so none may be null.
void CMmrfEtLabCommonV7::GetDelaySearchRBSetting(bool isLeft, uint32_t grpIdx, uint16_t* pccLength,
                                                 uint16_t* pccStart, uint16_t* sccLength,
                                                 uint16_t* sccStart) const {
    Log(GetHandleId(), "CMmrfEtLabCommonV7::GetDelaySearchRBSetting()");
    const et_lab::RbRow& row = et_lab::RbRowOf(Rat(), grpIdx);
    const et_lab::RbAllocation& half = isLeft ? row.left : row.right;
    *pccLength = half.pccLength;
    *pccStart = half.pccStart;
    *sccLength = half.sccLength;
    *sccStart = half.sccStart;
}

void CMmrfEtLabCommonV7::SetMmrfToolUsage(uint16_t ratField, uint16_t toolUsage) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::SetMmrfToolUsage(), tool_usage: %d", toolUsage);
    const QUOR_MMRF_TOOL_USAGE_REQ request{ratField, toolUsage};
    Calls().QUOR_MMRf_SetToolUsage_r(static_cast<int>(id), kCommandTimeoutMs, &request);
}

// ---- transmission ----

int32_t CMmrfEtLabCommonV7::StopTestMode() {
    const uint32_t id = GetHandleId();
    Log(id, "CLteEtPathDelaySearchV5Class::StopTestMode()");
    const bool lte = m_ratIndex == kRatLte;
    // A failed stop is logged under the name of the command that was sent. The lambda takes its
    // values by copy and touches no member.
    const CheckedCalls calls = Calls().WithFailureAction([id, lte](int32_t answer) {
        LogError(id,
                 lte ? "QUOR_ERf_StopTestMode_r,QuorResult = %d"
                     : "QUOR_NRf_TestStop_V7_r,QuorResult = %d",
                 static_cast<int>(answer));
    });
    if (lte) {
        calls.QUOR_ERf_StopTestMode_r(static_cast<int>(id), kCommandTimeoutMs);
    } else {
        calls.QUOR_NRf_TestStop_V7_r(static_cast<int>(id), kCommandTimeoutMs);
    }
    // The result is 0 on every normal return, so a caller can't tell from it whether the phone
    // accepted the stop.
    return 0;
}

// Fills the whole request from the group-delay index: carriers, bandwidths and RBs come from the
// tables. LTESetupInsCmd derives the same values for the instrument, so a change here usually
// needs its counterpart there, or the instrument would measure something other than what is sent.
void CMmrfEtLabCommonV7::SetupLTEPuschTxCmd(EtLabLtePuschReq* request, uint16_t band,
                                            uint16_t compRoute, bool isLeftRB, uint32_t grpIdx,
                                            uint32_t ulFreq100Khz, int16_t pccPower,
                                            int16_t sccPower) const {
    Log(GetHandleId(), "SetupLTEPuschTxCmd::SetupPuschTxCmd()");
    std::memset(request, 0, sizeof *request);
    request->one = 1;
    request->header = kPuschHeader;
    const et_lab::RbEtm& rbEtm = et_lab::RbEtmOf(grpIdx);
    const et_lab::RbRow& row = et_lab::RbRowOf(et_lab::LabRat::kLte, grpIdx);
    const et_lab::RbAllocation& half = isLeftRB ? row.left : row.right;
    // Group-delay cases from 17 on use two carriers; the lower ones use one.
    const bool two = grpIdx >= 17;
    // In units of 100 kHz, so 1950 MHz is 19500 and fits the 16-bit field. For two carriers both
    // values are replaced by the component frequencies, if the table has them.
    uint16_t freq[2] = {static_cast<uint16_t>(ulFreq100Khz), 0};
    if (two) {
        const auto carriers = et_lab::CaComponentFreqs(ulFreq100Khz, grpIdx);
        if (carriers) {
            freq[0] = carriers->pcc100Khz;
            freq[1] = carriers->scc100Khz;
        }
    }
    request->carrierCount = two ? 2 : 1;
    const bool tdd = et_lab::IsLteTddBand(band);
    // With one carrier the second entry keeps the zeros of the memset above.
    for (int k = 0; k < request->carrierCount; ++k) {
        EtLabLteCarrier& carrier = request->carriers[k];
        carrier.band = static_cast<uint8_t>(band);
        carrier.fdd = tdd ? 0 : 1;
        carrier.tddConfig = tdd ? 3 : 0;
        carrier.tddSpecialSubframe = tdd ? 7 : 0;
        carrier.ulFrequency100Khz = freq[k];
        carrier.carrierIndex = static_cast<uint16_t>(k);
        // One carrier uses the table's index directly. With two, the first has index 5 and the
        // second the table's index minus 4: an etmIdx of 7 gives 5 and 3.
        carrier.bandwidthIndex =
            static_cast<uint8_t>(!two ? rbEtm.etmIdx : (k == 0 ? 5 : rbEtm.etmIdx - 4));
        carrier.rbStart = static_cast<uint8_t>(k == 0 ? half.pccStart : half.sccStart);
        carrier.rbLength = static_cast<uint8_t>(k == 0 ? half.pccLength : half.sccLength);
        // The power arrives already scaled by 256, so 22 dBm is 5632. sccPower has no effect in
        // the cases with one carrier.
        carrier.powerX256 = k == 0 ? pccPower : (two ? sccPower : 0);
        // 1 leaves the power to the phone; 0 goes with the manual power settings, where powerX256
        // counts.
        carrier.phonePower = m_ETLabCommonSetting.targetPowerManual[0] ? 0 : 1;
        carrier.compRoute = compRoute;
    }
}

void CMmrfEtLabCommonV7::ExecuteLTEPuschTxCmd(const EtLabLtePuschReq& request) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::ExecuteLTEPuschTxCmd()");
    ErfTxPuschV5Req wire;
    static_assert(sizeof wire == sizeof request, "the lab form fills the whole request");
    // The lab's form is copied byte for byte into the command's type. The assertion compares just
    // the sizes, so a field moved in one of the structs has to be moved in the other too.
    std::memcpy(&wire, &request, sizeof wire);
    unsigned char status = 0;
    Calls()
        .WithFailureAction([this, id, &status](int32_t answer) {
            // On failure the answer is logged first, then the transmission is stopped, then the
            // PUSCH status is explained. `status` is captured by reference because the command
            // fills it in after this lambda is made.
            LogError(id, "QUOR_ERf_TxPusch_V5_r (%d) %s", static_cast<int>(answer),
                     TargetErrorText(answer));
            StopTestMode();
            et_lab::LogLtePuschStatus(id, status);
        })
        .QUOR_ERf_TxPusch_V5_r(static_cast<int>(id), kPuschTimeoutMs, &wire, &status);
}

void CMmrfEtLabCommonV7::SetupNRPuschTxCmd(uint16_t band, uint8_t bwMhz, uint16_t compRoute,
                                           int8_t lut, int8_t bwIdx, double powerDbm,
                                           uint32_t ulFreqKhz, uint16_t rbLength, uint16_t rbStart,
                                           EtLabNrPuschReq* request) const {
    Log(GetHandleId(), "CMmrfEtLabCommonV7::SetupNRPuschTxCmd()");
    // Each LUT has its own pattern switch: 1 if it is set, 2 if not. Any `lut` other than 1 uses
    // the switch of LUT 0.
    const uint8_t pattern = m_ETLabCommonSetting.NRPatternLUT[lut == 1 ? 1 : 0] ? 1 : 2;
    // A bandwidth index above 10 selects the wide subcarrier spacing, so 10 is still narrow and 11
    // is wide.
    et_lab::FillNrDelayPusch({band, bwMhz, ulFreqKhz, rbLength, rbStart, bwIdx > 10, pattern},
                             compRoute, powerDbm,
                             m_ETLabCommonSetting.targetPowerManual[m_ratSel] != 0, request);
}

void CMmrfEtLabCommonV7::ExecuteNRPuschTxCmd(const EtLabNrPuschReq& request) {
    const uint32_t id = GetHandleId();
    Log(id, "CNrTradNsftV7Class::ExecuteDutTxCmd()");
    NrTxPuschV7Req wire;
    static_assert(sizeof wire == sizeof request, "the lab form fills the whole request");
    // As for LTE, the two structs must agree field by field; the assertion covers their sizes
    // alone.
    std::memcpy(&wire, &request, sizeof wire);
    unsigned int syncStatus = 0;
    Calls()
        .WithFailureAction([this, id, &syncStatus](int32_t answer) {
            // syncStatus is captured by reference, so the line shows the value at the time of the
            // failure. The stop that follows keeps the phone from going on sending after a failed
            // start.
            LogError(
                id,
                "CNrTradNsftV7Class::ExecuteDutTxCmd() g_quorApi->API_QUOR_NRf_TxPusch_V7_r(%d) "
                "%s sync_status:(%u)",
                static_cast<int>(answer), TargetErrorText(answer), syncStatus);
            StopTestMode();
        })
        .QUOR_NRf_TxPusch_V7_r(static_cast<int>(id), kPuschTimeoutMs, &wire, &syncStatus);
    Log(id, "CNrTradNsftV7Class::ExecuteDutTxCmd()");
}

uint32_t CMmrfEtLabCommonV7::QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request) {
    const uint32_t id = GetHandleId();
    NrPuschDlFrequencyConfirm confirm{};
    Calls()
        .WithFailureAction([id, &confirm](int32_t answer) {
            // The failure line reads confirm by reference, so it shows the status the phone gave
            // along with its answer.
            LogError(
                id,
                "CMmrfEtLabCommonV7::QueryDownlinkFreq() QUOR_NRf_GetPuschTxDLFreq_V7_r(%d) %s "
                "getStatus:(%u)",
                static_cast<int>(answer), TargetErrorText(answer), confirm.status);
        })
        .QUOR_NRf_GetPuschTxDLFreq_V7_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                        &confirm);
    // In kHz, unlike GetDownlinkFreq, which counts in units of 100 kHz.
    return confirm.dlFrequencyKhz;
}

// The LTE way to the downlink frequency: the band's duplex offset is added to the uplink. With an
// offset of 1900, an uplink of 19500 gives 21400. The sum is signed, so a negative offset works as
// well. A band without an entry ends in error 1002.
int32_t CMmrfEtLabCommonV7::GetDownlinkFreq(uint16_t band, uint32_t ulFreq100Khz) {
    const std::optional<int32_t> offset = et_lab::LteDuplexOffset100Khz(band);
    if (!offset) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "CMmrfEtLabCommonV7::GetDownlinkFreq, for Band%d, UL frequency to DL "
                      "frequency failed",
                      band);
        LogError(GetHandleId(), "%s", line);
        Fail(1002, line);
    }
    return static_cast<int32_t>(ulFreq100Khz) + *offset;
}

void CMmrfEtLabCommonV7::LTEPresettingInstrument(uint16_t compRoute, uint16_t band,
                                                 uint16_t grpIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::LTEPresettingInstrument() Band: %d", band);
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    // The same limit of 17 as in the transmit request, so the instrument is told of carrier
    // aggregation exactly when two carriers are set up.
    setting.cca = grpIdx >= 17 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(id), &setting);
    // The presetting is sent first, then the ports and cable losses are set for the route and
    // band.
    SwitchPorts(compRoute, band);
}

void CMmrfEtLabCommonV7::NRPresettingInstrument(uint16_t compRoute, uint16_t band, uint16_t bwIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabCommonV7::NRPresettingInstrument()");
    S_NR_ET_TUNING_PRESETTING setting{};
    setting.tx = 1;
    // The instrument wants the bandwidth in MHz, whereas the caller passes an index.
    setting.ulBandwidthMhz = static_cast<uint8_t>(et_lab::BandwidthMhz(bwIdx));
    setting.averageCount = m_ETLabCommonSetting.instrumentAverage;
    Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(id), &setting);
    SwitchPorts(compRoute, band);
}

void CMmrfEtLabCommonV7::SwitchPorts(uint16_t compRoute, uint16_t band) {
    // SwitchLabPorts calls this in carkit mode alone. If no Rx partner is found, the Tx route
    // serves as the Rx route; it is assigned again because the lookup had write access to rxRoute.
    SwitchLabPorts(band, compRoute, [this, compRoute] {
        uint16_t rxRoute = compRoute;
        if (!LabCapability().GetTxToRxSyncRoute(compRoute, &rxRoute)) {
            LogError(GetHandleId(), "GetTxToRxSyncRoute FAIL");
            rxRoute = compRoute;
        }
        return rxRoute;
    });
}

// The common way of switching both ports. Without carkit mode the choice keeps its default values
// and rxPathOf isn't called, so a lookup that logs or fails inside it has no effect then. The
// return value tells the caller which paths and carkits were used.
LabPortChoice CMmrfEtLabCommonV7::SwitchLabPorts(uint16_t band, uint16_t txPath,
                                                 const std::function<uint16_t()>& rxPathOf) {
    LabPortChoice choice;
    if (IsCarkitMode()) {
        // The Rx path is settled before the Tx port is switched, so an exception from the lookup
        // leaves both ports alone.
        choice.rxPath = rxPathOf();
        choice.txCarkit = CarkitAgent().GetCarkit(txPath, 0);
    }
    m_pRfPortHandle->SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(choice.txCarkit), 0,
                                                    0);
    if (IsCarkitMode()) {
        choice.rxCarkit = CarkitAgent().GetCarkit(choice.rxPath, 1);
    }
    m_pRfPortHandle->SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(choice.rxCarkit), 0,
                                                    0, false);
    return choice;
}

uint16_t CMmrfEtLabCommonV7::RxSyncRouteOf(uint16_t txPath, const char* method,
                                           bool verifyIndexTexts) {
    const uint32_t id = GetHandleId();
    uint16_t rxPath = 0;
    // Unlike the lookup in SwitchPorts, a failure here gives path 0 and not the Tx path. It is
    // logged but raises no error.
    if (!CarkitRouteAgent().GetTxToRxSyncRoute(txPath, &rxPath)) {
        LogError(id,
                 verifyIndexTexts ? "%s: Get TX to RX verify idx fail"
                                  : "%s: Get TX to RX sync route fail",
                 method);
        return 0;
    }
    Log(id,
        verifyIndexTexts ? "%s: tx verify idx(%d)-> sync rx verify idx(%d)"
                         : "%s: tx route(%d)-> rx sync route(%d)",
        method, txPath, rxPath);
    return rxPath;
}

LabPortChoice CMmrfEtLabCommonV7::SwitchSyncPorts(uint16_t band, uint16_t txPath,
                                                  const char* method, bool verifyIndexTexts) {
    // Joins the two methods above: RxSyncRouteOf supplies the Rx path when SwitchLabPorts asks for
    // it.
    return SwitchLabPorts(band, txPath, [this, txPath, method, verifyIndexTexts] {
        return RxSyncRouteOf(txPath, method, verifyIndexTexts);
    });
}

CMmrfRfV7CapClass& CMmrfEtLabCommonV7::LabCapability() {
    // Created at the first call and kept, so later calls use the same object.
    if (!m_labCapability) {
        m_labCapability = std::make_unique<CMmrfRfV7CapClass>(&Owner(), m_ratSel);
    }
    return *m_labCapability;
}

CMmrfNsftRouteAgent& CMmrfEtLabCommonV7::CarkitRouteAgent() {
    // A route agent supplied from elsewhere goes first. One of our own is created just when there
    // is none, and is then kept for later calls.
    if (m_carkitRouteAgent != nullptr) {
        return *m_carkitRouteAgent;
    }
    if (!m_ownRouteAgent) {
        m_ownRouteAgent = std::make_unique<CMmrfNsftRouteAgent>(
            &Owner(), m_ratSel == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR);
    }
    return *m_ownRouteAgent;
}

CMmrfCarkitMappingAgent& CMmrfEtLabCommonV7::CarkitAgent() {
    if (!m_pCarkitAgent) {
        m_pCarkitAgent = std::make_unique<CMmrfCarkitMappingAgent>(
            &Owner(), m_ratSel == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR);
        // The route agent is handed over when the mapping agent is created, not on later calls.
        // m_carkitRouteAgent therefore has to be set before the first call if the mapping is to
        // use it.
        m_pCarkitAgent->SetNsftRouteAgent(&CarkitRouteAgent());
    }
    return *m_pCarkitAgent;
}

// Fills the instrument's setup for the same case that SetupLTEPuschTxCmd sends: the same table
// rows, the same limit of 17 and the same bandwidth indexes. It can throw, because the downlink
// lookup fails for a band without a duplex offset.
void CMmrfEtLabCommonV7::LTESetupInsCmd(uint16_t band, bool isLeftRB, uint32_t grpIdx,
                                        uint32_t ulFreq100Khz, double expectedPower,
                                        int32_t measureMode, S_LTE_ET_TUNING_SETUP* setup) {
    Log(GetHandleId(), "CMmrfEtLabCommonV7::LTESetupInsCmd()");
    std::memset(setup, 0, sizeof *setup);
    const et_lab::RbEtm& rbEtm = et_lab::RbEtmOf(grpIdx);
    const et_lab::RbRow& row = et_lab::RbRowOf(et_lab::LabRat::kLte, grpIdx);
    const et_lab::RbAllocation& half = isLeftRB ? row.left : row.right;
    // 2816 is 256 + 512 + 2048, so mode 3 keeps the bit of the other modes and adds two more.
    setup->measurementFlags = measureMode == 3 ? 2816 : 256;
    setup->averageCount = m_ETLabCommonSetting.instrumentAverage;
    setup->band = band;
    setup->expectedPower = static_cast<float>(expectedPower);
    setup->rbStart[0] = static_cast<uint8_t>(half.pccStart);
    setup->rbLength[0] = static_cast<uint8_t>(half.pccLength);
    if (grpIdx >= 17) {
        setup->carriers = 2;
        setup->caFlag = 1;
        // The same pair as in the transmit request: index 5 for the first carrier and etmIdx - 4
        // for the second, so 7 gives 5 and 3.
        setup->bandwidthIndex[0] = 5;
        setup->bandwidthIndex[1] = rbEtm.etmIdx - 4u;
        setup->rbStart[1] = static_cast<uint8_t>(half.sccStart);
        setup->rbLength[1] = static_cast<uint8_t>(half.sccLength);
        const auto carriers = et_lab::CaComponentFreqs(ulFreq100Khz, grpIdx);
        if (carriers) {
            setup->ulFrequency100Khz[0] = carriers->pcc100Khz;
            setup->ulFrequency100Khz[1] = carriers->scc100Khz;
        }
    } else {
        setup->carriers = 1;
        setup->noCa = 1;
        setup->ulFrequency100Khz[0] = static_cast<uint16_t>(ulFreq100Khz);
        setup->bandwidthIndex[0] = rbEtm.etmIdx;
    }
    // Has to follow the carrier block above, because both branches start from
    // ulFrequency100Khz[0]. In TDD the downlink uses the uplink's frequency; in FDD it comes from
    // the duplex offset, for the first carrier also when there are two.
    if (et_lab::IsLteTddBand(band)) {
        setup->fdd = 0;
        setup->tddConfig = 3;
        setup->tddSpecialSubframe = 7;
        setup->dlFrequency100Khz = setup->ulFrequency100Khz[0];
    } else {
        setup->fdd = 1;
        setup->dlFrequency100Khz =
            static_cast<uint16_t>(GetDownlinkFreq(band, setup->ulFrequency100Khz[0]));
    }
}

void CMmrfEtLabCommonV7::NRSetupInsCmd(uint16_t band, uint8_t bwMhz, bool wideScs,
                                       uint16_t rbLength, uint16_t rbStart, uint32_t ulFreqKhz,
                                       uint32_t dlFreqKhz, float expectedPower,
                                       S_NR_ET_TUNING_SETUP* setup) const {
    // The LUT comes from m_curLutIdx and not from an argument as in SetupNRPuschTxCmd. m_curLutIdx
    // must therefore match the LUT being sent, or instrument and phone could be set to different
    // patterns.
    const uint8_t pattern = m_ETLabCommonSetting.NRPatternLUT[m_curLutIdx == 1 ? 1 : 0] ? 1 : 2;
    et_lab::FillNrDelaySetup({band, bwMhz, ulFreqKhz, rbLength, rbStart, wideScs, pattern},
                             dlFreqKhz, expectedPower, setup);
}

// Finds the power in dBm for one case. With manual power it comes from the settings, otherwise
// from the calibration INI section of the route. `lut` counts as 1 or, for any other value, as 0.
void CMmrfEtLabCommonV7::GetEtLabTargetPower(uint32_t lut, uint32_t grpIdx, uint16_t band,
                                             uint16_t compRoute, double* pccPower,
                                             double* sccPower) {
    const uint32_t etm = et_lab::RbEtmOf(grpIdx).etmIdx;
    const uint8_t f = et_lab::FrontEndBwOfEtm(etm);
    const uint32_t l = lut == 1 ? 1 : 0;
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    // Run just in the automatic branches, so a missing INI section is no error when the power is
    // set by hand. Otherwise it ends in error 1002.
    const auto iniPower = [&]() {
        char section[kSectionNameSize] = {};
        if (!GetETSectionNameByRoute(compRoute, f, section)) {
            char line[128];
            std::snprintf(line, sizeof line,
                          m_ratSel == 1 ? "Missing INI section for NR Band%d BW%d for route%d"
                                        : "Missing INI section for LTE Band%d BW%d for route%d",
                          band, f, compRoute);
            LogError(GetHandleId(), "%s", line);
            Fail(1002, line);
        }
        ConfigReader ini(Owner().GetIni(), ErrorStatus());
        const std::vector<double> powers =
            ini.RealList(InSection(et_lab_rows::kPaControlPrf, section), nullptr, 3);
        // The LUT index selects the list entry; a list too short for it gives 0 dBm.
        return l < powers.size() ? powers[l] : 0.0;
    };
    *sccPower = 0.0;
    // NR uses a single carrier here, so sccPower stays at 0.
    if (m_ratSel == 1) {
        if (!common.targetPowerManual[1]) {
            *pccPower = iniPower();
        } else {
            // The manual NR power is the outer value (place 1) for a full allocation and the edge
            // value (place 2) for the rest.
            const bool full = et_lab::RbRowOf(et_lab::LabRat::kNr, grpIdx).isFullRb != 0;
            *pccPower = common.NRTXPower[full ? 1 : 2][l];
        }
        return;
    }
    if (!common.targetPowerManual[0]) {
        *pccPower = *sccPower = iniPower();
    } else {
        const bool full = et_lab::RbRowOf(et_lab::LabRat::kLte, grpIdx).isFullRb != 0;
        *pccPower = *sccPower = full ? common.LTETXFullLUT[l][f] : common.LTETXPartialLUT[l][f];
    }
    // Both powers hold the total up to this point. For front-end bandwidths other than 0 it is
    // divided between two carriers, with the bandwidth indexes of the transmit request: an etm of
    // 7 gives 5 and 3. For bandwidth 0 both keep the full value, and the single-carrier request
    // ignores the second.
    if (f != 0) {
        et_lab::SplitCaTxPower(5, static_cast<int>(etm) - 4, pccPower, sccPower);
    }
}

// Gives 3 or 0, the value LTESetupInsCmd turns into its measurement flags. Case kind 3 gets 0
// whatever the setting; other kinds get 3 from determine mode 3 upwards, so mode 2 gives 0 and
// mode 4 gives 3.
int32_t CMmrfEtLabCommonV7::GetLabMeasureMode(int32_t caseKind) const {
    if (caseKind == 3) {
        return 0;
    }
    return m_ETLabCommonSetting.determineMode[m_ratSel] >= 3 ? 3 : 0;
}

uint32_t CMmrfEtLabCommonV7::ConvertBwMhzToIndex(float mhz) {
    const std::optional<uint32_t> index = et_lab::BandwidthIndexOfMhz(mhz);
    // The index is read only after this check. Fail throws, so the line that dereferences it isn't
    // reached for a bandwidth missing from the table.
    if (!index) {
        char line[64];
        std::snprintf(line, sizeof line, "Bandwidth %.1f MHz is not supported", mhz);
        Fail(1002, line);
    }
    return *index;
}

}  // namespace QUORCalibrationLibrary
