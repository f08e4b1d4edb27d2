#include "handle/status_codes/status_code_table.h"

#include <algorithm>
#include <iterator>

namespace QUORCalibrationLibrary {
namespace {

constexpr StatusCodeRecord kStatusRecords[] = {
#include "handle/status_codes/status_code_data.inc"
};

// The default row lives right after the table's rows, as callers that walk the rows expect.
constexpr NewStatusCodeRecord kNewStatusRecords[] = {
#include "handle/status_codes/new_status_code_data.inc"
    {kUndefinedStatusCode, kUndefinedNewStatusCode, "General: Undefined error code"},
};

constexpr size_t kStatusRecordCount = std::size(kStatusRecords);
constexpr size_t kNewStatusRowCount = std::size(kNewStatusRecords) - 1;

template <typename Record, size_t N>
constexpr bool StrictlyAscending(const Record (&records)[N]) {
    for (size_t i = 1; i < N; ++i) {
        if (records[i - 1].code >= records[i].code) {
            return false;
        }
    }
    return true;
}

// Binary search relies on both orders; a regenerated table that breaks them fails to build.
static_assert(StrictlyAscending(kStatusRecords), "status codes must be unique and ascending");
static_assert(StrictlyAscending(kNewStatusRecords), "new-code rows must be unique and ascending");
static_assert(kStatusRecords[kStatusRecordCount - 1].code == kUndefinedStatusCode &&
                  kStatusRecords[kStatusRecordCount - 1].type == kStatusTypeError,
              "the default record closes the status-code table");

template <typename Record, size_t N>
const Record* FindByCode(const Record (&records)[N], size_t count, uint32_t code) {
    const Record* end = records + count;
    const Record* found = std::lower_bound(
        records, end, code, [](const Record& record, uint32_t key) { return record.code < key; });
    return found != end && found->code == code ? found : nullptr;
}

const NewStatusCodeRecord* FindNewStatusRecord(uint32_t code) {
    const NewStatusCodeRecord* found = FindByCode(kNewStatusRecords, kNewStatusRowCount, code);
    return found != nullptr ? found : &kNewStatusRecords[kNewStatusRowCount];
}

}  // namespace

const StatusCodeRecord* LookupStatusRecord(uint32_t code) {
    const StatusCodeRecord* found = FindByCode(kStatusRecords, kStatusRecordCount, code);
    return found != nullptr ? found : &kStatusRecords[kStatusRecordCount - 1];
}

const NewStatusCodeRecord* LookupNewStatusRecord(const uint32_t* code) {
    if (code == nullptr) {
        return &kNewStatusRecords[kNewStatusRowCount];
    }
    return FindNewStatusRecord(*code);
}

uint32_t GetStatusCodeType(uint32_t code) {
    return LookupStatusRecord(code)->type;
}

const char* GetStatusCodeText(uint32_t code) {
    return LookupStatusRecord(code)->text;
}

uint32_t GetNewStatusCode(uint32_t code) {
    return FindNewStatusRecord(code)->newCode;
}

StatusTableView<StatusCodeRecord> StatusCodeRecords() {
    return {kStatusRecords, kStatusRecordCount};
}

StatusTableView<NewStatusCodeRecord> NewStatusCodeRecords() {
    return {kNewStatusRecords, kNewStatusRowCount};
}

}  // namespace QUORCalibrationLibrary
