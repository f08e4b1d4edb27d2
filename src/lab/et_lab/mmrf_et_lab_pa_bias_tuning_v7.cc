/*
 * Prepares and drives the PA-bias search: parsing turns the settings into voltage grids and code
 * words, and each iteration then applies every code word, steps through the voltage combinations
 * and runs a GC search at each. Parsing must come before the run, because the grids, the code-word
 * source and the iteration count it leaves in the members steer the loops. The measurements
 * collect in a map keyed by place, code word and voltage indexes. The report reads that map, and
 * it is emptied straight afterwards, so an iteration starts without the readings of the one
 * before.
 */
#include "lab/et_lab/mmrf_et_lab_pa_bias_tuning_v7.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_pa_bias_rows.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_pa_bias_rows;

constexpr uint16_t kLabToolUsage = 9;
constexpr double kMostVolts = 25.5;  // tenths of a volt in one byte

// The position of a name decides which settings are read from it, so the order has to follow the
// base class's section indexes such as kGeneral. With too few names the array would still compile
// and leave the last ones empty.
const std::array<std::string, CMmrfEtLabCommonV7::kSectionNames> kBiasSections = {
    "General ET Bias Parameter",
    "LTE ET Bias Tuning TX power Settings",
    "NR ET Bias Tuning TX power Settings",
    "LTE Bias Determination Results Settings",
    "NR Bias Determination Results Settings",
    "LTE ET Bias Tuning Delay Settings",
    "NR ET Bias Tuning Delay Settings"};

}  // namespace

// The RAT field is checked while the base class is being initialised, so a refused value stops
// construction before the GC item is built with it.
CMmrfEtLabTuningPaBiasV7::CMmrfEtLabTuningPaBiasV7(IItemHandle* owner, uint32_t handleId,
                                                   uint16_t ratField,
                                                   LabPaBiasCodeWordsMaker makeCodeWords)
    : CMmrfEtLabCommonV7(owner, handleId, CheckedLabRatField(ratField, "CMmrfEtLabTuningPaBiasV7")),
      m_ratIdx(ratField),
      m_gcTuningItem(owner, handleId, ratField),
      m_makeCodeWords(std::move(makeCodeWords)) {
    ICommonInterface::m_startBanner = "-------------- MMRF ET Pa Bias start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET Pa Bias end ---------------";
    ErrorStatus().SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5164);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5168);
}

CMmrfEtLabTuningPaBiasV7::~CMmrfEtLabTuningPaBiasV7() = default;

// The steps depend on each other: section names first, then the base's settings, the GC settings,
// the bias and voltage settings, and finally the grids and code words made from them.
void CMmrfEtLabTuningPaBiasV7::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningPaBiasV7::ParseCalibrationConfig()");
    // This item's own sections, for this item and its GC settings reader only.
    SetSectionNames(kBiasSections);
    m_gcTuningItem.SetSectionNames(kBiasSections);
    m_gcTuningItem.SetGcSectionNames("LTE ET Bias Tuning GC Settings",
                                     "NR ET Bias Tuning GC Settings");
    // Fills the common and delay settings that the rest of this method reads: the fast-search
    // flag, the determine mode and the routes handed to the code-word maker.
    CMmrfEtLabCommonV7::ParseCalibrationConfig();
    m_gcTuningItem.ParseGCSettingSection();
    m_delayFastSearchInit = m_ETLabDelaySetting[m_ratSel].fastSearchFlag;
    Log(id, "Rat%d determine mode = %d", m_ratIdx,
        static_cast<int8_t>(m_ETLabCommonSetting.determineMode[m_ratSel]));
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    m_paBiasIteration = static_cast<uint16_t>(
        reader.Integer(InSection(rows::kIteration, m_sections[kGeneral].c_str())));

    LabPaBiasRequest request;
    request.handle = &Owner();
    request.handleId = id;
    request.status = &ErrorStatus();
    request.ratName = RatName();
    request.ratSel = m_ratSel;
    request.routeCount = m_ETLabCommonSetting.manualCompRouteNum[m_ratSel];
    request.routes = m_ETLabCommonSetting.manualCompRoute[m_ratSel];
    // The maker works in two steps. This call returns a builder, the voltage rows are read next,
    // and the code words are built only after that, so a refused voltage setting comes up before
    // any code word is made.
    const LabPaBiasCodeWordsBuild buildCodeWords = m_makeCodeWords(request);
    ReadVoltageSetting();
    m_paBiasProcessor = buildCodeWords();
    m_totalPaBiasCw = m_paBiasProcessor->TotalCodeWords();
    CalculateEtVoltage();
    // Parsing again must not leave records whose voltage indexes belong to the previous grids.
    InitialPaBiasResults();
}

// Reads the start, step and count of each voltage, then builds the grids once on trial, so that a
// value the phone can't take is refused while the configuration is parsed and not in the middle of
// a run.
void CMmrfEtLabTuningPaBiasV7::ReadVoltageSetting() {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string section = std::string(RatName()) + " ET Voltage Setting";
    const char* rat = RatName();
    et_lab_pa_bias::EtVoltageSetting& v = m_etVoltageSetting;
    // Reset first, because the list readers below write only as many entries as they get. Anything
    // missing then holds the default and not a value from an earlier parse.
    v = et_lab_pa_bias::EtVoltageSetting{};
    // One value for each LUT: the first entry of the list is LUT 0, the second LUT 1.
    const auto pair = [&](const ConfigRow& row, double(&out)[2]) {
        const std::vector<double> values = reader.RealList(InSection(row, section.c_str()), rat, 2);
        for (size_t l = 0; l < values.size(); ++l) {
            out[l] = values[l];
        }
    };
    const auto counts = [&](const ConfigRow& row, uint16_t(&out)[2], const char* name) {
        const std::vector<int32_t> values =
            reader.IntegerList(InSection(row, section.c_str()), rat, 2);
        for (size_t l = 0; l < values.size(); ++l) {
            out[l] = static_cast<uint16_t>(values[l]);
            Log(id, "Parse m_etVoltageSetting.%s[%d] = %d", name, static_cast<int>(l), out[l]);
        }
    };
    pair(rows::kVpaMaxInitial, v.vpaMaxInitial);
    pair(rows::kVpaMaxStep, v.vpaMaxStep);
    counts(rows::kVpaMaxCount, v.vpaMaxCount, "vpaMaxCount");
    pair(rows::kVpaMinInitial, v.vpaMinInitial);
    pair(rows::kVpaMinStep, v.vpaMinStep);
    counts(rows::kVpaMinCount, v.vpaMinCount, "vpaMinCount");
    v.vabMinInitial = reader.Real(InSection(rows::kVabMinInitial, section.c_str()), rat);
    v.vabMinStep = reader.Real(InSection(rows::kVabMinStep, section.c_str()), rat);
    v.vabMinCount =
        static_cast<uint16_t>(reader.Integer(InSection(rows::kVabMinCount, section.c_str()), rat));
    Log(id, "Parse m_etVoltageSetting.vabMinCount = %d", v.vabMinCount);
    // Every grid value must reach the phone as the tenths the report shows.
    const et_lab_pa_bias::EtVoltageGrids grids = et_lab_pa_bias::BuildVoltageGrids(v);
    const auto check = [&](const ConfigRow& row, const std::vector<double>& grid) {
        for (double value : grid) {
            // Both limits are allowed: 25.5 V is 255 tenths and still fits one byte, while 25.6 V
            // would need 256 and is refused.
            if (value < 0.0 || value > kMostVolts) {
                // The refusal names the row of the initial value, also when it is the step or the
                // count that carries the grid out of range.
                reader.Refuse(InSection(row, section.c_str()), rat, ConfigNumberText(value),
                              "a grid value outside the 0 to 25.5 V the phone takes");
            }
        }
    };
    for (int l = 0; l < et_lab_pa_bias::kLuts; ++l) {
        check(rows::kVpaMaxInitial, grids.vpaMax[l]);
        check(rows::kVpaMinInitial, grids.vpaMin[l]);
    }
    check(rows::kVabMinInitial, grids.vabMin);
}

// Builds the grids the run uses with the same BuildVoltageGrids() that ReadVoltageSetting()
// checked, so the limits tested there hold for them. The counts logged are the sizes of the built
// grids, not the configured numbers.
void CMmrfEtLabTuningPaBiasV7::CalculateEtVoltage() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningPaBiasV7::CalculateEtVoltage()");
    m_grids = et_lab_pa_bias::BuildVoltageGrids(m_etVoltageSetting);
    for (int l = 0; l < et_lab_pa_bias::kLuts; ++l) {
        Log(id, "m_etVoltageSetting.vpaMaxCount[%d] = %d", l,
            static_cast<int>(m_grids.vpaMax[l].size()));
        for (size_t i = 0; i < m_grids.vpaMax[l].size(); ++i) {
            Log(id, "m_etVoltageSetting.vpaMaxAll[lutIdx:%d][vpaMaxIdx: %d]: %f", l,
                static_cast<int>(i), m_grids.vpaMax[l][i]);
        }
        Log(id, "m_etVoltageSetting.vpaMinCount[%d] = %d", l,
            static_cast<int>(m_grids.vpaMin[l].size()));
        for (size_t i = 0; i < m_grids.vpaMin[l].size(); ++i) {
            Log(id, "m_etVoltageSetting.vpaMinAll[lutIdx:%d][vpaMinIdx: %d]: %f", l,
                static_cast<int>(i), m_grids.vpaMin[l][i]);
        }
    }
    Log(id, "m_etVoltageSetting.vabMinCount = %d", static_cast<int>(m_grids.vabMin.size()));
    for (size_t i = 0; i < m_grids.vabMin.size(); ++i) {
        Log(id, "m_etVoltageSetting.vabMinAll[vabMinIdx: %d]: %f", static_cast<int>(i),
            m_grids.vabMin[i]);
    }
}

// The two maps are cleared together because a best case is only a set of indexes into the records.
// Pointers obtained from Result() and references from Record() are invalid afterwards.
void CMmrfEtLabTuningPaBiasV7::InitialPaBiasResults() {
    Log(GetHandleId(), "CMmrfEtLabTuningPaBiasV7::InitialPaBiasResults()");
    m_paBiasResults.clear();
    m_best.clear();
}

// Gives the record of the key and makes it on first use. A new record is zeroed, so is_measured
// stays 0 until a search sets it. The returned reference survives later insertions.
PaBiasSearchResult& CMmrfEtLabTuningPaBiasV7::Record(const RecordKey& key) {
    std::unique_ptr<PaBiasSearchResult>& at = m_paBiasResults[key];
    if (!at) {
        at = std::make_unique<PaBiasSearchResult>();
    }
    return *at;
}

// Looks up without inserting, so asking about an unmeasured combination leaves the map as it was.
PaBiasSearchResult* CMmrfEtLabTuningPaBiasV7::Find(const RecordKey& key) {
    const auto at = m_paBiasResults.find(key);
    return at != m_paBiasResults.end() ? at->second.get() : nullptr;
}

const PaBiasSearchResult* CMmrfEtLabTuningPaBiasV7::Result(uint32_t r, uint32_t s, uint32_t b,
                                                           uint32_t l, uint32_t c, uint32_t x,
                                                           uint32_t n, uint32_t a) const {
    const auto at = m_paBiasResults.find(RecordKey{r, s, b, l, c, x, n, a});
    return at != m_paBiasResults.end() ? at->second.get() : nullptr;
}

// The settings are indexed route, FE-BW, sub-band, unlike the record keys, which have the sub-band
// before the FE-BW. The et_lab_gc qualifier is needed because this member hides the free function
// of the same name.
float CMmrfEtLabTuningPaBiasV7::GcOfTrial(uint32_t r, uint32_t b, uint32_t s, uint32_t t) const {
    const EtLabGCSetting& gc = Gc();
    return et_lab_gc::GcOfTrial(gc.initial_gc[r][b][s], gc.delta_gc[r][b][s], t);
}

void CMmrfEtLabTuningPaBiasV7::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningPaBiasV7::StartCalibration()");
    Owner().CheckIfUserTerminate();
    m_isLabTuningParameterReady = false;
    if (!InitStartCommandParameter()) {
        Fail(3000, "Tool - Tool flow exception, please contact tool owner");
    }
    for (uint16_t it = 0; it < m_paBiasIteration; ++it) {
        Log(id, "Run pa bias iteration: %d", it);
        RunPaBias(it);
        // The report has to come before the clearing below, since it judges and prints the records
        // of this iteration.
        GenerateReport(it);
        InitialPaBiasResults();
    }
    // Reached only when all iterations went through; an exception from a search or a report leaves
    // the tool usage unset.
    SetMmrfToolUsage(m_ratIdx, kLabToolUsage);
}

// Nests code word, VPA max, VPA min and VAB min, with the code word changing slowest: 2 code words
// on a 3 by 2 by 4 grid make 2 * 24 = 48 GC searches. An exception from any of them takes the same
// way out through ResetPaBias().
void CMmrfEtLabTuningPaBiasV7::RunPaBias(uint16_t iteration) {
    try {
        for (uint16_t c = 0; c < m_totalPaBiasCw; ++c) {
            Owner().CheckIfUserTerminate();
            m_paBiasProcessor->SetPaBias(static_cast<uint8_t>(m_ratIdx), c);
            // One index serves both LUTs at the same time, and SetEtVoltage() looks up what it
            // means in each LUT's own grid.
            for (uint32_t x = 0; x < m_grids.VpaMaxLoopCount(); ++x) {
                for (uint32_t n = 0; n < m_grids.VpaMinLoopCount(); ++n) {
                    for (uint32_t a = 0; a < m_grids.vabMin.size(); ++a) {
                        // The voltages must be set before the search starts, because its readings
                        // are filed under these indexes.
                        SetEtVoltage(static_cast<uint16_t>(x), static_cast<uint16_t>(n),
                                     static_cast<uint16_t>(a));
                        StartGCSearch(c, static_cast<uint16_t>(x), static_cast<uint16_t>(n),
                                      static_cast<uint16_t>(a), iteration);
                    }
                }
            }
        }
    } catch (...) {
        // A failed search must not leave the phone at a lab code word; the first error is
        // the one reported.
        try {
            m_paBiasProcessor->ResetPaBias(m_ratIdx);
        } catch (...) {
            LogError(GetHandleId(), "ResetPaBias after a failed search failed too");
        }
        // The inner handler has ended by now, so this rethrows the search's own exception and not
        // the one from the reset.
        throw;
    }
    // Stands outside the try block, so a reset that fails after a good search is reported as it is
    // and not attempted twice.
    m_paBiasProcessor->ResetPaBias(m_ratIdx);
}

// Applies one voltage combination to every configured route and every FE-BW, so the GC search that
// follows can measure any of them.
void CMmrfEtLabTuningPaBiasV7::SetEtVoltage(uint16_t x, uint16_t n, uint16_t a) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningPaBiasV7::SetEtVoltage()");
    const std::optional<et_lab_pa_bias::EtVoltageSet> set =
        et_lab_pa_bias::VoltageSetAt(m_grids, x, n, a);
    if (!set) {
        // The code below dereferences set and so relies on Fail() not returning.
        Fail(3000, "Tool - Tool flow exception, please contact tool owner");
    }
    // A LUT without a grid keeps the start's own voltages.
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The order is both VPA max values, both VPA min values, then VAB min. The log line below
    // prints LUT by LUT instead, which is why it takes the indexes 0, 2, 1, 3, 4.
    const double volts[5] = {set->vpaMax[0].value_or(none), set->vpaMax[1].value_or(none),
                             set->vpaMin[0].value_or(none), set->vpaMin[1].value_or(none),
                             set->vabMin};
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    for (uint32_t r = 0; r < common.manualCompRouteNum[m_ratSel]; ++r) {
        const uint16_t route = common.manualCompRoute[m_ratSel][r];
        for (uint16_t b = 0; b < et_lab::kFrontEndBws; ++b) {
            // The qualifier is required: this class's own SetEtVoltage() hides the base's. The
            // base is given the configured route number, not the index r that the record keys use.
            CMmrfEtCalibrationV7::SetEtVoltage(route, b, volts);
            Log(id,
                "Route = %d, FWBW = %d, VpaMax[lut0] = %f, VpaMin[lut0] = %f, VpaMax[lut1] = "
                "%f, VpaMin[lut1] = %f, VabMin = %f",
                route, b, volts[0], volts[2], volts[1], volts[3], volts[4]);
        }
    }
}

bool CMmrfEtLabTuningPaBiasV7::IsCalTheBW(uint16_t band, uint16_t compRoute,
                                          uint32_t bwIdxInRoute) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningPaBiasV7::IsCalTheBW(): route(%d), bwIdx(%d)", compRoute,
        static_cast<int>(bwIdxInRoute));
    const int k = AdmittedFeBw(band, compRoute, bwIdxInRoute);
    // Only a negative result means not admitted; 0 is a valid FE-BW index.
    if (k < 0) {
        return false;
    }
    Log(id, "Cal compRoute(%d) febwIdx(%d)", compRoute, k);
    return true;
}

uint16_t CMmrfEtLabTuningPaBiasV7::GetEtCalibrationType() {
    Log(GetHandleId(), "CMmrfEtLabTuningPaBiasV7::GetEtCalibrationType()");
    return 2;
}

}  // namespace QUORCalibrationLibrary
