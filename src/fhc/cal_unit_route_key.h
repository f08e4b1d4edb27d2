#pragma once
// The key by which every stage of a fast-hopping calibration finds one route again: its
// calibration data type, unit number, band, calibration index and front end, with the carkits
// the instrument reaches it through, its frequency window and calibration frequencies.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

enum CalDataType : uint32_t {
    CAL_DATA_TX = 0,
    CAL_DATA_RX_TYPE1 = 1,
    CAL_DATA_RX_TYPE2 = 2,
    CAL_DATA_RX_TYPE1_ANCHOR = 3,
    CAL_DATA_RX_TYPE2_ANCHOR = 4,
    CAL_DATA_TX_MULTI_COUPLER = 5,
    CAL_DATA_RX_LMHB = 6,  // SX-offset unit of a low, mid or high band
    CAL_DATA_RX_CB = 7,    // SX-offset unit of a CB band
    CAL_DATA_TAS_TX = 8,
    CAL_DATA_TAS_RX = 9,
};

// The name the route table's messages give a type; "Unknown" outside the table.
const char* CalDataTypeName(uint32_t type);
bool IsTxCalDataType(uint32_t type);
// The Rx types whose units read the type-1 attribute records: RX_Type1, RX_LMHB, RX_CB, TAS_RX.
bool IsRxType1AttributeUser(uint32_t type);

inline constexpr uint8_t kRouteCarkitUnknown = 255;
inline constexpr uint8_t kGen7BaseTasState = 25;

struct CalUnitRouteKey {
    uint32_t type = CAL_DATA_TX;
    uint16_t unitNumber = 0;
    uint16_t band = 0;
    uint16_t calIndex = 0;
    uint16_t feUnit = 0;
    uint16_t sxListIndex = 0;
    uint16_t nvramBlockCount = 0;
    std::vector<uint32_t> sxOrRfRouteList;
    std::vector<uint8_t> carkits;  // Tx: one; Rx: RXM then RXD; 255 not mapped
    uint32_t upperFrequency = 0;
    uint32_t lowerFrequency = 0;
    std::vector<uint32_t> frequencies;
    uint16_t verifyIndex = 0;
    uint16_t feLayoutGroup = 0;
    uint8_t tasState = 0;
};

}  // namespace QUORCalibrationLibrary
