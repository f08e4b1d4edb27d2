/*
 * Turns the CFG rows of the C2K crystal items into plain settings, and those into the instrument's
 * set-up and the carrier frequency. Unusable carriers and DAC points are refused while reading, so
 * the calibration that follows can divide by the DAC difference.
 */
#include "items/c2k/c2k_afc_settings.h"

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_channel_tables.h"
#include "items/base/c2k/c2k_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

// The channel used when a multi-mode item's CFG file names none; legacy items pass no such
// default.
constexpr int32_t kMultiModeChannel = 384;

}  // namespace

C2kAfcSettings ReadC2kAfcSettings(ConfigReader& reader, C2kCommandSet commandSet) {
    namespace rows = c2k_rows;
    const bool legacy = commandSet == C2kCommandSet::kLegacy;
    C2kAfcSettings s;
    s.bandClassText = reader.Text(rows::kAfcBand);
    // The band class has to be known before the channel, since the channel is checked against it.
    // The text is kept for the refusal message.
    s.bandClass = static_cast<uint32_t>(ConvertC2kBandClassString(s.bandClassText));
    s.uplinkDbm = reader.Real(rows::kAfcUplinkPower);
    s.channel = static_cast<uint16_t>(
        legacy ? reader.Integer(rows::kAfcChannel)
               : reader.Integer(rows::kAfcChannel, nullptr, kMultiModeChannel));
    if (!IsValidC2kChannel(s.bandClass, &s.channel)) {
        reader.Refuse(rows::kAfcChannel, nullptr, std::to_string(s.channel),
                      "not a channel of " + s.bandClassText);
    }
    // For multi-mode items the measure count stays 0 and, further down, cdma stays false, the
    // defaults of the structure.
    if (legacy) {
        s.measureCount = static_cast<uint16_t>(reader.Integer(rows::kAfcMeasureCount));
    }
    s.calibrationType = reader.Integer(rows::kAfcCalibrationType);
    s.minFrequencyDifferenceHz = static_cast<uint32_t>(reader.Integer(rows::kAfcMinFreqDiff));
    s.dac1 = static_cast<uint16_t>(reader.Integer(rows::kAfcDac1));
    s.dac2 = static_cast<uint16_t>(reader.Integer(rows::kAfcDac2));
    // Two equal points give no slope.
    if (s.dac1 == s.dac2) {
        reader.Refuse(rows::kAfcDac2, nullptr, std::to_string(s.dac2), "equal to C2K_AFC_DAC1");
    }
    s.maxInitDac = static_cast<uint16_t>(reader.Integer(rows::kMaxInitAfcDac));
    s.minInitDac = static_cast<uint16_t>(reader.Integer(rows::kMinInitAfcDac));
    s.maxSlope = reader.Real(rows::kMaxAfcSlope);
    s.minSlope = reader.Real(rows::kMinAfcSlope);
    s.frequencyOffsetHz = reader.Integer(rows::kAfcFrequencyOffset);
    if (legacy) {
        s.cdma = reader.Integer(rows::kTxCdma) != 0;
    }
    return s;
}

C2kAfcPreSetting C2kAfcPreSettingOf(const C2kAfcSettings& s) {
    C2kAfcPreSetting setting{};
    setting.bandClass = s.bandClass;
    setting.channel = s.channel;
    setting.uplinkDbm = s.uplinkDbm;
    setting.frequencyOffsetHz = s.frequencyOffsetHz;
    return setting;
}

double LogC2kAfcCarrier(uint32_t handleId, const C2kAfcSettings& s) {
    const double uplinkMHz = ConvertC2kChannelToUplinkFrequency(s.bandClass, s.channel);
    // Adding 0.1 before truncating keeps a product just below a whole hertz from losing 1 Hz.
    const auto carrierHz = static_cast<uint32_t>(uplinkMHz * 1000000.0 + 0.1);
    // A negative offset works through unsigned wrap-around: -1000 becomes 4294966296, and added to
    // 836520000 it wraps to 836519000.
    Log(handleId,
        "Band Class %u, Channel %u, Center Frequency %fMHz, Offset %dHz, Frequency is %uHz",
        s.bandClass, s.channel, uplinkMHz, s.frequencyOffsetHz,
        carrierHz + static_cast<uint32_t>(s.frequencyOffsetHz));
    return uplinkMHz;
}

C2kCapIdSearchSettings ReadC2kCapIdSearchSettings(ConfigReader& reader) {
    namespace rows = c2k_rows;
    C2kCapIdSearchSettings s;
    s.initialStep = static_cast<int16_t>(reader.Integer(rows::kCapIdInitStep));
    s.maxCapId = reader.Integer(rows::kMaxCalCapId);
    s.minCapId = reader.Integer(rows::kMinCalCapId);
    // The search has a DAC row of its own, separate from the two points of the AFC measurement.
    s.searchDac = static_cast<uint16_t>(reader.Integer(rows::kCrystalAfcCalDac));
    return s;
}

}  // namespace QUORCalibrationLibrary
