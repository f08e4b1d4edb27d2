#pragma once
// Records of the V7 multi-mode RF Rx path loss: the gain-step table of one power mode as the
// phone's V7 carrier-aggregation configuration carries it (one 610-byte block per power mode,
// or one 1,108-byte block in the gain-mode extension), and the Rx type-1 and type-2 blocks and
// route-table entries of the Tx/Rx setting write in its V8 and V7 layouts. Values are 1/32 dB.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kMmrfRxScGainSteps = 10;
inline constexpr std::size_t kMmrfRxGbgGainSteps = 48;
inline constexpr std::size_t kMmrfRxBlockFrequencies = 16;
inline constexpr std::size_t kMmrfRxTemperatureOffsets = 8;
inline constexpr std::size_t kMmrfRxType1Slots = 10;
inline constexpr std::size_t kMmrfRxType1SlotsV7 = 8;
inline constexpr std::size_t kMmrfRxGbgElnas = 8;
inline constexpr std::size_t kMmrfRxGbgElnasV7 = 7;
inline constexpr std::size_t kMmrfRxIlnas = 3;
inline constexpr std::size_t kMmrfRxScElnas = 9;  // SC eLNA indexes of the V8 gain tables
// Per frequency and antenna of a type-2 route: partial-on [path][slot], then
// GBG [eLNA][path][iLNA of path 0][iLNA of path 1].
inline constexpr std::size_t kMmrfRxPartialOnPairs = 2 * kMmrfRxType1Slots;
inline constexpr std::size_t kMmrfRxGbgPairs = kMmrfRxGbgElnas * 2 * kMmrfRxIlnas * kMmrfRxIlnas;
inline constexpr std::size_t kMmrfRxType2Pairs = kMmrfRxPartialOnPairs + kMmrfRxGbgPairs;
inline constexpr std::size_t kMmrfRxPartialOnPairsV7 = 2 * kMmrfRxType1SlotsV7;
inline constexpr std::size_t kMmrfRxGbgPairsV7 =
    kMmrfRxGbgElnasV7 * 2 * kMmrfRxIlnas * kMmrfRxIlnas;
inline constexpr std::size_t kMmrfRxType2PairsV7 = kMmrfRxPartialOnPairsV7 + kMmrfRxGbgPairsV7;

#pragma pack(push, 1)
// One SC gain step: the level the instrument sends, the LNA indexes it runs in and the gain
// slot of the route record it fills; `direct` names the step by its indexes themselves.
struct MmrfRxScGainStep {
    int16_t dlPower;  // 1/32 dBm
    uint8_t eLna;
    uint8_t iLna;
    uint8_t slot;
    uint8_t direct;
};
// One GBG gain step: both paths at once, with the iLNA index of each path.
struct MmrfRxGbgGainStep {
    int16_t dlPower;
    uint8_t eLna;
    uint8_t iLna0;
    uint8_t iLna1;
    uint8_t reserved;
};
// The gain-step table of one power mode, filling a configuration block of `Bytes` bytes.
template <std::size_t Bytes>
struct MmrfRxGainStepTableOf {
    uint8_t scStepCount;
    uint8_t gbgStepCount;
    uint8_t reserved[2];
    MmrfRxScGainStep sc[kMmrfRxScGainSteps];
    MmrfRxGbgGainStep gbg[kMmrfRxGbgGainSteps];
    uint8_t spare[Bytes - 4 - 6 * kMmrfRxScGainSteps - 6 * kMmrfRxGbgGainSteps];
};
using MmrfRxGainStepTable = MmrfRxGainStepTableOf<610>;
using MmrfRxGainStepTableExtended = MmrfRxGainStepTableOf<1108>;
static_assert(sizeof(MmrfRxScGainStep) == 6 && sizeof(MmrfRxGbgGainStep) == 6,
              "gain steps are 6 bytes");
static_assert(sizeof(MmrfRxGainStepTable) == 610, "gain-step table fills a 610-byte block");
static_assert(sizeof(MmrfRxGainStepTableExtended) == 1108,
              "extended gain-step table fills a 1,108-byte block");
static_assert(offsetof(MmrfRxGainStepTable, gbg) == 64, "GBG steps at 64");

// {LPM, HPM} of one gain slot.
struct MmrfRxLossPair {
    int16_t lpm;
    int16_t hpm;
};

// One block of 16 DL frequencies of a route, with `Pairs` pairs per frequency and antenna
// after a header of `Head` bytes: the band, then the RF route indexes (type 1 one, type 2
// two and a reserved word).
template <std::size_t Head, std::size_t Pairs>
struct MmrfRxNvramBlockOf {
    static constexpr std::size_t kPairs = Pairs;
    uint16_t band;
    uint16_t rfRoute[(Head - 2) / 2];
    uint32_t dlFrequencyKhz[kMmrfRxBlockFrequencies];
    MmrfRxLossPair loss[kMmrfRxBlockFrequencies][2][Pairs];  // [frequency][antenna][pair]
    int16_t temperatureOffset[kMmrfRxTemperatureOffsets];
};
using MmrfRxType1BlockV8 = MmrfRxNvramBlockOf<4, kMmrfRxType1Slots>;
using MmrfRxType1BlockV7 = MmrfRxNvramBlockOf<4, kMmrfRxType1SlotsV7>;
using MmrfRxType2BlockV8 = MmrfRxNvramBlockOf<8, kMmrfRxType2Pairs>;
using MmrfRxType2BlockV7 = MmrfRxNvramBlockOf<4, kMmrfRxType2PairsV7>;
static_assert(sizeof(MmrfRxType1BlockV8) == 1364, "V8 type-1 block is 1,364 bytes");
static_assert(sizeof(MmrfRxType1BlockV7) == 1108, "V7 type-1 block is 1,108 bytes");
static_assert(sizeof(MmrfRxType2BlockV8) == 21080, "V8 type-2 block is 21,080 bytes");
static_assert(sizeof(MmrfRxType2BlockV7) == 18260, "V7 type-2 block is 18,260 bytes");
static_assert(offsetof(MmrfRxType2BlockV8, dlFrequencyKhz) == 8, "V8 type-2 frequencies at 8");
static_assert(offsetof(MmrfRxType1BlockV8, loss) == 68 && offsetof(MmrfRxType2BlockV8, loss) == 72,
              "V8 path-loss pairs at 68 (type 1) and 72 (type 2)");
static_assert(offsetof(MmrfRxType1BlockV8, temperatureOffset) == 1348 &&
                  offsetof(MmrfRxType2BlockV8, temperatureOffset) == 21064,
              "V8 temperature offsets at 1,348 (type 1) and 21,064 (type 2)");

// The V8 anchor record of an Rx type-1 route: per anchor frequency its gain steps' entries
// [power mode][step][antenna], each the step's two gain-naming bytes and its path loss.
inline constexpr std::size_t kMmrfRxAnchorFrequencies = 6;
inline constexpr std::size_t kMmrfRxAnchorSteps = 12;
struct MmrfRxAnchorEntryV8 {
    uint8_t gainName[2];
    int16_t pathLoss;
};
struct MmrfRxType1AnchorItemV8 {
    uint32_t frequencyKhz;
    MmrfRxAnchorEntryV8 entry[2][kMmrfRxAnchorSteps][2];  // [power mode][step][antenna]
};
struct MmrfRxType1AnchorRecordV8 {
    uint16_t band;
    uint16_t calIdx;
    uint16_t sxIdx;
    uint16_t frequencyCount;
    MmrfRxType1AnchorItemV8 item[kMmrfRxAnchorFrequencies];
};
static_assert(sizeof(MmrfRxType1AnchorItemV8) == 196, "V8 type-1 anchor item is 196 bytes");
static_assert(offsetof(MmrfRxType1AnchorItemV8, entry[1]) == 100, "LPM entries at 100");
static_assert(sizeof(MmrfRxType1AnchorRecordV8) == 1184, "V8 type-1 anchor record is 1,184 bytes");

struct MmrfRxType1TableEntry {
    uint16_t blockCount;
    uint16_t route;
};
// A type-2 route's blocks may spread over several requests: its block count, how many of
// them this request holds and their indexes.
struct MmrfRxType2TableEntry {
    uint16_t blockCount;
    uint16_t blocksPresent;
    uint16_t blockIndex[4];
    uint16_t route;
};
static_assert(sizeof(MmrfRxType1TableEntry) == 4 && sizeof(MmrfRxType2TableEntry) == 14,
              "Rx route-table entries are 4 and 14 bytes");
#pragma pack(pop)

enum E_RX_POWER_MODE : uint32_t { RX_POWER_MODE_HPM = 0, RX_POWER_MODE_LPM = 1 };

// Positions in a type-2 row of one antenna.
constexpr std::size_t PartialOnPair(uint32_t path, std::size_t slot) {
    return path * kMmrfRxType1Slots + slot;
}
constexpr std::size_t GbgPair(std::size_t eLna, uint32_t path, std::size_t iLna0,
                              std::size_t iLna1) {
    return kMmrfRxPartialOnPairs + ((eLna * 2 + path) * kMmrfRxIlnas + iLna0) * kMmrfRxIlnas +
           iLna1;
}

inline int16_t& PairHalf(MmrfRxLossPair& pair, uint32_t powerMode) {
    return powerMode == RX_POWER_MODE_HPM ? pair.hpm : pair.lpm;
}
inline int16_t PairHalf(const MmrfRxLossPair& pair, uint32_t powerMode) {
    return powerMode == RX_POWER_MODE_HPM ? pair.hpm : pair.lpm;
}

}  // namespace QUORCalibrationLibrary
