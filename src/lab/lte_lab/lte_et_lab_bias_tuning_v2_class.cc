/*
 * Runs a lab tuning in two nested stages and reports each fine trial as one line. Parsing fills
 * m_settings and one table set per band index, which drive the loops of both stages. A coarse
 * point that passes its limits starts the fine stage at once, from inside the coarse loops. GC
 * values travel through the ET route table into the next calibration request, while bias and
 * supply voltages go to the phone in records of their own. The delay tables outlive a single
 * point, so the measuring order decides which delay a later point reuses.
 */
#include "lab/lte_lab/lte_et_lab_bias_tuning_v2_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/lte_lab/lte_et_lab_bias_tuning_v2_config_rows.h"
#include "lab/lte_lab/lte_lab_v2_phone_steps.h"
#include "platform/checked_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_bias_v2_rows;

constexpr uint16_t kPaKind = 48;
constexpr uint16_t kStartMode = 3;
constexpr unsigned int kPaParameterTimeoutMs = 5000;
constexpr uint8_t kNoBandIndex = 255;
constexpr const char* kReportSection = "[ET Lab Bias Tuning]";

// Fills a key form with one or two numbers. A form with a single %d ignores b, since printf skips
// surplus arguments; a key longer than 95 characters is cut.
std::string Printed(const char* form, int a, int b = 0) {
    char key[96];
    std::snprintf(key, sizeof key, form, a, b);
    return key;
}

ConfigRow Keyed(const ConfigRow& row, const char* key) {
    return WithKey(row, key);
}

// Default stream formatting keeps six significant digits, so -41.234567 becomes "-41.2346", unlike
// the six decimals that %lf prints in the same report line.
std::string Stream(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Volts to the phone's millivolts, cut toward zero.
uint16_t Millivolts(double volts) {
    return static_cast<uint16_t>(std::trunc(volts * 1000.0));
}

struct TableKeys {
    const char* trials;
    const char* initial;
    const char* delta;
};
// The entries must stay in the order of the GcTable values, because the same index picks the keys
// here and the trial count and value table later. The %d in a form takes the band number.
constexpr TableKeys kGcKeys[3] = {
    {"GC0_Trial_Number_Coarse", "Band%d_GC0_Initial_LUT0_Coarse", "Band%d_GC0_Delta_LUT0_Coarse"},
    {"GC0_Trial_Number_Fine", "Band%d_GC0_Initial_LUT0_Fine", "Band%d_GC0_Delta_LUT0_Fine"},
    {"GC1_Trial_Number_Fine", "Band%d_GC1_Initial_LUT0_Fine", "Band%d_GC1_Delta_LUT0_Fine"}};
struct VoltageKeys {
    TableKeys table;
    const char* upper;
    const char* lower;
    const char* overRange;  // the line of a trial outside the limits
};
// The order must match the Voltage values (VPA max, VPA min, VAB min). Each overRange text is used
// as a log format and is given three doubles: the trial, the lower limit and the upper limit.
constexpr VoltageKeys kVoltageKeys[3] = {
    {{"VPAMAX_Trial_Number_Fine", "Band%d_VPAMAX_Initial_Fine", "Band%d_VPAMAX_Delta_Fine"},
     "VPAMAX_Upper_Limit",
     "VPAMAX_Lower_Limit",
     "VPA max (%f) is over range. VPA max should be in range (%f - %f)."},
    {{"VPAMIN_Trial_Number_Fine", "Band%d_VPAMIN_Initial_Fine", "Band%d_VPAMIN_Delta_Fine"},
     "VPAMIN_Upper_Limit",
     "VPAMIN_Lower_Limit",
     "VPA min (%f) is over range. VPA min should be in range (%f - %f)."},
    {{"VABMIN_Trial_Number_Fine", "Band%d_VABMIN_Initial_Fine", "Band%d_VABMIN_Delta_Fine"},
     "VABMIN_Upper_Limit",
     "VABMIN_Lower_Limit",
     "VAB min (%f) is over range. VAB min should be in range (%f - %f)."}};
struct DelayKeys {
    const char* flag;
    const char* start;
    const char* end;
    const char* step;
};
// The order is coarse, fine, CCA coarse, CCA fine. It has to agree with the indexes into
// m_settings.delay and with the used array of CheckDelayGroups.
constexpr DelayKeys kDelayKeys[4] = {
    {"LTE_ET_Group_Delay_Flag_Coarse", "LTE_ET_Group_Delay_Range_Start_Coarse",
     "LTE_ET_Group_Delay_Range_End_Coarse", "LTE_ET_Search_Offset_Step_Coarse"},
    {"LTE_ET_Group_Delay_Flag_Fine", "LTE_ET_Group_Delay_Range_Start_Fine",
     "LTE_ET_Group_Delay_Range_End_Fine", "LTE_ET_Search_Offset_Step_Fine"},
    {"LTE_ET_CCA_Group_Delay_Flag_Coarse", "LTE_ET_CCA_Group_Delay_Range_Start_Coarse",
     "LTE_ET_CCA_Group_Delay_Range_End_Coarse", "LTE_ET_CCA_Search_Offset_Step_Coarse"},
    {"LTE_ET_CCA_Group_Delay_Flag_Coarse_Fine", "LTE_ET_CCA_Group_Delay_Range_Start_Fine",
     "LTE_ET_CCA_Group_Delay_Range_End_Fine", "LTE_ET_CCA_Search_Offset_Step_Fine"}};

}  // namespace

CLteEtLabBiasTuningClass::CLteEtLabBiasTuningClass(IItemHandle* owner, uint32_t handleId,
                                                   uint8_t ratIndex, bool extendedRoutes)
    : LteEtLabV2Item(owner, handleId, ratIndex, extendedRoutes) {
    Log(handleId, "CLteEtLabBiasTuningClass::InitializeDataStructure()");
    ICommonInterface::m_startBanner = "-------------- ET lab bias tuning start --------------";
    ICommonInterface::m_endBanner = "--------------- ET lab bias tuning end ---------------";
    // 5250 "ET Lab Bias Tuning: Start" and 5251 "ET Lab Bias Tuning: Done".
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5250);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5251);
    ErrorStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
}

CLteEtLabBiasTuningClass::~CLteEtLabBiasTuningClass() = default;

void CLteEtLabBiasTuningClass::StartCheck() {
    Log(EtHandleId(), "CLteEtLabBiasTuningClass::StartCheck()");
}

void CLteEtLabBiasTuningClass::PopulateInitialValues() {
    Log(EtHandleId(), "CLteEtLabBiasTuningClass::PopulateInitialValues()");
    ReadStartCmdParamFromFile();
}

// Only logs: the outcome of this tuning is the set of report lines that the fine stage adds.
void CLteEtLabBiasTuningClass::WriteCalibrationData() {
    Log(EtHandleId(), "CLteEtLabBiasTuningClass::WriteCalibrationData()");
}

// Gives a pointer into m_tables, which keeps ownership, or null for a band that got no tables
// while the configuration was read. Selected makes this null check once per route, so the tuning
// stages can dereference the result directly.
const CLteEtLabBiasTuningClass::BandTables* CLteEtLabBiasTuningClass::Tables(
    uint8_t bandIndex) const {
    const auto found = m_tables.find(bandIndex);
    return found != m_tables.end() ? &found->second : nullptr;
}

// Reads setting k of register r, with 0 as the answer for a band without tables, a register that
// was not configured or a k past the end of the list. A band that lists only registers 0 and 1
// therefore sends 0 for register 2.
uint16_t CLteEtLabBiasTuningClass::Register(uint8_t bandIndex, bool cca, int r, size_t k) const {
    const BandTables* tables = Tables(bandIndex);
    if (tables == nullptr) {
        return 0;
    }
    const std::vector<uint16_t>& list =
        (cca ? tables->ccaRegisters : tables->registers)[static_cast<size_t>(r)];
    return k < list.size() ? list[k] : uint16_t{0};
}

CLteEtLabBiasTuningClass::DelayTable& CLteEtLabBiasTuningClass::Table(bool fine, bool cca) {
    return m_delays[static_cast<size_t>(cca ? (fine ? kCcaFine : kCcaCoarse)
                                            : (fine ? kFine : kCoarse))];
}

// ---- configuration ----

void CLteEtLabBiasTuningClass::ReadRegisters(ConfigReader& reader, uint16_t band, bool cca,
                                             BandTables& tables) {
    // Reads the bias candidates of one band, one list per register. Position k in the lists forms
    // one candidate, so the lists must be equally long. The plain and the CCA lists are kept
    // apart, each with its own count.
    const char* form = cca ? "ET_Band%d_CCA_23dBm_PA_Bias_reg%d" : "ET_Band%d_23dBm_PA_Bias_reg%d";
    auto& lists = cca ? tables.ccaRegisters : tables.registers;
    size_t& count = cca ? tables.ccaCount : tables.count;
    for (int r = 0; r < apt_lab_bias_v2::kRegisters; ++r) {
        const std::string key = Printed(form, band, r);
        const ConfigRow row = Keyed(rows::kRegisterList, key.c_str());
        const std::string text = reader.Raw(row, nullptr, apt_lab_bias_v2::kNoRegisterList);
        // The first register without a list ends the reading, so registers can only be left out
        // from the end: with register 1 missing, register 2 is not looked at.
        if (text == apt_lab_bias_v2::kNoRegisterList) {
            break;
        }
        const auto values = apt_lab_bias_v2::ParseRegisterList(text);
        // Refuse has to leave this method, because the parsed list is dereferenced right after
        // this check.
        if (!values) {
            reader.Refuse(row, nullptr, text, "a list of hexadecimal 16-bit register values");
        }
        if (values->size() > static_cast<size_t>(apt_lab_bias_v2::kMaxCandidates)) {
            reader.Refuse(row, nullptr, text, "a register holds at most 50 settings");
        }
        // Register 0 sets the count and the later registers are held to it. Otherwise Register
        // would quietly put 0 in place of the missing settings of the shorter list.
        if (r > 0 && values->size() != count) {
            Log(EtHandleId(), "The number of %s is different from reg0", key.c_str());
            reader.Refuse(row, nullptr, text, "as many values as register 0");
        }
        lists[static_cast<size_t>(r)] = *values;
        count = values->size();
    }
}

// Expands an initial value and a step per sub-band into a flat table per band and GC kind. The
// bands must already be in m_tables, since only those entries are filled. A trial count of 0
// leaves an empty table, which callers must not index.
void CLteEtLabBiasTuningClass::ReadGcTables(ConfigReader& reader) {
    for (int t = 0; t < 3; ++t) {
        m_settings.gcTrials[static_cast<size_t>(t)] =
            reader.Integer(Keyed(rows::kGcTrials, kGcKeys[t].trials));
    }
    for (auto& [index, tables] : m_tables) {
        const int band = GetBandNumberByIndex(index);
        for (int t = 0; t < 3; ++t) {
            const int trials = m_settings.gcTrials[static_cast<size_t>(t)];
            const std::string ik = Printed(kGcKeys[t].initial, band);
            const std::string dk = Printed(kGcKeys[t].delta, band);
            const std::vector<double> initial = reader.RealListOver(
                Keyed(rows::kGcList, ik.c_str()), nullptr, kSubBands, "0,0,0,0,0,0,0,0");
            const std::vector<double> delta = reader.RealListOver(
                Keyed(rows::kGcList, dk.c_str()), nullptr, kSubBands, "0,0,0,0,0,0,0,0");
            std::vector<double>& table = tables.gc[static_cast<size_t>(t)];
            table.assign(static_cast<size_t>(kSubBands * trials), 0.0);
            for (int s = 0; s < kSubBands; ++s) {
                // The configured values are narrowed to single precision first, and the trials are
                // then computed in double from the narrowed numbers. An initial value of 2 with a
                // step of 0.5 gives 2, 2.5 and 3 for trials 0 to 2.
                const double first = static_cast<float>(initial[static_cast<size_t>(s)]);
                const double step = static_cast<float>(delta[static_cast<size_t>(s)]);
                for (int g = 0; g < trials; ++g) {
                    const double value = g * step + first;
                    // A GC travels as a signed 16-bit word of 1/16 dB, cut toward zero: one it
                    // cannot hold is refused rather than wrapped (trial 0 is the first value's).
                    if (!TruncatesInto<int16_t>(value * 16.0)) {
                        reader.Refuse(Keyed(rows::kGcList, (g == 0 ? ik : dk).c_str()), nullptr,
                                      Stream(value),
                                      "a GC trial beyond what 16 bits of 1/16 dB hold");
                    }
                    // The layout is sub-band first, trial second: with 5 trials, trial 3 of
                    // sub-band 2 sits at 2 * 5 + 3 = 13. Each reader of the table repeats this
                    // formula with the same trial count.
                    table[static_cast<size_t>(s * trials + g)] = value;
                }
            }
        }
    }
}

// Builds the supply voltage tables in volts, laid out like the GC tables. The limits are read once
// per voltage and hold for every band, whereas the initial values and steps are per band and
// sub-band.
void CLteEtLabBiasTuningClass::ReadVoltageTables(ConfigReader& reader) {
    std::array<double, 3> upper{}, lower{};
    for (int v = 0; v < 3; ++v) {
        m_settings.voltageTrials[static_cast<size_t>(v)] =
            reader.Integer(Keyed(rows::kVoltageTrials, kVoltageKeys[v].table.trials));
    }
    for (int v = 0; v < 3; ++v) {
        upper[static_cast<size_t>(v)] =
            reader.Real(Keyed(rows::kVoltageLimit, kVoltageKeys[v].upper));
        lower[static_cast<size_t>(v)] =
            reader.Real(Keyed(rows::kVoltageLimit, kVoltageKeys[v].lower));
    }
    for (auto& [index, tables] : m_tables) {
        const int band = GetBandNumberByIndex(index);
        for (int v = 0; v < 3; ++v) {
            const int trials = m_settings.voltageTrials[static_cast<size_t>(v)];
            const std::string ik = Printed(kVoltageKeys[v].table.initial, band);
            const std::string dk = Printed(kVoltageKeys[v].table.delta, band);
            const std::vector<double> initial = reader.RealListOver(
                Keyed(rows::kVoltageList, ik.c_str()), nullptr, kSubBands, "0,0,0,0,0,0,0,0");
            const std::vector<double> delta = reader.RealListOver(
                Keyed(rows::kVoltageList, dk.c_str()), nullptr, kSubBands, "0,0,0,0,0,0,0,0");
            std::vector<double>& table = tables.voltage[static_cast<size_t>(v)];
            table.assign(static_cast<size_t>(kSubBands * trials), 0.0);
            for (int s = 0; s < kSubBands; ++s) {
                const double first = static_cast<float>(initial[static_cast<size_t>(s)]);
                const double step = static_cast<float>(delta[static_cast<size_t>(s)]);
                for (int t = 0; t < trials; ++t) {
                    const double value = t * step + first;
                    const double lo = lower[static_cast<size_t>(v)];
                    const double hi = upper[static_cast<size_t>(v)];
                    // Both limits are inclusive, and the negated form also refuses NaN. One trial
                    // outside the limits refuses the configuration, even for a sub-band that is
                    // switched off, because the switches are not consulted here.
                    if (!(value >= lo && value <= hi)) {
                        Log(EtHandleId(), kVoltageKeys[v].overRange, value, lo, hi);
                        reader.Refuse(Keyed(rows::kVoltageList, ik.c_str()), nullptr, Stream(value),
                                      "a supply trial within its limits");
                    }
                    table[static_cast<size_t>(s * trials + t)] = value;
                }
            }
        }
    }
}

// Reads the delay groups, the transmit powers and the manual selection. Its results feed
// CheckDelayGroups and Selected, so it has to run before either of them.
void CLteEtLabBiasTuningClass::ReadSweepSettings(ConfigReader& reader) {
    Settings& s = m_settings;
    for (int g = 0; g < 4; ++g) {
        DelayGroup& group = s.delay[static_cast<size_t>(g)];
        group.reuse = reader.Flag(Keyed(rows::kDelayFlag, kDelayKeys[g].flag));
        group.start = reader.Integer(Keyed(rows::kDelayValue, kDelayKeys[g].start));
        group.end = reader.Integer(Keyed(rows::kDelayValue, kDelayKeys[g].end));
        group.step = reader.Integer(Keyed(rows::kDelayValue, kDelayKeys[g].step));
    }
    s.txPower.fullRb = reader.Integer(Keyed(rows::kTxPower, "LTE_ET_Tx_Power_Full_RB"));
    s.txPower.partialRb = reader.Integer(Keyed(rows::kTxPower, "LTE_ET_Tx_Power_Partial_RB"));
    s.txPower.ccaFullRb = reader.Integer(Keyed(rows::kTxPower, "LTE_ET_Tx_Power_CCA_Full_RB"));
    s.txPower.ccaPartialRb =
        reader.Integer(Keyed(rows::kTxPower, "LTE_ET_Tx_Power_CCA_Partial_RB"));
    const std::vector<int32_t> routes =
        reader.IntegerList(rows::kManualRoute, nullptr, kManualRoutes);
    const std::vector<int32_t> paths =
        reader.IntegerList(rows::kManualPath, nullptr, kManualRoutes);
    // Routes and paths are paired by position, so lists of different length have no meaning
    // together. Routes 4, 7 with paths 0, 2 select exactly (4, 0) and (7, 2), not every
    // combination.
    if (routes.size() != paths.size()) {
        Log(EtHandleId(), "Count of route and path are inconsistent!");
        reader.Refuse(rows::kManualPath, nullptr, std::to_string(paths.size()) + " paths",
                      "as many paths as routes");
    }
    for (size_t i = 0; i < routes.size(); ++i) {
        s.manualPairs.emplace_back(static_cast<uint16_t>(routes[i]),
                                   static_cast<uint16_t>(paths[i]));
    }
    // A list shorter than eight leaves the remaining sub-bands on.
    std::vector<int32_t> subbands =
        reader.IntegerList(rows::kManualSubband, nullptr, kSubBands, "0,0,0,0,0,0,0,0");
    subbands.resize(kSubBands, -1);
    for (size_t i = 0; i < static_cast<size_t>(kSubBands); ++i) {
        // Any nonzero entry switches a sub-band on, which includes the -1 used as filler above. A
        // list of "0,1" therefore gives sub-band 0 off and sub-bands 1 to 7 on.
        s.subbandOn[i] = s.subbandOn[i] || subbands[i] != 0;
    }
    // The default text is built from the number of RB cases, one -1 for each. Negative entries are
    // skipped below, so without a configured list no RB case is switched on and the coarse loop
    // measures nothing.
    const std::string none = [] {
        std::string text;
        for (int i = 0; i < lte_lab_v2::kRbCases; ++i) {
            text += i ? ",-1" : "-1";
        }
        return text;
    }();
    for (const int32_t c :
         reader.IntegerList(rows::kManualRbCase, nullptr, lte_lab_v2::kRbCases, none.c_str())) {
        if (c >= 0) {
            // The entries are RB case numbers, not switches by position: "3,-1" turns on case 3
            // alone.
            s.rbCaseOn[static_cast<size_t>(c)] = true;
        }
    }
}

// A delay sweep is walked to its end: a group that a tuning will use needs a positive step
// and at most 255 delays, or the item would never finish.
void CLteEtLabBiasTuningClass::CheckDelayGroups(ConfigReader& reader) {
    const Settings& s = m_settings;
    // These conditions mirror the loops of the two stages. A fine delay is needed only if the
    // coarse stage runs and no fine loop is empty; the GC1 count matters for CCA alone, since
    // other paths make a single GC1 pass.
    const bool coarse = s.gcTrials[kGc0Coarse] > 0;
    const bool fine = coarse && s.gcTrials[kGc0Fine] > 0 && s.voltageTrials[kVpaMax] > 0 &&
                      s.voltageTrials[kVpaMin] > 0 && s.voltageTrials[kVabMin] > 0;
    const bool used[4] = {coarse, fine, coarse && s.testCca,
                          fine && s.testCca && s.gcTrials[kGc1Fine] > 0};
    for (int g = 0; g < 4; ++g) {
        const DelayGroup& group = s.delay[static_cast<size_t>(g)];
        // An end below the start is accepted, because the sweep loop then runs zero times.
        if (!used[g] || group.end < group.start) {
            continue;
        }
        const ConfigRow row = Keyed(rows::kDelayValue, kDelayKeys[g].step);
        if (group.step <= 0) {
            reader.Refuse(row, nullptr, std::to_string(group.step),
                          "a delay step must be 1 or more");
        }
        // The subtraction is done in 64 bits so that distant start and end values cannot overflow
        // an int. Both ends count: from -10 to 10 in steps of 2 gives 20 / 2 + 1 = 11 delays.
        if ((static_cast<int64_t>(group.end) - group.start) / group.step + 1 > kMaxSweepPoints) {
            reader.Refuse(row, nullptr, std::to_string(group.step),
                          "a delay sweep measures at most 255 delays");
        }
    }
}

// Turns the configuration into m_settings and m_tables before any measurement. The order matters:
// the bands create the table entries, the GC and voltage readers fill them, and the delay check
// comes last because it needs the trial counts, the sweep settings and the CCA switch.
void CLteEtLabBiasTuningClass::ParseCalibrationConfig() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabBiasTuningClass::ParseCalibrationConfig()");
    CLteEtV2Class::ParseCalibrationConfig();
    ConfigReader reader(Owner().GetCfg(), EtStatus());
    m_settings.bands.clear();
    for (const int32_t band : reader.IntegerList(rows::kBandList, nullptr, kBandIndexes)) {
        m_settings.bands.push_back(static_cast<uint16_t>(band));
    }
    // Only bands the phone has an index for get tables: a band without one is never indexed.
    for (const uint16_t band : m_settings.bands) {
        const uint8_t index = GetBandIndexByNumber(band);
        // The band is skipped, not refused. Selected later turns down its routes because no table
        // exists for it, so the other bands are still tuned.
        if (index == kNoBandIndex || index >= kBandIndexes) {
            Log(id, "Band%u has no band index on the phone: not tuned", band);
            continue;
        }
        BandTables& tables = m_tables[index];
        ReadRegisters(reader, band, false, tables);
        ReadRegisters(reader, band, true, tables);
    }
    ReadGcTables(reader);
    ReadVoltageTables(reader);
    ReadSweepSettings(reader);
    // The centre frequencies are stored per aggregated bandwidth and sub-band. Both stages look
    // them up through the bandwidth index of the RB case, and a centre of 0 makes the coarse stage
    // leave that sub-band out.
    for (auto& [index, tables] : m_tables) {
        const int band = GetBandNumberByIndex(index);
        for (int a = 0; a < lte_lab_v2::kAggregatedBandwidths; ++a) {
            const std::string name =
                std::to_string(band) + "_" + lte_lab_v2::AggregatedBandwidthText(a) + "M";
            const std::vector<int32_t> list =
                reader.IntegerList(rows::kCentreFrequencies, name.c_str(), kSubBands);
            for (size_t sb = 0; sb < list.size() && sb < static_cast<size_t>(kSubBands); ++sb) {
                tables.centres[static_cast<size_t>(a)][sb] = static_cast<uint16_t>(list[sb]);
            }
        }
    }
    Settings& s = m_settings;
    s.limits.aclr = static_cast<float>(reader.Real(rows::kJustPassAclr));
    s.limits.semMargin = static_cast<float>(reader.Real(rows::kJustPassSem));
    s.limits.current = static_cast<float>(reader.Real(rows::kJustPassCurrent));
    s.testCca = reader.Text(rows::kEnableTestCca) == "Y";
    s.measureCurrent = reader.Text(rows::kEnableMeasureCurrent) == "Y";
    // Current readings need a supply type, so the missing supply is reported while the settings
    // are read and not at the first measured point.
    if (s.measureCurrent && m_psuType == 0) {
        LogError(id, "There is not any power supply for measuring current");
        Fail(1002, "");
    }
    // Must come after testCca and the trial counts are set, since they decide which delay groups
    // are checked at all.
    CheckDelayGroups(reader);
    char header[1024];
    // The column titles must keep the order of the values printed by WriteFineLine. The SEM title
    // shows the limit with its sign turned, so a margin of 2 reads "< -2.000000"; subtracting from
    // 0.0 prints a zero limit as 0.000000 and not as -0.000000.
    std::snprintf(header, sizeof header,
                  "Band, Route, Path, Subband Frequency, BW, RB case, Power Level, PA Bias Reg0, "
                  "PA Bias Reg1, PA Bias Reg2, GC0, GC1, Vab Min, VPA Max, VPA Min, Delay, ACLR, "
                  "Pass ACLR ( < %lf), Lower Margin 0, Upper Margin 0, Lower Margin 1, Upper "
                  "Margin 1, Lower Margin 2, Upper Margin 2, Lower Margin 3, Upper Margin 3, Pass "
                  "SEM ( < %lf), Current, Pass Current ( < %lf)",
                  static_cast<double>(s.limits.aclr), 0.0 - static_cast<double>(s.limits.semMargin),
                  static_cast<double>(s.limits.current));
    Owner().AddReportLine(kReportSection, header);
}

// ---- phone and instrument steps ----

void CLteEtLabBiasTuningClass::SetEtPaParameter(const EtPaParameterRecord& record) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabBiasTuningClass::SetEtPaParameter()");
    // Sends either a bias or a supply record; the selector set by the caller tells the phone
    // which. The result is judged here, so callers can go on to calibrate without a check of their
    // own.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetEtPaParameter_r(
        static_cast<int>(id), kPaParameterTimeoutMs, &record);
    if (result != 0) {
        LogError(id, "QUOR_MMRf_SetEtPaParameter_r (%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        // No error record: the item ends at once, without a retry, with the unexpected status.
        throw -1;
    }
}

EtPaParameterRecord CLteEtLabBiasTuningClass::SupplyRecord(const RouteEntry& entry,
                                                           uint8_t bandIndex, int subband,
                                                           int vpaMax, int vpaMin,
                                                           int vabMin) const {
    // Builds the supply record for one combination of voltage trials. The band must have tables,
    // which Selected has ensured for every route that gets here. The table volts become whole
    // millivolts, and the one VAB min trial fills all elements of its array.
    const BandTables& tables = *Tables(bandIndex);
    const auto value = [&](Voltage v, int trial) {
        const int trials = m_settings.voltageTrials[static_cast<size_t>(v)];
        // A table of no trials holds its zero volts (the restore before a coarse point reads
        // trial 0 whatever the trial number).
        if (trial >= trials) {
            return Millivolts(0.0);
        }
        // Same layout as in ReadVoltageTables: with 4 trials, trial 1 of sub-band 2 is element 9.
        return Millivolts(
            tables.voltage[static_cast<size_t>(v)][static_cast<size_t>(subband * trials + trial)]);
    };
    EtPaParameterRecord record{};
    record.band = entry.band;
    record.route = entry.route;
    record.path = entry.path;
    record.kind = kPaKind;
    record.selector = kEtPaSelectorSupply;
    record.vpaMaxMv = value(kVpaMax, vpaMax);
    record.vpaMinMv = value(kVpaMin, vpaMin);
    std::fill(std::begin(record.vabMinMv), std::end(record.vabMinMv), value(kVabMin, vabMin));
    return record;
}

void CLteEtLabBiasTuningClass::StartEtCalibration(uint16_t route, uint16_t path) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabBiasTuningClass::StartEtCalibration() Route index: %d, Path: %d", route,
        path);
    // Route and path together identify a record. The entry found here is the one
    // ReadGainCompDbFromConfig has just updated, which is how the GC of a trial reaches the phone.
    const auto found = std::find_if(
        m_etRouteTable.begin(), m_etRouteTable.end(),
        [&](const LteEtV2RouteEntry& e) { return e.route == route && e.path == path; });
    // Without its record the phone would calibrate band 0, route 0.
    if (found == m_etRouteTable.end()) {
        LogError(id, "No ET record for route %d path %d", route, path);
        Fail(3000,
             "No ET record for route " + std::to_string(route) + " path " + std::to_string(path));
    }
    auto request = std::make_unique<LteEtV2StartRequest>();
    *request = LteEtV2StartRequest{};
    // The mask has one bit per RAT: an index of 2 gives 4. With an entry count of 1, just this
    // route and path are calibrated.
    request->ratMask = static_cast<uint16_t>(1u << RatIndex());
    request->entryCount = 1;
    request->calMode = kStartMode;
    request->entries[0] = *found;
    CLteEtV2Class::StartEtCalibration(*request, 0);
}

void CLteEtLabBiasTuningClass::ReadGainCompDbFromConfig(int trial, uint16_t route, uint16_t path,
                                                        GcTable table) {
    // Writes one GC trial into the ET route table in memory; the phone sees it only with the next
    // StartEtCalibration. The trial must be below the count of the chosen table, because the index
    // is not checked here.
    const uint32_t id = EtHandleId();
    Log(id,
        "CLteEtLabBiasTuningClass::ReadGainCompDbFromConfig GC Inedx: %d, Fine tune: %s, "
        "CCA route: %s",
        trial, table == kGc0Coarse ? "N" : "Y", table == kGc1Fine ? "Y" : "N");
    // The record of the route and path measured: a CCA path's GC never lands in its plain
    // path's record.
    const auto found = std::find_if(
        m_etRouteTable.begin(), m_etRouteTable.end(),
        [&](const LteEtV2RouteEntry& e) { return e.route == route && e.path == path; });
    // Returns without an error: the StartEtCalibration that follows searches the same table and
    // fails there with the route and path named.
    if (found == m_etRouteTable.end()) {
        return;
    }
    const BandTables* tables = Tables(GetBandIndexByNumber(found->band));
    if (tables == nullptr) {
        Log(id, "Band%u of route %u has no tables: its GC values are kept", found->band, route);
        return;
    }
    const int trials = m_settings.gcTrials[static_cast<size_t>(table)];
    // GC1 goes to a field of its own, so a GC1 trial leaves the GC0 trial set before it in place.
    // The fine stage relies on this when it runs the GC1 loop inside the GC0 loop.
    uint16_t* target = table == kGc1Fine ? found->gainComp1 : found->gainComp0;
    for (int s = 0; s < kSubBands; ++s) {
        const double gc =
            tables->gc[static_cast<size_t>(table)][static_cast<size_t>(s * trials + trial)];
        // The value goes through the signed type first, because converting a negative
        // floating-point number straight to an unsigned one is undefined in C++. A GC of -1.5 dB
        // gives -24 and is stored as 0xFFE8. ReadGcTables has already ensured that it fits.
        target[s] = static_cast<uint16_t>(static_cast<int16_t>(std::trunc(gc * 16.0)));
    }
    Log(id, "%s: %d, %d, %d, %d, %d, %d, %d, %d", table == kGc1Fine ? "GC1" : "GC0",
        static_cast<int16_t>(target[0]), static_cast<int16_t>(target[1]),
        static_cast<int16_t>(target[2]), static_cast<int16_t>(target[3]),
        static_cast<int16_t>(target[4]), static_cast<int16_t>(target[5]),
        static_cast<int16_t>(target[6]), static_cast<int16_t>(target[7]));
}

lte_lab_v2::TestPoint CLteEtLabBiasTuningClass::PointOf(const RouteEntry& entry, uint8_t bandIndex,
                                                        int rbCase, uint16_t centre) const {
    return PointAt(entry, bandIndex, rbCase, centre, m_settings.txPower, false);
}

S_LTE_ET_LAB_TUNING_SETUP CLteEtLabBiasTuningClass::MeasureSetup(const lte_lab_v2::TestPoint& point,
                                                                 uint8_t bandIndex,
                                                                 uint32_t kind) const {
    S_LTE_ET_LAB_TUNING_SETUP setup{};
    setup.kind = static_cast<uint16_t>(kind);
    setup.point = lte_lab_v2::MeasureSetup(point, PointDownlink(point, bandIndex));
    // The flag follows the CCA switch of the configuration and not the path of this point, so
    // plain paths carry it too once CCA testing is on. PresetInstrument is given the same switch.
    setup.point.cca = m_settings.testCca ? 1 : 0;
    return setup;
}

void CLteEtLabBiasTuningClass::SearchTheBestDelay(const lte_lab_v2::TestPoint& point,
                                                  uint8_t bandIndex, bool fine, BestDelay& best) {
    // Sweeps the delays of the matching group and keeps the one with the lowest ACLR in best. The
    // instrument is set up once, while each delay gets its own transmission and reading. If no
    // delay beats the value best came in with, or the range is empty, best stays as it was.
    const uint32_t id = EtHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CLteEtLabBiasTuningClass::SearchTheBestDelay() %s",
        fine ? "Fine tune" : "Coarse tune");
    Owner().CheckIfUserTerminate();
    const bool cca = point.path >= 2;
    const DelayGroup& group = m_settings.delay[static_cast<size_t>(
        cca ? (fine ? kCcaFine : kCcaCoarse) : (fine ? kFine : kCoarse))];
    S_LTE_ET_LAB_TUNING_SETUP setup = MeasureSetup(point, bandIndex, kLabTuningKindAclr);
    Calls().VANTIX_LTE_ET_Tuning_Initiate_r(handle, &setup);
    Log(id, "CLteEtLabBiasTuningClass::GetPuschTxCmdParam()");
    const ErfTxPusch2UlRequest request = lte_lab_v2::PuschRequest(point);
    // The step was checked positive when the settings were read; the sweep ends at `end`.
    for (int d = group.start; d <= group.end; d += group.step) {
        Log(id, "Band: %d, Route: %d, Path: %d, RB index: %d, Subband Frequenct: %d, Delay: %d",
            point.band, point.route, point.path, point.rbCase, point.centre, d);
        // The delay is programmed before the transmission starts, so that the reading belongs to d
        // and not to the delay before it.
        ProgramDelay(point, d);
        ExecutePuschTxCmd(request);
        S_LTE_ET_LAB_TUNING_RESULT result{};
        try {
            result.kind = kLabTuningKindAclr;
            result.carriers = setup.point.carriers;
            Calls().VANTIX_LTE_ET_Tuning_FetchResult_r(handle, &setup, &result);
        } catch (...) {
            lte_lab_v2::StopAfterFailure(id);
            throw;
        }
        StopTestMode();
        // The worse side counts: -41 and -38 dBc give -38. The comparison below is strict, so
        // among equal results the earliest delay is kept.
        const float aclr = static_cast<float>(std::max(result.aclrDbc[0], result.aclrDbc[1]));
        if (aclr < best.aclr) {
            best = {d, aclr};
            Log(id, "Update the best dealy %d with ACLR %lf", d, static_cast<double>(aclr));
        }
    }
}

apt_lab_bias_v2::Judgement CLteEtLabBiasTuningClass::Judge(
    const apt_lab_bias_v2::PointReading& reading, int carriers) {
    // Both stages are judged here against the same limits. The number of carriers is passed on, as
    // it differs between RB cases.
    const apt_lab_bias_v2::Judgement judgement =
        apt_lab_bias_v2::Judge(reading, m_settings.limits, carriers);
    for (const int offset : judgement.failedOffsets) {
        Log(EtHandleId(), "SEM margin is failed at offset %d (Spec: %lf)", offset,
            static_cast<double>(m_settings.limits.semMargin));
    }
    return judgement;
}

apt_lab_bias_v2::PointReading CLteEtLabBiasTuningClass::MeasureTheBestDelayPerformenace(
    const lte_lab_v2::TestPoint& point, uint8_t bandIndex, BestDelay& best) {
    // Measures a point once at an already chosen delay, this time with the SEM kind of setup, and
    // returns the full reading for judging. The transmission runs only between ExecutePuschTxCmd
    // and StopTestMode, so the reading has to be taken in between.
    const uint32_t id = EtHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CLteEtLabBiasTuningClass::MeasureTheBestDelayPerformenace() Delay: %d", best.delay);
    Owner().CheckIfUserTerminate();
    ProgramDelay(point, best.delay);
    S_LTE_ET_LAB_TUNING_SETUP setup = MeasureSetup(point, bandIndex, kLabTuningKindSem);
    Calls().VANTIX_LTE_ET_Tuning_Initiate_r(handle, &setup);
    Log(id, "CLteEtLabBiasTuningClass::GetPuschTxCmdParam()");
    ExecutePuschTxCmd(lte_lab_v2::PuschRequest(point));
    apt_lab_bias_v2::PointReading reading = lte_lab_v2::ReadTuningPoint(
        Calls(), id, &setup, m_settings.measureCurrent, m_settings.limits.current);
    // This tuning holds the ACLR in single precision, as its best-delay record does.
    reading.aclrDbc = static_cast<float>(reading.aclrDbc);
    StopTestMode();
    Log(id, "Pass ACLR spec: %s (meas: %lf, spec: %lf)",
        reading.aclrDbc < m_settings.limits.aclr ? "True" : "False", reading.aclrDbc,
        static_cast<double>(m_settings.limits.aclr));
    // Replaces the ACLR found in the sweep with this reading, even when it is worse, so that best
    // describes the final measurement.
    best.aclr = static_cast<float>(reading.aclrDbc);
    return reading;
}

int16_t CLteEtLabBiasTuningClass::DelayOfPoint(const lte_lab_v2::TestPoint& point,
                                               uint8_t bandIndex, bool fine,
                                               const PointTrials& trials, int subband) {
    // Returns the delay for a point, either by a new sweep or from the table of its stage and path
    // type. Tables are indexed by RB case and sub-band only, so bias, GC and voltage trials of the
    // same point share one element and each sweep overwrites it.
    const uint32_t id = EtHandleId();
    const bool cca = point.path >= 2;
    const DelayGroup& group = m_settings.delay[static_cast<size_t>(
        cca ? (fine ? kCcaFine : kCcaCoarse) : (fine ? kFine : kCoarse))];
    DelayTable& table = Table(fine, cca);
    int16_t& stored = table[static_cast<size_t>(point.rbCase)][static_cast<size_t>(subband)];
    // By [fine][cca]: the line of a delay reused and of a delay searched.
    const char* bypassed[2][2] = {
        {"Bypass search the best delay of coarse tune non CA route. Use the delay %d at [%d][%d]",
         "Bypass search the best delay of coarse tune CCA route. Use the delay %d at [%d][%d]"},
        {"Bypass search the best delay of fine tune non CA route. Use the delay %d at [%d][%d]",
         "Bypass search the best delay of fine tune CCA route. Use the delay %d at [%d][%d]"}};
    const char* assigned[2][2] = {{"Assign the best delay for non CA coarse tune. [%d][%d]: %d",
                                   "Assign the best delay for CCA coarse tune. [%d][%d]: %d"},
                                  {"Assign the best delay for non CA fine tune. [%d][%d]: %d",
                                   "Assign the best delay for CCA fine tune. [%d][%d]: %d"}};
    // With reuse on, only the trial whose indexes are all 0 is swept and later trials take the
    // stored delay. A fine trial reached from a later coarse trial is never all zero, so it
    // depends on the value the coarse stage has put into the fine table.
    if (group.reuse && !trials.AllZero()) {
        Log(id, bypassed[fine][cca], stored, point.rbCase, subband);
        return stored;
    }
    BestDelay best;
    SearchTheBestDelay(point, bandIndex, fine, best);
    stored = static_cast<int16_t>(best.delay);
    Log(id, assigned[fine][cca], point.rbCase, subband, stored);
    return stored;
}

void CLteEtLabBiasTuningClass::WriteFineLine(const lte_lab_v2::TestPoint& point, uint8_t bandIndex,
                                             int subband, const PointTrials& trials,
                                             const EtPaParameterRecord& supply, int delay,
                                             const apt_lab_bias_v2::PointReading& reading,
                                             const apt_lab_bias_v2::Judgement& judgement) {
    // Adds one report line for a fine trial, passed or not. The values must follow the titles that
    // ParseCalibrationConfig writes to the same report section, one value per title.
    const BandTables& tables = *Tables(bandIndex);
    const bool cca = point.path >= 2;
    const lte_lab_v2::RbCase& row = lte_lab_v2::RbCaseOf(point.rbCase);
    const Settings& s = m_settings;
    const int power = row.fullRb ? s.txPower.fullRb : s.txPower.partialRb;
    const int ccaPower = cca ? (row.fullRb ? s.txPower.ccaFullRb : s.txPower.ccaPartialRb) : 0;
    // The GC columns are in 1/16 dB but are not cut to whole numbers: 1.99 dB prints as 31.84,
    // while the route record carries 31.
    const auto gc = [&](GcTable t, int trial) {
        const int n = s.gcTrials[static_cast<size_t>(t)];
        return tables.gc[static_cast<size_t>(t)][static_cast<size_t>(subband * n + trial)] * 16.0;
    };
    // A path without CCA shows the first GC1 value of its sub-band if there are GC1 trials. The
    // count is checked first because the table is empty with no trials, and 0 is printed then.
    const double gc1 =
        cca ? gc(kGc1Fine, trials.gc1) : (s.gcTrials[kGc1Fine] > 0 ? gc(kGc1Fine, 0) : 0.0);
    // The fourth margin pair is shown for CCA paths only; the current column likewise holds "-"
    // when no current was measured.
    const std::string margin3Lower = cca ? Stream(reading.lowerMarginDb[3]) : "-";
    const std::string margin3Upper = cca ? Stream(reading.upperMarginDb[3]) : "-";
    const std::string current = s.measureCurrent ? Stream(reading.currentA) : "-";
    char line[2048];
    const int written = std::snprintf(
        line, sizeof line,
        "%d, %d, %d, %d, %.1lf + %.1lf, %d, %d + %d, 0x%x, 0x%x, 0x%x, %lf, %lf, %d, %d, %d, %d, "
        "%lf, %s, %lf, %lf, %lf, %lf, %lf, %lf, %s, %s, %s, %s, %s",
        point.band, point.route, point.path, point.centre,
        lte_lab_v2::BandwidthMhz(row.pccBandwidthRbs),
        lte_lab_v2::BandwidthMhz(row.sccBandwidthRbs), point.rbCase, power, ccaPower,
        Register(bandIndex, cca, 0, trials.k), Register(bandIndex, cca, 1, trials.k),
        Register(bandIndex, cca, 2, trials.k), gc(kGc0Fine, trials.gc0), gc1, supply.vabMinMv[0],
        supply.vpaMaxMv, supply.vpaMinMv, delay, reading.aclrDbc, judgement.aclr ? "Y" : "N",
        reading.lowerMarginDb[0], reading.upperMarginDb[0], reading.lowerMarginDb[1],
        reading.upperMarginDb[1], reading.lowerMarginDb[2], reading.upperMarginDb[2],
        margin3Lower.c_str(), margin3Upper.c_str(), judgement.sem ? "Y" : "N", current.c_str(),
        judgement.current ? "Y" : "N");
    // A negative count means the formatting failed, and an empty line is added instead of the
    // undefined buffer. Text beyond 2047 characters is cut.
    Owner().AddReportLine(kReportSection, written < 0 ? "" : line);
}

// ---- the run ----

bool CLteEtLabBiasTuningClass::Selected(const RouteEntry& entry) {
    // A route is tuned only if it passes every check here: its state, the CCA switch, the band
    // list, the band's tables and the manual pairs. Paths from 2 up count as CCA throughout this
    // class.
    if (entry.state != 1) {
        return false;
    }
    if (entry.path >= 2 && !m_settings.testCca) {
        Log(EtHandleId(), "Bypass the route (%d) path (%d) because disable test CCA case.",
            entry.route, entry.path);
        return false;
    }
    const std::vector<uint16_t>& bands = m_settings.bands;
    if (std::find(bands.begin(), bands.end(), entry.band) == bands.end()) {
        return false;
    }
    // This check protects the later stages, which dereference the result of Tables without testing
    // it.
    if (Tables(GetBandIndexByNumber(entry.band)) == nullptr) {
        Log(EtHandleId(), "Band%u of route %u path %u has no band index: not tuned", entry.band,
            entry.route, entry.path);
        return false;
    }
    // With an empty manual list nothing matches, so no route is tuned.
    return std::any_of(m_settings.manualPairs.begin(), m_settings.manualPairs.end(),
                       [&](const std::pair<uint16_t, uint16_t>& pair) {
                           return pair.first == entry.route && pair.second == entry.path;
                       });
}

void CLteEtLabBiasTuningClass::StartCalibration() {
    Log(EtHandleId(), "CLteEtLabBiasTuningClass::StartCalibration()");
    Owner().CheckIfUserTerminate();
    // The routes are queried first, since the coarse stage walks the target routes and every
    // calibration needs a matching ET route record.
    QueryEtRoutes();
    StartCoarseTuning();
}

void CLteEtLabBiasTuningClass::StartCoarseTuning() {
    // The loops run from the slowest change to the quickest: route, bias candidate, coarse GC, RB
    // case, sub-band. The bias is sent once per candidate and a calibration starts once per GC
    // trial. With 2 candidates, 3 GC trials, 1 RB case and 4 sub-bands that is 6 coarse
    // calibrations for 24 coarse points.
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabBiasTuningClass::StartCoarseTuning()");
    Owner().CheckIfUserTerminate();
    for (const RouteEntry& entry : m_targetRoutes) {
        if (!Selected(entry)) {
            continue;
        }
        const bool cca = entry.path >= 2;
        const uint8_t b = GetBandIndexByNumber(entry.band);
        const BandTables& tables = *Tables(b);
        // A band without register lists for this kind of path has no candidates, and its route is
        // passed over without a measurement.
        const size_t n = cca ? tables.ccaCount : tables.count;
        for (size_t k = 0; k < n; ++k) {
            EtPaParameterRecord bias{};
            bias.band = entry.band;
            bias.route = entry.route;
            bias.path = entry.path;
            bias.kind = kPaKind;
            bias.selector = kEtPaSelectorBias;
            for (int r = 0; r < apt_lab_bias_v2::kRegisters; ++r) {
                bias.paBiasReg[r] = Register(b, cca, r, k);
            }
            Log(id,
                "PA bias reg0: 0x%x, PA bias reg1: 0x%x, PA bias reg2: 0x%x, VPA Max: %d, VPA "
                "Min: %d, VAB Min: %d",
                bias.paBiasReg[0], bias.paBiasReg[1], bias.paBiasReg[2], 0, 0, 0);
            // This is the only place where the bias is sent. The fine stage sends supply records
            // alone and works under the candidate set here.
            SetEtPaParameter(bias);
            const int first = lte_lab_v2::FirstRbCaseOfPath(entry.path);
            const int end = lte_lab_v2::EndRbCaseOfPath(entry.path);
            for (int g = 0; g < m_settings.gcTrials[kGc0Coarse]; ++g) {
                // The GC must be in the route table before the calibration starts, because the
                // request copies the record at that moment.
                ReadGainCompDbFromConfig(g, entry.route, entry.path, kGc0Coarse);
                StartEtCalibration(entry.route, entry.path);
                PresetInstrument(entry.band, m_settings.testCca);
                for (int r = first; r < end; ++r) {
                    if (!m_settings.rbCaseOn[static_cast<size_t>(r)]) {
                        continue;
                    }
                    const uint8_t i = lte_lab_v2::AggregatedBandwidthIndex(r);
                    for (int s = 0; s < kSubBands; ++s) {
                        const uint16_t c = tables.centres[i][static_cast<size_t>(s)];
                        if (c == 0 || !m_settings.subbandOn[static_cast<size_t>(s)]) {
                            continue;
                        }
                        // A fine stage started by an earlier point leaves its last voltage trial
                        // on the phone. Trial 0 of this sub-band is therefore set again before
                        // each coarse point, so that coarse results can be compared.
                        const EtPaParameterRecord restore = SupplyRecord(entry, b, s, 0, 0, 0);
                        Log(id,
                            "Restore subband index %d initial VPA Max: %d, VPA Min: %d, VAB "
                            "Min: %d",
                            s, restore.vpaMaxMv, restore.vpaMinMv, restore.vabMinMv[0]);
                        SetEtPaParameter(restore);
                        const lte_lab_v2::TestPoint point = PointOf(entry, b, r, c);
                        PointTrials trials;
                        trials.k = k;
                        trials.gcCoarse = g;
                        BestDelay best;
                        best.delay = DelayOfPoint(point, b, false, trials, s);
                        const apt_lab_bias_v2::PointReading reading =
                            MeasureTheBestDelayPerformenace(point, b, best);
                        const apt_lab_bias_v2::Judgement judgement =
                            Judge(reading, lte_lab_v2::CarrierCount(r));
                        // All three verdicts must pass. The fine stage then starts at once, so one
                        // point can be fine tuned several times, once for each bias and coarse GC
                        // that passes.
                        if (judgement.sem && judgement.current && judgement.aclr) {
                            StartFineTuning(entry, s, r, k, g);
                            continue;
                        }
                        const DelayGroup& group =
                            m_settings.delay[static_cast<size_t>(cca ? kCcaCoarse : kCoarse)];
                        // With reuse on, only the first trial may preset the fine delay. Later
                        // coarse trials would bring the same stored delay, and writing it could
                        // overwrite a better one found by a fine sweep in the meantime.
                        if (group.reuse && (k != 0 || g != 0)) {
                            continue;
                        }
                        // Presets the fine table for a point that failed. If candidate 1 passes
                        // after candidate 0 failed, its fine trials are not all zero, so with fine
                        // reuse on they take this delay. Had candidate 0 passed, the fine stage
                        // would have swept for itself.
                        Table(true, cca)[static_cast<size_t>(r)][static_cast<size_t>(s)] =
                            static_cast<int16_t>(best.delay);
                        Log(id,
                            cca ? "Set default delay for CCA fine tune. [%d][%d]: %d"
                                : "Set default delay for non CA fine tune. [%d][%d]: %d",
                            r, s, best.delay);
                    }
                }
            }
        }
    }
}

void CLteEtLabBiasTuningClass::StartFineTuning(const RouteEntry& entry, int subband, int rbCase,
                                               size_t k, int gcCoarse) {
    // Tries every combination of fine GC0, GC1, VPA max, VPA min and VAB min for one point that
    // passed the coarse stage. The number of measurements is the product of the counts: 3 * 2 * 2
    // * 2 * 2 gives 48, each with its own calibration. A count of 0 in any loop that is used means
    // that nothing is measured.
    const uint32_t id = EtHandleId();
    const bool cca = entry.path >= 2;
    const uint8_t b = GetBandIndexByNumber(entry.band);
    const uint16_t c =
        Tables(b)
            ->centres[lte_lab_v2::AggregatedBandwidthIndex(rbCase)][static_cast<size_t>(subband)];
    Log(id,
        "CLteEtLabBiasTuningClass::StartFineTuning() Route index: %d, Subband index: %d, RB "
        "index: %d, PA bias index: %zu",
        entry.route, subband, rbCase, k);
    Owner().CheckIfUserTerminate();
    const Settings& s = m_settings;
    // A path without CCA makes one pass in which no GC1 is written. A CCA path with no GC1 trials
    // makes none, so its fine stage ends without a line.
    const int gc1Passes = cca ? s.gcTrials[kGc1Fine] : 1;
    const lte_lab_v2::TestPoint point = PointOf(entry, b, rbCase, c);
    for (int g0 = 0; g0 < s.gcTrials[kGc0Fine]; ++g0) {
        ReadGainCompDbFromConfig(g0, entry.route, entry.path, kGc0Fine);
        for (int g1 = 0; g1 < gc1Passes; ++g1) {
            if (cca) {
                ReadGainCompDbFromConfig(g1, entry.route, entry.path, kGc1Fine);
            }
            for (int a = 0; a < s.voltageTrials[kVpaMax]; ++a) {
                for (int v = 0; v < s.voltageTrials[kVpaMin]; ++v) {
                    for (int w = 0; w < s.voltageTrials[kVabMin]; ++w) {
                        const EtPaParameterRecord supply = SupplyRecord(entry, b, subband, a, v, w);
                        Log(id,
                            "PA bias reg0: %x, PA bias reg1: %x, PA bias reg2: %x, VPA Max: %d, "
                            "VPA Min: %d, VAB Min: %d",
                            0, 0, 0, supply.vpaMaxMv, supply.vpaMinMv, supply.vabMinMv[0]);
                        // Voltages first, then calibration, then the instrument preset: each
                        // voltage trial is calibrated under its own supply, and the delay is
                        // looked up or searched only after that.
                        SetEtPaParameter(supply);
                        StartEtCalibration(entry.route, entry.path);
                        PresetInstrument(entry.band, m_settings.testCca);
                        // The initializer follows the member order of PointTrials. The coarse
                        // indexes are part of it, so reuse of a fine delay depends on the coarse
                        // trial as well.
                        const PointTrials trials{k, gcCoarse, g0, g1, a, v, w};
                        BestDelay best;
                        best.delay = DelayOfPoint(point, b, true, trials, subband);
                        const apt_lab_bias_v2::PointReading reading =
                            MeasureTheBestDelayPerformenace(point, b, best);
                        const apt_lab_bias_v2::Judgement judgement =
                            Judge(reading, lte_lab_v2::CarrierCount(rbCase));
                        // Written for every combination whatever the verdict, so the report shows
                        // the whole fine sweep. Coarse points leave only log lines.
                        WriteFineLine(point, b, subband, trials, supply, best.delay, reading,
                                      judgement);
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
