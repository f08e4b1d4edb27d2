#include "nsft/lte/lte_nsft_base_test_case.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_nsft_rows;
using namespace lte_nsft_base;

constexpr char kPerTestCase[] = "QUORCalibrationLibrary::CLteNsftClass::ParsePerTestCaseConfig";

constexpr const char* kTxMapKeys[7] = {"Tx Power Test Bit Map",   "EVM Test Bit Map",
                                       "ACLR Test Bit Map",       "SEM Test Bit Map",
                                       "Flatness Test Bit Map",   "Gain Error Test Bit Map",
                                       "Phase Error Test Bit Map"};
constexpr const char* kRxMapKeys[4] = {"BER Test Bit Map", "RSRP Test Bit Map", "RSRQ Test Bit Map",
                                       "RSSI Test Bit Map"};

struct CaseReader {
    ConfigReader& reader;
    const LteNsftBaseCaseSources& from;
    const std::string section;
    CQuorErrorStatus& status;

    ConfigRow Row(const ConfigRow& row, const char* key = nullptr) const {
        const ConfigRow placed = InSection(row, section.c_str());
        return key != nullptr ? WithKey(placed, key) : placed;
    }

    [[noreturn]] void Fail(const std::string& detail) const {
        status.SetError(1002, detail.c_str());
        LogError(from.logId, "%s() %s", kPerTestCase, status.GetStatusText());
        throw status;
    }

    // A bit map: 1 for every non-zero number, at most `maximum` entries.
    template <size_t N>
    size_t BitMap(const char* key, std::array<uint8_t, N>& out, const char* fallback) const {
        const std::vector<int32_t> values =
            reader.IntegerList(Row(rows::kBitMap, key), nullptr, N, fallback);
        for (size_t i = 0; i < values.size(); ++i) {
            out[i] = values[i] != 0 ? 1 : 0;
        }
        return values.size();
    }

    void Margin(LteNsftBaseTestCase& c, bool upper) const {
        char key[100];
        const bool present =
            from.agent->GetUplinkPowerMarginUpperLowerKey(section.c_str(), key, sizeof key, upper);
        float& single = upper ? c.upperMargin : c.lowerMargin;
        auto& perStep = upper ? c.upperMargins : c.lowerMargins;
        bool& stepwise = upper ? c.upperPerStep : c.lowerPerStep;
        double value = from.common->txPowerDeltaRange;
        if (present) {
            const std::vector<double> given =
                reader.RealList(Row(rows::kCaseMargin, key), nullptr, kMaxTxSteps, "2");
            if (given.size() > 1) {
                const auto margins = ExpandStepMargins(given);
                std::copy(margins.begin(), margins.end(), perStep.begin());
                stepwise = true;
                return;
            }
            value = given.empty() ? 2.0 : given.front();
        } else if (c.bandIndex < kLteNsftBandSlots && from.common->bandDeltaPresent[c.bandIndex]) {
            value = upper ? from.common->bandDeltaHigh[c.bandIndex]
                          : from.common->bandDeltaLow[c.bandIndex];
        }
        single = static_cast<float>(value);
        perStep.fill(single);
    }

    // The points of a sweep, refused when its table cannot hold them.
    uint8_t SweepCount(uint32_t count, uint32_t maximum, const ConfigRow& stepRow,
                       double step) const {
        if (count > maximum) {
            Fail(ErrorDetailSectionKeywordValue(section.c_str(), stepRow.key, step));
        }
        return static_cast<uint8_t>(count);
    }

    void WarnUnlessConverging(double start, double step, double end) const {
        if (!SweepConverges(start, step, end)) {
            LogError(from.logId, "Start Power: %.2f -> Step: %.2f -> End Power: %.2f", start, step,
                     end);
            LogError(from.logId, "Please check the convergence!");
        }
    }

    void TxStepList(LteNsftBaseTxPart& tx) const {
        size_t count = kMaxTxSteps;
        for (size_t m = 0; m < 7; ++m) {
            count = std::min(count, BitMap(kTxMapKeys[m], tx.maps[m], "1,1,1,1,1,1,1,1"));
        }
        char key[100];
        from.agent->GetUplinkPowerKey(section.c_str(), key, sizeof key);
        int given = static_cast<int>(count);  // the agent keeps at most this many
        float powers[kMaxTxSteps] = {};
        if (from.powerAgent->ParseUplinkPower(from.cfg, section.c_str(), key, &given, powers)) {
            count = std::min(count, static_cast<size_t>(std::max(given, 0)));
        } else {
            const std::vector<double> list =
                reader.RealList(Row(rows::kUplinkPower, key), nullptr, kMaxTxSteps);
            count = std::min(count, list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                powers[i] = static_cast<float>(list[i]);
            }
        }
        std::copy(powers, powers + count, tx.uplinkPower.begin());
        const std::vector<int32_t> offsets =
            reader.IntegerList(Row(rows::kRbOffset), nullptr, kMaxTxSteps, "0,0,0,0,0,0,0,0");
        count = std::min(count, offsets.size());
        for (size_t i = 0; i < count; ++i) {
            tx.rbOffset[i] = static_cast<uint8_t>(offsets[i]);
        }
        if (reader.Raw(Row(rows::kRbLength), nullptr) == "FULL RB") {
            tx.rbLength.fill(255);
        } else {
            const std::vector<int32_t> lengths =
                reader.IntegerList(Row(rows::kRbLength), nullptr, kMaxTxSteps);
            count = std::min(count, lengths.size());
            for (size_t i = 0; i < count; ++i) {
                tx.rbLength[i] = static_cast<uint8_t>(lengths[i]);
            }
        }
        tx.stepCount = static_cast<uint8_t>(count);
    }

    void TxSweep(LteNsftBaseTxPart& tx) const {
        std::array<uint8_t, 1> map{};
        BitMap(kTxMapKeys[0], map, "1,");
        tx.maps[0][0] = map[0];
        tx.start = static_cast<float>(reader.Real(Row(rows::kSweepStartUplink)));
        tx.end = static_cast<float>(reader.Real(Row(rows::kSweepEndUplink)));
        tx.step = static_cast<float>(reader.Real(Row(rows::kSweepStepUplink)));
        tx.rbOffset1 = reader.LowByte(Row(rows::kSweepRbOffset1));
        tx.rbOffset2 = reader.LowByte(Row(rows::kSweepRbOffset2));
        tx.rbLength1 = reader.LowByte(Row(rows::kSweepRbLength1));
        tx.rbLength2 = reader.LowByte(Row(rows::kSweepRbLength2));
        tx.rbChangeStep = reader.LowByte(Row(rows::kSweepRbChangeStep));
        WarnUnlessConverging(tx.start, tx.step, tx.end);
        tx.stepCount = SweepCount(TxSweepStepCount(tx.start, tx.step, tx.end), kMaxTxSweepSteps,
                                  rows::kSweepStepUplink, tx.step);
    }

    void RxStepList(LteNsftBaseRxPart& rx) const {
        size_t count = kMaxRxSteps;
        for (size_t m = 0; m < 4; ++m) {
            count = std::min(count, BitMap(kRxMapKeys[m], rx.maps[m], "1,1,1,1,1,"));
        }
        const std::string levels = reader.Raw(Row(rows::kRxPowerList, "Downlink Power (dBm)"),
                                              nullptr, "-20,-20,-20,-20,-20,");
        const std::vector<double> all = reader.RealList(
            Row(rows::kRxPowerList, "Downlink Power (dBm)"), nullptr, kMaxRxSteps, levels.c_str());
        const std::vector<double> main =
            reader.RealList(Row(rows::kRxPowerList, "Main Path Downlink Power (dBm)"), nullptr,
                            kMaxRxSteps, levels.c_str());
        const std::vector<double> div =
            reader.RealList(Row(rows::kRxPowerList, "Div Path Downlink Power (dBm)"), nullptr,
                            kMaxRxSteps, levels.c_str());
        count = std::min({count, all.size(), main.size(), div.size()});
        for (size_t i = 0; i < count; ++i) {
            rx.downlinkPower[i] = static_cast<float>(all[i]);
            rx.mainPower[i] = static_cast<float>(main[i]);
            rx.divPower[i] = static_cast<float>(div[i]);
        }
        rx.stepCount = static_cast<uint8_t>(count);
    }

    void RxSweep(LteNsftBaseRxPart& rx) const {
        for (size_t m = 0; m < 4; ++m) {
            std::array<uint8_t, 1> map{};
            BitMap(kRxMapKeys[m], map, "1,");
            rx.maps[m][0] = map[0];
        }
        rx.start = static_cast<float>(reader.Real(Row(rows::kSweepStartDownlink)));
        rx.end = static_cast<float>(reader.Real(Row(rows::kSweepEndDownlink)));
        rx.step = static_cast<float>(reader.Real(Row(rows::kSweepStepDownlink)));
        WarnUnlessConverging(rx.start, rx.step, rx.end);
        rx.stepCount = SweepCount(RxSweepStepCount(rx.start, rx.step, rx.end), kMaxRxSweepSteps,
                                  rows::kSweepStepDownlink, rx.step);
    }
};

}  // namespace

LteNsftBaseTestCase ReadLteNsftBaseTestCase(ConfigReader& reader,
                                            const LteNsftBaseCaseSources& from, uint16_t number,
                                            CQuorErrorStatus& status,
                                            const LteNsftBaseCaseHooks& hooks) {
    const CaseReader r{reader, from, "LTE NSFT Test Case_" + std::to_string(number), status};
    const char* section = r.section.c_str();
    LteNsftBaseTestCase c;
    c.number = number;
    Log(from.logId, "%s", kPerTestCase);
    c.uplinkFrequency = static_cast<uint16_t>(from.agent->GetFrequencyIn100Khz(section, true));
    c.downlinkFrequency = static_cast<uint16_t>(from.agent->GetFrequencyIn100Khz(section, false));

    const std::string indicator = reader.Text(r.Row(rows::kBandIndicator));
    const long band = indicator.size() > 4 ? std::strtol(indicator.c_str() + 4, nullptr, 10) : 0;
    const uint8_t index =
        band > 0 && band < 65535 ? from.bandIndexOfNumber(static_cast<uint16_t>(band)) : 255;
    if (index > 254) {
        Log(from.logId, "band %ld of %s is invalid!", band, section);
        r.Fail(ErrorDetailSectionKeywordValue(section, rows::kBandIndicator.key,
                                              static_cast<int>(index)));
    }
    Log(from.logId, "LTE NSFT case[%d]: Band[%ld]", number, band);
    const std::string name = std::to_string(band);
    for (const ConfigRow* legacy : {&rows::kBandDeltaHigh, &rows::kBandDeltaLow}) {
        const std::string key = ConfigKeyName(*legacy, name.c_str());
        if (from.cfg != nullptr && from.cfg->KeyExists(section, key.c_str())) {
            LogError(from.logId,
                     "Legacy by band TX power delta setting is used in test case (%d), please "
                     "move %s to [%s]",
                     number, key.c_str(), rows::kCommonSection);
            r.Fail(ErrorDetailSectionKeywordValue(section, key.c_str(), "deprecated"));
        }
    }
    c.bandIndex = index;
    c.bandNumber = static_cast<uint16_t>(band);
    r.Margin(c, true);
    r.Margin(c, false);
    c.fdd = from.isFdd(index);
    c.mcs = ConvertMcsModeToModulation(reader.Integer(r.Row(rows::kMcsMode)));
    c.operation = static_cast<uint8_t>(reader.Integer(r.Row(rows::kMeasurementOperation)));

    Log(from.logId, "CLteNsftClass::ParseRxTestCaseConfig(%d)", number);
    c.rxMeasurementBandwidth = from.common->rxMeasurementBandwidth;
    if (c.operation != 0) {
        r.RxSweep(c.rx);
    } else {
        r.RxStepList(c.rx);
    }
    Log(from.logId, "CLteNsftClass::ParseTxTestCaseConfig(%d)", number);
    if (hooks.txBandwidths) {
        hooks.txBandwidths(r.section, c);
    }
    if (c.operation != 0) {
        r.TxSweep(c.tx);
        c.requestOption = 1;
    } else {
        r.TxStepList(c.tx);
    }
    const uint8_t path = reader.LowByte(r.Row(rows::kSignalPath));
    c.signalPath = path >= 3 ? 0 : path;
    return c;
}

std::vector<LteNsftBaseTestCase> ReadLteNsftBaseTestCases(ConfigReader& reader,
                                                          const LteNsftBaseCaseSources& from,
                                                          const std::vector<uint32_t>& filter,
                                                          bool sort, CQuorErrorStatus& status,
                                                          const LteNsftBaseCaseHooks& hooks) {
    Log(from.logId, "CLteNsftClass::ParseTestCaseConfig()");
    std::vector<LteNsftBaseTestCase> cases;
    for (uint16_t n = 1; n <= rows::kMaxTestCases; ++n) {
        if (!filter.empty() && std::find(filter.begin(), filter.end(), n) == filter.end()) {
            continue;
        }
        const std::string section = "LTE NSFT Test Case_" + std::to_string(n);
        if (from.cfg == nullptr || !from.cfg->SectionExists(section.c_str())) {
            continue;
        }
        cases.push_back(ReadLteNsftBaseTestCase(reader, from, n, status, hooks));
        if (hooks.taken) {
            hooks.taken(cases.back());
        }
    }
    if (!sort) {
        return cases;
    }
    std::vector<CaseOrderKey> keys;
    for (const LteNsftBaseTestCase& c : cases) {
        keys.push_back({c.bandNumber, c.fdd});
    }
    std::vector<LteNsftBaseTestCase> sorted;
    for (size_t i : SortedCaseOrder(keys)) {
        sorted.push_back(cases[i]);
    }
    return sorted;
}

}  // namespace QUORCalibrationLibrary
