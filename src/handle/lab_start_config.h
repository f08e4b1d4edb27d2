#pragma once
// LabStartConfigImage: the handle's copy of the caller's lab-tuning start record for the run,
// kept as the 120-byte image of the interface's 32-bit layout (the path pointers at 0x04 to
// 0x1F stay 0 in the image; the paths are copied into strings the image owns). Lab flags are
// read by name from the table below.
//
// The ANSI record converts into the wide one with every field, the whole flag range included.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QUORCalibrationLibraryRuns.h"
#include "QUORCalibrationLibraryStart.h"

namespace QUORCalibrationLibrary {

// The lab flags by their offset in the 120-byte layout.
enum E_LAB_FLAG : size_t {
    LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH = 0x40,
    LAB_FLAG_LTE_ET_BIAS = 0x41,
    LAB_FLAG_LTE_APT_BIAS = 0x42,
    LAB_FLAG_LTE_DPD_BIAS = 0x43,
    LAB_FLAG_LTE_ET_GC_SEARCH = 0x44,
    LAB_FLAG_LTE_ET_PATH_DELAY = 0x45,
    LAB_FLAG_LTE_ET_RF_GAIN_IDX = 0x46,
    LAB_FLAG_LTE_DPD_DELAY_SEARCH = 0x47,
    LAB_FLAG_WCDMA_DPD_DELAY_SEARCH = 0x48,
    LAB_FLAG_C2K_DPD_DELAY_SEARCH = 0x49,
    LAB_FLAG_WCDMA_TPUT = 0x4A,
    LAB_FLAG_GSM_CRYSTAL_AFC_SWEEP = 0x4B,
    LAB_FLAG_LTE_CRYSTAL_AFC_SWEEP = 0x4C,
    LAB_FLAG_GSM_SATURATION_NOISE_FLOOR = 0x4D,
    LAB_FLAG_NR_ET_GC_SEARCH = 0x4E,
    LAB_FLAG_NR_ET_PATH_DELAY = 0x4F,
    LAB_FLAG_NR_ET_PA_BIAS = 0x50,
    LAB_FLAG_NR_DPD_PA_BIAS = 0x52,
    // The ten ET tuning flags of LTE (0x53 to 0x5C) and NR (0x5D to 0x64, 0x66, 0x67), in the
    // order: initial group delay, pre GC, ETM bias, PA bias, GC, final group delay, VPA LUT
    // temperature HT and LT, factory GC, gain dispersion calculation.
    LAB_FLAG_LTE_ET_TUNING_FIRST = 0x53,
    LAB_FLAG_LTE_ET_INITIAL_GROUP_DELAY_SEARCH = 0x53,
    LAB_FLAG_LTE_ET_PRE_GC_SEARCH = 0x54,
    LAB_FLAG_LTE_ET_ETM_BIAS_SEARCH = 0x55,
    LAB_FLAG_LTE_ET_PA_BIAS_SEARCH = 0x56,
    LAB_FLAG_LTE_ET_TUNING_GC_SEARCH = 0x57,
    LAB_FLAG_LTE_ET_FINAL_GROUP_DELAY_SEARCH = 0x58,
    LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_HT = 0x59,
    LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_LT = 0x5A,
    LAB_FLAG_LTE_ET_FACTORY_GC_SEARCH = 0x5B,
    LAB_FLAG_LTE_ET_TUNING_LAST_SEARCH = 0x5B,
    LAB_FLAG_LTE_GAIN_DISPERSION = 0x5C,
    LAB_FLAG_NR_ET_TUNING_FIRST = 0x5D,
    LAB_FLAG_NR_ET_INITIAL_GROUP_DELAY_SEARCH = 0x5D,
    LAB_FLAG_NR_ET_PRE_GC_SEARCH = 0x5E,
    LAB_FLAG_NR_ET_ETM_BIAS_SEARCH = 0x5F,
    LAB_FLAG_NR_ET_PA_BIAS_SEARCH = 0x60,
    LAB_FLAG_NR_ET_TUNING_GC_SEARCH = 0x61,
    LAB_FLAG_NR_ET_FINAL_GROUP_DELAY_SEARCH = 0x62,
    LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_HT = 0x63,
    LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_LT = 0x64,
    LAB_FLAG_NR_ET_TUNING_LAST_BLOCK = 0x64,
    LAB_FLAG_NR_FACTORY_GC_SEARCH = 0x66,
    LAB_FLAG_NR_GAIN_DISPERSION = 0x67,
    LAB_FLAG_LTE_DPD_FUNC_CHECK = 0x68,
    LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH = 0x69,
    LAB_FLAG_LTE_DPD_VPA_SEARCH = 0x6A,
    LAB_FLAG_NR_DPD_FUNC_CHECK = 0x6B,
    LAB_FLAG_NR_DPD_PA_BIAS_SEARCH = 0x6C,
    LAB_FLAG_NR_DPD_VPA_SEARCH = 0x6D,
    LAB_FLAG_LTE_ET_FUNC_CHECK = 0x6E,
    LAB_FLAG_NR_ET_FUNC_CHECK = 0x6F,
    LAB_FLAG_LTE_APT_PA_BIAS_SEARCH = 0x70,
    LAB_FLAG_LTE_APT_VPA_SEARCH = 0x71,
    LAB_FLAG_NR_APT_PA_BIAS_SEARCH = 0x72,
    LAB_FLAG_NR_APT_VPA_SEARCH = 0x73,
};

class LabStartConfigImage {
  public:
    static constexpr size_t kSize = 120;
    static constexpr size_t kResetOffset = 0x20;
    static constexpr size_t kPsuTypeOffset = 0x2C;
    static constexpr size_t kGsmTypeOffset = 0x30;
    static constexpr size_t kWcdmaTypeOffset = 0x34;
    static constexpr size_t kLteTypeOffset = 0x3C;

    enum PathIndex : size_t {
        kCfgPath,
        kIniPath,
        kLogPath,
        kCalResultPath,
        kResultFolder,
        kApDatabasePath,
        kMdDatabasePath,
        kPathCount
    };

    LabStartConfigImage() { Clear(); }
    // Takes over the DUT index, copies of the paths and every byte from the reset byte on.
    void Assign(const S_LAB_TUNING_START_CONFIG& record);
    void Clear();

    bool Flag(E_LAB_FLAG flag) const { return Byte(flag) != 0; }
    // True when a flag from `first` to `last` (both included) is set.
    bool AnyFlag(size_t first, size_t last) const;
    uint8_t Byte(size_t offset) const { return offset < kSize ? m_bytes[offset] : 0; }
    uint32_t U32(size_t offset) const;
    uint32_t DutIndex() const { return U32(0); }
    uint8_t ResetInstrument() const { return Byte(kResetOffset); }
    const wchar_t* Path(PathIndex index) const;

    // A production start record naming the same paths (its flags all off, its device types
    // none), for the parts of the handle that open files and load configuration from one.
    S_START_CONFIG ToStartRecord() const;

  private:
    std::array<uint8_t, kSize> m_bytes;
    std::optional<std::wstring> m_paths[kPathCount];
};

// An ANSI lab record in wide form: every field, flags 0x40 to 0x73 included, each path
// converted (a null path stays null). The paths belong to this object.
class WideLabStartConfig {
  public:
    explicit WideLabStartConfig(const S_LAB_TUNING_START_CONFIG_A& record);
    WideLabStartConfig(const WideLabStartConfig&) = delete;
    WideLabStartConfig& operator=(const WideLabStartConfig&) = delete;
    const S_LAB_TUNING_START_CONFIG* Get() const { return &m_record; }

  private:
    std::optional<std::wstring> m_paths[LabStartConfigImage::kPathCount];
    S_LAB_TUNING_START_CONFIG m_record;
};

// The name of the first path that is not valid UTF-8, or null.
const char* FirstLabPathNotUtf8(const S_LAB_TUNING_START_CONFIG_A& record);

}  // namespace QUORCalibrationLibrary
