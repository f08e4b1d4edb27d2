// A test power row is judged by three figures in thousandths of a dB: the measured power
// against the level's wanted power of the CFG's Tx power table (the calibration's APC Delta,
// plus three sigma of the bench's power scatter for the calibration's reading and three for
// the test's), the phone's true output against the wanted power (APC Delta and the
// calibration's scatter), and the measured power against the true output (the test's scatter
// and the report's rounding). Through a compensated cable the last one is the link's residue.

#include "test_rows.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

namespace quorcal_check {
namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The number after `tag` in `name` up to the first character that is not a digit (at most
// eight digits: an LTE uplink in kHz has seven); nothing when `tag` is not there or no digit
// follows.
std::optional<int> NumberAfter(const std::string& name, const std::string& tag) {
    const auto at = name.find(tag);
    if (at == std::string::npos)
        return std::nullopt;
    std::size_t end = at + tag.size();
    int value = 0;
    bool any = false;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && value < 10000000) {
        value = value * 10 + (name[end++] - '0');
        any = true;
    }
    return any ? std::optional<int>(value) : std::nullopt;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The measured power of `row`, the wanted power and the true output against each other.
void CheckPowerFigures(const ReportRow& row, std::optional<std::int64_t> wanted,
                       std::optional<std::int64_t> truth, std::int64_t calTolerance,
                       std::int64_t scatter, Tally& tally) {
    const auto measured = Milli(row.value);
    tally.Near(row.name + " measured against the wanted power", measured, wanted,
               calTolerance + 2 * scatter);
    tally.Near(row.name + " true output against the wanted power", truth, wanted,
               calTolerance + scatter);
    tally.Near(row.name + " measured against the true output", measured, truth, scatter + 1);
}

// A BER row passes exactly when the cell's level `cellDbm` (the CFG's text) reaches the phone
// above the sensitivity truth of one of the paths that hear it.
void CheckBerVerdict(const ReportRow& row, const std::string& cellDbm,
                     const std::vector<std::optional<std::int64_t>>& sensitivities, Tally& tally) {
    const auto cell = Milli(cellDbm);
    std::optional<std::int64_t> best;
    for (const auto& sensitivity : sensitivities) {
        if (cell && sensitivity && (!best || *cell - *sensitivity > *best)) {
            best = *cell - *sensitivity;
        }
    }
    if (!tally.Expect(best.has_value(), row.name + ": no sensitivity truth or cell level"))
        return;
    std::ostringstream margin;
    margin << std::fixed << std::setprecision(3) << static_cast<double>(*best) / 1000.0;
    tally.Expect((*best >= 0) == (row.status == "PASS"), row.name + " judged " + row.status +
                                                             " with the cell " + margin.str() +
                                                             " dB above the sensitivity");
}

// The scatter of one power (Rx level) reading, three sigma of the bench file's, in thousandths
// of a dB.
std::int64_t PowerScatter(const IniText& bench) {
    return 3 * Milli(bench.Value("Bench", "PowerNoiseDb")).value_or(0);
}
std::int64_t RxLevelScatter(const IniText& bench) {
    return 3 * Milli(bench.Value("Bench", "RxLevelNoiseDb")).value_or(0);
}

struct GsmBand {
    int reportNumber;  // as a row names it
    int index;         // the bench's band number
    const char* name;  // as the CFG names it
};
constexpr GsmBand kGsmBands[] = {
    {850, 1, "GSM850"}, {900, 2, "GSM900"}, {1800, 3, "DCS1800"}, {1900, 4, "PCS1900"}};

const GsmBand* GsmBandOf(const std::string& rowName) {
    const auto number = NumberAfter(rowName, "_Band");
    for (const auto& band : kGsmBands) {
        if (number && *number == band.reportNumber)
            return &band;
    }
    return nullptr;
}

// The wanted power of `pcl` in the CFG's Tx power table of the band and modulation.
std::optional<std::int64_t> WantedPower(const IniText& cfg, const GsmBand& band, bool epsk,
                                        int pcl) {
    const std::string prefix = std::string(band.name) + (epsk ? "_EPSK" : "");
    const auto pcls = SplitList(cfg.Value("TX PCL table", prefix + "_PCL"), ',');
    const std::string wanted = cfg.Value("TX PCL table", prefix + "_WANTED_P");
    for (std::size_t i = 0; i < pcls.size(); ++i) {
        if (Milli(pcls[i]) == std::optional<std::int64_t>(pcl * 1000)) {
            return MilliElement(wanted, i);
        }
    }
    return std::nullopt;
}

void CheckGsmPowerRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                      Tally& tally) {
    const std::int64_t apcDelta = Milli(texts.cfg.Value("TX PCL table", "APC Delta")).value_or(0);
    const GsmBand* band = GsmBandOf(row.name);
    const bool epsk = row.name.find("_MCS-EPSK_") != std::string::npos;
    const auto pcl = NumberAfter(row.name, "_PCL");
    if (!band || !pcl) {
        tally.Fail(row.name + ": no band or PCL in the row's name");
        return;
    }
    const auto wanted = WantedPower(texts.cfg, *band, epsk, *pcl);
    if (!wanted) {
        tally.Fail(row.name + ": the CFG's Tx power table has no wanted power of PCL " +
                   std::to_string(*pcl));
        return;
    }
    const auto truth = Held(texts, "GSM NSFT",
                            std::string("TruePower.") + (epsk ? "EPSK." : "GMSK.") +
                                std::to_string(band->index) + "." + std::to_string(*pcl));
    CheckPowerFigures(row, wanted, truth, apcDelta, scatter, tally);
}

void CheckGsmBerRow(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    const GsmBand* band = GsmBandOf(row.name);
    if (!band) {
        tally.Fail(row.name + ": no band in the row's name");
        return;
    }
    std::string level = texts.cfg.Value("NSFT BER", "TCH_CELL_POWER");
    if (level.empty())
        level = "-95";  // the test's own default
    std::vector<std::optional<std::int64_t>> sensitivities;
    for (int path = 0; path < 2; ++path) {
        sensitivities.push_back(
            Held(texts, "GSM NSFT",
                 "Sensitivity." + std::to_string(band->index) + "." + std::to_string(path)));
    }
    CheckBerVerdict(row, level, sensitivities, tally);
}

// WCDMA: the maximum power row against the wanted power of the top PA control level the
// phone holds (the CFG's wanted power of its PA mode and PRF, plus the band's offset) within
// the calibration's TPC delta; the BER row against the main path's sensitivity.
void CheckWcdmaPowerRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                        Tally& tally) {
    const auto band = NumberAfter(row.name, "_Band");
    if (!band) {
        tally.Fail(row.name + ": no band in the row's name");
        return;
    }
    const std::string b = std::to_string(*band);
    const std::string section = "WCDMA Tx " + b;
    std::optional<std::int64_t> topPrf;
    std::optional<std::int64_t> topMode;
    for (int level = 0; level < 8; ++level) {
        const auto prf = Held(texts, section, "Prf." + std::to_string(level));
        if (prf && (!topPrf || *prf > *topPrf)) {
            topPrf = prf;
            topMode = Held(texts, section, "PaMode." + std::to_string(level));
        }
    }
    static const char* const kModeKeys[] = {"HI", "MID", "LOW"};
    std::optional<std::int64_t> wanted;
    if (topPrf && topMode && *topMode >= 0 && *topMode <= 2000) {
        const auto list =
            texts.cfg.Value("WCDMA TPC table",
                            "BAND" + b + "_CH_MID_PA_" + kModeKeys[*topMode / 1000] + "_WANTED_P");
        const std::int64_t index = 24 - *topPrf / 1000;
        if (index >= 0)
            wanted = MilliElement(list, static_cast<std::size_t>(index));
        const auto offset =
            Milli(texts.cfg.Value("WCDMA TPC table", "BAND" + b + "_TPC_WANTED_P_OFFSET"));
        if (wanted)
            *wanted += offset.value_or(0);
    }
    if (!wanted) {
        tally.Fail(row.name + ": no wanted power of the band's top PA control level");
        return;
    }
    const std::int64_t delta =
        Milli(texts.cfg.Value("WCDMA TPC table", "WCDMA_TPC_DELTA")).value_or(0);
    CheckPowerFigures(row, wanted, Held(texts, "WCDMA NSFT", "TrueMaxPower." + b), delta, scatter,
                      tally);
}

// A BER (FER) row measured on the main path of the band its name gives, the cell level the
// CFG's key (or the test's own default).
void CheckMainPathRxRow(const DutTexts& texts, const ReportRow& row, const char* cfgSection,
                        const char* levelKey, const char* defaultLevel, const char* recordSection,
                        Tally& tally) {
    const auto band = NumberAfter(row.name, "_Band");
    if (!band) {
        tally.Fail(row.name + ": no band in the row's name");
        return;
    }
    std::string level = texts.cfg.Value(cfgSection, levelKey);
    if (level.empty())
        level = defaultLevel;
    CheckBerVerdict(row, level,
                    {Held(texts, recordSection, "Sensitivity." + std::to_string(*band) + ".0")},
                    tally);
}

void CheckWcdmaBerRow(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    CheckMainPathRxRow(texts, row, "WCDMA NSFT Common Settings", "BER Level (dBm)", "-70",
                       "WCDMA NSFT", tally);
}

// C2K: the maximum power row against the CFG's maximum-power target, which the phone sends
// through the PA oct level it holds; the PA gain search converges within C2K_TPC_DELTA, the
// phone holds the gain to a 1/32 dB and the bench's quiet readings add a hundredth. The FER row
// against the main path's sensitivity.
void CheckC2kPowerRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                      Tally& tally) {
    std::string target = texts.cfg.Value("C2K NSFT Common Settings", "Max Target Power (dBm)");
    if (target.empty())
        target = "24";  // the test's own default
    const auto wanted = Milli(target);
    if (!wanted) {
        tally.Fail(row.name + ": no maximum-power target");
        return;
    }
    const std::int64_t delta =
        Milli(texts.cfg.Value("C2K TPC table", "C2K_TPC_DELTA")).value_or(0) + 32 + 10;
    CheckPowerFigures(row, wanted, Held(texts, "C2K NSFT", "TruePower." + std::to_string(*wanted)),
                      delta, scatter, tally);
}

void CheckC2kFerRow(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    CheckMainPathRxRow(texts, row, "C2K NSFT Common Settings", "FER Level (dBm)", "-104",
                       "C2K NSFT", tally);
}

// LTE: every figure of a row is looked up by what its name says. A Tx row
// ("LTE_Case<n>_Band<b>_UL<kHz>_..._PowerStep<k>_[..]_TxPower") wants element k of its test
// case's uplink powers, within the Tx power item's tolerance: the CFG's TPC delta and the PA
// gain's 1/32 dB. An Rx row ("LTE_Route<r>_..._PowerStep<k>_[<dBm>]_<what>") is of a downlink
// power that must be element k of a test case's downlink powers; its RSSI must read what the
// path truly heard (the Rx gain item's three 1/32 dB steps, half a step of the report's
// rounding and the test's scatter), which is that downlink through a compensated link; its BER
// verdict must agree with the paths' sensitivity truth.
constexpr int kLteTestCases = 64;  // a CFG's test cases looked through
constexpr std::int64_t kLteRxCalibrationMilli = 94;
constexpr std::int64_t kLteRssiRoundingMilli = 16;
// What a compensated link may leave between the downlink sent and the level at the antenna.
constexpr std::int64_t kLteLinkResidueMilli = 10;
const char kLteRecordSection[] = "LTE NSFT";

std::string LteCaseSection(int number) {
    return "LTE NSFT Test Case_" + std::to_string(number);
}

// The text between the last "[" and "]" of a row's name.
std::string BracketOf(const std::string& name) {
    const auto open = name.rfind('[');
    const auto close = name.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return "";
    return name.substr(open + 1, close - open - 1);
}

// A Tx row named "<RAT>_Case<n>_Band<b>_UL<kHz>_..._PowerStep<k>_[..]_TxPower": element k of
// its case's uplink powers, within `calTolerance`, and the record's true output of the step.
void CheckCaseStepPowerRow(const DutTexts& texts, const ReportRow& row,
                           const std::string& caseSection, const char* record,
                           std::int64_t calTolerance, std::int64_t scatter, Tally& tally) {
    const auto number = NumberAfter(row.name, "_Case");
    auto band = NumberAfter(row.name, "_Band");
    auto ulKhz = NumberAfter(row.name, "_UL");
    const auto step = NumberAfter(row.name, "_PowerStep");
    // A row that names its case but not its band and uplink (the multi-port list test's) is
    // of the band and uplink its case's section gives.
    if (number && (!band || !ulKhz)) {
        const std::string section = caseSection + std::to_string(*number);
        band = NumberAfter("_" + texts.cfg.Value(section, "BAND Indicator"), "_BAND");
        const auto ul100Khz =
            NumberAfter("_UL" + texts.cfg.Value(section, "Uplink Frequency(100Khz)"), "_UL");
        ulKhz = ul100Khz ? std::optional<int>(*ul100Khz * 100) : std::nullopt;
    }
    if (!number || !band || !ulKhz || !step) {
        tally.Fail(row.name + ": no case, band, uplink or power step in the row's name");
        return;
    }
    const auto wanted =
        MilliElement(texts.cfg.Value(caseSection + std::to_string(*number), "Uplink Power (dBm)"),
                     static_cast<std::size_t>(*step));
    if (!wanted) {
        tally.Fail(row.name + ": the CFG's test case has no uplink power of step " +
                   std::to_string(*step));
        return;
    }
    const auto truth = Held(texts, record,
                            "TruePower." + std::to_string(*band) + "." + std::to_string(*ulKhz) +
                                "." + std::to_string(*wanted));
    CheckPowerFigures(row, wanted, truth, calTolerance, scatter, tally);
}

void CheckLtePowerRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                      Tally& tally) {
    const std::int64_t delta =
        Milli(texts.cfg.Value("LTE TPC table", "LTE_TPC_DELTA")).value_or(0) + 32;
    CheckCaseStepPowerRow(texts, row, "LTE NSFT Test Case_", kLteRecordSection, delta, scatter,
                          tally);
}

// The downlink power of an Rx row, checked to be the CFG's for its step; nothing when not.
std::optional<std::string> LteRxLevel(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    const auto route = NumberAfter(row.name, "_Route");
    const auto step = NumberAfter(row.name, "_PowerStep");
    const std::string level = BracketOf(row.name);
    const auto milli = Milli(level);
    if (!route || !step || !milli) {
        tally.Fail(row.name + ": no route, power step or downlink power in the row's name");
        return std::nullopt;
    }
    for (int n = 1; n <= kLteTestCases; ++n) {
        const auto listed = MilliElement(texts.cfg.Value(LteCaseSection(n), "Downlink Power (dBm)"),
                                         static_cast<std::size_t>(*step));
        if (listed && *listed == *milli)
            return std::to_string(*route) + "." + std::to_string(*milli);
    }
    tally.Fail(row.name + ": no test case of the CFG has downlink power " + level + " at step " +
               std::to_string(*step));
    return std::nullopt;
}

// An Rx row's BER verdict against the sensitivity truth both paths have at `at` (the record's
// "<route>.<milli-dBm>").
void CheckBerAt(const DutTexts& texts, const ReportRow& row, const char* record,
                const std::string& at, Tally& tally) {
    std::vector<std::optional<std::int64_t>> sensitivities;
    for (int path = 0; path < 2; ++path) {
        sensitivities.push_back(
            Held(texts, record, "Sensitivity." + at + "." + std::to_string(path)));
    }
    CheckBerVerdict(row, BracketOf(row.name), sensitivities, tally);
}

// An RSSI reading `measured` of path `path` against what the path heard at `at` (the record's
// "<route>.<milli-dBm>"), that level against the downlink power `cell`.
void CheckHeardLevel(const DutTexts& texts, const std::string& name,
                     std::optional<std::int64_t> measured, std::optional<std::int64_t> cell,
                     const char* record, const std::string& at, int path, std::int64_t scatter,
                     Tally& tally) {
    const auto heard = Held(texts, record, "RxLevel." + at + "." + std::to_string(path));
    tally.Near(name + " level heard against the downlink power", heard, cell, kLteLinkResidueMilli);
    tally.Near(name + " measured against the level heard", measured, heard,
               kLteRxCalibrationMilli + kLteRssiRoundingMilli + scatter);
}

// An RSSI row against what its path heard at `at`, that level against the row's downlink power.
void CheckRssiAt(const DutTexts& texts, const ReportRow& row, const char* record,
                 const std::string& at, std::int64_t scatter, Tally& tally) {
    const bool main = row.name.find("_PRxRSSI") != std::string::npos;
    CheckHeardLevel(texts, row.name, Milli(row.value), Milli(BracketOf(row.name)), record, at,
                    main ? 0 : 1, scatter, tally);
}

void CheckLteBerRow(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    if (const auto at = LteRxLevel(texts, row, tally))
        CheckBerAt(texts, row, kLteRecordSection, *at, tally);
}

void CheckLteRssiRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                     Tally& tally) {
    if (const auto at = LteRxLevel(texts, row, tally))
        CheckRssiAt(texts, row, kLteRecordSection, *at, scatter, tally);
}

// NR: every figure of a row is looked up by what its name says, as for LTE. A Tx row
// ("NR_Case<n>_Band<b>_UL<kHz>_Route<r>_..._PowerStep<k>_[..]_TxPower") wants element k of its
// test case's uplink powers, within the NR Tx power item's tolerance: what the phone sends at
// a calibrated PA control level lies within two 1/32 dB steps of its PRF, and a step between
// two levels within as much of the line between them. An Rx row
// ("NR_Case<n>_Band<b>_DL<kHz>_Route<r>_..._[<dBm>]_<what>") is of a downlink power its case
// lists; its RSSI must read what the path truly heard through the Rx gain item's held loss
// (the item's own step and the noise, as for LTE), its BER verdict agree with the paths'
// sensitivity truth.
constexpr std::int64_t kNrTxCalibrationMilli = 62;
const char kNrRecordSection[] = "NR NSFT";

std::string NrCaseSection(int number) {
    return "NR NSFT Test Case_" + std::to_string(number);
}

void CheckNrPowerRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                     Tally& tally) {
    CheckCaseStepPowerRow(texts, row, "NR NSFT Test Case_", kNrRecordSection, kNrTxCalibrationMilli,
                          scatter, tally);
}

// The route and downlink power of an Rx row ("<route>.<milli-dBm>", the record's key), checked
// to be a downlink power of the row's test case; nothing when not.
std::optional<std::string> NrRxLevel(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    const auto number = NumberAfter(row.name, "_Case");
    const auto route = NumberAfter(row.name, "_Route");
    const std::string level = BracketOf(row.name);
    const auto milli = Milli(level);
    if (!number || !route || !milli) {
        tally.Fail(row.name + ": no case, route or downlink power in the row's name");
        return std::nullopt;
    }
    const std::string listed = texts.cfg.Value(NrCaseSection(*number), "Downlink Power (dBm)");
    for (std::size_t i = 0;; ++i) {
        const auto power = MilliElement(listed, i);
        if (!power)
            break;
        if (*power == *milli)
            return std::to_string(*route) + "." + std::to_string(*milli);
    }
    tally.Fail(row.name + ": its test case lists no downlink power " + level);
    return std::nullopt;
}

void CheckNrBerRow(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    if (const auto at = NrRxLevel(texts, row, tally))
        CheckBerAt(texts, row, kNrRecordSection, *at, tally);
}

void CheckNrRssiRow(const DutTexts& texts, const ReportRow& row, std::int64_t scatter,
                    Tally& tally) {
    if (const auto at = NrRxLevel(texts, row, tally))
        CheckRssiAt(texts, row, kNrRecordSection, *at, scatter, tally);
}

// TD-SCDMA: the tester drives the phone up to its maximum and down to its minimum on the case's
// UARFCN, each a closed-loop target the phone runs through the Tx DAC record it holds. The
// maximum row must read its target within the calibration's APC Delta; the minimum is a limit,
// not a level (a single calibrated point of the low PA mode carries the phone tens of dB
// further down, off the calibration's tolerance): its truth must lie at or below the case's
// limit and the row read it. Each reading is judged at four sigma of the bench's scatter
// rather than three: eight DUTs read 32 powers, and at three sigma about one run in twelve
// would fail a sound phone by chance (a residue of the link a tenth of a dB wide still shows).
// The BER row against the main path's sensitivity of the UARFCN.
std::string TdscdmaCaseSection(const ReportRow& row) {
    return "TDSCDMA NSFT Test Case_" + std::to_string(NumberAfter(row.name, "_Case").value_or(0));
}

void CheckTdscdmaPowerRow(const DutTexts& texts, const ReportRow& row, std::int64_t threeSigma,
                          Tally& tally) {
    const std::int64_t scatter = threeSigma * 4 / 3;
    const auto uarfcn = NumberAfter(row.name, "_ULCh");
    if (!uarfcn) {
        tally.Fail(row.name + ": no UARFCN in the row's name");
        return;
    }
    const std::string u = std::to_string(*uarfcn);
    if (EndsWith(row.name, "_MaxAvgPower")) {
        const std::int64_t delta =
            Milli(texts.cfg.Value("TDSCDMA TPC table", "APC Delta (dB)")).value_or(0);
        CheckPowerFigures(row, Held(texts, "TDSCDMA NSFT", "MaxTarget"),
                          Held(texts, "TDSCDMA NSFT", "TrueMaxPower." + u), delta, scatter, tally);
        return;
    }
    std::string limitText =
        texts.cfg.Value(TdscdmaCaseSection(row), "Min Power Average High (dBm)");
    if (limitText.empty())
        limitText = "-50";  // the test's own default
    const auto limit = Milli(limitText);
    const auto truth = Held(texts, "TDSCDMA NSFT", "TrueMinPower." + u);
    tally.Near(row.name + " measured against the true output", Milli(row.value), truth,
               scatter + 1);
    tally.Expect(limit && truth && *truth <= *limit,
                 row.name + ": the true minimum at or below the case's limit " + limitText);
}

void CheckTdscdmaBerRow(const DutTexts& texts, const ReportRow& row, Tally& tally) {
    const auto uarfcn = NumberAfter(row.name, "_ULCh");
    std::string level = texts.cfg.Value(TdscdmaCaseSection(row), "BER Level (dBm)");
    if (level.empty())
        level = "-70";  // the test's own default
    if (!uarfcn) {
        tally.Fail(row.name + ": no UARFCN in the row's name");
        return;
    }
    CheckBerVerdict(row, level,
                    {Held(texts, "TDSCDMA NSFT", "Sensitivity." + std::to_string(*uarfcn))}, tally);
}

// What tells a RAT's test rows apart in a report, and the rules of its power and BER rows (and
// of its Rx level rows, for a RAT that reports them).
struct TestRules {
    std::vector<std::string> prefixes;  // the test's rows start with one of these
    const char* rat;
    const char* powerSuffix;  // a power row's name ends with this
    const char* rxMark;       // a BER (FER) row's name holds this
    void (*power)(const DutTexts&, const ReportRow&, std::int64_t scatter, Tally&);
    void (*rx)(const DutTexts&, const ReportRow&, Tally&);
    std::vector<std::string> levelSuffixes = {};  // an Rx level row's name ends with one
    void (*level)(const DutTexts&, const ReportRow&, std::int64_t scatter, Tally&) = nullptr;
};

const TestRules kGsmRules{{"GSM_Band", "EDGE_Band"}, "GSM/EDGE",     "-MaxPower", "_BER",
                          &CheckGsmPowerRow,         &CheckGsmBerRow};
const TestRules kWcdmaRules{{"WCDMA_Case"},      "WCDMA",          "_MaxPower", "_BER[",
                            &CheckWcdmaPowerRow, &CheckWcdmaBerRow};
const TestRules kC2kRules{{"C2K_Case"},      "C2K",          "_MaxPower", "_FER",
                          &CheckC2kPowerRow, &CheckC2kFerRow};
const TestRules kLteRules{{"LTE_Case", "LTE_Route"},
                          "LTE",
                          "_TxPower",
                          "_BER",
                          &CheckLtePowerRow,
                          &CheckLteBerRow,
                          {"_PRxRSSI", "_DRxRSSI"},
                          &CheckLteRssiRow};
const TestRules kNrRules{{"NR_Case"},
                         "NR",
                         "_TxPower",
                         "_BER",
                         &CheckNrPowerRow,
                         &CheckNrBerRow,
                         {"_PRxRSSI", "_DRxRSSI"},
                         &CheckNrRssiRow};
const TestRules kTdscdmaRules{{"TDSCDMA_Case"},      "TD-SCDMA",         "AvgPower", "_BER[",
                              &CheckTdscdmaPowerRow, &CheckTdscdmaBerRow};

// Each row of the RAT's test must pass or be unjudged, its power and BER rows checked further;
// a report without both kinds fails.
void CheckTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows, const IniText& bench,
                   const TestRules& rules, Tally& tally) {
    const std::int64_t scatter = PowerScatter(bench);
    int tested = 0;
    int powers = 0;
    int bers = 0;
    for (const auto& row : rows) {
        bool ours = false;
        for (const auto& prefix : rules.prefixes)
            ours = ours || StartsWith(row.name, prefix);
        if (!ours)
            continue;
        ++tested;
        tally.SetFamily("test rows");
        tally.Expect(row.status == "PASS" || row.status == "NoCheck",
                     row.name + " " + row.value + " " + row.status);
        if (EndsWith(row.name, rules.powerSuffix)) {
            ++powers;
            tally.SetFamily("test Tx power");
            rules.power(texts, row, scatter, tally);
        } else if (row.name.find(rules.rxMark) != std::string::npos) {
            ++bers;
            tally.SetFamily("test Rx");
            rules.rx(texts, row, tally);
        } else if (rules.level != nullptr) {
            for (const auto& suffix : rules.levelSuffixes) {
                if (EndsWith(row.name, suffix)) {
                    tally.SetFamily("test Rx");
                    rules.level(texts, row, RxLevelScatter(bench), tally);
                }
            }
        }
    }
    tally.SetFamily("test rows");
    tally.Expect(tested > 0 && powers > 0 && bers > 0,
                 "the report holds " + std::to_string(powers) + " Tx power and " +
                     std::to_string(bers) + " BER rows of " + std::to_string(tested) + " " +
                     rules.rat + " test rows");
}

}  // namespace

std::vector<ReportRow> ReportRows(const std::string& text) {
    std::vector<ReportRow> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.rfind('[');
        const auto close = line.rfind(']');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        const auto before = Words(line.substr(0, open));
        const auto after = Words(line.substr(close + 1));
        if (before.size() != 2 || after.empty())
            continue;
        const std::string& status = after.back();
        if (status != "PASS" && status != "FAIL" && status != "NoCheck")
            continue;
        rows.push_back({before[0], before[1], status});
    }
    return rows;
}

void CheckGsmTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                      const IniText& bench, Tally& tally) {
    CheckTestRows(texts, rows, bench, kGsmRules, tally);
}

void CheckWcdmaTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                        const IniText& bench, Tally& tally) {
    CheckTestRows(texts, rows, bench, kWcdmaRules, tally);
}

void CheckC2kTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                      const IniText& bench, Tally& tally) {
    CheckTestRows(texts, rows, bench, kC2kRules, tally);
}

void CheckLteTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                      const IniText& bench, Tally& tally) {
    CheckTestRows(texts, rows, bench, kLteRules, tally);
}

void CheckNrTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                     const IniText& bench, Tally& tally) {
    CheckTestRows(texts, rows, bench, kNrRules, tally);
}

void CheckTdscdmaTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                          const IniText& bench, Tally& tally) {
    CheckTestRows(texts, rows, bench, kTdscdmaRules, tally);
}

namespace {

// What tells one RAT's TAS test from another's: its case sections, how a case names its band
// (the prefix before the number) and its uplink (the key and its unit in kHz), the phone
// record's section and the calibration's tolerance of a step's true output.
struct TasRules {
    const char* caseSection;
    const char* bandPrefix;
    const char* uplinkKey;
    std::int64_t uplinkKhzPerUnit;
    const char* recordSection;
    std::int64_t toleranceMilli;
};

// One judged line of the TAS test ("<what>, <value>, MAX, <high>, MIN, <low>, <status>"), with
// the case its "[TX Test Case <n>]" or "[RX Test Case <n>]" header names and the route of the
// "Tx Route, <r>" or "Rx Route, <r>" line before it.
struct TasLine {
    int caseNumber;
    int route;
    std::string what, value, high, low, status;
};

std::vector<TasLine> TasLines(const std::string& report) {
    std::vector<TasLine> lines;
    int caseNumber = -1;
    int route = -1;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        auto fields = SplitList(line, ',');
        for (auto& field : fields) {
            const auto first = field.find_first_not_of(" \r");
            field = first == std::string::npos
                        ? std::string()
                        : field.substr(first, field.find_last_not_of(" \r") - first + 1);
        }
        if (fields.empty())
            continue;
        if (StartsWith(fields[0], "[TX Test Case ") || StartsWith(fields[0], "[RX Test Case ")) {
            caseNumber = NumberAfter(fields[0], "Test Case ").value_or(-1);
            route = -1;
        } else if ((fields[0] == "Tx Route" || fields[0] == "Rx Route") && fields.size() > 1) {
            route = static_cast<int>(Milli(fields[1]).value_or(-1000) / 1000);
        } else if (fields.size() == 7 && fields[2] == "MAX" && fields[4] == "MIN") {
            lines.push_back(
                {caseNumber, route, fields[0], fields[1], fields[3], fields[5], fields[6]});
        }
    }
    return lines;
}

// Every judged line must pass and carry its case's limits. Each case of the CFG has the same
// number of Tx lines (one per Tx path of its band's verify entries) and of RSSI lines, main and
// diversity in pairs: a Tx line must read the case's uplink power within the calibration's
// tolerance and the phone's true output there (the antenna states add nothing on the sample's
// bench); an RSSI line what its route's path truly heard of the case's cell through the
// compensated cable. A report without TAS lines is a run without the TAS test.
void CheckTasRows(const DutTexts& texts, const std::string& report, const IniText& bench,
                  const TasRules& rules, Tally& tally) {
    const std::vector<TasLine> lines = TasLines(report);
    if (lines.empty())
        return;
    tally.SetFamily("TAS test");
    std::vector<int> cases;
    for (int n = 1; n <= 256; ++n) {
        if (!texts.cfg.Value(rules.caseSection + std::to_string(n), "BAND Indicator").empty())
            cases.push_back(n);
    }
    const std::int64_t scatter = PowerScatter(bench);
    std::map<int, int> txOfCase, mainOfCase, divOfCase;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TasLine& line = lines[i];
        const std::string section = rules.caseSection + std::to_string(line.caseNumber);
        const std::string name = section + " " + line.what + " " + std::to_string(i);
        const bool tx = line.what == "TX Power";
        const bool main = line.what == "Main RSSI(dBm/CBW)";
        if (!tx && !main && line.what != "Div RSSI(dBm/CBW)")
            continue;
        if (std::find(cases.begin(), cases.end(), line.caseNumber) == cases.end() ||
            line.route < 0) {
            tally.Fail(name + ": no test case of the CFG or no route before the line");
            continue;
        }
        tally.Expect(line.status == "PASS", name + " judged " + line.status);
        const char* highKey = tx ? "Max TX Power(dBm)" : "Max RX RSSI(dBm)";
        const char* lowKey = tx ? "Min TX Power(dBm)" : "Min RX RSSI(dBm)";
        tally.Expect(
            Milli(line.high) == Milli(texts.cfg.Value(section, highKey)) &&
                Milli(line.low) == Milli(texts.cfg.Value(section, lowKey)),
            name + " judged against " + line.low + " to " + line.high + ", not the case's limits");
        if (tx) {
            ++txOfCase[line.caseNumber];
            const std::string band = texts.cfg.Value(section, "BAND Indicator");
            const auto ul = Milli(texts.cfg.Value(section, rules.uplinkKey));
            const auto wanted = Milli(texts.cfg.Value(section, "Uplink Power(dBm)"));
            std::optional<std::int64_t> truth;
            if (ul && wanted && StartsWith(band, rules.bandPrefix))
                truth = Held(texts, rules.recordSection,
                             "TruePower." + band.substr(std::string(rules.bandPrefix).size()) +
                                 "." + std::to_string(*ul / 1000 * rules.uplinkKhzPerUnit) + "." +
                                 std::to_string(*wanted));
            CheckPowerFigures({name, line.value, line.status}, wanted, truth, rules.toleranceMilli,
                              scatter, tally);
        } else {
            ++(main ? mainOfCase : divOfCase)[line.caseNumber];
            const auto cell = Milli(texts.cfg.Value(section, "Downlink Power(dBm)"));
            CheckHeardLevel(texts, name, Milli(line.value), cell, rules.recordSection,
                            std::to_string(line.route) + "." + std::to_string(cell.value_or(0)),
                            main ? 0 : 1, RxLevelScatter(bench), tally);
        }
    }
    const auto counts = [&](const std::map<int, int>& of) {
        std::string text;
        for (const int n : cases) {
            const auto found = of.find(n);
            text +=
                (text.empty() ? "" : "/") + std::to_string(found == of.end() ? 0 : found->second);
        }
        return text;
    };
    const auto even = [&](const std::map<int, int>& of) {
        const auto first = of.find(cases.empty() ? 0 : cases.front());
        return first != of.end() && first->second > 0 &&
               std::all_of(cases.begin(), cases.end(), [&](int n) {
                   const auto found = of.find(n);
                   return found != of.end() && found->second == first->second;
               });
    };
    tally.Expect(!cases.empty() && even(txOfCase) && even(mainOfCase) && mainOfCase == divOfCase,
                 "TAS lines per test case: " + counts(txOfCase) + " Tx, " + counts(mainOfCase) +
                     " main and " + counts(divOfCase) + " diversity RSSI");
}

}  // namespace

void CheckLteTasRows(const DutTexts& texts, const std::string& report, const IniText& bench,
                     Tally& tally) {
    const std::int64_t delta =
        Milli(texts.cfg.Value("LTE TPC table", "LTE_TPC_DELTA")).value_or(0) + 32;
    CheckTasRows(
        texts, report, bench,
        {"LTE TAS Test Case_", "BAND", "Uplink Frequency(100Khz)", 100, kLteRecordSection, delta},
        tally);
}

void CheckNrTasRows(const DutTexts& texts, const std::string& report, const IniText& bench,
                    Tally& tally) {
    CheckTasRows(texts, report, bench,
                 {"NR TAS Test Case_", "n", "Uplink Frequency(1KHz)", 1, kNrRecordSection,
                  kNrTxCalibrationMilli},
                 tally);
}

namespace {

// What tells one RAT's transceiver power rows from another's: the rows' name prefix, the CFG's
// case sections, the phone record's section and the calibration's tolerance of a step's true
// output.
struct TransceiverRules {
    const char* rowPrefix;
    const char* caseSection;
    const char* recordSection;
    std::int64_t toleranceMilli;
    // The transceiver output's truth is kept per Tx TAS state, which the row's name carries.
    bool transceiverByTasState;
};

void CheckTransceiverRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                          const TransceiverRules& rules, Tally& tally) {
    // The phone reports in 1/32 dB, truncated: a reading lies within 1/32 dB below what it
    // sent, the transceiver output (the antenna output plus its front end, each truncated)
    // within 2/32 dB.
    constexpr std::int64_t kReadingMilli = 32;
    constexpr std::int64_t kTransceiverReadingMilli = 63;
    const std::int64_t delta = rules.toleranceMilli;
    const struct {
        const char* suffix;
        const char* upperKey;  // the case's upper range of the row's verdict; none unjudged
    } kinds[] = {
        {"_target_power", nullptr},
        {"_antenna_output_power", nullptr},
        // Before the transceiver output, whose name ends its name.
        {"_max_transceiver_output_power", "Max Tpc Power High Range (dBm)"},
        {"_transceiver_output_power", "Tpc Power High Range (dBm)"},
        {"_transceiver_output_power_limitation_NT", "Tpc Power High Range (dBm)"},
        {"_transceiver_output_power_limitation_HT", "Tpc Power High Range (dBm)"},
        {"_transceiver_output_power_limitation_LT", "Tpc Power High Range (dBm)"},
    };
    int antennas = 0;
    int transceivers = 0;
    tally.SetFamily("transceiver power test");
    for (const auto& row : rows) {
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) {
            return StartsWith(row.name, rules.rowPrefix) && EndsWith(row.name, k.suffix);
        });
        if (kind == std::end(kinds))
            continue;
        const auto number = NumberAfter(row.name, "_Case");
        const auto band = NumberAfter(row.name, "_Band");
        const auto ulKhz = NumberAfter(row.name, "_UL");
        const auto route = NumberAfter(row.name, "_Route");
        const auto step = NumberAfter(row.name, "_PowerStep");
        const std::string section = rules.caseSection + std::to_string(number.value_or(0));
        const auto wanted = MilliElement(texts.cfg.Value(section, "Uplink Power (dBm)"),
                                         static_cast<std::size_t>(step.value_or(0)));
        const auto paths = SplitList(texts.cfg.Value(section, "Path"), ',');
        const auto path = std::find_if(paths.begin(), paths.end(), [&](const std::string& p) {
            return Milli(p) == 1000 * static_cast<std::int64_t>(route.value_or(-1));
        });
        if (!band || !ulKhz || !step || !wanted || path == paths.end()) {
            tally.Fail(row.name + ": no case, band, uplink, step or path of the CFG's cases");
            continue;
        }
        const std::string at =
            std::to_string(*band) + "." + std::to_string(*ulKhz) + "." + std::to_string(*wanted);
        const auto tasState = NumberAfter(row.name, "_TxTasState");
        if (rules.transceiverByTasState && !tasState) {
            tally.Fail(row.name + ": no Tx TAS state in the row's name");
            continue;
        }
        const std::string transceiverAt =
            rules.transceiverByTasState ? at + "." + std::to_string(*tasState) : at;
        const auto value = Milli(row.value);
        const std::string suffix = kind->suffix;
        if (suffix == "_target_power") {
            tally.Near(row.name + " against the case's uplink power", value, wanted, kReadingMilli);
        } else if (suffix == "_antenna_output_power") {
            ++antennas;
            const auto truth = Held(texts, rules.recordSection, "TpcTruePower." + at);
            tally.Near(row.name + " against the true output", value, truth, kReadingMilli);
            tally.Near(row.name + " true output against the wanted power", truth, wanted, delta);
        } else if (suffix == "_transceiver_output_power") {
            ++transceivers;
            tally.Near(row.name + " against the true transceiver output", value,
                       Held(texts, rules.recordSection, "TpcTrueTransceiver." + transceiverAt),
                       kTransceiverReadingMilli);
        }
        if (kind->upperKey != nullptr) {
            const auto upper = MilliElement(texts.cfg.Value(section, kind->upperKey),
                                            static_cast<std::size_t>(path - paths.begin()));
            const bool within = value && upper && *value <= *upper;
            tally.Expect(row.status == (within ? "PASS" : "FAIL"),
                         row.name + " " + row.value + " judged " + row.status + " against " +
                             texts.cfg.Value(section, kind->upperKey));
        }
    }
    if (antennas + transceivers > 0)
        tally.Expect(antennas == transceivers, std::to_string(antennas) + " antenna and " +
                                                   std::to_string(transceivers) +
                                                   " transceiver output rows");
}

}  // namespace

void CheckLteTransceiverRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                             Tally& tally) {
    const std::int64_t delta =
        Milli(texts.cfg.Value("LTE TPC table", "LTE_TPC_DELTA")).value_or(0) + 32;
    CheckTransceiverRows(
        texts, rows,
        {"LTE_Case", "LTE Transceiver Power Test Case_", kLteRecordSection, delta, false}, tally);
}

void CheckNrTransceiverRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                            Tally& tally) {
    CheckTransceiverRows(texts, rows,
                         {"NR_Case", "NR Transceiver Power Test Case_", kNrRecordSection,
                          kNrTxCalibrationMilli, true},
                         tally);
}

void CheckFailedRow(const std::vector<ReportRow>& rows, const std::string& name, Tally& tally) {
    for (const auto& row : rows) {
        if (row.name.find(name) != std::string::npos && row.status == "FAIL") {
            tally.Expect(true, "");
            return;
        }
    }
    tally.Fail("no row \"" + name + "\" judged FAIL in the report");
}

}  // namespace quorcal_check
