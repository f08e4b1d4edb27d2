#pragma once
/* Records of the calibration-data exports: the description of one calibration-data item that
 * the library fills for the caller, and the caller's request naming the items of a read, write,
 * import or export. Their sizes and offsets are part of the interface. Plain C. */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(__cplusplus)
#define QUORCAL_CAL_DATA_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#else
#define QUORCAL_CAL_DATA_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif

/* The number of calibration-data item ids: 0 to 83. */
#define QUORCAL_CAL_DATA_ITEM_COUNT 84

#pragma pack(push, 1)

/* One calibration-data item the phone or a file holds (354 bytes). Every text is
 * zero-terminated and cut to its field. */
typedef struct S_CAL_DATA_ITEM_T {
    uint8_t itemId; /* 0 to 83 */
    uint8_t fr2;    /* 1 when the category names FR2 */
    char name[64];
    char category[32];
    char description[256];
} S_CAL_DATA_ITEM_T;

#pragma pack(pop)

/* The items of one operation, handled in the given order (an id given twice is handled twice;
 * an id of 84 or more names no item). The log path, when not null, receives the handle's log
 * lines for the duration of the operation. */
typedef struct S_CAL_DATA_OPERATION_T {
    const wchar_t* logPath;
    uint32_t itemCount;
    const uint8_t* itemIds;
} S_CAL_DATA_OPERATION_T;

QUORCAL_CAL_DATA_LAYOUT_CHECK(sizeof(S_CAL_DATA_ITEM_T) == 354, "S_CAL_DATA_ITEM_T size");
QUORCAL_CAL_DATA_LAYOUT_CHECK(offsetof(S_CAL_DATA_ITEM_T, fr2) == 1, "S_CAL_DATA_ITEM_T fr2");
QUORCAL_CAL_DATA_LAYOUT_CHECK(offsetof(S_CAL_DATA_ITEM_T, name) == 2, "S_CAL_DATA_ITEM_T name");
QUORCAL_CAL_DATA_LAYOUT_CHECK(offsetof(S_CAL_DATA_ITEM_T, category) == 66,
                              "S_CAL_DATA_ITEM_T category");
QUORCAL_CAL_DATA_LAYOUT_CHECK(offsetof(S_CAL_DATA_ITEM_T, description) == 98,
                              "S_CAL_DATA_ITEM_T description");

#undef QUORCAL_CAL_DATA_LAYOUT_CHECK
