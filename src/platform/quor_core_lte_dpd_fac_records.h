#pragma once
// The LTE DPD and DPD PA-profile factory calibration of the phone's first DPD command
// generation, per LTE band and path (0 normal, 1 HRM, 2 filter). The parameter requests and
// the get request begin with the same header; a get confirm comes back in the parameter
// record's buffer, the wanted part laid out from offset 8. Byte-packed, little-endian; every
// request is zero-filled before it is filled.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

// The RAT mask of every first-generation LTE DPD request: both LTE RAT numbers.
inline constexpr uint16_t kLteDpdFacRatMask = 0x30;
inline constexpr int kLteDpdFacSubbands = 15;
inline constexpr int kLteDpdFacGainNumbers = 8;
inline constexpr int kLteDpdFacGainPoints = 32;
inline constexpr int kLteDpdFacTxPathValues = 512;
inline constexpr int kLteDpdFacPaLevels = 8;
inline constexpr int kLteDpdFacPaGainLevels = 3;  // high, middle, low
inline constexpr int kLteDpdFacTemperatures = 8;
inline constexpr int kLteDpdFacTrValPaths = 2;
inline constexpr int kLteDpdFacTrValSubbands = 5;
inline constexpr int kLteDpdFacTrValues = 6;
// The parts of a DPD parameter record and of a PA profile.
inline constexpr uint16_t kLteDpdPartSubbands = 0;
inline constexpr uint16_t kLteDpdPartAmGain = 1;
inline constexpr uint16_t kLteDpdPartPmGain = 2;
inline constexpr uint16_t kLteDpdPartTxPath = 3;
inline constexpr uint16_t kLteDpdPaPartProfile = 0;
inline constexpr uint16_t kLteDpdPaPartTxPath = 1;

#pragma pack(push, 1)
struct LteDpdFacHeader {
    uint16_t ratMask;
    uint16_t band;  // LTE band number
    uint16_t part;
    uint16_t path;
};

struct LteDpdStartRequest {
    uint16_t ratMask;
    uint16_t band;
};

struct LteDpdPaStartRequest {
    uint16_t ratMask;
    uint16_t band;
    uint16_t aptReferenceChannel;  // 100 kHz
};

using LteDpdParamGetRequest = LteDpdFacHeader;

// The set request of the DPD parameters (part 0) and the buffer of every part's confirm.
struct LteDpdParamRecord {
    LteDpdFacHeader header;
    uint8_t body[7680];
};

// The parts as they lie from offset 8.
struct LteDpdSubbandPart {
    uint16_t subbandFrequency[kLteDpdFacSubbands];
};
struct LteDpdAmPart {
    uint16_t amGain[kLteDpdFacSubbands][kLteDpdFacGainNumbers][kLteDpdFacGainPoints];
};
struct LteDpdPmPart {
    int16_t pmGain[kLteDpdFacSubbands][kLteDpdFacGainNumbers][kLteDpdFacGainPoints];
};
// Part 3 of the DPD parameters and part 1 of a PA profile.
struct LteDpdTxPathPart {
    uint16_t calDone;
    int16_t txPathCompensation[kLteDpdFacTxPathValues];
};

// The set request of a PA profile (part 0) and the buffer of both parts' confirms. PRFs
// (0.1 dBm) and PA gains (1/32 dB) are signed: a negative value keeps its sign.
struct LteDpdPaProfileRecord {
    LteDpdFacHeader header;
    uint8_t paControlLevel;
    uint8_t temperatureIndex;            // 0-based
    int16_t hysteresis[2][2];            // level 1, level 2; start, end; 1/32 dB
    uint8_t paMode[kLteDpdFacPaLevels];  // 0 H, 1 M, 2 L
    int16_t prf[kLteDpdFacPaLevels];
    int16_t paGain[kLteDpdFacPaLevels];
    uint8_t dc2dcLevel[kLteDpdFacPaLevels];  // level index
    uint16_t vbiasDac[kLteDpdFacPaLevels];
    uint8_t vm0[kLteDpdFacPaLevels];
    uint8_t vm1[kLteDpdFacPaLevels];
    uint16_t compensationFrequency[kLteDpdFacSubbands];  // 100 kHz
    // [PA high, middle, low][temperature][compensation frequency], 1/32 dB
    int16_t paGainCompensation[kLteDpdFacPaGainLevels][kLteDpdFacTemperatures][kLteDpdFacSubbands];
    int16_t couplerLoss[kLteDpdFacPaGainLevels];
    int16_t detectorCompensation[kLteDpdFacPaGainLevels][kLteDpdFacTemperatures]
                                [kLteDpdFacSubbands];
    uint16_t trVal[kLteDpdFacTrValPaths][kLteDpdFacTrValSubbands][kLteDpdFacTrValues];
};
#pragma pack(pop)

static_assert(sizeof(LteDpdFacHeader) == 8, "DPD header");
static_assert(sizeof(LteDpdStartRequest) == 4, "DPD start request");
static_assert(sizeof(LteDpdPaStartRequest) == 6, "DPD PA start request");
static_assert(sizeof(LteDpdParamRecord) == 7688, "DPD parameter record");
static_assert(sizeof(LteDpdAmPart) == sizeof(LteDpdParamRecord::body), "AM part");
static_assert(sizeof(LteDpdTxPathPart) == 1026, "Tx path part");
static_assert(sizeof(LteDpdPaProfileRecord) == 1694, "DPD PA profile record");
static_assert(offsetof(LteDpdPaProfileRecord, paControlLevel) == 8, "PA control level");
static_assert(offsetof(LteDpdPaProfileRecord, hysteresis) == 10, "hysteresis");
static_assert(offsetof(LteDpdPaProfileRecord, paMode) == 18, "PA modes");
static_assert(offsetof(LteDpdPaProfileRecord, prf) == 26, "PRF");
static_assert(offsetof(LteDpdPaProfileRecord, paGain) == 42, "PA gains");
static_assert(offsetof(LteDpdPaProfileRecord, dc2dcLevel) == 58, "DC-DC levels");
static_assert(offsetof(LteDpdPaProfileRecord, vbiasDac) == 66, "VBIAS DAC");
static_assert(offsetof(LteDpdPaProfileRecord, vm0) == 82, "VM0");
static_assert(offsetof(LteDpdPaProfileRecord, vm1) == 90, "VM1");
static_assert(offsetof(LteDpdPaProfileRecord, compensationFrequency) == 98, "frequencies");
static_assert(offsetof(LteDpdPaProfileRecord, paGainCompensation) == 128, "PA gain compensation");
static_assert(offsetof(LteDpdPaProfileRecord, couplerLoss) == 848, "coupler losses");
static_assert(offsetof(LteDpdPaProfileRecord, detectorCompensation) == 854, "detector");
static_assert(offsetof(LteDpdPaProfileRecord, trVal) == 1574, "Tr Val");
static_assert(sizeof(LteDpdTxPathPart) <= sizeof(LteDpdPaProfileRecord) - 8, "PA Tx path part");

// A part read from or put into a confirm or request buffer at offset 8.
template <typename Part, typename Record>
Part LteDpdPartOf(const Record& record) {
    static_assert(sizeof(Part) + sizeof(LteDpdFacHeader) <= sizeof(Record), "part fits");
    Part part;
    std::memcpy(&part, reinterpret_cast<const uint8_t*>(&record) + sizeof(LteDpdFacHeader),
                sizeof part);
    return part;
}
template <typename Part, typename Record>
void LteDpdPutPart(Record* record, const Part& part) {
    static_assert(sizeof(Part) + sizeof(LteDpdFacHeader) <= sizeof(Record), "part fits");
    std::memcpy(reinterpret_cast<uint8_t*>(record) + sizeof(LteDpdFacHeader), &part, sizeof part);
}

}  // namespace QUORCalibrationLibrary
