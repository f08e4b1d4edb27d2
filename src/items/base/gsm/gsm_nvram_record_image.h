#pragma once
// GsmNvramRecordImage: the phone's copy of one NVRAM record (record 1) that a crystal item
// composes and writes back whole. The length is asked once and the image is read from the
// phone before the first change, so that fields the item does not own keep their values.
// Every failure fills the item's error status with 4001 and the failing command and throws it.

#include <cstdint>
#include <vector>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

class GsmNvramRecordImage {
  public:
    // `lengthFailureFormat` is the item's error line for a failed length query; it takes the
    // record name and the error text.
    GsmNvramRecordImage(uint32_t handleId, const char* lid, const char* lengthFailureFormat,
                        CQuorErrorStatus& status);

    // The image, allocated and read from the phone on first use.
    std::vector<uint8_t>& Image();
    // Sets a field of the image through the target library; "Compose (%s) failed: %s" on
    // failure.
    void SetField(const char* field, const void* value, uint32_t size);
    // Writes the image as record 1; "Write (%s) failed: %s" when the command fails or the phone
    // refuses the record.
    void Write();
    // Reports a failed composing command of the caller the same way as SetField.
    [[noreturn]] void ThrowComposeFailure(const char* command, int result);

    const char* Lid() const { return m_lid; }

  private:
    [[noreturn]] void Fail(const char* detail);

    uint32_t m_handleId;
    const char* m_lid;
    const char* m_lengthFailureFormat;
    CQuorErrorStatus& m_status;
    std::vector<uint8_t> m_image;
    bool m_loaded = false;
};

}  // namespace QUORCalibrationLibrary
