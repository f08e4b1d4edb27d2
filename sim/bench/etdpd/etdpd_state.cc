/*
 * Holds the bench's ET and DPD phones, one per handle, in a single store. EnsureDrawn fills a
 * phone once from random engines seeded by its handle: a truth, which is how its PAs behave, and
 * held settings, which are what the phone currently applies. The Hold functions change those
 * settings, the Held functions read them, and the Note functions record what is being transmitted.
 * Evaluate puts truth, settings and transmission together into readings. The truth's routes and
 * the held routes run in parallel, so one index from RouteIndexOf serves both.
 */
#include "bench/etdpd/etdpd_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "bench/mmrf/mmrf_fhc_exchange.h"

namespace quorsim {
namespace etdpd {
namespace {

// The received data must match the truth's shape, so both are set together: each profile slot
// becomes empty, each item a zeroed buffer of its own length, and messages from before are
// dropped.
void InstallFr2(EtDpdPhone& phone, const Fr2SelfCalTruth& truth) {
    phone.fr2 = truth;
    phone.fr2Profile.assign(truth.profile.size(), std::nullopt);
    phone.fr2Items.clear();
    for (const Fr2ItemSlot& item : truth.items) {
        phone.fr2Items.emplace_back(item.length, std::uint8_t{0});
    }
    phone.fr2Messages.clear();
}

// Gives the phone its routes and resets what depended on the old ones: held settings,
// transmission, both receive sessions and the tuning route. Setting drawn here means EnsureDrawn
// will not later overwrite a truth that SetTruth installed first. Reseeding the noise makes a
// repeated sequence of measurements repeat its noise too.
void Install(EtDpdPhone& phone, const PhoneTruth& truth, std::uint64_t seed) {
    phone.drawn = true;
    phone.truth = truth;
    phone.held.clear();
    for (const RouteTruth& route : truth.routes) {
        // One held route for each truth route in the same order, which code elsewhere relies on
        // when it uses one index for both.
        phone.held.push_back(InitialHeld(route));
    }
    phone.tx = Transmission{};
    phone.mixRx.reset();
    phone.nrMixRx.reset();
    phone.paTuningRoute = -1;
    phone.noise.seed(seed);
}

// The engine's numbers are fixed for a seed by the C++ standard, but the distributions' results
// are not, so exact values may differ between standard libraries.
DesenseTruth DrawDesense(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    DesenseTruth truth;
    truth.refSensDbm = std::uniform_real_distribution<double>(-98.0, -96.0)(rng);
    truth.desenseDb = std::uniform_real_distribution<double>(1.0, 3.0)(rng);
    return truth;
}

// Entries of a few bytes to more than a chunk's worth together, so their transfers split.
Fr2SelfCalTruth DrawFr2(std::uint64_t seed) {
    std::mt19937_64 rng(seed * 0xA24BAED4963EE407ull + 0x79);
    const auto whole = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    Fr2SelfCalTruth truth;
    // A braced list is evaluated left to right, so the draws have a fixed order. The six lengths
    // add up to between 62,225 and 64,512, and each one fits the 16-bit length field.
    const int lengths[] = {whole(8, 64),        whole(200, 400), whole(31000, 32000),
                           whole(31000, 32000), whole(16, 40),   whole(1, 8)};
    for (int k = 0; k < 6; ++k) {
        Fr2ProfileSlot slot;
        slot.header[0] = static_cast<std::uint8_t>(0xF0 + k);
        slot.header[1] = static_cast<std::uint8_t>(whole(0, 255));
        slot.length = static_cast<std::uint16_t>(lengths[k]);
        slot.section = "FR2 SELF CAL PROFILE";
        slot.key = "Profile_" + std::to_string(k);
        truth.profile.push_back(slot);
    }
    for (int k = 0; k < 5; ++k) {
        Fr2ItemSlot item;
        // word0 differs for each item, 0x100 to 0x104, while id1 runs 1, 1, 2, 2, 3. Item 2 is the
        // long one, and its upper limit of 50,000 still fits 16 bits.
        item.word0 = static_cast<std::uint16_t>(0x100 + k);
        item.id1 = static_cast<std::uint16_t>(1 + k / 2);
        item.id2 = static_cast<std::uint16_t>(whole(0, 40));
        item.length = static_cast<std::uint16_t>(k == 2 ? whole(40000, 50000) : whole(16, 600));
        item.name = "FR2_SELF_CAL_" + std::to_string(item.id1) + "_" + std::to_string(item.id2);
        truth.items.push_back(item);
    }
    // Starts at 1, so the salt is never zero.
    truth.salt = static_cast<std::uint8_t>(whole(1, 255));
    return truth;
}

// Draws signed offsets for the parameters and positive norms. The upper limit of the last draw is
// the largest int, since the helper draws ints.
Fr2DpdTruth DrawFr2Dpd(std::uint64_t seed) {
    std::mt19937_64 rng(seed * 0x94D049BB133111EBull + 0x7A);
    const auto whole = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    Fr2DpdTruth truth;
    for (auto& path : truth.paramDelta) {
        for (auto& gain : path) {
            for (std::int16_t& delta : gain) {
                delta = static_cast<std::int16_t>(whole(-300, 300));
            }
        }
    }
    for (auto& path : truth.normBase) {
        for (std::int16_t& norm : path) {
            norm = static_cast<std::int16_t>(whole(100, 4000));
        }
    }
    truth.lutSalt = static_cast<std::uint32_t>(whole(1, 0x7FFFFFFF));
    return truth;
}

// Draws one PA's behaviour within plausible ranges. The engine is shared with the routes drawn
// after it, so adding, removing or moving a draw here changes every later number of this route and
// of the following ones.
RouteTruth DrawRoute(std::mt19937_64& rng, EtRat rat, std::uint16_t band, std::uint16_t compRoute,
                     std::uint32_t firstSubBandKhz) {
    const auto whole = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const auto real = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng);
    };
    RouteTruth t;
    t.rat = rat;
    t.band = band;
    t.compRoute = compRoute;
    for (int s = 0; s < kSubBands; ++s) {
        // Sub-bands lie 15 MHz apart: a first one at 1,922,500 kHz puts the next at 1,937,500.
        t.subBandKhz[s] = firstSubBandKhz + 15000u * static_cast<std::uint32_t>(s);
    }
    t.rbCaseRbs[0] = 100;
    t.rbCaseRbs[1] = 50;
    t.rbCaseRbs[2] = 12;
    // These four terms add up to the best delay. With base -4, 2 per LUT, 1 per sub-band and 1 per
    // case, LUT 2, sub-band 1, case 1 is best at -4 + 4 + 1 + 1 = 2.
    t.delayBase = whole(-12, 4);
    t.delayPerLut = whole(1, 3);
    t.delayPerSubBand = whole(-1, 1);
    t.delayPerCase = whole(0, 2);
    t.aclrFloorDbc = real(-47.0, -43.0);
    t.dbPerDelay2 = real(0.015, 0.03);
    t.gcBase = whole(8, 24);
    t.gcPerLut = whole(-3, 3);
    t.gcPerSubBand = whole(-1, 2);
    t.dbPerGc2 = real(0.03, 0.08);
    // Fixed, unlike the drawn base of 8 to 24, so the default is usually not the drawn optimum.
    t.gcDefault = 16;
    t.evmFloorPct = real(1.5, 2.5);
    t.evmPerGcAbove = real(0.2, 0.4);
    t.vreqBase = real(2.6, 3.2);
    t.vreqPerLut = -real(0.3, 0.6);
    t.vreqPerDb = real(0.04, 0.08);
    t.alphaDbPerV = real(8.0, 12.0);
    t.m0Db = real(-0.5, 0.5);
    t.clipDbPerDb = real(1.5, 2.5);
    t.clipEvmPerDb = real(0.3, 0.6);
    t.vpaDefault = 4.2;
    for (int b = 0; b < kBiasCandidates; ++b) {
        t.bias[b].codeWord = 0x10u + 8u * static_cast<std::uint32_t>(b);
        // More bias asks less of the supply but costs quiescent current, not evenly.
        t.bias[b].reliefV = 0.1 * b + real(0.0, 0.05);
        t.bias[b].i0mA = 120.0 + 12.0 * b + real(-15.0, 15.0);
    }
    t.defaultI0mA = real(140.0, 170.0);
    t.gammaAPerV = real(0.03, 0.07);
    t.deltaAPerMw = real(0.001, 0.003);
    // Exactly one ETM candidate has no penalty and the others lose at least 1 dB, so a search has
    // a single clear winner.
    const int bestEtm = whole(0, kEtmCandidates - 1);
    for (int e = 0; e < kEtmCandidates; ++e) {
        t.etmPenaltyDb[e] = e == bestEtm ? 0.0 : real(1.0, 3.0);
    }
    t.semMarginDb = real(-9.0, -7.0);
    const auto word = [&] { return static_cast<std::uint16_t>(whole(0, 0xFFFF)); };
    for (int k = 0; k < 3; ++k) {
        // The addresses depend on the route and not on the candidate: route 2 with k = 1 gives
        // 0x0C00 + 0x80 + 2 = 0x0C82. What differs between candidates is the value written there.
        t.etmRegisterAddr[k] = static_cast<std::uint16_t>(0x0C00 + 0x40 * compRoute + 2 * k);
        for (auto& values : t.etmRegisterValue) {
            values[k] = word();
        }
    }
    // Each word draws from its own window of 0x20 addresses. Word 4 of LUT 1 falls in 0x2180 to
    // 0x219F, below the 0x2200 where LUT 2 begins, so addresses do not collide between LUTs
    // either.
    for (int l = 0; l < kLuts; ++l) {
        for (int w = 0; w < 5; ++w) {
            // Distinct within a LUT: a code-word write finds its register by address.
            t.paRegisterAddr[l][w] =
                static_cast<std::uint16_t>(0x2000 + 0x100 * l + 0x20 * w + whole(0, 0x1F));
        }
    }
    for (BiasCandidate& candidate : t.bias) {
        for (std::uint16_t& tail : candidate.tailWords) {
            tail = word();
        }
    }
    return t;
}

}  // namespace

// Created on first use, so other static objects may call it during start-up without depending on
// the order of initialisation.
PerHandleStore<EtDpdPhone>& EtDpdPhones() {
    static PerHandleStore<EtDpdPhone> phones;
    return phones;
}

// All routes come from one engine in this order. A route added at the end leaves the earlier ones
// as they were; one put in between changes those after it.
PhoneTruth DrawTruth(std::uint64_t seed) {
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 0x1234);
    PhoneTruth truth;
    truth.routes.push_back(DrawRoute(rng, EtRat::kLte, 1, 1, 1922500));
    truth.routes.push_back(DrawRoute(rng, EtRat::kLte, 3, 2, 1712500));
    // The NR PA shares the LTE band 1 PA's route number: only the RAT tells them apart.
    truth.routes.push_back(DrawRoute(rng, EtRat::kNr, 78, 1, 3430000));
    return truth;
}

// Does its work once for each phone. The seed is the handle plus one, so handle 0 does not turn
// the multiplied seeds into zero. Each part has an engine of its own, so a further draw in the FR2
// data, for example, leaves the routes and the desense values alone.
void EnsureDrawn(int handle, EtDpdPhone& phone) {
    if (!phone.drawn) {
        const auto seed = static_cast<std::uint64_t>(handle) + 1;
        Install(phone, DrawTruth(seed), seed);
        phone.desense = DrawDesense(seed * 0xD1B54A32D192ED03ull + 0x77);
        phone.nrDesense = DrawDesense(seed * 0x9E3779B97F4A7C15ull + 0x78);
        InstallFr2(phone, DrawFr2(seed));
        phone.fr2Dpd = DrawFr2Dpd(seed);
        phone.dpdV7 = DrawDpdV7Truth(seed);
        phone.dpdV8 = DrawDpdV8Truth(seed);
    }
}

// Requests name the RAT in two ways: this field uses 16 and 32, while RatOfSelect takes 0 and 1.
// Other values give no RAT, which RouteIndexOf turns into -1.
std::optional<EtRat> RatOfField(std::uint32_t field) {
    if (field == 16) {
        return EtRat::kLte;
    }
    if (field == 32) {
        return EtRat::kNr;
    }
    return std::nullopt;
}

std::optional<EtRat> RatOfSelect(std::uint32_t select) {
    if (select > 1) {
        return std::nullopt;
    }
    return select == 0 ? EtRat::kLte : EtRat::kNr;
}

// The loop condition tests rat first, so an empty one is never dereferenced. Callers must check
// for -1 before they index the routes.
int RouteIndexOf(const PhoneTruth& truth, std::optional<EtRat> rat, std::uint16_t compRoute) {
    for (std::size_t i = 0; rat && i < truth.routes.size(); ++i) {
        if (truth.routes[i].rat == *rat && truth.routes[i].compRoute == compRoute) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Written as a negated comparison so that NaN is turned away along with zero and negative values,
// which the distribution does not accept. Without noise the engine does not advance. A fresh
// distribution for each call keeps no spare value, so a result depends on the engine's state and
// sigma alone.
double Noise(EtDpdPhone& phone, double sigma) {
    if (!(sigma > 0.0)) {
        return 0.0;
    }
    return std::normal_distribution<double>(0.0, sigma)(phone.noise);
}

// Goes to the store directly and puts the knobs back after the install, so a test may set knobs
// and truth in either order. The noise restarts from the same seed that a drawn phone gets.
void SetTruth(int handle, const PhoneTruth& truth) {
    EtDpdPhones().Update(handle, [&](EtDpdPhone& phone) {
        const Knobs knobs = phone.knobs;
        Install(phone, truth, static_cast<std::uint64_t>(handle) + 1);
        phone.knobs = knobs;
    });
}

PhoneTruth Truth(int handle) {
    PhoneTruth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.truth; });
    return truth;
}

void SetKnobs(int handle, const Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.knobs = knobs; });
}

Knobs KnobsOf(int handle) {
    return EtDpdPhones().Get(handle).knobs;
}

namespace {

// Runs the change on one held route inside the phone's update and passes on its result; an unknown
// route gives false without running it. The readers below use it too, carrying their value out
// through a captured optional.
template <typename Change>
bool ChangeRoute(int handle, EtRat rat, std::uint16_t compRoute, Change change) {
    bool found = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, rat, compRoute);
        if (index >= 0) {
            found = change(phone.held[static_cast<std::size_t>(index)]);
        }
    });
    return found;
}

bool Inside(int value, int count) {
    return value >= 0 && value < count;
}

}  // namespace

// The indices are checked before the table is touched, but the gain code itself is stored as
// given.
bool HoldGc(int handle, EtRat rat, std::uint16_t compRoute, int subBand, int lut, int gc) {
    return ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        if (!Inside(subBand, kSubBands) || !Inside(lut, kLuts)) {
            return false;
        }
        held.gc[subBand][lut] = gc;
        return true;
    });
}

// Sets the same voltage for all LUTs of the route, whereas HeldVpa reads them one at a time.
bool HoldVpa(int handle, EtRat rat, std::uint16_t compRoute, double vpa) {
    return ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        for (int lut = 0; lut < kLuts; ++lut) {
            held.HoldEtVpa(lut, vpa);
        }
        return true;
    });
}

bool HoldEtm(int handle, EtRat rat, std::uint16_t compRoute, int candidate) {
    return ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        if (!Inside(candidate, kEtmCandidates)) {
            return false;
        }
        held.etm = candidate;
        return true;
    });
}

// Empty both for an unknown route and for an index out of range. The result of ChangeRoute is
// ignored, as the optional already tells.
std::optional<int> HeldDelay(int handle, EtRat rat, std::uint16_t compRoute, int subBand, int lut,
                             int rbCase) {
    std::optional<int> delay;
    ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        if (Inside(subBand, kSubBands) && Inside(lut, kLuts) && Inside(rbCase, kRbCases)) {
            delay = held.delay[subBand][lut][rbCase];
        }
        return true;
    });
    return delay;
}

std::optional<int> HeldGc(int handle, EtRat rat, std::uint16_t compRoute, int subBand, int lut) {
    std::optional<int> gc;
    ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        if (Inside(subBand, kSubBands) && Inside(lut, kLuts)) {
            gc = held.gc[subBand][lut];
        }
        return true;
    });
    return gc;
}

std::optional<double> HeldVpa(int handle, EtRat rat, std::uint16_t compRoute, int lut) {
    std::optional<double> vpa;
    ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        if (Inside(lut, kLuts)) {
            vpa = held.vpa[lut];
        }
        return true;
    });
    return vpa;
}

std::optional<int> HeldEtm(int handle, EtRat rat, std::uint16_t compRoute) {
    std::optional<int> etm;
    ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        etm = held.etm;
        return true;
    });
    return etm;
}

std::optional<std::uint32_t> HeldBiasCodeWord(int handle, EtRat rat, std::uint16_t compRoute) {
    std::optional<std::uint32_t> word;
    ChangeRoute(handle, rat, compRoute, [&](HeldRoute& held) {
        word = held.biasCodeWord;
        return true;
    });
    return word;
}

// Looks in the stored words by the full key, with no route or range check: a combination nobody
// wrote is simply not found and gives an empty result.
std::optional<PaWords> NvramPaWords(int handle, EtRat rat, std::uint16_t compRoute, int subBand,
                                    int lut) {
    std::optional<PaWords> words;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.paCwNvram.find({rat, compRoute, subBand, lut});
        if (found != phone.paCwNvram.end()) {
            words = found->second;
        }
    });
    return words;
}

Transmission CurrentTransmission(int handle) {
    Transmission tx;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { tx = phone.tx; });
    return tx;
}

// Works in two steps: copy the transmission and correct its powers, then take the phone again to
// evaluate. BiasGainDb updates the same store, which is why the correction must not run inside the
// update. The result is empty when nothing is transmitted, the route is unknown or the band is not
// the route's own, as with LTE band 3 on route 1 of a drawn phone.
std::optional<Readings> Evaluate(int handle) {
    // The calibrated tables are read outside the phone's lock: their tones ask the PA's bias.
    Transmission tx = CurrentTransmission(handle);
    const int rat = tx.rat == EtRat::kNr ? 1 : 0;
    if (tx.on) {
        // Without a calibrated power the requested one stands.
        tx.powerDbm =
            CalibratedTxDbm(handle, rat, tx.route, tx.ulKhz, tx.powerDbm).value_or(tx.powerDbm);
        if (tx.carriers > 1) {
            tx.sccPowerDbm = CalibratedTxDbm(handle, rat, tx.route, tx.sccUlKhz, tx.sccPowerDbm)
                                 .value_or(tx.sccPowerDbm);
        }
    }
    std::optional<Readings> readings;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, phone.tx.rat, phone.tx.route);
        if (phone.tx.on && index >= 0 &&
            phone.truth.routes[static_cast<std::size_t>(index)].band == phone.tx.band) {
            // The transmission is taken from the phone again, and just the two corrected powers
            // come from the first step.
            Transmission sent = phone.tx;
            sent.powerDbm = tx.powerDbm;
            sent.sccPowerDbm = tx.sccPowerDbm;
            readings = EvaluateRoute(phone.truth.routes[static_cast<std::size_t>(index)],
                                     phone.held[static_cast<std::size_t>(index)], sent);
        }
    });
    return readings;
}

// The gain follows the bias in force for the sub-band of the frequency and the LUT of the power.
// An undrawn phone, an unknown route, another band or no matching bias candidate all give 0 dB,
// which leaves a caller's power unchanged.
double BiasGainDb(int handle, EtRat rat, std::uint16_t compRoute, std::uint16_t band,
                  std::uint32_t ulKhz, double powerDbm) {
    double gain = 0.0;
    // A phone whose room never ran is not drawn here: the other rooms' calibrations stay as
    // they were.
    EtDpdPhones().Update(handle, [&](EtDpdPhone& phone) {
        const int index = phone.drawn ? RouteIndexOf(phone.truth, rat, compRoute) : -1;
        if (index < 0) {
            return;
        }
        const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(index)];
        if (truth.band != band) {
            return;
        }
        const HeldRoute& held = phone.held[static_cast<std::size_t>(index)];
        if (const BiasCandidate* bias =
                BiasAt(truth, held, SubBandOf(truth, ulKhz), LutOf(powerDbm))) {
            gain = bias->gainDb;
        }
    });
    return gain;
}

}  // namespace etdpd
}  // namespace quorsim

namespace quorsim {
namespace etdpd {

// Replaces the whole record, so the RB start and second carrier of an earlier transmission do not
// linger. NoteRbStart and NoteSecondCarrier must therefore come after this call.
void NoteTransmission(int handle, EtRat rat, std::uint16_t band, std::uint16_t route,
                      std::uint32_t ulKhz, std::uint16_t rbs, double powerDbm) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.tx = Transmission{true, rat, band, route, ulKhz, rbs, powerDbm};
    });
}

void NoteTestStop(int handle, EtRat rat) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Stopping one RAT must not end a transmission of the other: an LTE stop while NR is on
        // the air changes nothing.
        if (phone.tx.rat == rat) {
            phone.tx = Transmission{};
        }
    });
}

void NoteRbStart(int handle, std::uint16_t rbStart) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.tx.rbStart = rbStart; });
}

void NoteSecondCarrier(int handle, std::uint32_t ulKhz, std::uint16_t rbs, double powerDbm) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.tx.carriers = 2;
        phone.tx.sccUlKhz = ulKhz;
        phone.tx.sccRbs = rbs;
        phone.tx.sccPowerDbm = powerDbm;
    });
}

}  // namespace etdpd
}  // namespace quorsim

namespace quorsim {
namespace etdpd {

// Undoes the final inversion of the previous result before going on, so a CRC can be built in
// chunks: continuing the CRC of A with B equals the CRC of A and B together. With size 0 it
// returns crc unchanged.
std::uint32_t Crc32Continue(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction makes a mask of all ones when the low bit is set and zero otherwise,
            // so the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    return Crc32Continue(0, bytes, size);
}

// Starts a new download record under this RAT and set, dropping any earlier one with its progress.
void ExpectPattern(int handle, std::uint16_t rat, std::uint32_t patternSet, std::uint32_t length,
                   std::uint32_t crc) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        PatternDownload download;
        download.expectedLength = length;
        download.expectedCrc = crc;
        phone.patterns[{rat, patternSet}] = download;
    });
}

// A set that was never announced counts as not held.
bool PatternHeld(int handle, std::uint16_t rat, std::uint32_t patternSet) {
    bool held = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.patterns.find({rat, patternSet});
        held = found != phone.patterns.end() && found->second.held;
    });
    return held;
}

}  // namespace etdpd
}  // namespace quorsim

namespace quorsim {
namespace etdpd {

void SetDesenseTruth(int handle, const DesenseTruth& truth, EtRat rat) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        (rat == EtRat::kNr ? phone.nrDesense : phone.desense) = truth;
    });
}

DesenseTruth DesenseTruthOf(int handle, EtRat rat) {
    DesenseTruth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        truth = rat == EtRat::kNr ? phone.nrDesense : phone.desense;
    });
    return truth;
}

// Goes through InstallFr2 so the buffers are resized with the truth; data received before is lost.
void SetFr2SelfCalTruth(int handle, const Fr2SelfCalTruth& truth) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { InstallFr2(phone, truth); });
}

Fr2SelfCalTruth Fr2SelfCalTruthOf(int handle) {
    Fr2SelfCalTruth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.fr2; });
    return truth;
}

void SetFr2DpdTruth(int handle, const Fr2DpdTruth& truth) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.fr2Dpd = truth; });
}

Fr2DpdTruth Fr2DpdTruthOf(int handle) {
    Fr2DpdTruth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.fr2Dpd; });
    return truth;
}

// Zeroes the counters of a running session and leaves the session itself open. With none running
// for the RAT it returns false and starts nothing.
bool ResetDesenseCounters(int handle, EtRat rat) {
    bool running = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::optional<DesenseSession>& session = rat == EtRat::kNr ? phone.nrMixRx : phone.mixRx;
        running = session.has_value();
        if (running) {
            session->good = 0;
            session->failed = 0;
        }
    });
    return running;
}

}  // namespace etdpd
}  // namespace quorsim
