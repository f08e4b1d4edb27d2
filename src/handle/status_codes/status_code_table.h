#pragma once
// The library's two constant code tables, shared by every handle without a lock.
//
// The status-code table gives every status code its fixed record: the code, its type (0 for
// progress or success, 1 for an error) and its text. The new-code table translates a status
// code into a six-digit new code that groups old codes by area and kind of failure.
//
// Lookups never fail: a code missing from a table yields that table's default record, code
// 65536 "General: Undefined error code" (type 1, new code 999999). Returned pointers point into
// the constant tables and stay valid for the life of the library.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace QUORCalibrationLibrary {

// A status-code record, laid out like the 264-byte status record handed to callers.
struct StatusCodeRecord {
    uint32_t code;
    uint32_t type;
    char text[256];
};

// A new-code row, laid out like the 264-byte row handed to callers.
struct NewStatusCodeRecord {
    uint32_t code;
    uint32_t newCode;
    char text[256];
};

static_assert(std::is_standard_layout_v<StatusCodeRecord> && sizeof(StatusCodeRecord) == 264 &&
                  offsetof(StatusCodeRecord, type) == 4 && offsetof(StatusCodeRecord, text) == 8,
              "status records cross the library boundary byte for byte");
static_assert(std::is_standard_layout_v<NewStatusCodeRecord> &&
                  sizeof(NewStatusCodeRecord) == 264 &&
                  offsetof(NewStatusCodeRecord, newCode) == 4 &&
                  offsetof(NewStatusCodeRecord, text) == 8,
              "new-code rows cross the library boundary byte for byte");

inline constexpr uint32_t kStatusTypeSuccess = 0;
inline constexpr uint32_t kStatusTypeError = 1;
inline constexpr uint32_t kUndefinedStatusCode = 65536;
inline constexpr uint32_t kUndefinedNewStatusCode = 999999;

// A read-only view of one whole table, in ascending code order.
template <typename Record>
struct StatusTableView {
    const Record* data;
    size_t size;

    const Record* begin() const { return data; }
    const Record* end() const { return data + size; }
};

// The record of `code`, or the default record.
const StatusCodeRecord* LookupStatusRecord(uint32_t code);

// The new-code row of `*code`, or the default row (also for a null pointer).
const NewStatusCodeRecord* LookupNewStatusRecord(const uint32_t* code);

uint32_t GetStatusCodeType(uint32_t code);
const char* GetStatusCodeText(uint32_t code);
uint32_t GetNewStatusCode(uint32_t code);

// Every record of the status-code table; the default record is the last one.
StatusTableView<StatusCodeRecord> StatusCodeRecords();

// Every row of the new-code table, without its default row.
StatusTableView<NewStatusCodeRecord> NewStatusCodeRecords();

}  // namespace QUORCalibrationLibrary
