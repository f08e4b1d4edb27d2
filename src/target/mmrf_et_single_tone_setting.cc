#include "target/mmrf_et_single_tone_setting.h"

#include <string>

namespace QUORCalibrationLibrary {
namespace {
constexpr const char* kKeyTxDuration = "SingleTone Tx Duration (ms)";
constexpr const char* kKeyTxPower = "SingleTone Tx Power (dBm)";
constexpr const char* kKeyRefTxPowerHigh = "SingleTone Ref Tx Power_H (dBm)";
constexpr const char* kKeyRefTxPowerMiddle = "SingleTone Ref Tx Power_M (dBm)";
constexpr const char* kKeyRefTxPowerLow = "SingleTone Ref Tx Power_L (dBm)";
constexpr const char* kKeyPaGainAdjustment = "PAGain Adjustment";
constexpr const char* kKeyTxWarmUp = "Tx Warm Up";
constexpr const char* kKeyBypassBitmap = "Bypass ETM Pa Gain Adjust Bitmap";
constexpr const char* kKeyTargetPowerLevel = "Pa Gain Adjust Target Power Level";
constexpr const char* kKeyPaSupplyVoltage = "Pa Gain Adjust Pa Supply Voltage";

bool HoldsY(TIniFile& cfg, const char* section, const char* key, const char* fallback) {
    return cfg.ReadString(section, key, fallback).find('Y') != std::string::npos;
}
}  // namespace

void MmrfEtSingleToneSetting::Clear() {
    *this = MmrfEtSingleToneSetting{};
}

void MmrfEtSingleToneSetting::Read(TIniFile* cfg, const char* section) {
    TIniFile fileless;  // answers every read with its default
    TIniFile& in = cfg != nullptr ? *cfg : fileless;
    txDurationMs = static_cast<uint32_t>(in.ReadInteger(section, kKeyTxDuration, 50));
    txPowerDbm = in.ReadFloat(section, kKeyTxPower, 23.0);
    refTxPowerHighDbm = in.ReadFloat(section, kKeyRefTxPowerHigh, 23.0);
    refTxPowerMiddleDbm = in.ReadFloat(section, kKeyRefTxPowerMiddle, 23.0);
    refTxPowerLowDbm = in.ReadFloat(section, kKeyRefTxPowerLow, 23.0);
    paGainAdjustment = HoldsY(in, section, kKeyPaGainAdjustment, "Y");
    txWarmUp = HoldsY(in, section, kKeyTxWarmUp, "N");
    bypassEtmPaGainAdjustBitmap =
        static_cast<uint32_t>(in.ReadInteger(section, kKeyBypassBitmap, 0));
    paGainAdjustTargetPowerLevel = in.ReadFloat(section, kKeyTargetPowerLevel, 23.0);
    paGainAdjustPaSupplyVoltage = in.ReadFloat(section, kKeyPaSupplyVoltage, 3.4);
}

}  // namespace QUORCalibrationLibrary
