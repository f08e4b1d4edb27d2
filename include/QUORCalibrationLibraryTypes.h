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

#undef QUORCAL_LAYOUT_CHECK
