/*
 * Fixes, byte by byte, the memory that a tester application and the library share when a run
 * starts, so both sides must be built from the same field order. A caller fills either record
 * form, sets its flag bytes by offset or by name, and hands a pointer to one of the start
 * functions, some of which also take an array of frequency entries. One table of names and offsets
 * feeds the flag enumeration, and the offset macro turns such a value into an array element.
 * Compile-time checks at the end stop the build when an edit moves a checked field, and the helper
 * macros used only here are undefined again.
 */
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
/* In C++ the check is the static_assert keyword, so a layout mistake is a compile error and costs
   nothing at run time. The text has to be a string literal, which is why the callers below build
   it with #type. */
#define QUORCAL_START_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#else
/* C11 spells the same check _Static_assert. Both forms are usable at file scope and leave the
   closing semicolon to the line that uses the macro. */
#define QUORCAL_START_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif

/* The first byte of each flag block in the 240-byte layout. */
#define QUORCAL_START_NR_FLAGS_OFFSET 0x3C
/* Both ends count: 0x5D - 0x3C + 1 = 34. The array therefore ends at 0x5E, which is not a multiple
   of four, and the two padding bytes after it follow from this number. */
#define QUORCAL_START_NR_FLAGS_COUNT 34
/* Also the dividing line in QUORCAL_START_FLAG: a smaller offset indexes nrFlags, this one and
   larger ones index itemFlags. 0x4B gives nrFlags[15] and 0x8D gives itemFlags[21]. An offset
   between the blocks is not caught: 0x60 would give nrFlags[36], beyond its 34 elements. */
#define QUORCAL_START_ITEM_FLAGS_OFFSET 0x78
/* 0xEF - 0x78 + 1 = 120, which brings the record to 0xF0, or 240 bytes. The block is larger than
   its named flags: 0xCD and 0xED to 0xEF have no row in the flag table. */
#define QUORCAL_START_ITEM_FLAGS_COUNT 120

/* The wide start record. */
typedef struct S_START_CONFIG {
    /* The one field whose offset is the same in both pointer widths. With 64-bit pointers the
       compiler adds four hidden bytes after it to align the first path, which then starts at 8
       instead of 4. */
    uint32_t dutIndex;             /* 0x00, 0-based */
    const wchar_t* cfgPath;        /* 0x04 items, bands, limits, test cases */
    const wchar_t* iniPath;        /* 0x08 initial values */
    const wchar_t* logPath;        /* 0x0C */
    const wchar_t* calResultPath;  /* 0x10 calibration data; its name gives the CSV files */
    const wchar_t* resultFolder;   /* 0x14 */
    const wchar_t* apDatabasePath; /* 0x18 application-processor database, may be null */
    const wchar_t* mdDatabasePath; /* 0x1C modem database, may be null */
    /* The last pointer of the record. A path added or removed here or above shifts everything that
       follows, so it changes the interface for callers that are already built. */
    const wchar_t* goldenPath;     /* 0x20 golden calibration data, may be null */
    /* The anchor for all width-independent distances, being the first field after the pointers. It
       lies at 4 + 8 * 4 = 0x24 with 32-bit pointers and at 8 + 8 * 8 = 0x48 with 64-bit ones. The
       offsets noted on the fields from here on are true addresses only in the 32-bit layout;
       elsewhere add 0x24 to them. */
    uint32_t ggeDeviceType;        /* 0x24 instrument type numbers, per RAT */
    uint32_t wcdmaDeviceType;      /* 0x28 */
    uint32_t tdscdmaDeviceType;    /* 0x2C */
    uint32_t lteDeviceType;        /* 0x30 */
    uint32_t nrDeviceType;         /* 0x34 */
    uint32_t nrFr2DeviceType;      /* 0x38 */
    /* Not limited to NR: the self-calibration flags of the other RATs sit here too, so
       GSM_PRE_SELF_CAL at 0x50 is nrFlags[20] and not an element of itemFlags. */
    uint8_t nrFlags[QUORCAL_START_NR_FLAGS_COUNT];     /* 0x3C to 0x5D, NR and self-calibration */
    /* Spelled out so that the gap before the next four-byte field is visible: 0x3C + 34 = 0x5E,
       and the device type needs 0x60. A flag added to nrFlags would have to take its byte from
       here to leave the later offsets alone. */
    uint8_t padding0[2];                               /* 0x5E */
    /* Kept apart from the six device types above, behind the NR flags. Moving it up to join them
       would shift nrFlags and break the layout checks. */
    uint32_t c2kDeviceType;                            /* 0x60 */
    uint32_t bluetoothDeviceType;                      /* 0x64 */
    uint32_t wlanDeviceType;                           /* 0x68 */
    uint32_t gpsDeviceType;                            /* 0x6C */
    /* Reached by its field name only. QUORCAL_START_FLAG with 0x70 would choose the NR branch,
       because 0x70 is below 0x78, and index nrFlags[52]. */
    uint8_t resetInstrument;                           /* 0x70 reset after connecting */
    uint8_t padding1[3];                               /* 0x71 */
    /* Holds its place even though its value is not used: without these four bytes itemFlags would
       begin at 0x74 and each flag offset from 0x78 on would name the wrong byte. */
    uint32_t reserved;                                 /* 0x74 carried, not read */
    /* The block is not sorted strictly by RAT. Later groups come back to earlier ones, for example
       NR_TAS_TEST_TX at 0xD8 is itemFlags[96] and NR_CO_TMS at 0xE8 is itemFlags[112], so use the
       flag names instead of assuming one range per RAT. */
    uint8_t itemFlags[QUORCAL_START_ITEM_FLAGS_COUNT]; /* 0x78 to 0xEF, items of all RATs */
} S_START_CONFIG;

/* The ANSI start record: the same fields with narrow (UTF-8) paths. */
typedef struct S_START_CONFIG_A {
    /* Field for field the same order and widths as the wide record. A change to one form has to be
       made in the other as well, since the two are written out separately and are not generated
       from a common list. */
    uint32_t dutIndex;
    /* Narrow and wide pointers have the same size on the supported layouts, so the two records
       look alike in memory. Only the pointer types tell them apart: a cast from one form to the
       other would compile and then have the text read with the wrong character width. */
    const char* cfgPath;
    const char* iniPath;
    const char* logPath;
    const char* calResultPath;
    const char* resultFolder;
    const char* apDatabasePath;
    const char* mdDatabasePath;
    const char* goldenPath;
    /* From here to the end the two forms hold the same types in the same order, so the values
       carry over unchanged; only the eight paths above need converting. */
    uint32_t ggeDeviceType;
    uint32_t wcdmaDeviceType;
    uint32_t tdscdmaDeviceType;
    uint32_t lteDeviceType;
    uint32_t nrDeviceType;
    uint32_t nrFr2DeviceType;
    /* Must keep the name nrFlags, as itemFlags must below: QUORCAL_START_FLAG finds the arrays by
       name, and that is what lets it work on either record form. */
    uint8_t nrFlags[QUORCAL_START_NR_FLAGS_COUNT];
    uint8_t padding0[2];
    uint32_t c2kDeviceType;
    uint32_t bluetoothDeviceType;
    uint32_t wlanDeviceType;
    uint32_t gpsDeviceType;
    uint8_t resetInstrument;
    uint8_t padding1[3];
    uint32_t reserved;
    /* Sized by the same constant as in the wide record, so a new count reaches both forms
       together. */
    uint8_t itemFlags[QUORCAL_START_ITEM_FLAGS_COUNT];
} S_START_CONFIG_A;

/* The flag byte at `offset` of the 240-byte layout, as an lvalue of either record form. The
 * offset must name a flag: 0x3C to 0x5D or 0x78 to 0xEF. */
#define QUORCAL_START_FLAG(record, offset)                              \
    (*((offset) < QUORCAL_START_ITEM_FLAGS_OFFSET                       \
           ? &(record)->nrFlags[(offset)-QUORCAL_START_NR_FLAGS_OFFSET] \
           : &(record)->itemFlags[(offset)-QUORCAL_START_ITEM_FLAGS_OFFSET]))

/* The flags of the 240-byte layout, one row each: X(name, offset). The enumeration below and
 * the library's named flag accessors are both generated from this one table. */
#define QUORCAL_START_FLAGS(X) \
    X(NR_AGC, 0x3C)                                                \
    X(NR_APC, 0x3D)                                                \
    X(NR_APC_SUBBAND, 0x3E)                                        \
    X(NR_MULTIPORT_SETTING, 0x3F)                                  \
    X(NR_SRS, 0x40)                                                \
    X(NR_FR1_DPD, 0x41)                                            \
    X(NR_FR2_DPD, 0x42)                                            \
    X(NR_ET, 0x43)                                                 \
    X(NR_MULTI_COUPLER, 0x44)                                      \
    X(NR_TAS_RX, 0x45)                                             \
    X(NR_TAS_TX, 0x46)                                             \
    X(NR_AFC, 0x47)                                                \
    X(NR_CAP_ID, 0x48)                                             \
    X(NR_NSFT_TX, 0x49)                                            \
    X(NR_NSFT_RX, 0x4A)                                            \
    X(NR_NSFT_TRADITIONAL, 0x4B) /* 0 list mode, else step mode */ \
    X(NR_NSFT_MULTIPORT, 0x4C)                                     \
    X(MMRF_FR1_PRE_SELF_CAL, 0x4D)                                 \
    X(FR2_PRE_SELF_CAL, 0x4E)                                      \
    X(MMRF_FR1_POST_SELF_CAL, 0x4F)                                \
    X(GSM_PRE_SELF_CAL, 0x50)                                      \
    X(GSM_POST_SELF_CAL, 0x51)                                     \
    X(WCDMA_PRE_SELF_CAL, 0x52)                                    \
    X(WCDMA_POST_SELF_CAL, 0x53)                                   \
    X(TDSCDMA_PRE_SELF_CAL, 0x54)                                  \
    X(TDSCDMA_POST_SELF_CAL, 0x55)                                 \
    X(C2K_PRE_SELF_CAL, 0x56)                                      \
    X(C2K_POST_SELF_CAL, 0x57)                                     \
    X(LTE_PRE_SELF_CAL, 0x58)                                      \
    X(LTE_POST_SELF_CAL, 0x59)                                     \
    X(NR_FR2_NSFT_TX, 0x5A)                                        \
    X(NR_FR2_NSFT_RX, 0x5B)                                        \
    X(NR_FR2_NSFT_TRADITIONAL, 0x5C) /* 0 list mode */             \
    X(NR_FR2_NSFT_MULTIPORT, 0x5D)                                 \
    X(GGE_TADC, 0x78)                                              \
    X(GGE_CAP_ID, 0x79)                                            \
    X(GGE_FBDAC, 0x7A)                                             \
    X(GGE_SLOPE_SKEW, 0x7B)                                        \
    X(GGE_AFC, 0x7C)                                               \
    X(GGE_TRX_OFFSET, 0x7D)                                        \
    X(GGE_AGC, 0x7E)                                               \
    X(GSM_APC, 0x7F)                                               \
    X(EDGE_APC, 0x80)                                              \
    X(GSM_TX_IQ, 0x81) /* refused at start */                      \
    X(GGE_FHC, 0x82)                                               \
    X(GGE_APC_OPTION, 0x83)                                        \
    X(GGE_AGC_W_COEFFICIENT, 0x84)                                 \
    X(GGE_COMBINED_TX_POWER, 0x85)                                 \
    X(GGE_OPTION_1, 0x86)                                          \
    X(GGE_OPTION_2, 0x87)                                          \
    X(GMSK_OPEN_LOOP_POWER, 0x88)                                  \
    X(EDGE_OPEN_LOOP_POWER, 0x89)                                  \
    X(GSM_APC_DC_OFFSET, 0x8A)                                     \
    X(GGE_TWO_PORT_CAL, 0x8B)                                      \
    X(GGE_NSFT_GMSK, 0x8C)                                         \
    X(GGE_NSFT_BER, 0x8D)                                          \
    X(GGE_NSFT_EPSK, 0x8E)                                         \
    X(GGE_NSFT_LIST_MODE, 0x8F)                                    \
    X(WCDMA_TADC, 0x90)                                            \
    X(WCDMA_DCXO_AFC, 0x91)                                        \
    X(WCDMA_AFC, 0x92)                                             \
    X(WCDMA_AGC, 0x93)                                             \
    X(WCDMA_APC, 0x94)                                             \
    X(WCDMA_FHC, 0x95)                                             \
    X(WCDMA_APC_OPTION, 0x96)                                      \
    X(WCDMA_RXD_CHECK, 0x97)                                       \
    X(WCDMA_RXD_TWO_PORT, 0x98)                                    \
    X(WCDMA_DPD, 0x99)                                             \
    X(WCDMA_NSFT_TPC, 0x9A)                                        \
    X(WCDMA_NSFT_BER, 0x9B)                                        \
    X(WCDMA_NSFT_PRACH, 0x9C)                                      \
    X(WCDMA_NSFT_HSDPA, 0x9D)                                      \
    X(WCDMA_NSFT_HSUPA, 0x9E)                                      \
    X(WCDMA_NSFT_LIST_MODE, 0x9F)                                  \
    X(TDSCDMA_TADC, 0xA0)                                          \
    X(TDSCDMA_CAP_ID, 0xA1)                                        \
    X(TDSCDMA_AFC, 0xA2)                                           \
    X(TDSCDMA_AGC, 0xA3)                                           \
    X(TDSCDMA_APC, 0xA4)                                           \
    X(TDSCDMA_APC_OPTION, 0xA5)                                    \
    X(TDSCDMA_FHC, 0xA6)                                           \
    X(TDSCDMA_NSFT_TPC, 0xA7)                                      \
    X(TDSCDMA_NSFT_BER, 0xA8)                                      \
    X(TDSCDMA_FINAL_TEST_1, 0xA9)                                  \
    X(TDSCDMA_FINAL_TEST_2, 0xAA)                                  \
    X(TDSCDMA_NSFT_LIST_MODE, 0xAB)                                \
    X(LTE_TADC, 0xAC)                                              \
    X(LTE_CAP_ID, 0xAD)                                            \
    X(LTE_AFC, 0xAE)                                               \
    X(LTE_AGC, 0xAF)                                               \
    X(LTE_APC, 0xB0)                                               \
    X(LTE_APC_OPTION, 0xB1)                                        \
    X(LTE_FHC, 0xB2)                                               \
    X(LTE_TWO_PORT_CAL, 0xB3)                                      \
    X(LTE_TWO_PORT_CAL_MAIN, 0xB4)                                 \
    X(LTE_TWO_PORT_CAL_DIVERSITY, 0xB5)                            \
    X(LTE_SRS, 0xB6)                                               \
    X(LTE_DPD, 0xB7)                                               \
    X(LTE_ET, 0xB8)                                                \
    X(LTE_MULTI_COUPLER, 0xB9)                                     \
    X(LTE_TAS_RX, 0xBA)                                            \
    X(LTE_TAS_TX, 0xBB)                                            \
    X(LTE_NSFT_TX, 0xBC)                                           \
    X(LTE_NSFT_RX, 0xBD)                                           \
    X(LTE_TWO_PORT_NSFT, 0xBE)                                     \
    X(LTE_NSFT_OPTION, 0xBF)                                       \
    X(C2K_TADC, 0xC0)                                              \
    X(C2K_DCXO_AFC, 0xC1)                                          \
    X(C2K_AFC, 0xC2)                                               \
    X(C2K_AGC, 0xC3)                                               \
    X(C2K_APC, 0xC4)                                               \
    X(C2K_FHC, 0xC5)                                               \
    X(C2K_APC_OPTION, 0xC6)                                        \
    X(C2K_RXD_CHECK, 0xC7)                                         \
    X(C2K_RXD_TWO_PORT, 0xC8)                                      \
    X(C2K_DPD, 0xC9)                                               \
    X(C2K_NSFT_TPC, 0xCA)                                          \
    X(C2K_NSFT_FER, 0xCB)                                          \
    X(C2K_NSFT_LIST_MODE, 0xCC)                                    \
    X(BLUETOOTH_NSFT, 0xCE)                                        \
    X(WLAN_NSFT, 0xCF)                                             \
    X(GPS_NSFT, 0xD0)                                              \
    X(WLAN_CAL, 0xD1)                                              \
    X(BLUETOOTH_CAL, 0xD2)                                         \
    X(BLUETOOTH_CRYSTAL_TRIM, 0xD3)                                \
    X(WLAN_CRYSTAL_TRIM, 0xD4)                                     \
    X(TAS_TEST_OPTION, 0xD5)                                       \
    X(LTE_TAS_TEST_TX, 0xD6)                                       \
    X(LTE_TAS_TEST_RX, 0xD7)                                       \
    X(NR_TAS_TEST_TX, 0xD8)                                        \
    X(NR_TAS_TEST_RX, 0xD9)                                        \
    X(NR_FR2_1, 0xDA)                                              \
    X(NR_FR2_2, 0xDB)                                              \
    X(WCDMA_TAS_TEST_TX, 0xDC)                                     \
    X(WCDMA_TAS_TEST_RX, 0xDD)                                     \
    X(TDSCDMA_TAS_TEST_TX, 0xDE)                                   \
    X(TDSCDMA_TAS_TEST_RX, 0xDF)                                   \
    X(C2K_TAS_TEST_TX, 0xE0)                                       \
    X(C2K_TAS_TEST_RX, 0xE1)                                       \
    X(GGE_TAS_TEST_TX, 0xE2)                                       \
    X(GGE_TAS_TEST_RX, 0xE3)                                       \
    X(CO_TMS, 0xE4)                                                \
    X(CO_TMS_SOLUTION, 0xE5)                                       \
    X(GSM_CO_TMS, 0xE6)                                            \
    X(LTE_CO_TMS, 0xE7)                                            \
    X(NR_CO_TMS, 0xE8)                                             \
    X(CAL_DATA_DOWNLOAD_CHECK, 0xE9)                               \
    X(LTE_TRANSCEIVER_POWER_TEST, 0xEA)                            \
    X(NR_TRANSCEIVER_POWER_TEST, 0xEB)                             \
    X(WCDMA_TRANSCEIVER_POWER_TEST, 0xEC)

/* Flag offsets of the 240-byte layout. */
#define QUORCAL_START_FLAG_ENUMERATOR(name, offset) START_FLAG_##name = offset,
/* Expands to one START_FLAG_ enumerator per row, such as START_FLAG_NR_AGC = 0x3C. The values are
   offsets in the 240-byte layout, not array indexes: START_FLAG_LTE_NSFT_TX is 0xBC but its byte
   is itemFlags[68], so pass them through QUORCAL_START_FLAG. Two rows with the same offset would
   still compile, because enumerators may share a value; check a new row against its neighbours. */
enum E_START_CONFIG_FLAG { QUORCAL_START_FLAGS(QUORCAL_START_FLAG_ENUMERATOR) };
#undef QUORCAL_START_FLAG_ENUMERATOR

/* One entry of a test-frequency list: the test cases of one RAT at one band and channel or
 * frequency. */
typedef struct S_TEST_FREQUENCY {
    /* A fixed-width integer and not an enumeration, because the size of an enumeration type may
       differ between compilers and would move the fields after it. */
    uint32_t rat; /* radio access technology number: 2 GSM, 3 TD-SCDMA, 4 C2K, 5 WCDMA, 6 LTE,
                     7 NR, 8 NR FR2, 9 GPS, 10 WiFi, 11 Bluetooth */
    uint16_t band;
    /* Fills the two bytes that would otherwise be hidden alignment in front of the four-byte
       channel. */
    uint16_t reserved;
    /* Its unit depends on the entry's RAT, so numbers from entries of different RATs cannot be
       compared with each other. */
    uint32_t channel; /* channel or frequency, as the RAT's test cases name it */
} S_TEST_FREQUENCY;

/* 4 + 2 + 2 + 4 = 12, with no trailing padding. The size is also the step between entries when a
   caller passes an array, so entry 3 starts at byte 36; a different size would misplace every
   entry after the first. */
QUORCAL_START_LAYOUT_CHECK(sizeof(S_TEST_FREQUENCY) == 12, "S_TEST_FREQUENCY size");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_TEST_FREQUENCY, band) == 4, "S_TEST_FREQUENCY band");
/* Holds in both pointer widths, as the entry contains no pointer; that is why these three checks
   stand outside the 32-bit block. */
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
/* Expands to five checks, each naming the record in its message. For itemFlags the distance is
   0x78 - 0x24 = 84 bytes, which puts it at 0x9C with 64-bit pointers. The last check uses >=
   because the size may be rounded up there: 72 + 204 = 276 becomes 280, so 208 bytes follow the
   anchor instead of 204. */
QUORCAL_START_TAIL_CHECK(S_START_CONFIG);
/* The same distances for the narrow form. With 64-bit pointers these tail checks are the only ones
   made on either record, as the exact offsets below are compiled for 32-bit pointers alone. */
QUORCAL_START_TAIL_CHECK(S_START_CONFIG_A);
#undef QUORCAL_START_TAIL_CHECK

#if UINTPTR_MAX == 0xFFFFFFFF
/* The sum is 36 bytes for index and paths, 24 for six device types, 36 for NR flags and padding,
   16 for four more types, 4 for the reset byte and padding, 4 reserved and 120 item flags: 240. */
QUORCAL_START_LAYOUT_CHECK(sizeof(S_START_CONFIG) == 240, "S_START_CONFIG size");
QUORCAL_START_LAYOUT_CHECK(sizeof(S_START_CONFIG_A) == 240, "S_START_CONFIG_A size");
/* The paths are checked one by one because they all have the same type: two of them exchanged
   would leave the size and every later offset as they were, and only these lines would notice. */
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, cfgPath) == 0x04, "CFG path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, iniPath) == 0x08, "INI path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, logPath) == 0x0C, "log path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, calResultPath) == 0x10, "result path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, resultFolder) == 0x14, "result folder");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, apDatabasePath) == 0x18, "AP database");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, mdDatabasePath) == 0x1C, "MD database");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, goldenPath) == 0x20, "golden path");
/* Confirms that exactly eight four-byte paths follow the index, which is the 0x24 that the tail
   checks subtract. */
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, ggeDeviceType) == 0x24, "GSM/EDGE type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, wcdmaDeviceType) == 0x28, "WCDMA type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, tdscdmaDeviceType) == 0x2C, "TD type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, lteDeviceType) == 0x30, "LTE type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, nrDeviceType) == 0x34, "NR type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, nrFr2DeviceType) == 0x38, "NR FR2 type");
/* Compares with the literal, not with QUORCAL_START_NR_FLAGS_OFFSET, so that constant has to be
   kept equal to it by hand. */
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, nrFlags) == 0x3C, "NR flags");
/* Pins the length of nrFlags as well as the place of the padding, since 0x5E is reached only with
   34 flag bytes after 0x3C. */
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, padding0) == 0x5E, "padding");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, c2kDeviceType) == 0x60, "C2K type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, bluetoothDeviceType) == 0x64, "BT type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, wlanDeviceType) == 0x68, "WLAN type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, gpsDeviceType) == 0x6C, "GPS type");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, resetInstrument) == 0x70, "reset byte");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, reserved) == 0x74, "reserved");
/* The same literal as QUORCAL_START_ITEM_FLAGS_OFFSET; if the two differed, QUORCAL_START_FLAG
   would reach a neighbouring byte without any compile error. */
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG, itemFlags) == 0x78, "item flags");
/* The last path stands for the seven before it: it confirms their number but not their order,
   which has to follow the wide record. */
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG_A, goldenPath) == 0x20, "ANSI golden path");
QUORCAL_START_LAYOUT_CHECK(offsetof(S_START_CONFIG_A, itemFlags) == 0x78, "ANSI item flags");
#endif

#undef QUORCAL_START_LAYOUT_CHECK
