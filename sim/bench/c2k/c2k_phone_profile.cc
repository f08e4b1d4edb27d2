/*
 * Turns a profile name into a simulated C2K phone. The name is matched exactly against fixed
 * lists, and its family decides which capability words are filled; the phone profile, the tester
 * ports and the PA follow in that order. Unknown names and missing phones are turned away before
 * anything is changed, so a refused call leaves no half-applied profile.
 */
#include "bench/c2k/c2k_phone_profile.h"

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/file/named_profile_parts.h"
#include "quorsim/capability.h"

namespace quorsim {
namespace {

constexpr double kBadPaSaturationDbm = 20.0;
constexpr int kCarkit = 1;
constexpr std::pair<int, int> kPorts[] = {{0, 1}, {1, 2}, {2, 3}};  // Tx, Rx, RxD
// Capability words: the band classes (bit per class) and the RF chip id.
constexpr std::size_t kBandWord = 0;
constexpr std::size_t kRxdBandWord = 1;
constexpr std::size_t kRxdWord = 2;
constexpr std::size_t kRfChipIdWord = 4;
constexpr std::uint32_t kRfChipId = 5;
// The transceiver of the legacy base item classes.
constexpr std::uint32_t kBaseRfChipId = 3;
// Multi-mode capability words: the first field (20: the phone reports its Rx LNA
// configuration), the band classes, those with diversity, the number of diversity paths.
constexpr std::size_t kMmFirstFieldWord = 0;
constexpr std::size_t kMmBandWord = 1;
constexpr std::size_t kMmDiversityBandWord = 2;
constexpr std::size_t kMmDiversityPathWord = 3;
constexpr std::uint32_t kMmFirstField = 20;
constexpr std::uint32_t kMmDiversityPaths = 2;
constexpr std::uint32_t kMmCapabilityFormat = 1;

bool IsChip3Name(const std::string& name) {
    return name == "C2kLegacyChip3" || name == "C2kLegacyChip3BadPa";
}
bool IsQuassaRxdName(const std::string& name) {
    return name == "C2kLegacyQuassa" || name == "C2kLegacyQuassaBadPa";
}
bool IsLegacyName(const std::string& name) {
    return name == "C2kLegacy" || name == "C2kLegacyBadPa" || IsChip3Name(name) ||
           IsQuassaRxdName(name);
}
// This test is separate from the family tests: a new weak-PA name must be listed here and in its
// family, or ApplyC2kPhoneProfile refuses it.
bool IsBadPaName(const std::string& name) {
    return name == "C2kLegacyBadPa" || name == "C2kMultiModeBadPa" ||
           name == "C2kLegacyChip3BadPa" || name == "C2kLegacyQuassaBadPa";
}
bool IsMultiModeName(const std::string& name) {
    return name == "C2kMultiMode" || name == "C2kMultiModeBadPa";
}

}  // namespace

bool ApplyC2kPhoneProfile(Bench& bench, int handle, const std::string& name) {
    SimulatedPhone* phone = bench.Phone(handle);
    const bool multiMode = IsMultiModeName(name);
    if ((!IsLegacyName(name) && !multiMode) || phone == nullptr) {
        return false;
    }
    // One bit per band class: two classes give the mask 3.
    constexpr std::uint32_t kAllBandClasses = (1u << kC2kBandClassCount) - 1;
    // Starts from the present capabilities so that the words of other technologies survive. Both
    // C2K sets are cleared, or a phone moved from one family to the other would keep the words of
    // both.
    capability::CapabilityProfile capability = capability::Profile(handle);
    capability.c2k.fill(0);
    capability.mmc2k.fill(0);
    if (multiMode) {
        capability.mmc2k[kMmFirstFieldWord] = kMmFirstField;
        capability.mmc2k[kMmBandWord] = kAllBandClasses;
        capability.mmc2k[kMmDiversityBandWord] = kAllBandClasses;
        capability.mmc2k[kMmDiversityPathWord] = kMmDiversityPaths;
    } else if (IsChip3Name(name)) {
        capability.c2k[kBandWord] = kAllBandClasses;
        capability.c2k[kRxdBandWord] = kAllBandClasses;
        capability.c2k[kRxdWord] = 1;
        capability.c2k[kRfChipIdWord] = kBaseRfChipId;
    } else {
        capability.c2k[kBandWord] = kAllBandClasses;
        capability.c2k[kRfChipIdWord] = kRfChipId;
        // The plain legacy phone and the Quassa one share the RF chip id and differ here only in
        // the diversity words.
        if (IsQuassaRxdName(name)) {
            capability.c2k[kRxdBandWord] = kAllBandClasses;
            capability.c2k[kRxdWord] = 1;
        }
    }
    capability::SetProfile(handle, capability);
    // The present profile is edited rather than built anew, which keeps its other fields. Both C2K
    // fields are written for legacy names too, so a phone that was multi-mode before goes back to
    // format 0.
    PhoneProfile profile = phone->Profile();
    profile.c2kMultiMode = multiMode;
    profile.c2kCapabilityFormat = multiMode ? kMmCapabilityFormat : 0;
    phone->Apply(profile);
    for (int band = 0; band < kC2kBandClassCount; ++band) {
        for (const auto& [type, port] : kPorts) {
            WireProfilePort(bench, SimRat::kC2k, band, kCarkit, type, port);
        }
    }
    // Called for strong and weak PAs alike: a weak name passes 20 dBm, the others pass no
    // saturation value.
    SetProfilePa(bench, handle,
                 IsBadPaName(name) ? std::optional<double>(kBadPaSaturationDbm) : std::nullopt);
    return true;
}

}  // namespace quorsim
