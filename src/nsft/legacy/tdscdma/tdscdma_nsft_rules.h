#pragma once
// The rules of the TD-SCDMA step tests that need no bench: the phone's bit error rate from its
// running bit and error counters, and the records the tests hand the instrument.

#include <cstdint>
#include <optional>

#include "items/base/tdscdma/tdscdma_nsft_interface.h"
#include "platform/instrument_tdscdma_nsft_records.h"

namespace QUORCalibrationLibrary {

// The phone counts bits and errors from the start of its test mode; the BER of a step is the
// growth of both since a baseline. The rate is a ratio of the growths in floating point (an
// integer quotient would round 19 errors in 10,000 bits down to 0 %). A counter that reads
// below the baseline has restarted: it becomes the new baseline rather than a huge growth.
class TdscdmaBitCountBer {
  public:
    // `required` bits of growth make a result; at least one bit whatever it says.
    explicit TdscdmaBitCountBer(uint32_t required);

    void SetBaseline(uint32_t bits, uint32_t errors);
    // The BER (%) once the bit growth reaches the requirement; nothing before.
    std::optional<double> Add(uint32_t bits, uint32_t errors);

    uint32_t BitGrowth() const { return m_bitGrowth; }
    uint32_t ErrorGrowth() const { return m_errorGrowth; }

  private:
    uint32_t m_required;
    uint32_t m_baseBits = 0;
    uint32_t m_baseErrors = 0;
    uint32_t m_bitGrowth = 0;
    uint32_t m_errorGrowth = 0;
};

// The BER a phone that never reached its bit count is recorded with, so that it fails.
inline constexpr double kTdscdmaUnmeasuredBerPct = 100.0;

// The instrument's records for case k of a configuration.
TdscdmaNsftPreSetting TdscdmaPreSetting(uint8_t berMode, uint16_t bandConfiguration);
TdscdmaNsftTestCase TdscdmaTesterCase(const TdscdmaNsftConfig& config, uint32_t k);
TdscdmaNsftTxInput TdscdmaTxInput(const TdscdmaNsftConfig& config, uint32_t k);
TdscdmaNsftBerSetting TdscdmaBerSetting(double downlinkDbm, bool berFromTester, uint32_t count);

// The step test's count of bits for an RSCP step.
inline constexpr uint32_t kTdscdmaRscpStepCount = 10000;

}  // namespace QUORCalibrationLibrary
