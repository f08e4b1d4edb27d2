#pragma once
// StartConfigImage: the handle's copy of the caller's start record for the whole run. The
// record's bytes are kept as the 240-byte image of the interface's 32-bit layout, so that
// every run flow reads its flags and device types by their offsets in that layout whatever
// the platform's pointer width; the eight paths are copied into strings the image owns,
// because the caller's pointers are not valid after the start call. The image's own bytes
// 0x04 to 0x23 (the path pointers of the 32-bit layout) stay 0.
//
// ConvertStartConfigToWide turns an ANSI record into a wide one whose paths live in the
// returned object, for the duration of one call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QUORCalibrationLibraryStart.h"

namespace QUORCalibrationLibrary {

class StartConfigImage {
  public:
    static constexpr size_t kSize = 240;
    // Offsets of the layout that the image holds by value.
    static constexpr size_t kFirstDeviceTypeOffset = 0x24;
    static constexpr size_t kResetInstrumentOffset = 0x70;

    enum PathIndex : size_t {
        kCfgPath,
        kIniPath,
        kLogPath,
        kCalResultPath,
        kResultFolder,
        kApDatabasePath,
        kMdDatabasePath,
        kGoldenPath,
        kPathCount
    };

    // All bytes 0 and no paths.
    StartConfigImage();

    // Takes over the whole record: DUT index, copies of the paths, every byte from the first
    // device type on.
    void Assign(const S_START_CONFIG& record);
    // Copies the record's bytes `first` to `last` (offsets of the layout, both at or after the
    // first device type); the paths and the other bytes stay.
    void CopyBytes(const S_START_CONFIG& record, size_t first, size_t last);
    void Clear();

    // The byte at an offset of the layout; 0 outside it.
    uint8_t Byte(size_t offset) const { return offset < kSize ? bytes_[offset] : 0; }
    bool Flag(size_t offset) const { return Byte(offset) != 0; }
    // The little-endian 32-bit value at an offset of the layout (a device type); 0 outside it.
    uint32_t U32(size_t offset) const;
    void SetByte(size_t offset, uint8_t value);
    uint32_t DutIndex() const { return U32(0); }
    const uint8_t* Bytes() const { return bytes_.data(); }

    // The path, or null when the caller gave none.
    const wchar_t* Path(PathIndex index) const;

    // A record of the interface type with this image's bytes and paths; its path pointers
    // stay valid while this image is unchanged.
    S_START_CONFIG ToRecord() const;

  private:
    std::array<uint8_t, kSize> bytes_;
    std::optional<std::wstring> paths_[kPathCount];
};

// An ANSI start record in wide form: every field copied, each path converted (a null path
// stays null). The paths belong to this object.
class WideStartConfig {
  public:
    explicit WideStartConfig(const S_START_CONFIG_A& record);
    WideStartConfig(const WideStartConfig&) = delete;
    WideStartConfig& operator=(const WideStartConfig&) = delete;
    const S_START_CONFIG* Get() const { return &record_; }

  private:
    std::optional<std::wstring> paths_[StartConfigImage::kPathCount];
    S_START_CONFIG record_;
};

// The wide form of an ANSI record, or null for a null record.
std::unique_ptr<WideStartConfig> ConvertStartConfigToWide(const S_START_CONFIG_A* record);

}  // namespace QUORCalibrationLibrary
