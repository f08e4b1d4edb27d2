#pragma once
// The NR phone's sounding (SRS) test answers: its TAS verify list (the Tx routes, car kits and
// TAS states to check, as the phone lists them) and the downlink it syncs to per uplink band
// when it transmits sync-free.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kNrTasVerifyEntries = 500;
inline constexpr std::size_t kNrSfftSyncEntries = 255;
// The end mark of the list of bands the sync query leaves out.
inline constexpr uint32_t kNrSfftSyncListEnd = 0xFFFFFFFFu;

#pragma pack(push, 1)
struct NrTasVerifyEntry {  // 18 bytes
    uint16_t band;
    uint16_t txRoute;
    uint16_t rxSyncRoute;
    uint8_t txTasState;
    uint8_t rxTasState;
    uint8_t reserved8[2];
    uint8_t txCarkit;
    uint8_t reserved11[2];
    uint8_t rxmCarkit;  // of the sync route
    uint8_t reserved14[2];
    uint8_t rxdCarkit;
    uint8_t reserved17;
};

struct NrTasVerifyListConfirm {  // 54,014 bytes
    uint8_t reserved0[12];
    uint16_t count;
    uint8_t reserved14[45000];
    NrTasVerifyEntry entries[kNrTasVerifyEntries];
};

struct NrSfftSyncEntry {  // 8 bytes
    uint16_t ulBand;
    uint16_t dlBand;
    uint32_t dlFrequencyKhz;
};

struct NrSfftSyncConfirm {  // 2,044 bytes
    uint8_t count;
    uint8_t reserved1[3];
    NrSfftSyncEntry entries[kNrSfftSyncEntries];
};
#pragma pack(pop)

static_assert(sizeof(NrTasVerifyEntry) == 18 && offsetof(NrTasVerifyEntry, txTasState) == 6 &&
                  offsetof(NrTasVerifyEntry, txCarkit) == 10 &&
                  offsetof(NrTasVerifyEntry, rxmCarkit) == 13 &&
                  offsetof(NrTasVerifyEntry, rxdCarkit) == 16,
              "a TAS verify entry is 18 bytes");
static_assert(sizeof(NrTasVerifyListConfirm) == 54014 &&
                  offsetof(NrTasVerifyListConfirm, count) == 12 &&
                  offsetof(NrTasVerifyListConfirm, entries) == 45014,
              "the TAS verify list is 54,014 bytes");
static_assert(sizeof(NrSfftSyncConfirm) == 2044 && offsetof(NrSfftSyncConfirm, entries) == 4,
              "the sync-free downlink list is 2,044 bytes");

}  // namespace QUORCalibrationLibrary
