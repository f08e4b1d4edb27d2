#pragma once
// The two-path Rx path-loss item tests: a phone whose calibration sequence names three steps
// per band (High and Middle on both paths, Low on the main path), diversity receivers with
// known losses on GSM850 and GSM900, and the checks of the item's table against the truth.

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gsm_agc_test_support.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "quorsim/gsm_rx_data.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {

namespace rxd = quorsim::gsm_rx_data;
using gsm_testing::g_calSeq;
using gsm_testing::g_gge;

inline constexpr char kRunCfg[] = "[Frequency Bank]\nbank=0x6\n";

// Per band: High on both paths, Middle on both, Low on the main path only.
inline std::vector<rxd::SequenceStep> ThreeSteps(double highDbm = -60.0) {
    return {{highDbm, rxd::kModeHigh, rxd::kModeHigh, 400, 410, true, true},
            {-45.0, rxd::kModeMiddle, rxd::kModeMiddle, 200, 210, true, true},
            {-30.0, rxd::kModeLow, rxd::kModeLow, 40, 50, true, false}};
}

// The name of a case run in both Rx data forms; the parameter selects the 16-bit form.
inline std::string RxDataFormName(const testing::TestParamInfo<bool>& info) {
    return info.param ? "SixteenBit" : "EightBit";
}

class AgcV5Test : public AgcItemTest {
  protected:
    void SetUp() override {
        AgcItemTest::SetUp();
        g_gge.bandSupport = 0x1E;
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0x1;
        // Diversity on GSM850 and GSM900.
        g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x1 | 1u << 2 | 1u << 3;
        UseSequence({ThreeSteps(), ThreeSteps(), ThreeSteps(), ThreeSteps()});
        // Diversity receivers with known losses: High 3.0 dB and Middle 4.0 dB on GSM900.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band = 1; band <= 4; ++band) {
            quorsim::RxChainTruth& rx = truth.rx[{quorsim::SimRat::kGsm, band, 1}];
            rx.lossDb = 3.5;
            rx.lossSlopeDbPer100MHz = 0.2;
            const double errors[quorsim::kLnaStateCount] = {0.5, -0.5, 0.25, 1.0, 0.0, 0.0};
            std::copy(std::begin(errors), std::end(errors), std::begin(rx.lnaGainErrorDb));
        }
        quorsim::truth::Set(Id(), truth);
    }

    void UseSixteenBit(bool on) {
        g_gge.itemsTail[0] = on ? 1 : 0;
        RefreshCapability();
    }
    void UseSequence(const std::array<std::vector<rxd::SequenceStep>, 4>& bands,
                     std::optional<uint8_t> forcedCount = std::nullopt) {
        const std::vector<uint8_t> bytes = rxd::ComposeSequence(bands, forcedCount);
        ASSERT_EQ(bytes.size(), sizeof g_calSeq.bytes);
        std::memcpy(g_calSeq.bytes, bytes.data(), bytes.size());
    }

    // 8 x the loss between the generator and what the phone reports on (path, band, ARFCN) in
    // the mode: the receive chain and the link of the path's direction as the run left it.
    double TrueOffsetV5(uint32_t path, uint32_t band, uint16_t arfcn, uint32_t mode) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const quorsim::RxChainTruth rx =
            truth.rx.at({quorsim::SimRat::kGsm, static_cast<int>(band), static_cast<int>(path)});
        double f = 0.0;
        EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, true, &f), 0);
        const int direction = path == 0 ? 1 : 2;
        const auto f100k = static_cast<uint32_t>(std::lround(f * 10.0));
        const int port = quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kGsm, direction);
        const double link =
            quorsim::rf::TrueLossDb(Id(), port, direction, f100k) -
            quorsim::rf::ConfiguredLossDb(Id(), quorsim::SimRat::kGsm, direction, f100k);
        const int state = *rxd::LnaStateOfMode(static_cast<int>(mode));
        return 8.0 * (rx.lossDb + rx.lossSlopeDbPer100MHz * (f - rx.centreMHz) / 100.0 -
                      rx.lnaGainErrorDb[state] + link);
    }

    // Every measured (band, path, mode, entry) of bands 1 and 2 holds 8 x the true loss.
    void ExpectTrueTable(CGsmAgcV5Class& item, bool diversity = true) {
        for (uint32_t band : {kGsmBand850, kGsmBand900}) {
            for (const rxd::SequenceStep& step : ThreeSteps()) {
                const std::vector<uint16_t> arfcns = DefaultArfcns(band);
                for (size_t i = 0; i < arfcns.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << "band " << band << " mode " << step.mainMode
                                                    << " ARFCN " << arfcns[i]);
                    const auto e = static_cast<uint32_t>(i);
                    EXPECT_EQ(item.GetMaxArfcnV5(band, 0, e), arfcns[i]);
                    EXPECT_NEAR(item.GetPathLossV5(band, 0, e, step.mainMode),
                                TrueOffsetV5(0, band, arfcns[i], step.mainMode), 1.0);
                    if (step.divMeasured && diversity) {
                        EXPECT_NEAR(item.GetPathLossV5(band, 1, e, step.divMode),
                                    TrueOffsetV5(1, band, arfcns[i], step.divMode), 1.0);
                    } else {
                        EXPECT_EQ(item.GetPathLossV5(band, 1, e, step.divMode), 0);
                    }
                }
            }
        }
    }

    // The phone's table equals the item's for every block the mask names.
    void ExpectPhoneHolds(CGsmAgcV5Class& item, uint16_t mask) {
        EXPECT_EQ(rxd::HeldBlocks(Id()), mask);
        const rxd::RfTestCmdSetRxDataReqPeerV9 phone = rxd::Table(Id());
        for (uint32_t path = 0; path < 2; ++path) {
            for (uint32_t band = 1; band <= 4; ++band) {
                if ((mask >> (path * 8 + band - 1) & 1u) == 0) {
                    continue;
                }
                for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
                    const GsmRxDataEntryV9& entry = phone.entry[path][band][i];
                    EXPECT_EQ(entry.maxArfcn, item.GetMaxArfcnV5(band, path, i));
                    EXPECT_EQ(entry.high, item.GetPathLossV5(band, path, i, rxd::kModeHigh));
                    EXPECT_EQ(entry.middle, item.GetPathLossV5(band, path, i, rxd::kModeMiddle));
                    EXPECT_EQ(entry.low, item.GetPathLossV5(band, path, i, rxd::kModeLow));
                }
            }
        }
    }
};

}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
