#pragma once
/* Records of the exported interface that carry status codes, error statuses and log lines to
 * the caller. Their sizes and offsets are part of the interface: the checks below hold them.
 * Plain C so that any caller can include this header. */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(__cplusplus)
#define QUORCAL_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#else
#define QUORCAL_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif

/* The record of one status code: a row of the status-code table. */
typedef struct S_STATUS_RECORD {
    uint32_t statusCode;
    uint32_t statusType;
    char statusText[256]; /* zero-terminated */
} S_STATUS_RECORD;

/* A status record with the user context of the DUT that reported it. */
typedef struct S_MT_STATUS_RECORD {
    uint32_t userContext;
    S_STATUS_RECORD status;
    uint32_t reserved; /* always 0 */
} S_MT_STATUS_RECORD;

/* The record of an error status object. The instrument library's last-error record has the
 * same layout. Every byte after a text's terminating zero is 0. */
typedef struct S_ERROR_STATUS_RECORD {
    uint32_t userContext;
    char itemText[128];
    uint32_t code;
    uint32_t kind; /* 1 info, 2 error */
    char statusMessage[512];
    char extraMessage[2048];
} S_ERROR_STATUS_RECORD;

/* One log line or error for the log-integration callback, passed by value. */
typedef struct S_LOG_INTEGRATION_RECORD {
    uint32_t kind;     /* 1 log line or error, 2 log path, 3 instrument line, 0 other level */
    uint32_t severity; /* 1 error status, 2 warning/error/fatal, 3 info, 4 plain/instrument */
    uint16_t length;   /* wide characters of text, terminating zero included */
    uint16_t reserved1;
    wchar_t* text; /* valid only during the callback */
    uint32_t startMark;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
    uint16_t reserved2;
} S_LOG_INTEGRATION_RECORD;

/* A row of the new-code table: a status code with the six-digit new code that groups it by
 * area and kind of failure. */
typedef struct S_NEW_STATUS_CODE_RECORD {
    uint32_t statusCode;
    uint32_t newStatusCode;
    char statusText[256]; /* zero-terminated */
} S_NEW_STATUS_CODE_RECORD;

QUORCAL_LAYOUT_CHECK(sizeof(S_STATUS_RECORD) == 264, "S_STATUS_RECORD size");
QUORCAL_LAYOUT_CHECK(offsetof(S_STATUS_RECORD, statusCode) == 0, "S_STATUS_RECORD code");
QUORCAL_LAYOUT_CHECK(offsetof(S_STATUS_RECORD, statusType) == 4, "S_STATUS_RECORD type");
QUORCAL_LAYOUT_CHECK(offsetof(S_STATUS_RECORD, statusText) == 8, "S_STATUS_RECORD text");

QUORCAL_LAYOUT_CHECK(sizeof(S_NEW_STATUS_CODE_RECORD) == 264, "S_NEW_STATUS_CODE_RECORD size");
QUORCAL_LAYOUT_CHECK(offsetof(S_NEW_STATUS_CODE_RECORD, newStatusCode) == 4, "new code");
QUORCAL_LAYOUT_CHECK(offsetof(S_NEW_STATUS_CODE_RECORD, statusText) == 8, "new-code text");

QUORCAL_LAYOUT_CHECK(sizeof(S_MT_STATUS_RECORD) == 272, "S_MT_STATUS_RECORD size");
QUORCAL_LAYOUT_CHECK(offsetof(S_MT_STATUS_RECORD, userContext) == 0, "S_MT_STATUS_RECORD context");
QUORCAL_LAYOUT_CHECK(offsetof(S_MT_STATUS_RECORD, status) == 4, "S_MT_STATUS_RECORD status");
QUORCAL_LAYOUT_CHECK(offsetof(S_MT_STATUS_RECORD, reserved) == 268, "S_MT_STATUS_RECORD tail");

QUORCAL_LAYOUT_CHECK(sizeof(S_ERROR_STATUS_RECORD) == 2700, "S_ERROR_STATUS_RECORD size");
QUORCAL_LAYOUT_CHECK(offsetof(S_ERROR_STATUS_RECORD, userContext) == 0, "error record context");
QUORCAL_LAYOUT_CHECK(offsetof(S_ERROR_STATUS_RECORD, itemText) == 4, "error record item text");
QUORCAL_LAYOUT_CHECK(offsetof(S_ERROR_STATUS_RECORD, code) == 132, "error record code");
QUORCAL_LAYOUT_CHECK(offsetof(S_ERROR_STATUS_RECORD, kind) == 136, "error record kind");
QUORCAL_LAYOUT_CHECK(offsetof(S_ERROR_STATUS_RECORD, statusMessage) == 140, "error record message");
QUORCAL_LAYOUT_CHECK(offsetof(S_ERROR_STATUS_RECORD, extraMessage) == 652, "error record detail");

QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, kind) == 0, "log record kind");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, severity) == 4, "log record severity");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, length) == 8, "log record length");
#if UINTPTR_MAX == 0xFFFFFFFF
QUORCAL_LAYOUT_CHECK(sizeof(S_LOG_INTEGRATION_RECORD) == 36, "log record size");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, text) == 12, "log record text");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, startMark) == 16, "log record start mark");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, year) == 20, "log record time");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, millisecond) == 32, "log record ms");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, reserved2) == 34, "log record tail");
#else
/* With 64-bit pointers the text pointer is aligned to 8 and the record grows to 48 bytes; the
 * fields keep their order. */
QUORCAL_LAYOUT_CHECK(sizeof(S_LOG_INTEGRATION_RECORD) == 48, "log record size");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, text) == 16, "log record text");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, startMark) == 24, "log record start mark");
QUORCAL_LAYOUT_CHECK(offsetof(S_LOG_INTEGRATION_RECORD, year) == 28, "log record time");
#endif

/* S_REPORT_ITEM_T: the fixed 1,000-byte form of one result row, handed to the caller's report
 * callback. The padding is spelled out so that every offset holds. */
/* "None" values mark a field as not set for the row; the label leaves such fields out. Text
 * fields are zero-terminated. */
typedef struct S_REPORT_ITEM_T {
    uint32_t testCase; /* 0xFFFFFFFF none */
    char rat[64];
    uint32_t band;   /* 0xFFFFFFFF none */
    int32_t channel; /* > 0 uplink, <= 0 downlink negated, 0x7FFFFFFF none */
    uint8_t reserved0[4];
    double frequency; /* > 0 uplink, <= 0 downlink negated, DBL_MAX none */
    char modulation[16];
    double power;        /* DBL_MAX none */
    uint8_t powerIndex;  /* 255 none */
    uint8_t carkitIndex; /* 255 none */
    uint16_t route;      /* 0xFFFF none, as every u16 field below */
    uint16_t path;
    uint16_t bandwidth; /* LTE: in units of 200 kHz */
    uint16_t rbOffset;
    uint16_t rbLength;
    uint8_t scs;      /* kHz; 255 none */
    uint8_t tasState; /* 255 none */
    char item[128];
    uint8_t reserved1[2];
    char label[512];
    double value;
    double lowerLimit;
    double upperLimit;
    char unit[16];  /* "-" when there is none */
    uint8_t result; /* 1 pass, 0 fail */
    uint8_t reserved2[7];
    uint8_t recordMark; /* always 2 */
    uint8_t reserved3;
    char category[128];
    uint16_t calIndex;
    uint16_t bwIndex;
    uint8_t anchor; /* 1 anchor, 0 not anchor, 255 unset */
    uint8_t reserved4;
    uint16_t powerStep;
    uint16_t frontEnd;
    char sx[16];
    char carkit[16];
    uint16_t antenna;
    uint16_t rxType2Path;
    uint16_t powerMode;
    uint16_t rxPowerMode; /* 0 HPM, 1 LPM */
    uint8_t reserved5[4];
} S_REPORT_ITEM_T;

QUORCAL_LAYOUT_CHECK(sizeof(S_REPORT_ITEM_T) == 1000, "S_REPORT_ITEM_T size");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, testCase) == 0, "testCase");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rat) == 4, "rat");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, band) == 68, "band");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, channel) == 72, "channel");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, frequency) == 80, "frequency");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, modulation) == 88, "modulation");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, power) == 104, "power");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, powerIndex) == 112, "powerIndex");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, carkitIndex) == 113, "carkitIndex");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, route) == 114, "route");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, path) == 116, "path");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, bandwidth) == 118, "bandwidth");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rbOffset) == 120, "rbOffset");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rbLength) == 122, "rbLength");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, scs) == 124, "scs");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, tasState) == 125, "tasState");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, item) == 126, "item");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, label) == 256, "label");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, value) == 768, "value");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, lowerLimit) == 776, "lowerLimit");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, upperLimit) == 784, "upperLimit");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, unit) == 792, "unit");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, result) == 808, "result");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, recordMark) == 816, "recordMark");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, category) == 818, "category");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, calIndex) == 946, "calIndex");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, bwIndex) == 948, "bwIndex");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, anchor) == 950, "anchor");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, powerStep) == 952, "powerStep");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, frontEnd) == 954, "frontEnd");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, sx) == 956, "sx");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, carkit) == 972, "carkit");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, antenna) == 988, "antenna");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rxType2Path) == 990, "rxType2Path");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, powerMode) == 992, "powerMode");
QUORCAL_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rxPowerMode) == 994, "rxPowerMode");

/* The routing requests that tell the tester application which carkit must be connected to
 * which instrument port; the caller's carkit-switch handler receives them entry by entry. */
#pragma pack(push, 1)

/* One routing request: connect carkit to instrumentPort for the given antenna type. */
typedef struct S_CalibrationLibraryCarkitCallBackParam_T {
    int8_t carkit;
    uint8_t antType; /* 0 TX, 1 RX main, 2 RX diversity */
    uint8_t instrumentPort;
} S_CalibrationLibraryCarkitCallBackParam_T;

#define QUORCAL_CARKIT_CALLBACK_PARAM_CAPACITY 16

/* Up to 16 routing requests raised together. */
typedef struct S_CalibrationLibraryCarkitCallBackParamArray_T {
    uint8_t callBackParamArraySize; /* valid entries, 1 to 16 */
    S_CalibrationLibraryCarkitCallBackParam_T
        callBackParamArray[QUORCAL_CARKIT_CALLBACK_PARAM_CAPACITY];
} S_CalibrationLibraryCarkitCallBackParamArray_T;

#pragma pack(pop)

QUORCAL_LAYOUT_CHECK(sizeof(S_CalibrationLibraryCarkitCallBackParam_T) == 3, "callback entry size");
QUORCAL_LAYOUT_CHECK(offsetof(S_CalibrationLibraryCarkitCallBackParam_T, carkit) == 0, "carkit");
QUORCAL_LAYOUT_CHECK(offsetof(S_CalibrationLibraryCarkitCallBackParam_T, antType) == 1, "antType");
QUORCAL_LAYOUT_CHECK(offsetof(S_CalibrationLibraryCarkitCallBackParam_T, instrumentPort) == 2,
              "instrumentPort");
QUORCAL_LAYOUT_CHECK(sizeof(S_CalibrationLibraryCarkitCallBackParamArray_T) == 49, "callback array size");
QUORCAL_LAYOUT_CHECK(offsetof(S_CalibrationLibraryCarkitCallBackParamArray_T, callBackParamArraySize) == 0,
              "callBackParamArraySize");
QUORCAL_LAYOUT_CHECK(offsetof(S_CalibrationLibraryCarkitCallBackParamArray_T, callBackParamArray) == 1,
              "callBackParamArray");

#undef QUORCAL_LAYOUT_CHECK
