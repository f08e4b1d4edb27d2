#pragma once
// What the LTE NSFT V2 test reads before it arranges any list: the instrument's list limits
// and timing (its 48-byte specific-settings record), the V2 keys of "LTE NSFT Common
// Settings" and the Tx and Rx route counts per band slot (the route flags are the phone
// data's route-type flags, which the LTE interface reads). Each is a value read once; the plan
// arrangement only reads them.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/lte/lte_nsft_base_common_config.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteNsftV2InstRecordSize = 48;
inline constexpr size_t kLteNsftV2RxStepWidths = 5;
inline constexpr size_t kLteNsftV2BandSlots = 64;

// The instrument's list limits and timing. The defaults stand until the instrument answers.
struct LteNsftV2InstLimits {
    uint32_t maxTotalSteps = 2000;
    uint32_t maxRxSteps = 1000;
    uint32_t maxTxSteps = 1000;
    uint8_t routeOverheadA = 0;
    uint8_t routeOverheadB = 0;
    uint8_t duplexChange = 0;
    uint32_t maxTotalTime = 4294967295u;
    // The switch and sync times, the step widths and the list-mode flag (mixed MCS stays off).
    LteNsftInstrumentTiming timing;
    bool mcsCheckBypass = false;
    bool combine = false;
};

// The record as the instrument fills it (little-endian; the 3 MHz byte serves 5 MHz as well).
LteNsftV2InstLimits DecodeLteNsftV2InstSettings(const uint8_t (&record)[kLteNsftV2InstRecordSize]);

struct LteNsftV2Config {
    uint32_t maxTxSteps = 1000;
    bool combine = false;
    std::array<uint16_t, kLteNsftV2RxStepWidths> rxStepWidth{};
    uint8_t disableCloseLoop = 0;
};

// The V2 keys over the instrument's limits. With the user's instrument configuration the Tx
// step limit and the combine switch are the file's; combining needs list mode, so it stays off
// when `listMode` (the list-mode flag in force) is clear. Without it both are the instrument's.
LteNsftV2Config ReadLteNsftV2Config(ConfigReader& reader, const LteNsftV2InstLimits& inst,
                                    bool listMode);

// The plan's Tx route entry count and Rx route count per band slot. A slot of 64 or above (255
// is the phone's unsupported band) fails 3000 naming the index, through `status`.
class LteNsftV2BandRouteCounts {
  public:
    uint8_t Tx(uint8_t bandIndex, CQuorErrorStatus& status) const;
    uint8_t Rx(uint8_t bandIndex, CQuorErrorStatus& status) const;
    // A count above 255 is kept as 255: the plan's field is one byte.
    void SetTx(uint8_t bandIndex, uint16_t count, CQuorErrorStatus& status);
    void SetRx(uint8_t bandIndex, uint16_t count, CQuorErrorStatus& status);

  private:
    std::array<uint8_t, kLteNsftV2BandSlots> m_tx{};
    std::array<uint8_t, kLteNsftV2BandSlots> m_rx{};
};

}  // namespace QUORCalibrationLibrary
