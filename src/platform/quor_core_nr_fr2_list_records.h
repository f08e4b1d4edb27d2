#pragma once
// The NR FR2 list mode of the phone: the request header and its 568-byte entries (a command
// type and 564 bytes of its parameters: the PUSCH of the traditional test's layout, its mixed
// Rx record, a Tx configuration update), the 200-byte confirm of each reporting entry and the
// list timing.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_nr_fr2_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::uint32_t kFr2SfftStop = 1;
inline constexpr std::uint32_t kFr2SfftMixRx = 34;  // QUOR_NR_FR2_MIX_RX_REQ
inline constexpr std::uint32_t kFr2SfftTxCfgUpdate = 66;
inline constexpr std::uint32_t kFr2SfftFreqChange = 68;
inline constexpr std::uint32_t kFr2SfftEnd = 69;
inline constexpr std::uint32_t kFr2SfftPuschTx = 80;  // QUOR_NR_FR2_PUSCH_TX_REQ
// The PUSCH's mode word: a measured PUSCH or the uplink sync; the mixed Rx op modes.
inline constexpr std::uint32_t kFr2SfftSignalMeasured = 1;
inline constexpr std::uint32_t kFr2SfftSignalSync = 2;
inline constexpr std::uint8_t kFr2SfftRxRssi = 3;
inline constexpr std::uint8_t kFr2SfftRxSyncOrSensitivity = 7;
inline constexpr std::size_t kFr2SfftEntryInfoBytes = 564;
inline constexpr std::size_t kFr2SfftMaxEntryBytes = 63488;  // 111 entries of 568 bytes

#pragma pack(push, 1)
struct Fr2SfftListHeader {
    int32_t stepCount;
};
struct Fr2SfftListEntry {
    uint32_t type;
    uint8_t info[kFr2SfftEntryInfoBytes];
};
struct Fr2SfftTxCfgUpdate {
    uint8_t tddSlotConfig;
    uint8_t reserved1;
    int16_t backoff256[2];  // V, H
    uint16_t vrbStart;
    uint16_t vrbLength;
    uint8_t reserved10[2];
    int32_t mcsMode;
    int32_t scs;
};
struct Fr2SfftListConfirm {
    uint32_t status;  // 1: the entry ran as asked
    uint8_t sampleCount;
    uint8_t reserved5;
    int16_t rssi[2][10];  // V, H; 1/128 dBm
    uint8_t reserved46[40];
    int16_t rsrp[2][10];
    uint8_t reserved126[42];
    uint32_t passedBlocks;
    uint32_t failedBlocks;
    uint8_t reserved176[8];
    int32_t snr32[2];  // 1/32 dB
    int32_t sensitivity32[2];
};
struct Fr2SfftListTiming {
    uint32_t freqTuningTimeMs;
    uint32_t txStepWidthMs;
};
#pragma pack(pop)

static_assert(sizeof(Fr2SfftListEntry) == 568, "NR FR2 list entry");
static_assert(sizeof(Fr2SfftTxCfgUpdate) == 20 && offsetof(Fr2SfftTxCfgUpdate, mcsMode) == 12,
              "NR FR2 Tx configuration update");
static_assert(sizeof(Fr2SfftListConfirm) == 200 && offsetof(Fr2SfftListConfirm, rsrp) == 86 &&
                  offsetof(Fr2SfftListConfirm, passedBlocks) == 168 &&
                  offsetof(Fr2SfftListConfirm, snr32) == 184,
              "NR FR2 list confirm");

}  // namespace QUORCalibrationLibrary
