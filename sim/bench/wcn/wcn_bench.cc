/*
 * Draws each phone's hidden radio truth from its seed, keeps it beside the phone's mutable state,
 * and computes from the two what an instrument or the firmware would read. Access goes through
 * With, which takes the one mutex and has PhoneLocked bring the truth up to date before the
 * callback runs. That mutex is not recursive, so a callback must not call a public method of the
 * bench again. The free formulas take no lock; they work on references that the caller must keep
 * valid, typically inside With.
 */
#include "bench/wcn/wcn_bench.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "bench/model/bench.h"

namespace quorsim {
namespace wcn {
namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// One engine feeds the draws in a fixed order, so a seed gives the same truth on each run with the
// same standard library. Inserting, removing or reordering a draw shifts the values drawn after
// it.
Truth DrawTruth(std::uint64_t seed) {
    std::mt19937_64 draw(seed ^ 0x5743'4E00'0000'0000ULL);
    auto uniform = [&draw](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(draw);
    };
    auto whole = [&draw](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(draw);
    };
    Truth truth;
    WifiTruth& wifi = truth.wifi;
    for (auto& type : wifi.txOffsetDb) {
        // The antennas of a channel type share this base, so they differ from each other by at
        // most 0.6 dB while the types may lie several dB apart.
        const double base = uniform(-3.0, 2.0);
        for (double& antenna : type) {
            antenna = base + uniform(-0.3, 0.3);
        }
    }
    wifi.rippleDb = uniform(0.1, 0.3);
    for (std::size_t band = 0; band < wifi.femTrue.size(); ++band) {
        wifi.femTrue[band] = whole(24, 40);
        // Starts apart from the true value on purpose of the model: with femTrue at 24 the older
        // command set's output begins (32 - 24) / 2 = 4 dB low.
        wifi.femNvInitial[band] = 32;
    }
    for (double& sensitivity : wifi.sensitivityDbm) {
        sensitivity += uniform(-1.5, 1.5);
    }
    for (int& gain : wifi.rssiGainDb) {
        gain = whole(-2, 2);
    }
    wifi.c0Ppm = uniform(-2.0, 2.0);
    wifi.c1PpmPerC = uniform(-0.35, -0.15);
    wifi.c1Factory = whole(24, 40);
    // A word of the C2 capacitor: its fixed part and a small compensation, never below 0.
    wifi.c2Factory = static_cast<int>(wifi.xtalC2Freq) + whole(-8, 8);
    BtTruth& bt = truth.bt;
    for (double& error : bt.antErrorDb) {
        error = uniform(-1.5, 1.0);
    }
    bt.zeroStep = uniform(-12.0, 12.0);
    bt.sensitivityDbm = uniform(-92.0, -88.0);
    // Only the three bytes that BdAddrLap packs are drawn; the rest of the address keeps its
    // default.
    for (std::size_t i = 0; i < 3; ++i) {
        bt.bdAddr[i] = static_cast<std::uint8_t>(whole(0, 255));
    }
    truth.gps.noiseFigureDb = uniform(3.0, 5.0);
    truth.gps.clockDrift = uniform(-2.0, 2.0);
    return truth;
}

WcnBench& WcnBench::Instance() {
    static WcnBench bench;
    return bench;
}

// The seed source survives a reset. The fresh phones hold no seed, so the next access to each
// draws its truth again.
void WcnBench::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_phones.fill(Phone{});
    m_instrument.fill(InstrumentState{});
    m_ports.clear();
    m_waveformInstalled = true;
}

void WcnBench::SetSeedSource(std::function<std::uint64_t(int)> source) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seedSource = std::move(source);
}

// The caller holds m_mutex and has checked the handle's range. An empty drawnFromSeed differs from
// every seed, so the first access draws; later ones draw again only when the seed has changed and
// no truth was set by hand.
WcnBench::Phone& WcnBench::PhoneLocked(int handle) {
    Phone& phone = m_phones[static_cast<std::size_t>(handle)];
    // Runs with m_mutex held, so a seed source that calls back into this class would deadlock.
    const std::uint64_t seed =
        m_seedSource ? m_seedSource(handle) : Bench::Instance().Rf().PhoneSeed(handle);
    if (!phone.truthSet && phone.drawnFromSeed != seed) {
        phone.drawnFromSeed = seed;
        phone.truth = DrawTruth(seed);
        phone.wifi.femNv = phone.truth.wifi.femNvInitial;
        phone.wifi.c1 = phone.truth.wifi.c1Factory;
        phone.wifi.c2 = phone.truth.wifi.c2Factory;
    }
    return phone;
}

Truth WcnBench::TruthOf(int handle) {
    Truth result;
    With(handle,
         [&](Truth& truth, Knobs&, WifiState&, BtState&, InstrumentState&) { result = truth; });
    return result;
}

// Pins the truth: seed changes no longer replace it until Reset. The state derived from the truth
// is brought back to its starting values with it, and clearing nvramLoaded makes BtNvramLocked
// copy the records from the new truth.
void WcnBench::SetTruth(int handle, const Truth& truth) {
    With(handle, [&](Truth& held, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
        held = truth;
        m_phones[static_cast<std::size_t>(handle)].truthSet = true;
        m_phones[static_cast<std::size_t>(handle)].bt.nvramLoaded = false;
        wifi.femNv = truth.wifi.femNvInitial;
        wifi.c1 = truth.wifi.c1Factory;
        wifi.c2 = truth.wifi.c2Factory;
        wifi.btmC1 = truth.wifi.c1Factory;
        wifi.btmC2 = truth.wifi.c2Factory;
        wifi.xtalFinished = wifi.xtalFinishedFailed = wifi.xtalResetAsked = false;
    });
}

Knobs WcnBench::KnobsOf(int handle) {
    Knobs result;
    With(handle,
         [&](Truth&, Knobs& knobs, WifiState&, BtState&, InstrumentState&) { result = knobs; });
    return result;
}

void WcnBench::SetKnobs(int handle, const Knobs& knobs) {
    // The counting knobs count from the moment they are set.
    With(handle, [&](Truth&, Knobs& held, WifiState& wifi, BtState&, InstrumentState&) {
        held = knobs;
        wifi.measurements = 0;
        wifi.commands = 0;
    });
}

bool WcnBench::WifiCommandFails(int handle) {
    bool fails = false;
    With(handle, [&](Truth&, Knobs& knobs, WifiState& wifi, BtState&, InstrumentState&) {
        // The count is compared before it is raised: with the knob at 2 the first two commands
        // since SetKnobs fail and the third succeeds. A handle out of range never reaches this and
        // reports no failure.
        fails = wifi.commands++ < knobs.wifiCommandFailures;
    });
    return fails;
}

void WcnBench::SetAnalyser(int handle, Analyser which, const AnalyserSetup& setup) {
    With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        instrument.*which = setup;
    });
}

std::optional<WcnBench::AnalyserSetup> WcnBench::AnalyserOf(int handle, Analyser which) {
    std::optional<AnalyserSetup> setup;
    With(handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
        setup = instrument.*which;
    });
    return setup;
}

void WcnBench::SetPort(int group, int antenna, int direction, int port) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ports[{group, antenna, direction}] = port;
}

int WcnBench::PortOf(int group, int antenna, int direction) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_ports.find({group, antenna, direction});
    // A path that was never set is on port 1.
    return found != m_ports.end() ? found->second : 1;
}

void WcnBench::SetWaveformInstalled(bool installed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waveformInstalled = installed;
}

bool WcnBench::WaveformInstalled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waveformInstalled;
}

// ---- Formulas ----

double WifiOffsetDb(const WifiTruth& truth, const WifiTx& tx) {
    const int type = std::clamp(tx.channelType, 0, kWifiChannelTypes - 1);
    const int antenna = std::clamp(tx.antenna, 0, kWifiAntennas - 1);
    return truth.txOffsetDb[type][antenna] +
           truth.rippleDb * std::sin(2.0 * kPi * tx.channel / truth.ripplePeriodChannels);
}

namespace {

// The FEM byte of a channel type: 2.4 GHz has its own, 5 and 6 GHz share one.
std::size_t FemIndex(int channelType) {
    return channelType == 0 ? 0 : 1;
}

// The stored value at the channel, else linear between the nearest stored channels of the
// band and antenna, the end values beyond, 0 when none is stored.
}  // namespace

// The map is ordered by band, antenna, then channel, so the matches arrive in channel order
// without a sort, and no two share a channel, which keeps the divisor below from being 0. With 10
// stored at channel 36 and 14 at 44, channel 38 gives 10 + 2 * 4 / 8 = 11.
int InterpolatedCompensation(const WcnBench::WifiState& state, int band, int antenna, int channel) {
    std::vector<std::pair<int, int>> stored;  // (channel, value), in channel order
    for (const auto& [key, value] : state.compensations) {
        if (std::get<0>(key) == band && std::get<1>(key) == antenna) {
            stored.push_back({std::get<2>(key), value});
        }
    }
    if (stored.empty()) {
        return 0;
    }
    if (channel <= stored.front().first) {
        return stored.front().second;
    }
    for (std::size_t i = 1; i < stored.size(); ++i) {
        if (channel <= stored[i].first) {
            const auto& [c0, v0] = stored[i - 1];
            const auto& [c1, v1] = stored[i];
            return static_cast<int>(
                std::lround(v0 + (channel - c0) * static_cast<double>(v1 - v0) / (c1 - c0)));
        }
    }
    return stored.back().second;
}

double WifiOutputDbm(const WifiTruth& truth, const WcnBench::WifiState& state, const WifiTx& tx) {
    const double offset = WifiOffsetDb(truth, tx);
    if (truth.commandSet == WifiCommandSet::kOlder) {
        const std::size_t fem = FemIndex(tx.channelType);
        // Both settings are in half dB, and a higher FEM value lowers the output: power 32, femNv
        // 32 and femTrue 28 give 16 - 2 = 14 dBm before the offset.
        return tx.packetPowerHalfDb / 2.0 - (state.femNv[fem] - truth.femTrue[fem]) / 2.0 + offset;
    }
    // Only a value stored for exactly this channel counts here; nothing is interpolated.
    const auto stored = state.compensations.find({tx.channelType, tx.antenna, tx.channel});
    const int compensation = stored != state.compensations.end() ? stored->second : 0;
    // The target is rounded down to half a dB, so 15.7 runs as 15.5. The compensation is in 1/256
    // dB: 128 adds 0.5 dB.
    return std::floor(2.0 * tx.targetDbm) / 2.0 + offset + compensation / 256.0;
}

// At 25 degrees with both words at their factory values the error is c0Ppm alone. With -0.2 ppm
// per degree, heating to 35 degrees adds -2 ppm.
double CrystalErrorPpm(const WifiTruth& truth, const WcnBench::WifiState& state) {
    return truth.c0Ppm + truth.c1PpmPerC * (state.heaterC - 25.0) -
           truth.c1PpmPerStep * (state.c1 - truth.c1Factory) -
           truth.c2PpmPerStep * (state.c2 - truth.c2Factory);
}

// No packet is lost at or above the sensitivity and all are lost from 5 dB below it; 1 dB below
// gives 0.2.
double WifiPer(const WifiTruth& truth, WifiRate rate, double levelDbm) {
    const double sensitivity = truth.sensitivityDbm[static_cast<std::size_t>(rate)];
    return std::clamp((sensitivity - levelDbm) / 5.0, 0.0, 1.0);
}

// A pcl of 0 or more selects the level table and overrides dbm; the EDR offset applies only then.
// Compensation is in quarter dB, so -4 lowers the output by 1 dB.
double BtOutputDbm(const BtTruth& truth, const BtTx& tx) {
    double set = tx.dbm;
    if (tx.pcl >= 0) {
        set = truth.pclDbm[static_cast<std::size_t>(std::clamp(tx.pcl, 0, 9))] +
              (tx.edr ? truth.edrOffsetDb : 0.0);
    }
    return set + 0.25 * tx.compensation + truth.antErrorDb[tx.antenna == 0 ? 0 : 1];
}

// The knob mirrors the line about the zero step, which stays put. With 2 kHz per step and the zero
// at 3.5, step 5 gives 3 kHz, or -3 kHz with the knob.
double BtIcftKhz(const BtTruth& truth, const Knobs& knobs, int step) {
    const double slope = knobs.btPositiveSlope ? -truth.slopeKhzPerStep : truth.slopeKhzPerStep;
    return slope * (step - truth.zeroStep);
}

// Call with the bench's lock held and drop the reference before releasing it, since it points into
// the phone's state. The loaded flag keeps later changes to the records from being overwritten by
// the truth.
std::map<std::uint32_t, std::vector<std::uint8_t>>& BtNvramLocked(const BtTruth& truth,
                                                                  WcnBench::BtState& bt) {
    if (!bt.nvramLoaded) {
        bt.nvram = {
            {1, truth.nvramPowerLevel}, {2, truth.nvramRadioSetting}, {3, truth.nvramXoTrim}};
        bt.nvramLoaded = true;
    }
    return bt.nvram;
}

// Bit 7 is ignored: 0x45 gives -5 and 0x85 gives 5.
int BtTrimStepOfByte(std::uint8_t trimByte) {
    const int size = trimByte & 0x3F;
    return (trimByte & 0x40) != 0 ? -size : size;
}

std::int8_t BtRecordCompensation(const BtTruth& truth, const Knobs& knobs, WcnBench::BtState& bt,
                                 const BtTx& tx) {
    // The firmware's power bands of a dBm setting: 16-20 dBm run as level 9, 11-15 as 8.
    int level = tx.pcl;
    if (level < 0) {
        level = tx.dbm >= 16 ? 9 : tx.dbm >= 11 ? 8 : 7;
    }
    // Firmware that does not know the feature query is the older one, whatever its bits say.
    const bool splitRadio = (truth.rfFeatures & 0x01) != 0 && knobs.btFeatureStatus != 1;
    // Each antenna has three consecutive bytes, for level 9, level 8 and everything lower. Antenna
    // 1 moves to byte 182 only with a split radio, so there a 12 dBm setting, run as level 8,
    // reads byte 183.
    const std::size_t first = tx.antenna == 0 ? 25 : (!splitRadio || tx.antenna == 2) ? 28 : 182;
    const std::size_t byte = first + (level == 9 ? 0 : level == 8 ? 1 : 2);
    const std::vector<std::uint8_t>& record =
        bt.liveRadioSetting ? *bt.liveRadioSetting : BtNvramLocked(truth, bt)[2];
    // The byte is read as signed, so 0xFC means -4.
    return byte < record.size() ? static_cast<std::int8_t>(record[byte]) : std::int8_t{0};
}

// Only the difference of the two losses matters. At -130 dBm with a noise figure of 4 and equal
// losses the result is 40; 2 dB more true loss gives 38.
double GpsCnrDbHz(const GpsTruth& truth, double powerDbm, double trueLossDb, double caseLossDb) {
    return powerDbm - (trueLossDb - caseLossDb) + 174.0 - truth.noiseFigureDb;
}

// Only the range is checked, not the channel raster: 36 gives 5180 MHz and 37 gives 5185. Callers
// must treat 0 as no such channel.
double WifiChannelMHz(int channelType, int channel) {
    switch (channelType) {
        case 0:
            return channel == 14                   ? 2484.0
                   : channel >= 1 && channel <= 13 ? 2407.0 + 5 * channel
                                                   : 0.0;
        case 1:
            // The 4.9 GHz channels 184-196 count from 4000 MHz.
            if (channel >= 183 && channel <= 196) {
                return 4000.0 + 5 * channel;
            }
            return channel >= 32 && channel <= 177 ? 5000.0 + 5 * channel : 0.0;
        case 2:
            return channel >= 1 && channel <= 233 ? 5950.0 + 5 * channel : 0.0;
        default:
            return 0.0;
    }
}

std::uint32_t GpsCarrier100kHz(int type) {
    // Rounded to 100 kHz: 1176.45 MHz becomes 11765 and 1575.42 MHz becomes 15754. Types other
    // than 2 get the latter.
    return type == 2 ? 11765 : 15754;
}

// The address is held lowest byte first: bytes 0x56, 0x34, 0x12 give 0x123456.
std::uint32_t BdAddrLap(const std::array<std::uint8_t, 6>& address) {
    return address[0] | (address[1] << 8) | (address[2] << 16);
}

}  // namespace wcn
}  // namespace quorsim
