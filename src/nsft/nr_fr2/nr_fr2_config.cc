// The NR FR2 engine's reading of the test configuration: the common settings, the TX (or
// tone) and RX case sections with their power steps, and the AWV lists.

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/bands/nr_slot_format.h"
#include "foundation/log/quor_log.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace nr_fr2_rows;

// Turns an INI configuration into typed case lists with power steps and AWV entries, and refuses
// values that the later stages could not use. The public parsers walk numbered sections, and a
// per-case parser reads the band first, then the antenna settings, then the frequency and step
// lists, since the frequency is judged against the band. Two callers share this code: m_loaderTags
// selects the log names, some defaults and some log lines. Refusals made here pass through Refuse,
// which logs the error and rethrows it. The AWV check runs on finished lists, and the IF query
// fills the per-case tables that GetAifFreqFromCaseNo later reads.
constexpr int32_t kCfgRefusal = 1002;
// These two caps bound how many entries are read from each step list, and so the number of power
// steps in a case: 8 for TX, 5 for RX.
constexpr size_t kMaxTxSteps = 8;
constexpr size_t kMaxRxSteps = 5;
// Equal to the bit count of the 16-bit antenna mask that ParseAwvSettings builds, so each element
// position has its own bit.
constexpr size_t kMaxAwvElements = 16;
constexpr int32_t kMaxMcs = 8;
constexpr char kQualified[] = "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::";
constexpr char kLoaderQualified[] = "QUORCalibrationLibrary::NrFr2SettingLoader::";

// The numbers of a text separated by commas or blanks; a word that is no number is skipped.
std::vector<long> Numbers(const std::string& text, size_t most) {
    // Stops after `most` numbers and ignores the rest of the text. A skipped word leaves no gap:
    // "0, x, 7" gives {0, 7}, so the 7 moves up to position 1. Callers that depend on positions
    // must replace such words first, as ParseAwvSettings does.
    std::vector<long> numbers;
    size_t i = 0;
    while (i < text.size() && numbers.size() < most) {
        while (i < text.size() &&
               (text[i] == ',' || std::isspace(static_cast<unsigned char>(text[i])))) {
            ++i;
        }
        const size_t end = text.find_first_of(", \t", i);
        // At the end of the text `end` is npos and substr takes whatever is left, which is empty
        // after a trailing separator. The empty word is dropped below and the loop ends, because i
        // has already been set to the text's size.
        const std::string word = text.substr(i, end == std::string::npos ? end : end - i);
        i = end == std::string::npos ? text.size() : end;
        if (word.empty()) {
            continue;
        }
        char* stop = nullptr;
        const long value = std::strtol(word.c_str(), &stop, 10);
        // strtol leaves `stop` at the start when it reads no digits, which tells a word without a
        // number from a real 0. A word that only begins with a number counts by that part: "12ab"
        // gives 12.
        if (stop != word.c_str()) {
            numbers.push_back(value);
        }
    }
    return numbers;
}

// The band of "n<number>": the number after the first character.
uint16_t BandOf(const std::string& text) {
    // "n257" gives 257. The first character is skipped without being looked at, so "257" would
    // give 57. The empty test is needed because c_str() + 1 would otherwise point past the
    // terminator; a lone "n" reads as 0.
    return text.empty() ? 0 : static_cast<uint16_t>(std::atoi(text.c_str() + 1));
}

// The band of a case section and its duplex mode: 0 for a TDD band, else 1.
void ReadBand(ConfigReader& reader, const char* section, uint16_t& band, uint8_t& duplexMode) {
    band = BandOf(reader.Raw(InSection(kBandIndicator, section), nullptr));
    duplexMode = CNrUtilityClass::IsTddBand(band) ? 0 : 1;
}

// Lowers the step count to the length of this list. After it has run over all lists of a case,
// every index below the count is valid in each of them.
template <class T>
void Keep(size_t& steps, const std::vector<T>& list) {
    steps = std::min(steps, list.size());
}

}  // namespace

// Gives an operation the class prefix of whichever caller is running, so the same parser logs
// under the loader's name when m_loaderTags is set.
std::string CNrFr2NsftDelegatorClass::Named(const char* operation) const {
    return std::string(m_loaderTags ? kLoaderQualified : kQualified) + operation;
}

// The one place that picks the log target. A loader logger, when set, takes every line with its
// level; otherwise level 5 and above goes to the error log and lower levels to the normal log.
void CNrFr2NsftDelegatorClass::Line(int32_t level, const char* format, ...) const {
    char text[2048];
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut. The result is then handed on through "%s", so a percent
    // sign that came from the configuration is not read as a format again.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (m_loaderLogger != nullptr) {
        m_loaderLogger->Log(level, "%s", text);
    } else if (level >= 5) {
        LogError(m_handleId, "%s", text);
    } else {
        Log(m_handleId, "%s", text);
    }
}

void CNrFr2NsftDelegatorClass::Refuse(const char* operation, const ConfigRow& row,
                                      const char* section, const std::string& value,
                                      const std::string& why) {
    // The reader has no configuration here because it is used only to raise the refusal, with
    // m_status and the 1002 code, not to read a key.
    ConfigReader reader(nullptr, m_status, kCfgRefusal);
    static constexpr struct {
        const char* operation;
        const char* tagged;
    } kLoaderTags[] = {{"ParseTxTestCaseConfig", "[ParseTxTestCaseConfigByStep] %s"},
                       {"ParseRxTestCaseConfig", "[ParseRxTestCaseConfigbyStep] %s"},
                       {"CheckRxTestCaseAwvSetting", "[CheckRxTestCaseAwvSetting] %s"}};
    // Stays null outside loader mode and for operations not in the table, such as ParseAimTestCfg;
    // those are logged in the "name() text" form instead. The operation string must match the
    // table exactly, so renaming a kName constant also changes the logged form.
    const char* tagged = nullptr;
    for (const auto& tag : kLoaderTags) {
        if (m_loaderTags && std::strcmp(tag.operation, operation) == 0) {
            tagged = tag.tagged;
        }
    }
    try {
        reader.Refuse(InSection(row, section), nullptr, value, why);
    } catch (const CQuorErrorStatus& refused) {
        if (tagged != nullptr) {
            Line(5, tagged, refused.GetStatusText());
        } else {
            Line(5, "%s() %s", Named(operation).c_str(), refused.GetStatusText());
        }
        // A bare throw passes on the same exception object, so the caller sees the original status
        // and the log line is only a side effect.
        throw;
    }
}

void CNrFr2NsftDelegatorClass::ParseCommonConfig(TIniFile* cfg, Fr2NsftCommonConfig& common) {
    // The list-mode loader reads the same keys without these lines.
    if (!m_loaderTags) {
        Log(m_handleId, "%sParseCommonConfig()", kQualified);
    }
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    // Up to four bandwidths are appended to the list, not assigned, so `common` should arrive with
    // empty lists if only the configured values are wanted.
    for (const int32_t bw : reader.IntegerList(kTxMeasurementBandwidths, nullptr, 4)) {
        common.txMeasurementBandwidthsMhz.push_back(static_cast<uint32_t>(bw));
    }
    for (const int32_t bw : reader.IntegerList(kRxMeasurementBandwidths, nullptr, 4)) {
        common.rxMeasurementBandwidthsMhz.push_back(static_cast<uint32_t>(bw));
    }
    common.downlinkSyncPowerDbm = reader.Real(kDownlinkSyncPower);
    common.mprMode = reader.Flag(kMprMode) ? 1 : 0;
    // The list mode's two-combine mode is on when left out, the step mode's off.
    ConfigRow twoCombine = kTwoCombineMode;
    // The change is made on a local copy of the row, so the shared kTwoCombineMode keeps its own
    // default for the step mode.
    twoCombine.defaultText = m_loaderTags ? "1" : kTwoCombineMode.defaultText;
    common.txTwoCombineMode = reader.Flag(twoCombine) ? 1 : 0;
    common.aifOnlyTest = reader.Flag(kAifOnlyTest) ? 1 : 0;
    common.phaseTrackingEnabled = reader.Flag(kPhaseTracking) ? 1 : 0;
    common.uePowerClass = static_cast<uint8_t>(reader.Integer(kUePowerClass));
    common.sleepTimeAfterSwitchPortMs =
        static_cast<uint32_t>(reader.Integer(kSleepAfterSwitchPort));
    common.sleepTimeBeforeResetCounterMs =
        static_cast<uint32_t>(reader.Integer(kSleepBeforeResetCounter));
    if (!m_loaderTags) {
        Log(m_handleId, "sleepTimeAfterSwitchSp6tPort = %u ms", common.sleepTimeAfterSwitchPortMs);
        Log(m_handleId, "sleepTimeBeforeResetCnt = %u ms", common.sleepTimeBeforeResetCounterMs);
    }
    common.tonePowerUncertaintyTest = reader.Flag(kTonePowerUncertainty) ? 1 : 0;
}

// An empty result means that no filter applies, and ForEachCase then runs every section it finds.
// maxCount limits how many numbers are taken, not their size; a number above the highest case
// simply matches no section.
std::vector<uint16_t> CNrFr2NsftDelegatorClass::ParseTestCaseFilter(TIniFile* cfg,
                                                                    const ConfigRow& row,
                                                                    uint16_t maxCount) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    const std::string text = reader.Raw(row, nullptr);
    std::vector<uint16_t> filter;
    if (text.empty()) {
        return filter;
    }
    Log(m_handleId, "%s = %s, Only testcase in the filter will be tested.", row.key, text.c_str());
    for (const long n : Numbers(text, maxCount)) {
        filter.push_back(static_cast<uint16_t>(n));
    }
    return filter;
}

namespace {

// Walks the case sections 1..maxCount that exist and pass the filter.
template <class Case, class Parse>
void ForEachCase(TIniFile* cfg, uint32_t handleId, const char* format,
                 const std::vector<uint16_t>& filter, const char* filterKey, uint16_t maxCount,
                 std::list<Case>& cases, Parse&& parse) {
    // Section numbers may have gaps, and cases are added in rising order with no number twice. The
    // counter is 32 bits wide so that the loop still ends when maxCount is 65535, where a 16-bit
    // counter would wrap to 0.
    for (uint32_t n = 1; n <= maxCount; ++n) {
        char section[64] = {};
        std::snprintf(section, sizeof section, format, static_cast<int>(n));
        if (cfg == nullptr || !cfg->SectionExists(section)) {
            continue;
        }
        if (!filter.empty() && std::find(filter.begin(), filter.end(), n) == filter.end()) {
            Log(handleId, "[%s]: Bypass test case (Not exist in %s)", section, filterKey);
            continue;
        }
        Case testCase;
        // The number is set before parsing so that the parse callback can already use it. The case
        // joins the list only after the callback returns, so one that throws is not added, while
        // the cases before it stay.
        testCase.testCase = static_cast<uint16_t>(n);
        parse(section, testCase);
        cases.push_back(testCase);
    }
}

}  // namespace

void CNrFr2NsftDelegatorClass::ParseTxTestCaseConfig(TIniFile* cfg, std::list<Fr2TxTestCase>& cases,
                                                     uint16_t maxCount, bool tone) {
    if (!m_loaderTags) {
        Log(m_handleId, "%sParseTxTestCaseConfig() maxCount(%d)", kQualified, maxCount);
    }
    // Tone runs never read the filter key: the empty vector makes ForEachCase accept every tone
    // section that exists.
    const std::vector<uint16_t> filter =
        tone ? std::vector<uint16_t>{} : ParseTestCaseFilter(cfg, kTxCaseFilter, maxCount);
    ForEachCase(cfg, m_handleId, tone ? "FR2 NSFT Tone Test Case_%d" : "FR2 NSFT TX Test Case_%d",
                filter, kTxCaseFilter.key, maxCount, cases,
                [&](const char* section, Fr2TxTestCase& testCase) {
                    ParseTxTestCase(cfg, section, testCase);
                    // Must come after ParseTxTestCase, so that the tone settings are applied to
                    // the values read from the section and are not overwritten by them.
                    if (tone) {
                        ApplyToneTestSetting(testCase);
                    }
                });
}

// Follows the same path as the TX parser, but with the RX section names and filter and without a
// tone variant.
void CNrFr2NsftDelegatorClass::ParseRxTestCaseConfig(TIniFile* cfg, std::list<Fr2RxTestCase>& cases,
                                                     uint16_t maxCount) {
    if (!m_loaderTags) {
        Log(m_handleId, "%sParseRxTestCaseConfig() maxCount(%d)", kQualified, maxCount);
    }
    const std::vector<uint16_t> filter = ParseTestCaseFilter(cfg, kRxCaseFilter, maxCount);
    ForEachCase(cfg, m_handleId, "FR2 NSFT RX Test Case_%d", filter, kRxCaseFilter.key, maxCount,
                cases, [&](const char* section, Fr2RxTestCase& testCase) {
                    ParseRxTestCase(cfg, section, testCase);
                });
}

// Fills one TX case. ReadBand has to come first, because the three-argument ParseTxTestCaseConfig
// called below uses bandNo for the default frequency and the band check. The summary line comes
// last, as it prints the frequency found there.
void CNrFr2NsftDelegatorClass::ParseTxTestCase(TIniFile* cfg, const char* section,
                                               Fr2TxTestCase& testCase) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    ReadBand(reader, section, testCase.bandNo, testCase.duplexMode);
    testCase.enableBeamBookSearch = reader.Flag(InSection(kAutoBeamBook, section)) ? 1 : 0;
    ParseAimTestCfg(cfg, section, testCase.aim, true);
    ParseTxTestCaseConfig(cfg, section, testCase);
    Line(1, "[%s]: Band(n%3u) ulFrequencyKhz(%u), enableBeamBookSearch(%d)", section,
         testCase.bandNo, testCase.ulFrequencyKhz, testCase.enableBeamBookSearch);
}

// The RX counterpart of ParseTxTestCase, with the same need to read the band before the frequency.
// Passing false to ParseAimTestCfg selects the AWV index keys in place of the beam book ones.
void CNrFr2NsftDelegatorClass::ParseRxTestCase(TIniFile* cfg, const char* section,
                                               Fr2RxTestCase& testCase) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    ReadBand(reader, section, testCase.bandNo, testCase.duplexMode);
    testCase.enableRxAwvTrain = reader.Flag(InSection(kSmartBeamforming, section)) ? 1 : 0;
    ParseAimTestCfg(cfg, section, testCase.aim, false);
    ParseRxTestCaseConfig(cfg, section, testCase);
    Line(1, "[%s]: Band(n%3u) dlFrequencyKhz(%u), enableRxAwvTrain(%d)", section, testCase.bandNo,
         testCase.dlFrequencyKhz, testCase.enableRxAwvTrain);
}

void CNrFr2NsftDelegatorClass::ParseAimTestCfg(TIniFile* cfg, const char* section,
                                               Fr2AimTestCfg& aim, bool tx) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    // A head or bank the module does not have: its own line, then the key's refusal.
    const auto antenna = [&](const ConfigRow& row, const char* name, int highest) {
        // The cast to an unsigned type lets one upper comparison reject negative input too: -1
        // becomes 65535, which is above any `highest` used here.
        const auto value = static_cast<uint16_t>(reader.Integer(InSection(row, section)));
        if (value > highest) {
            Line(5, "%s() [%s] %s = %d is invalid, should be in range 0 to %d",
                 Named("ParseAimTestCfg").c_str(), section, name, static_cast<int>(value), highest);
            Refuse("ParseAimTestCfg", row, section, std::to_string(value),
                   std::string("the module has no such ") + name);
        }
        return value;
    };
    // Heads run 0 to 2 and banks 0 to 7, both ends included.
    aim.headIdx = antenna(kHeadIndex, "Head index", 2);
    aim.bankIdx = antenna(kBankIndex, "Bank index", 7);
    // TX and RX store their index in the same aim fields, but the numbers differ in meaning: a
    // beam book index for TX, and for RX the number of an AWV entry, which
    // CheckRxTestCaseAwvSetting later looks up.
    const char* keyV = tx ? "Ant-V TX Beam Book index" : "Ant-V AWV index";
    const char* keyH = tx ? "Ant-H TX Beam Book index" : "Ant-H AWV index";
    const auto polar = [&](const char* key, uint8_t& enabled, uint16_t& index) {
        const ConfigRow row = InSection(WithKey(kPolarIndex, key), section);
        // The text "NULL" switches a polarisation off, and its index then stays 0. As 0 is also a
        // valid index, code must test the enable flag and not the index: "0" gives enabled 1 and
        // index 0, "NULL" gives enabled 0 and index 0.
        enabled = reader.Raw(row, nullptr, "NULL") != "NULL" ? 1 : 0;
        index = enabled != 0 ? static_cast<uint16_t>(reader.Integer(row)) : 0;
    };
    polar(keyV, aim.enablePolarV, aim.awvV_Idx);
    polar(keyH, aim.enablePolarH, aim.awvH_Idx);
    // One side may be off, but not both. The refusal names both keys, since setting either of them
    // would satisfy the rule.
    if (aim.enablePolarV == 0 && aim.enablePolarH == 0) {
        const std::string both = std::string(keyV) + ", " + keyH;
        Refuse("ParseAimTestCfg", WithKey(kPolarIndex, both.c_str()), section, "NULL",
               "a case uses at least one polarisation");
    }
}

// Returns the case's uplink or downlink frequency in kHz. testCase.bandNo must already be set by
// the caller, because the band supplies the default and the limits.
uint32_t CNrFr2NsftDelegatorClass::ReadCaseFrequency(ConfigReader& reader, const char* operation,
                                                     const char* section, uint16_t band,
                                                     bool downlink) {
    // The band's centre, whole MHz, when the section gives none; 0 for a band not in the table.
    const double centreMhz =
        downlink ? m_nrUtility.GetDlCenterFreq(band) : m_nrUtility.GetUlCenterFreq(band);
    // The cast to an integer comes before the multiplication, so a fraction of a MHz is dropped
    // and not carried into kHz: a centre of 28249.98 MHz gives 28249000 kHz.
    const auto centreKhz = static_cast<int32_t>(static_cast<int64_t>(centreMhz) * 1000);
    const ConfigRow& row = downlink ? kDownlinkFrequency : kUplinkFrequency;
    const auto khz =
        static_cast<uint32_t>(reader.Integer(InSection(row, section), nullptr, centreKhz));
    // The band check takes MHz. Dividing by 1000.0 keeps the kHz part, so 27500040 is judged as
    // 27500.04 and not as 27500. The default centre goes through the same check as a configured
    // value.
    const bool inBand = downlink
                            ? m_nrUtility.IsDownlinkFrequencyValid(m_handleId, band, khz / 1000.0)
                            : m_nrUtility.IsUplinkFrequencyValid(m_handleId, band, khz / 1000.0);
    if (!inBand) {
        Refuse(operation, row, section, std::to_string(khz), "the frequency lies outside the band");
    }
    return khz;
}

// Reads the section's single values, then its parallel step lists, and finally joins entry s of
// each list into step s. Bandwidth and SCS must be read before the RB lengths, as a full
// allocation is computed from them.
void CNrFr2NsftDelegatorClass::ParseTxTestCaseConfig(TIniFile* cfg, const char* section,
                                                     Fr2TxTestCase& testCase) {
    static constexpr char kName[] = "ParseTxTestCaseConfig";
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    testCase.txBandwidthMhz = static_cast<uint32_t>(
        m_loaderTags ? reader.Integer(row(kUplinkBandwidth), nullptr, kListUplinkBandwidthMhz)
                     : reader.Integer(row(kUplinkBandwidth)));
    testCase.ulFrequencyKhz = ReadCaseFrequency(reader, kName, section, testCase.bandNo, false);
    testCase.txScsKhz = static_cast<uint16_t>(reader.Integer(row(kUplinkScs)));
    testCase.slotConfig = static_cast<uint8_t>(reader.Integer(row(kSlotConfig)));
    uint32_t firstUplink = 0;
    // Only the return value matters here; the symbol number itself is not used. It rejects a slot
    // format in which a TX case would have nothing to send.
    if (!GetNrSlotFormatFirstUplinkSymbol(testCase.slotConfig, &firstUplink)) {
        Refuse(kName, kSlotConfig, section, std::to_string(testCase.slotConfig),
               "the slot format holds no uplink symbol");
    }
    const std::vector<double> expected = reader.RealList(row(kExpectedPower), nullptr, kMaxTxSteps);
    const std::vector<double> backoffV = reader.RealList(row(kBackoffV), nullptr, kMaxTxSteps);
    const std::vector<double> backoffH = reader.RealList(row(kBackoffH), nullptr, kMaxTxSteps);
    const std::vector<int32_t> mcs = reader.IntegerList(row(kUplinkMcs), nullptr, kMaxTxSteps);
    const std::vector<int32_t> offsets = reader.IntegerList(row(kRbOffset), nullptr, kMaxTxSteps);
    // The match is exact, including capitals and the single blank. Any other text is read as a
    // list of numbers.
    const bool fullRb = reader.Raw(row(kRbLength), nullptr) == "FULL RB";
    if (fullRb && !m_fullRbAllowed) {
        Log(m_handleId,
            "Tool has not yet supported FR2 Full RB conversion. Please write RB Length in number");
        Refuse(kName, kRbLength, section, "FULL RB", "the RB length is given as numbers");
    }
    std::vector<int32_t> fullLengths;
    if (fullRb) {
        // An SCS or bandwidth outside FR2 throws its 3000 from the conversion.
        const uint32_t scsEnum =
            CNrUtilityClass::ConvertScsToFr2EnumValue(m_handleId, testCase.txScsKhz);
        // The same maximum is repeated for all eight possible steps, so a full allocation never
        // shortens the case; the other lists alone decide the step count.
        fullLengths.assign(
            kMaxTxSteps, static_cast<int32_t>(CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz(
                             m_handleId, scsEnum, static_cast<int32_t>(testCase.txBandwidthMhz))));
    }
    const std::vector<int32_t> lengths =
        fullRb ? fullLengths : reader.IntegerList(row(kRbLength), nullptr, kMaxTxSteps);
    // The order of these keys must match the flags array in the step loop below, since entry i of
    // one is paired with entry i of the other. Moving a key in one place only would switch on the
    // wrong check.
    static constexpr const char* kBitMapKeys[9] = {
        "Tx Power Test Bit Map",    "EVM Test Bit Map",
        "ACLR Test Bit Map",        "SEM Test Bit Map",
        "Flatness Test Bit Map",    "Gain Error Test Bit Map",
        "Phase Error Test Bit Map", "Carrier Leakage Test Bit Map",
        "IQ Imbalance Test Bit Map"};
    std::vector<int32_t> bitMaps[9];
    for (size_t i = 0; i < 9; ++i) {
        bitMaps[i] =
            reader.IntegerList(row(WithKey(kTxBitMap, kBitMapKeys[i])), nullptr, kMaxTxSteps);
    }
    const std::vector<double> upper = reader.RealList(row(kTxPowerUpper), nullptr, kMaxTxSteps);
    const std::vector<double> lower = reader.RealList(row(kTxPowerLower), nullptr, kMaxTxSteps);
    const std::vector<double> evm = reader.RealList(row(kEvmUpper), nullptr, kMaxTxSteps);

    // The shortest list sets the step count. With four expected powers but only three entries in
    // one bit map, the case gets three steps and the fourth power is ignored. One empty list gives
    // a case without steps.
    size_t steps = kMaxTxSteps;
    for (const auto* list : {&expected, &backoffV, &backoffH, &upper, &lower, &evm}) {
        Keep(steps, *list);
    }
    for (const auto* list : {&mcs, &offsets, &lengths}) {
        Keep(steps, *list);
    }
    for (const auto& list : bitMaps) {
        Keep(steps, list);
    }
    for (size_t s = 0; s < steps; ++s) {
        // Runs inside the step loop, so a value beyond the shortest list is never judged. Steps
        // are built in order, and a refusal at step s ends the whole parse.
        if (mcs[s] > kMaxMcs) {
            Refuse(kName, kUplinkMcs, section, std::to_string(mcs[s]),
                   "the modulation runs 0 to 8");
        }
        Fr2TxPowerStep step;
        step.targetPower = static_cast<float>(expected[s]);
        step.backoffPowerPolarV = static_cast<float>(backoffV[s]);
        step.backoffPowerPolarH = static_cast<float>(backoffH[s]);
        step.mcsMode = static_cast<uint8_t>(mcs[s]);
        step.rbOffset = static_cast<uint16_t>(offsets[s]);
        step.rbLength = static_cast<uint16_t>(lengths[s]);
        // The pointers refer to this iteration's `step`, so the array is built anew for each step
        // and must be used before the step is copied into the vector. Any non-zero bit map entry
        // is stored as 1.
        uint8_t* flags[9] = {&step.txPowerCheck,  &step.evmCheck,       &step.aclrCheck,
                             &step.semCheck,      &step.flatnessCheck,  &step.gainErrCheck,
                             &step.phaseErrCheck, &step.caLeakageCheck, &step.iqImbalanceCheck};
        for (size_t i = 0; i < 9; ++i) {
            *flags[i] = bitMaps[i][s] != 0 ? 1 : 0;
        }
        step.txPowerUpperBound = static_cast<float>(upper[s]);
        step.txPowerLowerBound = static_cast<float>(lower[s]);
        step.evmUpperBound = static_cast<float>(evm[s]);
        testCase.stepCfgVec.push_back(step);
    }
}

// Works like the TX version with six lists of up to five entries: entry s of each makes step s,
// and the shortest list sets the count. The bandwidth has no separate loader default here.
void CNrFr2NsftDelegatorClass::ParseRxTestCaseConfig(TIniFile* cfg, const char* section,
                                                     Fr2RxTestCase& testCase) {
    static constexpr char kName[] = "ParseRxTestCaseConfig";
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    testCase.rxBandwidthMhz = static_cast<uint32_t>(reader.Integer(row(kDownlinkBandwidth)));
    testCase.dlFrequencyKhz = ReadCaseFrequency(reader, kName, section, testCase.bandNo, true);
    testCase.rxScsKhz = static_cast<uint16_t>(reader.Integer(row(kDownlinkScs)));
    const std::vector<double> power = reader.RealList(row(kDownlinkPower), nullptr, kMaxRxSteps);
    const std::vector<int32_t> mcs = reader.IntegerList(row(kDownlinkMcs), nullptr, kMaxRxSteps);
    const std::vector<int32_t> ber = reader.IntegerList(row(kBerBitMap), nullptr, kMaxRxSteps);
    const std::vector<int32_t> rssi = reader.IntegerList(row(kRssiBitMap), nullptr, kMaxRxSteps);
    const std::vector<double> upper = reader.RealList(row(kRssiUpper), nullptr, kMaxRxSteps);
    const std::vector<double> lower = reader.RealList(row(kRssiLower), nullptr, kMaxRxSteps);
    size_t steps = kMaxRxSteps;
    for (const auto* list : {&power, &upper, &lower}) {
        Keep(steps, *list);
    }
    for (const auto* list : {&mcs, &ber, &rssi}) {
        Keep(steps, *list);
    }
    for (size_t s = 0; s < steps; ++s) {
        if (mcs[s] > kMaxMcs) {
            Refuse(kName, kDownlinkMcs, section, std::to_string(mcs[s]),
                   "the modulation runs 0 to 8");
        }
        Fr2RxPowerStep step;
        step.cellPower = static_cast<float>(power[s]);
        step.mcsMode = static_cast<uint8_t>(mcs[s]);
        // BER and RSSI entries are reduced to 0 or 1, so a 2 in the list switches the check on
        // just as a 1 does.
        step.blerCheck = ber[s] != 0 ? 1 : 0;
        step.rssiCheck = rssi[s] != 0 ? 1 : 0;
        step.rssiUpperBound = static_cast<float>(upper[s]);
        step.rssiLowerBound = static_cast<float>(lower[s]);
        testCase.stepCfgVec.push_back(step);
    }
}

void CNrFr2NsftDelegatorClass::ParseAwvSettings(TIniFile* cfg, std::list<Fr2AwvSetting>& awvs,
                                                int trx, uint16_t maxCount) {
    if (m_loaderTags) {
        Line(2, "%s()", Named("ParseAwvSettings").c_str());
    } else {
        Log(m_handleId, "%sParseAwvSettings() trx(%d) maxCount(%d)", kQualified, trx, maxCount);
    }
    // Here 0 selects the RX list and 1 the TX list, the reverse of the direction used for the IF
    // tables, where 0 is uplink. Any other value leaves `awvs` unchanged.
    if (trx != 0 && trx != 1) {
        LogWarning(m_handleId, "%sParseAwvSettings() trx(%d) not handled", kQualified, trx);
        return;
    }
    const char* section = trx == 0 ? kRxAwvSection : kTxAwvSection;
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    // Keys count from AWV0, unlike case sections, which start at 1. Missing keys are passed over,
    // and awvIdx keeps the number in the key, so an entry's place in the list may differ from its
    // index.
    for (uint32_t n = 0; n < maxCount; ++n) {
        const std::string key = "AWV" + std::to_string(n);
        std::string text = reader.Raw(InSection(WithKey(kAwv, key.c_str()), section), nullptr);
        if (text.empty()) {
            continue;
        }
        Line(1, "[%s]: %s %s", section, key.c_str(), text.c_str());
        // Numbers would skip a lone "-" and shift the elements after it. An 8 holds the place and
        // lies outside the phase range 0 to 7, so the element stays unused: "3,-,5" becomes
        // "3,8,5", which sets bits 0 and 2 and gives antMask 5.
        std::replace(text.begin(), text.end(), '-', '8');  // an unused element
        Fr2AwvSetting awv;
        awv.awvIdx = static_cast<uint16_t>(n);
        const std::vector<long> values = Numbers(text, kMaxAwvElements);
        std::string phases;
        for (size_t j = 0; j < values.size(); ++j) {
            if (m_loaderTags) {
                Line(1, "%d", static_cast<int>(values[j]));
            }
            // Only a phase of 0 to 7 sets the element's bit and is stored. Phase 0 is a real
            // setting, so antMask, not the phase value, tells whether an element is in use.
            if (values[j] >= 0 && values[j] <= 7) {
                awv.antMask = static_cast<uint16_t>(awv.antMask | (1u << j));
                awv.awvPhaseShift[j] = static_cast<uint8_t>(values[j]);
            }
            phases += std::to_string(awv.awvPhaseShift[j]) + ",";
        }
        Line(1, "[%s]: %s awvIdx(%d) antMask(%d) awvPhaseShift(%s)", section, key.c_str(),
             awv.awvIdx, awv.antMask, phases.c_str());
        awvs.push_back(awv);
    }
}

// Applies the rule of ParseAimTestCfg again to the finished list, so it also covers a case whose
// polarisation flags were changed after its section was read.
void CNrFr2NsftDelegatorClass::CheckTxTestCaseAwvSetting(const std::list<Fr2TxTestCase>& cases) {
    Line(1, "%s()", Named("CheckTxTestCaseAwvSetting").c_str());
    for (const Fr2TxTestCase& testCase : cases) {
        if (testCase.aim.enablePolarV == 0 && testCase.aim.enablePolarH == 0) {
            const std::string section =
                "FR2 NSFT TX Test Case_" + std::to_string(testCase.testCase);
            Refuse("CheckTxTestCaseAwvSetting",
                   WithKey(kPolarIndex, "Ant-V TX Beam Book index, Ant-H TX Beam Book index"),
                   section.c_str(), "NULL", "a case uses at least one polarisation");
        }
    }
}

// Needs both lists complete, and `awvs` must be the RX list, because the refusal speaks of the RX
// section. It stops at the first enabled side whose index is missing.
void CNrFr2NsftDelegatorClass::CheckRxTestCaseAwvSetting(const std::list<Fr2RxTestCase>& cases,
                                                         const std::list<Fr2AwvSetting>& awvs) {
    for (const Fr2RxTestCase& testCase : cases) {
        const std::string section = "FR2 NSFT RX Test Case_" + std::to_string(testCase.testCase);
        const struct {
            uint8_t enabled;
            uint16_t index;
            const char* key;
        } sides[2] = {{testCase.aim.enablePolarV, testCase.aim.awvV_Idx, "Ant-V AWV index"},
                      {testCase.aim.enablePolarH, testCase.aim.awvH_Idx, "Ant-H AWV index"}};
        for (const auto& side : sides) {
            // A disabled side is passed over because its index is only the filler 0. For an
            // enabled side, index 3 needs a key AWV3 that was present and not empty.
            if (side.enabled != 0 && FindAwvByIndex(awvs, side.index) == nullptr) {
                Line(5, "No [%s] AWV%d in config file", kRxAwvSection, side.index);
                Refuse("CheckRxTestCaseAwvSetting", WithKey(kPolarIndex, side.key), section.c_str(),
                       std::to_string(side.index), "the AWV list holds no such index");
            }
        }
    }
}

// The pointer returned refers to an element inside the caller's list, so it may be used only while
// that element exists. Null means the index is absent, and the first match wins if an index occurs
// twice.
const Fr2AwvSetting* CNrFr2NsftDelegatorClass::FindAwvByIndex(const std::list<Fr2AwvSetting>& awvs,
                                                              uint16_t index) {
    for (const Fr2AwvSetting& awv : awvs) {
        if (awv.awvIdx == index) {
            return &awv;
        }
    }
    return nullptr;
}

// Fills the two tables that GetAifFreqFromCaseNo reads, so it has to run before that lookup.
// Entries are keyed by case number: a later case with the same number and direction replaces the
// earlier value, and old entries are not cleared.
void CNrFr2NsftDelegatorClass::QueryAifFrequencies(const std::list<Fr2TxTestCase>& tx,
                                                   const std::list<Fr2RxTestCase>& rx) {
    const auto query = [this](uint16_t band, uint32_t khz, uint32_t bandwidthMhz, uint8_t dir) {
        try {
            // The bandwidth is handed over in kHz, so 100 MHz is passed as 100000.
            return CNrUtilityClass::QueryAifFrequency(m_handleId, band, khz, bandwidthMhz * 1000,
                                                      dir);
        } catch (int) {
            // An int thrown by the query is turned into status 4001, so callers handle the same
            // kind of error as for the rest of the parsing. Other exception types pass through
            // unchanged, and values stored before the failure remain.
            m_status.SetError(4001, "QUOR_NRf_QueryAifFrequency_r");
            throw m_status;
        }
    };
    for (const Fr2TxTestCase& c : tx) {
        m_ifKhz[0][c.testCase] = query(c.bandNo, c.ulFrequencyKhz, c.txBandwidthMhz, 0);
        Log(m_handleId, "Case Number: %d, ULIF: %u", c.testCase, m_ifKhz[0][c.testCase]);
    }
    for (const Fr2RxTestCase& c : rx) {
        m_ifKhz[1][c.testCase] = query(c.bandNo, c.dlFrequencyKhz, c.rxBandwidthMhz, 1);
        Log(m_handleId, "Case Number: %d, DLIF: %u", c.testCase, m_ifKhz[1][c.testCase]);
    }
}

uint32_t CNrFr2NsftDelegatorClass::GetAifFreqFromCaseNo(uint16_t caseNo, uint8_t direction) const {
    Log(m_handleId, "%sGetAifFreqFromCaseNo(), case No: %d, direction: %d", kQualified, caseNo,
        direction);
    // Guards the index into the tables, where 0 is uplink and 1 downlink.
    if (direction > 1) {
        return 0;
    }
    // Uses find and not operator[], which would insert an entry and is not allowed in a const
    // method. A result of 0 means that no frequency is stored for this case, so callers should not
    // take it as a real IF.
    const auto found = m_ifKhz[direction].find(caseNo);
    return found == m_ifKhz[direction].end() ? 0 : found->second;
}

}  // namespace QUORCalibrationLibrary
