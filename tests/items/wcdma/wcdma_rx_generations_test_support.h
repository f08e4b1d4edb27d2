#pragma once
// The gain-step WCDMA Rx path-loss item tests (the V3, V5 and V7 generations): the loss the
// phone's truth record gives a path in a power mode and gain step, the blocks the phone holds,
// and the numbers of a calibration-data value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_rx_test_support.h"
#include "quorsim/wcdma_caldata.h"

namespace QUORCalibrationLibrary {
namespace wcdma_rx_testing {

// The loss (1/32 dB) that makes the phone report a cell of `cellDbm` as sent in a power mode
// (0 high, 1 low, 2 TKM) and gain step: the cell power less the phone's own level (LNA state
// min(step, 5), plus the band's offset of the power mode), both as the item and the phone
// round them.
inline int TrueLoss32(const quorsim::PhoneTruth& truth, int path, int powerMode, int gain,
                      double cellDbm, uint16_t uarfcn) {
    const quorsim::WcdmaBandTruth& band = truth.wcdma.bands.at(1);
    const double offset = powerMode == 1   ? band.lpmGainOffsetDb[path]
                          : powerMode == 2 ? band.tkmGainOffsetDb[path]
                                           : 0.0;
    const double raw =
        RawDbm(truth, path, std::min(gain, 5), cellDbm, Band1DownlinkMHz(uarfcn)) + offset;
    return static_cast<int>(std::trunc(32.0 * cellDbm)) - static_cast<int>(std::lround(32.0 * raw));
}

inline std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    for (const std::string& part : Split(text)) {
        values.push_back(std::stod(part));
    }
    return values;
}

// The Rx block the phone holds for band 1 on a path (1 main, 2 diversity), empty when it holds
// none, and the signed little-endian 16-bit word at a byte of it.
inline std::vector<uint8_t> HeldBand1RxBlock(int handle, int path) {
    return quorsim::wcdma_caldata::HeldRxBlock(handle, 1, path).value_or(std::vector<uint8_t>{});
}
inline int16_t Word16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

// Band 1's main and diversity Rx sections with seven segments: the band's three channels at
// 2 dB in every gain, then four segments that name no channel (max UARFCN 0) at 1 dB.
inline std::string RxIniWithSegmentsNamingNoChannel() {
    std::string ini;
    for (const char* section : {"[WCDMA BAND1 RX loss]\n", "[WCDMA BAND1 RXD loss]\n"}) {
        ini += section;
        ini += "Max UARFCN=10562,10700,10838,0,0,0,0\n";
        for (const char* mode : {"HPM", "LPM"}) {
            for (int g = 1; g <= 7; ++g) {
                ini +=
                    std::string("RX loss ") + mode + " G" + std::to_string(g) + "=2,2,2,1,1,1,1\n";
            }
        }
    }
    return ini;
}

// A fault the bench gives a healthy phone, and the failure the run must end with: its code and
// the start of its detail.
struct BenchFault {
    const char* name;
    std::function<void(int handle)> fault;
    uint32_t code;
    const char* detail;
};

// A failure the phone's command `function` answers with `result`.
inline std::function<void(int)> Refused(const char* function, int result) {
    return [function, result](int) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.result = result;
        quorsim::failures::Inject(spec);
    };
}

class WcdmaRxGenerationTest : public WcdmaRxItemTest {
  protected:
    // Runs `check` on a short cable, on a lossy one the instrument compensates and with noise
    // on, each with the condition's tolerance: one LSB of rounding and four deviations of the
    // noise of a single reading.
    void ForEachBenchCondition(const std::function<void(double tolerance)>& check) {
        const struct {
            const char* name;
            Link link;
            double noiseDb;
        } conditions[] = {
            {"short cable", {2.0, 2.0}, 0.0},
            {"lossy compensated cable", {9.5, 9.5}, 0.0},
            {"noise on", {2.0, 2.0}, 0.02},
        };
        for (const auto& c : conditions) {
            SCOPED_TRACE(c.name);
            UseLink(c.link);
            quorsim::NoiseSigma sigma;
            sigma.rxLevelDb = c.noiseDb;
            quorsim::rf::SetNoise(sigma);
            quorsim::journal::Clear();
            check(1.0 + 4.0 * 32.0 * c.noiseDb);
        }
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    }
    // Runs the item once a fault, each on the healthy phone: every run fails with the fault's
    // code and detail, and `reachedPhone` then looks at what reached the phone.
    void ExpectBenchFaults(const std::vector<BenchFault>& faults,
                           const std::function<uint32_t()>& run,
                           const std::function<void()>& reachedPhone) {
        const quorsim::PhoneTruth healthy = quorsim::truth::Of(Id());
        for (const BenchFault& c : faults) {
            SCOPED_TRACE(c.name);
            quorsim::truth::Set(Id(), healthy);
            quorsim::failures::Clear();
            c.fault(Id());
            quorsim::journal::Clear();
            driver_testing::g_statuses.clear();
            EXPECT_EQ(run(), 1u);
            EXPECT_EQ(LastError().code, c.code);
            EXPECT_EQ(LastError().detail.rfind(c.detail, 0), 0u) << LastError().detail;
            reachedPhone();
        }
        quorsim::failures::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::failures::Clear();
        WcdmaRxItemTest::TearDown();
    }
    // The rows named `name` of a run: one per segment of band 1's three, each naming the band
    // and the segment's downlink channel, in dB against `upper` and `lower`.
    static void ExpectRowPerSegment(const std::string& name, double upper, double lower) {
        SCOPED_TRACE(name);
        const std::vector<S_REPORT_ITEM_T> rows = driver_testing::RowsNamed(name);
        ASSERT_EQ(rows.size(), 3u);
        for (size_t f = 0; f < 3; ++f) {
            EXPECT_STREQ(rows[f].rat, "WCDMA");
            EXPECT_EQ(rows[f].band, 1u);
            EXPECT_EQ(rows[f].channel, -static_cast<int32_t>(kChannels[f]));
            EXPECT_STREQ(rows[f].unit, "dB");
            EXPECT_EQ(rows[f].upperLimit, upper);
            EXPECT_EQ(rows[f].lowerLimit, lower);
        }
    }
    driver_testing::DeliveredStatus LastError() const {
        return driver_testing::g_statuses.empty() ? driver_testing::DeliveredStatus{}
                                                  : driver_testing::g_statuses.back();
    }
    // The block the phone holds for band 1 and a path (1 main, 2 diversity).
    template <typename Block>
    Block HeldBlock(int path, int band = 1) const {
        Block block{};
        const auto bytes = quorsim::wcdma_caldata::HeldRxBlock(Id(), band, path);
        EXPECT_TRUE(bytes && bytes->size() == sizeof block);
        if (bytes && bytes->size() == sizeof block) {
            std::memcpy(&block, bytes->data(), sizeof block);
        }
        return block;
    }
    // Sets the cell as the item's tester set-up does, band 1.
    void SetCell(double cellDbm, uint16_t uarfcn) {
        const WcdmaAgcTesterSetting setting{cellDbm, -10.0, -15.0, -12.0, -15.0};
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_PreSetting_r(Id(), &setting), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_ChangeCellBand_r(Id(), 0), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(Id(), 0, 1), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(Id(), 0, 2), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_ChangeChannel_r(Id(), uarfcn), 0);
    }
};

// The conditions a sweep test runs under: quiet, with reading noise, over a lossy cable the
// instrument compensates.
struct SweepCondition {
    const char* name;
    double noiseDb;
    double cableDb;
};
inline constexpr SweepCondition kSweepConditions[] = {
    {"short cable", 0.0, 0.0}, {"noise on", 0.02, 0.0}, {"lossy compensated cable", 0.0, 7.5}};

}  // namespace wcdma_rx_testing
}  // namespace QUORCalibrationLibrary
