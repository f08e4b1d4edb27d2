#pragma once
// The AD6546 transceiver part of the bench, behind quorsim/control.h: the Tx trims each phone
// holds in force since a command set them, where its special-coefficient record keeps them,
// and the instrument's trim measurement set-ups per DUT.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::Ad6546TxCoefEncoded;
using QUORCalibrationLibrary::S_GGE_TX_FB_DAC_PRESETTING;
using QUORCalibrationLibrary::S_GGE_TX_SLOPE_SKEW_PRESETTING;

// The special-coefficient record keeps the encoded trims after its W coefficients.
inline constexpr char kRfSpecialCoefLid[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
inline constexpr std::uint32_t kAd6546RecordOffset = 148;
inline constexpr std::uint32_t kAd6546RecordEnd = kAd6546RecordOffset + sizeof(Ad6546TxCoefEncoded);

// The signed codes of encoded bytes: a slope/skew byte above 7 is byte - 12, a feedback-DAC
// byte with bit 3 set is -(byte & 7).
int Ad6546SkewCode(std::uint8_t byte);
int Ad6546FbDacCode(std::uint8_t byte);
// The encoded trims of a raw record; nothing when it is too short to hold them.
std::optional<Ad6546TxCoefEncoded> Ad6546TrimsOfRecord(const std::vector<std::uint8_t>& record);

class GsmAd6546State {
  public:
    static GsmAd6546State& Instance();
    void Reset();

    // The trims a command put in force; nothing since the bench started or reset.
    std::optional<Ad6546TxCoefEncoded> Commanded(int handle) const;
    void SetCommanded(int handle, const Ad6546TxCoefEncoded& trims);

    void SetFbDacSetUp(int handle, const S_GGE_TX_FB_DAC_PRESETTING& setting);
    std::optional<S_GGE_TX_FB_DAC_PRESETTING> FbDacSetUp(int handle) const;
    void SetSlopeSkewSetUp(int handle, const S_GGE_TX_SLOPE_SKEW_PRESETTING& setting);
    std::optional<S_GGE_TX_SLOPE_SKEW_PRESETTING> SlopeSkewSetUp(int handle) const;

  private:
    GsmAd6546State() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    std::optional<Ad6546TxCoefEncoded> m_commanded[kHandleCount];
    std::optional<S_GGE_TX_FB_DAC_PRESETTING> m_fbDac[kHandleCount];
    std::optional<S_GGE_TX_SLOPE_SKEW_PRESETTING> m_slopeSkew[kHandleCount];
};

}  // namespace quorsim
