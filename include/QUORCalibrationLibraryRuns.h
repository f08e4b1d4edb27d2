#pragma once
/* The records of the run forms beside the production start: the task-list start's options, the
 * task description handed to a user interface, and the lab-tuning start record in its wide and
 * ANSI forms. Field order is the interface's; with 32-bit pointers the records have the sizes
 * and offsets checked below, with 64-bit pointers the pointers widen and every field after the
 * lab record's paths keeps its place relative to the reset byte. Plain C. */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "QUORCalibrationLibraryStart.h"

#if defined(__cplusplus)
#define QUORCAL_RUNS_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#else
#define QUORCAL_RUNS_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif

/* Options of QUORCalibrationLibrary_StartEx. */
typedef struct S_START_EX_OPTIONS {
    uint8_t useViHandle; /* 1: hand viHandle to the instrument library; else none */
    uint8_t padding0[3];
    uint32_t viHandle;
    uint8_t enableByFreqTest; /* 0 full task-list run; else the test phase of a frequency test */
    uint8_t padding1;
    uint16_t frequencyCount;
    const S_TEST_FREQUENCY* frequencies;
    const wchar_t* taskSequence; /* task ids separated by commas; null or empty: the default */
} S_START_EX_OPTIONS;

/* One task of the task table, as a user interface shows it. */
#define QUORCAL_TASK_NAME_SIZE 64
#define QUORCAL_TASK_DESCRIPTION_SIZE 256
#define QUORCAL_TASK_RELATED_IDS_SIZE 64
typedef struct S_TEST_TASK_CONTEXT {
    uint16_t taskId;
    char name[QUORCAL_TASK_NAME_SIZE];
    char description[QUORCAL_TASK_DESCRIPTION_SIZE];
    char relatedIds[QUORCAL_TASK_RELATED_IDS_SIZE]; /* comma-separated task ids */
} S_TEST_TASK_CONTEXT;

QUORCAL_RUNS_LAYOUT_CHECK(sizeof(S_TEST_TASK_CONTEXT) == 386, "S_TEST_TASK_CONTEXT size");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_TEST_TASK_CONTEXT, name) == 2, "task name");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_TEST_TASK_CONTEXT, description) == 66, "description");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_TEST_TASK_CONTEXT, relatedIds) == 322, "related ids");

/* The lab-tuning start record. Flags are one byte each, named by their offset in the 120-byte
 * layout (0x40 to 0x73). */
#define QUORCAL_LAB_FLAGS_OFFSET 0x40
#define QUORCAL_LAB_FLAGS_COUNT 52
typedef struct S_LAB_TUNING_START_CONFIG {
    uint32_t dutIndex;             /* 0x00 */
    const wchar_t* cfgPath;        /* 0x04 */
    const wchar_t* iniPath;        /* 0x08 */
    const wchar_t* logPath;        /* 0x0C */
    const wchar_t* calResultPath;  /* 0x10 its name gives the report files */
    const wchar_t* resultFolder;   /* 0x14 */
    const wchar_t* apDatabasePath; /* 0x18 */
    const wchar_t* mdDatabasePath; /* 0x1C */
    uint8_t resetInstrument;       /* 0x20 */
    uint8_t padding0[3];
    uint32_t reserved0; /* 0x24 not read */
    uint8_t reserved1;  /* 0x28 not read */
    uint8_t padding1[3];
    uint32_t psuDeviceType;                    /* 0x2C */
    uint32_t gsmDeviceType;                    /* 0x30 */
    uint32_t wcdmaDeviceType;                  /* 0x34 */
    uint32_t reserved2;                        /* 0x38 not read */
    uint32_t lteDeviceType;                    /* 0x3C serves NR as well */
    uint8_t labFlags[QUORCAL_LAB_FLAGS_COUNT]; /* 0x40 to 0x73 */
    uint8_t reserved3[4];                      /* 0x74 */
} S_LAB_TUNING_START_CONFIG;

/* The same record with narrow (UTF-8) paths. */
typedef struct S_LAB_TUNING_START_CONFIG_A {
    uint32_t dutIndex;
    const char* cfgPath;
    const char* iniPath;
    const char* logPath;
    const char* calResultPath;
    const char* resultFolder;
    const char* apDatabasePath;
    const char* mdDatabasePath;
    uint8_t resetInstrument;
    uint8_t padding0[3];
    uint32_t reserved0;
    uint8_t reserved1;
    uint8_t padding1[3];
    uint32_t psuDeviceType;
    uint32_t gsmDeviceType;
    uint32_t wcdmaDeviceType;
    uint32_t reserved2;
    uint32_t lteDeviceType;
    uint8_t labFlags[QUORCAL_LAB_FLAGS_COUNT];
    uint8_t reserved3[4];
} S_LAB_TUNING_START_CONFIG_A;

#define QUORCAL_LAB_TAIL_CHECK(type)                                                        \
    QUORCAL_RUNS_LAYOUT_CHECK(                                                              \
        offsetof(type, psuDeviceType) - offsetof(type, resetInstrument) == 0x2C - 0x20,     \
        #type " power-supply type");                                                        \
    QUORCAL_RUNS_LAYOUT_CHECK(                                                              \
        offsetof(type, lteDeviceType) - offsetof(type, resetInstrument) == 0x3C - 0x20,     \
        #type " LTE type");                                                                 \
    QUORCAL_RUNS_LAYOUT_CHECK(                                                              \
        offsetof(type, labFlags) - offsetof(type, resetInstrument) == 0x40 - 0x20,          \
        #type " lab flags");                                                                \
    QUORCAL_RUNS_LAYOUT_CHECK(sizeof(type) - offsetof(type, resetInstrument) >= 120 - 0x20, \
                              #type " tail")
QUORCAL_LAB_TAIL_CHECK(S_LAB_TUNING_START_CONFIG);
QUORCAL_LAB_TAIL_CHECK(S_LAB_TUNING_START_CONFIG_A);
#undef QUORCAL_LAB_TAIL_CHECK

#if UINTPTR_MAX == 0xFFFFFFFF
QUORCAL_RUNS_LAYOUT_CHECK(sizeof(S_START_EX_OPTIONS) == 20, "S_START_EX_OPTIONS size");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_START_EX_OPTIONS, viHandle) == 4, "vi handle");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_START_EX_OPTIONS, enableByFreqTest) == 8, "mode");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_START_EX_OPTIONS, frequencyCount) == 10, "count");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_START_EX_OPTIONS, frequencies) == 12, "list");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_START_EX_OPTIONS, taskSequence) == 16, "sequence");
QUORCAL_RUNS_LAYOUT_CHECK(sizeof(S_LAB_TUNING_START_CONFIG) == 120, "lab record size");
QUORCAL_RUNS_LAYOUT_CHECK(sizeof(S_LAB_TUNING_START_CONFIG_A) == 120, "ANSI lab record size");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_LAB_TUNING_START_CONFIG, resetInstrument) == 0x20, "reset");
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_LAB_TUNING_START_CONFIG, labFlags) == 0x40, "lab flags");
#else
QUORCAL_RUNS_LAYOUT_CHECK(offsetof(S_START_EX_OPTIONS, frequencyCount) == 10, "count");
#endif

#undef QUORCAL_RUNS_LAYOUT_CHECK
