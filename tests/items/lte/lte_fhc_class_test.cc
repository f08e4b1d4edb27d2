// The LTE fast-hopping driver on the simulated bench: the run's Rx gain and Tx power items
// calibrate bands 1, 3 and 7 of a phone whose Tx and Rx routes have known truth in one sweep of
// phone and instrument, reached through cables the library compensates (the diversity path's
// loss the Rx item adds back from the instrument's table). Every expected figure comes from the
// configuration text and the route truth: a level's gain code is 32 x the route's true gain at
// the middle frequency, the coupler loss 32 x the true coupler loss, the sub-band compensations
// 32 x what the truth changes across the band, and a path loss 32 x the route's true loss.

#include "items/lte/lte_fhc_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/lte/lte_agc_2port_cal_class.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_apc_class.h"
#include "items/lte/lte_fhc_2port_cal_class.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

constexpr size_t kItemFrequencyBasedTpc = 3;
constexpr size_t kItemTemperatureInfo = 5;
constexpr size_t kItemFhcSwitchTime = 18;
constexpr int kTxPort = 3;
constexpr int kRxPort = 2;
constexpr double kTxCableDb = 2.5;
constexpr double kRxCableDb = 2.2;
constexpr double kRxdCableDb = 1.5;

struct Band {
    uint8_t index;
    uint16_t number;
    uint32_t ulLowKhz;
    uint32_t ulHighKhz;
    uint16_t middle;  // the band's uplink centre, 100 kHz
    std::vector<uint16_t> subbands;
    uint32_t dlLowKhz;
    uint32_t dlHighKhz;
    std::vector<uint16_t> downlinks;
};
const Band kBand1{0,       1,       1920000,
                  1980000, 19500,   {19220, 19350, 19500, 19650, 19780},
                  2110000, 2170000, {21200, 21400, 21600}};
const Band kBand3{2,       3,       1710000,
                  1785000, 17475,   {17120, 17300, 17475, 17650, 17830},
                  1805000, 1880000, {18100, 18425, 18750}};
const Band kBand7{6,       7,       2500000,
                  2570000, 25350,   {25020, 25200, 25350, 25500, 25680},
                  2620000, 2690000, {26300, 26550, 26800}};
const Band* const kBands[] = {&kBand1, &kBand3, &kBand7};

int TxRouteId(const Band& band) {
    return 100 + band.number;
}
int RxRouteId(const Band& band) {
    return 200 + band.number;
}

class LteFhcTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kBand1.index, kBand3.index, kBand7.index});
        SetLteItem(kItemFrequencyBasedTpc, 1);
        SetLteItem(kItemTemperatureInfo, 1);
        Phone().mmrf.items[9] = Capable(0x30);  // tool usage for the LTE RATs
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        double shift = 0.0;
        for (const Band* band : kBands) {
            truth.mmrf.tx[{0, TxRouteId(*band)}] = TxRoute(*band, shift);
            truth.mmrf.rx[{0, RxRouteId(*band)}] = RxRoute(*band);
            shift += 0.7;
        }
        quorsim::truth::Set(Id(), truth);
        UseCables();
        UseCfg(Cfg());
        std::string ini;
        for (const Band* band : kBands) {
            ini += TxIni(*band) + RxIni(*band);
        }
        UseIni(ini);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
        // Combined bands, with room for two bands' Tx points a round.
        quorsim::lte_fhc::SpecificSettings settings;
        settings.maxTxSteps = 100;
        settings.maxRxSteps = 100;
        settings.bandCombine = 1;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    }
    static quorsim::MmrfTxRouteTruth TxRoute(const Band& band, double shift) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band.number;
        route.lowKhz = band.ulLowKhz;
        route.highKhz = band.ulHighKhz;
        const double gains[8] = {22.1, 21.4, 20.6, 18.3, 17.7, 16.2, 15.5, 14.9};
        for (int level = 0; level < 8; ++level) {
            route.paGainDb[level] = gains[level] + shift;
        }
        route.gainSlopeDbPerMHz = 0.012;
        route.rippleDb = 0.15;
        route.ripplePeriodMHz = 50.0;
        route.saturationDbm = 30.0;
        route.couplerDb[0] = 2.3 - shift;
        route.couplerDb[1] = 1.7;
        route.couplerDb[2] = -1.2;
        route.couplerSlopeDbPerMHz = 0.006;
        return route;
    }
    static quorsim::MmrfRxRouteTruth RxRoute(const Band& band) {
        quorsim::MmrfRxRouteTruth route;
        route.band = band.number;
        route.lowKhz = band.dlLowKhz;
        route.highKhz = band.dlHighKhz;
        route.lossDb[0] = 1.2;
        route.lossDb[1] = 1.9;
        route.lossSlopeDbPerMHz = 0.01;
        route.rippleDb = 0.2;
        const double gainErrors[6] = {0.5, 0.3, -0.2, 0.1, -0.4, 0.25};
        for (int m = 0; m < 6; ++m) {
            route.gainStepDb[m] = gainErrors[m];
        }
        route.lpmDeltaDb[0] = route.lpmDeltaDb[1] = 0.0;
        return route;
    }
    // The Tx cable on port 3, the main Rx cable on port 2 (the diversity path listens there
    // too), each compensated by the library's tables; the diversity path's loss is in the
    // instrument's RXD table.
    void UseCables() {
        const std::vector<quorsim::LossPoint> tx{{17000, kTxCableDb}, {27000, kTxCableDb}};
        const std::vector<quorsim::LossPoint> rx{{17000, kRxCableDb}, {27000, kRxCableDb}};
        const std::vector<quorsim::LossPoint> rxd{{17000, kRxdCableDb}, {27000, kRxdCableDb}};
        for (const Band* band : kBands) {
            using quorsim::ports::kEveryCarkit;
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, band->index, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 1, RF_PORT_TYPE_TX,
                                    kTxPort);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 0, kEveryCarkit, tx);
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, band->index, RF_PORT_TYPE_RX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 1, RF_PORT_TYPE_RX,
                                    kRxPort);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 1, kEveryCarkit, rx);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 2, kEveryCarkit, rxd);
        }
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, tx);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 1, rx);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 2, rxd);
    }
    static std::string Cfg(const std::string& tpc = "", const std::string& fhc = "") {
        return "[LTE Common]\nLTE_BAND=1,3,7\n[LTE RSSI/LNA table]\n[LTE TPC table]\n" + tpc +
               "[LTE FHC]\n" + fhc;
    }
    // The initial TPC record: 8 levels, gains 3 dB below the truth's codes, no coupler loss.
    static std::string TxIni(const Band& band) {
        std::string text = "[LTE BAND" + std::to_string(band.number) + " TPC]\n";
        text += "Pa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n";
        text += "Pa control prf=23,20,17,14,11,8,5,2\n";
        text += "Pa control pa gain=18,18,18,15,15,13,12,12\n";
        text += "Tx compensation pa gain frequency(100KHz)=";
        for (size_t k = 0; k < band.subbands.size(); ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(band.subbands[k]);
        }
        return text + "\n";
    }
    // Three DL frequencies; starting losses of 0.5 dB main and 0.25 dB diversity.
    static std::string RxIni(const Band& band) {
        std::string frequencies;
        for (size_t f = 0; f < band.downlinks.size(); ++f) {
            frequencies += (f == 0 ? "" : ",") + std::to_string(band.downlinks[f]);
        }
        std::string text;
        for (const char* path : {"RX", "RXD"}) {
            text += "[LTE BAND" + std::to_string(band.number) + " " + path + " loss]\n";
            text += "DL Frequency=" + frequencies + "\n";
            for (int m = 0; m < 6; ++m) {
                text += "Temperature 3 RX loss mode" + std::to_string(m) +
                        (std::string(path) == "RX" ? "=0.5,0.5,0.5\n" : "=0.25,0.25,0.25\n");
            }
        }
        return text;
    }

    struct Items {
        std::unique_ptr<CLteAgcClass> rx;
        std::unique_ptr<CLteApcClass> tx;
        std::unique_ptr<CLteFhcClass> fhc;
    };
    Items MakeItems() {
        handle_->ResetTargetInfo();
        Items items;
        items.rx = std::make_unique<CLteAgcClass>(Handle(), id_, true);
        items.tx = std::make_unique<CLteApcClass>(Handle(), id_);
        items.fhc = std::make_unique<CLteFhcClass>(Handle(), id_, items.rx.get(), items.tx.get());
        return items;
    }

    static quorsim::MmrfTxRouteTruth TruthTx(const Band& band) {
        return quorsim::truth::Of(9).mmrf.tx.at({0, TxRouteId(band)});
    }
    static double TrueCode(const Band& band, int level) {
        return 32.0 * quorsim::mmrf_truth::TxGainDb(TruthTx(band), level, 0, band.middle * 100u);
    }
    static double TrueCoupler(const Band& band, int mode) {
        return 32.0 * quorsim::mmrf_truth::CouplerDb(TruthTx(band), mode, band.middle * 100u);
    }
    static double TruePaCompensation(const Band& band, size_t k) {
        const auto route = TruthTx(band);
        return 32.0 * (quorsim::mmrf_truth::TxGainDb(route, 0, 0, band.subbands[k] * 100u) -
                       quorsim::mmrf_truth::TxGainDb(route, 0, 0, band.middle * 100u));
    }
    static double TrueDetectorCompensation(const Band& band, int mode, size_t k,
                                           int16_t couplerLoss) {
        return 32.0 * quorsim::mmrf_truth::CouplerDb(TruthTx(band), mode, band.subbands[k] * 100u) -
               couplerLoss;
    }
    double TruthLoss(const Band& band, int path, int mode, uint16_t dlFrequency) const {
        const auto route = quorsim::truth::Of(9).mmrf.rx.at({0, RxRouteId(band)});
        return 32.0 * quorsim::mmrf_truth::RxLossDb(route, path, 0, mode, dlFrequency * 100u);
    }

    LteTpcRecord PhoneTpc(const Band& band) {
        const auto stored = quorsim::lte_tx::StoredTpcRecord(Id(), band.number);
        EXPECT_TRUE(stored.has_value());
        return stored ? stored->record : LteTpcRecord{};
    }
    LtePathLossBlock PhonePathLoss(const Band& band) {
        const auto block = quorsim::lte_rx::StoredPathLoss(Id(), band.number);
        EXPECT_TRUE(block.has_value());
        return block.value_or(LtePathLossBlock{});
    }
    // Every Tx figure of the phone's record against the truth, within `tolerance` codes.
    void ExpectTxAtTruth(const Band& band, double tolerance) {
        const LteTpcRecord record = PhoneTpc(band);
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(record.paGain[level], TrueCode(band, level), tolerance)
                << "band " << band.number << " level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(record.couplerLoss[mode], TrueCoupler(band, mode), tolerance)
                << "band " << band.number << " PA mode " << mode;
            for (size_t k = 0; k < band.subbands.size(); ++k) {
                EXPECT_NEAR(record.paCompensation[mode][3][k], TruePaCompensation(band, k),
                            tolerance)
                    << "band " << band.number << " mode " << mode << " sub-band " << k;
                EXPECT_NEAR(record.detectorCompensation[mode][3][k],
                            TrueDetectorCompensation(band, mode, k, record.couplerLoss[mode]),
                            tolerance + 0.5)
                    << "band " << band.number << " mode " << mode << " sub-band " << k;
            }
        }
    }
    // Both paths' losses of the phone's block against the truth.
    void ExpectRxAtTruth(const Band& band, double tolerance, bool main = true) {
        const LtePathLossBlock block = PhonePathLoss(band);
        for (size_t f = 0; f < band.downlinks.size(); ++f) {
            for (int m = 0; m < 6; ++m) {
                if (main) {
                    EXPECT_NEAR(block.mainLoss[3][f][m], TruthLoss(band, 0, m, band.downlinks[f]),
                                tolerance)
                        << "band " << band.number << " f " << f << " mode " << m;
                }
                EXPECT_NEAR(block.diversityLoss[3][f][m], TruthLoss(band, 1, m, band.downlinks[f]),
                            tolerance)
                    << "band " << band.number << " f " << f << " mode " << m << " diversity";
            }
        }
    }
    // The diversity port switches of the run, in order.
    std::vector<std::string> RxdSwitches() {
        std::vector<std::string> switches;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_LTE_SwitchRfPort_r" &&
                entry.fields.find("portType=2") != std::string::npos) {
                switches.push_back(entry.fields);
            }
        }
        return switches;
    }
    std::vector<std::string> ToolUsageModes() {
        std::vector<std::string> modes;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_SetToolUsage_r") {
                modes.push_back(entry.fields.substr(entry.fields.find("mode=")));
            }
        }
        return modes;
    }
};

TEST_F(LteFhcTest, EveryMiddleChannelModeCalibratesThreeBandsInTwoRoundsOntoTheTruth) {
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE("FHC_MIDDLE_CHANNEL_CAL_MODE " + std::to_string(mode));
        TearDown();
        SetUp();
        UseCfg(Cfg("FHC_MIDDLE_CHANNEL_CAL_MODE=" + std::to_string(mode) + "\n"));
        Items items = MakeItems();
        quorsim::journal::Clear();
        ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
        for (const Band* band : kBands) {
            SCOPED_TRACE("band " + std::to_string(band->number));
            ExpectTxAtTruth(*band, 1.0);
            ExpectRxAtTruth(*band, 1.0);
        }
        // Bands 1 and 3 fill the first round past its Tx points; band 7 is the second.
        const std::vector<quorsim::lte_fhc::Round> rounds = quorsim::lte_fhc::Rounds(Id());
        ASSERT_EQ(rounds.size(), 2u);
        EXPECT_EQ(rounds[0].txBands, (std::vector<int>{1, 3}));
        EXPECT_EQ(rounds[1].txBands, (std::vector<int>{7}));
        EXPECT_EQ(rounds[0].rxBands, (std::vector<int>{1, 3}));
        // Per band five sub-band entries: the middle one a coupler point per PA mode and 1, 2
        // or 3 points for each of the 8 levels, the others 3 + 8; five Rx entries of 6 modes.
        const uint32_t bandPoints = (3 + 8 * (mode + 1)) + 4 * 11;
        EXPECT_EQ(rounds[0].txPoints, 2 * bandPoints);
        EXPECT_EQ(rounds[0].rxSteps, 2u * 5 * 6);
        EXPECT_EQ(rounds[0].timeoutMs, 10000 + 2 * bandPoints + 2);
        EXPECT_EQ(rounds[1].timeoutMs, 10000 + bandPoints + 1);
        EXPECT_EQ(rounds[0].firstFddSlot, 0);
        EXPECT_EQ(rounds[0].lastFddSlot, 1);
        EXPECT_EQ(rounds[0].firstTddSlot, 0xFF);
        EXPECT_EQ(rounds[0].toneOffset, 6);
        EXPECT_EQ(ToolUsageModes().back(), "mode=0");
        // Each round puts the diversity path on the main Rx port.
        EXPECT_EQ(RxdSwitches(),
                  (std::vector<std::string>{"portType=2 port=2", "portType=2 port=2"}));
    }
}

// The Tx item reads a level's PRF through its accessor, whose line names band, level and PRF,
// where its fast-hopping walks read one. Band 1's record ("Pa control prf=23,20,17,14,11,8,5,2",
// modes H,H,H,M,M,M,L,L): each of the five sub-band steps looks from level 0 for each mode's
// coupler level (level 0's 23 dBm reaches every middle power), then reads each level of the
// mode for its point's power; the evaluation reads each level's target once, and the sub-band
// pass reads none.
TEST_F(LteFhcTest, TheTxItemReadsEachLevelsPrfThroughItsAccessorWhereItsWalksDo) {
    Items items = MakeItems();
    testing_support::CapturedLog log;
    ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
    const std::string head = "CLteApcClass::GetPrfByPaOctLevelControlIndex(): Band: ";
    const auto line = [&](int level, int prf) {
        return head + "1, PA Control Index: " + std::to_string(level) +
               ", PRF: " + std::to_string(prf);
    };
    const std::vector<std::string> texts = log.TextsOf(id_);
    // The accessor lines after the first line `start`, up to the next line `until`.
    const auto linesBetween = [&](const std::string& start, const std::string& until) {
        std::vector<std::string> found;
        auto it = std::find(texts.begin(), texts.end(), start);
        EXPECT_NE(it, texts.end()) << start;
        for (it = it == texts.end() ? it : it + 1; it != texts.end() && *it != until; ++it) {
            if (it->rfind(head, 0) == 0) {
                found.push_back(*it);
            }
        }
        return found;
    };
    const std::vector<std::string> step = {line(0, 23), line(0, 23), line(1, 20), line(2, 17),
                                           line(0, 23), line(3, 14), line(4, 11), line(5, 8),
                                           line(0, 23), line(6, 5),  line(7, 2)};
    std::vector<std::string> arranged;
    for (size_t k = 0; k < kBand1.subbands.size(); ++k) {
        arranged.insert(arranged.end(), step.begin(), step.end());
    }
    EXPECT_EQ(linesBetween("CLteApcClass::ArrangeDutCalibrationPlan()",
                           "CLteApcClass::ArrangeInstCalibrationPlan()"),
              arranged);
    EXPECT_EQ(linesBetween("CLteApcClass::EvaluateCalibrationResult()",
                           "CLteApcClass::EvaluateCalibrationResult()"),
              (std::vector<std::string>{line(0, 23), line(1, 20), line(2, 17), line(3, 14),
                                        line(4, 11), line(5, 8), line(6, 5), line(7, 2)}));
}

// A record whose PRF rises with the level ("Pa control prf=2,5,8,11,14,17,20,23", modes
// H,H,H,M,M,M,L,L): the high mode's middle power is (2 + 8) / 2 = 5 dBm and the middle mode's
// (11 + 17) / 2 = 14 dBm, each equal to a level's own PRF, so the coupler point takes the
// first level whose PRF is at least the middle: level 1 and level 4, not the next above (their
// gains 11 and 14 dB, 352 and 448 in 1/32 dB). The
// low mode's 21 dBm lies between levels 6 and 7 and takes level 7. Read from each step of the
// band's plan as the driver sends it: the step at 10 + 166 i, its point count at +3, each
// point's power (dBm x 256) at +4, PA gain at +58, level at +112 and PA mode at +139.
TEST_F(LteFhcTest, TheCouplerPointTakesTheFirstLevelReachingTheMiddlePowerOnATie) {
    std::string ini =
        "[LTE BAND1 TPC]\nPa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n"
        "Pa control prf=2,5,8,11,14,17,20,23\n"
        "Pa control pa gain=10,11,12,13,14,15,16,17\n"
        "Tx compensation pa gain frequency(100KHz)=19220,19350,19500,19650,19780\n" +
        RxIni(kBand1);
    for (const Band* band : {&kBand3, &kBand7}) {
        ini += TxIni(*band) + RxIni(*band);
    }
    UseIni(ini);
    Items items = MakeItems();
    items.tx->ParseCalibrationConfig();
    items.tx->PopulateInitialValues();
    items.tx->PreArrangeCalibrationPlan();
    auto plan = std::make_unique<LteFhcBandPlan>();
    std::memset(plan.get(), 0, sizeof *plan);
    plan->bandIndex = kBand1.index;
    plan->duplexMode = 1;
    items.tx->ArrangeCalibrationPlan(*plan);
    const auto* bytes = reinterpret_cast<const uint8_t*>(plan.get());
    const auto word = [&](size_t at) { return static_cast<int>(bytes[at] | (bytes[at + 1] << 8)); };
    struct Coupler {
        int mode;
        int power;
        int level;
        int gain;
    };
    const Coupler expected[] = {{0, 5, 1, 352}, {1, 14, 4, 448}, {2, 21, 7, 544}};
    int steps = 0;
    for (size_t i = 0; i < 22; ++i) {
        const size_t step = 10 + 166 * i;
        const int points = bytes[step + 3];
        if (points == 0) {
            continue;
        }
        ++steps;
        for (const Coupler& c : expected) {
            SCOPED_TRACE("step " + std::to_string(i) + " mode " + std::to_string(c.mode));
            int first = -1;
            for (int k = 0; k < points && first < 0; ++k) {
                first = bytes[step + 139 + k] == c.mode ? k : -1;
            }
            ASSERT_GE(first, 0);
            EXPECT_EQ(word(step + 4 + 2 * first), c.power * 256);
            EXPECT_EQ(bytes[step + 112 + first], c.level);
            EXPECT_EQ(word(step + 58 + 2 * first), c.gain);
        }
    }
    EXPECT_EQ(steps, 5) << "a step per sub-band";
}

TEST_F(LteFhcTest, NoiseOnTheMeasurementsStaysWithinItsScatter) {
    quorsim::rf::SetNoise({0.05, 0.0, 0.05, 0.0});
    Items items = MakeItems();
    ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
    for (const Band* band : kBands) {
        SCOPED_TRACE("band " + std::to_string(band->number));
        // Four sigma of the power noise in codes, and of the differences it enters.
        ExpectTxAtTruth(*band, 2 * 4 * 32 * 0.05 + 1);
        ExpectRxAtTruth(*band, 4 * 32 * 0.05 + 1);
    }
}

// Power noise at a quarter of LTE_TPC_DELTA's default 0.5 dB: the sound phone's stored levels,
// each moved by its one point's miss, pass their judgement run after run. (The two- and
// three-point modes read their gain off a line through points a fraction of a dB apart, which
// multiplies such noise into misses of a dB and more; their judgement fails those.)
TEST_F(LteFhcTest, PowerNoiseAtAQuarterOfTheDeltaPassesTheLevelJudgement) {
    quorsim::rf::SetNoise({0.5 / 4, 0.0, 0.0, 0.0});
    for (int run = 0; run < 3; ++run) {
        Items items = MakeItems();
        EXPECT_EQ(items.fhc->RunCalibration(false), 0u)
            << run << ": " << items.fhc->ErrorStatus().GetStatusText();
    }
}

// A round ends after the band that brings its steps above a maximum, the Tx and the Rx one
// alike: a first band that reaches the maximum exactly leaves the round open (the next band
// joins), one step less closes it.
TEST_F(LteFhcTest, ABandOnAStepMaximumKeepsTheRoundOpenOneAboveClosesIt) {
    quorsim::lte_fhc::SpecificSettings alone;
    alone.bandCombine = 0;
    alone.maxTxSteps = 1000;
    alone.maxRxSteps = 1000;
    quorsim::lte_fhc::SetSpecificSettings(Id(), alone);
    {
        Items items = MakeItems();
        ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
    }
    const auto single = quorsim::lte_fhc::Rounds(Id());
    ASSERT_EQ(single.size(), 3u);
    for (const bool tx : {true, false}) {
        SCOPED_TRACE(tx ? "Tx maximum" : "Rx maximum");
        const uint32_t firstSteps = tx ? single[0].txPoints : single[0].rxSteps;
        ASSERT_GT(firstSteps, 1u);
        struct Case {
            uint32_t maximum;
            size_t firstRoundBands;
        };
        const Case cases[] = {{firstSteps, 2u}, {firstSteps - 1, 1u}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.maximum);
            TearDown();
            SetUp();
            quorsim::lte_fhc::SpecificSettings settings;
            settings.maxTxSteps = tx ? c.maximum : 1000;
            settings.maxRxSteps = tx ? 1000 : c.maximum;
            quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
            Items items = MakeItems();
            ASSERT_EQ(items.fhc->RunCalibration(false), 0u)
                << items.fhc->ErrorStatus().GetStatusText();
            const auto rounds = quorsim::lte_fhc::Rounds(Id());
            ASSERT_FALSE(rounds.empty());
            EXPECT_EQ(tx ? rounds[0].txBands.size() : rounds[0].rxBands.size(), c.firstRoundBands);
        }
    }
}

// With the two-port calibration on, the single-port pass leaves the diversity path where the
// two-port pass will measure it: no diversity port is switched to the main Rx port.
TEST_F(LteFhcTest, WithTwoPortCalibrationTheSinglePortPassSwitchesNoDiversityPort) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    Items items = MakeItems();
    quorsim::journal::Clear();
    ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
    EXPECT_TRUE(RxdSwitches().empty());
}

TEST_F(LteFhcTest, WithoutBandCombinationEveryBandIsARoundOfItsOwn) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.bandCombine = 0;
    settings.maxTxSteps = 1000;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    Items items = MakeItems();
    ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
    const auto rounds = quorsim::lte_fhc::Rounds(Id());
    ASSERT_EQ(rounds.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rounds[r].txBands, (std::vector<int>{kBands[r]->number}));
    }
    ASSERT_EQ(items.fhc->Plans().size(), 3u);
    for (const auto& plan : items.fhc->Plans()) {
        EXPECT_EQ(static_cast<uint32_t>(plan->arrangement), 2u);
    }
    ExpectTxAtTruth(kBand7, 1.0);
}

TEST_F(LteFhcTest, SwitchTimesComeFromTheUserTheLongerOfPhoneAndInstrumentOrTheInstrument) {
    struct Case {
        const char* what;
        uint32_t phoneWord;
        const char* fhc;
        uint8_t frequency;  // the frequency switch time sent
        uint8_t fddTxToRx;
    };
    // The phone reports frequency switch 5 (bits 11-13) and FDD Tx to Rx 1 (bits 5-7).
    const uint32_t reported = 3u | (5u << 11) | (1u << 5);
    const Case cases[] = {
        {"instrument's", 0, "", 3, 4},
        {"phone's only bit 0: instrument's", reported & ~2u, "", 3, 4},
        {"the longer of both", reported, "", 5, 4},
        {"the user's", reported,
         "USE_USER_INSTRUMENT_CONFIG=1\nLTE_FHC_FREQ_SWITCH_TIME=7\n"
         "LTE_FHC_FDD_TX_TO_RX_SWITCH_TIME=9\nLTE_FHC_PHY_CELL_ID=11\n",
         7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::lte_fhc::SpecificSettings settings;
        settings.frequencySwitchTime = 3;
        settings.fddTxToRxSwitchTime = 4;
        settings.bandCombine = 0;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
        SetLteItem(kItemFhcSwitchTime, c.phoneWord);
        UseCfg("[LTE Common]\nLTE_BAND=7\n[LTE FHC]\n" + std::string(c.fhc));
        Items items = MakeItems();
        ASSERT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
        const auto rounds = quorsim::lte_fhc::Rounds(Id());
        ASSERT_EQ(rounds.size(), 1u);
        EXPECT_EQ(rounds[0].frequencySwitchTime, c.frequency);
        EXPECT_EQ(rounds[0].fddTxToRxSwitchTime, c.fddTxToRx);
        EXPECT_EQ(rounds[0].phyCellId, std::string(c.fhc).empty() ? 0 : 11);
    }
    // The request holds each time and the cell id in a byte: a larger one is refused before
    // any command, naming it.
    for (const char* line : {"LTE_FHC_BAND_SWITCH_TIME=256", "LTE_FHC_PHY_CELL_ID=300"}) {
        SCOPED_TRACE(line);
        TearDown();
        SetUp();
        UseCfg("[LTE Common]\nLTE_BAND=7\n[LTE FHC]\nUSE_USER_INSTRUMENT_CONFIG=1\n" +
               std::string(line) + "\n");
        Items items = MakeItems();
        EXPECT_NE(items.fhc->RunCalibration(false), 0u);
        EXPECT_EQ(items.fhc->ErrorStatus().GetCode(), 1002);
        const std::string key(line, std::strchr(line, '=') - line);
        EXPECT_NE(
            std::string(items.fhc->ErrorStatus().GetDetail())
                .find("Keyword:" + key + ", value:" + std::string(std::strchr(line, '=') + 1)),
            std::string::npos)
            << items.fhc->ErrorStatus().GetDetail();
        EXPECT_TRUE(quorsim::lte_fhc::Rounds(Id()).empty());
    }
}

TEST_F(LteFhcTest, AWrongEchoedBandFailsTheRunAndCalibrationModeEndsOff) {
    quorsim::lte_fhc::SetEchoBandOffset(Id(), 1);
    Items items = MakeItems();
    quorsim::journal::Clear();
    EXPECT_NE(items.fhc->RunCalibration(false), 0u);
    EXPECT_EQ(items.fhc->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(items.fhc->ErrorStatus().GetDetail(),
                 "QUORCalibrationLibrary::CLteApcClass::EvaluateCalibrationResult");
    EXPECT_EQ(ToolUsageModes().back(), "mode=0");
}

TEST_F(LteFhcTest, TheBenchMakesTheEvaluationFail) {
    struct Case {
        const char* what;
        std::function<void(quorsim::PhoneTruth&)> spoil;
        const char* tpc;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"a coupler loss past its limit",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 103}].couplerDb[1] = 40.0;
         },
         "", 4000, "PD Coupler Loss"},
        // Every point of the top levels comes out at the saturated power: no slope.
        {"a saturating PA, two points",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 101}].saturationDbm = 10.0;
         },
         "FHC_MIDDLE_CHANNEL_CAL_MODE=1\n", 3000,
         "QUORCalibrationLibrary::CLteApcClass::EvaluateDut2PointCalibrationPlan"},
        {"a saturating PA, three points",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 101}].saturationDbm = 10.0;
         },
         "FHC_MIDDLE_CHANNEL_CAL_MODE=2\n", 3000,
         "QUORCalibrationLibrary::CLteApcClass::EvaluateDut3PointCalibrationPlan"},
        {"a sub-band PA compensation past its limit",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 107}].gainSlopeDbPerMHz = 0.5;
         },
         "", 4000, "PA Compensation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        c.spoil(truth);
        quorsim::truth::Set(Id(), truth);
        UseCfg(Cfg(c.tpc));
        Items items = MakeItems();
        quorsim::journal::Clear();
        EXPECT_NE(items.fhc->RunCalibration(false), 0u);
        EXPECT_EQ(items.fhc->ErrorStatus().GetCode(), c.code);
        EXPECT_STREQ(items.fhc->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(ToolUsageModes().back(), "mode=0");
    }
}

// A Tx link the instrument cannot measure through: a loss that is no number, infinite, beyond
// any arithmetic or folded back into a 1e12 dB gain. The sweep's powers are judged before the
// evaluation turns them into codes: the run fails with the instrument's 5011 naming the fetch
// and the reading, calibration mode ends off and no band's Tx section is written.
TEST_F(LteFhcTest, AbsurdTxReadingsFailTheRunNamingTheFetchAndWriteNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        TearDown();
        SetUp();
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{17000, absurd.value}});
        Items items = MakeItems();
        quorsim::journal::Clear();
        EXPECT_NE(items.fhc->RunCalibration(false), 0u);
        EXPECT_EQ(items.fhc->ErrorStatus().GetCode(), 5011);
        const std::string detail = items.fhc->ErrorStatus().GetDetail();
        const std::string reading =
            std::string("Call:VANTIX_LTE_FHC_FetchResult_r, Reading:") + absurd.asLoss;
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        EXPECT_EQ(ToolUsageModes().back(), "mode=0");
        for (const Band* band : kBands) {
            EXPECT_FALSE(CalibrationData().SectionExists(
                ("LTE BAND" + std::to_string(band->number) + " TPC").c_str()));
        }
    }
}

// PAs of bands 1 and 7 that give out 2 dB below the top level's 23 dBm: the top level, read at
// the PA's 21 dBm from the INI's 18 dB (576), asks for 2 dB more drive, 16 dB (512), below the
// CFG's high-mode minimum of 20 dB (640), and is held at that minimum with a line saying so. The
// sweep judges no landing power of its own, so the run passes and each band's Tx record holds the
// held gain; band 3 is calibrated as usual.
TEST_F(LteFhcTest, PasThatGiveOutBelowTheTopLevelAreHeldAtTheGainMinimum) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const Band* band : {&kBand1, &kBand7}) {
        truth.mmrf.tx.at({0, TxRouteId(*band)}).saturationDbm = 21.0;
    }
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg("BAND1_LTE_TPC_PA_HIGH_GAIN_MIN=640\nBAND7_LTE_TPC_PA_HIGH_GAIN_MIN=640\n"));
    mmrf_testing::g_lines.clear();
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    Items items = MakeItems();
    EXPECT_EQ(items.fhc->RunCalibration(false), 0u) << items.fhc->ErrorStatus().GetStatusText();
    handle_->RegisterLogCallback(nullptr);
    EXPECT_GE(mmrf_testing::LinesWith("below the min limit(640), so set to min"), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("the phone lands at"), 0u) << "no landing power is judged";
    for (const Band* band : {&kBand1, &kBand7}) {
        EXPECT_EQ(PhoneTpc(*band).paGain[0], 640) << "band " << band->number;
    }
    EXPECT_NEAR(PhoneTpc(kBand3).paGain[0], TrueCode(kBand3, 0), 32 * 0.5);
}

// Each level of a PA mode has a gain of its own. As on the sample bench's seventh phone, band
// 7's level 1 has 1.2 dB more than the INI's code and level 2 0.6 dB less: a line through their
// points climbs 1.6 dB per dB of drive, while the PA gives level 2 only the 0.6 dB it is asked
// for; and level 0's 0.5 dB less than level 1's flattens the line from level 1 up to level 0
// as a compressing PA would. Each level is evaluated by its own points: such a phone passes
// quiet, under noise at a quarter of LTE_TPC_DELTA and with its PA smoothly compressing 0.6 dB
// above the top level, through the compensated 2.5 dB cable. On a PA that gives out at 21 dBm
// the one-point and the two-point sweeps ask for a top-level gain below the CFG's high-mode
// minimum of 16.5 dB (528) and hold it there; the run passes with level 2 on its own gain.
TEST_F(LteFhcTest, LevelsWithGainsOfTheirOwnAreEvaluatedByTheirOwnPoints) {
    constexpr double kDelta = 0.25;
    const std::string limits = "LTE_TPC_DELTA=0.25\nBAND7_LTE_TPC_PA_HIGH_GAIN_MIN=528\n";
    const std::string twoPoints = "FHC_MIDDLE_CHANNEL_CAL_MODE=1\n";
    // The INI's high-mode code is 18 dB for levels 0 to 2.
    const double ownGains[3] = {18.0 - 0.5, 18.0 + 1.2, 18.0 - 0.6};
    struct Case {
        const char* what;
        std::string tpc;
        double noiseDb;
        double saturationDbm;
        bool givesOut;
    };
    const Case cases[] = {
        {"quiet", "", 0.0, 30.0, false},
        {"noise at a quarter of the delta", "", kDelta / 4, 30.0, false},
        {"compressing 0.6 dB above the top level", "", 0.0, 23.6, false},
        {"two points, compressing 0.6 dB above the top level", twoPoints, 0.0, 23.6, false},
        {"a PA that gives out at 21 dBm", "", 0.0, 21.0, true},
        {"two points, a PA that gives out at 21 dBm", twoPoints, 0.0, 21.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfTxRouteTruth& route = truth.mmrf.tx.at({0, TxRouteId(kBand7)});
        for (int level = 0; level < 3; ++level) {
            route.paGainDb[level] = ownGains[level];
        }
        route.saturationDbm = c.saturationDbm;
        route.compressionKneeDb = 0.2;
        quorsim::truth::Set(Id(), truth);
        quorsim::rf::SetNoise({c.noiseDb, 0.0, 0.0, 0.0});
        UseCfg(Cfg(limits + c.tpc));
        mmrf_testing::g_lines.clear();
        handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
        const int runs = c.noiseDb > 0.0 ? 3 : 1;
        for (int run = 0; run < runs; ++run) {
            Items items = MakeItems();
            const uint32_t failed = items.fhc->RunCalibration(false);
            EXPECT_EQ(failed, 0u) << run << ": " << items.fhc->ErrorStatus().GetStatusText();
        }
        handle_->RegisterLogCallback(nullptr);
        EXPECT_EQ(mmrf_testing::LinesWith("outside the limits"), 0u);
        const LteTpcRecord record = PhoneTpc(kBand7);
        if (c.givesOut) {
            EXPECT_EQ(record.paGain[0], 528) << "held at the minimum";
            EXPECT_NEAR(record.paGain[2], TrueCode(kBand7, 2), 32 * kDelta);
            continue;
        }
        // Levels 0 and 2 hold their own gains: each gives its PRF within the delta.
        for (const int level : {0, 2}) {
            EXPECT_NEAR(record.paGain[level], TrueCode(kBand7, level), 32 * kDelta)
                << "level " << level;
        }
    }
}

// A sub-item's populate that fails with no error status of its own: the driver's populate ends
// with 3000 under its qualified name, logged as "failed.".
TEST_F(LteFhcTest, ASubItemFailureThatIsNoStatusIsLoggedAsFailed) {
    class ForeignFailureRx : public CLteAgcClass {
      public:
        using CLteAgcClass::CLteAgcClass;
        void PopulateInitialValues() override { throw std::runtime_error("no table"); }
    };
    handle_->ResetTargetInfo();
    ForeignFailureRx rx(Handle(), id_, true);
    CLteApcClass tx(Handle(), id_);
    CLteFhcClass fhc(Handle(), id_, &rx, &tx);
    testing_support::CapturedLog log;
    try {
        fhc.PopulateInitialValues();
        FAIL() << "the populate passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(),
                     "QUORCalibrationLibrary::CLteFhcClass::PopulateInitialValues");
    }
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "QUORCalibrationLibrary::CLteFhcClass::PopulateInitialValues() failed."),
              lines.end());
}

TEST_F(LteFhcTest, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    const char* const calls[] = {
        "VANTIX_LTE_GET_SpecificSettings_r", "VANTIX_LTE_FHC_PreSetting_r",
        "VANTIX_LTE_FHC_StartIteration_r",   "QUOR_ERf_FHC_r",
        "VANTIX_LTE_FHC_FetchResult_r",      "VANTIX_LTE_SwitchRfPort_r",
        "VANTIX_LTE_ConfigCableLoss_r",      "VANTIX_LTE_GetRxCableLoss_r",
        "QUOR_MMRf_SetToolUsage_r",          "QUOR_ERf_SetTpcSetting_r",
        "QUOR_ERf_SetPathLossSetting_r",     "QUOR_ERf_GetTemperatureInfo_r",
    };
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        Items items = MakeItems();
        EXPECT_NE(items.fhc->RunCalibration(false), 0u);
        EXPECT_NE(items.fhc->ErrorStatus().GetCode(), 0);
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls(std::vector<std::string>(std::begin(calls), std::end(calls))),
        sweep);
}

TEST_F(LteFhcTest, AStopRequestEndsTheRunWith6002BeforeAnyRoundWithCalibrationModeOff) {
    int32_t stop = 0;
    handle_->SetStopFlag(&stop);
    Items items = MakeItems();
    stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    quorsim::journal::Clear();
    EXPECT_EQ(items.fhc->RunCalibration(false), 1u);
    EXPECT_EQ(items.fhc->ErrorStatus().GetCode(), 6002) << items.fhc->ErrorStatus().GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_FHC_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_FHC_StartIteration_r", Id()), 0u);
    const std::vector<std::string> modes = ToolUsageModes();
    EXPECT_TRUE(modes.empty() || modes.back() == "mode=0");
    handle_->SetStopFlag(nullptr);
}

TEST_F(LteFhcTest, ASubItemWhoseSwitchIsOnMustBeThere) {
    Items items = MakeItems();
    CLteFhcClass fhc(Handle(), id_, nullptr, items.tx.get());
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_FHC_r", Id()), 0u);
}

class LteFhc2PortTest : public LteFhcTest {
  protected:
    void SetUp() override {
        LteFhcTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL_DIVERSITY, 1);
        // The diversity path's own port, 4 of carkit 2, through the diversity cable.
        constexpr int kRxdPort = 4;
        for (const Band* band : kBands) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, band->index, RF_PORT_TYPE_RXD, 2);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 2, RF_PORT_TYPE_RXD,
                                    kRxdPort);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 2, RF_PORT_TYPE_RX,
                                    kRxdPort);
        }
        quorsim::rf::SetTrueLoss(Id(), kRxdPort, 2, {{17000, kRxdCableDb}, {27000, kRxdCableDb}});
        // The phone's main-path tables, read back before the pass.
        for (const Band* band : kBands) {
            LtePathLossBlock phone{};
            phone.mainLoss[3][0][0] = 77;
            quorsim::lte_rx::SetStoredPathLoss(Id(), band->number, phone);
        }
    }
};

TEST_F(LteFhc2PortTest, TheDiversityPortPassCalibratesTheDiversityLossesAndTheTxAgain) {
    Items items = MakeItems();
    CLteAgc2PortCalClass twoPort(Handle(), id_, true);
    CLteFhc2PortCalClass fhc(Handle(), id_, items.rx.get(), items.tx.get(), &twoPort);
    quorsim::journal::Clear();
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    for (const Band* band : kBands) {
        SCOPED_TRACE("band " + std::to_string(band->number));
        ExpectRxAtTruth(*band, 1.0, false);
        EXPECT_EQ(PhonePathLoss(*band).mainLoss[3][0][0], 77) << "the main path is the phone's";
        ExpectTxAtTruth(*band, 1.0);
    }
    const auto rounds = quorsim::lte_fhc::Rounds(Id());
    ASSERT_EQ(rounds.size(), 2u);
    const uint32_t bandPoints = (3 + 8) + 4 * 11;
    EXPECT_EQ(rounds[0].timeoutMs, 3000 + 2 * (2 * bandPoints));
    EXPECT_EQ(rounds[1].timeoutMs, 3000 + 1 * bandPoints);
    // The two-port records keep their arrangement word 0; the single-port driver's is 2.
    ASSERT_EQ(fhc.Plans().size(), 3u);
    for (const auto& plan : fhc.Plans()) {
        EXPECT_EQ(static_cast<uint32_t>(plan->arrangement), 0u);
    }
    // The diversity port's loss is configured; the diversity path is not moved to the main port.
    EXPECT_TRUE(quorsim::ports::Applied(Id(), quorsim::SimRat::kLte, 2).has_value());
    EXPECT_EQ(RxdSwitches(), (std::vector<std::string>{"portType=2 port=4", "portType=2 port=4"}));
    // The pass switches no main Rx port: its Rx steps are measured on the diversity port only.
    size_t mainRx = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        mainRx += entry.function == "VANTIX_LTE_SwitchRfPort_r" &&
                  entry.fields.find("portType=1") != std::string::npos;
    }
    EXPECT_EQ(mainRx, 0u);
}

// With the calibrated temperature meter on, the sensor's index (2 for this table at the
// phone's temperature) goes to the two-port Rx item and to the Rx item; the Tx item gets none.
TEST_F(LteFhc2PortTest, TheSensorsTemperatureIndexGoesToTheRxItemsOnly) {
    SetLteItem(kItemTemperatureInfo, 0);
    UseCfg(Cfg("", "LTE_FHC_USE_CALIBRATED_TEMPERATURE_METER=1\n") +
           "[LTE Temperature ADC table]\nLTE_TADC_CURRENT_TEMPERATURE=25\n");
    const int table[8] = {100, 200, 60000, 50000, 40000, 30000, 20000, 10000};
    for (int i = 0; i < 8; ++i) {
        CalibrationData().WriteInteger("LTE Temperature Sensor",
                                       ("ADC" + std::to_string(i)).c_str(), table[i]);
    }
    Items items = MakeItems();
    CLteAgc2PortCalClass twoPort(Handle(), id_, true);
    CLteFhc2PortCalClass fhc(Handle(), id_, items.rx.get(), items.tx.get(), &twoPort);
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    EXPECT_EQ(twoPort.CurrentTemperatureIndex(), 2);
    EXPECT_EQ(items.rx->CurrentTemperatureIndex(), 2);
    EXPECT_NE(items.tx->CalibrationTemperatureIndex(), 2);
}

TEST_F(LteFhc2PortTest, AFailedStepOfThePassIsLoggedInThePassesName) {
    struct Case {
        const char* call;
        const char* name;
    };
    const Case cases[] = {
        {"QUOR_ERf_SetPathLossSetting_r",
         "QUORCalibrationLibrary::CLteFhc2PortCalClass::PopulateInitialValues() "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Items items = MakeItems();
        CLteAgc2PortCalClass twoPort(Handle(), id_, true);
        CLteFhc2PortCalClass fhc(Handle(), id_, items.rx.get(), items.tx.get(), &twoPort);
        quorsim::FailureSpec spec;
        spec.function = c.call;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        testing_support::CapturedLog log;
        EXPECT_NE(fhc.RunCalibration(false), 0u);
        quorsim::failures::Clear();
        bool named = false;
        for (const auto& line : log.Lines()) {
            named |= line.text.find(c.name) != std::string::npos;
        }
        EXPECT_TRUE(named);
    }
}

TEST_F(LteFhc2PortTest, TheTwoPortPassNeedsItsTxAndTwoPortItems) {
    Items items = MakeItems();
    CLteAgc2PortCalClass twoPort(Handle(), id_, true);
    CLteFhc2PortCalClass withoutTx(Handle(), id_, items.rx.get(), nullptr, &twoPort);
    testing_support::CapturedLog log;
    EXPECT_NE(withoutTx.RunCalibration(false), 0u);
    EXPECT_EQ(withoutTx.ErrorStatus().GetCode(), 3000);
    // The pass's own catches name the pass.
    bool named = false;
    for (const auto& line : log.Lines()) {
        named |= line.text.find(
                     "QUORCalibrationLibrary::CLteFhc2PortCalClass::ParseCalibrationConfig() ") !=
                 std::string::npos;
    }
    EXPECT_TRUE(named);
    CLteFhc2PortCalClass withoutRx(Handle(), id_, items.rx.get(), items.tx.get(), nullptr);
    EXPECT_NE(withoutRx.RunCalibration(false), 0u);
    EXPECT_EQ(withoutRx.ErrorStatus().GetCode(), 3000);
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
