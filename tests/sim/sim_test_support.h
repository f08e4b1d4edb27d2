#pragma once
// Helpers of the bench tests: a fixture that resets the bench, instrument connections made
// through the binding layer, and start-record callbacks that record what the instrument
// does with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sibling_calls.h"
#include "quorsim/control.h"

namespace quorsim_test {

using namespace QUORCalibrationLibrary;

class BenchTest : public ::testing::Test {
  protected:
    void SetUp() override { quorsim::ResetBench(); }
    void TearDown() override { quorsim::ResetBench(); }
};

// The log sink and abort query of a start record, recording how they are called.
struct RecordedCallbacks {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::set<std::thread::id> sinkThreads;
    std::set<std::thread::id> abortThreads;
    std::atomic<int> polls{0};
    std::atomic<int> stopFromPoll{0};  // 0: never stop; n: answer 1 from the nth poll on

    static int Sink(void* handle, const char* format, va_list args) {
        auto* self = static_cast<RecordedCallbacks*>(handle);
        char line[512];
        const int length = std::vsnprintf(line, sizeof(line), format, args);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->lines.push_back(length >= 0 && length < static_cast<int>(sizeof(line))
                                  ? std::string(line)
                                  : std::string("<line too long>"));
        self->sinkThreads.insert(std::this_thread::get_id());
        return 0;
    }

    static int Abort(void* handle) {
        auto* self = static_cast<RecordedCallbacks*>(handle);
        const int poll = ++self->polls;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->abortThreads.insert(std::this_thread::get_id());
        }
        const int stopFrom = self->stopFromPoll.load();
        return stopFrom != 0 && poll >= stopFrom ? 1 : 0;
    }

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
};

inline S_INSTRUMENT_START_RECORD MakeStartRecord(std::uint32_t dutIndex,
                                                 RecordedCallbacks* callbacks,
                                                 const wchar_t* cfgPath = L"/bench/dut.cfg") {
    S_INSTRUMENT_START_RECORD record{};
    record.dutIndex = dutIndex;
    record.cfgPath = cfgPath;
    record.lteDeviceType = -1;
    record.nrDeviceType = -1;
    record.nrFr2DeviceType = -1;
    record.c2kDeviceType = -1;
    record.handle = callbacks;
    record.logSink = callbacks != nullptr ? &RecordedCallbacks::Sink : nullptr;
    record.abortQuery = callbacks != nullptr ? &RecordedCallbacks::Abort : nullptr;
    return record;
}

// Occupies and initialises the instrument for a handle; the first non-zero result, else 0.
inline int ConnectInstrument(int handle, RecordedCallbacks* callbacks = nullptr) {
    const int occupied = platform::VANTIX_OccupyHandler(handle);
    if (occupied != 0) {
        return occupied;
    }
    const S_INSTRUMENT_START_RECORD record =
        MakeStartRecord(static_cast<std::uint32_t>(handle), callbacks);
    return platform::VANTIX_Common_Initialize_r(handle, &record, sizeof(record));
}

// The next call of `function` fails with `result`.
inline void FailNextCall(const char* function, int result) {
    quorsim::FailureSpec spec;
    spec.function = function;
    spec.result = result;
    quorsim::failures::Inject(spec);
}

// Waits for what another thread brings about; false after 10 s instead of hanging the run.
inline bool Eventually(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The Tx formula of the control header for a command (PA mode, code) of a chain, from the
// truth record alone.
inline double ExpectedChainTxDbm(const quorsim::PhoneTruth& truth, quorsim::SimRat rat, int band,
                                 int paMode, double code, double frequencyMHz) {
    const quorsim::TxChainTruth chain = truth.tx.at({rat, band});
    const double sat = truth.faults.paSaturationDbm
                           ? std::min(chain.saturationDbm, *truth.faults.paSaturationDbm)
                           : chain.saturationDbm;
    const double linear = chain.p0Dbm + chain.dbPerCode * code + chain.paModeGainDb[paMode];
    const double compressed =
        sat - chain.kneeDb * std::log1p(std::exp((sat - linear) / chain.kneeDb));
    const double offset = frequencyMHz - chain.centreMHz;
    const double temperature = truth.thermal.chamberC + truth.thermal.selfHeatingC;
    return compressed + chain.tiltDbPer100MHz * offset / 100.0 +
           chain.rippleDb *
               std::sin(2.0 * 3.14159265358979323846 * offset / chain.ripplePeriodMHz) +
           chain.tempCoeffDbPerC * (temperature - 25.0);
}

// The raw level of an Rx chain in an LNA state for a level at the antenna, from the Rx formula
// of the control header (states beyond the table share its last).
inline double ExpectedChainRxDbm(const quorsim::PhoneTruth& truth, quorsim::SimRat rat, int band,
                                 int path, int lnaState, double antennaDbm, double frequencyMHz) {
    const quorsim::RxChainTruth rx = truth.rx.at({rat, band, path});
    // The chain's loss drifts with the phone's temperature away from 25 degrees.
    const double driftDb =
        rx.lossDbPerC * (truth.thermal.chamberC + truth.thermal.selfHeatingC - 25.0);
    const double atReceiver = antennaDbm - rx.lossDb -
                              rx.lossSlopeDbPer100MHz * (frequencyMHz - rx.centreMHz) / 100.0 -
                              driftDb;
    const double level = 10.0 * std::log10(std::pow(10.0, atReceiver / 10.0) +
                                           std::pow(10.0, rx.noiseFloorDbm / 10.0));
    return std::min(level, rx.saturationDbm) +
           rx.lnaGainErrorDb[std::clamp(lnaState, 0, quorsim::kLnaStateCount - 1)];
}

// The crystal formula of the control header, ppb, from the truth record alone.
inline double ExpectedErrorPpb(const quorsim::PhoneTruth& truth, int dac, int capId) {
    const quorsim::CrystalTruth& c = truth.crystal;
    const double d = dac - c.centreDac;
    const double x = d / c.centreDac;
    const double dT = truth.thermal.chamberC + truth.thermal.selfHeatingC - c.tempRefC;
    return c.offsetPpb + c.ppbPerDacStep * d + c.cubicPpb * x * x * x +
           c.ppbPerCapIdStep * (capId - c.nominalCapId) + c.tempC3PpbPerC3 * dT * dT * dT +
           c.tempC2PpbPerC2 * dT * dT + c.tempC1PpbPerC * dT;
}

// The search of a Tx power item over a code: `codesPerDb` codes move the output by a dB at
// first (negative when a higher code gives less power), then the ratio the last change moved;
// twelve steps at most, done within 0.05 dB, never below code 1. The power it landed on goes
// to `landedDbm`.
inline int SearchCode(const std::function<double(int)>& powerAt, int start, double codesPerDb,
                      double wantedDbm, double* landedDbm) {
    int code = start;
    double ratio = codesPerDb;
    double previous = powerAt(code);
    for (int step = 0; step < 12 && std::fabs(wantedDbm - previous) >= 0.05; ++step) {
        const int change = static_cast<int>(std::lround((wantedDbm - previous) * ratio));
        const int nudge = (wantedDbm > previous) == (codesPerDb > 0) ? 1 : -1;
        code = std::max(1, code + (change == 0 ? nudge : change));
        const double power = powerAt(code);
        if (std::fabs(power - previous) > 0.05 && change != 0) {
            ratio = std::copysign(std::clamp(std::fabs(change / (power - previous)), 8.0, 128.0),
                                  codesPerDb);
        }
        previous = power;
    }
    *landedDbm = previous;
    return code;
}

// The temperatures the rows of a GSM or TD-SCDMA temperature-ADC table stand for, coldest first.
inline constexpr double kTemperatureRowsC[8] = {-10.0, 5.0, 20.0, 35.0, 45.0, 55.0, 60.0, 65.0};

// Puts the phone's chamber at `celsius`.
inline void PutChamber(int handle, quorsim::PhoneTruth* truth, double celsius) {
    truth->thermal.chamberC = celsius;
    quorsim::truth::Set(handle, *truth);
}

// The record image a temperature calibration writes when it samples each of the rows `rowsC`
// `errorC` off the row's own temperature: the phone's thermistor ADCs as eight little-endian 16-bit
// values.
inline std::vector<std::uint8_t> SampledTemperatureTable(
    int handle, quorsim::PhoneTruth* truth, double errorC, std::size_t length,
    const double (&rowsC)[8] = kTemperatureRowsC) {
    std::vector<std::uint8_t> bytes(length, 0);
    for (int row = 0; row < 8; ++row) {
        PutChamber(handle, truth, rowsC[row] + errorC);
        const std::uint16_t adc = quorsim::phone::ThermistorAdc(handle);
        bytes[2 * row] = static_cast<std::uint8_t>(adc & 0xFF);
        bytes[2 * row + 1] = static_cast<std::uint8_t>(adc >> 8);
    }
    return bytes;
}

// A case of a phone choosing its temperature row: how far off each row of its table was
// sampled (none: the phone holds no table), where the chamber stands, and what the test expects
// there.
struct TemperatureRowCase {
    const char* name;
    std::optional<double> errorC;
    double chamberC;
    int expected;
};

// For each case: writes the sampled table into record 1 of `lid`, puts the chamber and checks.
inline void ForEachTemperatureRowCase(int handle, quorsim::PhoneTruth* truth, const char* lid,
                                      std::size_t length,
                                      std::initializer_list<TemperatureRowCase> cases,
                                      const std::function<void(const TemperatureRowCase&)>& check) {
    for (const TemperatureRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.errorC) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(
                handle, lid, 1, SampledTemperatureTable(handle, truth, *c.errorC, length)));
        }
        PutChamber(handle, truth, c.chamberC);
        check(c);
    }
}

}  // namespace quorsim_test
