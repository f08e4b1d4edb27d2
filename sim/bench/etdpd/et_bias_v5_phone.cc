/*
 * Keeps the PA-bias settings programmed per FE route and mode, and converts between them and the
 * little-endian byte records of the two commands. The band info comes first: it is what
 * PaBiasBandInfoBytes reports, what TakePaBiasRequest checks entries against, and what
 * RunHeldPaBias walks to get from a comp route to an FE route. A taken request only fills the
 * `held` map; the settings reach the route's PA state when RunHeldPaBias is called. State is
 * reached through UpdatePhone by handle, and the et_bias_v5 functions at the end set up and read
 * back the same state.
 */
#include "bench/etdpd/et_bias_v5_phone.h"

#include <algorithm>

#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/pa_supply_model.h"

namespace quorsim {
namespace etdpd {

namespace {

// The sizes must agree with the record sizes in the header. An FE route is 4 + 2 * 6 + 2 = 18
// bytes, a group 4 + 6 * 18 = 112 and the band info 2 + 25 * 112 = 2802; a request is 2 + 500 *
// 106 = 53002.
constexpr std::size_t kMaxGroups = 25;
constexpr std::size_t kMaxFeRoutes = 6;
constexpr std::size_t kMaxCompRoutes = 6;
constexpr std::size_t kGroupBytes = 112;
constexpr std::size_t kFeRouteBytes = 18;
constexpr std::size_t kEntryBytes = 106;
constexpr std::size_t kMaxEntries = 500;
constexpr std::uint8_t kModeBit = 2;

// Low byte first, whatever the host's byte order: 2802 (0x0AF2) is stored as F2 0A. At reads it
// back the same way.
void Put(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
std::uint16_t At(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// The FE route's entry in the band info (its first), or nullptr.
const et_bias_v5::FeRoute* FeRouteOf(const EtBiasV5Phone& phone, std::uint16_t feRoute) {
    // The result points into phone.groups, so it must not be kept past a change of the band info.
    for (const et_bias_v5::BandGroup& group : phone.groups) {
        for (const et_bias_v5::FeRoute& route : group.feRoutes) {
            if (route.feRoute == feRoute) {
                return &route;
            }
        }
    }
    return nullptr;
}

// Reads one entry of kEntryBytes without a length check; the caller must have made sure the bytes
// are there.
et_bias_v5::HeldSetting EntryAt(const std::uint8_t* e) {
    et_bias_v5::HeldSetting s;
    s.feRoute = At(e);
    s.mode = At(e + 2);
    s.fifteen = At(e + 4);
    for (int sb = 0; sb < et_bias_v5::kBiasSubbands; ++sb) {
        for (int l = 0; l < et_bias_v5::kBiasLuts; ++l) {
            // Each sub-band takes 6 bytes, one 16-bit word per LUT, so sub-band 2, LUT 1 is at 6 +
            // 12 + 2 = 20.
            s.vabMin[static_cast<std::size_t>(sb)][static_cast<std::size_t>(l)] =
                At(e + 6 + 6 * sb + 2 * l);
        }
    }
    for (int l = 0; l < et_bias_v5::kBiasLuts; ++l) {
        s.vpaMax[static_cast<std::size_t>(l)] = At(e + 54 + 2 * l);
        s.vpaMin[static_cast<std::size_t>(l)] = At(e + 60 + 2 * l);
    }
    for (int p = 0; p < et_bias_v5::kRegisterPairs; ++p) {
        // Address and value alternate, 4 bytes a pair: pair 0 is at 66 and 68, pair 1 at 70 and
        // 72.
        s.address[static_cast<std::size_t>(p)] = At(e + 66 + 4 * p);
        s.value[static_cast<std::size_t>(p)] = At(e + 68 + 4 * p);
    }
    return s;
}

}  // namespace

std::vector<std::uint8_t> PaBiasBandInfoBytes(int handle) {
    std::vector<std::uint8_t> bytes(kPaBiasBandInfoBytes, 0);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto& groups = phone.etBiasV5.groups;
        // Groups past the 25th are left out, and the count written is the cut one, so it matches
        // what the record holds. FE routes and comp routes are cut to 6 in the same way.
        const std::size_t count = std::min(groups.size(), kMaxGroups);
        Put(bytes.data(), static_cast<std::uint16_t>(count));
        for (std::size_t g = 0; g < count; ++g) {
            std::uint8_t* group = bytes.data() + 2 + kGroupBytes * g;
            const auto& routes = groups[g].feRoutes;
            const std::size_t n = std::min(routes.size(), kMaxFeRoutes);
            Put(group, groups[g].band);
            Put(group + 2, static_cast<std::uint16_t>(n));
            for (std::size_t e = 0; e < n; ++e) {
                std::uint8_t* entry = group + 4 + kFeRouteBytes * e;
                const std::size_t c = std::min(routes[e].compRoutes.size(), kMaxCompRoutes);
                Put(entry, routes[e].feRoute);
                Put(entry + 2, static_cast<std::uint16_t>(c));
                for (std::size_t k = 0; k < c; ++k) {
                    Put(entry + 4 + 2 * k, routes[e].compRoutes[k]);
                }
                // The flags sit after all six comp route places, at 4 + 2 * 6 = 16, however many
                // are filled; the empty places stay 0.
                entry[16] = routes[e].normalFlags;
                entry[17] = routes[e].ccaFlags;
            }
        }
    });
    return bytes;
}

bool TakePaBiasRequest(int handle, const std::uint8_t* bytes, std::size_t size) {
    // The full record is required even when few entries are used. With the count limit below, this
    // keeps every entry read inside the buffer.
    if (bytes == nullptr || size < kPaBiasRequestBytes) {
        return false;
    }
    const std::size_t count = At(bytes);
    if (count > kMaxEntries) {
        return false;
    }
    bool taken = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        EtBiasV5Phone& bias = phone.etBiasV5;
        std::vector<et_bias_v5::HeldSetting> entries;
        for (std::size_t e = 0; e < count; ++e) {
            const et_bias_v5::HeldSetting s = EntryAt(bytes + 2 + kEntryBytes * e);
            const et_bias_v5::FeRoute* route = FeRouteOf(bias, s.feRoute);
            // An FE route missing from the band info gets flags of 0 and so fails the kModeBit
            // test. Mode 0 is tested against normalFlags and mode 2 against ccaFlags: flags of 3
            // pass, flags of 5 do not.
            const std::uint8_t flags =
                route == nullptr ? 0 : (s.mode == 0 ? route->normalFlags : route->ccaFlags);
            if ((s.mode != 0 && s.mode != 2) || (flags & kModeBit) == 0) {
                taken = false;
                // This leaves only the lambda. Entries are stored after the loop, so a refused
                // request changes neither the held settings nor the counters.
                return;
            }
            entries.push_back(s);
        }
        for (const et_bias_v5::HeldSetting& s : entries) {
            // An entry replaces what its FE route and mode held before; if a request repeats the
            // pair, its last entry wins. A request with no entries gets here too and is counted.
            bias.held[{s.feRoute, s.mode}] = s;
        }
        ++bias.requests;
        bias.lastEntryCount = static_cast<int>(count);
    });
    return taken;
}

void RunHeldPaBias(int handle, std::uint16_t compRoute, std::uint16_t mode) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const EtBiasV5Phone& bias = phone.etBiasV5;
        const et_bias_v5::HeldSetting* setting = nullptr;
        for (const et_bias_v5::BandGroup& group : bias.groups) {
            for (const et_bias_v5::FeRoute& route : group.feRoutes) {
                // The first FE route in band info order that lists the comp route and holds this
                // mode is used. One that lists it but holds nothing is passed over, so a later FE
                // route can still supply the setting.
                const auto held = bias.held.find({route.feRoute, mode});
                if (setting == nullptr && held != bias.held.end() &&
                    std::find(route.compRoutes.begin(), route.compRoutes.end(), compRoute) !=
                        route.compRoutes.end()) {
                    setting = &held->second;
                }
            }
        }
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, compRoute);
        // With no setting held or no LTE route for the comp route, the PA state stays as it was.
        if (setting == nullptr || index < 0) {
            return;
        }
        const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(index)];
        HeldRoute& held = phone.held[static_cast<std::size_t>(index)];
        for (int l = 0; l < kLuts; ++l) {
            // The setting's words are tenths, so 34 becomes 3.4. Both limits go into `held` before
            // PaWordsAt is given it below.
            held.HoldEtVpa(l, setting->vpaMax[static_cast<std::size_t>(l)] / 10.0);
            held.vpaMin[l] = setting->vpaMin[static_cast<std::size_t>(l)] / 10.0;
            for (int s = 0; s < kSubBands; ++s) {
                PaWords words = PaWordsAt(truth, held, s, l);
                for (int r = 0; r < kPaRegisters; ++r) {
                    // Pairs are matched by register address, not position. A register no pair
                    // names keeps the word from PaWordsAt, and if two pairs name the same one the
                    // later value stays.
                    for (int p = 0; p < et_bias_v5::kRegisterPairs; ++p) {
                        if (setting->address[static_cast<std::size_t>(p)] ==
                            truth.paRegisterAddr[l][r]) {
                            words[static_cast<std::size_t>(r)] =
                                setting->value[static_cast<std::size_t>(p)];
                        }
                    }
                }
                held.blankWritten[s][l] = true;
                held.blankWords[s][l] = words;
            }
        }
    });
}

}  // namespace etdpd

namespace et_bias_v5 {

// Replaces the whole band info but leaves held settings alone. Call it before a request is taken,
// as entries for FE routes it lacks are refused.
void SetBandInfo(int handle, const std::vector<BandGroup>& groups) {
    etdpd::UpdatePhone(handle, [&](etdpd::EtDpdPhone& phone) { phone.etBiasV5.groups = groups; });
}

// Gives the list as it was set, without the cuts made for the byte record.
std::vector<BandGroup> BandInfo(int handle) {
    std::vector<BandGroup> groups;
    etdpd::UpdatePhone(handle, [&](etdpd::EtDpdPhone& phone) { groups = phone.etBiasV5.groups; });
    return groups;
}

// Returns a copy, or nullopt when nothing was taken for this FE route and mode. Only modes 0 and 2
// can be found.
std::optional<HeldSetting> Held(int handle, std::uint16_t feRoute, std::uint16_t mode) {
    std::optional<HeldSetting> held;
    etdpd::UpdatePhone(handle, [&](etdpd::EtDpdPhone& phone) {
        const auto found = phone.etBiasV5.held.find({feRoute, mode});
        if (found != phone.etBiasV5.held.end()) {
            held = found->second;
        }
    });
    return held;
}

int RequestsTaken(int handle) {
    int count = 0;
    etdpd::UpdatePhone(handle, [&](etdpd::EtDpdPhone& phone) { count = phone.etBiasV5.requests; });
    return count;
}

// The entry count of the last request taken; a refused one leaves it unchanged.
int LastEntryCount(int handle) {
    int count = 0;
    etdpd::UpdatePhone(handle,
                       [&](etdpd::EtDpdPhone& phone) { count = phone.etBiasV5.lastEntryCount; });
    return count;
}

}  // namespace et_bias_v5
}  // namespace quorsim
