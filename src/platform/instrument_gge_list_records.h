#pragma once
// The GSM/GPRS/EDGE list-mode test of the instrument: its plan, one entry per entry of the
// phone's plan, and what it measured: a 576-byte step record per test-case entry and PCL
// position (a GMSK step in the layout of the GMSK Tx result, an EPSK one in that of the EDGE
// step result).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_gsm_list_records.h"

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kGgeListStepBytes = 576;

#pragma pack(push, 1)
// Fields by entry type: sync 12 power, 16 slot offset; trigger 12 TSC, 16 modulation, 20 PCL;
// test case 12 TSC, 16 modulation, 20 downlink power, 24 PCL count, PCLs (-1 none), repeat
// counts and the measurement slot offset.
struct GgeListTesterEntry {
    uint8_t type;
    uint8_t reserved1[3];
    uint32_t band;
    uint32_t arfcn;
    int32_t tscOrSyncPower;
    uint8_t modulationOrSlotOffset;
    uint8_t reserved17[3];
    int32_t pclOrDownlinkDbm;
    uint32_t pclCount;
    int32_t pcl[kGsmListMaxPcls];
    int32_t repeatCount[kGsmListMaxPcls];
    uint8_t slotOffset;
    uint8_t reserved93[3];
};

struct GgeListTesterPlan {
    uint32_t entryCount;
    GgeListTesterEntry entry[kGsmListMaxEntries];
};

// Slot (c x 8 + k) holds PCL position k of the c-th test-case entry.
struct GgeListTesterResult {
    uint8_t step[kGsmListMaxEntries * kGsmListMaxPcls][kGgeListStepBytes];
};
#pragma pack(pop)
static_assert(sizeof(GgeListTesterEntry) == 96 &&
                  offsetof(GgeListTesterEntry, tscOrSyncPower) == 12 &&
                  offsetof(GgeListTesterEntry, pclOrDownlinkDbm) == 20 &&
                  offsetof(GgeListTesterEntry, pcl) == 28 &&
                  offsetof(GgeListTesterEntry, repeatCount) == 60 &&
                  offsetof(GgeListTesterEntry, slotOffset) == 92,
              "a GGE list tester entry is 96 bytes");
static_assert(sizeof(GgeListTesterPlan) == 5764, "the GGE list tester plan is 5764 bytes");
static_assert(sizeof(GgeListTesterResult) == 276480, "the GGE list result is 276480 bytes");

}  // namespace QUORCalibrationLibrary
