// The connectivity radios: the WiFi crystal within the trim case's tolerance at the words the
// phone holds, each calibrated channel's Tx compensation the truth's error within a tenth of a
// dB (the reading's noise and the firmware's 1/256 dB truncation), the Bluetooth carrier
// offset at the trim step held within the trim case's limits, and the calibrated antenna's
// output with the compensation held within the power case's window of its target.

#include "truth_checks.h"

namespace quorcal_check {
namespace {

constexpr const char* kWifi = "WCN WiFi";
constexpr const char* kBt = "WCN Bluetooth";
// What the instrument's scatter may add to a window the item judged on its readings.
constexpr std::int64_t kReadingMarginMilliDb = 50;
constexpr std::int64_t kCompensationToleranceMilli = 25600;  // 0.1 dB in 1/256 dB, thousandths

int ChannelType(const std::string& text) {
    const std::string type = WithoutSpaces(text);
    return type == "5G" ? 1 : type == "6G" ? 2 : 0;
}

// The middle of [low, high] and half its width, in thousandths.
void NearWindow(Tally& tally, const std::string& what, std::optional<std::int64_t> value,
                std::optional<std::int64_t> low, std::optional<std::int64_t> high,
                std::int64_t margin) {
    if (!low || !high) {
        tally.Fail(what + ": the CFG names no window");
        return;
    }
    tally.Near(what, value, (*low + *high) / 2, (*high - *low) / 2 + margin);
}

}  // namespace

void CheckWcnTruth(const DutTexts& texts, Tally& tally) {
    const auto held = [&](const char* section, const std::string& key) {
        return Held(texts, section, key);
    };
    const auto cfg = [&](const char* section, const char* key) {
        return texts.cfg.Value(section, key);
    };

    tally.SetFamily("WiFi crystal");
    if (!texts.record.HasSection(kWifi)) {
        tally.Fail("the phone holds no WiFi record");
    } else {
        const auto tolerance =
            Milli(cfg("WIFI TX Crystal Trim Test Case", "Frequency Tolerance Spec(ppm)"));
        tally.Near("WiFi crystal error at the words held (ppm)", held(kWifi, "CrystalErrorPpm"), 0,
                   tolerance.value_or(0));

        tally.SetFamily("WiFi Tx compensation");
        const char* const powerCase = "WIFI TX CAL Test Case_1";
        const std::string type =
            std::to_string(ChannelType(cfg(powerCase, "WIFI TEST Channel Type")));
        const std::string antenna = WithoutSpaces(cfg(powerCase, "ANT"));
        const auto channels = SplitList(WithoutSpaces(cfg(powerCase, "WIFI TEST Channel")), ',');
        if (channels.empty())
            tally.Fail("the CFG names no WiFi power calibration channel");
        for (const auto& channel : channels) {
            const std::string at = type + "." + channel + "." + antenna;
            tally.Near("WiFi compensation of channel " + channel + " (1/256 dB)",
                       held(kWifi, "Compensation." + at), held(kWifi, "TrueCompensation." + at),
                       kCompensationToleranceMilli);
        }
    }

    tally.SetFamily("Bluetooth crystal");
    if (!texts.record.HasSection(kBt)) {
        tally.Fail("the phone holds no Bluetooth record");
        return;
    }
    const char* const trimCase = "BT TX Crystal Trim TEST Case";
    NearWindow(tally, "Bluetooth carrier offset at the trim step held (kHz)", held(kBt, "IcftKhz"),
               Milli(cfg(trimCase, "Negative Frequency Offset Spec(kHz)")),
               Milli(cfg(trimCase, "Positive Frequency Offset Spec(kHz)")), 0);

    // The output lies `error` from the level's setting; the case wants it at its target, within
    // target - output in [MIN, MAX].
    tally.SetFamily("Bluetooth Tx power");
    const char* const powerCase = "BT TX CAL TEST Case_1";
    const auto setting = Milli(cfg(powerCase, "eFEMout Power by dBm"));
    const auto target = Milli(cfg(powerCase, "TX Target Power(dBm)"));
    const auto error = held(kBt, "TxErrorDb." + WithoutSpaces(cfg(powerCase, "ANT")));
    const auto low = Milli(cfg(powerCase, "MIN TX Power Cal Spec(dBm)")).value_or(-500);
    const auto high = Milli(cfg(powerCase, "MAX TX Power Cal Spec(dBm)")).value_or(500);
    if (setting && target && error) {
        NearWindow(tally, "Bluetooth target minus output (dB)",
                   std::optional<std::int64_t>(*target - (*setting + *error)), low, high,
                   kReadingMarginMilliDb);
    } else {
        tally.Fail("Bluetooth power case or its held error missing");
    }
}

void CheckWcnNvramFile(const DutTexts& texts, const std::string& pulledText, Tally& tally) {
    tally.SetFamily("WiFi NVRAM file");
    const IniText pulled = IniText::Parse(pulledText);
    if (!tally.Expect(pulled.HasSection("WIFI NVRAM"), "the WiFi NVRAM file holds no [WIFI NVRAM]"))
        return;
    const char* const powerCase = "WIFI TX CAL Test Case_1";
    const std::string type =
        std::to_string(ChannelType(texts.cfg.Value(powerCase, "WIFI TEST Channel Type")));
    const std::string antenna = WithoutSpaces(texts.cfg.Value(powerCase, "ANT"));
    for (const auto& channel :
         SplitList(WithoutSpaces(texts.cfg.Value(powerCase, "WIFI TEST Channel")), ',')) {
        const std::string key = "Compensation." + type + "." + channel + "." + antenna;
        const std::string held = texts.record.Value(kWifi, key);
        tally.Expect(!held.empty() && pulled.Value("WIFI NVRAM", key) == held,
                     "the WiFi NVRAM file's " + key + " is not the phone's " + held);
    }
}

}  // namespace quorcal_check
