#pragma once
// NvramRecordImage: one NVRAM record of the phone (record index 1) as an item holds it: the
// image is allocated with the length the phone reports on first use and kept for the item's
// life, read from the phone before fields are set (so that the bytes the item does not own
// keep the phone's values), filled through the phone's record-field or compose service and
// written whole. Every failing command fills the item's error status with 4001 and the
// command's detail and throws it.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/status/quor_status.h"
#include "platform/quor_core_records.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

// How a write the phone answered but did not store is detailed: by its status byte
// ("... with error. status: n"), as a command that returned 0, or as the confirm whose status
// was not 0 ("...() failed, nv_write_cnf.status != 0").
enum class NvramRefusedWriteDetail { kStatusByte, kCommandResult, kConfirmStatus };

// An item's own error lines for failures of the image; each takes the record name and the
// target's error text. A null line logs nothing beyond the image's own; without a length
// line a failed length query logs the error text and then the record name.
struct NvramFailureLines {
    const char* length = nullptr;
    const char* compose = nullptr;
    const char* write = nullptr;
    NvramRefusedWriteDetail refusedWrite = NvramRefusedWriteDetail::kStatusByte;
};

class NvramRecordImage {
  public:
    NvramRecordImage(uint32_t handleId, const char* lid, CQuorErrorStatus& status,
                     NvramFailureLines lines = {});

    const char* Lid() const { return m_lid; }
    // The record's length from the phone, once; the image is zero-filled.
    void Allocate();
    // Allocates when needed and reads the record into the image.
    void Read();
    // Reads the record once, the first time a field is set.
    void SetField(const char* field, const void* value, uint32_t size);
    void GetField(const char* field, void* value, uint32_t size);
    // A compose or decompose command over the image, read once first: `command` names it in
    // the failure.
    void Apply(const char* command,
               const std::function<QUOR_RESULT(uint8_t* image, uint32_t length)>& call);
    // The checked form for the compose or decompose inside Apply: a refusal logs the record's
    // compose line and fails under `command` as Apply does. `command` must outlive the calls.
    CheckedCalls ComposeCalls(const char* command);
    // Writes the image; a refusing confirm fails like a failing command.
    void Write();

    uint8_t* Data() { return m_image.data(); }
    uint32_t Length() const { return static_cast<uint32_t>(m_image.size()); }

  private:
    [[noreturn]] void Fail(const char* command, QUOR_RESULT result);
    void LogFailure(const char* line, QUOR_RESULT result) const;
    // The record's commands, failing as Fail does.
    CheckedCalls Calls();

    uint32_t m_handleId;
    const char* m_lid;
    CQuorErrorStatus& m_status;
    CodeOnlyCallFailure m_failure{m_handleId, m_status};
    NvramFailureLines m_lines;
    std::vector<uint8_t> m_image;
    bool m_allocated = false;
    bool m_read = false;
};

}  // namespace QUORCalibrationLibrary
