#include "items/gsm/edge_apc_tables.h"

#include <algorithm>
#include <cmath>

#include "items/base/gsm/gsm_capability_interface.h"
#include "items/gsm/subband_weighting.h"

namespace QUORCalibrationLibrary {

namespace {

// Calibration items of the capability record the tables depend on.

// Truncation toward zero into the 16-bit field (the field keeps the low 16 bits).
uint16_t Field(double value) {
    return static_cast<uint16_t>(static_cast<int32_t>(std::trunc(value)));
}

// Bits 9 to 15 of a calibration item equal to 1: the item's second generation.
bool IsSecondGeneration(uint16_t item) {
    return (item >> 9) == 1;
}

}  // namespace

const char* const kEpskBandNames[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
const char* const kEpskLevelRampSections[5] = {
    "EPSK GSM450 level, ramp", "EPSK GSM850 level, ramp", "EPSK GSM900 level, ramp",
    "EPSK DCS1800 level, ramp", "EPSK PCS1900 level, ramp"};
const char* const kEpskTxpcKeys[5] = {"GSM450 TXPC", "GSM850 TXPC", "GSM900 TXPC", "DCS1800 TXPC",
                                      "PCS1900 TXPC"};
const char* const kEpskTxpcTemperatureKeys[5] = {
    "GSM450 TXPC Temperature Compensation", "GSM850 TXPC Temperature Compensation",
    "GSM900 TXPC Temperature Compensation", "DCS1800 TXPC Temperature Compensation",
    "PCS1900 TXPC Temperature Compensation"};

const char* const kEpskRampTableRecordIds[5] = {
    "", "NVRAM_EF_L1_EPSK_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_EPSK_RAMPTABLE_GSM900_LID",
    "NVRAM_EF_L1_EPSK_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_EPSK_RAMPTABLE_PCS1900_LID"};
const char* const kEpskInterSlotSections[5] = {
    "", "GSM850 EPSK inter slot ramp", "GSM900 EPSK inter slot ramp",
    "DCS1800 EPSK inter slot ramp", "PCS1900 EPSK inter slot ramp"};

int16_t ClampedQ14Field(double weight) {
    return static_cast<int16_t>(EncodeSubbandWeighting(weight));
}

uint16_t EncodeEightLevelPaWeight(double dB) {
    return Field(dB * 8.0 + 4096.0 + 0.5);
}

uint16_t EncodeEightLevelPaPower(double dB) {
    return Field(dB * 8.0);
}

uint16_t EncodeBatteryCompensationDbm(double dB) {
    return Field(dB * 8.0 + 4096.0 + 0.5);
}

uint16_t EncodeBatteryCompensationFactor(double f) {
    return Field(f * 16384.0);
}

uint16_t EncodeDetectorCompensation(double dB) {
    return Field(dB * 32.0 + 4096.0);
}

uint16_t EncodeQ14WeightFromIni(double w) {
    const auto fixed = static_cast<int64_t>(std::trunc(w * 100000.0 + 0.1));
    return static_cast<uint16_t>(fixed * 16384 / 100000);
}

uint16_t EncodeQ14WeightFromCalData(double w) {
    return Field(w * 16384.0 + 0.5);
}

uint16_t EncodeWeightPlusFourFromIni(double w) {
    return Field(w + 4.0);
}

uint16_t EncodeWeightPlusFourFromCalData(int16_t v) {
    return Field(static_cast<double>(v) + 4.0 + 0.5);
}

bool HasEightLevelPa(const S_GGE_UE_CAPABILITY& capability) {
    const uint16_t item = capability.calibrationItems[kGgeItemTxPcl];
    return (item & 0x3u) == 0x3u && IsSecondGeneration(item);
}

bool HasDbmBatteryCompensation(const S_GGE_UE_CAPABILITY& capability) {
    const uint16_t item = capability.calibrationItems[kGgeItemBatTempComp];
    return (item & 0x1u) != 0 && IsSecondGeneration(item);
}

bool HasWideTemperatureTxData(const S_GGE_UE_CAPABILITY& capability) {
    return (capability.calibrationItems[kGgeItemTelematicsVoltTempEnhance] & 0x1u) != 0;
}

bool HasEpskClosedLoopTxpc(const S_GGE_UE_CAPABILITY& capability) {
    return (capability.capability & kGgeCapabilityEpskClosedLoop) != 0;
}

bool IsPaVbiasRecordChip(uint32_t rfChipId) {
    switch (rfChipId) {
        case 0x10000002:
        case 0x20000:
        case 0x200000:
        case 0x2000000:
        case 0x10000000:
        case 0x10000009:
        case 0x1000000D:
        case 0x1000000E:
            return true;
        default:
            return false;
    }
}

bool HasPaVbias(const S_GGE_UE_CAPABILITY& capability) {
    return IsPaVbiasRecordChip(capability.rfChipId) || HasEightLevelPa(capability);
}

bool HasFiveByFiveBatteryInDb(const S_GGE_UE_CAPABILITY& capability) {
    return (capability.calibrationItems[kGgeItemBatTempComp] & 0x5u) == 0x5u;
}

}  // namespace QUORCalibrationLibrary
