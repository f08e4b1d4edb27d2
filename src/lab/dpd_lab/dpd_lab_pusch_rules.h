#pragma once
// The fixed tables of the DPD lab PA-bias tests, with no phone or instrument in them: the RB
// allocation of every (channel bandwidth, RB pattern) for LTE and NR with the group-delay index
// inside its FE bandwidth, and the LTE uplink-to-downlink offsets the tester's downlink needs.

#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {
namespace dpd_lab {

inline constexpr int kLteRbPatterns = 5;
inline constexpr int kNrRbPatterns = 8;

struct RbSetting {
    uint16_t rbLength;
    uint16_t rbStart;
    uint16_t sccRbLength;
    uint16_t sccRbStart;
    int8_t grpdlyIdx;
};

// LTE bandwidth indexes 0 to 9 (6 to 9 two carriers), patterns 0 to 4; none outside.
std::optional<RbSetting> LteRbSetting(uint8_t bwIdx, uint8_t pattern);
// NR bandwidth indexes 0 to 14, patterns 0 to 7; `nrPattern` takes the alternative rows of
// patterns 4 and 5. The SCC fields are 0. None outside.
std::optional<RbSetting> NrRbSetting(uint8_t bwIdx, uint8_t pattern, bool nrPattern);

// Downlink minus uplink of an LTE FDD band in 100 kHz; none for a band the lab has no offset of.
std::optional<int32_t> LabDownlinkOffset100Khz(uint16_t band);

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
