/*
 * Turns a key and its text from the bench file into a change of a phone's truth or of its fault
 * knobs. One static table holds a row per key with its range, default and target, and ApplyKey
 * looks the key up, checks the text against the row and writes through the target. Three small
 * builders make the rows, one for each kind of target, so that a row has exactly one of them.
 * Supporting another key of an existing kind takes one more row and no change to ApplyKey.
 */
#include "bench/wcn/wcn_key_table.h"

#include <cmath>
#include <cstdlib>

namespace quorsim {
namespace wcn {
namespace {

// The default is read from a freshly made Knobs, so the table cannot drift from the struct's own
// initial values. Knobs are ints, hence the integer flag; ApplyKey relies on it when it casts.
KeyRow Knob(const char* key, double minimum, double maximum, int Knobs::*field) {
    Knobs healthy;
    return {key, minimum, maximum, static_cast<double>(healthy.*field), true, nullptr, field};
}

// For truths that are plain doubles. The accessor is a function rather than a member pointer
// because the value lies in a nested struct, such as wifi or bt. Fractions are allowed.
KeyRow TruthKey(const char* key, double minimum, double maximum, double defaultValue,
                double* (*field)(Truth&)) {
    return {key, minimum, maximum, defaultValue, false, field, nullptr};
}

// For truths that a double pointer cannot reach: enums, unsigned fields and whole arrays. The
// setter does the conversion, and the caller states whether fractions are allowed.
KeyRow SetTruthKey(const char* key, double minimum, double maximum, double defaultValue,
                   bool integer, void (*set)(Truth&, double)) {
    return {key, minimum, maximum, defaultValue, integer, nullptr, nullptr, set};
}

}  // namespace

// The rows are built on the first call and shared by all later ones, so the reference stays valid.
// ApplyKnobKey reads the same rows to tell a truth key from a knob.
const std::vector<KeyRow>& KeyRows() {
    static const std::vector<KeyRow> rows = {
        // Truths: a drawn phone's values replaced by the bench file.
        TruthKey("WifiC0Ppm", -20.0, 20.0, 0.8, [](Truth& t) { return &t.wifi.c0Ppm; }),
        TruthKey("WifiC1PpmPerC", -2.0, 2.0, -0.25, [](Truth& t) { return &t.wifi.c1PpmPerC; }),
        TruthKey("WifiRippleDb", 0.0, 3.0, 0.3, [](Truth& t) { return &t.wifi.rippleDb; }),
        TruthKey("WifiEvmDb", -60.0, 0.0, -35.0, [](Truth& t) { return &t.wifi.evmDb; }),
        TruthKey("BtZeroStep", -60.0, 60.0, 7.3, [](Truth& t) { return &t.bt.zeroStep; }),
        TruthKey("BtSensitivityDbm", -120.0, -40.0, -90.0,
                 [](Truth& t) { return &t.bt.sensitivityDbm; }),
        TruthKey("GpsNoiseFigureDb", 0.0, 30.0, 4.0, [](Truth& t) { return &t.gps.noiseFigureDb; }),
        TruthKey("GpsClockDrift", -1000.0, 1000.0, 1.2, [](Truth& t) { return &t.gps.clockDrift; }),
        // The WiFi chip: 0 the older command set, 1 RVX; the RVX capability version and
        // feature bits; the Bluetooth firmware's feature bits; one Tx offset for every WiFi
        // channel type and antenna (a PA that runs hot or cold everywhere).
        SetTruthKey("WifiCommandSet", 0, 1, 1, true,
                    [](Truth& t, double v) {
                        // The range and the integer check leave 0 and 1 as the possible values, so
                        // the comparison with 0 covers both.
                        t.wifi.commandSet = v == 0 ? WifiCommandSet::kOlder : WifiCommandSet::kRvx;
                    }),
        SetTruthKey("WifiChipVersion", 0, 255, 3, true,
                    [](Truth& t, double v) { t.wifi.chipVersion = static_cast<std::uint32_t>(v); }),
        SetTruthKey("WifiFeatures", 0, 0xFFFF, 0x3, true,
                    [](Truth& t, double v) { t.wifi.features = static_cast<std::uint32_t>(v); }),
        SetTruthKey("BtRfFeatures", 0, 0xFF, 0x03, true,
                    [](Truth& t, double v) { t.bt.rfFeatures = static_cast<std::uint8_t>(v); }),
        SetTruthKey("WifiTxOffsetDb", -10.0, 10.0, 0.0, false,
                    [](Truth& t, double v) {
                        // One value fills every channel type and antenna, replacing any
                        // differences between them.
                        for (auto& type : t.wifi.txOffsetDb)
                            type.fill(v);
                    }),
        // Knobs.
        Knob("WifiTxHighFirst", 0, 100, &Knobs::wifiTxHighFirst),
        Knob("WifiMeasureNan", 0, 1, &Knobs::wifiMeasureNan),
        Knob("WifiNoSignalMarker", 0, 1, &Knobs::wifiNoSignalMarker),
        Knob("WifiCapabilityFails", 0, 1, &Knobs::wifiCapabilityFails),
        Knob("WifiCommandFailures", 0, 100, &Knobs::wifiCommandFailures),
        Knob("WifiAFactorFails", 0, 1, &Knobs::wifiAFactorFails),
        Knob("WifiZeroReading", 0, 1, &Knobs::wifiZeroReading),
        Knob("CoTmsStatus", 0, 255, &Knobs::coTmsStatus),
        Knob("CoTmsZeroC0", 0, 1, &Knobs::coTmsZeroC0),
        Knob("CoTmsEndless", 0, 1, &Knobs::coTmsEndless),
        Knob("CoTmsNoConfirm", 0, 1, &Knobs::coTmsNoConfirm),
        Knob("BtNanField", 0, 6, &Knobs::btNanField),
        Knob("BtModType2", 0, 1, &Knobs::btModType2),
        Knob("BtPositiveSlope", 0, 1, &Knobs::btPositiveSlope),
        Knob("BtFeatureStatus", 0, 255, &Knobs::btFeatureStatus),
        Knob("BtNvramNoCompletion", 0, 1, &Knobs::btNvramNoCompletion),
        Knob("BtNvramZeroLength", 0, 1, &Knobs::btNvramZeroLength),
        Knob("BtNvramWriteFails", 0, 1, &Knobs::btNvramWriteFails),
        Knob("GpsReplyDelayMs", 0, 60000, &Knobs::gpsReplyDelayMs),
        Knob("GpsSplitParts", 1, 8, &Knobs::gpsSplitParts),
        Knob("GpsBadChecksum", 0, 1, &Knobs::gpsBadChecksum),
        Knob("GpsNoReply", 0, 1, &Knobs::gpsNoReply),
        Knob("GpsNoLineEnd", 0, 1, &Knobs::gpsNoLineEnd),
        Knob("GpsXvtStop", 0, 1, &Knobs::gpsXvtStop),
        Knob("GpsFullLength", 0, 1, &Knobs::gpsFullLength),
        Knob("GpsLateDelivery", 0, 1, &Knobs::gpsLateDelivery),
        Knob("AdbExitCode", 0, 255, &Knobs::adbExitCode),
        Knob("AdbHang", 0, 1, &Knobs::adbHang),
        Knob("AdbMissingFile", 0, 1, &Knobs::adbMissingFile),
        Knob("AdbAttached", 0, 1, &Knobs::adbAttached),
        Knob("WifiListRxZeroPolls", 0, 1000, &Knobs::wifiListRxZeroPolls),
        Knob("WifiListRxStuck", 0, 1, &Knobs::wifiListRxStuck),
        Knob("WifiListRxShort", 0, 40, &Knobs::wifiListRxShort),
        Knob("WifiListTxStatus", 0, 255, &Knobs::wifiListTxStatus),
    };
    return rows;
}

// Finds the row for the key and stores the value if it passes every check. On failure truth and
// knobs are untouched and error holds the reason; on success error is not written. Keys must match
// exactly, including case.
bool ApplyKey(const std::string& key, const std::string& text, Truth* truth, Knobs* knobs,
              std::string* error) {
    const std::string where = key + " = " + text;
    for (const KeyRow& row : KeyRows()) {
        if (key != row.key) {
            continue;
        }
        char* end = nullptr;
        // The whole text must be a number: "3 dB" stops at the space and is refused, as is an
        // empty text. Infinity and NaN parse but are refused too; NaN would otherwise slip past
        // the range test, whose comparisons are all false for it.
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
            *error = where + ": not a number";
            return false;
        }
        // Both limits are allowed values. An integer key accepts "2" or "2.0" but not "2.5", which
        // gets the same message as a value out of range.
        if (value < row.minimum || value > row.maximum ||
            (row.integer && value != std::floor(value))) {
            *error = where + ": outside " + std::to_string(row.minimum) + " .. " +
                     std::to_string(row.maximum);
            return false;
        }
        // The knob branch comes last and dereferences knobField unchecked, so a row without a
        // truth target must have one. The builders see to that.
        if (row.setTruth != nullptr) {
            row.setTruth(*truth, value);
        } else if (row.truthField != nullptr) {
            *row.truthField(*truth) = value;
        } else {
            // The cast loses nothing, since each knob row is marked integer and its limits fit an
            // int.
            knobs->*row.knobField = static_cast<int>(value);
        }
        return true;
    }
    *error = where + ": unknown key";
    return false;
}

}  // namespace wcn
}  // namespace quorsim
