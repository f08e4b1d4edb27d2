#include "nsft/tas/tas_list_settings.h"

#include <cmath>
#include <cstdio>

namespace QUORCalibrationLibrary {
namespace {

// Why the range: a sub-action's time goes to the phone as a 16-bit count of milliseconds,
// and a negative time has no meaning.
constexpr double kMaxSubActionMs = 65535.0;

constexpr ConfigRow Timing(const char* key, const char* description) {
    return ConfigRow{"", key, ConfigKind::kReal, "ms", 0, kMaxSubActionMs, "0", description};
}

// clang-format off
constexpr ConfigRow kSwitchFrequency = Timing(
    "TAS List Mode Timing Info Sub Action Switch Frequency", "the phone's frequency change");
constexpr ConfigRow kSwitchRoute = Timing(
    "TAS List Mode Timing Info Sub Action Switch Route", "the phone's route change");
constexpr ConfigRow kStop = Timing(
    "TAS List Mode Timing Info Sub Action Stop", "the phone's test stop");
constexpr ConfigRow kTxStart = Timing(
    "TAS List Mode Timing Info Sub Action Tx Start", "the phone's uplink start");
constexpr ConfigRow kTxUpdate = Timing(
    "TAS List Mode Timing Info Sub Action Tx Update", "the phone's uplink update");
constexpr ConfigRow kRxRssiStart = Timing(
    "TAS List Mode Timing Info Sub Action Rx Rssi Start", "the phone's RSSI measurement start");
constexpr ConfigRow kRxRssiUpdate = Timing(
    "TAS List Mode Timing Info Sub Action Rx Rssi Update", "the phone's RSSI measurement update");
constexpr ConfigRow kRxRssiResetCounter = Timing(
    "TAS List Mode Timing Info Sub Action Rx Rssi Reset Counter", "the phone's report reset");
constexpr ConfigRow kRxRssiGetReport = Timing(
    "TAS List Mode Timing Info Sub Action Rx Rssi Get Report", "the phone's report read");
constexpr ConfigRow kSwitchTasState = Timing(
    "TAS List Mode Timing Info Sub Action Switch Tas State", "the phone's TAS state switch");
constexpr ConfigRow kOtfcOffset{
    "", "Otfc Tx Step Offset", ConfigKind::kInteger, "ms", 0, kMaxSubActionMs, "0",
    "what an on-the-fly DPD adds to each Tx step"};
// Why the range: a u8 flag; any value but 0 puts NR TDD steps in burst slots.
constexpr ConfigRow kBurstMode{
    "", "Enable Burst Mode", ConfigKind::kInteger, "", 0, 255, "0",
    "NR TDD Tx steps in the burst slot configuration"};
// Why the range: the phone's and the instrument's records carry the count in one byte; a
// larger count would reach them cut short, so it is refused (mends a silently truncated count).
constexpr ConfigRow kRxMeasurementCount{
    "", "RX Measurement Count", ConfigKind::kInteger, "", 0, 255, "1",
    "the RSSI samples each list-mode Rx step measures"};
// clang-format on

}  // namespace

TasListSettings ReadTasListSettings(ConfigReader& reader, const char* section,
                                    const ListModeTimingInfo& defaults, bool otfc) {
    TasListSettings out;
    auto count = [&reader, section](const ConfigRow& row) {
        return static_cast<uint32_t>(reader.Integer(InSection(row, section)));
    };
    out.limits.maxSyncTxSteps = count(tas_list_rows::kMaxTxStepInSync);
    out.limits.maxSyncRxSteps = count(tas_list_rows::kMaxRxStepInSync);
    out.limits.maxSyncTimeMs = count(tas_list_rows::kTotalTimeInSync);

    auto ms = [&reader, section](const ConfigRow& row, float fallback) {
        return static_cast<float>(reader.Real(InSection(row, section), nullptr, fallback));
    };
    TasListTiming& t = out.timing;
    t.switchFrequency = ms(kSwitchFrequency, defaults.freqSwitchTime);
    t.switchRoute = ms(kSwitchRoute, defaults.routeSwitchTime);
    t.stop = ms(kStop, defaults.stopTime);
    t.txStart = ms(kTxStart, defaults.txStartTime);
    t.txUpdate = ms(kTxUpdate, defaults.txUpdateTime);
    t.rxRssiStart = ms(kRxRssiStart, defaults.rxRssiStartTime);
    t.rxRssiUpdate = ms(kRxRssiUpdate, defaults.rxRssiUpdateTime);
    t.rxRssiResetCounter = ms(kRxRssiResetCounter, defaults.rxRssiResetCounterTime);
    t.rxRssiGetReport = ms(kRxRssiGetReport, defaults.rxRssiGetReportTime);
    t.switchTasState = ms(kSwitchTasState, defaults.tasSwitchTime);
    t.otfcOffset = static_cast<uint16_t>(
        reader.Integer(InSection(kOtfcOffset, section), nullptr, defaults.otfcTxStepTimeOffset));
    t.otfc = otfc;
    out.burstMode = reader.Integer(InSection(kBurstMode, section)) != 0;
    out.rxMeasCount = static_cast<uint8_t>(reader.Integer(InSection(kRxMeasurementCount, section)));
    if (otfc) {
        t.txStart = static_cast<float>(t.txStart + t.otfcOffset);
        t.txUpdate = static_cast<float>(t.txUpdate + t.otfcOffset);
    }
    // Each instrument step carries its width, the sum of the times it spans, in 16 bits of ms:
    // a sum past them has no width to send. The widest steps of either RAT are judged; the
    // refusal names the step's own time.
    const struct {
        const ConfigRow& row;
        double widthMs;
    } widths[] = {
        {kTxStart, t.txStart},
        {kTxUpdate, static_cast<double>(t.txUpdate) + t.switchTasState + t.switchRoute},
        {kRxRssiStart, static_cast<double>(t.rxRssiResetCounter) + t.rxRssiStart +
                           t.rxRssiGetReport + t.switchTasState},
        {kRxRssiUpdate, static_cast<double>(t.rxRssiResetCounter) + t.rxRssiUpdate +
                            t.rxRssiGetReport + t.switchRoute + t.switchTasState},
    };
    for (const auto& w : widths) {
        if (std::trunc(w.widthMs) > kMaxSubActionMs) {
            const ConfigRow row = InSection(w.row, section);
            reader.Refuse(row, nullptr, reader.Raw(row, nullptr),
                          "a step of " + ConfigNumberText(w.widthMs) +
                              " ms, past the 65535 ms its width holds");
        }
    }
    return out;
}

std::vector<std::string> TasArrangementLines(const TasArrangementInputs& in,
                                             const TasListSettings& settings,
                                             const ListModeTimingInfo& defaults) {
    std::vector<std::string> lines;
    char text[160];
    const auto count = [&](const char* format, uint32_t value) {
        std::snprintf(text, sizeof text, format, value);
        lines.emplace_back(text);
    };
    const auto timing = [&](const char* format, float fallback, float value) {
        std::snprintf(text, sizeof text, format, static_cast<double>(fallback),
                      static_cast<double>(value));
        lines.emplace_back(text);
    };
    const TasListLimits& l = settings.limits;
    const TasListTiming& t = settings.timing;
    lines.emplace_back(in.lte ? "----- Arrangement & Timing Info -----"
                              : "----- Arrangement Info -----");
    count("isBroadcast = %d", l.rxBroadcast ? 1 : 0);
    count("isNeedSamePort = %d", in.switchPortInSequence ? 0 : 1);
    count("isNeedSameWaveform = %d", in.changeWaveformInSequence ? 0 : 1);
    count("maxInstTotalTime (ms) = %u", in.maxInstTimeMs);
    count("maxInstTotalStepCount = %u", l.maxInstSteps);
    count("maxInstTxStepCount = %u", l.maxInstTxSteps);
    count("maxInstRxStepCount = %u", l.maxInstRxSteps);
    count("maxDutTxStepCountInOneSync = %u", l.maxSyncTxSteps);
    count("maxDutRxStepCountInOneSync = %u", l.maxSyncRxSteps);
    count("maxDutTotalTimeInOneSync (ms) = %u", l.maxSyncTimeMs);
    lines.emplace_back("----------------------------");
    lines.emplace_back("----- Timing Info -----");
    if (!in.lte) {
        lines.emplace_back("- Key (ms) = Default Time / Config Time -");
    }
    timing("stopTime (default %.1f) = %.1f ms", defaults.stopTime, t.stop);
    timing("txStartTime (default %.1f) = %.1f ms", defaults.txStartTime, t.txStart);
    timing("txUpdateTime (default %.1f) = %.1f ms", defaults.txUpdateTime, t.txUpdate);
    timing("rxRssiStartTime (default %.1f) = %.1f ms", defaults.rxRssiStartTime, t.rxRssiStart);
    timing("freqSwitchTime (default %.1f) = %.1f ms", defaults.freqSwitchTime, t.switchFrequency);
    timing("routeSwitchTime (default %.1f) = %.1f ms", defaults.routeSwitchTime, t.switchRoute);
    timing("tasSwitchTime (default %.1f) = %.1f ms", defaults.tasSwitchTime, t.switchTasState);
    lines.emplace_back("----------------------------");
    return lines;
}

}  // namespace QUORCalibrationLibrary
