#pragma once
// Records of the C2K DPD factory calibration through the third generation of the multi-mode RF
// DPD commands: the PA control block of one band class and air interface (its PA sections,
// switch points, temperatures, sub-band channels, Tx compensations and per sub-band DPD
// targets), the set-partial, start and get-all requests and confirms, and the request of the
// DPD calibration flag. Values marked x32 are in 1/32 units. Packed, little-endian; reserved
// bytes zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr unsigned int kC2kDpdBandEntries = 22;  // band positions of one request
inline constexpr unsigned int kC2kDpdPaSections = 8;
inline constexpr unsigned int kC2kDpdPaLevels = 8;
inline constexpr unsigned int kC2kDpdTemperatures = 8;
inline constexpr unsigned int kC2kDpdSubbands = 16;
inline constexpr unsigned int kC2kDpdGainNumbers = 8;
inline constexpr unsigned int kC2kDpdGainPoints = 16;
inline constexpr unsigned int kC2kDpdRfModes = 2;  // 0 1xRTT, 1 EVDO

// Confirm statuses of the three DPD commands.
inline constexpr uint8_t kC2kDpdStatusInvalid = 0;
inline constexpr uint8_t kC2kDpdStatusSuccess = 1;
inline constexpr uint8_t kC2kDpdStatusFailure = 2;
inline constexpr uint8_t kC2kDpdStatusPeerSizeMismatch = 3;
inline constexpr uint8_t kC2kDpdStatusParamError = 4;

#pragma pack(push, 1)

// One PA section: Prf and PA gain x32, PA mode (0 high, 1 middle, 2 low), mode pins, DC2DC.
struct C2kDpdPaSection {
    std::int16_t prf;
    std::int16_t paGain;
    std::uint16_t paMode;
    std::uint16_t vm0;
    std::uint16_t vm1;
    std::uint16_t dc2dc;
};
static_assert(sizeof(C2kDpdPaSection) == 12, "a DPD PA section is 12 bytes");

// The DPD targets of one sub-band, per PA level.
struct C2kDpdSubbandTarget {
    std::int16_t fdb[kC2kDpdPaLevels];
    std::int16_t ptarThTmp[kC2kDpdPaLevels];
};
static_assert(sizeof(C2kDpdSubbandTarget) == 32, "a DPD sub-band target is 32 bytes");

struct C2kDpdPaControlBlock {
    std::uint8_t sectionCount;
    std::uint8_t reserved;
    C2kDpdPaSection section[kC2kDpdPaSections];
    std::int16_t start0;  // x32, as the three below
    std::int16_t end0;
    std::int16_t start1;
    std::int16_t end1;
    std::int16_t phaseCompensation[3];
    std::int16_t aptToDpd;  // x32
    std::int16_t dpdToApt;  // x32
    std::int8_t temperatureC[kC2kDpdTemperatures];
    std::uint16_t subbandChannel[kC2kDpdSubbands];  // ascending, 65535 for empty entries
    std::int16_t txCompensation[kC2kDpdPaLevels][kC2kDpdTemperatures][kC2kDpdSubbands];  // x32
    C2kDpdSubbandTarget subband[kC2kDpdSubbands];
    std::int16_t trValue[kC2kDpdSubbands];
};
static_assert(sizeof(C2kDpdPaControlBlock) == 2748 &&
                  offsetof(C2kDpdPaControlBlock, section) == 2 &&
                  offsetof(C2kDpdPaControlBlock, start0) == 98 &&
                  offsetof(C2kDpdPaControlBlock, phaseCompensation) == 106 &&
                  offsetof(C2kDpdPaControlBlock, aptToDpd) == 112 &&
                  offsetof(C2kDpdPaControlBlock, temperatureC) == 116 &&
                  offsetof(C2kDpdPaControlBlock, subbandChannel) == 124 &&
                  offsetof(C2kDpdPaControlBlock, txCompensation) == 156 &&
                  offsetof(C2kDpdPaControlBlock, subband) == 2204 &&
                  offsetof(C2kDpdPaControlBlock, trValue) == 2716,
              "the DPD PA control block is 2,748 bytes");

struct C2kDpdSetPartialRequest {
    std::uint16_t ratMask;
    std::uint8_t zero;
    std::uint8_t mode;
    std::uint8_t bandCount;
    std::uint8_t bandClass[kC2kDpdBandEntries];
    std::uint8_t reserved0;
    C2kDpdPaControlBlock block[kC2kDpdBandEntries];
    std::uint8_t reserved1[2420];
};
static_assert(sizeof(C2kDpdSetPartialRequest) == 62904 &&
                  offsetof(C2kDpdSetPartialRequest, block) == 28,
              "the DPD set-partial request is 62,904 bytes");

struct C2kDpdSetPartialConfirm {
    std::uint8_t reserved0[2];
    std::uint8_t bandCount;
    std::uint8_t status;
    std::uint8_t reserved1[64];
};
static_assert(sizeof(C2kDpdSetPartialConfirm) == 68, "the DPD set-partial confirm is 68 bytes");

// The reference channel and the wanted power offset x32 of a band position.
struct C2kDpdStartBand {
    std::uint16_t channel;
    std::int16_t wantedPowerOffset;
};

struct C2kDpdStartRequest {
    std::uint16_t ratMask;
    std::uint8_t four;
    std::uint8_t mode;
    std::uint8_t bandCount;
    std::uint8_t bandClass[kC2kDpdBandEntries];
    std::uint8_t reserved0[29];
    C2kDpdStartBand band[kC2kDpdBandEntries];
    std::uint8_t reserved1[8104];
};
static_assert(sizeof(C2kDpdStartRequest) == 8248 && offsetof(C2kDpdStartRequest, band) == 56,
              "the DPD start request is 8,248 bytes");

struct C2kDpdStartConfirm {
    std::uint8_t reserved0[27];
    std::uint8_t status;
    std::uint8_t currentBand;
    std::uint8_t reserved1;
    std::uint16_t currentChannel;
    std::uint16_t currentPaIndex;
    std::int16_t paGain;
};
static_assert(sizeof(C2kDpdStartConfirm) == 36 && offsetof(C2kDpdStartConfirm, status) == 27 &&
                  offsetof(C2kDpdStartConfirm, currentChannel) == 30,
              "the DPD start confirm is 36 bytes");

struct C2kDpdGetAllRequest {
    std::uint16_t ratMask;
    std::uint8_t mode;
    std::uint8_t bandCount;
    std::uint8_t bandClass[kC2kDpdBandEntries];
    std::uint8_t reserved[22];
};
static_assert(sizeof(C2kDpdGetAllRequest) == 48, "the DPD get-all request is 48 bytes");

// A band position's answer: its calibrated PA control block and its AM and PM gain tables.
struct C2kDpdResultBlock {
    C2kDpdPaControlBlock block;
    std::uint8_t amGain[kC2kDpdSubbands][kC2kDpdGainNumbers][kC2kDpdGainPoints];
    std::int8_t pmGain[kC2kDpdSubbands][kC2kDpdGainNumbers][kC2kDpdGainPoints];
};
static_assert(sizeof(C2kDpdResultBlock) == 6844 && offsetof(C2kDpdResultBlock, amGain) == 2748 &&
                  offsetof(C2kDpdResultBlock, pmGain) == 4796,
              "a DPD result block is 6,844 bytes");

struct C2kDpdGetAllConfirm {
    std::uint8_t reserved0[2];
    std::uint8_t bandCount;
    std::uint8_t status;
    std::uint8_t reserved1[4];
    C2kDpdResultBlock result[kC2kDpdBandEntries];
};
static_assert(sizeof(C2kDpdGetAllConfirm) == 150576 && offsetof(C2kDpdGetAllConfirm, result) == 8,
              "the DPD get-all confirm is 150,576 bytes");

// The request of QUOR_MMC2K_SetDpdCalibrationFlag_r: a 1, three zero bytes, then the flag
// value (1 sets the flag, 0 clears it).
struct MmC2kDpdFlagRequest {
    std::uint8_t one;
    std::uint8_t reserved[3];
    std::uint32_t value;
};
static_assert(sizeof(MmC2kDpdFlagRequest) == 8, "the DPD flag request is 8 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
