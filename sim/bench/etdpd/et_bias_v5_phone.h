#pragma once
// What the ET V5 PA-bias commands keep in a simulated phone (quorsim/et_bias_v5.h has the
// rule), and the adapters of the two commands onto its ET/DPD model.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "quorsim/et_bias_v5.h"

namespace quorsim {
namespace etdpd {

struct EtBiasV5Phone {
    std::vector<et_bias_v5::BandGroup> groups;
    std::map<std::pair<std::uint16_t, std::uint16_t>, et_bias_v5::HeldSetting> held;
    int requests = 0;
    int lastEntryCount = 0;
};

inline constexpr std::size_t kPaBiasBandInfoBytes = 2802;
inline constexpr std::size_t kPaBiasRequestBytes = 53002;

// The band info record of the phone (kPaBiasBandInfoBytes).
std::vector<std::uint8_t> PaBiasBandInfoBytes(int handle);
// Takes a programming request of kPaBiasRequestBytes; false: an invalid argument.
bool TakePaBiasRequest(int handle, const std::uint8_t* bytes, std::size_t size);
// A PUSCH of the ET lab starts on a comp route: its PA runs what its FE route holds for the
// mode (0 or 2).
void RunHeldPaBias(int handle, std::uint16_t compRoute, std::uint16_t mode);

}  // namespace etdpd
}  // namespace quorsim
