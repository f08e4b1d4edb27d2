/*
 * Reads the settings and starting data of an ET tuning run, exchanges ET records with the phone,
 * starts the tuning stages and writes the results to INI files and reports. The hub is
 * m_etDataBuffer, one list per data type: type 0 holds a header per bandwidth, the other types a
 * record per block, and a record is found by its position alone. Reading, sending and filing
 * therefore have to go through the same bandwidths in the same order, with the lists cleared
 * before a new set is read. The bitmaps in m_currGetDataInfo and m_currSetDataInfo choose the
 * types moved in each direction and must be set beforehand. Band and route data in m_testBands
 * links the CFG test cases, the INI sections and the phone's delay report. PDU helpers return
 * false, and their callers turn that into an exception.
 */
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/common/file_helpers.h"
#include "foundation/common/string_conversion.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_v8_rules.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/et_smart_v9r2_config_rows.h"
#include "lab/smart/mmrf_smart_char_cmd_executor.h"
#include "portable/file_system.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace et_smart_v9r2;

// These names serve the error texts only. The calls themselves are spelled out in SetEt and
// ProcessGetETCommand, so a change of command has to be made there as well.
constexpr const char kSetCommand[] = "QUOR_MMRf_SetEt_V9_r";
constexpr const char kGetCommand[] = "QUOR_MMRf_GetEt_V9_r";

// Accepts an array that is filled to its last byte without a terminating zero: strnlen stops at N,
// where a plain string constructor would read on. An array of 4 holding 'O', 'K', 0, 'x' gives
// "OK".
template <size_t N>
std::string Text(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

// The write plan, the read plan and the file positions take their block count from here. A raw
// blkNum in just one of them would shift the records of the bandwidths that follow as soon as a
// descriptor exceeds kMostBlocks.
uint16_t BlocksOf(const EtBwDescriptor& descriptor) {
    return std::min(descriptor.blkNum, kMostBlocks);
}

}  // namespace

// The report generator receives the address of the error status and a reference to the owner, so
// both have to stay valid as long as m_report is in use.
CMmrfEtSmartCharV9r2::CMmrfEtSmartCharV9r2(IItemHandle* owner, uint32_t handleId, uint16_t ratField)
    : CMmrfEtLabCommonV7(owner, handleId, ratField),
      m_report(std::make_unique<CMmrfSmartCharReportGenerator>(*owner, handleId, &ErrorStatus())),
      m_setPdu(std::make_unique<MmrfEtV9Pdu>()),
      m_getPdu(std::make_unique<MmrfEtV9Pdu>()) {
    // Selector 0 means LTE and any other value is taken as NR. ParseGroupDelayConfig and
    // OpenStageReportFile split the values in the same way, so the three places must change
    // together.
    const bool lte = m_ratSel == 0;
    m_ratName = lte ? "LTE" : "NR";
    m_bandPrefix = lte ? "BAND" : "n";
    const E_RAT_INDEX_T rat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    // Both PDUs are reused for the life of the object; SetEt and ProcessGetETCommand clear theirs
    // again before each command.
    std::memset(m_setPdu.get(), 0, sizeof *m_setPdu);
    std::memset(m_getPdu.get(), 0, sizeof *m_getPdu);
}

CMmrfEtSmartCharV9r2::~CMmrfEtSmartCharV9r2() = default;

// The log gets the full line while the error status gets only the detail, which may be empty.
// Callers go on to index or dereference what they have just refused, as GetDelayReport does with a
// null route, so this must not return to them.
void CMmrfEtSmartCharV9r2::FailLogged(int32_t code, const std::string& line,
                                      const std::string& detail) {
    // The line is passed as an argument and not as the format, because it can contain section
    // names or phone text with a percent sign.
    LogError(GetHandleId(), "%s", line.c_str());
    Fail(code, detail);
}

// ---- GC search state ----

void CMmrfEtSmartCharV9r2::ResetGcSearchInfo() {
    // The zeros remain the starting values when neither type 11 nor type 14 is selected, or when
    // the current band or route index lies outside m_testBands.
    std::array<std::array<double, kGcLuts>, kGcSubBands> stored{};
    const uint32_t bitmap = m_currGetDataInfo.bitmap;
    // Bit 11 (0x0800) is tested before bit 14 (0x4000), so type 11 wins when both are set: a
    // bitmap of 0x4800 gives 11. The result 0 stands for "no tuning type", which is possible
    // because type 0 is the header list.
    const unsigned type = (bitmap & 0x0800u) != 0 ? 11 : (bitmap & 0x4000u) != 0 ? 14 : 0;
    if (type != 0 && m_currBandIdx < m_testBands.size() &&
        m_currRouteIdx < m_testBands[m_currBandIdx].routes.size()) {
        const EtTestBand& band = m_testBands[m_currBandIdx];
        const EtTestRoute& route = band.routes[m_currRouteIdx];
        for (const EtTestBw& bw : route.bandwidths) {
            // Without its tuning record a bandwidth has no stored GC to start from.
            if (bw.etData[type].empty()) {
                FailLogged(2002,
                           EtText("band %d CID %d BW%d holds no ET tuning data of type %u",
                                  band.band, static_cast<int>(route.route), bw.feBw, type),
                           EtText("%s band %d CID %d BW%d", m_ratName, band.band,
                                  static_cast<int>(route.route), bw.feBw));
            }
            // Sub-band and LUT are both places inside the bandwidth's first record; the records of
            // later blocks are not consulted.
            for (size_t sb = 0; sb < kGcSubBands; ++sb) {
                for (size_t l = 0; l < kGcLuts; ++l) {
                    stored[sb][l] = StoredGcDb(bw.etData[type].front(), sb, l);
                }
            }
        }
    }
    ResetGcSearch(stored, &m_gcSearchInfo);
}

// Hands over m_factoryTuningCfg as it stands, so ParseFactoryTuningConfig has to run first if the
// CFG file's tolerances and GC limits are to count.
void CMmrfEtSmartCharV9r2::InitGcSearchInfo(const std::vector<GcCandidatePlace>& places,
                                            const GcSweepSettings& sweep) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::InitGcSearchInfo() m_isGcFactoryTuning = %d",
        m_isGcFactoryTuning ? 1 : 0);
    const std::string refusal =
        InitGcSearch(places, m_isGcFactoryTuning, m_factoryTuningCfg, sweep, &m_gcSearchInfo);
    // InitGcSearch reports a refusal as text, with an empty string for success. The same text goes
    // to the log; the error status carries code 1002 with no detail.
    if (!refusal.empty()) {
        FailLogged(1002, refusal, "");
    }
}

void CMmrfEtSmartCharV9r2::PrintGcSearchInfo(int32_t round) {
    for (const std::string& line : GcSearchTableLines(
             m_gcSearchInfo, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PrintGcSearchInfo",
             round)) {
        Log(GetHandleId(), "%s", line.c_str());
    }
}

// This is more than a query: it lets UpdateGcSearch change m_gcSearchInfo before answering. A
// second call in the same round would run that update again, so callers should keep the returned
// value.
bool CMmrfEtSmartCharV9r2::IsSearchFinished() {
    const bool finished = UpdateGcSearch(m_isGcFactoryTuning, &m_gcSearchInfo);
    // Printed after the update, so the table shows the state the decision left behind and not the
    // one it started from.
    PrintGcSearchInfo(m_currRound);
    if (finished) {
        Log(GetHandleId(),
            "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::IsSearchFinished() finished!");
    }
    return finished;
}

// ---- search settings of the CFG file ----

namespace {

namespace rows = et_smart_v9r2_rows;

// The values 5, 4, 3 become "5,4,3". A count of 0 gives an empty text and leaves the pointer
// unread, so the data of an empty vector may be passed.
std::string Joined(const int32_t* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::to_string(values[i]);
    }
    return text;
}

// A list of at most six values; a shorter one fills only its first entries. A token that is
// no number is refused, not skipped: skipping it would shift the later values' RB classes.
template <typename T>
void ReadSix(ConfigReader& reader, const ConfigRow& row, const char* fallback, T (&into)[6],
             uint32_t id, const char* logFormat) {
    // kDelaySegments is the upper limit for the list and must not exceed 6, the length of the
    // target array: the loop below writes by index without a check of its own.
    const std::vector<int32_t> values = reader.IntegerList(row, nullptr, kDelaySegments, fallback);
    for (size_t i = 0; i < values.size(); ++i) {
        // The cast narrows silently, so the range in the row has to fit T: kU16List rows belong to
        // unsigned arrays and kI16List rows to signed ones.
        into[i] = static_cast<T>(values[i]);
    }
    // The format is always given two strings, the key and then the list. "%s = %s" prints both,
    // while "dly_step = %.0s%s" prints the key with zero characters and so logs only "dly_step =
    // 5,4,3,3,3,3". A new format must consume both, in this order.
    Log(id, logFormat, row.key, Joined(values.data(), values.size()).c_str());
}

// Fallback lists for the delay keys, with one value for each of the six entries an array holds.
// They go through the same parsing as a list from the CFG file, so their order is the order of the
// RB classes.
constexpr const char kSteps[] = "5,4,3,3,3,3";
constexpr const char kTrials[] = "100,100,100,100,100,100";
// The negative values restrict this list to signed targets read with a kI16List row.
constexpr const char kStarts[] = "-100,-100,-100,-100,-100,-100";
constexpr const char kEnds[] = "100,100,100,100,100,100";

}  // namespace

// m_isGroupDelayFactoryTuning has to be settled before the call, because it decides whether the
// normal or the factory members of m_groupDelay are filled. The members of the other kind keep
// what they held. The time-outs, search modes and, for NR, the reduction flags are read in both
// cases.
void CMmrfEtSmartCharV9r2::ParseGroupDelayConfig() {
    Run("ParseGroupDelayConfig", [&] {
        const uint32_t id = GetHandleId();
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ParseGroupDelayConfig()");
        Log(id, "m_isGroupDelayFactoryTuning = %d", m_isGroupDelayFactoryTuning ? 1 : 0);
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const bool nr = m_ratSel != 0;
        GroupDelaySettings& g = m_groupDelay;

        const std::string initial =
            EtText("%s ET Lab Tool General Settings Initial Delay", m_ratName);
        Log(id, "[%s]", initial.c_str());
        // The head both searches' sections share: the time-out, the NR-only PRB reduction
        // flag and the search mode.
        const auto head = [&](const std::string& section, const char* prbKey, const char* modeKey,
                              uint32_t* timeout, uint8_t* prb, uint8_t* mode) {
            *timeout = static_cast<uint32_t>(reader.Integer(
                           rows::At(rows::kStartTimeout, section, "Start Cal Timeout"))) *
                       1000u;
            // For LTE the key is not looked up at all, and the reduction flag keeps its earlier
            // value.
            if (nr) {
                *prb = static_cast<uint8_t>(reader.Integer(rows::At(rows::kU8, section, prbKey)));
                Log(id, "%s = %d", prbKey, *prb);
            }
            *mode = static_cast<uint8_t>(reader.Integer(rows::At(rows::kU8, section, modeKey)));
        };
        const char* modeKey = "Initial_Delay_Search_FOR_Factory_Tuning_Flag";
        // The time-out is multiplied by 1000 on the way in: 30 in the CFG file is stored as 30000.
        // It is also stored for the normal search, since head serves both kinds.
        head(initial, "PRB_Initial_Delay_Case_Reduction_Flag", modeKey, &g.initialCalTimeout,
             &g.initialPrbReduction, &g.initialSearchMode);
        // Reads a flag and its two signed offsets from the initial-delay section. The bounds are
        // given the fallbacks -2 and 2, and the key names are parameters because search mode 1
        // uses a "Factory_" set of its own.
        const auto fast = [&](const char* flag, const char* lower, const char* upper,
                              uint8_t* flagInto, int16_t* lowerInto, int16_t* upperInto) {
            *flagInto = static_cast<uint8_t>(reader.Integer(rows::At(rows::kU8, initial, flag)));
            *lowerInto =
                static_cast<int16_t>(reader.Integer(rows::At(rows::kI16, initial, lower, "-2")));
            *upperInto =
                static_cast<int16_t>(reader.Integer(rows::At(rows::kI16, initial, upper, "2")));
        };
        // The normal search reads the same keys whatever initialSearchMode says; the mode chooses
        // between key sets only in the factory branch.
        if (!m_isGroupDelayFactoryTuning) {
            GroupDelayNormalInitial& n = g.normalInitial;
            fast("Fast_Search_Flag", "Fast_Search_Offset_Lower_Bound",
                 "Fast_Search_Offset_Upper_Bound", &n.fastSearchFlag, &n.fastSearchLowerBound,
                 &n.fastSearchUpperBound);
            Log(id,
                "initialCalTimeout = %d, fast_search_flag = %d, fast_search_lower_bound = %d, "
                "fast_search_upper_bound = %d",
                static_cast<int>(g.initialCalTimeout), n.fastSearchFlag, n.fastSearchLowerBound,
                n.fastSearchUpperBound);
            ReadSix(reader,
                    rows::At(rows::kI16List, initial,
                             "Group_Delay_Range_Comp_Route_Default_RBidx_Start"),
                    kStarts, n.dlyStart, id, "dly_start = %.0s%s");
            ReadSix(
                reader,
                rows::At(rows::kI16List, initial, "Group_Delay_Range_Comp_Route_Default_RBidx_End"),
                kEnds, n.dlyEnd, id, "dly_end = %.0s%s");
            ReadSix(reader, rows::At(rows::kU16List, initial, "Group_Delay_Range_RBidx_Step"),
                    kSteps, n.dlyStep, id, "dly_step = %.0s%s");
        } else {
            GroupDelayFactory& f = g.factoryInitial;
            Log(id, "%s = %d", modeKey, g.initialSearchMode);
            const auto fastLog = [&] {
                Log(id,
                    "initialGroupDelay: initialCalTimeout = %d, fast_search_flag = %d, "
                    "fast_search_lower_bound = %d, fast_search_upper_bound = %d",
                    static_cast<int>(g.initialCalTimeout), f.fastSearchFlag, f.fastSearchLowerBound,
                    f.fastSearchUpperBound);
            };
            // Mode 0 takes a step with a start and an end, mode 1 a trial count with a step, and
            // any other mode the "Binary_Search_" keys. Only the members belonging to the chosen
            // mode are written, so code using factoryInitial has to look at initialSearchMode
            // before it trusts start, end or trial.
            if (g.initialSearchMode == 0) {
                ReadSix(reader, rows::At(rows::kU16List, initial, "Group_Delay_Range_RBidx_Step"),
                        kSteps, f.step, id, "%s = %s");
                ReadSix(reader,
                        rows::At(rows::kI16List, initial,
                                 "Group_Delay_Range_Comp_Route_Default_RBidx_Start"),
                        kStarts, f.start, id, "%s = %s");
                ReadSix(reader,
                        rows::At(rows::kI16List, initial,
                                 "Group_Delay_Range_Comp_Route_Default_RBidx_End"),
                        kEnds, f.end, id, "%s = %s");
                fast("Fast_Search_Flag", "Fast_Search_Offset_Lower_Bound",
                     "Fast_Search_Offset_Upper_Bound", &f.fastSearchFlag, &f.fastSearchLowerBound,
                     &f.fastSearchUpperBound);
                fastLog();
            } else if (g.initialSearchMode == 1) {
                // The start and end arrays are left alone in this mode; the range is described by
                // trial counts and steps instead.
                ReadSix(reader,
                        rows::At(rows::kU16List, initial,
                                 "Factory_Group_Delay_Range_Comp_Route_Default_RBidx_Trial"),
                        kTrials, f.trial, id, "%s = %s");
                ReadSix(reader,
                        rows::At(rows::kU16List, initial, "Factory_Group_Delay_Range_RBidx_Step"),
                        kSteps, f.step, id, "%s = %s");
                fast("Factory_Fast_Search_Flag", "Factory_Fast_Search_Offset_Lower_Bound",
                     "Factory_Fast_Search_Offset_Upper_Bound", &f.fastSearchFlag,
                     &f.fastSearchLowerBound, &f.fastSearchUpperBound);
                fastLog();
            } else {
                // Reached by every mode except 0 and 1, not just by 2. No fast-search keys are
                // read here, so those members keep their earlier values and are not logged.
                ReadSix(
                    reader,
                    rows::At(rows::kU16List, initial, "Binary_Search_Group_Delay_Range_RBidx_Step"),
                    kSteps, f.step, id, "%s = %s");
                ReadSix(reader,
                        rows::At(rows::kI16List, initial,
                                 "Binary_Search_Group_Delay_Range_Comp_Route_Default_RBidx_Start"),
                        kStarts, f.start, id, "%s = %s");
                ReadSix(reader,
                        rows::At(rows::kI16List, initial,
                                 "Binary_Search_Group_Delay_Range_Comp_Route_Default_RBidx_End"),
                        kEnds, f.end, id, "%s = %s");
            }
        }

        const std::string final = EtText("%s ET Lab Tool General Settings Final Delay", m_ratName);
        Log(id, "[%s]", final.c_str());
        const char* finalModeKey = "Final_Delay_Search_FOR_Factory_Tuning_Flag";
        head(final, "PRB_Final_Delay_Case_Reduction_Flag", finalModeKey, &g.finalCalTimeout,
             &g.finalPrbReduction, &g.finalSearchMode);
        if (!m_isGroupDelayFactoryTuning) {
            ReadSix(reader, rows::At(rows::kU16List, final, "Group_Delay_Range_RBidx_Trial"),
                    kTrials, g.normalFinal.dlyTrial, id, "dly_trial = %.0s%s");
            ReadSix(reader, rows::At(rows::kU16List, final, "Group_Delay_Range_RBidx_Step"), kSteps,
                    g.normalFinal.dlyStep, id, "dly_step = %.0s%s");
        } else {
            Log(id, "%s = %d", finalModeKey, g.finalSearchMode);
            // The final search knows two key sets: mode 0 uses the plain names and any other mode
            // the "Binary_Search_" names. Both fill the same trial and step arrays, so
            // finalSearchMode is the only sign of which set they came from.
            const bool binary = g.finalSearchMode != 0;
            ReadSix(reader,
                    rows::At(rows::kU16List, final,
                             binary ? "Binary_Search_Group_Delay_Range_RBidx_Trial"
                                    : "Group_Delay_Range_RBidx_Trial"),
                    kTrials, g.factoryFinal.trial, id, "%s = %s");
            ReadSix(reader,
                    rows::At(rows::kU16List, final,
                             binary ? "Binary_Search_Group_Delay_Range_RBidx_Step"
                                    : "Group_Delay_Range_RBidx_Step"),
                    kSteps, g.factoryFinal.step, id, "%s = %s");
        }
    });
}

// Fills m_factoryTuningCfg field by field and checks as it goes, so a refusal leaves the fields
// before it already changed. The limits are compared with each other before they are compared with
// the range the GC code can express.
void CMmrfEtSmartCharV9r2::ParseFactoryTuningConfig() {
    Run("ParseFactoryTuningConfig", [&] {
        const uint32_t id = GetHandleId();
        const std::string section = "ET Factory Tuning General Settings";
        Log(id,
            "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ParseFactoryTuningConfig(), secName: "
            "[%s]",
            section.c_str());
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        FactoryTuningCfg& f = m_factoryTuningCfg;
        const auto real = [&](const char* key) {
            return reader.Real(rows::At(rows::kTolerance, section, key));
        };
        // One ACLR key sets three tolerances: with 0.5 in the file, the E-UTRA, UTRA1 and UTRA2
        // tolerances are all 0.5. The copies below therefore have to come after this read.
        f.eUtraTolerance = real("ACLR_Tolerance(dB)");
        f.utra1Tolerance = f.eUtraTolerance;
        f.utra2Tolerance = f.eUtraTolerance;
        f.spurTolerance = real("Spur_Tolerance(dB)");
        static constexpr const char* kSem[] = {"SEM1_Tolerance(dB)", "SEM2_Tolerance(dB)",
                                               "SEM3_Tolerance(dB)", "SEM4_Tolerance(dB)"};
        for (size_t i = 0; i < 4; ++i) {
            f.semMarginTolerance[i] = real(kSem[i]);
        }
        f.gcStepSpec = real("GC_Step");
        // Written as a negated comparison so that a NaN is refused too; "gcStepSpec <= 0.0" would
        // be false for it and let it through.
        if (!(f.gcStepSpec > 0.0)) {
            FailLogged(1002,
                       EtText("%s should be greater than 0 @ [%s]", "GC_Step", section.c_str()),
                       ErrorDetailSectionKeyword(section.c_str(), "GC_Step"));
        }
        Log(id, "m_factoryTuningCfg.eUtraTolerance: %f", f.eUtraTolerance);
        Log(id, "m_factoryTuningCfg.spurTolerance: %f", f.spurTolerance);
        Log(id, "m_factoryTuningCfg.semMarginTolerance[0]: %f", f.semMarginTolerance[0]);
        Log(id, "m_factoryTuningCfg.gcStepSpec: %f", f.gcStepSpec);
        // Up to three values are asked for although two are needed, so that a list with one too
        // many shows up in the count check instead of passing as a pair.
        const std::vector<double> limits =
            reader.RealList(rows::At(rows::kGcLimit, section, "GC_Limit"), nullptr, 3);
        // Has to come before the two index reads below, which would run past the end of a shorter
        // list.
        if (limits.size() != 2) {
            FailLogged(
                1002,
                EtText("Number of %s is not equal to %d @ [%s]", "GC_Limit", 2, section.c_str()),
                ErrorDetailSectionKeyword(section.c_str(), "GC_Limit"));
        }
        f.gcMinSpec = limits[0];
        f.gcMaxSpec = limits[1];
        // Equal limits are accepted and leave a single GC value: 2.0 and 2.0 pass, while 2.0 and
        // 1.5 are refused.
        if (f.gcMaxSpec < f.gcMinSpec) {
            FailLogged(1002,
                       EtText("GC lower limit(%f) should be less than GC upper limit(%f) @ [%s]",
                              f.gcMinSpec, f.gcMaxSpec, section.c_str()),
                       ErrorDetailSectionKeyword(section.c_str(), "GC_Limit"));
        }
        // A GC beyond the phone's signed 1/16 dB code would reach it as another value.
        if (f.gcMinSpec < kGcLeastDb || f.gcMaxSpec > kGcMostDb) {
            FailLogged(1002,
                       EtText("GC limits (%f, %f) leave the GC code range (%f to %f) @ [%s]",
                              f.gcMinSpec, f.gcMaxSpec, kGcLeastDb, kGcMostDb, section.c_str()),
                       ErrorDetailSectionKeyword(section.c_str(), "GC_Limit"));
        }
        const auto offset = [&](const char* key) {
            // An offset of 0 is accepted; only a negative one is refused. The key name is in the
            // log line, not in the error detail, which stays empty here.
            const int32_t value = reader.Integer(rows::At(rows::kGcOffset, section, key));
            if (value < 0) {
                FailLogged(
                    1002, EtText("%s value is not larger than 0 @ [%s]", key, section.c_str()), "");
            }
            return value;
        };
        f.gcDefaultOffsetSpec = offset("Initial_GC_Offset");
        f.gcOptimalOffsetSpec = offset("2nd_Round_GC_Offset");
        Log(id, "m_factoryTuningCfg.gcMinSpec: %f", f.gcMinSpec);
        Log(id, "m_factoryTuningCfg.gcMaxSpec: %f", f.gcMaxSpec);
        Log(id, "m_factoryTuningCfg.gcDefaultOffsetSpec: %d", f.gcDefaultOffsetSpec);
        Log(id, "m_factoryTuningCfg.gcOptimalOffsetSpec: %d", f.gcOptimalOffsetSpec);
    });
}

// Reads one test case and then attaches it to the ET bandwidth segment its uplink bandwidth falls
// in, so m_testBands must already be filled. The attached flag is only ever set here and not
// cleared, so the caller has to pass a record in which it is false. feBwIdx and feBw have a
// meaning only when attached is true.
void CMmrfEtSmartCharV9r2::ParseTestCaseSection(const char* section, uint16_t testCase, bool cca,
                                                EtTestCase* record) {
    const uint32_t id = GetHandleId();
    Log(id,
        "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ParseTestCaseSection() Test Case: %d, CCA: "
        "%d",
        testCase, cca ? 1 : 0);
    // Made on first use: it reads the phone's band ranges.
    if (m_util == nullptr) {
        m_util = std::make_unique<CMmrfSmartCharUtil>(Owner(), id, RatField(), kSmartCharOpEt);
    }
    // Passed on at each call and not only when m_util is made: the helper is kept between calls
    // and would otherwise go on with the setting of the first one. It has to be in place before
    // the section is parsed.
    m_util->SetPowerSupplySelected(m_hasPowerSupply);
    m_util->ParseTestCaseFromFile(section, testCase, cca, &record->record);
    const SmartCharTestCase& t = record->record;
    // Converts MHz to kHz to match the segment bounds: 20.0 becomes 20000. The cast drops a
    // fraction of a kHz and does not round.
    const uint32_t ulKhz = static_cast<uint32_t>(t.ulBandwidth[0] * 1000.0);
    for (const EtTestBand& band : m_testBands) {
        if (band.band != t.band) {
            continue;
        }
        for (const EtTestRoute& route : band.routes) {
            for (size_t i = 0; i < route.bandwidths.size(); ++i) {
                const EtTestBw& bw = route.bandwidths[i];
                // The lower bound is exclusive and the upper one inclusive, so neighbouring
                // segments do not both claim a bandwidth. With segments up to 20000 and from 20000
                // to 40000, a 20000 kHz case goes to the first and a 40000 kHz case to the second.
                if (bw.lowerBwKhz < ulKhz && ulKhz <= bw.bwBoundaryKhz) {
                    record->feBwIdx = static_cast<uint16_t>(i);
                    record->feBw = bw.feBw;
                    record->attached = true;
                    Log(id, "Test Case: %d => band: %d, comp_route: %d, FEBW: %d, UL_BW(MHz): %.1f",
                        testCase, band.band, static_cast<int>(route.route), bw.feBw,
                        t.ulBandwidth[0]);
                    // Leaves only the loop over this route's bandwidths. The band's other routes
                    // are still matched and logged, and the record keeps the index from the last
                    // match.
                    break;
                }
            }
        }
        // Only the first entry with the band number is examined, so a band should appear once in
        // m_testBands.
        break;
    }
    // A case without a segment is logged but is no error: parsing goes on, and attached stays
    // false as the sign that it is not to be measured.
    if (!record->attached) {
        LogError(id,
                 "Test Case: %d => band: %d, UL_BW(MHz): %.1f lies in no ET segment: not measured",
                 testCase, t.band, t.ulBandwidth[0]);
    }
}

// ---- ET data of the INI file of initial values ----

void CMmrfEtSmartCharV9r2::PopulateGroupDelayByBand(size_t bandIdx, size_t cidIdx, size_t bwIdx) {
    // Loads one bandwidth's starting records from the INI file: the tuning section in any case,
    // the calibration section only with temperature compensation on. The section names come from
    // the descriptor built here, so band, route and bandwidth fields have to be complete before
    // the call.
    Run("PopulateGroupDelayByBand", [&] {
        const uint32_t id = GetHandleId();
        // The order of the tests matters: each index is checked before it is used to reach the
        // next level, and the short-circuit stops at the first one out of range.
        if (bandIdx >= m_testBands.size() || cidIdx >= m_testBands[bandIdx].routes.size() ||
            bwIdx >= m_testBands[bandIdx].routes[cidIdx].bandwidths.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PopulateGroupDelayByBand");
        }
        const EtTestBand& band = m_testBands[bandIdx];
        const EtTestRoute& route = band.routes[cidIdx];
        // Taken as a non-const reference, unlike band and route, because the records and the Prf
        // number are stored in it.
        EtTestBw& bw = m_testBands[bandIdx].routes[cidIdx].bandwidths[bwIdx];
        const EtBwDescriptor descriptor{band.band, static_cast<uint16_t>(route.route), bw.blkNum,
                                        bw.bwBoundaryKhz, bw.feBw};
        Log(id,
            "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PopulateGroupDelayByBand() band: %d, "
            "CID: %d, FE_BW: %d, blkNum: %d",
            band.band, static_cast<int>(route.route), bw.feBw, bw.blkNum);
        std::string tuning;
        std::string cal;
        GetETSectionName(descriptor, &tuning, &cal);
        TIniFile* ini = Owner().GetIni();
        if (ini == nullptr) {
            Fail(3000, ErrorDetailNullPointer("ini"));
        }
        if (!ini->SectionExists(tuning.c_str())) {
            FailLogged(
                2002,
                EtText("Ini's [%s] section doesn't exist, please check ini file", tuning.c_str()),
                "");
        }
        Log(id, "Read: %s", tuning.c_str());
        // The mask keeps only the selected types that belong in this section, so the reader does
        // not look for calibration keys here. The second call below does the same for the
        // calibration section.
        ReadSection(tuning, m_etDataBitmap & kTuningSectionTypes, descriptor, &bw,
                    "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ReadSectionTuningDataFromFile");
        // A missing key reads as 0 and is refused below just like a written 0.
        bw.prfNumber = static_cast<uint8_t>(ini->ReadInteger(tuning.c_str(), "Prf Number", 0));
        Log(id, "Prf Number = %d", bw.prfNumber);
        // Mends a tested bandwidth without PA sections: its largest LUT index, 2 x 0 - 2,
        // would wrap into the PUSCH power formula.
        if (bw.prfNumber == 0) {
            FailLogged(2002,
                       EtText("Ini's [%s] (Prf Number) value is invalid, should be 1 or more",
                              tuning.c_str()),
                       ErrorDetailSectionKeywordValue(tuning.c_str(), "Prf Number", "0"));
        }
        // Without temperature compensation the calibration section is not needed, and its absence
        // is no error.
        if (!TempCompOn()) {
            return;
        }
        if (!ini->SectionExists(cal.c_str())) {
            FailLogged(
                2002,
                EtText("Ini's [%s] section doesn't exist, please check ini file", cal.c_str()), "");
        }
        Log(id, "Read: %s", cal.c_str());
        ReadSection(cal, m_etDataBitmap & kCalSectionTypes, descriptor, &bw,
                    "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ReadSectionCalDataFromFile");
    });
}

// Appends a section's records to bw->etData, adjusts them to what the phone takes, and only then
// reports a failed read. The method text is used for the log line alone, to tell the tuning read
// from the calibration read.
void CMmrfEtSmartCharV9r2::ReadSection(const std::string& section, uint32_t types,
                                       const EtBwDescriptor& descriptor, EtTestBw* bw,
                                       const char* method) {
    const uint32_t id = GetHandleId();
    DpdV7IniFault fault;
    std::vector<std::string> notes;
    // The list lengths before the read mark where this section's records begin, so the adjustments
    // below leave records from an earlier read alone.
    std::array<size_t, kEtV9Kinds> before{};
    for (unsigned t = 0; t < kEtV9Kinds; ++t) {
        before[t] = bw->etData[t].size();
    }
    const bool read =
        ReadEtV9Section(Owner().GetIni(), ErrorStatus(), section.c_str(), types,
                        AsBwInfo(descriptor), false, &bw->etData, &fault, &notes, true, true);
    // Logged whether or not the read succeeded, and before the failure path leaves the method, so
    // the notes are not lost with it.
    for (const std::string& note : notes) {
        LogError(id, "%s", note.c_str());
    }
    // The shared reader copies every single value into each block; the phone takes some only
    // in the block-0 record.
    for (unsigned t = 1; t < kEtDataTypes; ++t) {
        // Starts one past the first new record, which is block 0 and keeps its values. With 3
        // records before and 6 after the read, record 3 stays as it is and records 4 and 5 are
        // cleared. With nothing read, the loop does not run. This relies on one call reading one
        // bandwidth.
        for (size_t r = before[t] + 1; r < bw->etData[t].size(); ++r) {
            ClearFirstOnlyFields(t, &bw->etData[t][r]);
        }
    }
    // The DPD LUT done flag takes the low byte of its integer; its word's high byte stays 0.
    constexpr unsigned kDpdLutType = 13;
    // The flag's word begins at byte 576, and in little-endian order its high byte is the one at
    // 577. Only the first new record is touched, and the size tests below skip the step when no
    // type 13 record was read.
    constexpr size_t kDpdLutDoneHighByte = 577;
    if (bw->etData[kDpdLutType].size() > before[kDpdLutType] &&
        bw->etData[kDpdLutType][before[kDpdLutType]].size() > kDpdLutDoneHighByte) {
        bw->etData[kDpdLutType][before[kDpdLutType]][kDpdLutDoneHighByte] = 0;
    }
    if (read) {
        return;
    }
    // rfind with position 0 looks only at the start of the text, which makes this a prefix test.
    // Faults about a wrong number of values are logged with the reader's own text; the rest get
    // the status text below.
    if (fault.log.rfind("Number of", 0) == 0) {
        FailLogged(fault.code, fault.log, fault.detail);
    }
    // Must come before the log call, which takes its wording from the status that is set here.
    ErrorStatus().SetError(fault.code, fault.detail.c_str());
    LogError(id, "%s() %s", method, ErrorStatus().GetStatusText());
    Fail(fault.code, fault.detail);
}

// ---- ET data lists ----

void CMmrfEtSmartCharV9r2::AddEtDataRecord(uint32_t type, const uint8_t* record) {
    // A type out of range or a null record is dropped without a message, so a caller who must know
    // has to compare the count afterwards.
    if (type >= kEtDataTypes || record == nullptr) {
        return;
    }
    // Copies the fixed length of the type, so the source must hold at least that many bytes. The
    // list owns its copy, which lets ProcessGetETCommand reuse its PDU for the next command.
    m_etDataBuffer[type].emplace_back(record, record + kEtV9RecordBytes[type]);
}

// Headers are counted per bandwidth and records per block, so this list is usually shorter than
// the others and must not be indexed with a block position.
void CMmrfEtSmartCharV9r2::AddEtDataHeader(const EtBwDescriptor& descriptor) {
    m_etDataBuffer[0].push_back(EtDataHeader(descriptor));
}

// Answers 0 for a type out of range, where GetEtCalDataRecord fails instead, so it can be used to
// probe a type first.
uint32_t CMmrfEtSmartCharV9r2::GetEtCalDataCount(uint32_t type) const {
    return type < kEtDataTypes ? static_cast<uint32_t>(m_etDataBuffer[type].size()) : 0;
}

// Returns a reference into the list. It stops being valid when ClearEtData runs or when another
// record of the same type is added, so copy the bytes if they are needed longer.
const std::vector<uint8_t>& CMmrfEtSmartCharV9r2::GetEtCalDataRecord(uint32_t type,
                                                                     uint32_t index) {
    if (type >= kEtDataTypes) {
        FailLogged(4005, EtText("invalid ET cal data bitmap index(%d)", static_cast<int>(type)),
                   "");
    }
    if (index >= m_etDataBuffer[type].size()) {
        Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetEtCalDataRecord");
    }
    return m_etDataBuffer[type][index];
}

void CMmrfEtSmartCharV9r2::ClearEtData() {
    for (auto& list : m_etDataBuffer) {
        list.clear();
    }
}

// ---- PDUs ----

bool CMmrfEtSmartCharV9r2::DataCommandFailed(const char* command, const std::string& status) {
    const std::string text = EtText("%s with error. status_msg: %s", command, status.c_str());
    LogError(GetHandleId(), "%s", text.c_str());
    ErrorStatus().SetError(4001, text.c_str());
    // The constant result lets a caller use this as its own return value, as SetEt does on the
    // right side of its "||".
    return false;
}

// Builds one PDU from the lists and sends it. Type 0 contributes numBw headers from firstBw, and
// each other type selected in m_currSetDataInfo contributes numEntries records from firstEntry.
// The caller must have prepared m_setRequest, of which only numOfBw is set here. Nothing is sent
// if a selected type is short of records.
bool CMmrfEtSmartCharV9r2::SetEt(uint32_t numBw, uint32_t firstBw, uint32_t numEntries,
                                 uint32_t firstEntry) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_currSetDataInfo.bitmap;
    // Every descriptor starts empty, so a type left out never repeats the previous PDU's.
    std::memset(m_setPdu.get(), 0, sizeof *m_setPdu);
    uint32_t offset = 0;
    for (unsigned t = 0; t < kEtV9Kinds; ++t) {
        // The shift binds tighter than the "&", so this reads bit t of the bitmap.
        if ((bitmap >> t & 1u) == 0) {
            continue;
        }
        // Type 0 is counted in bandwidths and the others in blocks. Two bandwidths with 1 and 2
        // blocks give 2 headers, but 3 records of each other selected type.
        const uint32_t first = t == 0 ? firstBw : firstEntry;
        const uint32_t count = t == 0 ? numBw : numEntries;
        // Worked out in 64 bits so that a large count cannot wrap round to a small end and pass
        // the size test. In that test the type comes first, because m_etDataBuffer is indexed with
        // it right after.
        const uint64_t end = uint64_t{offset} + uint64_t{count} * kEtV9RecordBytes[t];
        // A selected type without its records would reach the phone as zeros while the write
        // reports success.
        if (t >= kEtDataTypes || m_etDataBuffer[t].size() < uint64_t{first} + count ||
            end > kEtV9PduDataBytes) {
            LogError(id,
                     "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetEt() ET data type %u holds "
                     "%u records, %u from %u needed",
                     t, static_cast<unsigned>(t < kEtDataTypes ? m_etDataBuffer[t].size() : 0),
                     count, first);
            ErrorStatus().SetError(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetEt");
            return false;
        }
        // The offset counts bytes from the start of the data area and has to be stored before the
        // copy loop moves it on. Types follow each other in ascending order without gaps.
        m_setPdu->descriptors[t] = {offset, count};
        for (uint32_t r = first; r < first + count; ++r) {
            std::memcpy(m_setPdu->data + offset, m_etDataBuffer[t][r].data(), kEtV9RecordBytes[t]);
            offset += kEtV9RecordBytes[t];
        }
    }
    m_setRequest.numOfBw = numBw;
    MmrfEtV9SetCnf confirm{};
    const QUOR_RESULT result = RecordingCalls().QUOR_MMRf_SetEt_V9_r(
        static_cast<int>(id), kCommandTimeoutMs, &m_setRequest, m_setPdu.get(), &confirm);
    if (result != 0) {
        LogError(id, "%s", ErrorDetailCommand(kSetCommand, static_cast<int>(result)).c_str());
        return false;
    }
    // The command can go through and still be turned down by the phone, which shows only in this
    // text. Anything but exactly "OK" counts as a failure.
    const std::string status = Text(confirm.statusMsg);
    return status == "OK" || DataCommandFailed(kSetCommand, status);
}

// Requests the bandwidths whose headers start at firstBw in the type 0 list and appends the
// returned records to the other lists. ReadEtDataFromTarget has to add those headers and set
// numOfBw, lastPdu and the bitmap first. A false result leaves the record lists as they were,
// since filing starts only after the checks.
bool CMmrfEtSmartCharV9r2::ProcessGetETCommand(uint32_t firstBw) {
    const uint32_t id = GetHandleId();
    const uint32_t numBw = m_getRequest.numOfBw;
    // Summed in 64 bits for the same reason as in SetEt: a wrapped sum would let the loop below
    // read beyond the list.
    if (m_etDataBuffer[0].size() < uint64_t{firstBw} + numBw) {
        ErrorStatus().SetError(3000,
                               "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ProcessGetETCommand");
        return false;
    }
    // The call needs the headers as one contiguous array of structures, while the list holds each
    // as a separate byte vector.
    std::vector<MmrfEtBwEntryV9> bandwidths(numBw);
    for (uint32_t k = 0; k < numBw; ++k) {
        std::memcpy(&bandwidths[k], m_etDataBuffer[0][firstBw + k].data(), sizeof bandwidths[k]);
    }
    MmrfEtV9GetCnf confirm{};
    std::memset(m_getPdu.get(), 0, sizeof *m_getPdu);
    const QUOR_RESULT result = RecordingCalls().QUOR_MMRf_GetEt_V9_r(
        static_cast<int>(id), kCommandTimeoutMs, &m_getRequest, bandwidths.data(), &confirm,
        m_getPdu.get());
    if (result != 0) {
        LogError(id, "%s", ErrorDetailCommand(kGetCommand, static_cast<int>(result)).c_str());
        return false;
    }
    const std::string status = Text(confirm.statusMsg);
    if (status != "OK") {
        return DataCommandFailed(kGetCommand, status);
    }
    // Records are later matched to bandwidths by position, so an answer for another number of
    // bandwidths could not be assigned and is refused as a whole.
    if (confirm.numOfBw != numBw) {
        const std::string text =
            EtText("%s() with error. confirm of num_of_bw(%d) doesn't match request num_of_bw(%d)",
                   kGetCommand, static_cast<int>(confirm.numOfBw), static_cast<int>(numBw));
        LogError(id, "%s", text.c_str());
        ErrorStatus().SetError(4001, text.c_str());
        return false;
    }
    const uint32_t bitmap = m_currGetDataInfo.bitmap;
    // The phone's descriptors name places in the data area; one outside it would file bytes
    // from beyond the PDU.
    for (unsigned t = 1; t < kEtDataTypes; ++t) {
        // Counting starts at type 1, because the headers were made on this side and are not taken
        // from the answer. A type that was not requested is not checked, as it is not filed
        // either.
        const MmrfEtV9Descriptor& d = m_getPdu->descriptors[t];
        if ((bitmap >> t & 1u) != 0 &&
            uint64_t{d.offset} + uint64_t{d.count} * kEtV9RecordBytes[t] > kEtV9PduDataBytes) {
            const std::string text = EtText("%s() type %u: %u records from %u leave the data area",
                                            kGetCommand, t, d.count, d.offset);
            LogError(id, "%s", text.c_str());
            ErrorStatus().SetError(4001, text.c_str());
            return false;
        }
    }
    // A second pass, so that the descriptors of the requested types have been checked before the
    // first record is filed. Done in one pass, a bad descriptor for a later type would leave the
    // lists with unequal lengths.
    for (unsigned t = 1; t < kEtDataTypes; ++t) {
        if ((bitmap >> t & 1u) == 0) {
            continue;
        }
        const MmrfEtV9Descriptor& d = m_getPdu->descriptors[t];
        for (uint32_t r = 0; r < d.count; ++r) {
            // The 32-bit sum cannot wrap here, because the pass above has shown that the last
            // record ends inside the data area.
            AddEtDataRecord(t, m_getPdu->data + d.offset + r * kEtV9RecordBytes[t]);
        }
    }
    return true;
}

// Sends the records of the bandwidths in m_currTestCidBwVec, which must match the lists in order
// and block counts. The plan keeps a bandwidth whole within one command. The result is true
// whenever the method returns; a failure leaves as an exception.
bool CMmrfEtSmartCharV9r2::WriteEtDataToTarget(uint32_t bandIdx, uint8_t tuningResult) {
    const uint32_t id = GetHandleId();
    // An index out of range gives band 0, which appears only in the log and the status text. What
    // is sent depends on m_currTestCidBwVec, not on bandIdx.
    const uint16_t bandNumber = bandIdx < m_testBands.size() ? m_testBands[bandIdx].band : 0;
    Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToTarget() band: %d",
        bandNumber);
    SendStatusText(EtText("%s band(%d) set ET tuning data to target", m_ratName, bandNumber));
    const uint32_t bitmap = m_currSetDataInfo.bitmap;
    // A tuningResult of 1 forces the kind to 1; any other value leaves the kind from
    // m_currSetDataInfo. The last-PDU flag and the bandwidth count differ from command to command
    // and are filled in later.
    m_setRequest = MmrfEtV9Req{0, tuningResult == 1 ? uint8_t{1} : m_currSetDataInfo.kind,
                               RatField(), bitmap, 0};
    Log(id, "m_currTestCidBwVec size = %d", static_cast<int>(m_currTestCidBwVec.size()));
    // Holds one size per entry of m_currTestCidBwVec, in the same order, so the positions in the
    // plan apply to both.
    std::vector<uint32_t> bytes;
    for (const EtBwDescriptor& entry : m_currTestCidBwVec) {
        bytes.push_back(EtV9BandwidthBytes(bitmap, BlocksOf(entry)));
    }
    // Bandwidth and block positions run separately. For bandwidths of 1, 2 and 1 blocks sent as
    // two commands of 2 and 1 bandwidths, the first sends blocks 0 to 2 from firstEntry 0. The
    // second starts at bandwidth 2 but at block 3.
    uint32_t firstEntry = 0;
    for (const DpdV8Command& command : PlanWholeBandwidthCommands(bytes)) {
        // One bandwidth above the data area never fits any PDU.
        if (command.bytes > kEtV9PduDataBytes) {
            FailLogged(3000,
                       EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToTarget() "
                              "BW block size(%u) exceeds %u.",
                              command.bytes, kEtV9PduDataBytes),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToTarget");
        }
        uint32_t entries = 0;
        uint32_t running = 0;
        for (size_t k = command.first; k < command.first + command.count; ++k) {
            entries += BlocksOf(m_currTestCidBwVec[k]);
            running += bytes[k];
            Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(k - command.first + 1),
                static_cast<int>(running));
        }
        // Set only for the final command of the plan, so it has to be written anew for each
        // command.
        m_setRequest.lastPdu = command.last ? 1 : 0;
        if (!SetEt(static_cast<uint32_t>(command.count), static_cast<uint32_t>(command.first),
                   entries, firstEntry)) {
            throw CQuorErrorStatus(ErrorStatus());
        }
        firstEntry += entries;
    }
    return true;
}

// Fetches the descriptors' records and appends them to the lists. It does not clear anything:
// whoever wants positions to start at 0, as WriteEtDataToFile does, has to call ClearEtData first.
void CMmrfEtSmartCharV9r2::ReadEtDataFromTarget(const std::vector<EtBwDescriptor>& descriptors) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_currGetDataInfo.bitmap;
    std::vector<uint32_t> bytes;
    for (const EtBwDescriptor& descriptor : descriptors) {
        bytes.push_back(EtV9BandwidthBytes(bitmap, BlocksOf(descriptor)));
    }
    m_getRequest = MmrfEtV9Req{0, m_currGetDataInfo.kind, RatField(), bitmap, 0};
    for (const DpdV8Command& command : PlanWholeBandwidthCommands(bytes)) {
        if (command.bytes > kEtV9PduDataBytes) {
            FailLogged(3000,
                       EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ReadEtDataFromTarget()"
                              " BW block size(%u) exceeds %u.",
                              command.bytes, kEtV9PduDataBytes),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::ReadEtDataFromTarget");
        }
        // Taken before this command's headers are added, so it points at the first of them.
        // command.first would not do, because the list may already hold headers from an earlier
        // read.
        const uint32_t firstBw = static_cast<uint32_t>(m_etDataBuffer[0].size());
        uint32_t running = 0;
        for (size_t k = command.first; k < command.first + command.count; ++k) {
            // The headers have to be in the list before the command goes out, since
            // ProcessGetETCommand builds its request from them.
            AddEtDataHeader(descriptors[k]);
            running += bytes[k];
            Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(k - command.first + 1),
                static_cast<int>(running));
        }
        m_getRequest.lastPdu = command.last ? 1 : 0;
        m_getRequest.numOfBw = static_cast<uint32_t>(command.count);
        if (!ProcessGetETCommand(firstBw)) {
            throw CQuorErrorStatus(ErrorStatus());
        }
    }
}

std::vector<EtBwDescriptor> CMmrfEtSmartCharV9r2::RouteDescriptors(const EtTestBand& band,
                                                                   const EtTestRoute& route) {
    std::vector<EtBwDescriptor> descriptors;
    for (const EtTestBw& bw : route.bandwidths) {
        descriptors.push_back(
            {band.band, static_cast<uint16_t>(route.route), bw.blkNum, bw.bwBoundaryKhz, bw.feBw});
    }
    return descriptors;
}

// Reads the whole band back from the phone and files it, so what is saved is the phone's data and
// not the values last sent. The previous contents of the lists are lost.
void CMmrfEtSmartCharV9r2::WriteEtDataToFile(size_t bandIdx) {
    Run("WriteEtDataToFile", [&] {
        const uint32_t id = GetHandleId();
        if (bandIdx >= m_testBands.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToFile");
        }
        const EtTestBand& band = m_testBands[bandIdx];
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToFile() band: %d",
            band.band);
        ClearEtData();
        // The same vector drives the read and the write, routes in band order and bandwidths in
        // route order. That is what makes the record positions in WriteDataToFile correct.
        std::vector<EtBwDescriptor> descriptors;
        for (const EtTestRoute& route : band.routes) {
            for (const EtBwDescriptor& d : RouteDescriptors(band, route)) {
                descriptors.push_back(d);
            }
        }
        ReadEtDataFromTarget(descriptors);
        // The INI file of initial values and the calibration result are filled in one pass, and
        // either may be null there. A missing INI file is refused only after this, when the
        // calibration result has already been written.
        WriteDataToFile(Owner().GetIni(), Owner().GetCalibrationResult(), descriptors);
        // The tuned data would be lost with the next run's initial values otherwise.
        if (Owner().GetIni() == nullptr || Owner().GetIni()->SaveFile() != E_INI_FILE_OK) {
            FailLogged(3002,
                       EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToFile() "
                              "the INI file of initial values cannot be saved"),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteEtDataToFile");
        }
    });
}

// file1 receives the tuning sections only; file2 receives them too and, with temperature
// compensation on, the calibration sections. The lists must hold the records of the descriptors in
// this order, starting at position 0.
void CMmrfEtSmartCharV9r2::WriteDataToFile(TIniFile* file1, TIniFile* file2,
                                           const std::vector<EtBwDescriptor>& descriptors) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_currGetDataInfo.bitmap;
    // Counts blocks, not bandwidths: after bandwidths of 1 and 2 blocks it stands at 3, the first
    // record of the third bandwidth.
    size_t entryOffset = 0;
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const EtBwDescriptor& descriptor = descriptors[i];
        std::string tuning;
        std::string cal;
        GetETSectionName(descriptor, &tuning, &cal);
        const size_t blocks = BlocksOf(descriptor);
        // Runs before either file is touched, so a bandwidth that is short of records leaves no
        // partial section. Sections of earlier bandwidths are already in the files by then. At
        // offset 3 with 2 blocks, every requested type needs at least 5 records.
        for (unsigned t = 1; t < kEtDataTypes; ++t) {
            if ((bitmap >> t & 1u) != 0 && entryOffset + blocks > m_etDataBuffer[t].size()) {
                FailLogged(3000,
                           EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteDataToFile() "
                                  "BW block size(%u) exceeds %u.",
                                  static_cast<unsigned>(entryOffset + blocks),
                                  static_cast<unsigned>(m_etDataBuffer[t].size())),
                           "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::WriteDataToFile");
            }
        }
        Log(id, "Write: %s", tuning.c_str());
        for (TIniFile* file : {file1, file2}) {
            if (file != nullptr) {
                WriteEtTuningDataSection(tuning, file, descriptors, i, entryOffset);
            }
        }
        if (TempCompOn() && file2 != nullptr) {
            Log(id, "Write: %s", cal.c_str());
            WriteEtCalDataSection(cal, file2, descriptors, i, entryOffset);
        }
        entryOffset += blocks;
    }
}

// ---- INI sections ----

void CMmrfEtSmartCharV9r2::GetETSectionName(const EtBwDescriptor& descriptor, std::string* tuning,
                                            std::string* cal) const {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetETSectionName()");
    const EtV9BwInfo info = AsBwInfo(descriptor);
    *tuning = EtV9SectionName(RatField(), info, true);
    *cal = EtV9SectionName(RatField(), info, false);
    // The phone's section names are limited to 127 characters.
    if (tuning->size() > 127) {
        // The name becomes empty and is not cut to length: 127 characters are kept, and 128
        // already give an empty text.
        tuning->clear();
    }
    if (cal->size() > 127) {
        cal->clear();
    }
    Log(id, "Tuning data: [%s]", tuning->c_str());
    Log(id, "Cal data: [%s]", cal->c_str());
}

namespace {

// The order the phone's tools write a section's keys in, by key family (a name with its
// numbers as '#'): the tuning data (types 11 and 14), then the calibration data (12, 13).
constexpr const char* kKeyOrder[] = {
    "Version", "Control", "Delay K trial", "Delay K step", "Delay K cbw bitmap", "Calibration Idx",
    "esc_vpa_mean_target", "Algorithm Parameter#", "Algorithm control", "etm_ldo_pavcc#",
    "etm_vcc#_set_tbl", "vpa_max", "vpa_min", "Pa control prf", "Prf Number", "ET mode threshold",
    "Initial Pa control pa gain", "Initial VpaLUT# Tx compensation pa gain",
    "Prf#_Groupdelay_case#", "VpaLUT#_GainComp_dB", "High_Temperature_VpaLUT#_VinVpaLut_entry#",
    "High_Temperature_Prf#_Pinmax", "High_Temperature_PA", "High_Temperature_RFIC",
    "HT_Pinoffset_VpaLUT#", "HT_to_NT_Delta", "LT_Pinoffset_VpaLUT#", "LT_to_NT_Delta",
    // calibration data
    "EtCalDoneFlag", "Pa control pa gain", "VpaLUT# Tx compensation pa gain", "Prf#_Cbw#_PathDelay",
    "VpaLUT#_VinVpaLut_entry#", "Prf#_Pinmax", "Temperature_PA", "Temperature_RFIC",
    "EtDpdLutCalDoneFlag", "Prf#_DPD_Comp_Coef_I", "Prf#_DPD_Comp_Coef_Q", "Prf#_DPD_Comp_Coef_P",
    "Prf#_DPD_Comp_GainNorm", "Prf#_DPD_Comp_AmpMax", "Prf#_DPD_Comp_AmpMaxClip",
    "Prf#_DPD_Comp_PgaGain", "Prf#_DPD_Comp_BbGain"};

// Gives a key's place in kKeyOrder after turning each run of digits into one '#'.
// "Prf12_Cbw3_PathDelay" becomes "Prf#_Cbw#_PathDelay", so 12 counts as one number and not two. A
// key whose name contains a digit must therefore be listed with '#' in its place, or it sorts to
// the end.
size_t KeyRank(const std::string& key) {
    std::string family;
    for (size_t i = 0; i < key.size(); ++i) {
        const bool digit = key[i] >= '0' && key[i] <= '9';
        if (!digit) {
            family += key[i];
        } else if (i == 0 || key[i - 1] < '0' || key[i - 1] > '9') {
            family += '#';
        }
    }
    const auto at = std::find(std::begin(kKeyOrder), std::end(kKeyOrder), family);
    return static_cast<size_t>(at - std::begin(kKeyOrder));  // an unknown key goes last
}

}  // namespace

// Turns the records from firstRecord on into key and value texts, sorts them and writes them to
// one section. firstRecord is a block position in the lists, as counted by WriteDataToFile.
void CMmrfEtSmartCharV9r2::WriteSectionKeys(const std::string& section, TIniFile* file,
                                            uint32_t types, const EtBwDescriptor& descriptor,
                                            size_t firstRecord, bool calibrationIdx) {
    // The 1/32 dB codes are written unsigned, the supply levels as their tenths of a volt.
    std::vector<std::pair<std::string, std::string>> keys = EtV9SectionKeys(
        m_etDataBuffer, types, firstRecord, AsBwInfo(descriptor), calibrationIdx, true);
    // The sort has to be stable: keys of one family share a rank and must keep the order in which
    // they were produced. Comparing the names as text would put "Prf10" before "Prf2".
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return KeyRank(a.first) < KeyRank(b.first);
    });
    for (const auto& [key, value] : keys) {
        file->WriteString(section.c_str(), key.c_str(), value.c_str());
    }
}

// The types written follow m_etDataBitmap, while the lists were filled and checked by
// m_currGetDataInfo.bitmap. The two have to agree on types 11 and 14.
void CMmrfEtSmartCharV9r2::WriteEtTuningDataSection(const std::string& section, TIniFile* file,
                                                    const std::vector<EtBwDescriptor>& descriptors,
                                                    size_t index, size_t firstRecord) {
    if (index >= descriptors.size()) {
        return;
    }
    // Type 11 carries the route as "Calibration Idx"; type 14 does not.
    const bool type11 = (m_etDataBitmap & 0x0800u) != 0;
    // One call per type, so that the "Calibration Idx" choice applies to type 11 alone. A type
    // that is not selected leaves an empty mask in its call.
    WriteSectionKeys(section, file, m_etDataBitmap & 0x0800u, descriptors[index], firstRecord,
                     type11);
    WriteSectionKeys(section, file, m_etDataBitmap & 0x4000u, descriptors[index], firstRecord,
                     false);
}

void CMmrfEtSmartCharV9r2::WriteEtCalDataSection(const std::string& section, TIniFile* file,
                                                 const std::vector<EtBwDescriptor>& descriptors,
                                                 size_t index, size_t firstRecord) {
    if (index >= descriptors.size()) {
        return;
    }
    // kCalWrittenTypes limits the section to the calibration types that are written out, even if
    // m_etDataBitmap selects more.
    WriteSectionKeys(section, file, m_etDataBitmap & kCalWrittenTypes, descriptors[index],
                     firstRecord, false);
}

// ---- reports ----

namespace {

constexpr const char kTestCaseHeader[] =
    "CID, Band, Setting, blank, PRF_idx, BW(KHz), Freq(KHz), SCS(KHz), rb_length,  Prf, MCS, "
    "Pcmax_offset, MPR, WTPO, check_power, gc_valid,  gc_group_idx, gc_sub_group_idx, cal_idx, "
    "gc_bw_idx, gc_blk_idx, gc_lut_idx, gc_subband_idx,";
constexpr const char kTestResultHeader[] =
    "P/F, GC SubGroup Idx, GC Group Idx, CID, FE_BW, LUT, Blk Idx, Subband Idx, GC,";
// The columns must match both row formats in GetDelayReport, the measured rows and the optimal
// ones; a new column has to be added in all three places.
constexpr const char kDelayResultHeader[] =
    "Band, CID, Prf, Subband, FE_BW, Grpidx, Delay, RBLocation, ACLR_Result, Optimal delay,";

}  // namespace

// Returns the folder with its trailing slash, ready for a file name to be appended, or an empty
// string if it is too long or cannot be made. That failure is only logged, so tuning goes on
// without the summary reports.
std::string CMmrfEtSmartCharV9r2::SummaryFolder(const char* method) {
    const wchar_t* result = Owner().GetStartConfig().Path(StartConfigImage::kCalResultPath);
    const std::string base = ResultPathBase(WideToAnsi(result != nullptr ? result : L""));
    const std::string folder = base + "_et_tuning_summary/";
    std::string reason;
    if (folder.size() >= kMaxPathLength || !CreateFolders(folder, &reason)) {
        LogError(GetHandleId(), "[%s] Create folder: %s Fail", method, folder.c_str());
        return std::string();
    }
    return folder;
}

void CMmrfEtSmartCharV9r2::CreateGcSearchReport() {
    const std::string folder =
        SummaryFolder("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::CreateGcSearchReport");
    if (folder.empty()) {
        return;
    }
    const std::string prefix = folder + m_ratName;
    const struct {
        const char* name;  // after the RAT name
        uint32_t index;
        const char* header;
    } files[] = {
        {"_gc_search_test_case.csv", kSmartCharTestCaseReport, kTestCaseHeader},
        {"_gc_search_test_record.csv", kSmartCharTestRecordReport, kGcSearchRecordHeader},
        {"_gc_search_extreme_case.csv", kSmartCharExtremeCaseReport, kGcSearchRecordHeader},
        {"_gc_search_test_result.csv", kSmartCharTestResultReport, kTestResultHeader},
    };
    // The index ties a file to the rows written later, and the header goes in directly after
    // creation so that it becomes the first row.
    for (const auto& file : files) {
        m_report->CreateReport(AnsiToWide(prefix + file.name).c_str(), file.index);
        m_report->WriteReport(file.header, file.index);
    }
}

// Uses the same report index as the GC search's test results. The two kinds therefore take turns,
// and GetDelayReport writes its rows to whichever report was created last under that index.
void CMmrfEtSmartCharV9r2::CreateGroupDelaySearchReport(bool initial) {
    const std::string folder =
        SummaryFolder("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::CreateGroupDelaySearchReport");
    if (folder.empty()) {
        return;
    }
    const std::string name = folder + m_ratName +
                             (initial ? "_initial_group_delay_search_result.csv"
                                      : "_final_group_delay_search_result.csv");
    m_report->CreateReport(AnsiToWide(name).c_str(), kSmartCharTestResultReport);
    m_report->WriteReport(kDelayResultHeader, kSmartCharTestResultReport);
}

// Switches the owner's first report file to a new one for this stage and band. With the stem
// "run", LTE, band 3 and stage 1 the name is "run_LTE_band_3_gc_search.csv". The previous file is
// closed first, even if the new one then cannot be opened.
void CMmrfEtSmartCharV9r2::OpenStageReportFile(uint32_t stage, uint32_t bandIdx) {
    Owner().CloseFirstReportFile();
    const StartConfigImage& start = Owner().GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    const wchar_t* result = start.Path(StartConfigImage::kCalResultPath);
    static constexpr const char* kWords[] = {"initial_group_delay", "gc_search",
                                             "final_group_delay"};
    // A band index out of range gives 0 in the file name instead of an error. In the same way a
    // stage of 3 or more leaves out the stage word, and the name ends in "_.csv".
    const uint16_t band = bandIdx < m_testBands.size() ? m_testBands[bandIdx].band : 0;
    const std::string name = ResultFileStem(WideToAnsi(result != nullptr ? result : L"")) + "_" +
                             (m_ratSel == 0 ? "LTE" : "NR") + "_band_" + std::to_string(band) +
                             "_" + (stage < 3 ? kWords[stage] : "") + ".csv";
    const std::wstring path =
        std::wstring(folder != nullptr ? folder : L"") + PathSeparatorChar() + AnsiToWide(name);
    if (name.empty() || path.size() >= kMaxPathLength || !Owner().SwitchFirstReportFile(path)) {
        FailLogged(3000, "Create report file failed: ", "");
    }
}

// m_bandGcResult holds 1 for a pass and 0 for a fail. Any other value adds no line, but the report
// file is closed in each case, so further lines need OpenStageReportFile first.
void CMmrfEtSmartCharV9r2::WriteGcOptimalResult() {
    if (m_bandGcResult == 0 || m_bandGcResult == 1) {
        Owner().AddReportLine(
            EtText("[%s Optimal Result]", m_ratName),
            m_bandGcResult == 1 ? "GC optimal result, PASS" : "GC optimal result, FAIL");
    }
    Owner().CloseFirstReportFile();
}

void CMmrfEtSmartCharV9r2::CloseSmartCharReports() {
    m_report->SaveReport();
}

// ---- tuning start ----

void CMmrfEtSmartCharV9r2::SetPatternData(uint32_t version, uint32_t set) {
    Run("SetPatternData", [&] {
        // The helper is made on the first call and kept, so later calls only change the pattern it
        // holds.
        if (m_etDpdCommon == nullptr) {
            m_etDpdCommon =
                std::make_unique<CMmrfEtDpdCommonV9>(&Owner(), GetHandleId(), RatField(), false);
        }
        // The two arguments change places here: this method takes the version first, the helper
        // takes the set first.
        m_etDpdCommon->SetPatternData(set, version);
    });
}

// Starts one tuning stage on the phone for the bandwidths in m_currTestCidBwVec, with
// m_currCalTimeout as the time limit, so both must be set before. With no bandwidths it returns
// quietly and sends nothing.
void CMmrfEtSmartCharV9r2::StartEtCalibration(uint32_t stage) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::StartEtCalibration()");
    if (m_currTestCidBwVec.empty()) {
        return;
    }
    // The ET calibration type of each stage: initial delay, GC, final delay, HT, LT.
    static constexpr uint32_t kCalTypes[] = {1, 4, 5, 7, 8};
    std::vector<MmrfEtBwEntryV9> cids;
    for (const EtBwDescriptor& entry : m_currTestCidBwVec) {
        cids.push_back({entry.band, entry.cid, entry.blkNum, 0, entry.bwBoundaryKhz});
    }
    MmrfEtFacCalV9Req request{};
    request.rat = RatField();
    // Stage 2 sends type 5. The bound keeps the lookup inside the five entries, and a stage of 5
    // or more sends type 0.
    request.etCalType = stage < 5 ? kCalTypes[stage] : 0;
    request.segments = static_cast<uint16_t>(cids.size());
    request.performanceCheck = m_performanceCheckSwitch;
    // Zeroed because the check below looks only at this structure: if the call fills nothing in,
    // status stays 0, which CheckEtCalStartConfirm refuses.
    MmrfEtFacCalV9Cnf confirm{};
    Calls().QUOR_MMRf_StartEtFacCal_V9_r(static_cast<int>(id), m_currCalTimeout, &request,
                                         cids.data(), &confirm);
    CheckEtCalStartConfirm(confirm);
}

// Fetches the delay report pack by pack and writes a row per measured delay, followed by a row
// with the delay chosen for that PRF. The chosen delays come from the type 11 or 14 list, so the
// tuning data has to be read from the phone first; without it only the measured rows appear.
void CMmrfEtSmartCharV9r2::GetDelayReport(uint32_t bandIdx, bool initialSearch) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetDelayReport()");
    if (bandIdx >= m_testBands.size()) {
        Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetDelayReport");
    }
    const EtTestBand& band = m_testBands[bandIdx];
    const std::string section = EtText(
        initialSearch ? "[%s ET Initial Group Delay Search]" : "[%s ET Final Group Delay Search]",
        m_ratName);
    Owner().AddReportLine(section, kDelayResultHeader);
    // Each row goes to two places, the owner's report and the summary file. Only the owner's
    // report gets its header here; CreateGroupDelaySearchReport has written the other one.
    const auto write = [&](const std::string& line) {
        Owner().AddReportLine(section, line);
        m_report->WriteReport(line, kSmartCharTestResultReport);
    };
    const uint32_t bitmap = m_currGetDataInfo.bitmap;
    // The same choice as in ResetGcSearchInfo: type 11 before type 14, and 0 when neither is
    // selected.
    const unsigned tuningType = (bitmap & 0x0800u) != 0 ? 11 : (bitmap & 0x4000u) != 0 ? 14 : 0;
    auto data = std::make_unique<EtV9r2DelayRptBuffer>();
    uint16_t pack = 0;
    uint16_t packs = 1;
    // The phone names the pack count; the loop ends with it, at most 65,535 packs.
    do {
        // Cleared for each pack so that rows of the previous one cannot be taken for new ones if
        // the answer is shorter.
        std::memset(data.get(), 0, sizeof *data);
        EtDelayTuningRptCnf confirm{};
        const EtDelayTuningRptReq request{m_ratSel, pack, {0, 0}};
        const QUOR_RESULT result = RecordingCalls().QUOR_MMRf_GetEtDelayTuningRpt_V9R_r(
            static_cast<int>(id), kCommandTimeoutMs, &request, &confirm, data.get());
        if (result != 0) {
            FailLogged(4005,
                       EtText("QUOR_MMRf_GetEtDelayTuningRpt_V9R_r(%d) %s",
                              static_cast<int>(result), TargetErrorText(result)),
                       "");
        }
        Log(id, "Report total_num_of_pack=%d, pack_idx=%d, info_num=%d, rpt_num=%d",
            confirm.totalNumOfPack, confirm.packIdx, confirm.infoNum, confirm.rptNum);
        // Both counts come from the phone and serve as loop bounds over fixed tables, so they are
        // checked before the first access.
        if (confirm.infoNum > kEtV9r2DelayRptInfos) {
            FailLogged(4005,
                       EtText("rptCnfParam.info_num(%d) exceeds max size(%d)", confirm.infoNum,
                              kEtV9r2DelayRptInfos),
                       "");
        }
        if (confirm.rptNum > kEtV9r2DelayRptEntries) {
            FailLogged(4005,
                       EtText("rptCnfParam.rpt_num(%d) exceeds max size(%d)", confirm.rptNum,
                              kEtV9r2DelayRptEntries),
                       "");
        }
        for (uint32_t i = 0; i < confirm.infoNum; ++i) {
            const EtV9r2DelayRptInfo& info = data->info[i];
            Log(id,
                "info_table[%d] band=%d, cid=%d, agg_bw_khz=%d, subband_idx=%d, rb_case=%d, "
                "tbl_start=%d",
                static_cast<int>(i), info.band, info.cid, static_cast<int>(info.aggBwKhz),
                info.subbandIdx, info.rbCase, info.tblStart);
            // The pack names its route and bandwidth by number, and both must be found in the
            // tested band, because the rows need the FE_BW value that the pack does not carry.
            const EtTestRoute* route = nullptr;
            for (const EtTestRoute& r : band.routes) {
                route = r.route == info.cid ? &r : route;
            }
            if (route == nullptr) {
                FailLogged(3000, EtText("Invalid cid=%d", info.cid), "");
            }
            const EtTestBw* bw = nullptr;
            for (const EtTestBw& b : route->bandwidths) {
                bw = b.bwBoundaryKhz == info.aggBwKhz ? &b : bw;
            }
            if (bw == nullptr) {
                FailLogged(3000, EtText("Invalid agg_bw_khz=%d", static_cast<int>(info.aggBwKhz)),
                           "");
            }
            // Entries lie one after another from tblStart, and tblOffset holds the number of
            // entries per PRF and RB location, not a position. With tblStart 10 and counts of 4
            // and 3, the first pair covers entries 10 to 13 and the second 14 to 16, and the next
            // begins at 17.
            uint32_t position = info.tblStart;
            for (int r = 0; r < kEtV9r2DelayRptPrfs; ++r) {
                for (int l = 0; l < 2; ++l) {
                    const uint32_t n = info.tblOffset[r][l];
                    // Measured against rptNum, which was itself held to the table size above, so
                    // passing this test also keeps the entry loop inside the table.
                    if (position + n > confirm.rptNum) {
                        FailLogged(4005,
                                   EtText("curr_tbl_pos(%d) + tbl_offset[%d][%d](%u) > rpt_num(%u)",
                                          static_cast<int>(position), r, l, n,
                                          static_cast<unsigned>(confirm.rptNum)),
                                   "");
                    }
                    for (uint32_t e = position; e < position + n; ++e) {
                        const EtV9r2DelayRptEntry& entry = data->entries[e];
                        // The ACLR value is printed as -10 * log10(value): 100 gives -20, and
                        // every tenfold increase lowers the figure by 10 dB. The "N" marks a
                        // measured row, as opposed to the "Y" of an optimal one.
                        write(EtText("%d, %d, %d, %d, %d, %d, %d, %d, %f, N, ", info.band, info.cid,
                                     r, info.subbandIdx, bw->feBw, info.rbCase, entry.delay, l,
                                     -10.0 * std::log10(static_cast<double>(entry.aclr))));
                    }
                    position += n;
                }
                // Skipping here does no harm to the walk, since position has already been moved
                // past this PRF's entries.
                if (tuningType == 0) {
                    continue;
                }
                // The delay the phone's record holds; a record or case it lacks has none.
                const size_t record = info.subbandIdx / 8u;
                // A record covers 8 sub-bands, so sub-band 10 is looked up in record 1. The case
                // is checked as well, because a larger one would land in the delays of the next
                // PRF.
                if (record >= m_etDataBuffer[tuningType].size() || info.rbCase >= kDelayCases) {
                    LogError(id,
                             "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetDelayReport() no "
                             "optimal delay for subband_idx %d, rb_case %d",
                             info.subbandIdx, info.rbCase);
                    continue;
                }
                // The table is ordered by sub-band, then PRF, then case, with 3 PRFs per sub-band
                // and 2 bytes per delay. For sub-band 10, PRF 1 and case 2 the row is 3 * 2 + 1 =
                // 7, and the byte offset into the table is 2 * (7 * kDelayCases + 2). The factor 3
                // requires the PRF index to stay below 3.
                const size_t at =
                    kDelayTableOffset +
                    2 * (kDelayCases * (3 * (info.subbandIdx % 8u) + r) + info.rbCase);
                int16_t optimal = 0;
                // Copied bytewise because the record is a plain byte vector and gives no promise
                // that the delay is aligned for an int16_t.
                std::memcpy(&optimal, m_etDataBuffer[tuningType][record].data() + at,
                            sizeof optimal);
                // RB location and ACLR are left empty so that the "Y" still falls in the last
                // named column.
                write(EtText("%d, %d, %d, %d, %d, %d, %d, , , Y, ", info.band, info.cid, r,
                             info.subbandIdx, bw->feBw, info.rbCase, optimal));
            }
        }
        // The total is taken from the latest answer. A total of 0 or 1 ends the loop after the
        // first pack, which is always fetched.
        packs = confirm.totalNumOfPack;
        ++pack;
    } while (pack < packs);
}

// ---- target helpers ----

void CMmrfEtSmartCharV9r2::CheckEtCalStartConfirm(const MmrfEtFacCalV9Cnf& confirm) {
    // Only status 1 means that the start was accepted; any other value ends in an exception.
    if (confirm.status == 1) {
        return;
    }
    const uint32_t id = GetHandleId();
    LogError(id, "ET start command, status_msg: MMET_TEST_ET_CAL_%s, err_num: %d, rat_idx: %d",
             Text(confirm.statusMsg).c_str(), confirm.errNum, confirm.ratIdx);
    // The phone's error count can exceed the entries the confirm has room for, so the loop is held
    // to the array size. The log line above still shows the count as reported.
    const size_t entries = std::min<size_t>(confirm.errNum, kMmrfEtFacCalErrorEntries);
    for (const std::string& line : EtStartErrorLines(confirm.errors, entries)) {
        LogError(id, "%s", line.c_str());
    }
    // The error status gets code 4003 without a detail; the reasons are found only in the log
    // lines above.
    Fail(4003, "");
}

uint32_t CMmrfEtSmartCharV9r2::GetGroupDelayFlag(uint32_t stage, uint8_t reductionFlag,
                                                 uint8_t searchMode) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GetGroupDelayFlag(), stage = %d, "
        "prbDelayCaseReductionFlag = %d, searchMode = %d",
        static_cast<int>(stage), reductionFlag, searchMode);
    return GroupDelayFlag(stage, reductionFlag, searchMode);
}

// Writes both outputs in every case. Stages other than 1 and an index beyond m_blanks give 0 for
// both bitmaps instead of an error, so a caller cannot tell a missing blank from one with empty
// bitmaps.
void CMmrfEtSmartCharV9r2::GetBlankGroupBitmaps(uint32_t stage, uint16_t blankIdx,
                                                uint32_t* groupBitmap,
                                                uint32_t* subGroupBitmap) const {
    *groupBitmap = 0;
    *subGroupBitmap = 0;
    // The blanks hold each group record's GC group and sub-group, one blank per record.
    if (stage == 1 && blankIdx < m_blanks.size()) {
        *groupBitmap = m_blanks[blankIdx].groupBitmap;
        *subGroupBitmap = m_blanks[blankIdx].subGroupBitmap;
    }
}

void CMmrfEtSmartCharV9r2::SendStatusText(const std::string& text) {
    Owner().NotifyStatusText(text.c_str());
}

}  // namespace QUORCalibrationLibrary
