#pragma once
// The Rx part of the LTE capability's CA configuration area that the third carrier-aggregation
// generation adds after its route tables: which eLNA type each path of an Rx route has, and the
// cell-power steps the phone measures for them. Type-1 routes take the step table of their
// (main, diversity) eLNA type pair, type-2 routes one table per path's eLNA type; the phone
// measures LPM steps from LNA mode 3 up, in step order. Cell powers 1/32 dBm. Little-endian, no
// padding.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteCaV3RxStepAreaAt = 47600;  // offset in the CA configuration area
inline constexpr size_t kLteCaV3ElnaRouteRecords = 25;
inline constexpr size_t kLteCaV3ElnaRouteEntries = 16;
inline constexpr size_t kLteCaV3ElnaTypes = 5;  // 0..4; 3 and 4 bypass the external LNA

#pragma pack(push, 1)

struct LteCaV3ElnaRouteEntry {
    uint16_t route;
    int8_t mainType;
    int8_t diversityType;
};
struct LteCaV3ElnaRouteRecord {
    uint8_t count;
    uint8_t reserved;
    LteCaV3ElnaRouteEntry entry[kLteCaV3ElnaRouteEntries];
};

// [power mode 0 HPM, 1 LPM]
struct LteCaV3Type1StepTable {
    uint8_t count[2];
    int16_t cellPower[2][7];
};
struct LteCaV3Type2StepMode {
    uint8_t partialOnCount;
    int16_t partialOnCellPower[7];
    uint8_t gainByGainCount;
    int16_t gainByGainCellPower[18];
    uint8_t pair[18][2];  // {first LNA mode, second LNA mode} of each gain-by-gain step
};
struct LteCaV3Type2StepTable {
    LteCaV3Type2StepMode mode[2];
};

struct LteCaV3RxStepArea {
    LteCaV3ElnaRouteRecord elnaRoutes[2][kLteCaV3ElnaRouteRecords];     // type-1, type-2 routes
    LteCaV3Type1StepTable type1[kLteCaV3ElnaTypes][kLteCaV3ElnaTypes];  // [main][diversity]
    LteCaV3Type2StepTable type2[kLteCaV3ElnaTypes];
};
static_assert(sizeof(LteCaV3ElnaRouteRecord) == 66 && sizeof(LteCaV3Type1StepTable) == 30 &&
                  sizeof(LteCaV3Type2StepTable) == 176 && sizeof(LteCaV3RxStepArea) == 4930,
              "the V3 Rx step area is 4,930 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
