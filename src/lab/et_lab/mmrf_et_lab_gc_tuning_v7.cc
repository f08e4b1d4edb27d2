/*
 * Reads and checks the settings of an ET gain compression search and keeps its results per record.
 * ParseCalibrationConfig loads the lab settings through the base class, then the GC sections of
 * both RATs, and sizes the result storage last because that depends on the route count just read.
 * Record makes a result when a measurement first needs it, while Result looks one up without
 * making it. m_ratSel decides whose routes, settings and bandwidth flags count. GC settings are
 * taken from the CFG once per parse, supply voltages from the INI at each call.
 */
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/et_lab/mmrf_et_lab_gc_rows.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_gc_rows;

// These limits match the arrays of EtLabGCSetting: six bandwidths per front-end bandwidth and
// eight pattern slots, of which LTE may fill five. Change a limit and its array together, since
// the bandwidth loop in ReadGcSection writes as many entries as the reader returns.
constexpr size_t kMostSearchBws = 6;
constexpr size_t kMostLtePatterns = 5;
constexpr size_t kMostNrPatterns = 8;

// The row is given pointers into both strings, so pass named strings that outlive the row, not
// temporaries.
ConfigRow At(ConfigRow row, const std::string& section, const std::string& key) {
    row = InSection(row, section.c_str());
    return WithKey(row, key.c_str());
}

// A key of its RAT's format: the route number and front-end bandwidth, or the bandwidth alone.
std::string Key(const char* format, int a, int b = 0) {
    // A format with a single %d ignores b, so one call serves both kinds of key: route 3 and
    // bandwidth 1 give "LTE_ET_Comp_Route3_BW1_Initial_GC".
    char key[96];
    std::snprintf(key, sizeof key, format, a, b);
    return key;
}

}  // namespace

CMmrfEtLabTuningGCV7::CMmrfEtLabTuningGCV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField)
    : CMmrfEtLabCommonV7(owner, handleId, CheckedLabRatField(ratField, "CMmrfEtLabTuningGCV7")),
      m_gcSections{"LTE ET Lab Tuning GC Settings", "NR ET Lab Tuning GC Settings"} {
    // Both settings exist from construction and start with zero trials, routes and patterns, so
    // GcSetting and GcOfTrial can dereference them even on an item that has not parsed anything
    // yet.
    for (auto& setting : m_ETLabGCSetting) {
        setting = std::make_unique<EtLabGCSetting>();
        std::memset(setting.get(), 0, sizeof *setting);
    }
    ICommonInterface::m_startBanner = "-------------- MMRF ET GC Search start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET GC Search end ---------------";
    ErrorStatus().SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5150);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5151);
}

CMmrfEtLabTuningGCV7::~CMmrfEtLabTuningGCV7() = default;

// Call this before ParseGCSettingSection: the names are read during the parse, and a later change
// has no effect until the next one.
void CMmrfEtLabTuningGCV7::SetGcSectionNames(const std::string& lte, const std::string& nr) {
    m_gcSections = {lte, nr};
}

// The order matters: the storage is sized from manualCompRouteNum, which the parse fills.
void CMmrfEtLabTuningGCV7::ParseCalibrationConfig() {
    Log(GetHandleId(), "CMmrfEtLabTuningGCV7::ParseCalibrationConfig()");
    ParseGCSettingSection();
    InitialGCResultsStorage();
}

void CMmrfEtLabTuningGCV7::ParseGCSettingSection() {
    // The qualified call reaches the base version directly. An unqualified one would dispatch to
    // this class's override, which calls this method again without end.
    CMmrfEtLabCommonV7::ParseCalibrationConfig();
    // The search's own front-end bandwidths replace the delay search's.
    std::memset(m_FEBWFlag, 0, sizeof m_FEBWFlag);
    Log(GetHandleId(), "GC setting section: %s", m_gcSections[0].c_str());
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    // A mode outside 0..4 would choose no GC and report the previous case's.
    reader.Integer(
        InSection(rows::kDetermineMode,
                  m_sections[m_ratSel == 0 ? kLteDetermination : kNrDetermination].c_str()));
    // Both sections are read whichever RAT is selected, so a bad value in the other RAT's section
    // is refused too.
    ReadGcSection(0);
    ReadGcSection(1);
}

// Fills one RAT's settings from its section. The trial number comes first because each GC is
// checked at every trial, and the patterns come before the bandwidths because each bandwidth is
// checked against every pattern. Clearing the record first keeps a second parse from mixing with
// the values of the first.
void CMmrfEtLabTuningGCV7::ReadGcSection(uint8_t r) {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    EtLabGCSetting& gc = *m_ETLabGCSetting[r];
    std::memset(&gc, 0, sizeof gc);
    const std::string& section = m_gcSections[r];
    // Each RAT's keys and the line flagging a front-end bandwidth it searches.
    struct GcKeys {
        const char* trialNumber;
        const char* initialGc;
        const char* deltaGc;
        const char* searchBw;
        const char* flagLine;
    };
    const GcKeys ratKeys[2] = {{"LTE_GC_Trial_Number", "LTE_ET_Comp_Route%d_BW%d_Initial_GC",
                                "LTE_ET_Comp_Route%d_BW%d_Delta_GC", "LTE_ET_GC_Search_BW%d",
                                "LTE GC: set m_FEBWFlag[%d] = true"},
                               {"NR_GC_Trial_Number", "NR_ET_Comp_Route%d_BW%d_Initial_GC",
                                "NR_ET_Comp_Route%d_BW%d_Delta_GC", "NR_ET_GC_Search_BW%d",
                                "NR GC: set m_FEBWFlag[%d] = true"}};
    const GcKeys& keys = ratKeys[r == 0 ? 0 : 1];
    // A row keeps its key as a pointer: every key lives as long as its row.
    const std::string trialKey = keys.trialNumber;
    gc.trial_number =
        static_cast<uint16_t>(reader.Integer(At(rows::kTrialNumber, section, trialKey)));
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    // The key carries the route number, but the arrays are indexed by the route's place in the
    // manual list: with routes 7 and 12 listed, the "Route12" keys fill index 1.
    for (uint32_t i = 0; i < common.manualCompRouteNum[r]; ++i) {
        const int route = common.manualCompRoute[r][i];
        for (int f = 0; f < et_lab::kFrontEndBws; ++f) {
            const std::string initialKey = Key(keys.initialGc, route, f);
            const std::string deltaKey = Key(keys.deltaGc, route, f);
            const ConfigRow initialRow = At(rows::kInitialGc, section, initialKey);
            const std::vector<double> initial =
                reader.RealList(initialRow, nullptr, et_lab::kSubBands);
            // The step list may be shorter than the initial list but not longer, as a step without
            // an initial GC would belong to no sub-band.
            const std::vector<double> delta =
                reader.RealList(At(rows::kDeltaGc, section, deltaKey), nullptr, initial.size());
            gc.gc_count[i][f] = static_cast<uint8_t>(initial.size());
            for (size_t k = 0; k < initial.size(); ++k) {
                gc.initial_gc[i][f][k] = static_cast<float>(initial[k]);
                // A step the list leaves out is no step.
                gc.delta_gc[i][f][k] = k < delta.size() ? static_cast<float>(delta[k]) : 0.0f;
                // Every trial's GC must reach the phone as the code the report shows.
                for (uint32_t t = 0; t < gc.trial_number; ++t) {
                    // The check uses the stored floats and the same function as the member
                    // GcOfTrial, so it judges the very value the search will set, rounding to
                    // float included. Trial 0 is checked as well, which covers the initial GC
                    // itself.
                    const float value =
                        et_lab_gc::GcOfTrial(gc.initial_gc[i][f][k], gc.delta_gc[i][f][k], t);
                    if (!et_lab_gc::GcCode(value)) {
                        char why[128];
                        std::snprintf(why, sizeof why,
                                      "trial %d of sub-band %d reaches %.4f dB, beyond the "
                                      "-8..7.9375 dB the phone's GC code holds",
                                      static_cast<int>(t), static_cast<int>(k), value);
                        reader.Refuse(initialRow, nullptr, std::to_string(initial[k]), why);
                    }
                }
            }
        }
    }
    const bool lte = r == 0;
    const ConfigRow patternRow =
        InSection(lte ? rows::kLtePattern : rows::kNrPattern, section.c_str());
    // An LTE list may hold five patterns and an NR list eight, although both share the same eight
    // slots.
    const std::vector<int32_t> patterns =
        reader.IntegerList(patternRow, nullptr, lte ? kMostLtePatterns : kMostNrPatterns);
    // The reader refuses a longer list; the slots after the list's end are cleared, so the
    // copy never runs past the record whatever the list holds.
    const size_t patternCount = std::min(patterns.size(), std::size(gc.gc_search_pattern));
    gc.gc_search_pattern_count = static_cast<uint8_t>(patternCount);
    for (size_t p = 0; p < std::size(gc.gc_search_pattern); ++p) {
        gc.gc_search_pattern[p] = p < patternCount ? static_cast<uint8_t>(patterns[p]) : 0;
    }
    for (int f = 0; f < et_lab::kFrontEndBws; ++f) {
        const std::string bwKey = Key(keys.searchBw, f);
        const ConfigRow bwRow = At(rows::kSearchBw, section, bwKey);
        const std::vector<double> bws = reader.RealList(bwRow, nullptr, kMostSearchBws);
        gc.gc_search_bw_count[f] = static_cast<uint8_t>(bws.size());
        for (size_t e = 0; e < bws.size(); ++e) {
            gc.gc_search_bw[f][e] = static_cast<float>(bws[e]);
            // The lookup takes the stored float, not the double that was read, because the search
            // later converts that same float to its bandwidth index.
            const std::optional<uint32_t> b = et_lab::BandwidthIndexOfMhz(gc.gc_search_bw[f][e]);
            // Every test case of the bandwidth must have an allocation to send.
            for (size_t p = 0; b && p < patterns.size(); ++p) {
                // Checking each pair here stops a run from reaching a test case without RBs. With
                // two bandwidths and three patterns that is six lookups, and the refusal names
                // both the bandwidth and the pattern.
                if (!et_lab_gc::GcSearchRbSetting(lte, *b, gc.gc_search_pattern[p], false)) {
                    reader.Refuse(bwRow, nullptr, std::to_string(bws[e]),
                                  "a bandwidth the RB pattern " + std::to_string(patterns[p]) +
                                      " has no allocation for");
                }
            }
            // An unknown bandwidth has no index to look patterns up with, so the loop above is
            // skipped and only this refusal applies.
            if (!b) {
                reader.Refuse(bwRow, nullptr, std::to_string(bws[e]),
                              "not one of 1.4, 3, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 80, 90, "
                              "100 MHz");
            }
        }
        // m_FEBWFlag is one array for both RATs, so only the selected RAT may set it; otherwise
        // the other RAT's list would switch on bandwidths this run has no settings for. An empty
        // list leaves the flag at 0 and that front-end bandwidth is not searched.
        if (!bws.empty() && r == m_ratSel) {
            m_FEBWFlag[f] = 1;
            Log(id, keys.flagLine, f);
        }
    }
}

// Sizes one slot per route, sub-band and front-end bandwidth for each LUT. The slots are null
// pointers: a record holds every trial and test case and is large, so Record allocates it only on
// first use.
void CMmrfEtLabTuningGCV7::InitialGCResultsStorage() {
    Log(GetHandleId(), "CMmrfEtLabTuningGCV7::InitialGCResultsStorage()");
    const size_t records = static_cast<size_t>(m_ETLabCommonSetting.manualCompRouteNum[m_ratSel]) *
                           et_lab::kSubBands * et_lab::kFrontEndBws;
    for (auto& storage : m_GCResultsStorage) {
        // Without the clear, resize would keep records of an earlier run in the slots that remain.
        storage.clear();
        storage.resize(records);
    }
}

// Front-end bandwidth varies fastest in the index, then sub-band, then route; Result must use the
// same formula. Nothing is range-checked here, so the indices must lie within the size
// InitialGCResultsStorage gave. The reference stays valid until the storage is initialised again,
// because each record has its own allocation.
GCSearchResult& CMmrfEtLabTuningGCV7::Record(uint32_t lut, uint32_t routeIdx, uint32_t subband,
                                             uint32_t febw) {
    std::unique_ptr<GCSearchResult>& at =
        m_GCResultsStorage[lut]
                          [(routeIdx * et_lab::kSubBands + subband) * et_lab::kFrontEndBws + febw];
    if (!at) {
        at = std::make_unique<GCSearchResult>();
    }
    return *at;
}

const GCSearchResult* CMmrfEtLabTuningGCV7::Result(uint32_t lut, uint32_t routeIdx,
                                                   uint32_t subband, uint32_t febw) const {
    // Sub-band and front-end bandwidth need their own checks because a value too large would still
    // give a valid index, but of another record: febw equal to kFrontEndBws lands on bandwidth 0
    // of the next sub-band. A route index too large is caught by the size check below, as is a
    // call before the storage was sized.
    if (lut >= et_lab::kLuts || subband >= et_lab::kSubBands || febw >= et_lab::kFrontEndBws) {
        return nullptr;
    }
    const size_t at = (routeIdx * et_lab::kSubBands + subband) * et_lab::kFrontEndBws + febw;
    const auto& storage = m_GCResultsStorage[lut];
    return at < storage.size() ? storage[at].get() : nullptr;
}

// The setting arrays are indexed route, front-end bandwidth, sub-band, while the result storage
// puts the sub-band before the bandwidth. The indices are used unchecked.
float CMmrfEtLabTuningGCV7::GcOfTrial(uint32_t routeIdx, uint32_t febw, uint32_t subband,
                                      uint32_t trial) const {
    const EtLabGCSetting& gc = *m_ETLabGCSetting[m_ratSel];
    return et_lab_gc::GcOfTrial(gc.initial_gc[routeIdx][febw][subband],
                                gc.delta_gc[routeIdx][febw][subband], trial);
}

// Finds the INI section of the route and front-end bandwidth, then reads three supplies from it,
// each written as one voltage for both LUTs or as a pair. A missing section is logged and fails
// with 1002.
void CMmrfEtLabTuningGCV7::GetEtVoltageSetting(uint32_t lut, uint32_t febwIdx, uint16_t band,
                                               uint16_t compRoute, double* vpaMax, double* vpaMin,
                                               double* vcc1) {
    const uint32_t id = GetHandleId();
    char section[kSectionNameSize] = {};
    if (!GetETSectionNameByRoute(compRoute, febwIdx, section)) {
        char line[160];
        std::snprintf(line, sizeof line, "Missing INI section for Band%d BW%d for rat%d route%d",
                      band, static_cast<int>(febwIdx), m_ratIndex, compRoute);
        LogError(id, "%s", line);
        Fail(1002, line);
    }
    ConfigReader reader(Owner().GetIni(), ErrorStatus());
    // For "3.5V, 4.0V" the units are removed, leaving "3.5, 4.0"; LUT 0 gets 3.5 and LUT 1 gets
    // 4.0. A lone "5V" gives 5 to both.
    const auto value = [&](const ConfigRow& row) {
        const ConfigRow at = InSection(row, section);
        std::string text = reader.Raw(at, nullptr);
        // Up to two "V" units go; what is left is one or two numbers.
        for (int n = 0; n < 2; ++n) {
            const size_t v = text.find('V');
            if (v != std::string::npos) {
                text.erase(v, 1);
            }
        }
        double values[2] = {0.0, 0.0};
        size_t count = 0;
        const char* p = text.c_str();
        while (count < 2) {
            char* end = nullptr;
            const double d = std::strtod(p, &end);
            // An unmoved end pointer means no number was found, as in an empty text or after the
            // comma of "5,". The finite check is needed because strtod also accepts "inf" and
            // "nan".
            if (end == p || !std::isfinite(d)) {
                reader.Refuse(at, nullptr, text, "not one or two voltages");
            }
            values[count++] = d;
            // Removing the unit from "3.5 V, 4.0 V" leaves a space before the comma, which must
            // not count as a stray character. Spaces before a number are skipped by strtod itself.
            while (*end == ' ') {
                ++end;
            }
            if (*end != ',') {
                if (*end != '\0') {
                    reader.Refuse(at, nullptr, text, "not one or two voltages");
                }
                break;
            }
            p = end + 1;
        }
        // One value serves both LUTs.
        return lut < count ? values[lut] : values[0];
    };
    *vcc1 = value(rows::kVcc1);
    *vpaMax = value(rows::kVpaMax);
    *vpaMin = value(rows::kVpaMin);
}

// On false no output is written. The two SCC outputs are written for LTE only, so for NR they keep
// what the caller put there.
bool CMmrfEtLabTuningGCV7::GetGCSearchRBSetting(uint32_t bwIdx, uint8_t pattern, uint32_t* grpIdx,
                                                uint16_t* rbLength, uint16_t* rbStart,
                                                uint16_t* sccRbLength, uint16_t* sccRbStart) const {
    const std::optional<et_lab_gc::GcRbSetting> rb = GcRbSettingOf(bwIdx, pattern);
    if (!rb) {
        return false;
    }
    *grpIdx = rb->grpIdx;
    *rbLength = rb->rbLength;
    *rbStart = rb->rbStart;
    if (m_ratSel == 0) {
        *sccRbLength = rb->sccRbLength;
        *sccRbStart = rb->sccRbStart;
    }
    return true;
}

bool CMmrfEtLabTuningGCV7::IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningGCV7::IsCalTheBW()");
    // The result is a front-end bandwidth index, or negative when the route and bandwidth are not
    // to be calibrated. It can differ from bwIdxInRoute, so the log shows the index that was
    // admitted.
    const int k = AdmittedFeBw(band, compRoute, bwIdxInRoute);
    if (k < 0) {
        return false;
    }
    Log(id, "GC IsCalTheBW compRoute: %d, bwIdx: %d", compRoute, k);
    return true;
}

}  // namespace QUORCalibrationLibrary
