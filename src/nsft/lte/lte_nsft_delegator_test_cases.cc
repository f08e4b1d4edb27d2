// The delegator's reading of the CFG file's test-case sections into test-case records.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_test_case_segments.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_nsft_rows;

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftDelegator::";
constexpr size_t kKeyBufferSize = 100;
constexpr size_t kMaxStepCount = 255;  // step counts are single bytes

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// "v,v,...," n times: the default of a list as long as the steps reached so far.
std::string BuildRepeatedValueText(int value, size_t n) {
    // A value of 1 for three steps gives "1,1,1,", and zero steps give an empty text. Used as a
    // default, it keeps an absent list from shortening the steps.
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += std::to_string(value) + ",";
    }
    return text;
}

// Works on a copy, so the shared row tables stay as they are. Without a key the row keeps its own.
ConfigRow Row(const ConfigRow& row, const std::string& section, const char* key = nullptr) {
    ConfigRow placed = InSection(row, section.c_str());
    return key != nullptr ? WithKey(placed, key) : placed;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. "max,23" with "max" and "999" becomes "999,23".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A sweep's number of points, |start - end| / |step| + 1 truncated; a step of 0 gives none.
// A step that leads away from the end is only reported; more points than the one-byte count
// holds are refused on the step's key.
size_t SweepPoints(uint32_t logId, ConfigReader& reader, const ConfigRow& stepRow,
                   const std::string& name, float start, float step, float end) {
    // Compares the distance to the end before and after one step. From 23 to -40 a step of -1
    // shortens it from 63 to 62, while +1 lengthens it to 64 and is logged. A step of 0 leaves it
    // equal and is logged too.
    if (std::fabs(start + step - end) >= std::fabs(start - end)) {
        LogError(logId,
                 "%s: [Fail] Please check the convergence, Start Power: %.2f -> Step: %.2f -> End "
                 "Power: %.2f",
                 name.c_str(), static_cast<double>(start), static_cast<double>(step),
                 static_cast<double>(end));
    }
    // Must come before the division below, which would otherwise divide by zero.
    if (step == 0.0f) {
        return 0;
    }
    // Judged before it is truncated: a tiny step makes a count past any integer, or no float.
    const float points = std::fabs(start - end) / std::fabs(step) + 1.0f;
    // Written as a negated "less than" so that a result that is not a number is refused as well.
    // From 20 to -10 in steps of 0.1 would be about 301 points and is refused. The cast below
    // relies on Refuse not returning.
    if (!(points < static_cast<float>(kMaxStepCount + 1))) {
        reader.Refuse(stepRow, nullptr, reader.Raw(stepRow, nullptr),
                      "the sweep would make more than 255 points, past its one-byte count");
    }
    // The fraction is dropped, so the sweep does not step past its end: 10 to 0 in steps of 3
    // gives 4.33 and therefore 4 points, 10, 7, 4 and 1.
    return static_cast<size_t>(points);
}

}  // namespace

// Turns a configuration text into numbers and holds each against the range of its row. It counts
// the numbers first to size the buffer and then converts. Without a configuration file or without
// a number in the text the result is empty, so callers must not rely on a first entry.
std::vector<double> CLteNsftDelegator::Numbers(ConfigReader& reader, const ConfigRow& row,
                                               const std::string& text, double exempt) {
    std::vector<double> values;
    if (Cfg() == nullptr) {
        return values;
    }
    const int count = Cfg()->CountNumbers(text.c_str());
    if (count <= 0) {
        return values;
    }
    // Integer lists go through the integer conversion and are widened afterwards. A double holds
    // every 32-bit integer exactly, so callers can cast back without loss.
    const bool integer = row.kind == ConfigKind::kIntegerList;
    values.resize(static_cast<size_t>(count));
    int stored = 0;
    if (integer) {
        std::vector<int32_t> ints(static_cast<size_t>(count));
        stored = Cfg()->StringToIntArray(text.c_str(), ints.data(), count);
        std::copy(ints.begin(), ints.begin() + stored, values.begin());
    } else {
        stored = Cfg()->StringToDoubleArray(text.c_str(), values.data(), count);
    }
    // Cuts the list to what was really converted, since entries that were counted but not stored
    // would otherwise stay behind as zeros.
    values.resize(static_cast<size_t>(std::max(stored, 0)));
    for (const double value : values) {
        // One value may pass without a range check. The uplink power list uses this for its
        // maximum-power marker, which would otherwise be refused.
        if (value == exempt) {
            continue;
        }
        // The finite test is needed because a value that is not a number compares false against
        // both limits and would slip through.
        if (!std::isfinite(value) || value < row.min || value > row.max) {
            reader.Refuse(row, nullptr, text,
                          std::string("an entry lies outside the range of ") + row.field);
        }
    }
    return values;
}

// Appends the map's entries to bits, any value but 0 being true, and returns how many it read.
// Callers that walk several lists together take the smaller of this count and their step count, so
// a short map shortens the test.
size_t CLteNsftDelegator::ParseTestBitMap(const std::string& section, const char* key,
                                          std::vector<bool>& bits, const std::string& defaultText) {
    ConfigReader reader = Reader("ParseTestBitMap");
    const ConfigRow row = Row(rows::kBitMap, section, key);
    const std::vector<double> values =
        Numbers(reader, row, reader.Raw(row, nullptr, defaultText.c_str()));
    for (const double value : values) {
        bits.push_back(value != 0.0);
    }
    return values.size();
}

// Reads one Rx power list together with its one-byte count. An absent key reads as an empty list
// with a count of 0, which lets a layout leave out some of its keys.
void CLteNsftDelegator::ParseRxPowerList(const std::string& section, const char* key,
                                         uint8_t& count, std::vector<float>& powers) {
    ConfigReader reader = Reader("ParseRxPowerList");
    const ConfigRow row = Row(rows::kRxPowerList, section, key);
    const std::string text = reader.Raw(row, nullptr, "");
    const std::vector<double> values = Numbers(reader, row, text);
    // Has to be checked before the count is narrowed to a byte, where 256 entries would turn into
    // 0.
    if (values.size() > kMaxStepCount) {
        reader.Refuse(row, nullptr, text, "more than 255 Rx steps do not fit the step count");
    }
    for (const double value : values) {
        powers.push_back(static_cast<float>(value));
    }
    count = static_cast<uint8_t>(values.size());
}

// Reads the numbers of the test cases to run. An empty filter means that all of them run.
void CLteNsftDelegator::ParseTestCaseFilter(std::vector<uint32_t>& filter) {
    ConfigReader reader = Reader("ParseTestCaseFilter");
    const std::string text = reader.Raw(rows::kTestCaseFilter, nullptr);
    if (text.empty()) {
        return;
    }
    Log(m_handleId, "%s(), Only use test case %s", Qualified("ParseTestCaseFilter").c_str(),
        text.c_str());
    for (const double number : Numbers(reader, rows::kTestCaseFilter, text)) {
        // The numbers count from 1 like the section names, because ParseTestCaseConfig compares
        // them with its loop counter.
        filter.push_back(static_cast<uint32_t>(static_cast<int32_t>(number)));
    }
}

// Builds the whole list of test cases from the numbered sections. Each section is read into a
// fresh record, common part first, and the finished record is split into the segments that go to
// the list. What the list held before is dropped.
void CLteNsftDelegator::ParseTestCaseConfig(std::vector<LteNsftTestCase>& list, int count) {
    static constexpr char kName[] = "ParseTestCaseConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    // The results of these three calls are not used here. They run before the list is cleared, so
    // if one of them ends the parsing, the caller's list is still unchanged.
    Status(kName);
    Compatibility(kName);
    AdjustedPower(kName);
    list.clear();
    std::vector<uint32_t> filter;
    ParseTestCaseFilter(filter);
    if (count < 1) {
        PrintTestCaseList(list);
        return;
    }
    for (int n = 1; n <= count; ++n) {
        if (!filter.empty() &&
            std::find(filter.begin(), filter.end(), static_cast<uint32_t>(n)) == filter.end()) {
            continue;
        }
        char section[64];
        std::snprintf(section, sizeof section, rows::kTestCaseSection, n);
        // A missing section is passed over, so the numbering may have gaps: with sections 1 and 3
        // and a count of 3, two cases are read and they keep the numbers 1 and 3. The count must
        // therefore cover the highest number, not the number of sections.
        if (Cfg() == nullptr || !Cfg()->SectionExists(section)) {
            continue;
        }
        LteNsftTestCase record;
        // Has to run before the Tx and Rx parts, which read the band, the modulation and the
        // measurement operation from the record. The number goes in from 0 and is raised by 1
        // again inside.
        ParseCommonTestCaseConfig(section, n - 1, record);
        ParseTxTestCaseConfig(section, record);
        ParseRxTestCaseConfig(section, record);
        SplitAndPushBackTestCase(record, list);
    }
    PrintTestCaseList(list);
}

void CLteNsftDelegator::ParseCommonTestCaseConfig(const std::string& section, int caseNumber,
                                                  LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseCommonTestCaseConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    Log(m_handleId, "=== 0: Parse [Common] Index (%d) ===", caseNumber + 1);
    record.testCaseIndex = static_cast<uint16_t>(caseNumber + 1);
    Log(m_handleId, "=== 1: Parse [Common] Band / Band Index / Duplex Mode ===");
    const std::string indicator = reader.Text(Row(rows::kBandIndicator, section));
    // The first four characters are skipped and the rest is read as a number: "Band7" gives 7. A
    // text of four characters or fewer gives 0, and so does one without digits behind the prefix.
    record.band =
        indicator.size() > 4 ? static_cast<uint16_t>(std::atoi(indicator.c_str() + 4)) : 0;
    // Both lookups depend on the band just read. ParseDelta later uses the index to decide whether
    // the band can have a margin of its own.
    record.bandIndex = m_utility.GetBandIndexFromBand(record.band);
    record.duplexMode = m_utility.GetDuplexModeFromBand(record.band) ? 1 : 0;
    Log(m_handleId, "=== 2: Parse [Common] MCS Mode ===");
    record.mcsMode = m_utility.ConvertMcs2Enum(reader.Integer(Row(rows::kMcsMode, section)));
    Log(m_handleId, "=== 3: Parse [Common] Measurement Operation (0:step by step, 1:sweeping) ===");
    record.measurementOperation =
        static_cast<uint8_t>(reader.Integer(Row(rows::kMeasurementOperation, section)));
    Log(m_handleId, "=== 4: Parse [Common] Signal Path ===");
    record.signalPath = reader.LowByte(Row(rows::kSignalPath, section));
    // Only 0, 1 and 2 are accepted; a higher value is logged and replaced by 0 instead of ending
    // the parsing.
    if (record.signalPath >= 3) {
        Log(m_handleId,
            "%s: [Remedy] Set signal path to 0, since parse testcase signal path %d >= 3",
            Qualified(kName).c_str(), record.signalPath);
        record.signalPath = 0;
    }
    Log(m_handleId, "=== 5: Parse [Common] TX Bandwidth ===");
    // Slots without a bandwidth keep 255. The copy below takes no more than the array holds, so
    // further bandwidths in the file are dropped without a message.
    record.measurementBandwidth.fill(255);
    std::vector<uint8_t> bandwidths;
    Compatibility(kName).ParseMeasurementBandwidth(section.c_str(), true, false, bandwidths);
    std::copy_n(bandwidths.begin(), std::min(bandwidths.size(), record.measurementBandwidth.size()),
                record.measurementBandwidth.begin());
}

// Reads the uplink frequency and bandwidths and then either the step or the sweep command. The
// choice hangs on the operation read by ParseCommonTestCaseConfig.
void CLteNsftDelegator::ParseTxTestCaseConfig(const std::string& section, LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseTxTestCaseConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    CLteNsftCfgCompatibilityAgent& agent = Compatibility(kName);
    Log(m_handleId, "=== 0: Parse [TX Test] Uplink Frequency ===");
    record.tx.ulFrequency =
        static_cast<uint16_t>(agent.GetFrequencyIn100Khz(section.c_str(), true));
    Log(m_handleId, "=== 1: Parse [TX Test] TX Bandwidth ===");
    agent.ParseTestcaseBandwidth(section.c_str(), true, false, record.tx.txBandwidthList);
    // The case's own list wins; the common section is asked only when the case names no bandwidth.
    if (record.tx.txBandwidthList.empty()) {
        agent.ParseMeasurementBandwidth(rows::kCommonSection, true, true, record.tx.txBandwidthList,
                                        true);
    }
    // Any operation other than 0 counts as sweeping and is stored as 1. Such a case is parsed to
    // its end and only then refused by SplitAndPushBackTestCase.
    if (record.measurementOperation != 0) {
        Log(m_handleId, "=== 2: Parse [TX Test] Measurement Operation (1:sweeping) ===");
        record.tx.txMeasurementOperation = 1;
        Log(m_handleId, "=== 3: Parse [TX Test] Sweep Command ===");
        ParseTxTestCaseConfigSweepCommand(section, record);
    } else {
        Log(m_handleId, "=== 2: Parse [TX Test] Measurement Operation (0:step by step) ===");
        record.tx.txMeasurementOperation = 0;
        Log(m_handleId, "=== 3: Parse [TX Test] Step Command ===");
        ParseTxTestCaseConfigStepCommand(section, record);
    }
}

// Reads the parallel lists of the Tx steps. n starts as the number of powers and can only shrink,
// each shorter list cutting it further. The power and check lists may stay longer than the final
// count, so readers must go by stepCount and not by the size of those lists.
void CLteNsftDelegator::ParseTxTestCaseConfigStepCommand(const std::string& section,
                                                         LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseTxTestCaseConfigStepCommand";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    LteNsftTxStepCommand& step = record.tx.step;
    Log(m_handleId, "=== 0: Parse [TX Step Cmd] Uplink Power ===");
    char key[kKeyBufferSize] = {};
    // The name of the power key is not fixed but comes from the compatibility agent, so the row is
    // built around the key it returns.
    Compatibility(kName).GetUplinkPowerKey(section.c_str(), key, sizeof key);
    const ConfigRow powerRow = Row(rows::kUplinkPower, section, key);
    std::string text = reader.Raw(powerRow, nullptr);
    // The word "max" asks for the route's own maximum power. It cannot be parsed as a number, so
    // it is swapped for a marker value, but only on a target that can be asked for that maximum;
    // "max,10" is then read as 999 and 10.
    if (text.find("max") != std::string::npos) {
        if (!AdjustedPower(kName).IsPerRouteMaxPrfQuerySupported()) {
            LogError(
                m_handleId,
                "%s: [Fail] Target doesn't support max_prf for Uplink Power with Max Power (dBm)",
                Qualified(kName).c_str());
            Fail(kName, 4004, "support_per_route_max_prf_query");
        }
        text = Replaced(text, "max", "999");
        Log(m_handleId, "[Uplink Power with Max Power (dBm)]: %s", text.c_str());
    } else {
        Log(m_handleId, "[Uplink Power (dBm)]: %s", text.c_str());
    }
    // The marker of the route's maximum lies outside the powers a phone takes: it passes
    // apart from the range.
    for (const double power : Numbers(reader, powerRow, text, rows::kMaxPowerMarker)) {
        step.power.push_back(static_cast<float>(power));
    }
    size_t n = step.power.size();
    // Checked on the full power list, before a shorter list can cut n. From here on n fits the
    // one-byte step count.
    if (n > kMaxStepCount) {
        reader.Refuse(powerRow, nullptr, text, "more than 255 Tx steps do not fit the step count");
    }

    Log(m_handleId, "=== 1: Parse [TX Step Cmd] TX Test Bit Map ===");
    // Ties each key to its default value and to the member that takes its bits, so one loop can
    // read all the maps. A new check needs only another entry.
    struct BitMap {
        const char* key;
        int value;
        std::vector<bool> LteNsftTxStepCommand::*bits;
    };
    static const BitMap kBitMaps[] = {
        {"Tx Power Test Bit Map", 1, &LteNsftTxStepCommand::txPowerCheck},
        {"EVM Test Bit Map", 1, &LteNsftTxStepCommand::evmCheck},
        {"ACLR Test Bit Map", 1, &LteNsftTxStepCommand::aclrCheck},
        {"SEM Test Bit Map", 1, &LteNsftTxStepCommand::semCheck},
        {"OBW Test Bit Map", 0, &LteNsftTxStepCommand::obwCheck},
        {"Flatness Test Bit Map", 1, &LteNsftTxStepCommand::flatnessCheck},
        {"Gain Error Test Bit Map", 1, &LteNsftTxStepCommand::gainErrorCheck},
        {"Phase Error Test Bit Map", 1, &LteNsftTxStepCommand::phaseErrorCheck},
    };
    for (const BitMap& map : kBitMaps) {
        // The default text is built with the current n, so an absent map changes nothing while a
        // short one cuts the steps. With five powers and an EVM map of three entries n becomes 3,
        // and the defaults after it are built for three steps; the Tx power map read before it
        // keeps its entries.
        n = std::min(n, ParseTestBitMap(section, map.key, step.*map.bits,
                                        BuildRepeatedValueText(map.value, n)));
    }

    Log(m_handleId, "=== 2: Parse [TX Step Cmd] MCS Mode ===");
    const ConfigRow mcsRow = Row(rows::kUplinkMcs, section);
    // With orders, each entry is converted to the modulation code. With two orders and five steps,
    // steps 0 and 1 take theirs and the other three take the modulation of the case.
    if (m_uplinkMcsOrders) {
        // Up to eight orders, each step past them at the case's own modulation: the list
        // does not shorten the steps.
        constexpr size_t kOrderEntries = 8;
        const ConfigRow ordersRow = Row(rows::kUplinkMcsOrders, section);
        const std::vector<double> orders =
            Numbers(reader, ordersRow, reader.Raw(ordersRow, nullptr));
        for (size_t i = 0; i < n; ++i) {
            step.mcsMode.push_back(i < std::min(orders.size(), kOrderEntries)
                                       ? m_utility.ConvertMcs2Enum(static_cast<int32_t>(orders[i]))
                                       : record.mcsMode);
        }
    } else if (Cfg() != nullptr && Cfg()->KeyExists(section.c_str(), rows::kUplinkMcs.key)) {
        // Here the numbers are stored as they stand, without conversion, and unlike the orders
        // above a short list does cut the steps.
        const std::vector<double> mcs = Numbers(reader, mcsRow, reader.Raw(mcsRow, nullptr));
        n = std::min(n, mcs.size());
        for (size_t i = 0; i < n; ++i) {
            step.mcsMode.push_back(static_cast<uint8_t>(mcs[i]));
        }
    } else {
        // Without either key, every step runs at the modulation of the case.
        step.mcsMode.assign(n, record.mcsMode);
    }

    Log(m_handleId, "=== 3: Parse [TX Step Cmd] RB Offset ===");
    const ConfigRow offsetRow = Row(rows::kRbOffset, section);
    const std::vector<double> offsets = Numbers(
        reader, offsetRow, reader.Raw(offsetRow, nullptr, BuildRepeatedValueText(0, n).c_str()));
    n = std::min(n, offsets.size());
    for (size_t i = 0; i < n; ++i) {
        step.rbOffset.push_back(
            static_cast<int8_t>(static_cast<uint8_t>(static_cast<int32_t>(offsets[i]))));
    }

    Log(m_handleId, "=== 4: Parse [TX Step Cmd] RB Length ===");
    const ConfigRow lengthRow = Row(rows::kRbLength, section);
    const std::string lengthText = reader.Raw(lengthRow, nullptr);
    // The text must match exactly. Each step then gets 255 in place of a length, and n stays as it
    // is; any other text is read as a list and can still shorten the steps.
    if (lengthText == "FULL RB") {
        step.rbLength.assign(n, 255);
    } else {
        const std::vector<double> lengths = Numbers(reader, lengthRow, lengthText);
        n = std::min(n, lengths.size());
        for (size_t i = 0; i < n; ++i) {
            step.rbLength.push_back(static_cast<uint8_t>(static_cast<int32_t>(lengths[i])));
        }
    }
    // Lists read before a shorter one keep their entries; these three hold exactly n.
    step.mcsMode.resize(std::min(step.mcsMode.size(), n));
    step.rbOffset.resize(std::min(step.rbOffset.size(), n));

    Log(m_handleId, "=== 5: Parse [TX Step Cmd] Step Count (%d) ===", static_cast<int>(n));
    step.stepCount = static_cast<uint8_t>(n);
    Log(m_handleId, "=== 6: Parse [TX Step Cmd] Power High Delta ===");
    // Both delta lists are built last because they are sized to the final number of steps.
    ParseDelta(section, record, true, step.powerDeltaHigh, n);
    Log(m_handleId, "=== 7: Parse [TX Step Cmd] Power Low Delta ===");
    ParseDelta(section, record, false, step.powerDeltaLow, n);
}

// Finds the allowed deviation of the power for each step, for the upper or the lower side. It
// looks in three places and takes the first that has a value: the case's own key, the band's key
// in the common section, and the common margin. The list is expected to be empty on entry, since
// the first source appends to it.
void CLteNsftDelegator::ParseDelta(const std::string& section, const LteNsftTestCase& record,
                                   bool upper, std::vector<float>& deltas, size_t steps) {
    static constexpr char kName[] = "ParseTxTestCaseConfigStepCommand";
    ConfigReader reader = Reader(kName);
    CLteNsftCfgCompatibilityAgent& agent = Compatibility(kName);
    char key[kKeyBufferSize] = {};
    if (agent.GetUplinkPowerMarginUpperLowerKey(section.c_str(), key, sizeof key, upper)) {
        const ConfigRow row = Row(rows::kCaseMargin, section, key);
        const std::vector<double> values = Numbers(reader, row, reader.Raw(row, nullptr));
        // A key without a number has no last value to repeat: the band's or the common
        // margin stands instead, so every step still has its margin.
        if (!values.empty()) {
            for (const double value : values) {
                deltas.push_back(static_cast<float>(value));
            }
            // A short list is filled up with its last value: 2 and 1.5 for four steps become 2,
            // 1.5, 1.5, 1.5. A list longer than the steps keeps its extra entries.
            while (deltas.size() < steps) {
                deltas.push_back(deltas.back());
            }
            return;
        }
    }
    const ConfigRow& bandRow = upper ? rows::kBandDeltaHigh : rows::kBandDeltaLow;
    const std::string band = std::to_string(record.band);
    const std::string bandKey = ConfigKeyName(bandRow, band.c_str());
    // The band's key is tested for existence first, so that a band without one goes on to the
    // common margin. A band index of 64 or more skips this source altogether.
    if (record.bandIndex < 64 && Cfg() != nullptr &&
        Cfg()->KeyExists(rows::kCommonSection, bandKey.c_str())) {
        deltas.assign(steps, static_cast<float>(reader.Real(bandRow, band.c_str())));
        return;
    }
    agent.GetUplinkPowerMarginKey(rows::kCommonSection, key, sizeof key);
    deltas.assign(steps, static_cast<float>(reader.Real(WithKey(rows::kCommonMargin, key))));
}

// Reads a sweep as start, end and step, from which the number of points is worked out. The check
// setting applies to the whole sweep, so only the first entry of the bit map counts.
void CLteNsftDelegator::ParseTxTestCaseConfigSweepCommand(const std::string& section,
                                                          LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseTxTestCaseConfigSweepCommand";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    LteNsftTxSweepCommand& sweep = record.tx.sweep;
    Log(m_handleId, "=== 0: Parse [TX Sweep Cmd] TX Test Bit Map ===");
    std::vector<bool> bits;
    ParseTestBitMap(section, "Tx Power Test Bit Map", bits, "1");
    // A map without a number judges the power, as the default map would.
    sweep.txPowerCheck = bits.empty() ? true : static_cast<bool>(bits.front());
    Log(m_handleId, "=== 1: Parse [TX Sweep Cmd] RB Offset ===");
    sweep.rbOffset1 = reader.LowByte(Row(rows::kSweepRbOffset1, section));
    sweep.rbOffset2 = reader.LowByte(Row(rows::kSweepRbOffset2, section));
    Log(m_handleId, "=== 2: Parse [TX Sweep Cmd] RB Length ===");
    sweep.rbLength1 = reader.LowByte(Row(rows::kSweepRbLength1, section));
    sweep.rbLength2 = reader.LowByte(Row(rows::kSweepRbLength2, section));
    Log(m_handleId, "=== 3: Parse [TX Sweep Cmd] RB Change Step ===");
    sweep.rbChangeStepNumber = reader.LowByte(Row(rows::kSweepRbChangeStep, section));
    Log(m_handleId, "=== 4: Parse [TX Sweep Cmd] Uplink Power ===");
    sweep.startPower = static_cast<float>(reader.Real(Row(rows::kSweepStartUplink, section)));
    sweep.endPower = static_cast<float>(reader.Real(Row(rows::kSweepEndUplink, section)));
    // Kept in a variable because SweepPoints needs it too: too many points are refused on this
    // key.
    const ConfigRow stepRow = Row(rows::kSweepStepUplink, section);
    sweep.stepPower = static_cast<float>(reader.Real(stepRow));
    const size_t points = SweepPoints(m_handleId, reader, stepRow, Qualified(kName),
                                      sweep.startPower, sweep.stepPower, sweep.endPower);
    Log(m_handleId, "=== 5: Parse [TX Sweep Cmd] Step Count (%d) ===", static_cast<int>(points));
    // The narrowing loses nothing, since SweepPoints refuses anything above 255.
    sweep.stepCount = static_cast<uint8_t>(points);
}

// Reads the receive side of a case: frequency, bandwidths, desense and sensitivity settings, and
// then the step or the sweep command, chosen by the same operation as on the Tx side.
void CLteNsftDelegator::ParseRxTestCaseConfig(const std::string& section, LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseRxTestCaseConfig";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    CLteNsftCfgCompatibilityAgent& agent = Compatibility(kName);
    LteNsftRxTestConfig& rx = record.rx;
    Log(m_handleId, "=== 0: Parse [RX Test] Downlink Frequency ===");
    rx.dlFrequency = static_cast<uint16_t>(agent.GetFrequencyIn100Khz(section.c_str(), false));
    Log(m_handleId, "=== 1: Parse [RX Test] RX Measurement Bandwidth ===");
    std::vector<uint8_t> measurement;
    agent.ParseMeasurementBandwidth(section.c_str(), false, true, measurement);
    // A key without a usable number measures in 5 MHz, the single default.
    rx.rxMeasurementBandwidth = measurement.empty() ? 2 : measurement.front();
    Log(m_handleId, "=== 2: Parse [RX Test] RX Bandwidth ===");
    agent.ParseTestcaseBandwidth(section.c_str(), false, false, rx.rxBandwidthList);
    // As on the Tx side, the common section fills in only when the case itself names no bandwidth.
    // An Rx list that is still empty afterwards makes the RX checks judge the case at every
    // bandwidth.
    if (rx.rxBandwidthList.empty()) {
        agent.ParseMeasurementBandwidth(rows::kCommonSection, false, true, rx.rxBandwidthList,
                                        true);
    }
    Log(m_handleId, "=== 3: Parse [RX Test] Desense Setting ===");
    rx.desenseRssiPower = static_cast<float>(reader.Real(Row(rows::kDesenseRssiPower, section)));
    rx.desenseSensitivityPower =
        static_cast<float>(reader.Real(Row(rows::kDesenseSensitivityPower, section)));
    rx.desenseRbOffset = reader.LowByte(Row(rows::kDesenseRbOffset, section));
    rx.desenseRbLength = reader.LowByte(Row(rows::kDesenseRbLength, section));
    rx.desenseMcs = reader.LowByte(Row(rows::kDesenseMcs, section));
    Log(m_handleId, "=== 4: Parse [RX Test] Sensitivity Setting ===");
    // The order is a contract with CheckSensitivityResult, which reads entries 0 and 1 as upper
    // limits of RXM and RXD and entries 2 and 3 as their lower limits.
    const ConfigRow* const kSensitivity[4] = {&rows::kMaxSensitivity, &rows::kDrxMaxSensitivity,
                                              &rows::kMinSensitivity, &rows::kDrxMinSensitivity};
    for (size_t i = 0; i < 4; ++i) {
        // The value of the row's own section is read first and serves as the default for the case,
        // so a case needs to name only the limits in which it differs.
        const double common = reader.Real(*kSensitivity[i]);
        rx.sensitivity[i] = reader.Real(Row(*kSensitivity[i], section), nullptr, common);
    }
    rx.sensitivity[4] = reader.Real(Row(rows::kSfftSensitivityPower, section));
    if (record.measurementOperation != 0) {
        Log(m_handleId, "=== 5: Parse [RX Test] Sweep Command ===");
        ParseRxTestCaseConfigSweepCommand(section, record);
    } else {
        Log(m_handleId, "=== 5: Parse [RX Test] Step Command ===");
        ParseRxTestCaseConfigStepCommand(section, record);
    }
}

// Reads the downlink powers in one of four layouts, told apart by the keys that are present. The
// first three keep a power list per path, per measurement or both. The last one has a single list
// plus bit maps and is the only one that fills bothBothPower, by which the RX checks recognise it.
void CLteNsftDelegator::ParseRxTestCaseConfigStepCommand(const std::string& section,
                                                         LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseRxTestCaseConfigStepCommand";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    LteNsftRxStepCommand& s = record.rx.step;
    Log(m_handleId, "=== 0: Parse [RX Step Cmd] Downlink Power ===");
    s.stepCount = 0;
    const auto has = [&](const char* key) {
        return Cfg() != nullptr && Cfg()->KeyExists(section.c_str(), key);
    };
    const auto anyOf = [&](std::initializer_list<const char*> keys) {
        return std::any_of(keys.begin(), keys.end(), has);
    };
    // The layout's total goes to a one-byte count: more than 255 steps are refused.
    const auto total = [&](std::initializer_list<uint8_t> counts, const char* key) {
        // Added up in a wider type, because four lists of up to 255 steps can reach 1020 and a
        // one-byte sum would wrap before the limit is tested.
        unsigned sum = 0;
        for (const uint8_t c : counts) {
            sum += c;
        }
        if (sum > kMaxStepCount) {
            const ConfigRow row = Row(rows::kRxPowerList, section, key);
            reader.Refuse(row, nullptr, reader.Raw(row, nullptr),
                          "the Rx steps of the test case add up to more than 255");
        }
        s.stepCount = static_cast<uint8_t>(sum);
    };
    // A layout with powers per path needs reports per path, so the common setting must be on. With
    // it off the parsing fails with the section and key named, instead of running with a
    // mismatched setup.
    const auto requireSeparateReport = [&]() {
        if (!reader.Flag(rows::kSeparateRxmRxdReport)) {
            Log(m_handleId,
                "%s [Failed Cause] RX power step separate RXM/RXD, but didn't set [LTE NSFT Common "
                "Settings] Key:(Separate Rxm Rxd Report) to true, please modify config file",
                Qualified(kName).c_str());
            Fail(kName, 1002,
                 ErrorDetailSectionKeywordValue(rows::kCommonSection,
                                                rows::kSeparateRxmRxdReport.key, "false"));
        }
    };
    static constexpr char kMainBer[] = "Main Path Downlink BER Power (dBm)";
    static constexpr char kDivBer[] = "Div Path Downlink BER Power (dBm)";
    static constexpr char kMainRssi[] = "Main Path Downlink RSSI Power (dBm)";
    static constexpr char kDivRssi[] = "Div Path Downlink RSSI Power (dBm)";
    static constexpr char kMain[] = "Main Path Downlink Power (dBm)";
    static constexpr char kDiv[] = "Div Path Downlink Power (dBm)";
    static constexpr char kBer[] = "Downlink BER Power (dBm)";
    static constexpr char kRssi[] = "Downlink RSSI Power (dBm)";
    // The layouts are tried from the most detailed to the plainest, and one matching key decides.
    // With "Main Path Downlink BER Power (dBm)" present, a plain "Downlink Power (dBm)" in the
    // same section is not read. The keys of the chosen layout that are absent give empty lists.
    if (anyOf({kMainBer, kDivBer, kMainRssi, kDivRssi})) {
        Log(m_handleId,
            "=== 1: Parse [RX Step Cmd] Downlink Power (separate RXM/RXD, separate BER/RSSI) ===");
        ParseRxPowerList(section, kMainBer, s.berRxmCount, s.berRxmPower);
        ParseRxPowerList(section, kDivBer, s.berRxdCount, s.berRxdPower);
        ParseRxPowerList(section, kMainRssi, s.rssiRxmCount, s.rssiRxmPower);
        ParseRxPowerList(section, kDivRssi, s.rssiRxdCount, s.rssiRxdPower);
        total({s.berRxmCount, s.berRxdCount, s.rssiRxmCount, s.rssiRxdCount}, kMainBer);
        requireSeparateReport();
    } else if (anyOf({kMain, kDiv})) {
        Log(m_handleId, "=== 1: Parse [RX Step Cmd] Downlink Power (separate RXM/RXD) ===");
        ParseRxPowerList(section, kMain, s.bothRxmCount, s.bothRxmPower);
        ParseRxPowerList(section, kDiv, s.bothRxdCount, s.bothRxdPower);
        total({s.bothRxmCount, s.bothRxdCount}, kMain);
        requireSeparateReport();
    } else if (anyOf({kBer, kRssi})) {
        Log(m_handleId, "=== 1: Parse [RX Step Cmd] Downlink Power (separate BER/RSSI) ===");
        ParseRxPowerList(section, kBer, s.berBothCount, s.berBothPower);
        ParseRxPowerList(section, kRssi, s.rssiBothCount, s.rssiBothPower);
        // This layout does not split the paths, so it works without the separate report setting.
        total({s.berBothCount, s.rssiBothCount}, kBer);
    } else {
        Log(m_handleId, "=== 1: Parse [RX Step Cmd] Downlink Power (old version + bitmap) ===");
        std::vector<float> powers;
        uint8_t count = 0;
        ParseRxPowerList(section, "Downlink Power (dBm)", count, powers);
        // m follows the shortest list just as n does for the Tx steps. Each map holds at least the
        // final m entries, which keeps the indexing in the loop below within range.
        size_t m = powers.size();
        std::vector<bool> ber, rsrp, rsrq, rssi;
        m = std::min(
            m, ParseTestBitMap(section, "BER Test Bit Map", ber, BuildRepeatedValueText(1, m)));
        m = std::min(
            m, ParseTestBitMap(section, "RSRP Test Bit Map", rsrp, BuildRepeatedValueText(1, m)));
        m = std::min(
            m, ParseTestBitMap(section, "RSRQ Test Bit Map", rsrq, BuildRepeatedValueText(1, m)));
        m = std::min(
            m, ParseTestBitMap(section, "RSSI Test Bit Map", rssi, BuildRepeatedValueText(1, m)));
        for (size_t i = 0; i < m; ++i) {
            if (!(ber[i] || rsrp[i] || rsrq[i] || rssi[i])) {
                continue;  // a step that checks nothing is not run
            }
            // The four maps and the powers grow together, so one index means the same step in all
            // of them. With powers -60, -85 and -100 and all bits of the middle one 0, two steps
            // remain and index 1 is -100 in every list. The RX checks look up their bits by this
            // position.
            s.berCheck.push_back(ber[i]);
            s.rsrpCheck.push_back(rsrp[i]);
            s.rsrqCheck.push_back(rsrq[i]);
            s.rssiCheck.push_back(rssi[i]);
            s.bothBothPower.push_back(powers[i]);
        }
        // Fits the byte, because ParseRxPowerList has already refused more than 255 powers and
        // steps are only dropped here.
        s.stepCount = static_cast<uint8_t>(s.bothBothPower.size());
    }
    std::vector<bool> snr;
    ParseTestBitMap(section, "SNR Test Bit Map", snr, "1");
    // Only the first entry counts and it holds for the whole case; CheckSensitivityResult writes
    // nothing when it is off. A map without a number leaves the record's own setting in place.
    if (!snr.empty()) {
        record.rx.snrCheck = snr.front();
    }
    Log(m_handleId, "=== 2: Parse [RX Step Cmd] Step Count (%d) ===", s.stepCount);
}

// Reads a downlink sweep in the same way as the uplink one: one switch per check for the whole
// sweep, then start, end and step, with the number of points derived from them.
void CLteNsftDelegator::ParseRxTestCaseConfigSweepCommand(const std::string& section,
                                                          LteNsftTestCase& record) {
    static constexpr char kName[] = "ParseRxTestCaseConfigSweepCommand";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    LteNsftRxSweepCommand& sweep = record.rx.sweep;
    Log(m_handleId, "=== 0: Parse [RX Sweep Cmd] RX Test Bit Map ===");
    const auto first = [&](const char* key) {
        std::vector<bool> bits;
        ParseTestBitMap(section, key, bits, "1");
        // A map that is present but holds no number counts as switched on, the same as an absent
        // one with its default of "1".
        return bits.empty() ? true : static_cast<bool>(bits.front());
    };
    sweep.berCheck = first("BER Test Bit Map");
    sweep.rsrpCheck = first("RSRP Test Bit Map");
    sweep.rsrqCheck = first("RSRQ Test Bit Map");
    sweep.rssiCheck = first("RSSI Test Bit Map");
    Log(m_handleId, "=== 1: Parse [RX Sweep Cmd] Downlink Power ===");
    sweep.startPower = static_cast<float>(reader.Real(Row(rows::kSweepStartDownlink, section)));
    sweep.endPower = static_cast<float>(reader.Real(Row(rows::kSweepEndDownlink, section)));
    const ConfigRow stepRow = Row(rows::kSweepStepDownlink, section);
    sweep.stepPower = static_cast<float>(reader.Real(stepRow));
    const size_t points = SweepPoints(m_handleId, reader, stepRow, Qualified(kName),
                                      sweep.startPower, sweep.stepPower, sweep.endPower);
    sweep.stepCount = static_cast<uint8_t>(points);
}

// Hands the finished record to SplitTestCase and appends the segments it returns, so the list may
// end up with a different number of entries than there are sections.
void CLteNsftDelegator::SplitAndPushBackTestCase(const LteNsftTestCase& record,
                                                 std::vector<LteNsftTestCase>& list) {
    if (record.measurementOperation != 0) {
        // A sweep has no step commands, so it would make no segment and silently never run.
        char section[64];
        // The section name is rebuilt from the case's index, which counts from 1 like the names,
        // so that the refusal points to the case's own key.
        std::snprintf(section, sizeof section, rows::kTestCaseSection, record.testCaseIndex);
        Reader("SplitAndPushBackTestCase")
            .Refuse(Row(rows::kMeasurementOperation, section), nullptr,
                    std::to_string(record.measurementOperation),
                    "the segmented tests run step by step only: a sweeping case would never run");
    }
    for (LteNsftTestCase& segment : SplitTestCase(m_handleId, record)) {
        // The segments belong to the returned container, which is dropped after the loop, so they
        // are moved instead of copied with all their lists.
        list.push_back(std::move(segment));
    }
}

void CLteNsftDelegator::PrintTestCaseList(const std::vector<LteNsftTestCase>& list) const {
    // The namespace has to be spelled out: inside the class the plain name finds this member first
    // and hides the free function of the same name.
    QUORCalibrationLibrary::PrintTestCaseList(m_handleId, list);
}

}  // namespace QUORCalibrationLibrary
