#pragma once
// The ET V5 PA-bias commands of a simulated phone, on its ET/DPD model (quorsim/etdpd.h).
//
// Band info (GetPaBiasBandInfo): the phone's band groups as the test gives them, each with its
// FE routes, the comp routes an FE route serves and the mode flag bytes (bit value 2: the PA
// bias of the FE route can be set in that mode), answered in the 2,802-byte record (at most 25
// groups of 6 FE routes of 6 comp routes; more are cut). A phone nobody set has none.
//
// PA-bias programming (SetEtPaParameterV5): per entry an FE route and a mode (0 normal, 2 CCA)
// with VPA max/min per LUT and VAB min per sub-band and LUT (0.1 V codes) and ten (address,
// value) register pairs. The phone keeps each entry by (FE route, mode), the last one winning.
// When a PUSCH of the ET lab starts on a comp route that an FE route serves, the route's PA
// runs what its FE route holds for the transmission's mode (one carrier: normal, two: CCA):
// each of its ET LUT registers takes the value of the pair naming its address (a register no
// pair names keeps its word), so the PA runs the bias candidate those words are, and the ET
// supply of LUT u is VPA max [u] with its floor VPA min [u]. An entry count above 500, a mode
// other than 0 and 2, or an FE route the phone lacks or does not flag for the mode is an
// invalid argument, and nothing is taken.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorsim {
namespace et_bias_v5 {

inline constexpr int kRegisterPairs = 10;
inline constexpr int kBiasLuts = 3;
inline constexpr int kBiasSubbands = 8;

struct FeRoute {
    std::uint16_t feRoute = 0;
    std::vector<std::uint16_t> compRoutes;
    std::uint8_t normalFlags = 0;
    std::uint8_t ccaFlags = 0;
};
struct BandGroup {
    std::uint16_t band = 0;
    std::vector<FeRoute> feRoutes;
};

void SetBandInfo(int handle, const std::vector<BandGroup>& groups);
std::vector<BandGroup> BandInfo(int handle);

// What the phone holds of one FE route and mode (codes as sent).
struct HeldSetting {
    std::uint16_t feRoute = 0;
    std::uint16_t mode = 0;
    std::uint16_t fifteen = 0;
    std::array<std::array<std::uint16_t, kBiasLuts>, kBiasSubbands> vabMin{};
    std::array<std::uint16_t, kBiasLuts> vpaMax{};
    std::array<std::uint16_t, kBiasLuts> vpaMin{};
    std::array<std::uint16_t, kRegisterPairs> address{};
    std::array<std::uint16_t, kRegisterPairs> value{};
};
std::optional<HeldSetting> Held(int handle, std::uint16_t feRoute, std::uint16_t mode);
// How many programming requests the phone took, and the entry count of the last one.
int RequestsTaken(int handle);
int LastEntryCount(int handle);

}  // namespace et_bias_v5
}  // namespace quorsim
