// The bench's V3, V5 and V7 WCDMA received power, with no item in between: both paths read
// through the Rx chains in the power mode and gain steps the last gain selection set, in 1/32
// dBm, plus the loss the phone holds for the segment, power mode and step from the last write
// and the block's temperature offset of the phone's temperature row;
// a path the phone lacks makes the report not ok; the calibration information answers the
// entry the phone was given, in its generation's layout.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "quorsim/capability_records.h"
#include "quorsim/wcdma_rx_v3.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using WcdmaRxV3BenchTest = BenchTest;

constexpr double kCellDbm = -60.0;

void SelectStep(int handle, int step, bool lpm) {
    WcdmaGainSelectRequest selection{};
    selection.antenna_path = 3;
    selection.lpm_mode = lpm ? 1 : 0;
    selection.rx_cal_sequency = static_cast<std::uint8_t>(step);
    selection.rx_dl_power = static_cast<std::int16_t>(32 * kCellDbm);
    WcdmaGainSelectConfirm gains{};
    ASSERT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV3_r(handle, 1000, &selection, &gains), 0);
}

// The phone's temperature index (the control header's law): the row of its temperature.
int TemperatureIndexOf(const quorsim::PhoneTruth& truth) {
    const double temperature = truth.thermal.chamberC + truth.thermal.selfHeatingC;
    return std::clamp(static_cast<int>(std::floor((temperature + 10.0) / 10.0)), 0, 7);
}

std::optional<WcdmaRssiConfirmV3> Measure(int handle) {
    WcdmaRssiRequestV3 request{};
    request.antenna = 3;
    request.uarfcn = kDownlinkMid;
    WcdmaRssiConfirmV3 confirm{};
    if (platform::QUOR_3Grf_GetRssiV3_r(handle, 20000, &request, &confirm) != 0) {
        return std::nullopt;
    }
    return confirm;
}

TEST_F(WcdmaRxV3BenchTest, BothPathsReadTheirChainInTheSelectedStepPlusTheHeldLoss) {
    WireWcdmaDut(0);
    SendWcdmaCell(0, kCellDbm);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // A block per path holding a different loss per step and power mode in the segment that
    // reaches the channel; the segment below it must not count.
    auto write = std::make_unique<WcdmaRxTxCalibrationDataV3>();
    std::memset(write.get(), 0, sizeof *write);
    write->head.flag = 0;
    write->head.rxmCount = 1;
    write->head.rxdCount = 1;
    for (int path = 1; path <= 2; ++path) {
        WcdmaRxPathLossBlockV3& block = path == 1 ? write->rxm[0] : write->rxd[0];
        block.band = kBand1;
        block.path = static_cast<std::uint8_t>(path);
        block.segments[0].maxUarfcn = kDownlinkMid - 100;
        block.segments[0].hpm[2] = 999;
        block.segments[1].maxUarfcn = kDownlinkMid + 50;
        for (int t = 0; t < 8; ++t) {
            block.temperatureOffset[t] = static_cast<std::int8_t>(3 * t + path);
        }
        for (int g = 0; g < 7; ++g) {
            block.segments[1].hpm[g] = static_cast<std::int16_t>(10 * g + path);
            block.segments[1].lpm[g] = static_cast<std::int16_t>(-10 * g - path);
        }
    }
    for (int held = 0; held < 2; ++held) {
        if (held == 1) {
            ASSERT_EQ(platform::QUOR_3Grf_SetRxTxCalibrationDataV3_r(0, 5000, write.get()), 0);
        }
        for (const auto& [step, lpm] : {std::pair<int, bool>{2, false}, {4, true}}) {
            SCOPED_TRACE(step);
            SelectStep(0, step, lpm);
            const std::optional<WcdmaRssiConfirmV3> confirm = Measure(0);
            ASSERT_TRUE(confirm.has_value());
            EXPECT_EQ(confirm->ok, 1);
            for (int path = 0; path < 2; ++path) {
                // The segment's entry and the block's offset of the phone's temperature row.
                const int loss = held == 0
                                     ? 0
                                     : (lpm ? -10 * step - (path + 1) : 10 * step + path + 1) +
                                           3 * TemperatureIndexOf(truth) + path + 1;
                // The low-power mode reads the same state, offset by the band's LPM offset.
                const double offset =
                    lpm ? truth.wcdma.bands.at(kBand1).lpmGainOffsetDb[path] : 0.0;
                const int expected =
                    static_cast<int>(std::lround(
                        32.0 * (ExpectedWcdmaRawDbm(truth, path, step, kCellDbm) + offset))) +
                    loss;
                EXPECT_EQ(path == 0 ? confirm->rxmRssi : confirm->rxdRssi, expected) << path;
            }
        }
    }
}

TEST_F(WcdmaRxV3BenchTest, APathThePhoneLacksMakesTheReportNotOk) {
    WireWcdmaDut(0);
    SendWcdmaCell(0, kCellDbm);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(0, truth);
    const std::optional<WcdmaRssiConfirmV3> confirm = Measure(0);
    ASSERT_TRUE(confirm.has_value());
    EXPECT_EQ(confirm->ok, 0);
}

// The phone's capability record lists bands 1 and 2 only.
void DescribeBands12() {
    quorsim::capability::WcdmaPhone phone;
    phone.bandSupport = 0x3;
    quorsim::capability::Describe(0, phone);
}

TEST_F(WcdmaRxV3BenchTest, TheCalibrationInformationAnswersThePhonesEntry) {
    quorsim::wcdma_rx_v3::CalInfoEntry entry{};
    entry[3] = 4;  // HPM points
    entry[4] = 2;  // LPM points
    quorsim::wcdma_rx_v3::SetCalInfoEntry(0, 1, entry);
    DescribeBands12();
    WcdmaCalInfoQueryV3Request request{};
    request.count = 3;
    request.band[0] = 2;
    request.band[1] = 1;
    request.band[2] = 3;
    WcdmaCalInfoConfirmV3 confirm{};
    ASSERT_EQ(platform::QUOR_3Grf_GetCalInfoV3_r(0, 1000, &request, &confirm), 0);
    EXPECT_EQ(confirm.entries[0][0], 2);
    EXPECT_EQ(confirm.entries[0][3], 0);
    EXPECT_EQ(confirm.entries[1][0], 1);
    EXPECT_EQ(confirm.entries[1][3], 4);
    EXPECT_EQ(confirm.entries[1][4], 2);
    EXPECT_EQ(confirm.entries[2][0], 0) << "a band the phone lacks has an empty entry";
    EXPECT_EQ(confirm.entries[2][1], 0);
}

// The V5 gain selection gives each path the low-power gain the phone's own entry names for the
// point of the sequence; the V5 received power reads them as the V3 one does.
TEST_F(WcdmaRxV3BenchTest, TheV5SelectionTakesEachPathsLowPowerGainFromThePhonesEntry) {
    WireWcdmaDut(0);
    SendWcdmaCell(0, kCellDbm);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    quorsim::wcdma_rx_v3::CalInfoEntryV5 entry{};
    entry[3] = 2;        // HPM points
    entry[4] = 1;        // LPM points
    entry[5 + 2] = 9;    // the LPM point's sequence
    entry[160 + 2] = 4;  // its main-path gain
    entry[174 + 2] = 1;  // its diversity-path gain
    quorsim::wcdma_rx_v3::SetCalInfoEntryV5(0, kBand1, entry);
    const struct {
        bool lpm;
        int sequence;
        int steps[2];
    } cases[] = {{false, 3, {3, 3}}, {true, 9, {4, 1}}, {true, 2, {2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        WcdmaGainSelectRequest selection{};
        selection.lpm_mode = c.lpm ? 1 : 0;
        selection.rx_cal_sequency = static_cast<std::uint8_t>(c.sequence);
        selection.rx_dl_power = static_cast<std::int16_t>(32 * kCellDbm);
        WcdmaGainSelectConfirm gains{};
        ASSERT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV5_r(0, 1000, &selection, &gains), 0);
        WcdmaRssiRequestV5 request{};
        request.v3.uarfcn = kDownlinkMid;
        WcdmaRssiConfirmV3 confirm{};
        ASSERT_EQ(platform::QUOR_3Grf_GetRssiV5_r(0, 20000, &request, &confirm), 0);
        ASSERT_EQ(confirm.ok, 1);
        for (int path = 0; path < 2; ++path) {
            const double offset = c.lpm ? truth.wcdma.bands.at(kBand1).lpmGainOffsetDb[path] : 0.0;
            EXPECT_EQ(
                path == 0 ? confirm.rxmRssi : confirm.rxdRssi,
                std::lround(32.0 *
                            (ExpectedWcdmaRawDbm(truth, path, c.steps[path], kCellDbm) + offset)))
                << path;
        }
    }
}

// The V7 gain selection names the power mode, TKM included; the V7 block's entry of that mode
// and step is added to the report.
TEST_F(WcdmaRxV3BenchTest, TheV7SelectionReadsTheThirdPowerModeWithItsHeldLoss) {
    WireWcdmaDut(0);
    SendWcdmaCell(0, kCellDbm);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    auto write = std::make_unique<WcdmaRxTxCalibrationDataV7>();
    std::memset(write.get(), 0, sizeof *write);
    write->head.rxmCount = 1;
    write->rxm[0].band = kBand1;
    write->rxm[0].path = 1;
    write->rxm[0].segments[0].maxUarfcn = kDownlinkMid;
    write->rxm[0].segments[0].tkm[7] = -77;
    write->rxm[0].segments[0].lpm[7] = 55;
    write->rxm[0].temperatureOffset[TemperatureIndexOf(truth)] = 12;
    write->rxm[0].temperatureOffset[(TemperatureIndexOf(truth) + 1) % 8] = 500;  // another row
    ASSERT_EQ(platform::QUOR_3Grf_SetRxTxCalibrationDataV7_r(0, 5000, write.get()), 0);
    WcdmaGainSelectRequestV7 selection{};
    selection.power_mode = 2;
    selection.rx_cal_sequency = 7;
    selection.rx_dl_power = static_cast<std::int16_t>(32 * kCellDbm);
    WcdmaGainSelectConfirm gains{};
    ASSERT_EQ(platform::QUOR_3Grf_GainSelectFromPowerV7_r(0, 1000, &selection, &gains), 0);
    WcdmaRssiRequestV5 request{};
    request.v3.uarfcn = kDownlinkMid;
    WcdmaRssiConfirmV3 confirm{};
    ASSERT_EQ(platform::QUOR_3Grf_GetRssiV5_r(0, 20000, &request, &confirm), 0);
    ASSERT_EQ(confirm.ok, 1);
    const quorsim::WcdmaBandTruth& band = truth.wcdma.bands.at(kBand1);
    // Step 7 reads the chain's last LNA state, with the entry and the temperature row's offset
    // of its block; the diversity path holds no block.
    EXPECT_EQ(confirm.rxmRssi, std::lround(32.0 * (ExpectedWcdmaRawDbm(truth, 0, 5, kCellDbm) +
                                                   band.tkmGainOffsetDb[0])) -
                                   77 + 12);
    EXPECT_EQ(confirm.rxdRssi, std::lround(32.0 * (ExpectedWcdmaRawDbm(truth, 1, 5, kCellDbm) +
                                                   band.tkmGainOffsetDb[1])));
}

TEST_F(WcdmaRxV3BenchTest, TheV5AndV7InformationAnswerThePhonesEntriesInTheirLayouts) {
    quorsim::wcdma_rx_v3::CalInfoEntryV5 v5{};
    v5[3] = 7;
    quorsim::wcdma_rx_v3::SetCalInfoEntryV5(0, 1, v5);
    quorsim::wcdma_rx_v3::CalInfoEntryV7 v7{};
    v7[1] = 8;  // HPM points
    v7[3] = 2;  // TKM points
    quorsim::wcdma_rx_v3::SetCalInfoEntryV7(0, 1, v7);
    DescribeBands12();
    WcdmaCalInfoRequest request{};
    request.count = 3;
    request.band[0] = 2;
    request.band[1] = 1;
    request.band[2] = 3;
    WcdmaCalInfoConfirmV5 confirm{};
    ASSERT_EQ(platform::QUOR_3Grf_GetCalInfoV5_r(0, 1000, &request, &confirm), 0);
    EXPECT_EQ(confirm.count, 3);
    EXPECT_EQ(confirm.entries[0][0], 2);
    EXPECT_EQ(confirm.entries[1][0], 1);
    EXPECT_EQ(confirm.entries[1][3], 7);
    EXPECT_EQ(confirm.entries[2][0], 0) << "band 3 is not the phone's";
    WcdmaCalInfoV7Record record{};
    ASSERT_EQ(platform::QUOR_3Grf_GetCalInfoV7_r(0, 1000, &request, &record), 0);
    // A u16 count, then 154 bytes an entry.
    EXPECT_EQ(record.bytes[0], 3);
    EXPECT_EQ(record.bytes[1], 0);
    EXPECT_EQ(record.bytes[2], 2);
    EXPECT_EQ(record.bytes[2 + 154], 1);
    EXPECT_EQ(record.bytes[2 + 154 + 1], 8);
    EXPECT_EQ(record.bytes[2 + 154 + 3], 2);
    EXPECT_EQ(record.bytes[2 + 2 * 154], 0) << "band 3 is not the phone's";
}

}  // namespace
}  // namespace quorsim_test
