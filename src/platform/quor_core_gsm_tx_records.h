#pragma once
// The GSM TX data record as the phone's GSM layer takes and returns it, in its normal and its
// wide-temperature form, and the fast uplink sweep request. Little-endian and packed; the
// sizes are the phone's. The library fills the level DACs and reads the DC offsets and the
// sub-band table; every other field is carried unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

inline constexpr size_t kGsmSubbandCount = 11;
inline constexpr size_t kGsmWideExtensionSize = 50;
inline constexpr size_t kGsmTxBandBlockCount = 8;  // GMSK GSM850..PCS1900, then EPSK
inline constexpr int16_t kGsmSubbandUnused = static_cast<int16_t>(0xFFFF);
inline constexpr double kGsmSubbandWeightScale = 16384.0;  // Q14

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

struct GsmTxDataRecord {
    uint32_t word0;
    uint32_t word1;
    GsmTxBandBlock blocks[kGsmTxBandBlockCount];
    uint8_t table260[260];
    uint32_t word5580;
    uint32_t word5584;
    uint16_t half5588;
    uint8_t table386[386];
};

struct GsmTxDataRecordWide {
    uint32_t word0;
    uint32_t word1;
    GsmTxBandBlockWide blocks[kGsmTxBandBlockCount];
    uint8_t table260[260];
    uint32_t word5836;
    uint32_t word5840;
    uint16_t half5844;
    uint8_t table386[386];
};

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

// The fields the two forms share, from one form into the other. The normal block's tail and
// the wide block's extension and reserved bytes are left as they are.
inline void CopySharedTxData(const GsmTxDataRecord& from, GsmTxDataRecordWide* to) {
    to->word0 = from.word0;
    to->word1 = from.word1;
    for (size_t k = 0; k < kGsmTxBandBlockCount; ++k) {
        std::memcpy(to->blocks[k].common, &from.blocks[k], sizeof to->blocks[k].common);
    }
    std::memcpy(to->table260, from.table260, sizeof to->table260);
    to->word5836 = from.word5580;
    to->word5840 = from.word5584;
    to->half5844 = from.half5588;
    std::memcpy(to->table386, from.table386, sizeof to->table386);
}
inline void CopySharedTxData(const GsmTxDataRecordWide& from, GsmTxDataRecord* to) {
    to->word0 = from.word0;
    to->word1 = from.word1;
    for (size_t k = 0; k < kGsmTxBandBlockCount; ++k) {
        std::memcpy(&to->blocks[k], from.blocks[k].common, sizeof from.blocks[k].common);
    }
    std::memcpy(to->table260, from.table260, sizeof to->table260);
    to->word5580 = from.word5836;
    to->word5584 = from.word5840;
    to->half5588 = from.half5844;
    std::memcpy(to->table386, from.table386, sizeof to->table386);
}

// The two DC offsets of a band block's packed word.
inline uint16_t ApcDcOffsetOf(uint32_t packed) {
    return static_cast<uint16_t>(packed >> 8 & 0x3FFu);
}
inline uint16_t LowApcDcOffsetOf(uint32_t packed) {
    return static_cast<uint16_t>(packed >> 18 & 0x3FFu);
}

static_assert(sizeof(GsmSubbandEntry) == 8, "sub-band entry");
static_assert(offsetof(GsmTxBandBlock, levelDac) == 4, "level DACs");
static_assert(offsetof(GsmTxBandBlock, ramp) == 36, "ramp data");
static_assert(offsetof(GsmTxBandBlock, subbands) == 548, "sub-band area");
static_assert(offsetof(GsmTxBandBlock, tail) == 644, "normal tail");
static_assert(sizeof(GsmTxBandBlock) == 664, "band block");
static_assert(sizeof(GsmTxBandBlockWide) == 696, "wide band block");
static_assert(offsetof(GsmTxDataRecord, table260) == 5320, "TX data table");
static_assert(offsetof(GsmTxDataRecord, half5588) == 5588, "TX data u16");
static_assert(sizeof(GsmTxDataRecord) == 5976, "TX data");
static_assert(offsetof(GsmTxDataRecordWide, table260) == 5576, "wide TX data table");
static_assert(offsetof(GsmTxDataRecordWide, half5844) == 5844, "wide TX data u16");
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
