#pragma once
// The numbered properties of a result row and the outputs a report manager writes rows to.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Outputs of a report manager; the enumerator names are the texts its log lines print.
enum E_REPORT_TYPE : uint32_t {
    REPORT_TYPE_QYX_LOG = 0,    // a line of the handle's log
    REPORT_TYPE_REPORT = 1,     // a line in each of the handle's two report files
    REPORT_TYPE_EXT_CB = 2,     // the S_REPORT_ITEM_T record to the caller's report callback
    REPORT_TYPE_UT_REPORT = 3,  // the row text to the UT report callback
    REPORT_TYPE_COUNT = 4,
};

// Keys of the row properties. Every property is held as text; the comments name the record
// field a key also fills, if any.
enum E_REPORT_PROPERTY : int {
    REPORT_PROPERTY_RAT = 0,           // rat
    REPORT_PROPERTY_TEST_CASE = 1,     // testCase
    REPORT_PROPERTY_BAND = 2,          // band
    REPORT_PROPERTY_UL_CHANNEL = 3,    // channel, positive
    REPORT_PROPERTY_DL_CHANNEL = 4,    // channel, negated
    REPORT_PROPERTY_UL_FREQUENCY = 5,  // frequency, positive
    REPORT_PROPERTY_DL_FREQUENCY = 6,  // frequency, negated
    REPORT_PROPERTY_CAL_CID = 7,
    REPORT_PROPERTY_RSE_CID = 8,
    REPORT_PROPERTY_GDN_GID = 9,
    REPORT_PROPERTY_ROUTE = 10,  // route
    REPORT_PROPERTY_VERIFY_INDEX = 11,
    REPORT_PROPERTY_PATH = 12,       // path
    REPORT_PROPERTY_FRONT_END = 13,  // frontEnd
    REPORT_PROPERTY_SX = 14,         // sx
    REPORT_PROPERTY_RF_ROUTE = 15,
    REPORT_PROPERTY_FELG = 16,
    REPORT_PROPERTY_MODULATION = 17,  // modulation
    REPORT_PROPERTY_BANDWIDTH = 18,   // bandwidth
    REPORT_PROPERTY_RB_OFFSET = 19,   // rbOffset
    REPORT_PROPERTY_RB_LENGTH = 20,   // rbLength
    REPORT_PROPERTY_UNUSED_21 = 21,
    REPORT_PROPERTY_POWER = 22,       // power
    REPORT_PROPERTY_POWER_STEP = 23,  // powerStep
    REPORT_PROPERTY_MPR = 24,
    REPORT_PROPERTY_WPO = 25,
    REPORT_PROPERTY_PCMAX = 26,
    REPORT_PROPERTY_ITEM = 27,         // item
    REPORT_PROPERTY_UNIT = 28,         // unit
    REPORT_PROPERTY_UPPER_LIMIT = 29,  // upperLimit
    REPORT_PROPERTY_LOWER_LIMIT = 30,  // lowerLimit
    REPORT_PROPERTY_VALUE = 31,        // value
    REPORT_PROPERTY_RESULT = 32,       // result
    REPORT_PROPERTY_RETRY_COUNT = 33,
    REPORT_PROPERTY_ERROR_INFO = 34,
    REPORT_PROPERTY_CHANNEL = 35,  // a channel without direction
    REPORT_PROPERTY_CARKIT = 36,   // carkit
    REPORT_PROPERTY_TX_TAS_STATE = 37,
    REPORT_PROPERTY_RX_TAS_STATE = 38,
    REPORT_PROPERTY_PATH_LOGIC = 39,
    REPORT_PROPERTY_NVRAM_WRITTEN = 40,  // only its presence counts
    REPORT_PROPERTY_CATEGORY = 41,       // category
    REPORT_PROPERTY_CAL_INDEX = 42,      // calIndex
    REPORT_PROPERTY_BW_INDEX = 43,       // bwIndex
    REPORT_PROPERTY_ANCHOR = 44,         // anchor
    REPORT_PROPERTY_ANTENNA = 45,        // antenna
    REPORT_PROPERTY_RX_TYPE2_PATH = 46,  // rxType2Path
    REPORT_PROPERTY_POWER_MODE = 47,     // powerMode
    REPORT_PROPERTY_RX_POWER_MODE = 48,  // rxPowerMode: 0 HPM, 1 LPM
    REPORT_PROPERTY_CAL_DATA_TYPE = 49,
    REPORT_PROPERTY_RECORD_DELIVERY = 50,  // the builder's enabled flag
};

}  // namespace QUORCalibrationLibrary
