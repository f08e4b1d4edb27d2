#include "nsft/lte_nr/lte_nr_test_case_rules.h"

#include <algorithm>
#include <sstream>

namespace QUORCalibrationLibrary {
namespace lte_nr {
namespace {

template <class T>
std::string Repeat(T value, int count) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        text << value << ",";
    }
    return text.str();
}

}  // namespace

std::string RepeatValueText(int value, int count) {
    return Repeat(value, count);
}
std::string RepeatValueText(double value, int count) {
    return Repeat(value, count);
}

std::vector<double> NumberTokens(TIniFile& file, const std::string& text, size_t capacity,
                                 bool* more) {
    // One slot past the capacity tells a list that holds more from one that just fits.
    std::vector<double> values(capacity + 1);
    const int count =
        file.StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(values.size()));
    const size_t kept = std::min(static_cast<size_t>(std::max(count, 0)), capacity);
    if (more != nullptr) {
        *more = static_cast<size_t>(std::max(count, 0)) > capacity;
    }
    values.resize(kept);
    return values;
}

bool RetainTxStep(int32_t rat, bool bift, TxCheckBits& bits) {
    if (bift) {
        for (size_t i = kSemBit; i < kTxCheckBitCount; ++i) {
            bits[i] = false;
        }
        return bits[kTxPowerBit] || bits[kEvmBit] || bits[kAclrBit];
    }
    if (std::any_of(bits.begin(), bits.begin() + kCarrierLeakageBit, [](bool b) { return b; })) {
        return true;
    }
    if (rat == kStepRatLte) {
        return false;
    }
    return rat != kStepRatNrFr1 || bits[kCarrierLeakageBit];
}

bool RetainRxStep(bool sfftRx, bool bler, bool rssi) {
    return sfftRx ? rssi : (bler || rssi);
}

std::vector<float> PadMarginList(std::vector<float> values, int steps, float commonMargin) {
    const size_t wanted = steps > 0 ? static_cast<size_t>(steps) : 0;
    const float fill = values.empty() ? commonMargin : values.back();
    while (values.size() < wanted) {
        values.push_back(fill);
    }
    return values;
}

std::vector<float> TimingList(const std::vector<float>& values, float fallback, int steps,
                              bool withOffset, float offset) {
    std::vector<float> list;
    for (const float value : values) {
        list.push_back(withOffset ? value + offset : value);
    }
    while (static_cast<int>(list.size()) < steps) {
        list.push_back(fallback);
    }
    return list;
}

std::optional<std::string> ResolveMaxPowerText(const std::string& text, bool maxSupported) {
    if (text.find("max") == std::string::npos) {
        return text;
    }
    if (!maxSupported) {
        return std::nullopt;
    }
    std::string resolved = text;
    for (size_t at = resolved.find("max"); at != std::string::npos;
         at = resolved.find("max", at + 3)) {
        resolved.replace(at, 3, "999");
    }
    return resolved;
}

const std::vector<RxPowerFamily>& RxPowerFamilies() {
    static const std::vector<RxPowerFamily> families = {
        {{{"Main Path Downlink BER Power (dBm)", 1, true, false},
          {"Div Path Downlink BER Power (dBm)", 2, true, false},
          {"Main Path Downlink RSSI Power (dBm)", 1, false, true},
          {"Div Path Downlink RSSI Power (dBm)", 2, false, true}},
         false},
        {{{"Main Path Downlink Power (dBm)", 1, true, true},
          {"Div Path Downlink Power (dBm)", 2, true, true}},
         false},
        {{{"Downlink BER Power (dBm)", 3, true, false},
          {"Downlink RSSI Power (dBm)", 3, false, true}},
         false},
        {{{"Downlink Power (dBm)", 3, false, true}}, true},
    };
    return families;
}

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace lte_nr {

FeLayoutToken ParseFeLayoutToken(const std::string& token) {
    uint32_t numbers[2] = {0, 0};
    size_t found = 0;
    size_t at = 0;
    while (at < token.size() && found < 2) {
        if (token[at] < '0' || token[at] > '9') {
            ++at;
            continue;
        }
        uint32_t value = 0;
        for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
            // Held at the 16-bit attribute's end: a longer run names no FE or group.
            value =
                std::min<uint32_t>(value * 10u + static_cast<uint32_t>(token[at] - '0'), 0x10000u);
        }
        numbers[found++] = value;
    }
    // A number past the attribute's range matches no test path.
    auto field = [](uint32_t v) { return static_cast<uint16_t>(v > 0xFFFFu ? 0xFFFFu : v); };
    return FeLayoutToken{field(numbers[0]), field(numbers[1])};
}

bool BypassedBySx(bool defaultSxOnly, bool isDefaultPath, uint16_t fe,
                  const std::vector<int32_t>& bypassFes) {
    if (defaultSxOnly && !isDefaultPath) {
        return true;
    }
    return std::find(bypassFes.begin(), bypassFes.end(), static_cast<int32_t>(fe)) !=
           bypassFes.end();
}

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
