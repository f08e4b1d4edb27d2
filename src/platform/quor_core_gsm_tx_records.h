#pragma once
// The GSM TX data record as the phone's GSM layer takes and returns it, in its normal and its
// wide-temperature form, and the fast uplink sweep request. Little-endian and packed; the
// sizes are the phone's. The library composes the presence words, the band blocks, the EPSK
// inter-slot ramps, the TXPC marks and the EPSK PA block, and reads the DC offsets and the
// sub-band table; the normal band blocks' tails are carried unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

inline constexpr size_t kGsmSubbandCount = 11;
inline constexpr size_t kGsmWideExtensionSize = 50;
inline constexpr size_t kGsmTxBandBlockCount = 8;  // GMSK GSM850..PCS1900, then EPSK
inline constexpr int16_t kGsmSubbandUnused = static_cast<int16_t>(0xFFFF);
inline constexpr double kGsmSubbandWeightScale = 16384.0;  // Q14
inline constexpr size_t kGsmInterSlotBands = 4;
inline constexpr size_t kGsmInterSlotRampSize = 64;  // four 16-byte ramps of one band
inline constexpr size_t kGsmEpskPaBlockSize = 386;

#pragma pack(push, 1)
struct GsmSubbandEntry {
    int16_t maxArfcn;   // kGsmSubbandUnused: entry not used
    uint16_t midLevel;  // a PCL
    uint16_t weightA;
    uint16_t weightB;
};

// The packed word carries the APC DC offset in bits 8 to 17 and the low APC DC offset in
// bits 18 to 27.
struct GsmTxBandBlock {
    uint32_t packed;
    uint16_t levelDac[16];
    uint8_t ramp[512];
    GsmSubbandEntry subbands[kGsmSubbandCount];
    uint8_t subbandTail[8];
    uint8_t tail[20];
};

struct GsmTxBandBlockWide {
    uint8_t common[644];  // packed word to sub-band area, as in GsmTxBandBlock
    uint8_t extension[kGsmWideExtensionSize];
    uint8_t reserved[2];
};

// The two forms differ only in their band blocks. The presence words hold one byte per band,
// GSM850 to PCS1900 (1: the band's part is present). The TXPC words hold the GMSK open-loop
// TXPC mark in byte 0 and the EPSK one in byte 1 (present) or byte 2 (calibrated); both
// modulations share the reference temperature. The EPSK PA block is a presence byte, a spare
// byte and the 8-level PA table.
template <typename Block>
struct GsmTxDataRecordOf {
    uint32_t gmskRampPresent;
    uint32_t epskRampPresent;
    Block blocks[kGsmTxBandBlockCount];
    uint8_t interSlotRampPresent[kGsmInterSlotBands];
    uint8_t interSlotRamps[kGsmInterSlotBands][kGsmInterSlotRampSize];
    uint32_t txpcPresent;
    uint32_t txpcCalibrated;
    uint16_t txpcReferenceTemperature;
    uint8_t epskPaBlock[kGsmEpskPaBlockSize];
};
using GsmTxDataRecord = GsmTxDataRecordOf<GsmTxBandBlock>;
using GsmTxDataRecordWide = GsmTxDataRecordOf<GsmTxBandBlockWide>;

struct GsmTxDataSetRequest {
    uint8_t selector;
    uint8_t pad[3];
    GsmTxDataRecord data;
};

struct GsmTxDataWideSetRequest {
    uint8_t selector;
    uint8_t pad[3];
    GsmTxDataRecordWide data;
};

// The band selectors of the TX data get request: GSM850, GSM900, DCS1800, PCS1900.
struct GsmTxDataGetRequest {
    uint8_t bands[4];
    uint8_t reserved[11];
};

struct FdtUlStep {
    uint32_t band;
    uint16_t arfcn;
    uint8_t one;
    uint8_t zero;
    uint16_t apc_dac_pcl_value[4];
    uint8_t reserved1[4];
    uint8_t reserved2[4];
    uint32_t slotCode[4];  // 11 EPSK, 1 GMSK
    uint32_t frames;
    uint16_t afcDac;
    uint8_t tsc;
    uint8_t pad;
    uint32_t slotFormat;  // 8 with GPRS, else 4
    uint16_t zero2;
    uint16_t reserved3;
};

inline constexpr size_t kFdtUlMaxSteps = 50;
inline constexpr uint32_t kFdtSlotCodeGmsk = 1;
inline constexpr uint32_t kFdtSlotCodeEpsk = 11;

struct FdtUlRequest {
    uint32_t stepCount;
    uint16_t bandWords[4];
    FdtUlStep USS[kFdtUlMaxSteps];
};
// The phone's temperature report: degrees C at byte 4.
struct RfTemperatureInfoCnf {
    uint8_t header[4];
    int16_t temperature;
    uint8_t reserved[2];
};

// Clears the closed-loop power-detector data of a modulation (0 GMSK, 1 EPSK).
struct RfTxpcClResetPdDataReq {
    uint32_t one;
    uint8_t zero;
    uint8_t modulation;
    uint8_t reserved[2];
};
#pragma pack(pop)

// The parts after the band blocks, which both forms lay out alike.
template <typename From, typename To>
void CopyTxDataTail(const From& from, To* to) {
    std::memcpy(to->interSlotRampPresent, from.interSlotRampPresent,
                sizeof to->interSlotRampPresent);
    std::memcpy(to->interSlotRamps, from.interSlotRamps, sizeof to->interSlotRamps);
    to->txpcPresent = from.txpcPresent;
    to->txpcCalibrated = from.txpcCalibrated;
    to->txpcReferenceTemperature = from.txpcReferenceTemperature;
    std::memcpy(to->epskPaBlock, from.epskPaBlock, sizeof to->epskPaBlock);
}

// The fields the two forms share, from one form into the other. The normal block's tail and
// the wide block's extension and reserved bytes are left as they are.
inline void CopySharedTxData(const GsmTxDataRecord& from, GsmTxDataRecordWide* to) {
    to->gmskRampPresent = from.gmskRampPresent;
    to->epskRampPresent = from.epskRampPresent;
    for (size_t k = 0; k < kGsmTxBandBlockCount; ++k) {
        std::memcpy(to->blocks[k].common, &from.blocks[k], sizeof to->blocks[k].common);
    }
    CopyTxDataTail(from, to);
}
inline void CopySharedTxData(const GsmTxDataRecordWide& from, GsmTxDataRecord* to) {
    to->gmskRampPresent = from.gmskRampPresent;
    to->epskRampPresent = from.epskRampPresent;
    for (size_t k = 0; k < kGsmTxBandBlockCount; ++k) {
        std::memcpy(&to->blocks[k], from.blocks[k].common, sizeof from.blocks[k].common);
    }
    CopyTxDataTail(from, to);
}

// The packed word at the front of every GSM and EPSK ramp table: bits 0 to 7 the lowest power
// (GMSK) or the first PCL (EPSK), bits 8 to 17 the APC DC offset, bits 18 to 27 the low APC
// DC offset (GMSK) or the interslot lowest DAC (EPSK, 8 bits). Each field keeps only the bits
// it has in the word.
struct RampHeaderWord {
    uint32_t lowest = 0;
    uint32_t apcDcOffset = 0;
    uint32_t upper = 0;

    uint32_t Pack() const {
        return ((upper & 0x3FFu) << 10 | (apcDcOffset & 0x3FFu)) << 8 | (lowest & 0xFFu);
    }
    static RampHeaderWord Unpack(uint32_t word) {
        return RampHeaderWord{word & 0xFFu, word >> 8 & 0x3FFu, word >> 18 & 0x3FFu};
    }
};

static_assert(sizeof(GsmSubbandEntry) == 8, "sub-band entry");
static_assert(offsetof(GsmTxBandBlock, levelDac) == 4, "level DACs");
static_assert(offsetof(GsmTxBandBlock, ramp) == 36, "ramp data");
static_assert(offsetof(GsmTxBandBlock, subbands) == 548, "sub-band area");
static_assert(offsetof(GsmTxBandBlock, tail) == 644, "normal tail");
static_assert(sizeof(GsmTxBandBlock) == 664, "band block");
static_assert(sizeof(GsmTxBandBlockWide) == 696, "wide band block");
static_assert(offsetof(GsmTxDataRecord, epskRampPresent) == 4, "EPSK ramp presence");
static_assert(offsetof(GsmTxDataRecord, interSlotRampPresent) == 5320, "inter-slot presence");
static_assert(offsetof(GsmTxDataRecord, interSlotRamps) == 5324, "inter-slot ramps");
static_assert(offsetof(GsmTxDataRecord, txpcPresent) == 5580, "TXPC presence");
static_assert(offsetof(GsmTxDataRecord, txpcCalibrated) == 5584, "TXPC calibrated marks");
static_assert(offsetof(GsmTxDataRecord, txpcReferenceTemperature) == 5588,
              "TXPC reference temperature");
static_assert(offsetof(GsmTxDataRecord, epskPaBlock) == 5590, "EPSK PA block");
static_assert(sizeof(GsmTxDataRecord) == 5976, "TX data");
static_assert(offsetof(GsmTxDataRecordWide, interSlotRampPresent) == 5576,
              "wide inter-slot presence");
static_assert(offsetof(GsmTxDataRecordWide, txpcPresent) == 5836, "wide TXPC presence");
static_assert(offsetof(GsmTxDataRecordWide, txpcReferenceTemperature) == 5844,
              "wide TXPC reference temperature");
static_assert(offsetof(GsmTxDataRecordWide, epskPaBlock) == 5846, "wide EPSK PA block");
static_assert(sizeof(GsmTxDataRecordWide) == 6232, "wide TX data");
static_assert(sizeof(GsmTxDataSetRequest) == 5980, "TX data set request");
static_assert(sizeof(GsmTxDataWideSetRequest) == 6236, "wide TX data set request");
static_assert(sizeof(GsmTxDataGetRequest) == 15, "TX data get request");
static_assert(sizeof(FdtUlStep) == 56, "FDT step");
static_assert(offsetof(FdtUlStep, frames) == 40, "FDT step frames");
static_assert(offsetof(FdtUlStep, slotFormat) == 48, "FDT step slot format");
static_assert(sizeof(FdtUlRequest) == 2812, "FDT uplink request");
static_assert(sizeof(RfTemperatureInfoCnf) == 8, "temperature confirm");
static_assert(sizeof(RfTxpcClResetPdDataReq) == 8, "PD reset request");

}  // namespace QUORCalibrationLibrary
