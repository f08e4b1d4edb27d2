#pragma once
// The fixed tables behind the status objects: the error and info codes with their messages,
// and the RAT, item and mode names from which a status composes the text naming the item that
// raised it. Global namespace, like the status objects themselves.

#include <cstddef>
#include <cstdint>

// Radio access technology that raised a status.
enum E_RAT_INDEX_T : int32_t {
    RAT_INDEX_NONE = 0,
    RAT_INDEX_GENERAL = 1,
    RAT_INDEX_GSM = 2,
    RAT_INDEX_TDSCDMA = 3,
    RAT_INDEX_C2K = 4,
    RAT_INDEX_WCDMA = 5,
    RAT_INDEX_LTE = 6,
    RAT_INDEX_NR = 7,
    RAT_INDEX_NR_FR2 = 8,
    RAT_INDEX_GPS = 9,
    RAT_INDEX_WIFI = 10,
    RAT_INDEX_BT = 11,
    RAT_INDEX_COUNT = 12,
};

// Calibration or test item that raised a status.
enum E_ITEM_INDEX_T : int32_t {
    ITEM_INDEX_UNDEFINED = 0,
    ITEM_INDEX_TOOL_INITIAL = 1,
    ITEM_INDEX_IMEI = 2,
    ITEM_INDEX_MEID = 3,
    ITEM_INDEX_BARCODE = 4,
    ITEM_INDEX_SELF_CAL = 5,
    ITEM_INDEX_FR1_SELF_CALIBRATION = 6,
    ITEM_INDEX_FR2_SELF_CALIBRATION = 7,
    ITEM_INDEX_AFC = 8,
    ITEM_INDEX_MMRF_AFC = 9,
    ITEM_INDEX_GPS_CO_CLOCK = 10,
    ITEM_INDEX_MULTIRAT_TADC = 11,
    ITEM_INDEX_DCXO_LPM = 12,
    ITEM_INDEX_RX_PATH_LOSS = 13,
    ITEM_INDEX_TPC = 14,
    ITEM_INDEX_W_COEFFICIENT = 15,
    ITEM_INDEX_GMSK_LEVEL_RAMP = 16,
    ITEM_INDEX_EPSK_LEVEL_RAMP = 17,
    ITEM_INDEX_GAIN_RF = 18,
    ITEM_INDEX_INTERSLOT = 19,
    ITEM_INDEX_GMSK_OPEN_LOOP_TXPC = 20,
    ITEM_INDEX_EPSK_OPEN_LOOP_TXPC = 21,
    ITEM_INDEX_TEMPERATURE_ADC = 22,
    ITEM_INDEX_PRE_SELF_CALIBRATION = 23,
    ITEM_INDEX_POST_SELF_CALIBRATION = 24,
    ITEM_INDEX_TX_ROLLBACK = 25,
    ITEM_INDEX_RX_DIVERSITY_PATH_LOSS = 26,
    ITEM_INDEX_PA_DRIFT_COMPENSATION = 27,
    ITEM_INDEX_PRACH_TX_TEMPERATURE_COMPENSATION = 28,
    ITEM_INDEX_DPD = 29,
    ITEM_INDEX_DPD_CALIBRATION = 30,
    ITEM_INDEX_DPD_TUNING = 31,
    ITEM_INDEX_FR2_DPD = 32,
    ITEM_INDEX_ET = 33,
    ITEM_INDEX_ET_CALIBRATION = 34,
    ITEM_INDEX_ET_TUNING = 35,
    ITEM_INDEX_MIPI_TPA_PROFILE = 36,
    ITEM_INDEX_POC = 37,
    ITEM_INDEX_DPD_PA_PROFILE = 38,
    ITEM_INDEX_CIM3 = 39,
    ITEM_INDEX_MIPI_PA = 40,
    ITEM_INDEX_MAX_PA_INPUT = 41,
    ITEM_INDEX_TAS_TX = 42,
    ITEM_INDEX_TAS_RX = 43,
    ITEM_INDEX_MULTI_COUPLER = 44,
    ITEM_INDEX_DPD_PROFILE = 45,
    ITEM_INDEX_MIPI = 46,
    ITEM_INDEX_APT_PROFILE = 47,
    ITEM_INDEX_SRS = 48,
    ITEM_INDEX_CO_TMS_CALIBRATION = 49,
    ITEM_INDEX_CALIBRATION = 50,
    ITEM_INDEX_TAS_CALIBRATION = 51,
    ITEM_INDEX_FHC = 52,
    ITEM_INDEX_TPC_CALIBRATION = 53,
    ITEM_INDEX_RX_PATH_LOSS_CALIBRATION = 54,
    ITEM_INDEX_TRANSCEIVER_POWER_LIMIT_CALIBRATION = 55,
    ITEM_INDEX_CDDC = 56,
    ITEM_INDEX_FHC_DTS = 57,
    ITEM_INDEX_FHC_UTS = 58,
    ITEM_INDEX_ET_DPD = 59,
    ITEM_INDEX_TUNING = 60,
    ITEM_INDEX_TPC_TUNING = 61,
    ITEM_INDEX_RX_PATH_LOSS_TUNING = 62,
    ITEM_INDEX_NSFT = 63,
    ITEM_INDEX_TAS_NSFT = 64,
    ITEM_INDEX_BIFT = 65,
    ITEM_INDEX_PATH_TEST = 66,
    ITEM_INDEX_COUNT = 67,
};

// Operating mode of the item that raised a status.
enum E_MODE_INDEX_T : int32_t {
    MODE_INDEX_NONE = 0,
    MODE_INDEX_TRADITIONAL = 1,
    MODE_INDEX_LIST = 2,
    MODE_INDEX_DPD = 3,
    MODE_INDEX_ET = 4,
    MODE_INDEX_APT = 5,
    MODE_INDEX_COUNT = 6,
};

// One row of a code table; messages hold at most 127 characters.
struct S_STATUS_CODE_MESSAGE {
    int32_t code;
    const char* message;
};

constexpr size_t kErrorCodeTableRows = 46;
constexpr size_t kInfoCodeTableRows = 3;

extern const char* const RatNames[RAT_INDEX_COUNT];
extern const char* const ItemNames[ITEM_INDEX_COUNT];
extern const char* const ModeNames[MODE_INDEX_COUNT];
extern const S_STATUS_CODE_MESSAGE ErrorCodeTable[kErrorCodeTableRows];
extern const S_STATUS_CODE_MESSAGE InfoCodeTable[kInfoCodeTableRows];

// The name of a RAT, item or mode value; null for a value the table has no row for.
const char* RatName(int32_t rat);
const char* ItemName(int32_t item);
const char* ModeName(int32_t mode);

// The message of the first row with the code; null when no row has it.
const char* FindErrorCodeMessage(int32_t code);
const char* FindInfoCodeMessage(int32_t code);
