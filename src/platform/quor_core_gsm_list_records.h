#pragma once
// The GSM/GPRS/EDGE list-mode test of the phone: the plan it runs on its own (a sync entry, a
// trigger entry, then one entry per test case with up to eight PCLs) and what it reports of
// each entry: its Rx levels and bit errors.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kGsmListMaxEntries = 60;
inline constexpr std::size_t kGsmListMaxPcls = 8;
inline constexpr uint8_t kGsmListSyncEntry = 1;
inline constexpr uint8_t kGsmListTriggerEntry = 2;
inline constexpr uint8_t kGsmListTestCaseEntry = 3;
inline constexpr uint8_t kGsmListNoPcl = 0xFF;  // after the last PCL of an entry

#pragma pack(push, 1)
// A test-case entry; the sync entry holds its i16 sync power at 4, the slot offset at 6 and
// (V5) the trigger's modulation at 7; the trigger entry its TSC at 4, the modulation at 5 and
// a u16 PCL at 6.
struct GsmListEntry {
    uint8_t type;
    uint8_t band;  // 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900
    uint16_t arfcn;
    uint8_t tsc;
    uint8_t modulation;  // 0 GMSK, 1 EPSK
    uint8_t pcl[kGsmListMaxPcls];
    int16_t downlinkDbm;
    uint8_t repeatCount[kGsmListMaxPcls];
};

struct GsmListDutPlan {
    uint8_t entryCount;
    uint8_t rxPath;  // V5 form: 1 main, 2 diversity, 3 both; 0 in the plain form
    GsmListEntry entry[kGsmListMaxEntries];
};

// What the phone reports of one entry: RXLEV of each path (level + 110 dBm, 0 to 63) and its
// bit errors, errors / count / 1000 the BER in percent, as the single-ended BER counters.
struct GsmListConfirmEntry {
    uint8_t reserved0[4];
    uint16_t mainRxLevel;
    uint16_t diversityRxLevel;
    uint32_t berErrors;
    uint16_t berCount;
    uint8_t reserved14[2];
};

struct GsmListConfirm {
    uint8_t entryCount;
    uint8_t reserved1[3];
    GsmListConfirmEntry entry[kGsmListMaxEntries];
};
#pragma pack(pop)
static_assert(sizeof(GsmListEntry) == 24 && offsetof(GsmListEntry, pcl) == 6 &&
                  offsetof(GsmListEntry, downlinkDbm) == 14 &&
                  offsetof(GsmListEntry, repeatCount) == 16,
              "a GSM list entry is 24 bytes");
static_assert(sizeof(GsmListDutPlan) == 1442 && offsetof(GsmListDutPlan, entry) == 2,
              "the GSM list plan is 1442 bytes");
static_assert(sizeof(GsmListConfirmEntry) == 16 &&
                  offsetof(GsmListConfirmEntry, mainRxLevel) == 4 &&
                  offsetof(GsmListConfirmEntry, berErrors) == 8 &&
                  offsetof(GsmListConfirmEntry, berCount) == 12,
              "a GSM list confirm entry is 16 bytes");
static_assert(sizeof(GsmListConfirm) == 964 && offsetof(GsmListConfirm, entry) == 4,
              "the GSM list confirm is 964 bytes");

}  // namespace QUORCalibrationLibrary
