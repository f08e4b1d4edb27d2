#include "foundation/status/quor_status.h"

#include <cstring>

#include "portable/text_conversion.h"

namespace {

constexpr uint32_t kKindInfo = 1;
constexpr uint32_t kKindError = 2;
constexpr int32_t kFirstErrorCode = 999;
constexpr uint32_t kLastInfoCode = 998;

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Text of a record field that may fill the field without a terminating zero.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Copies as much of the text as fits before the terminating zero, never splitting a valid
// UTF-8 sequence. The field must be cleared beforehand.
void CopyToField(char* field, size_t size, const std::string& text) {
    size_t length = text.size() < size - 1 ? text.size() : size - 1;
    if (length < text.size()) {
        size_t start = length;
        for (int back = 0; back < 3 && start > 0 && IsContinuationByte(text[start]); ++back) {
            --start;
        }
        if (start != length) {
            const size_t whole =
                QUORCalibrationLibrary::Utf8SequenceLength(std::string_view(text).substr(start));
            if (whole != 0 && start + whole > length) {
                length = start;
            }
        }
    }
    std::memcpy(field, text.data(), length);
}

}  // namespace

CQuorStatus::CQuorStatus()
    : m_rat(RAT_INDEX_NONE), m_code(0), m_kind(0), m_itemText(ItemNames[ITEM_INDEX_UNDEFINED]) {}

CQuorStatus::~CQuorStatus() = default;

void CQuorStatus::SetRatItemMode(E_RAT_INDEX_T rat, E_ITEM_INDEX_T item, E_MODE_INDEX_T mode) {
    m_itemText.clear();
    const char* ratName = RatName(rat);
    if (rat != RAT_INDEX_NONE && ratName != nullptr) {
        m_itemText += ratName;
        m_rat = rat;
    }
    if (const char* itemName = ItemName(item)) {
        m_itemText += ' ';
        m_itemText += itemName;
    }
    const char* modeName = ModeName(mode);
    if (mode != MODE_INDEX_NONE && modeName != nullptr) {
        m_itemText += ' ';
        m_itemText += modeName;
    }
}

void CQuorStatus::SetDetail(const char* detail) {
    if (detail != nullptr) {
        m_detail = detail;
    }
}

const char* CQuorStatus::GetStatusText() const {
    m_statusText = m_message;
    if (!m_detail.empty()) {
        m_statusText += '(';
        m_statusText += m_detail;
        m_statusText += ')';
    }
    return m_statusText.c_str();
}

void CQuorStatus::CopyFromStatusRecord(const S_ERROR_STATUS_RECORD& record) {
    m_code = static_cast<int32_t>(record.code);
    m_kind = record.kind;
    m_message = FieldText(record.statusMessage, sizeof(record.statusMessage));
    m_detail = FieldText(record.extraMessage, sizeof(record.extraMessage));
}

void CQuorStatus::CopyToStatusRecord(S_ERROR_STATUS_RECORD* record) const {
    std::memset(record, 0, sizeof(*record));
    CopyToField(record->itemText, sizeof(record->itemText), m_itemText);
    record->code = static_cast<uint32_t>(m_code);
    record->kind = m_kind;
    CopyToField(record->statusMessage, sizeof(record->statusMessage), m_message);
    CopyToField(record->extraMessage, sizeof(record->extraMessage), m_detail);
}

CQuorErrorStatus::CQuorErrorStatus() : CQuorErrorStatus(kFirstErrorCode, nullptr) {}

CQuorErrorStatus::CQuorErrorStatus(int32_t code, const char* detail) {
    m_kind = kKindError;
    SetError(code, detail);
}

// The item text and the code fill separate fields: the order of the two steps does not matter.
CQuorErrorStatus::CQuorErrorStatus(int32_t code, E_ITEM_INDEX_T item, E_MODE_INDEX_T mode,
                                   E_RAT_INDEX_T rat, const char* detail)
    : CQuorErrorStatus(code, detail) {
    SetRatItemMode(rat, item, mode);
}

CQuorErrorStatus::~CQuorErrorStatus() = default;

void CQuorErrorStatus::SetError(int32_t code, const char* detail) {
    m_code = code < kFirstErrorCode ? kFirstErrorCode : code;
    m_message = GetErrorMessage(code);
    SetDetail(detail);
}

const char* CQuorErrorStatus::GetErrorMessage(int32_t code) {
    const char* message = FindErrorCodeMessage(code);
    return message != nullptr ? message : "Undefined error.";
}

CQuorInfoStatus::CQuorInfoStatus() : CQuorInfoStatus(0, nullptr) {}

CQuorInfoStatus::CQuorInfoStatus(uint32_t code, const char* detail) {
    m_kind = kKindInfo;
    SetInfo(code, detail);
}

CQuorInfoStatus::CQuorInfoStatus(uint32_t code, E_ITEM_INDEX_T item, E_MODE_INDEX_T mode,
                                 E_RAT_INDEX_T rat, const char* detail)
    : CQuorInfoStatus(code, detail) {
    SetRatItemMode(rat, item, mode);
}

CQuorInfoStatus::~CQuorInfoStatus() = default;

void CQuorInfoStatus::SetInfo(uint32_t code, const char* detail) {
    m_code = code > kLastInfoCode ? 0 : static_cast<int32_t>(code);
    m_message = GetInfoMessage(code);
    SetDetail(detail);
}

const char* CQuorInfoStatus::GetInfoMessage(uint32_t code) {
    // Codes beyond the signed range are in no row.
    const char* message =
        code <= INT32_MAX ? FindInfoCodeMessage(static_cast<int32_t>(code)) : nullptr;
    return message != nullptr ? message : "Undefined info.";
}
