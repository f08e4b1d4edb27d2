#pragma once
// StartConfigImage: the handle's copy of the caller's start record for the whole run. The
// record's bytes are kept as the 240-byte image of the interface's 32-bit layout whatever the
// platform's pointer width; flags are read by their names in the interface's flag table
// (`LTE_AGC()`, or `Flag(START_FLAG_LTE_AGC)`), device types by their RAT; the eight paths are
// copied into strings the image owns, because the caller's pointers are not valid after the start
// call. The image's own bytes 0x04 to 0x23 (the path pointers of the 32-bit layout) stay 0.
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

// The instrument type numbers of the start record, by the RAT they serve; each value is its
// offset in the 240-byte layout.
enum class StartDeviceType : size_t {
    kGge = 0x24,
    kWcdma = 0x28,
    kTdscdma = 0x2C,
    kLte = 0x30,
    kNr = 0x34,
    kNrFr2 = 0x38,
    kC2k = 0x60,
    kBluetooth = 0x64,
    kWlan = 0x68,
    kGps = 0x6C,
};

// The little-endian 32-bit value at `offset` of a byte image of `size` bytes; 0 when it does
// not fit.
uint32_t LittleEndianU32(const uint8_t* bytes, size_t size, size_t offset);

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
    // Copies the record's two flag blocks (NR and self-calibration, items of all RATs).
    void CopyFlagBlocks(const S_START_CONFIG& record);
    void Clear();

    // A flag's byte: 0 off, else on (a few flags carry a small number instead).
    uint8_t Value(E_START_CONFIG_FLAG flag) const { return Byte(flag); }
    bool Flag(E_START_CONFIG_FLAG flag) const { return Value(flag) != 0; }
    // True when a byte from flag `first` to flag `last` (both included) is on.
    bool AnyFlag(E_START_CONFIG_FLAG first, E_START_CONFIG_FLAG last) const;
    void SetFlag(E_START_CONFIG_FLAG flag, uint8_t value) { SetByte(flag, value); }

    // One accessor per row of the interface's flag table, named as the row:
    // `LTE_AGC()` is `Value(START_FLAG_LTE_AGC)`.
#define QUORCAL_START_FLAG_ACCESSOR(name, offset) \
    uint8_t name() const {                        \
        return Value(START_FLAG_##name);          \
    }
    QUORCAL_START_FLAGS(QUORCAL_START_FLAG_ACCESSOR)
#undef QUORCAL_START_FLAG_ACCESSOR

    uint32_t DeviceType(StartDeviceType type) const {
        return U32(static_cast<size_t>(type));
    }
    uint8_t ResetInstrument() const {
        return Byte(kResetInstrumentOffset);
    }
    uint32_t DutIndex() const {
        return U32(0);
    }

    // The raw byte and 32-bit value at an offset of the layout, 0 outside it: for checks of
    // the layout itself; flags and device types are read by name.
    uint8_t Byte(size_t offset) const {
        return offset < kSize ? m_bytes[offset] : 0;
    }
    uint32_t U32(size_t offset) const;
    void SetByte(size_t offset, uint8_t value);
    const uint8_t* Bytes() const {
        return m_bytes.data();
    }

    // The path, or null when the caller gave none.
    const wchar_t* Path(PathIndex index) const;

    // A record of the interface type with this image's bytes and paths; its path pointers
    // stay valid while this image is unchanged.
    S_START_CONFIG ToRecord() const;

  private:
    std::array<uint8_t, kSize> m_bytes;
    std::optional<std::wstring> m_paths[kPathCount];
};

// An ANSI start record in wide form: every field copied, each path converted (a null path
// stays null). The paths belong to this object.
class WideStartConfig {
  public:
    explicit WideStartConfig(const S_START_CONFIG_A& record);
    WideStartConfig(const WideStartConfig&) = delete;
    WideStartConfig& operator=(const WideStartConfig&) = delete;
    const S_START_CONFIG* Get() const { return &m_record; }

  private:
    std::optional<std::wstring> m_paths[StartConfigImage::kPathCount];
    S_START_CONFIG m_record;
};

// The name of the first path of an ANSI record that is not valid UTF-8 ("cfgPath", ...), or
// null when every path converts cleanly. Such a path would be decoded with replacement
// characters, so two different paths could name one file.
const char* FirstPathNotUtf8(const S_START_CONFIG_A& record);

// The wide form of an ANSI record, or null for a null record.
std::unique_ptr<WideStartConfig> ConvertStartConfigToWide(const S_START_CONFIG_A* record);

}  // namespace QUORCalibrationLibrary
