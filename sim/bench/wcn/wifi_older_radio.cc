// The older WiFi command set's receiver on the connectivity bench: its channel and counters,
// fed by the instrument's frame and signal playback through the DUT's Rx link.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace wcn {
namespace {

using WifiState = WcnBench::WifiState;
using BtState = WcnBench::BtState;
using InstrumentState = WcnBench::InstrumentState;

// What reaches the receiver from the generator: nothing when it listens elsewhere.
std::optional<double> LevelAtReceiver(int handle, double generatorDbm, double frequencyMHz) {
    // The state is copied out first; the port and loss lookups then run after the callback has
    // returned.
    bool listening = false;
    std::pair<int, int> entry;
    double configuredDb = 0.0;
    WcnBench::Instance().With(
        handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState& instrument) {
            // Half a MHz of tolerance: a receiver at 2412 MHz hears 2412.4 but not 2417.
            listening = wifi.rxOn && std::fabs(wifi.rxFrequencyMHz - frequencyMHz) <= 0.5;
            entry = instrument.configuredEntry[1];
            configuredDb = instrument.configured[1];
        });
    if (!listening) {
        return std::nullopt;
    }
    const int port = WcnBench::Instance().PortOf(entry.first, entry.second, 1);
    // The true path loss is taken off and the configured compensation added back: -60 dBm with
    // 10.0 dB of loss and 9.5 dB configured arrives at -60.5 dBm. The loss lookup takes the
    // frequency in tenths of a MHz, so 2412 becomes 24120.
    return generatorDbm -
           Bench::Instance().Rf().TrueLossDb(
               handle, port, 1, static_cast<std::uint32_t>(std::lround(frequencyMHz * 10.0))) +
           configuredDb;
}

}  // namespace

void SetWifiOlderOpen(int handle, bool open) {
    WcnBench::Instance().With(handle,
                              [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
                                  wifi.olderOpen = open;
                                  // Closing ends the transmission and the listening; the counters
                                  // and the last level stay until StartWifiRx clears them. Opening
                                  // changes nothing but the flag.
                                  if (!open) {
                                      wifi.tx.reset();
                                      wifi.rxOn = false;
                                  }
                              });
}

bool WifiOlderOpen(int handle) {
    bool open = false;
    WcnBench::Instance().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&,
                                          InstrumentState&) { open = wifi.olderOpen; });
    return open;
}

void StartWifiRx(int handle, double frequencyMHz) {
    std::optional<std::pair<double, double>> signal;
    WcnBench::Instance().With(
        handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState& instrument) {
            // Receiving replaces transmitting, and the counters and level of the previous run are
            // dropped. The channel and rxOn must be set before LevelAtReceiver below, which reads
            // them to decide whether the signal is heard.
            wifi.tx.reset();
            wifi.rxOn = true;
            wifi.rxFrequencyMHz = frequencyMHz;
            wifi.rxOk = 0;
            wifi.rxErrors = 0;
            wifi.rxLevelDbm.reset();
            signal = instrument.wifiSignal;
        });
    // A signal the generator already plays reaches the new receiver.
    if (signal) {
        const std::optional<double> level = LevelAtReceiver(handle, signal->first, signal->second);
        if (level) {
            WcnBench::Instance().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&,
                                                  InstrumentState&) { wifi.rxLevelDbm = *level; });
        }
    }
}

// The counters are kept, so WifiRxCountersOf can still be read after the stop.
void StopWifiRx(int handle) {
    WcnBench::Instance().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&,
                                          InstrumentState&) { wifi.rxOn = false; });
}

WifiRxCounters WifiRxCountersOf(int handle) {
    WifiRxCounters counters;
    WcnBench::Instance().With(handle,
                              [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
                                  counters.ok = wifi.rxOk;
                                  counters.errors = wifi.rxErrors;
                              });
    return counters;
}

void PlayWifiFramesToReceiver(int handle, double generatorDbm, double frequencyMHz, WifiRate rate,
                              int frames) {
    // Needs a receiver already listening at this frequency: frames played without one are lost and
    // count neither as good nor as errors.
    const std::optional<double> level = LevelAtReceiver(handle, generatorDbm, frequencyMHz);
    if (!level || frames <= 0) {
        return;
    }
    const int ok = WifiFramesReceived(handle, rate, *level, frames);
    WcnBench::Instance().With(handle,
                              [&](Truth&, Knobs&, WifiState& wifi, BtState&, InstrumentState&) {
                                  // Frames not received count as errors, so the two counters
                                  // together grow by exactly the frames played: 1000 frames with
                                  // 930 received add 930 and 70.
                                  wifi.rxOk += static_cast<std::uint32_t>(ok);
                                  wifi.rxErrors += static_cast<std::uint32_t>(frames - ok);
                                  wifi.rxLevelDbm = *level;
                              });
}

void PlayWifiSignalToReceiver(int handle, double generatorDbm, double frequencyMHz) {
    WcnBench::Instance().With(
        handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
            // Remembered even when the phone is not listening, so that a receiver started later by
            // StartWifiRx can pick it up; single frames, in contrast, are not remembered.
            instrument.wifiSignal = std::make_pair(generatorDbm, frequencyMHz);
        });
    const std::optional<double> level = LevelAtReceiver(handle, generatorDbm, frequencyMHz);
    if (!level) {
        return;
    }
    WcnBench::Instance().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&,
                                          InstrumentState&) { wifi.rxLevelDbm = *level; });
}

void StopWifiSignal(int handle) {
    WcnBench::Instance().With(
        handle, [&](Truth&, Knobs&, WifiState&, BtState&, InstrumentState& instrument) {
            // Affects receivers started later; a level already noted stays in rxLevelDbm.
            instrument.wifiSignal.reset();
        });
}

std::optional<int> WifiReceiverRssi(int handle, int antenna) {
    std::optional<double> level;
    WcnBench::Instance().With(handle, [&](Truth&, Knobs&, WifiState& wifi, BtState&,
                                          InstrumentState&) { level = wifi.rxLevelDbm; });
    // No level noted since the receiver's last start means no reading, rather than a made-up
    // floor.
    if (!level) {
        return std::nullopt;
    }
    // Noise is added to the reading alone; rxLevelDbm itself is left as it was, so repeated reads
    // do not drift.
    const double noise = Bench::Instance().Rf().MeanNoise(handle, NoiseQuantity::kRxLevel, 1);
    return WifiRssiDbm(handle, antenna, *level + noise);
}

}  // namespace wcn
}  // namespace quorsim
