#pragma once
// The LTE Tx test's arrangement for the phone: up to ten parts of one band each, every part up
// to thirteen entries (an uplink frequency, a bandwidth, an MCS and either a list of up to
// eight steps or a power sweep), run by the phone in one command. The form with a signal path
// per entry (42-byte entries) and the form without (the first 40 bytes of each entry).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kLteNsftArrangeParts = 10;
inline constexpr std::size_t kLteNsftArrangeEntries = 13;
inline constexpr std::size_t kLteNsftArrangeSteps = 8;
inline constexpr uint8_t kLteNsftRequestStepList = 0;
inline constexpr uint8_t kLteNsftRequestSweep = 1;

#pragma pack(push, 1)
struct LteNsftArrangeHeader {
    uint8_t cellId;
    uint8_t firstFddPart;  // 255: none
    uint8_t lastFddPart;
    uint8_t firstTddPart;
    uint8_t lastTddPart;
    uint8_t fddToTddSwitchMs;
    uint8_t fddFrequencySwitchMs;
    uint8_t tddFrequencySwitchMs;
    uint8_t fddBandSwitchMs;
    uint8_t tddBandSwitchMs;
    uint16_t fddSyncMs;
    uint16_t tddSyncMs;
    uint8_t fddStepWidthMs;
    uint8_t tddStepWidthMs;
    uint8_t partCount;
    uint8_t reserved17;
};

struct LteNsftStepList {
    uint8_t stepCount;
    uint8_t reserved;
    int16_t powerQ8[kLteNsftArrangeSteps];  // 1/256 dBm
    uint8_t rbOffset[kLteNsftArrangeSteps];
    uint8_t rbLength[kLteNsftArrangeSteps];
};

struct LteNsftSweep {
    int16_t startQ8;  // 1/256 dBm
    int16_t stepQ8;
    uint8_t stepCount;
    uint8_t rbOffset1;
    uint8_t rbLength1;
    uint8_t rbOffset2;
    uint8_t rbLength2;
    uint8_t rbChangeStep;  // the first step with the second allocation
};

struct LteNsftTxEntry {
    uint16_t ulFrequency;  // 100 kHz
    uint8_t bandwidth;     // Tx measurement bandwidth index
    uint8_t mcs;
    uint8_t requestOption;  // kLteNsftRequestStepList or kLteNsftRequestSweep
    uint8_t reserved5;
    union {
        LteNsftStepList list;
        LteNsftSweep sweep;
        uint8_t raw[34];
    };
};

struct LteNsftArrangeEntry {
    LteNsftTxEntry entry;
    uint8_t signalPath;
    uint8_t reserved41;
};

struct LteNsftArrangeTrailer {
    uint16_t zero;
    uint16_t value4096;
    uint8_t reserved[2];
};

template <typename Entry>
struct LteNsftPartOf {
    uint8_t band;  // band number, low byte
    uint8_t entryCount;
    uint16_t centreUlFrequency;  // 100 kHz
    Entry entries[kLteNsftArrangeEntries];
};

// The request of the command with a signal path per entry.
struct LteNsftArrangement {
    LteNsftArrangeHeader header;
    LteNsftPartOf<LteNsftArrangeEntry> parts[kLteNsftArrangeParts];
    LteNsftArrangeTrailer trailer;
};

// The request of the command without signal paths.
struct LteNsftTxRequest {
    LteNsftArrangeHeader header;
    LteNsftPartOf<LteNsftTxEntry> parts[kLteNsftArrangeParts];
    LteNsftArrangeTrailer trailer;
};
#pragma pack(pop)
static_assert(sizeof(LteNsftArrangeHeader) == 18 &&
                  offsetof(LteNsftArrangeHeader, fddSyncMs) == 10 &&
                  offsetof(LteNsftArrangeHeader, partCount) == 16,
              "the arrangement header is 18 bytes");
static_assert(sizeof(LteNsftTxEntry) == 40 && offsetof(LteNsftTxEntry, list) == 6 &&
                  offsetof(LteNsftStepList, powerQ8) == 2 &&
                  offsetof(LteNsftStepList, rbOffset) == 18 &&
                  offsetof(LteNsftStepList, rbLength) == 26 &&
                  offsetof(LteNsftSweep, stepCount) == 4,
              "an arrangement entry without a signal path is 40 bytes");
static_assert(sizeof(LteNsftArrangeEntry) == 42 && offsetof(LteNsftArrangeEntry, signalPath) == 40,
              "an arrangement entry is 42 bytes");
static_assert(sizeof(LteNsftArrangement) == 5524 && offsetof(LteNsftArrangement, parts) == 18 &&
                  offsetof(LteNsftArrangement, trailer) == 5518,
              "the arrangement is 5,524 bytes");
static_assert(sizeof(LteNsftTxRequest) == 5264 && offsetof(LteNsftTxRequest, trailer) == 5258,
              "the arrangement without signal paths is 5,264 bytes");

}  // namespace QUORCalibrationLibrary
