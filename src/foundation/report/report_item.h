#pragma once
/* S_REPORT_ITEM_T: the fixed 1,000-byte form of one result row, handed to the caller's report
 * callback. Every offset, width and default is part of the library's external interface, so
 * the padding is spelled out and the checks below hold the layout. Plain C so that a caller
 * can include it. */

#include <stddef.h>
#include <stdint.h>

#if defined(__cplusplus)
#define QUORCAL_REPORT_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#else
#define QUORCAL_REPORT_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif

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

QUORCAL_REPORT_LAYOUT_CHECK(sizeof(S_REPORT_ITEM_T) == 1000, "S_REPORT_ITEM_T size");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, testCase) == 0, "testCase");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rat) == 4, "rat");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, band) == 68, "band");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, channel) == 72, "channel");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, frequency) == 80, "frequency");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, modulation) == 88, "modulation");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, power) == 104, "power");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, powerIndex) == 112, "powerIndex");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, carkitIndex) == 113, "carkitIndex");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, route) == 114, "route");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, path) == 116, "path");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, bandwidth) == 118, "bandwidth");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rbOffset) == 120, "rbOffset");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rbLength) == 122, "rbLength");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, scs) == 124, "scs");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, tasState) == 125, "tasState");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, item) == 126, "item");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, label) == 256, "label");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, value) == 768, "value");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, lowerLimit) == 776, "lowerLimit");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, upperLimit) == 784, "upperLimit");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, unit) == 792, "unit");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, result) == 808, "result");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, recordMark) == 816, "recordMark");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, category) == 818, "category");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, calIndex) == 946, "calIndex");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, bwIndex) == 948, "bwIndex");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, anchor) == 950, "anchor");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, powerStep) == 952, "powerStep");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, frontEnd) == 954, "frontEnd");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, sx) == 956, "sx");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, carkit) == 972, "carkit");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, antenna) == 988, "antenna");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rxType2Path) == 990, "rxType2Path");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, powerMode) == 992, "powerMode");
QUORCAL_REPORT_LAYOUT_CHECK(offsetof(S_REPORT_ITEM_T, rxPowerMode) == 994, "rxPowerMode");

#undef QUORCAL_REPORT_LAYOUT_CHECK
