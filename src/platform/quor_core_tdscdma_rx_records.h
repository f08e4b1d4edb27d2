#pragma once
// Records of the TD-SCDMA Rx path loss: the content of an NV band's path-loss NVRAM record in
// its three layouts (3, 4 or 8 LNA modes, the phone reading the one its capability names), the
// phone's calibration information for eight-mode receivers, and the instrument's AGC set-up
// and TD-SCDMA settings. Byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_tdscdma_rf_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kTdscdmaTemperatureLosses = 8;

// One layout of the path-loss record: the sub-bands by their highest UARFCN (0 ends the
// list), the loss per LNA mode and sub-band and the temperature losses per LNA mode.
template <std::size_t Modes>
struct TdscdmaPathLossLayout {
    std::uint16_t subbandMaxUarfcn[kTdscdmaSubbands];
    std::int16_t loss[Modes][kTdscdmaSubbands];
    std::uint16_t temperatureLoss[Modes][kTdscdmaTemperatureLosses];
};

// What the path-loss record is composed from: the 3-, 4- and 8-mode layouts in this order.
struct TdscdmaPathLossData {
    TdscdmaPathLossLayout<3> threeModes;
    TdscdmaPathLossLayout<4> fourModes;
    TdscdmaPathLossLayout<8> eightModes;
};
static_assert(sizeof(TdscdmaPathLossData) == 780, "path-loss record content");
static_assert(offsetof(TdscdmaPathLossData, fourModes) == 168, "4-mode layout");
static_assert(offsetof(TdscdmaPathLossData, eightModes) == 382, "8-mode layout");

// The calibration information of an eight-mode receiver: how many LNA modes it calibrates
// (plain, with the external LNA and with it bypassed) and per mode the downlink power in dBm
// and the gain index (low byte) to calibrate it at.
struct TdscdmaCalInfoRequest {
    std::uint32_t one;
    std::uint8_t reserved[804];
};
static_assert(sizeof(TdscdmaCalInfoRequest) == 808, "calibration information request");

struct TdscdmaCalInfoRecord {
    std::uint8_t header[8];
    std::uint8_t lnaModeCount;
    std::uint8_t reserved1[3];
    std::uint8_t elnaModeCount;
    std::uint8_t reserved2[3];
    std::uint8_t elnaBypassModeCount;
    std::uint8_t reserved3[7];
    std::int32_t downlinkPower[8];
    std::int32_t elnaDownlinkPower[8];
    std::int32_t elnaBypassDownlinkPower[8];
    std::uint32_t gainIndex[8];
    std::uint32_t elnaGainIndex[8];
    std::uint32_t elnaBypassGainIndex[8];
};
static_assert(sizeof(TdscdmaCalInfoRecord) == 216, "calibration information record");
static_assert(offsetof(TdscdmaCalInfoRecord, downlinkPower) == 24, "downlink powers");
static_assert(offsetof(TdscdmaCalInfoRecord, gainIndex) == 120, "gain indices");

// The instrument's AGC measurement set-up; the library sends it zero-filled.
struct TdscdmaAgcPreSetting {
    std::uint8_t reserved[16];
};

// The instrument's TD-SCDMA settings: the level of the P-CCPCH below the downlink power (dB),
// which a phone measuring RSCP reports on top of the received power, and the FHC single-type
// flag. The non-signalling test reads the P-CCPCH level of its own field (byte 4) and hands
// two option bytes to the phone's test mode.
struct TdscdmaSpecificSettings {
    std::uint8_t reserved0[2];
    std::uint8_t nsftStartOption;  // handed to the phone's test-mode start as it is
    std::uint8_t nsftLoopbackOff;  // 0: the phone is told to loop the BER pattern back
    std::int32_t nsftPccpchDb;
    std::int32_t pccpchCalDb;
    std::int32_t fhcSingleType;
    std::uint8_t reserved[16];
};

#pragma pack(pop)
static_assert(sizeof(TdscdmaSpecificSettings) == 32 &&
                  offsetof(TdscdmaSpecificSettings, nsftPccpchDb) == 4 &&
                  offsetof(TdscdmaSpecificSettings, pccpchCalDb) == 8,
              "the TD-SCDMA settings");

}  // namespace QUORCalibrationLibrary
