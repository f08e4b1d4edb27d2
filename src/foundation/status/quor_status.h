#pragma once
// Status objects. Every failure inside the library is thrown as a CQuorErrorStatus (by value,
// caught by reference); progress notices of the items are CQuorInfoStatus objects. A status
// carries its code, the fixed message of the code, a detail saying where and why, and an item
// text naming the RAT, item and mode that raised it. Global namespace.

#include <cstdint>
#include <string>

#include "QUORCalibrationLibraryTypes.h"
#include "foundation/status/status_tables.h"

class CQuorStatus {
  public:
    // RAT, code and kind 0; item text "Undefined Item"; the other texts empty.
    CQuorStatus();
    CQuorStatus(const CQuorStatus&) = default;
    CQuorStatus(CQuorStatus&&) = default;
    CQuorStatus& operator=(const CQuorStatus&) = default;
    CQuorStatus& operator=(CQuorStatus&&) = default;
    virtual ~CQuorStatus();

    // Composes the item text from the names of the RAT, item and mode. A value without a name
    // (RAT 0 or 12 and up, item outside 0..66, mode 0 or 6 and up) adds nothing; the RAT field
    // changes only when the RAT adds its name.
    void SetRatItemMode(E_RAT_INDEX_T rat, E_ITEM_INDEX_T item, E_MODE_INDEX_T mode);

    // Replaces the detail; a null detail leaves it as it was.
    void SetDetail(const char* detail);

    // Texts valid while the object lives and the text is unchanged.
    const char* GetMessage() const { return m_message.c_str(); }
    const char* GetDetail() const { return m_detail.c_str(); }
    const char* GetItemText() const { return m_itemText.c_str(); }

    // The message, followed directly by "(detail)" when the detail is not empty. The result is
    // kept in the object until the next call.
    const char* GetStatusText() const;

    E_RAT_INDEX_T GetRat() const { return m_rat; }
    int32_t GetCode() const { return m_code; }
    uint32_t GetKind() const { return m_kind; }

    // Takes code, kind, message and detail from an error record (also the layout of the
    // instrument library's last-error record); RAT and item text stay. The record's texts need
    // not be terminated inside their fields.
    void CopyFromStatusRecord(const S_ERROR_STATUS_RECORD& record);

    // Clears the record and fills item text, code, kind, message and detail. A text longer
    // than its field is cut at a character boundary; the user context is left 0.
    void CopyToStatusRecord(S_ERROR_STATUS_RECORD* record) const;

  protected:
    E_RAT_INDEX_T m_rat;
    int32_t m_code;
    uint32_t m_kind;
    std::string m_itemText;
    std::string m_message;
    std::string m_detail;
    mutable std::string m_statusText;
};

// The one exception type of the library (kind 2). Codes 999 and above are error codes.
class CQuorErrorStatus : public CQuorStatus {
  public:
    // Code 999, message "Undefined error".
    CQuorErrorStatus();
    CQuorErrorStatus(int32_t code, const char* detail);
    CQuorErrorStatus(int32_t code, E_ITEM_INDEX_T item, E_MODE_INDEX_T mode, E_RAT_INDEX_T rat,
                     const char* detail);
    CQuorErrorStatus(const CQuorErrorStatus&) = default;
    CQuorErrorStatus(CQuorErrorStatus&&) = default;
    CQuorErrorStatus& operator=(const CQuorErrorStatus&) = default;
    CQuorErrorStatus& operator=(CQuorErrorStatus&&) = default;
    ~CQuorErrorStatus() override;

    // Stores the code (one below 999 becomes 999) and the table's message of the code passed
    // in ("Undefined error." when the table lacks it); a null detail keeps the earlier one.
    void SetError(int32_t code, const char* detail);

    static const char* GetErrorMessage(int32_t code);
    static bool IsError(int32_t code) { return code >= 999; }
};

// A progress notice (kind 1). Codes 0 to 998 are info codes.
class CQuorInfoStatus : public CQuorStatus {
  public:
    // Code 0, message "Undefined Info.".
    CQuorInfoStatus();
    CQuorInfoStatus(uint32_t code, const char* detail);
    CQuorInfoStatus(uint32_t code, E_ITEM_INDEX_T item, E_MODE_INDEX_T mode, E_RAT_INDEX_T rat,
                    const char* detail);
    CQuorInfoStatus(const CQuorInfoStatus&) = default;
    CQuorInfoStatus(CQuorInfoStatus&&) = default;
    CQuorInfoStatus& operator=(const CQuorInfoStatus&) = default;
    CQuorInfoStatus& operator=(CQuorInfoStatus&&) = default;
    ~CQuorInfoStatus() override;

    // Stores the code (one above 998 becomes 0) and the table's message of the code passed in
    // ("Undefined info." when the table lacks it); a null detail keeps the earlier one.
    void SetInfo(uint32_t code, const char* detail);

    static const char* GetInfoMessage(uint32_t code);
    static bool IsInfo(int32_t code) { return code < 999; }
};
