#include "bench/c2k_phone_profile.h"

#include "bench/bench.h"
#include "bench/c2k_bands.h"
#include "bench/named_profile_parts.h"
#include "quorsim/capability.h"

namespace quorsim {
namespace {

constexpr double kBadPaSaturationDbm = 20.0;
constexpr int kCarkit = 1;
constexpr std::pair<int, int> kPorts[] = {{0, 1}, {1, 2}};  // Tx, Rx
// Capability words: the band classes (bit per class) and the RF chip id.
constexpr std::size_t kBandWord = 0;
constexpr std::size_t kRfChipIdWord = 4;
constexpr std::uint32_t kRfChipId = 5;

}  // namespace

bool ApplyC2kPhoneProfile(Bench& bench, int handle, const std::string& name) {
    SimulatedPhone* phone = bench.Phone(handle);
    if ((name != "C2kLegacy" && name != "C2kLegacyBadPa") || phone == nullptr) {
        return false;
    }
    capability::CapabilityProfile capability = capability::Profile(handle);
    capability.c2k.fill(0);
    capability.c2k[kBandWord] = (1u << kC2kBandClassCount) - 1;
    capability.c2k[kRfChipIdWord] = kRfChipId;
    capability::SetProfile(handle, capability);
    PhoneProfile profile = phone->Profile();
    profile.c2kMultiMode = false;
    phone->Apply(profile);
    for (int band = 0; band < kC2kBandClassCount; ++band) {
        for (const auto& [type, port] : kPorts) {
            WireProfilePort(bench, SimRat::kC2k, band, kCarkit, type, port);
        }
    }
    SetProfilePa(bench, handle,
                 name == "C2kLegacyBadPa" ? std::optional<double>(kBadPaSaturationDbm)
                                          : std::nullopt);
    return true;
}

}  // namespace quorsim
