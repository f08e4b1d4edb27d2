// The first CA generation's fast-hopping driver on the simulated bench: the CA Rx gain and Tx
// power items calibrate bands 1 and 3 (FDD) and 41 (TDD) of a phone whose routes have known
// truth, one sweep of phone and instrument per band, through cables the library compensates (the
// diversity path's loss the Rx item adds back from the instrument's table). Band 3 has a
// single-band route, two CA routes and an NCCA route; bands 1 and 41 a single-band route. Every
// expected figure comes from the configuration text and the route truth.

#include "items/lte/lte_fhc_ca_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_ca_class.h"
#include "items/lte/lte_apc_ca_class.h"
#include "items/lte/lte_apc_hrm_class.h"
#include "items/lte/lte_fhc_ca_elna_class.h"
#include "items/lte/lte_fhc_ca_multi_port_cal_class.h"
#include "items/lte/lte_fhc_filter_mode_class.h"
#include "items/lte/lte_fhc_hrm_class.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/lte_fhc_ca.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

constexpr size_t kItemFrequencyBasedTpc = 3;
constexpr size_t kItemTemperatureInfo = 5;
constexpr size_t kLteItemCaEna = 13;
constexpr int kTxPort = 3;
constexpr int kRxPort = 2;
constexpr double kTxCableDb = 2.5;
constexpr double kRxCableDb = 2.2;
constexpr double kRxdCableDb = 1.5;
// LNA modes 0 to 4 and B: path 0 pads its share of the cell powers with four copies.
constexpr uint8_t kModeMask = 0x5F;
constexpr double kNccaCouplingDb = 0.15;
// 0.1 dB in the tables' 1/32 dB.
constexpr double kTenthDb = 3.2;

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
    std::vector<int> routes;  // by CA slot
};
const Band kBand1{0,       1,       1920000,
                  1980000, 19500,   {19220, 19350, 19500, 19650, 19780},
                  2110000, 2170000, {21200, 21400, 21600},
                  {20}};
const Band kBand3{2,
                  3,
                  1710000,
                  1785000,
                  17475,
                  {17120, 17300, 17475, 17650, 17830},
                  1805000,
                  1880000,
                  {18100, 18425, 18750},
                  {10, 11, 12, 13}};
const Band kBand41{40,      41,      2496000,
                   2690000, 25930,   {25100, 25500, 25930, 26300, 26700},
                   2496000, 2690000, {25200, 25900, 26600},
                   {21}};
const Band* const kBands[] = {&kBand1, &kBand3, &kBand41};

int TxRouteId(const Band& band) {
    return 100 + band.number;
}
bool Enabled(int mode) {
    return ((kModeMask >> mode) & 1) != 0;
}

class LteFhcCaTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kBand1.index, kBand3.index, kBand41.index});
        SetLteItem(kItemFrequencyBasedTpc, 1);
        SetLteItem(kItemTemperatureInfo, 1);
        SetLteItem(kLteItemCaEna, 1);
        Phone().mmrf.items[9] = Capable(0x30);  // tool usage for the LTE RATs
        DescribeCaArea();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        double shift = 0.0;
        for (const Band* band : kBands) {
            truth.mmrf.tx[{0, TxRouteId(*band)}] = TxRoute(*band, shift);
            for (size_t s = 0; s < band->routes.size(); ++s) {
                truth.mmrf.rx[{0, static_cast<uint16_t>(band->routes[s])}] = RxRoute(*band, s);
            }
            quorsim::lte_fhc_ca::SetCaRoutes(Id(), band->number, band->routes);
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
        quorsim::lte_fhc::SetSpecificSettings(Id(), quorsim::lte_fhc::SpecificSettings{});
    }
    // Combinations: 0 single band 3, 1 CA_3A_7A, 2 CA_3B_1A, 3 single band 1, 4 single band
    // 41; band 3's slots are its four routes (the NCCA slot on combinations 1 and 2), bands 1
    // and 41 have slot 0 only. Gains from 0 to 60 dB are in range.
    void DescribeCaArea() {
        const uint8_t combinations[5][6] = {{1, 3, 0, 0, 0, 0},
                                            {2, 3, 3, 0, 7, 0},
                                            {2, 3, 3, 1, 1, 0},
                                            {1, 1, 0, 0, 0, 0},
                                            {1, 41, 0, 0, 0, 0}};
        std::memcpy(Area() + 2746, combinations, sizeof combinations);
        const uint8_t slots[3][4][4] = {
            {{3, 10, 0, 0}, {3, 11, 1, 1}, {3, 12, 2, 2}, {3, 13, 1, 2}},
            {{1, 20, 3, 3}},
            {{41, 21, 4, 4}}};
        std::memcpy(Area() + 4282, slots, sizeof slots);
        const uint8_t support[3][4] = {{3, 0x0F}, {1, 0x01}, {41, 0x01}};
        std::memcpy(Area() + 4618, support, sizeof support);
        Area()[4702] = kModeMask;
        for (size_t m = 0; m < 7; ++m) {
            PutU16(4706 + 4 * m, 60);
            PutU16(4708 + 4 * m, 0);
        }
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
    static quorsim::MmrfRxRouteTruth RxRoute(const Band& band, size_t slot) {
        quorsim::MmrfRxRouteTruth route;
        route.band = band.number;
        route.calIndex = static_cast<uint16_t>(band.routes[slot]);
        route.lowKhz = band.dlLowKhz;
        route.highKhz = band.dlHighKhz;
        route.lossDb[0] = 0.8 + 0.2 * slot + 0.1 * band.index / 10.0;
        route.lossDb[1] = 1.1 + 0.2 * slot;
        route.lossSlopeDbPerMHz = 0.004 * (slot + 1);
        route.rippleDb = 0.1;
        for (int n = 0; n < 7; ++n) {
            route.gainStepDb[n] = 0.1 * ((n * 3 + slot) % 5) - 0.2;
        }
        route.lpmDeltaDb[0] = route.lpmDeltaDb[1] = 0.0;
        route.nccaCouplingDb = slot == 3 ? kNccaCouplingDb : 0.0;
        return route;
    }
    // The Tx cable on port 3, the main Rx cable on port 2, where the diversity path listens too;
    // each compensated by the library's tables, the diversity path's loss in the RXD table.
    void UseCables() {
        using quorsim::ports::kEveryCarkit;
        const std::vector<quorsim::LossPoint> tx{{17000, kTxCableDb}, {27000, kTxCableDb}};
        const std::vector<quorsim::LossPoint> rx{{17000, kRxCableDb}, {27000, kRxCableDb}};
        const std::vector<quorsim::LossPoint> rxd{{17000, kRxdCableDb}, {27000, kRxdCableDb}};
        for (const Band* band : kBands) {
            const auto kLte = quorsim::SimRat::kLte;
            quorsim::ports::SetBandCarkit(kLte, band->index, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(kLte, band->index, 1, RF_PORT_TYPE_TX, kTxPort);
            quorsim::ports::SetBandLoss(kLte, band->index, 0, kEveryCarkit, tx);
            quorsim::ports::SetBandCarkit(kLte, band->index, RF_PORT_TYPE_RX, 1);
            quorsim::ports::SetPort(kLte, band->index, 1, RF_PORT_TYPE_RX, kRxPort);
            quorsim::ports::SetBandLoss(kLte, band->index, 1, kEveryCarkit, rx);
            quorsim::ports::SetBandCarkit(kLte, band->index, RF_PORT_TYPE_RXD, 1);
            quorsim::ports::SetPort(kLte, band->index, 1, RF_PORT_TYPE_RXD, kRxPort);
            quorsim::ports::SetBandLoss(kLte, band->index, 2, kEveryCarkit, rxd);
        }
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, tx);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 1, rx);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 2, rxd);
    }
    static std::string Cfg(const std::string& bands = "1,3,41") {
        return "[LTE Common]\nLTE_BAND=" + bands +
               "\n[LTE RSSI/LNA table]\n[LTE TPC table]\n[LTE FHC]\n";
    }
    // The initial TPC record: 8 levels, gains below the truth's codes, no coupler loss.
    static std::string TxIni(const Band& band, const char* section = "TPC") {
        std::string text = "[LTE BAND" + std::to_string(band.number) + " " + section + "]\n";
        text += "Pa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n";
        text += "Pa control prf=23,20,17,14,11,8,5,2\n";
        text += "Pa control pa gain=18,18,18,15,15,13,12,12\n";
        text += "Tx compensation pa gain frequency(100KHz)=";
        for (size_t k = 0; k < band.subbands.size(); ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(band.subbands[k]);
        }
        return text + "\n";
    }
    // Each slot's main and diversity sections: three DL frequencies, starting losses of 0.5 dB
    // main and 0.25 dB diversity.
    static std::string RxIni(const Band& band) {
        const char* names[4] = {"", " Route CA0", " Route CA1", " Route NCCA"};
        std::string frequencies;
        for (size_t f = 0; f < band.downlinks.size(); ++f) {
            frequencies += (f == 0 ? "" : ",") + std::to_string(band.downlinks[f]);
        }
        std::string text;
        for (size_t slot = 0; slot < band.routes.size(); ++slot) {
            for (const char* path : {" RX loss", " RXD loss"}) {
                text += "[LTE BAND" + std::to_string(band.number) + names[slot] + path +
                        "]\nRoute=" + std::to_string(band.routes[slot]) +
                        "\nDL Frequency=" + frequencies + "\n";
                const char* value = path[3] == 'D' ? "0.25,0.25,0.25\n" : "0.5,0.5,0.5\n";
                if (slot < 3) {
                    for (int m = 0; m < 6; ++m) {
                        text += "RX loss mode" + std::to_string(m) + "=" + value;
                    }
                    text += std::string("LNA Mode B Offset=") + value;
                    continue;
                }
                for (const char* carrier : {"pcc", "scc"}) {
                    for (int i = 0; i < 6; ++i) {
                        for (int j = 0; j < 6; ++j) {
                            text += std::string("RX ") + carrier + " loss for mode" +
                                    std::to_string(i) + "," + std::to_string(j) + "=" + value;
                        }
                    }
                }
            }
        }
        return text;
    }

    struct Items {
        std::unique_ptr<CLteAgcCaClass> rx;
        std::unique_ptr<CLteApcCaClass> tx;
        std::unique_ptr<CLteFhcCaClass> fhc;
    };
    Items MakeItems() {
        Items items;
        items.rx = std::make_unique<CLteAgcCaClass>(Handle(), id_, true);
        items.tx = std::make_unique<CLteApcCaClass>(Handle(), id_);
        items.fhc = std::make_unique<CLteFhcCaClass>(Handle(), id_, items.rx.get(), items.tx.get());
        return items;
    }
    uint32_t Run() {
        Items items = MakeItems();
        const uint32_t result = items.fhc->RunCalibration(false);
        status_ = items.fhc->ErrorStatus().GetCode();
        text_ = items.fhc->ErrorStatus().GetStatusText();
        return result;
    }

    // The true losses of a route, 1/32 dB: a single carrier's mode B as its offset to mode 3,
    // an NCCA carrier's own mode's loss raised by the coupling per mode step of the other.
    static double Loss(const Band& band, size_t slot, int path, int step, uint16_t dl) {
        const auto route =
            quorsim::truth::Of(9).mmrf.rx.at({0, static_cast<uint16_t>(band.routes[slot])});
        return quorsim::mmrf_truth::RxLossDb(route, path, 0, step, dl * 100u);
    }
    static double Type1Truth(const Band& band, size_t slot, int path, int mode, uint16_t dl) {
        const double loss = Loss(band, slot, path, mode, dl);
        return 32.0 * (mode == 6 ? loss - Loss(band, slot, path, 3, dl) : loss);
    }
    static double NccaTruth(int path, int carrier, int pcc, int scc, uint16_t dl) {
        const int own = carrier == 0 ? pcc : scc;
        const int other = carrier == 0 ? scc : pcc;
        return 32.0 * (Loss(kBand3, 3, path, own, dl) + kNccaCouplingDb * other);
    }
    CaRouteBlock PhoneRoute(int route) {
        const auto block = quorsim::lte_rx::StoredCaRoute(Id(), route);
        EXPECT_TRUE(block.has_value());
        return block.value_or(CaRouteBlock{});
    }
    void ExpectRxAtTruth(double tolerance) {
        for (const Band* band : kBands) {
            for (size_t s = 0; s < band->routes.size() && s < 3; ++s) {
                const CaRouteBlock block = PhoneRoute(band->routes[s]);
                for (size_t f = 0; f < band->downlinks.size(); ++f) {
                    for (int m = 0; m < 7; ++m) {
                        if (!Enabled(m)) {
                            continue;
                        }
                        SCOPED_TRACE(testing::Message() << "band " << band->number << " slot " << s
                                                        << " f " << f << " mode " << m);
                        const uint16_t dl = band->downlinks[f];
                        EXPECT_NEAR(block.type1.mainLoss[f][m], Type1Truth(*band, s, 0, m, dl),
                                    tolerance);
                        EXPECT_NEAR(block.type1.diversityLoss[f][m], Type1Truth(*band, s, 1, m, dl),
                                    tolerance);
                    }
                }
            }
        }
        const CaRouteBlock ncca = PhoneRoute(kBand3.routes[3]);
        for (size_t f = 0; f < kBand3.downlinks.size(); ++f) {
            for (int p = 0; p < 2; ++p) {
                for (int i = 0; i < 6; ++i) {
                    for (int j = 0; j < 6; ++j) {
                        if (!Enabled(i) || !Enabled(j)) {
                            continue;
                        }
                        SCOPED_TRACE(testing::Message() << "f " << f << " pair " << p << i << j);
                        const uint16_t dl = kBand3.downlinks[f];
                        EXPECT_NEAR(ncca.type2.mainLoss[f][p][i][j], NccaTruth(0, p, i, j, dl),
                                    tolerance);
                        EXPECT_NEAR(ncca.type2.diversityLoss[f][p][i][j], NccaTruth(1, p, i, j, dl),
                                    tolerance);
                    }
                }
            }
        }
    }
    // The phone's TPC record of the band's path: each level's gain the truth's code, each PA
    // mode's coupler loss the truth's.
    void ExpectTxAtTruth(double tolerance, int path = quorsim::lte_tx::kNormalPath,
                         const std::vector<const Band*>& bands = {&kBand1, &kBand3, &kBand41}) {
        for (const Band* band : bands) {
            const auto stored = quorsim::lte_tx::StoredPathTpcRecord(Id(), path, band->number);
            ASSERT_TRUE(stored.has_value()) << "band " << band->number;
            const auto truth = quorsim::truth::Of(9).mmrf.tx.at({0, TxRouteId(*band)});
            for (int level = 0; level < 8; ++level) {
                EXPECT_NEAR(
                    stored->record.paGain[level],
                    32.0 * quorsim::mmrf_truth::TxGainDb(truth, level, 0, band->middle * 100u),
                    tolerance)
                    << "band " << band->number << " level " << level;
            }
            for (int mode = 0; mode < 3; ++mode) {
                EXPECT_NEAR(stored->record.couplerLoss[mode],
                            std::trunc(32.0 * quorsim::mmrf_truth::CouplerDb(truth, mode,
                                                                             band->middle * 100u)),
                            tolerance)
                    << "band " << band->number << " PA mode " << mode;
            }
        }
    }
    // The sweep calls of the run, in order.
    std::vector<std::string> SweepCalls() {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_LTE_FHC_CA_StartIteration_r" ||
                entry.function == "QUOR_ERf_FHC_CaMode_r" ||
                entry.function == "VANTIX_LTE_FHC_CA_FetchResult_r" ||
                entry.function == "QUOR_ERf_SetHrmFlag_r" ||
                entry.function == "QUOR_ERf_SetPathFlag_r") {
                calls.push_back(entry.function);
            }
        }
        return calls;
    }
    void UseNccaSeparate() {
        quorsim::lte_fhc::SpecificSettings settings;
        settings.nccaSeparate = 1;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    }

    int32_t status_ = 0;
    std::string text_;
};

const std::vector<std::string> kOneSweep = {"VANTIX_LTE_FHC_CA_StartIteration_r",
                                            "QUOR_ERf_FHC_CaMode_r",
                                            "VANTIX_LTE_FHC_CA_FetchResult_r"};

std::vector<std::string> Repeated(const std::vector<std::string>& calls, size_t times) {
    std::vector<std::string> all;
    for (size_t i = 0; i < times; ++i) {
        all.insert(all.end(), calls.begin(), calls.end());
    }
    return all;
}

TEST_F(LteFhcCaTest, EachBandIsOneSweepAndTheTablesReachTheTruth) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << text_;
    EXPECT_EQ(SweepCalls(), Repeated(kOneSweep, 3));
    const auto sweeps = quorsim::lte_fhc_ca::Sweeps(Id());
    ASSERT_EQ(sweeps.size(), 3u);
    const int bands[3] = {1, 3, 41};
    for (size_t i = 0; i < sweeps.size(); ++i) {
        SCOPED_TRACE(bands[i]);
        EXPECT_EQ(sweeps[i].band, bands[i]);
        // Five Tx frequencies of 11 points each, on the normal path.
        EXPECT_EQ(sweeps[i].txSteps, 55u);
        EXPECT_EQ(sweeps[i].txPath, quorsim::lte_tx::kNormalPath);
        EXPECT_EQ(sweeps[i].timeoutMs, std::max(sweeps[i].txSteps, sweeps[i].rxSteps) + 3000);
    }
    // Band 3 takes the CA group beside its three paths, each step at every record frequency.
    EXPECT_EQ(sweeps[1].pathMask, 0x0F);
    EXPECT_GT(sweeps[1].rxSteps, sweeps[1].txSteps);
    EXPECT_EQ(sweeps[0].pathMask, 0x01);
    ExpectRxAtTruth(kTenthDb);
    ExpectTxAtTruth(1.0);
}

// The rework run of a factory: a phone holding the route blocks of its first run, on the
// fixture's lossy compensated cables and with noise on, is calibrated again and lands on the
// truth again (the item sends its starting blocks before the sweep and reads against them).
TEST_F(LteFhcCaTest, ASecondRunOfAPhoneHoldingItsBlocksLandsOnTheTruthAgain) {
    quorsim::rf::SetNoise({0.0, 0.02, 0.05, 0.0});
    ASSERT_EQ(Run(), 0u) << text_;
    ASSERT_EQ(Run(), 0u) << text_;
    ExpectRxAtTruth(2 * 32 * 0.05 * 4 + 2);
    ExpectTxAtTruth(32 * 0.02 * 4 + 1);
}

TEST_F(LteFhcCaTest, NoiseOnTheReadingsStaysWithinTheirScatter) {
    quorsim::rf::SetNoise({0.0, 0.02, 0.05, 0.0});
    ASSERT_EQ(Run(), 0u) << text_;
    // Mode B takes two readings.
    ExpectRxAtTruth(2 * 32 * 0.05 * 4 + 2);
    ExpectTxAtTruth(32 * 0.02 * 4 + 1);
}

// With the NCCA sweep separate, band 3 goes to the phone twice: path 0 with the CA group, its
// steps ending on a whole CA row (the bench refuses it otherwise), then the ordinary paths; the
// record keeps the first part's CA results.
TEST_F(LteFhcCaTest, TheSeparateNccaSweepSplitsBand3AndKeepsEachPartsResults) {
    UseNccaSeparate();
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << text_;
    const std::vector<std::string> band3 = {
        "VANTIX_LTE_FHC_CA_StartIteration_r", "QUOR_ERf_FHC_CaMode_r",
        "VANTIX_LTE_FHC_CA_StartIteration_r", "QUOR_ERf_FHC_CaMode_r",
        "VANTIX_LTE_FHC_CA_FetchResult_r"};
    std::vector<std::string> expected = kOneSweep;
    expected.insert(expected.end(), band3.begin(), band3.end());
    expected.insert(expected.end(), kOneSweep.begin(), kOneSweep.end());
    EXPECT_EQ(SweepCalls(), expected);
    const auto sweeps = quorsim::lte_fhc_ca::Sweeps(Id());
    ASSERT_EQ(sweeps.size(), 4u);
    EXPECT_EQ(sweeps[1].pathMask, 0x09);
    EXPECT_EQ(sweeps[2].pathMask, 0x07);
    // The CA row is the five PCC modes with SCC mode 0; the second part has the switch times back.
    EXPECT_EQ(sweeps[1].frequencySwitchTime, 5);
    EXPECT_EQ(sweeps[2].frequencySwitchTime, 2);
    EXPECT_EQ(sweeps[2].fddTxToRxSwitchTime, 2);
    // Bands 1 and 41 have no CA group and are swept once.
    EXPECT_EQ(sweeps[0].pathMask, 0x01);
    EXPECT_EQ(sweeps[3].pathMask, 0x01);
    ExpectRxAtTruth(kTenthDb);
    ExpectTxAtTruth(1.0);
}

// A CA group without its first row cannot be aligned to whole rows: refused before the phone
// gets the band.
TEST_F(LteFhcCaTest, ASeparateNccaSweepWithoutTheFirstCaRowIsRefused) {
    UseNccaSeparate();
    Area()[4702] = kModeMask & ~0x01;  // LNA mode 0 off
    UseCfg(Cfg("3"));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(status_, 3000);
    EXPECT_EQ(Sent("QUOR_ERf_FHC_CaMode_r"), 0u);
}

// The bench's phone without its diversity path reads nothing there: the diversity losses run
// past their limits.
TEST_F(LteFhcCaTest, APhoneWithoutItsDiversityPathFailsTheLimits) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(status_, 4000);
}

// A phone asked to read on a CA route it lacks refuses the sweep: the run fails instead of
// taking levels the phone never read.
TEST_F(LteFhcCaTest, ARouteThePhoneLacksFailsTheSweepRatherThanReadingNothing) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.rx.erase({0, static_cast<uint16_t>(kBands[0]->routes[0])});
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(status_, 0);
    EXPECT_GE(Sent("QUOR_ERf_FHC_CaMode_r"), 1u);
}

// A lossier Tx cable that the library's table also knows changes nothing of the result.
TEST_F(LteFhcCaTest, ALossierCompensatedCableLeavesTheTablesAtTheTruth) {
    const std::vector<quorsim::LossPoint> tx{{17000, 6.0}, {27000, 7.5}};
    const std::vector<quorsim::LossPoint> rx{{17000, 4.0}, {27000, 5.0}};
    for (const Band* band : kBands) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 0,
                                    quorsim::ports::kEveryCarkit, tx);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 1,
                                    quorsim::ports::kEveryCarkit, rx);
    }
    quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, tx);
    quorsim::rf::SetTrueLoss(Id(), kRxPort, 1, rx);
    ASSERT_EQ(Run(), 0u) << text_;
    ExpectRxAtTruth(kTenthDb);
    ExpectTxAtTruth(1.0);
}

// Every phone command and instrument call of a good run of band 3 (the separate NCCA sweep
// included), failed on its own at its own occurrence, fails the run.
// The sweep is split into shards, each failing its share of the calls, so that no one test
// replays the whole run a few hundred times.
constexpr size_t kSweepShards = 16;

class LteFhcCaSweepTest : public LteFhcCaTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LteFhcCaSweepTest, EachCallFailedOnItsOwnFailsTheRun) {
    ExpectEachFailedCallFailsTheRun(
        [this] {
            UseNccaSeparate();
            UseCfg(Cfg("3"));
            return Run();
        },
        [this] { return status_; }, 20, {GetParam(), kSweepShards});
}

INSTANTIATE_TEST_SUITE_P(Shards, LteFhcCaSweepTest, testing_support::SweepShards(kSweepShards));

TEST_F(LteFhcCaTest, TheStepCountsFollowThePathMaskAndTheRepeatCount) {
    auto round = std::make_unique<LteFhcCaRound>();
    std::memset(round.get(), 0, sizeof(LteFhcCaRound));
    round->txBlock.frequencyCount = 4;
    EXPECT_EQ(CLteFhcCaClass::CountDutTxSteps(*round), 44u);
    round->dut.type1Gain[0][0][1] = round->dut.type1Gain[0][1][1] = 5;
    round->dut.type1Gain[0][0][2] = 5;  // array B empty: no step
    round->dut.type1Gain[1][0][0] = round->dut.type1Gain[1][1][0] = 5;
    round->dut.nccaMainGain[1][2][3] = round->dut.nccaDiversityGain[1][2][3] = 7;
    round->dut.frequencyCount = 3;
    round->dut.caMask = 0x09;  // path 0 and the CA group
    EXPECT_EQ(CLteFhcCaClass::CountDutRxSteps(*round), 6u);
    round->dut.caMask = 0x03;
    EXPECT_EQ(CLteFhcCaClass::CountDutRxSteps(*round), 6u);
    round->dut.frequencyCount = 0;
    EXPECT_EQ(CLteFhcCaClass::CountDutRxSteps(*round), 0u);
}

// ---- A phone with an external LNA on one side ----

// A driver whose plan lost a band's RXD record after the arrangement.
class ShortElnaDriver : public CLteFhcCaELnaClass {
  public:
    using CLteFhcCaELnaClass::CLteFhcCaELnaClass;
    void ArrangeCalibrationPlan() override {
        CLteFhcCaELnaClass::ArrangeCalibrationPlan();
        m_plans.pop_back();
    }
};

std::vector<std::string> AntennaCommands(int handle) {
    std::vector<std::string> antennas;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == "QUOR_ERf_SetRxAntenna_r") {
            antennas.push_back(entry.fields.substr(entry.fields.find("antenna=")));
        }
    }
    return antennas;
}

// Band 3 is swept on RXM, then on RXD (each round reading nothing on its other antenna); the
// evaluated record holds the RXM round's RXM values and the RXD round's RXD values.
TEST_F(LteFhcCaTest, AOneSideExternalLnaBandIsSweptOnEachAntennaAndMerged) {
    SetBandMap(kLteBandMapNccaOneElna, {kBand3.index});
    UseNccaSeparate();
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaELnaClass fhc(Handle(), id_, &rx, &tx);
    quorsim::journal::Clear();
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    // Both parts of each round's separate NCCA sweep go to the phone on the round's antenna.
    EXPECT_EQ(AntennaCommands(Id()),
              (std::vector<std::string>{"antenna=0", "antenna=0", "antenna=1", "antenna=1"}));
    const auto sweeps = quorsim::lte_fhc_ca::Sweeps(Id());
    ASSERT_EQ(sweeps.size(), 6u);
    const int antennas[6] = {-1, 0, 0, 1, 1, -1};
    const int bands[6] = {1, 3, 3, 3, 3, 41};
    for (size_t i = 0; i < sweeps.size(); ++i) {
        EXPECT_EQ(sweeps[i].antenna, antennas[i]) << i;
        EXPECT_EQ(sweeps[i].band, bands[i]) << i;
    }
    ExpectRxAtTruth(kTenthDb);
    ExpectTxAtTruth(1.0);
}

TEST_F(LteFhcCaTest, AnRxmRecordWithoutItsRxdRecordFailsTheEvaluation) {
    SetBandMap(kLteBandMapNccaOneElna, {kBand3.index});
    UseCfg(Cfg("1,3"));
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    ShortElnaDriver fhc(Handle(), id_, &rx, &tx);
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(fhc.ErrorStatus().GetDetail(),
                 "CLteFhcCaELnaClass::EvaluateCalibrationResult():It should have the next round "
                 "for RXD data of current round band3");
    EXPECT_EQ(AntennaCommands(Id()), std::vector<std::string>{"antenna=0"});
}

TEST_F(LteFhcCaTest, AFailedAntennaCommandEndsTheRoundBeforeItsPhoneCommand) {
    SetBandMap(kLteBandMapNccaOneElna, {kBand3.index});
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_SetRxAntenna_r";
    spec.handle = Id();
    spec.nthCall = 2;
    quorsim::failures::Inject(spec);
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaELnaClass fhc(Handle(), id_, &rx, &tx);
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 4001);
    // Band 1 and band 3's RXM round ran.
    EXPECT_EQ(Sent("QUOR_ERf_FHC_CaMode_r"), 2u);
}

// A refused sweep command fails the plan's execution with the command, its code and the
// target's text, and says so under the execution's name.
TEST_F(LteFhcCaTest, ARefusedSweepCommandFailsThePlanExecutionUnderItsName) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_FHC_CaMode_r";
    spec.handle = Id();
    spec.nthCall = 2;
    spec.result = 7;
    quorsim::failures::Inject(spec);
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaClass fhc(Handle(), id_, &rx, &tx);
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 4001);
    const std::string detail = fhc.ErrorStatus().GetDetail();
    EXPECT_EQ(detail.rfind("Command:QUOR_ERf_FHC_CaMode_r, ReturnCode:7, Error String: ", 0), 0u)
        << detail;
    EXPECT_GE(mmrf_testing::LinesWith(
                  "QUORCalibrationLibrary::CLteFhcCaClass::ExecuteCalibrationPlan() "),
              1u);
    EXPECT_GE(mmrf_testing::LinesWith(detail), 2u) << "the command's line and the execution's";
}

// The first NCCA part ends on a whole CA row: FDD counts its Rx steps, TDD adds its 11 Tx
// steps, and a count already on a row gets a whole row of dummies, not none.
TEST(LteFhcNccaAlignment, DummiesFillThePartUpToTheNextWholeRow) {
    const struct {
        uint32_t steps;
        bool fdd;
        uint32_t rowCount;
        uint8_t dummies;
    } cases[] = {
        {7, true, 5, 3},  {10, true, 5, 5}, {0, true, 5, 5},  {10, false, 5, 4},
        {9, false, 5, 5}, {4, false, 5, 5}, {12, true, 1, 1}, {12, false, 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + (c.fdd ? " FDD" : " TDD") + " row " +
                     std::to_string(c.rowCount));
        EXPECT_EQ(LteFhcNccaAlignDummy(c.steps, c.fdd, c.rowCount), c.dummies);
    }
}

// ---- Several instrument ports ----

// Bands 1 and 3 on Tx port 3, band 41 on Tx port 5, all three on RXD port 4: the RXD group of
// port 3's bands, then port 5's bands with an RXD group of their own.
class LteFhcCaMultiPortTest : public LteFhcCaTest {
  protected:
    static constexpr int kSecondTxPort = 5;
    static constexpr int kRxdPort = 4;
    void SetUp() override {
        LteFhcCaTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        const auto kLte = quorsim::SimRat::kLte;
        const std::vector<quorsim::LossPoint> tx{{17000, kTxCableDb}, {27000, kTxCableDb}};
        const std::vector<quorsim::LossPoint> rxd{{17000, kRxdCableDb}, {27000, kRxdCableDb}};
        quorsim::ports::SetPort(kLte, kBand41.index, 1, RF_PORT_TYPE_TX, kSecondTxPort);
        quorsim::rf::SetTrueLoss(Id(), kSecondTxPort, 0, tx);
        for (const Band* band : kBands) {
            quorsim::ports::SetPort(kLte, band->index, 1, RF_PORT_TYPE_RXD, kRxdPort);
        }
        quorsim::rf::SetTrueLoss(Id(), kRxdPort, 2, rxd);
    }
};

TEST_F(LteFhcCaMultiPortTest, BandsAreSweptByPortGroupAndTheRxdGroupsGiveTheRxdHalves) {
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaMultiPortCalClass fhc(Handle(), id_, &rx, &tx);
    quorsim::journal::Clear();
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    const auto& sequence = fhc.BandSequence();
    ASSERT_EQ(sequence.size(), 4u);
    const std::list<uint8_t> portA = {kBand1.index, kBand3.index};
    const std::list<uint8_t> portB = {kBand41.index};
    EXPECT_EQ(sequence[0].bandIndexes, portA);
    EXPECT_EQ(sequence[0].isRxd, 0);
    EXPECT_EQ(sequence[1].bandIndexes, portA);
    EXPECT_EQ(sequence[1].isRxd, 1);
    EXPECT_EQ(sequence[2].bandIndexes, portB);
    EXPECT_EQ(sequence[2].port, static_cast<uint32_t>(kSecondTxPort));
    EXPECT_EQ(sequence[3].bandIndexes, portB);
    EXPECT_EQ(sequence[3].port, static_cast<uint32_t>(kRxdPort));
    // The calibration's pre-setting, then one per group.
    EXPECT_EQ(Sent("VANTIX_LTE_FHC_PreSetting_r"), 5u);
    std::vector<int> bands;
    for (const auto& sweep : quorsim::lte_fhc_ca::Sweeps(Id())) {
        bands.push_back(sweep.band);
    }
    EXPECT_EQ(bands, (std::vector<int>{1, 3, 1, 3, 41, 41}));
    ExpectRxAtTruth(kTenthDb);
    ExpectTxAtTruth(1.0);
}

// One Tx port, two RXD ports: three groups whose third is an RXD group are kept as built (no
// fourth group), one pre-setting each after the calibration's own.
TEST_F(LteFhcCaMultiPortTest, ThreeGroupsEndingInAnRxdGroupStayAsBuilt) {
    constexpr int kSecondRxdPort = 6;
    const auto kLte = quorsim::SimRat::kLte;
    quorsim::ports::SetPort(kLte, kBand41.index, 1, RF_PORT_TYPE_TX, kTxPort);
    quorsim::ports::SetPort(kLte, kBand41.index, 1, RF_PORT_TYPE_RXD, kSecondRxdPort);
    quorsim::rf::SetTrueLoss(Id(), kSecondRxdPort, 2, {{17000, kRxdCableDb}, {27000, kRxdCableDb}});
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaMultiPortCalClass fhc(Handle(), id_, &rx, &tx);
    quorsim::journal::Clear();
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    const auto& sequence = fhc.BandSequence();
    ASSERT_EQ(sequence.size(), 3u);
    EXPECT_EQ(sequence[0].bandIndexes,
              (std::list<uint8_t>{kBand1.index, kBand3.index, kBand41.index}));
    EXPECT_EQ(sequence[1].bandIndexes, (std::list<uint8_t>{kBand1.index, kBand3.index}));
    EXPECT_EQ(sequence[2].bandIndexes, std::list<uint8_t>{kBand41.index});
    EXPECT_EQ(sequence[2].port, static_cast<uint32_t>(kSecondRxdPort));
    EXPECT_EQ(Sent("VANTIX_LTE_FHC_PreSetting_r"), 4u);
}

// A group's pre-setting the instrument refuses ends the run before the group's sweep, logged
// under the pre-setting's own name.
TEST_F(LteFhcCaMultiPortTest, ARefusedGroupPreSettingEndsTheRunUnderItsName) {
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaMultiPortCalClass fhc(Handle(), id_, &rx, &tx);
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_FHC_PreSetting_r";
    spec.nthCall = 2;
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    quorsim::failures::Clear();
    EXPECT_TRUE(quorsim::lte_fhc_ca::Sweeps(Id()).empty());
    bool named = false;
    for (const auto& line : log.Lines()) {
        named |= line.text.find("QUORCalibrationLibrary::CLteFhcCaClass::TesterPreSetting() ") !=
                 std::string::npos;
    }
    EXPECT_TRUE(named);
}

// A refused sweep command fails the multi-port run with the command's detail, logged once as
// the command's own line and not again under the plan execution's name.
TEST_F(LteFhcCaMultiPortTest, ARefusedSweepCommandIsLoggedOnlyAsTheCommandsLine) {
    CLteAgcCaClass rx(Handle(), id_, true);
    CLteApcCaClass tx(Handle(), id_);
    CLteFhcCaMultiPortCalClass fhc(Handle(), id_, &rx, &tx);
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_FHC_CaMode_r";
    spec.handle = Id();
    spec.result = 7;
    quorsim::failures::Inject(spec);
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 4001);
    const std::string detail = fhc.ErrorStatus().GetDetail();
    EXPECT_EQ(detail.rfind("Command:QUOR_ERf_FHC_CaMode_r, ReturnCode:7, Error String: ", 0), 0u)
        << detail;
    EXPECT_EQ(mmrf_testing::LinesWith("CLteFhcCaClass::ExecuteCalibrationPlan() "), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith(detail), 1u);
}

// ---- The HRM and filter-mode paths ----

class LteFhcPathTest : public LteFhcCaTest {
  protected:
    void SetUp() override {
        LteFhcCaTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 0);
        SetBandMap(kLteBandMapHrm, {kBand3.index, kBand41.index});
        SetBandMap(kLteBandMapCoexistence, {kBand3.index, kBand41.index});
        UseIni(TxIni(kBand3, "HRM TPC") + TxIni(kBand41, "HRM TPC") +
               TxIni(kBand3, "FILTER MODE TPC") + TxIni(kBand41, "FILTER MODE TPC"));
    }
};

// HRM: a Tx-only sweep per HRM band with the phone on the HRM path, its flag sent once before
// each sweep's phone command; the time-out is the Tx steps and 3,000 ms.
TEST_F(LteFhcPathTest, TheHrmDriverSweepsEachHrmBandOnItsPath) {
    struct Case {
        const char* what;
        const char* flag;
        int path;
        const char* driver;
    };
    const Case cases[] = {
        {"HRM", "QUOR_ERf_SetHrmFlag_r", quorsim::lte_tx::kHrmPath, "CLteFhcHrmClass"},
        {"filter mode", "QUOR_ERf_SetPathFlag_r", quorsim::lte_tx::kFilterModePath,
         "CLteFhcFilterModeClass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::journal::Clear();
        std::unique_ptr<CLteApcCaClass> item;
        std::unique_ptr<CLteFhcCaClass> fhc;
        if (c.path == quorsim::lte_tx::kHrmPath) {
            auto hrm = std::make_unique<CLteApcHrmClass>(Handle(), id_);
            fhc = std::make_unique<CLteFhcHrmClass>(Handle(), id_, hrm.get());
            item = std::move(hrm);
        } else {
            auto filter = std::make_unique<CLteApcFilterModeClass>(Handle(), id_);
            fhc = std::make_unique<CLteFhcFilterModeClass>(Handle(), id_, filter.get());
            item = std::move(filter);
        }
        testing_support::CapturedLog log;
        ASSERT_EQ(fhc->RunCalibration(false), 0u) << fhc->ErrorStatus().GetStatusText();
        // The driver's own lines: the item's steps once, the path flag once per sweep.
        const auto count = [&log](const std::string& text) {
            size_t n = 0;
            for (const auto& line : log.Lines()) {
                n += line.text.find(text) != std::string::npos;
            }
            return n;
        };
        const std::string driver = c.driver;
        EXPECT_EQ(count(driver + "::PopulateInitialValues()"), 1u);
        EXPECT_EQ(count(driver + "::WriteCalibrationData()"), 1u);
        EXPECT_EQ(count(driver + "::SetSignalPathFlag()"), 2u);
        const std::vector<std::string> sweep = {"VANTIX_LTE_FHC_CA_StartIteration_r", c.flag,
                                                "QUOR_ERf_FHC_CaMode_r",
                                                "VANTIX_LTE_FHC_CA_FetchResult_r"};
        EXPECT_EQ(SweepCalls(), Repeated(sweep, 2));
        const auto sweeps = quorsim::lte_fhc_ca::Sweeps(Id());
        ASSERT_EQ(sweeps.size(), 2u);
        for (const auto& s : sweeps) {
            EXPECT_EQ(s.rxSteps, 0u);
            EXPECT_EQ(s.pathMask, 0);
            EXPECT_EQ(s.txPath, c.path);
            EXPECT_EQ(s.timeoutMs, s.txSteps + 3000);
        }
        EXPECT_EQ(sweeps[0].band, 3);
        EXPECT_EQ(sweeps[1].band, 41);
        ExpectTxAtTruth(1.0, c.path, {&kBand3, &kBand41});
    }
}

// In a production run the AGC flag is set beside APC when the path drivers run after the main
// driver: they still sweep Tx only, without an Rx gain item, and reach the truth.
TEST_F(LteFhcPathTest, WithTheRxGainFlagSetThePathDriversStillSweepTxOnly) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    auto hrm = std::make_unique<CLteApcHrmClass>(Handle(), id_);
    CLteFhcHrmClass fhc(Handle(), id_, hrm.get());
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    const auto sweeps = quorsim::lte_fhc_ca::Sweeps(Id());
    ASSERT_EQ(sweeps.size(), 2u);
    for (const auto& sweep : sweeps) {
        EXPECT_EQ(sweep.rxSteps, 0u);
        EXPECT_EQ(sweep.txPath, quorsim::lte_tx::kHrmPath);
    }
    ExpectTxAtTruth(1.0, quorsim::lte_tx::kHrmPath, {&kBand3, &kBand41});
    // The main driver still needs its Rx gain item.
    auto tx = std::make_unique<CLteApcCaClass>(Handle(), id_);
    CLteFhcCaClass plain(Handle(), id_, nullptr, tx.get());
    EXPECT_EQ(plain.RunCalibration(false), 1u);
    EXPECT_EQ(plain.ErrorStatus().GetCode(), 3000);
}

// A failed path flag ends the sweep before its phone command.
TEST_F(LteFhcPathTest, AFailedHrmFlagEndsTheRunBeforeThePhoneCommand) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_SetHrmFlag_r";
    spec.handle = Id();
    spec.nthCall = 1;
    quorsim::failures::Inject(spec);
    CLteApcHrmClass item(Handle(), id_);
    CLteFhcHrmClass fhc(Handle(), id_, &item);
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(Sent("QUOR_ERf_FHC_CaMode_r"), 0u);
}

// A path driver built without its item refuses to run.
TEST_F(LteFhcPathTest, APathDriverWithoutItsItemIsRefused) {
    CLteFhcFilterModeClass fhc(Handle(), id_, nullptr);
    testing_support::CapturedLog log;
    EXPECT_NE(fhc.RunCalibration(false), 0u);
    EXPECT_EQ(fhc.ErrorStatus().GetCode(), 3000);
    bool named = false;
    for (const auto& line : log.Lines()) {
        named |= line.text.find(
                     "QUORCalibrationLibrary::CLteFhcFilterModeClass::"
                     "ParseCalibrationConfig() ") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
