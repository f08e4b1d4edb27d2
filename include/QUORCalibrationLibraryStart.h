#pragma once
/* The records a caller fills to start a run: the start record in its wide and ANSI forms and
 * the test-frequency entry. The field order is the interface's; with 32-bit pointers the
 * record is 240 bytes at the offsets checked below, with 64-bit pointers the eight paths
 * widen and every field after them keeps its place relative to the first device type.
 *
 * Bytes are named by their offset in the 240-byte layout. A flag byte is 0 for off and any
 * other value for on; QUORCAL_START_FLAG reaches a flag by that offset in either form.
 * Plain C so that any caller can include this header. */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(__cplusplus)
#define QUORCAL_START_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#else
#define QUORCAL_START_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif

/* The first byte of each flag block in the 240-byte layout. */
#define QUORCAL_START_NR_FLAGS_OFFSET 0x3C
#define QUORCAL_START_NR_FLAGS_COUNT 34
#define QUORCAL_START_ITEM_FLAGS_OFFSET 0x78
#define QUORCAL_START_ITEM_FLAGS_COUNT 120

/* The wide start record. */
typedef struct S_START_CONFIG {
    uint32_t dutIndex;             /* 0x00, 0-based */
    const wchar_t* cfgPath;        /* 0x04 items, bands, limits, test cases */
    const wchar_t* iniPath;        /* 0x08 initial values */
    const wchar_t* logPath;        /* 0x0C */
    const wchar_t* calResultPath;  /* 0x10 calibration data; its name gives the CSV files */
    const wchar_t* resultFolder;   /* 0x14 */
    const wchar_t* apDatabasePath; /* 0x18 application-processor database, may be null */
    const wchar_t* mdDatabasePath; /* 0x1C modem database, may be null */
    const wchar_t* goldenPath;     /* 0x20 golden calibration data, may be null */
    uint32_t ggeDeviceType;        /* 0x24 instrument type numbers, per RAT */
    uint32_t wcdmaDeviceType;      /* 0x28 */
    uint32_t tdscdmaDeviceType;    /* 0x2C */
    uint32_t lteDeviceType;        /* 0x30 */
    uint32_t nrDeviceType;         /* 0x34 */
    uint32_t nrFr2DeviceType;      /* 0x38 */
    uint8_t nrFlags[QUORCAL_START_NR_FLAGS_COUNT];     /* 0x3C to 0x5D, NR and self-calibration */
    uint8_t padding0[2];                               /* 0x5E */
    uint32_t c2kDeviceType;                            /* 0x60 */
    uint32_t bluetoothDeviceType;                      /* 0x64 */
    uint32_t wlanDeviceType;                           /* 0x68 */
    uint32_t gpsDeviceType;                            /* 0x6C */
    uint8_t resetInstrument;                           /* 0x70 reset after connecting */
    uint8_t padding1[3];                               /* 0x71 */
    uint32_t reserved;                                 /* 0x74 carried, not read */
    uint8_t itemFlags[QUORCAL_START_ITEM_FLAGS_COUNT]; /* 0x78 to 0xEF, items of all RATs */
} S_START_CONFIG;

/* The ANSI start record: the same fields with narrow (UTF-8) paths. */
typedef struct S_START_CONFIG_A {
    uint32_t dutIndex;
    const char* cfgPath;
    const char* iniPath;
    const char* logPath;
    const char* calResultPath;
    const char* resultFolder;
    const char* apDatabasePath;
    const char* mdDatabasePath;
    const char* goldenPath;
    uint32_t ggeDeviceType;
    uint32_t wcdmaDeviceType;
    uint32_t tdscdmaDeviceType;
    uint32_t lteDeviceType;
    uint32_t nrDeviceType;
    uint32_t nrFr2DeviceType;
    uint8_t nrFlags[QUORCAL_START_NR_FLAGS_COUNT];
    uint8_t padding0[2];
    uint32_t c2kDeviceType;
    uint32_t bluetoothDeviceType;
    uint32_t wlanDeviceType;
    uint32_t gpsDeviceType;
    uint8_t resetInstrument;
    uint8_t padding1[3];
    uint32_t reserved;
    uint8_t itemFlags[QUORCAL_START_ITEM_FLAGS_COUNT];
} S_START_CONFIG_A;

/* The flag byte at `offset` of the 240-byte layout, as an lvalue of either record form. The
 * offset must name a flag: 0x3C to 0x5D or 0x78 to 0xEF. */
#define QUORCAL_START_FLAG(record, offset)                              \
    (*((offset) < QUORCAL_START_ITEM_FLAGS_OFFSET                       \
           ? &(record)->nrFlags[(offset)-QUORCAL_START_NR_FLAGS_OFFSET] \
           : &(record)->itemFlags[(offset)-QUORCAL_START_ITEM_FLAGS_OFFSET]))

/* Flag offsets of the 240-byte layout. */
enum E_START_CONFIG_FLAG {
    START_FLAG_NR_AGC = 0x3C,
    START_FLAG_NR_APC = 0x3D,
    START_FLAG_NR_APC_SUBBAND = 0x3E,
    START_FLAG_NR_MULTIPORT_SETTING = 0x3F,
    START_FLAG_NR_SRS = 0x40,
    START_FLAG_NR_FR1_DPD = 0x41,
    START_FLAG_NR_FR2_DPD = 0x42,
    START_FLAG_NR_ET = 0x43,
    START_FLAG_NR_MULTI_COUPLER = 0x44,
    START_FLAG_NR_TAS_RX = 0x45,
    START_FLAG_NR_TAS_TX = 0x46,
    START_FLAG_NR_AFC = 0x47,
    START_FLAG_NR_CAP_ID = 0x48,
    START_FLAG_NR_NSFT_TX = 0x49,
    START_FLAG_NR_NSFT_RX = 0x4A,
    START_FLAG_NR_NSFT_TRADITIONAL = 0x4B, /* 0 list mode, else step mode */
    START_FLAG_NR_NSFT_MULTIPORT = 0x4C,
    START_FLAG_MMRF_FR1_PRE_SELF_CAL = 0x4D,
    START_FLAG_FR2_PRE_SELF_CAL = 0x4E,
    START_FLAG_MMRF_FR1_POST_SELF_CAL = 0x4F,
    START_FLAG_GSM_PRE_SELF_CAL = 0x50,
    START_FLAG_GSM_POST_SELF_CAL = 0x51,
    START_FLAG_WCDMA_PRE_SELF_CAL = 0x52,
    START_FLAG_WCDMA_POST_SELF_CAL = 0x53,
    START_FLAG_TDSCDMA_PRE_SELF_CAL = 0x54,
    START_FLAG_TDSCDMA_POST_SELF_CAL = 0x55,
    START_FLAG_C2K_PRE_SELF_CAL = 0x56,
    START_FLAG_C2K_POST_SELF_CAL = 0x57,
    START_FLAG_LTE_PRE_SELF_CAL = 0x58,
    START_FLAG_LTE_POST_SELF_CAL = 0x59,
    START_FLAG_NR_FR2_NSFT_TX = 0x5A,
    START_FLAG_NR_FR2_NSFT_RX = 0x5B,
    START_FLAG_NR_FR2_NSFT_TRADITIONAL = 0x5C, /* 0 list mode */
    START_FLAG_NR_FR2_NSFT_MULTIPORT = 0x5D,

    START_FLAG_GGE_TADC = 0x78,
    START_FLAG_GGE_CAP_ID = 0x79,
    START_FLAG_GGE_FBDAC = 0x7A,
    START_FLAG_GGE_SLOPE_SKEW = 0x7B,
    START_FLAG_GGE_AFC = 0x7C,
    START_FLAG_GGE_TRX_OFFSET = 0x7D,
    START_FLAG_GGE_AGC = 0x7E,
    START_FLAG_GSM_APC = 0x7F,
    START_FLAG_EDGE_APC = 0x80,
    START_FLAG_GSM_TX_IQ = 0x81, /* refused at start */
    START_FLAG_GGE_FHC = 0x82,
    START_FLAG_GGE_APC_OPTION = 0x83,
    START_FLAG_GGE_AGC_W_COEFFICIENT = 0x84,
    START_FLAG_GGE_COMBINED_TX_POWER = 0x85,
    START_FLAG_GGE_OPTION_1 = 0x86,
    START_FLAG_GGE_OPTION_2 = 0x87,
    START_FLAG_GMSK_OPEN_LOOP_POWER = 0x88,
    START_FLAG_EDGE_OPEN_LOOP_POWER = 0x89,
    START_FLAG_GSM_APC_DC_OFFSET = 0x8A,
    START_FLAG_GGE_TWO_PORT_CAL = 0x8B,
    START_FLAG_GGE_NSFT_GMSK = 0x8C,
    START_FLAG_GGE_NSFT_BER = 0x8D,
    START_FLAG_GGE_NSFT_EPSK = 0x8E,
    START_FLAG_GGE_NSFT_LIST_MODE = 0x8F,
    START_FLAG_WCDMA_TADC = 0x90,
    START_FLAG_WCDMA_DCXO_AFC = 0x91,
    START_FLAG_WCDMA_AFC = 0x92,
    START_FLAG_WCDMA_AGC = 0x93,
    START_FLAG_WCDMA_APC = 0x94,
    START_FLAG_WCDMA_FHC = 0x95,
    START_FLAG_WCDMA_APC_OPTION = 0x96,
    START_FLAG_WCDMA_RXD_CHECK = 0x97,
    START_FLAG_WCDMA_RXD_TWO_PORT = 0x98,
    START_FLAG_WCDMA_DPD = 0x99,
    START_FLAG_WCDMA_NSFT_TPC = 0x9A,
    START_FLAG_WCDMA_NSFT_BER = 0x9B,
    START_FLAG_WCDMA_NSFT_PRACH = 0x9C,
    START_FLAG_WCDMA_NSFT_HSDPA = 0x9D,
    START_FLAG_WCDMA_NSFT_HSUPA = 0x9E,
    START_FLAG_WCDMA_NSFT_LIST_MODE = 0x9F,
    START_FLAG_TDSCDMA_TADC = 0xA0,
    START_FLAG_TDSCDMA_CAP_ID = 0xA1,
    START_FLAG_TDSCDMA_AFC = 0xA2,
    START_FLAG_TDSCDMA_AGC = 0xA3,
    START_FLAG_TDSCDMA_APC = 0xA4,
    START_FLAG_TDSCDMA_APC_OPTION = 0xA5,
    START_FLAG_TDSCDMA_FHC = 0xA6,
    START_FLAG_TDSCDMA_NSFT_TPC = 0xA7,
    START_FLAG_TDSCDMA_NSFT_BER = 0xA8,
    START_FLAG_TDSCDMA_FINAL_TEST_1 = 0xA9,
    START_FLAG_TDSCDMA_FINAL_TEST_2 = 0xAA,
    START_FLAG_TDSCDMA_NSFT_LIST_MODE = 0xAB,
    START_FLAG_LTE_TADC = 0xAC,
    START_FLAG_LTE_CAP_ID = 0xAD,
    START_FLAG_LTE_AFC = 0xAE,
    START_FLAG_LTE_AGC = 0xAF,
    START_FLAG_LTE_APC = 0xB0,
    START_FLAG_LTE_APC_OPTION = 0xB1,
    START_FLAG_LTE_FHC = 0xB2,
    START_FLAG_LTE_TWO_PORT_CAL = 0xB3,
    START_FLAG_LTE_TWO_PORT_CAL_MAIN = 0xB4,
    START_FLAG_LTE_TWO_PORT_CAL_DIVERSITY = 0xB5,
    START_FLAG_LTE_SRS = 0xB6,
    START_FLAG_LTE_DPD = 0xB7,
    START_FLAG_LTE_ET = 0xB8,
    START_FLAG_LTE_MULTI_COUPLER = 0xB9,
    START_FLAG_LTE_TAS_RX = 0xBA,
    START_FLAG_LTE_TAS_TX = 0xBB,
    START_FLAG_LTE_NSFT_TX = 0xBC,
    START_FLAG_LTE_NSFT_RX = 0xBD,
    START_FLAG_LTE_TWO_PORT_NSFT = 0xBE,
    START_FLAG_LTE_NSFT_OPTION = 0xBF,
    START_FLAG_C2K_TADC = 0xC0,
    START_FLAG_C2K_DCXO_AFC = 0xC1,
    START_FLAG_C2K_AFC = 0xC2,
    START_FLAG_C2K_AGC = 0xC3,
    START_FLAG_C2K_APC = 0xC4,
    START_FLAG_C2K_FHC = 0xC5,
    START_FLAG_C2K_APC_OPTION = 0xC6,
    START_FLAG_C2K_RXD_CHECK = 0xC7,
    START_FLAG_C2K_RXD_TWO_PORT = 0xC8,
    START_FLAG_C2K_DPD = 0xC9,
    START_FLAG_C2K_NSFT_TPC = 0xCA,
    START_FLAG_C2K_NSFT_FER = 0xCB,
    START_FLAG_C2K_NSFT_LIST_MODE = 0xCC,
    START_FLAG_BLUETOOTH_NSFT = 0xCE,
    START_FLAG_WLAN_NSFT = 0xCF,
    START_FLAG_GPS_NSFT = 0xD0,
    START_FLAG_WLAN_CAL = 0xD1,
    START_FLAG_BLUETOOTH_CAL = 0xD2,
    START_FLAG_BLUETOOTH_CRYSTAL_TRIM = 0xD3,
    START_FLAG_WLAN_CRYSTAL_TRIM = 0xD4,
    START_FLAG_TAS_TEST_OPTION = 0xD5,
    START_FLAG_LTE_TAS_TEST_TX = 0xD6,
    START_FLAG_LTE_TAS_TEST_RX = 0xD7,
    START_FLAG_NR_TAS_TEST_TX = 0xD8,
    START_FLAG_NR_TAS_TEST_RX = 0xD9,
    START_FLAG_NR_FR2_1 = 0xDA,
    START_FLAG_NR_FR2_2 = 0xDB,
    START_FLAG_WCDMA_TAS_TEST_TX = 0xDC,
    START_FLAG_WCDMA_TAS_TEST_RX = 0xDD,
    START_FLAG_TDSCDMA_TAS_TEST_TX = 0xDE,
    START_FLAG_TDSCDMA_TAS_TEST_RX = 0xDF,
    START_FLAG_C2K_TAS_TEST_TX = 0xE0,
    START_FLAG_C2K_TAS_TEST_RX = 0xE1,
    START_FLAG_GGE_TAS_TEST_TX = 0xE2,
    START_FLAG_GGE_TAS_TEST_RX = 0xE3,
    START_FLAG_CO_TMS = 0xE4,
    START_FLAG_CO_TMS_SOLUTION = 0xE5,
    START_FLAG_GSM_CO_TMS = 0xE6,
    START_FLAG_LTE_CO_TMS = 0xE7,
    START_FLAG_NR_CO_TMS = 0xE8,
    START_FLAG_CAL_DATA_DOWNLOAD_CHECK = 0xE9,
    START_FLAG_LTE_TRANSCEIVER_POWER_TEST = 0xEA,
    START_FLAG_NR_TRANSCEIVER_POWER_TEST = 0xEB,
    START_FLAG_WCDMA_TRANSCEIVER_POWER_TEST = 0xEC
};

/* One entry of a test-frequency list: the test cases of one RAT at one band and channel or
 * frequency. */
typedef struct S_TEST_FREQUENCY {
    uint32_t rat; /* radio access technology number: 2 GSM, 3 TD-SCDMA, 4 C2K, 5 WCDMA, 6 LTE,
                     7 NR, 8 NR FR2, 9 GPS, 10 WiFi, 11 Bluetooth */
    uint16_t band;
    uint16_t reserved;
    uint32_t channel; /* channel or frequency, as the RAT's test cases name it */
} S_TEST_FREQUENCY;

QUORCAL_START_LAYOUT_CHECK(sizeof(S_TEST_FREQUENCY) == 12, "S_TEST_FREQUENCY size");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_TEST_FREQUENCY, band) == 4, "S_TEST_FREQUENCY band");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_TEST_FREQUENCY, channel) == 8, "S_TEST_FREQUENCY channel");

/* Everything from the first device type on sits at the same distance from it in both pointer
 * widths and both forms. */
#define QUORCAL_START_TAIL_CHECK(type)                                                     \
    QUORCAL_START_LAYOUT_CHECK(                                                            \
        offsetof(type, nrFlags) - offsetof(type, ggeDeviceType) == 0x3C - 0x24,            \
        #type " NR flags");                                                                \
    QUORCAL_START_LAYOUT_CHECK(                                                            \
        offsetof(type, c2kDeviceType) - offsetof(type, ggeDeviceType) == 0x60 - 0x24,      \
        #type " C2K type");                                                                \
    QUORCAL_START_LAYOUT_CHECK(                                                            \
        offsetof(type, resetInstrument) - offsetof(type, ggeDeviceType) == 0x70 - 0x24,    \
        #type " reset byte");                                                              \
    QUORCAL_START_LAYOUT_CHECK(                                                            \
        offsetof(type, itemFlags) - offsetof(type, ggeDeviceType) == 0x78 - 0x24,          \
        #type " item flags");                                                              \
    QUORCAL_START_LAYOUT_CHECK(sizeof(type) - offsetof(type, ggeDeviceType) >= 240 - 0x24, \
                               #type " tail")
QUORCAL_START_TAIL_CHECK(S_START_CONFIG);
QUORCAL_START_TAIL_CHECK(S_START_CONFIG_A);
#undef QUORCAL_START_TAIL_CHECK

#if UINTPTR_MAX == 0xFFFFFFFF
QUORCAL_START_LAYOUT_CHECK(sizeof(S_START_CONFIG) == 240, "S_START_CONFIG size");
QUORCAL_START_LAYOUT_CHECK(sizeof(S_START_CONFIG_A) == 240, "S_START_CONFIG_A size");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, cfgPath) == 0x04, "CFG path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, iniPath) == 0x08, "INI path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, logPath) == 0x0C, "log path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, calResultPath) == 0x10, "result path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, resultFolder) == 0x14, "result folder");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, apDatabasePath) == 0x18, "AP database");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, mdDatabasePath) == 0x1C, "MD database");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, goldenPath) == 0x20, "golden path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, ggeDeviceType) == 0x24, "GSM/EDGE type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, wcdmaDeviceType) == 0x28, "WCDMA type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, tdscdmaDeviceType) == 0x2C, "TD type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, lteDeviceType) == 0x30, "LTE type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, nrDeviceType) == 0x34, "NR type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, nrFr2DeviceType) == 0x38, "NR FR2 type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, nrFlags) == 0x3C, "NR flags");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, padding0) == 0x5E, "padding");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, c2kDeviceType) == 0x60, "C2K type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, bluetoothDeviceType) == 0x64, "BT type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, wlanDeviceType) == 0x68, "WLAN type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, gpsDeviceType) == 0x6C, "GPS type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, resetInstrument) == 0x70, "reset byte");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, reserved) == 0x74, "reserved");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, itemFlags) == 0x78, "item flags");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG_A, goldenPath) == 0x20, "ANSI golden path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG_A, itemFlags) == 0x78, "ANSI item flags");
#endif

#undef QUORCAL_START_LAYOUT_CHECK
