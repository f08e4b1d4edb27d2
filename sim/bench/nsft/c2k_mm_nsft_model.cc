/*
 * Models the multi-mode test commands of a C2K phone: test mode, power-up, transmission, frame
 * counts and RSSI. EnterMmC2kNsft has to come before PowerUpMmC2kNsft, and the transmit, count and
 * RSSI calls then work only on the band class and channel powered up. The phone's mode is held per
 * handle in this code, while receiver and radio settings go to C2kReceiverState and C2kPhoneState,
 * which the legacy model writes as well. Frames are not decoded: bad ones are worked out from how
 * far the level heard lies above the sensitivity.
 */
#include "bench/nsft/c2k_mm_nsft_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/c2k/c2k_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/c2k_mm_nsft.h"
#include "quorsim/nsft.h"

namespace quorsim {

using QUORCalibrationLibrary::MmC2kNsftFerConfirm;
using QUORCalibrationLibrary::MmC2kNsftRssiConfirm;

namespace {

constexpr int kMainPath = 0;
constexpr int kDiversityPath = 1;
// Diversity has three numbers: 1 as a path, 2 as an antenna mode, and 2 as a port, since ports are
// asked for as path + 1.
constexpr unsigned kDiversityAntennaMode = 2;
constexpr int kRfMode = 0;  // the 1x traffic channel's RF mode
constexpr double kNothingHeardDbm = -200.0;

// The band class and channel count only while poweredUp is set. The antenna mode and the faults
// outlast entering and leaving test mode.
struct MmPhone {
    bool testMode = false;
    bool poweredUp = false;
    unsigned bandClass = 0;
    unsigned channel = 0;
    unsigned antennaMode = 0;
    MmC2kNsftFaults faults;
};

PerHandleStore<MmPhone>& Phones() {
    // Made on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* store = new PerHandleStore<MmPhone>;
    return *store;
}

bool OnItsChannel(const MmPhone& phone, unsigned bandClass, unsigned channel) {
    return phone.poweredUp && phone.bandClass == bandClass && phone.channel == channel;
}

// The level a path hears of the forward link on (band class, channel): nothing when the
// generator is elsewhere or no wired port carries it to the phone.
std::optional<double> PathLevelDbm(Bench& bench, int handle, unsigned bandClass, unsigned channel,
                                   int path) {
    const auto downlink = C2kDownlinkMHz(static_cast<int>(bandClass), channel);
    if (!downlink || !NsftPortReachesPhone(bench, handle, SimRat::kC2k, path + 1)) {
        return std::nullopt;
    }
    return AntennaLevelDbm(bench, handle, SimRat::kC2k, path, *downlink);
}

// The level of the held Tx calibration record whose PRF lies nearest the power; nothing
// without a record or with no level in use.
std::optional<int> NearestHeldLevel(int handle, unsigned bandClass, double powerDbm,
                                    QUORCalibrationLibrary::MmC2kPaOctLevel* level) {
    const C2kTxStore store = C2kTxState().Get(handle);
    const auto held = store.records.find({static_cast<int>(bandClass), kRfMode});
    if (held == store.records.end()) {
        return std::nullopt;
    }
    const auto& record = held->second;
    // The record's own section count is capped at the size of its level array.
    const std::size_t count =
        std::min<std::size_t>(record.sectionCount, QUORCalibrationLibrary::kMmC2kPaLevelCount);
    std::optional<int> best;
    for (std::size_t i = 0; i < count; ++i) {
        // The comparison is strict, so a tie keeps the lower index: for 15 dBm between levels of
        // 10 and 20, index 0 stays.
        if (!best || std::fabs(record.level[i].prfDbm - powerDbm) <
                         std::fabs(record.level[*best].prfDbm - powerDbm)) {
            best = static_cast<int>(i);
        }
    }
    // The level is written only when one was found; callers must look at the returned index before
    // using it.
    if (best) {
        *level = record.level[*best];
    }
    return best;
}

}  // namespace

void ResetMmC2kNsft() {
    Phones().Reset();
}

void EnterMmC2kNsft(Bench& bench, int handle) {
    // Leaving first clears an earlier power-up and stops the transmitter. It also clears testMode,
    // so the flag is set afterwards.
    ExitMmC2kNsft(bench, handle);
    Phones().Update(handle, [](MmPhone& phone) { phone.testMode = true; });
}

void ExitMmC2kNsft(Bench& bench, int handle) {
    Phones().Update(handle, [](MmPhone& phone) {
        phone.testMode = false;
        phone.poweredUp = false;
    });
    C2kReceiverState().Update(handle, [](C2kReceiver& receiver) { receiver.on = false; });
    C2kPhoneState().Update(handle, [](C2kRadio& radio) { radio.transmitter = false; });
    // The radio is applied last, once the stored state says the transmitter is off.
    ApplyC2kRadio(bench, handle);
}

// All checks come before the first write, so a refused power-up leaves an earlier one in force.
// The status names the first stage that failed: arguments or mode, then cell search, sync and
// traffic channel.
std::int32_t PowerUpMmC2kNsft(Bench& bench, int handle, unsigned bandClass, unsigned channel) {
    const MmPhone held = Phones().Get(handle);
    if (!held.testMode || !C2kDownlinkMHz(static_cast<int>(bandClass), channel)) {
        return kMmC2kCommonFail;
    }
    // Power-up listens on the main path whatever the antenna mode; the mode matters only when
    // frames are counted.
    const auto level = PathLevelDbm(bench, handle, bandClass, channel, kMainPath);
    if (!level) {
        return kMmC2kCellSearchFail;
    }
    if (!NsftLevelSyncs(handle, SimRat::kC2k, static_cast<int>(bandClass), *level)) {
        return kMmC2kSyncFail;
    }
    if (held.faults.trafficChannelFails) {
        return kMmC2kTchFail;
    }
    C2kReceiverState().Update(handle, [&](C2kReceiver& receiver) {
        receiver.on = true;
        receiver.pathMask = 3;
        receiver.bandClass = static_cast<int>(bandClass);
        receiver.channel = channel;
    });
    C2kPhoneState().Update(handle, [&](C2kRadio& radio) {
        radio.bandClass = static_cast<int>(bandClass);
        radio.channel = channel;
    });
    Phones().Update(handle, [&](MmPhone& phone) {
        phone.poweredUp = true;
        phone.bandClass = bandClass;
        phone.channel = channel;
    });
    return kMmC2kSuccess;
}

std::int32_t TransmitMmC2kNsft(Bench& bench, int handle, unsigned bandClass, unsigned channel,
                               double powerDbm) {
    // A power that is not finite is refused before it can reach the level search or the radio
    // state.
    if (!OnItsChannel(Phones().Get(handle), bandClass, channel) || !std::isfinite(powerDbm)) {
        return kMmC2kCommonFail;
    }
    QUORCalibrationLibrary::MmC2kPaOctLevel level{};
    const auto index = NearestHeldLevel(handle, bandClass, powerDbm, &level);
    C2kPhoneState().Update(handle, [&](C2kRadio& radio) {
        radio.transmitter = true;
        radio.cdma = true;
        radio.tone = false;
        radio.multiModeAgc = true;
        radio.rfMode = kRfMode;
        radio.wantedDbm = powerDbm;
        // Without a held record the level is -1, the PA mode comes from the legacy thresholds and
        // the gain is 0 dB.
        radio.paOctLevel = index.value_or(-1);
        radio.paMode = index ? level.paMode : C2kNsftPaModeFor(powerDbm);
        radio.paGainDb = index ? level.paGainDb : 0.0;
    });
    ApplyC2kRadio(bench, handle);
    // The radio state is set even when the handle has no simulated phone; only the held Tx shift
    // is skipped, and the call still succeeds.
    if (SimulatedPhone* phone = bench.Phone(handle)) {
        ApplyHeldTxShift(*phone, handle);
    }
    return kMmC2kSuccess;
}

MmC2kNsftFerConfirm CountMmC2kNsftFrames(Bench& bench, int handle, unsigned bandClass,
                                         unsigned channel, unsigned frames) {
    MmC2kNsftFerConfirm confirm{kMmC2kCommonFail, 0, 0};
    const MmPhone held = Phones().Get(handle);
    const auto row = KpiRowOf(SimRat::kC2k);
    // The confirm holds 16-bit counts, so more than 65535 frames are refused rather than wrapped.
    if (!OnItsChannel(held, bandClass, channel) || frames == 0 || frames > 0xFFFF || !row) {
        return confirm;
    }
    const int path = held.antennaMode == kDiversityAntennaMode ? kDiversityPath : kMainPath;
    const auto level = PathLevelDbm(bench, handle, bandClass, channel, path);
    // A level of -100 dBm against a sensitivity of -105 gives a margin of 5 dB before noise. A
    // path that hears nothing counts as -200 dBm, and the count still succeeds.
    const double margin =
        level.value_or(kNothingHeardDbm) -
        nsft::SensitivityDbm(handle, SimRat::kC2k, static_cast<int>(bandClass), path) +
        AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, frames, CallKind::kPhoneCommand);
    confirm.status = kMmC2kSuccess;
    confirm.totalFrames = static_cast<std::uint16_t>(frames);
    // Rounded to the nearest frame: 1000 frames at a fraction of 0.0052 give 5 bad ones.
    confirm.badFrames =
        static_cast<std::uint16_t>(std::lround(frames * BlockErrorFraction(*row, margin)));
    return confirm;
}

MmC2kNsftRssiConfirm MmC2kNsftRssi(Bench& bench, int handle, unsigned bandClass, unsigned channel) {
    // Starts as a failure with both paths silent, so an early return needs no more filling in.
    MmC2kNsftRssiConfirm confirm{kMmC2kCommonFail, {}, kNothingHeardDbm, kNothingHeardDbm};
    const MmPhone held = Phones().Get(handle);
    if (!OnItsChannel(held, bandClass, channel) || held.faults.rssiFails) {
        return confirm;
    }
    double* values[] = {&confirm.mainDbm, &confirm.diversityDbm};
    // Both paths are read whatever the antenna mode. One that no port reaches reports -200 dBm
    // without failing the command.
    for (int path : {kMainPath, kDiversityPath}) {
        const bool reaches = NsftPortReachesPhone(bench, handle, SimRat::kC2k, path + 1);
        const auto level = reaches ? C2kReportedRssiDbm(bench, handle, path) : std::nullopt;
        *values[path] = level.value_or(kNothingHeardDbm);
    }
    confirm.status = kMmC2kSuccess;
    return confirm;
}

bool SetMmC2kAntennaMode(int handle, unsigned mode) {
    // Any other mode is refused and the held one stays.
    if (mode != 0 && mode != kDiversityAntennaMode) {
        return false;
    }
    Phones().Update(handle, [&](MmPhone& phone) { phone.antennaMode = mode; });
    return true;
}

namespace c2k_mm_nsft {

void SetFaults(int handle, const MmC2kNsftFaults& faults) {
    // Replaces the whole set of faults; each takes effect at the next command that checks it.
    Phones().Update(handle, [&](MmPhone& phone) { phone.faults = faults; });
}

MmC2kNsftFaults Faults(int handle) {
    return Phones().Get(handle).faults;
}

}  // namespace c2k_mm_nsft
}  // namespace quorsim
