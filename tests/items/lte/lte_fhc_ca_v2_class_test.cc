// The route-list CA generation's fast-hopping driver on the simulated bench: the CA V2 Rx gain
// and Tx power items calibrate bands 1 and 3 and the downlink-only band 29 of a generation-2
// phone whose routes have known truth, band combine on, through cables the library compensates.
// Band 1 has Tx routes 4 and 6 (several path kinds) and Rx route 40, band 3 Tx route 8, Rx
// type-1 route 20 and type-2 route 30, band 29 Rx type-1 route 50 and type-2 route 52 (its Tx
// borrowed from band 1). Every expected figure comes from the configuration text, the bench's
// settings and the routes' truth.

#include "items/lte/lte_fhc_ca_v2_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_ca_v2_class.h"
#include "items/lte/lte_apc_ca_v2_class.h"
#include "items/lte/lte_fhc_ca_v2_multi_port_class.h"
#include "lte_apc_ca_route_test_support.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/lte_fhc_ca_v2.h"
#include "quorsim/lte_rx.h"
#include "quorsim/mmrf_fhc_v7.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

struct RxBand {
    uint8_t index;
    uint16_t number;
    uint32_t lowKhz;
    uint32_t highKhz;
    std::vector<uint16_t> downlinks;
    std::vector<uint16_t> type1;
    std::vector<uint16_t> type2;
};
const RxBand kRx1{0, 1, 2110000, 2170000, {21200, 21400, 21600}, {40}, {}};
const RxBand kRx3{2, 3, 1805000, 1880000, {18100, 18425, 18750}, {20}, {30}};
const RxBand kRx29{28, 29, 717000, 728000, {7170, 7225, 7280}, {50}, {52}};
const RxBand* const kRxBands[] = {&kRx1, &kRx3, &kRx29};

constexpr uint16_t kBand3TxRoute = 8;
const std::vector<uint16_t> kBand3Subbands{17120, 17300, 17475, 17650, 17830};
constexpr int kRxPort = 2;
constexpr double kRxCableDb = 2.2;
constexpr double kRxdCableDb = 1.5;
constexpr uint32_t kTimeoutBaseMs = 10001;

bool Logged(const testing_support::CapturedLog& log, const std::string& text) {
    for (const auto& line : log.Lines()) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string Join(const std::vector<uint16_t>& values) {
    std::string text;
    for (size_t k = 0; k < values.size(); ++k) {
        text += (k == 0 ? "" : ",") + std::to_string(values[k]);
    }
    return text;
}

class LteFhcCaV2Test : public LteApcCaRouteTest {
  protected:
    void SetUp() override {
        LteApcCaRouteTest::SetUp();
        SetUpBench(kV2);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        SetLteItem(5, 1);  // the temperature information
        SetBandMap(kLteBandMapSupport, {kRx3.index, kRx29.index});
        PutU16(576 + 2 * kRx3.index, 3);
        PutU16(576 + 2 * kRx29.index, 29);
        // Band 3's Tx route in the second Tx row.
        PutRow(kV2.txRowsAt + kV2.txRowSize, kV2.txRoutesAt, {kBand3TxRoute});
        PutU16(kV2.txRowsAt + kV2.txRowSize + 2, 3);
        DescribeRxArea();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfTxRouteTruth tx = TxRoute(1.4, std::nullopt);
        tx.band = 3;
        tx.lowKhz = 1710000;
        tx.highKhz = 1785000;
        truth.mmrf.tx[{0, kBand3TxRoute}] = tx;
        int r = 0;
        for (const RxBand* band : kRxBands) {
            for (const auto* routes : {&band->type1, &band->type2}) {
                for (const uint16_t route : *routes) {
                    truth.mmrf.rx[{0, route}] = RxRoute(*band, route, r++);
                }
            }
        }
        quorsim::truth::Set(Id(), truth);
        UseBenchCables();
        UseCfg(V2Cfg());
        UseIni(V2Ini());
        quorsim::lte_fhc::SetSpecificSettings(Id(), quorsim::lte_fhc::SpecificSettings{});
        UseInstrument(1000, 1500, 1);
    }
    void UseInstrument(uint32_t maxTx, uint32_t maxRx, uint8_t bandCombine) {
        quorsim::mmrf_fhc_v7::InstrumentSettings settings;
        settings.maxTxSteps = maxTx;
        settings.maxRxSteps = maxRx;
        settings.bandCombine = bandCombine;
        settings.switchTime = 2;
        settings.txToRxSwitchTime = 2;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), settings);
    }
    // The route-list rows: Rx type-1 rows from 5,324 (180 bytes), type-2 from 11,624 (100);
    // every mode calibrated, the LPM gain-by-gain pairs (3, 3), (4, 4) and (5, 5).
    void DescribeRxArea() {
        for (size_t row = 0; row < 3; ++row) {
            const RxBand& band = *kRxBands[row];
            const auto fill = [&](size_t at, size_t routesAt, const std::vector<uint16_t>& routes) {
                Area()[at] = static_cast<uint8_t>(routes.size());
                PutU16(at + 2, band.number);
                for (size_t k = 0; k < routes.size(); ++k) {
                    PutU16(at + routesAt + 2 * k, routes[k]);
                }
            };
            fill(5324 + 180 * row, 36, band.type1);
            fill(11624 + 100 * row, 20, band.type2);
        }
        for (int m = 0; m < 6; ++m) {
            Area()[16648 + m] = 1;
            Area()[16654 + m] = m >= 3 ? 1 : 0;
            for (int j = 0; j < 6; ++j) {
                Area()[16660 + 6 * m + j] = 1;
            }
            for (int p = 0; p < 2; ++p) {
                Area()[16732 + 6 * p + m] = 1;
                Area()[16744 + 6 * p + m] = m >= 3 ? 1 : 0;
            }
            PutU16(16756 + 4 * m, 60 * 32);
            PutU16(16780 + 4 * m, 60 * 32);
        }
        for (int m = 3; m < 6; ++m) {
            Area()[16696 + 6 * m + m] = 1;
        }
    }
    static quorsim::MmrfRxRouteTruth RxRoute(const RxBand& band, uint16_t route, int r) {
        quorsim::MmrfRxRouteTruth truth;
        truth.band = band.number;
        truth.calIndex = route;
        truth.lowKhz = band.lowKhz;
        truth.highKhz = band.highKhz;
        truth.lossDb[0] = 1.1 + 0.4 * r;
        truth.lossDb[1] = 1.7 + 0.3 * r;
        truth.lossSlopeDbPerMHz = 0.01 * (r + 1);
        truth.rippleDb = 0.1;
        for (int n = 0; n < 6; ++n) {
            truth.gainStepDb[n] = 0.1 * ((n * 2 + r) % 5) - 0.2;
        }
        truth.lpmDeltaDb[0] = 6.0 + 0.5 * r;
        truth.lpmDeltaDb[1] = 5.5 + 0.5 * r;
        return truth;
    }
    // The main Rx cable on port 2, where the diversity path listens too; both compensated by
    // the library's tables. The Tx cable of the fixture serves every band.
    void UseBenchCables(double rxDb = kRxCableDb, double rxdDb = kRxdCableDb) {
        using quorsim::ports::kEveryCarkit;
        const auto kLte = quorsim::SimRat::kLte;
        const std::vector<quorsim::LossPoint> tx{{7000, kTxCableDb}, {20000, kTxCableDb}};
        const std::vector<quorsim::LossPoint> rx{{7000, rxDb}, {22000, rxDb}};
        const std::vector<quorsim::LossPoint> rxd{{7000, rxdDb}, {22000, rxdDb}};
        for (const RxBand* band : kRxBands) {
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
    static std::string V2Cfg(const std::string& fhc = "") {
        std::string text = Cfg();
        text.replace(text.find("LTE_BAND=1"), 10, "LTE_BAND=1,3,29");
        text += "[LTE RSSI/LNA table]\n";
        for (const RxBand* band : kRxBands) {
            const std::string b = "BAND" + std::to_string(band->number);
            text += b + "_MAX_RX_LOSS=12,12,12\n" + b + "_MIN_RX_LOSS=-12,-12,-12\n" + b +
                    "_MAX_NCCA_RX_LOSS=12,12,12\n" + b + "_MIN_NCCA_RX_LOSS=-12,-12,-12\n";
        }
        return text + "[LTE FHC]\n" + fhc;
    }
    static std::string Type1Section(const RxBand& band, size_t index, uint16_t route,
                                    const char* path) {
        const std::string b = "[LTE BAND" + std::to_string(band.number);
        std::string text =
            (index == 0 ? b + " " : b + " Route CA" + std::to_string(index - 1) + " ") + path +
            "]\nRoute=" + std::to_string(route) + "\nDL Frequency=" + Join(band.downlinks) + "\n";
        for (int m = 0; m < 6; ++m) {
            text += "RX loss hpm mode" + std::to_string(m) + "=0.5,0.5,0.5\n";
            text += "RX loss lpm mode" + std::to_string(m) + "=0.5,0.5,0.5\n";
        }
        return text;
    }
    static std::string Type2Section(const RxBand& band, size_t index, uint16_t route,
                                    const char* path) {
        std::string text = "[LTE BAND" + std::to_string(band.number) + " Route NCCA" +
                           std::to_string(index) + " " + path +
                           "]\nRoute=" + std::to_string(route) +
                           "\nDL Frequency=" + Join(band.downlinks) + "\n";
        for (int p = 0; p < 2; ++p) {
            for (int m = 0; m < 6; ++m) {
                for (const char* pm : {"hpm", "lpm"}) {
                    const std::string head = "RX srx path" + std::to_string(p);
                    text += head + " partial on loss for " + pm + " mode" + std::to_string(m) +
                            "=0.25,0.25,0.25\n";
                    for (int j = 0; j < 6; ++j) {
                        text += head + " gbg loss for " + pm + " mode" + std::to_string(m) + "," +
                                std::to_string(j) + "=0.25,0.25,0.25\n";
                    }
                }
            }
        }
        return text;
    }
    static std::string V2Ini() {
        std::string text = Ini(kRoutes);
        std::string band3 = Section(kBand3TxRoute, 0, 0, "", Join(kBand3Subbands));
        band3.replace(1, band3.find(']') - 1, CLteApcCaV2Class::RouteSectionName(3, 0, 0));
        text += band3;
        for (const RxBand* band : kRxBands) {
            for (const char* path : {"RX loss", "RXD loss"}) {
                for (size_t k = 0; k < band->type1.size(); ++k) {
                    text += Type1Section(*band, k, band->type1[k], path);
                }
                for (size_t k = 0; k < band->type2.size(); ++k) {
                    text += Type2Section(*band, k, band->type2[k], path);
                }
            }
        }
        return text;
    }

    template <typename Driver = CLteFhcCaV2Class>
    uint32_t RunV2() {
        CLteAgcCaV2Class rx(Handle(), id_, true);
        CLteApcCaV2Class tx(Handle(), id_);
        Driver fhc(Handle(), id_, &rx, &tx);
        const uint32_t result = fhc.RunCalibration(false);
        status_ = fhc.ErrorStatus().GetCode();
        text_ = fhc.ErrorStatus().GetStatusText();
        planTypes_.clear();
        records_.clear();
        for (const auto& record : fhc.Sequences()) {
            planTypes_.push_back(record->planType);
            records_.push_back(std::make_unique<FhcCaV2BandSequence>(*record));
        }
        return result;
    }

    double RxTruth(uint16_t route, int path, int powerMode, int mode, uint16_t dl) const {
        const quorsim::MmrfRxRouteTruth truth = quorsim::truth::Of(9).mmrf.rx.at({0, route});
        return 32.0 * quorsim::mmrf_truth::RxLossDb(truth, path, powerMode, mode, dl * 100u);
    }
    LteCaV2RouteBlock PhoneRxRoute(uint16_t route) {
        const auto block = quorsim::lte_rx::StoredCaV2Route(Id(), route);
        EXPECT_TRUE(block.has_value()) << "route " << route;
        return block.value_or(LteCaV2RouteBlock{});
    }
    // Every Rx route's tables against its truth; derived LPM gain-by-gain values take two
    // readings.
    void ExpectRxAtTruth(double tolerance) {
        for (const RxBand* band : kRxBands) {
            for (const uint16_t route : band->type1) {
                const LteCaV2RouteBlock block = PhoneRxRoute(route);
                for (size_t f = 0; f < 3; ++f) {
                    for (int pm = 0; pm < 2; ++pm) {
                        for (int m = 0; m < 6; ++m) {
                            SCOPED_TRACE(testing::Message() << "route " << route << " f " << f
                                                            << " pm " << pm << " m " << m);
                            const uint16_t dl = band->downlinks[f];
                            EXPECT_NEAR(block.type1.mainLoss[f][pm][m],
                                        RxTruth(route, 0, pm, m, dl), tolerance);
                            EXPECT_NEAR(block.type1.diversityLoss[f][pm][m],
                                        RxTruth(route, 1, pm, m, dl), tolerance);
                        }
                    }
                }
            }
            for (const uint16_t route : band->type2) {
                const LteCaV2RouteBlock block = PhoneRxRoute(route);
                for (size_t f = 0; f < 3; ++f) {
                    const uint16_t dl = band->downlinks[f];
                    for (int pm = 0; pm < 2; ++pm) {
                        for (int p = 0; p < 2; ++p) {
                            for (int i = 0; i < 6; ++i) {
                                SCOPED_TRACE(testing::Message()
                                             << "route " << route << " f " << f << " pm " << pm
                                             << " p " << p << " i " << i);
                                EXPECT_NEAR(block.type2.mainPartialOn[f][pm][p][i],
                                            RxTruth(route, 0, pm, i, dl), tolerance);
                                EXPECT_NEAR(block.type2.diversityPartialOn[f][pm][p][i],
                                            RxTruth(route, 1, pm, i, dl), tolerance);
                                for (int j = 0; j < 6; ++j) {
                                    const int own = p == 0 ? i : j;
                                    EXPECT_NEAR(block.type2.mainGainByGain[f][pm][p][i][j],
                                                RxTruth(route, 0, pm, own, dl),
                                                tolerance * (pm + 1))
                                        << j;
                                    EXPECT_NEAR(block.type2.diversityGainByGain[f][pm][p][i][j],
                                                RxTruth(route, 1, pm, own, dl),
                                                tolerance * (pm + 1))
                                        << j;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // Band 1's Tx tables of the fixture and band 3's route against their truth.
    void ExpectTxAtTruth(double tolerance) {
        ExpectEveryTableAtTruth(tolerance);
        const LteTxRouteTable table = PhoneTable(kBand3TxRoute, 0);
        const quorsim::MmrfTxRouteTruth truth = Truth(kBand3TxRoute);
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(table.paControl.paGain[level],
                        32.0 * quorsim::mmrf_truth::TxGainDb(truth, level, 0, 17475 * 100u),
                        tolerance)
                << "band 3 level " << level;
        }
    }
    std::vector<quorsim::lte_fhc_ca_v2::Command> Commands() {
        return quorsim::lte_fhc_ca_v2::Commands(Id());
    }
    static std::vector<std::vector<int>> HeaderBands(
        const std::vector<quorsim::lte_fhc_ca_v2::Command>& commands) {
        std::vector<std::vector<int>> bands;
        for (const auto& command : commands) {
            bands.push_back(command.headerBands);
        }
        return bands;
    }
    void UseNccaSeparate() {
        quorsim::lte_fhc::SpecificSettings settings;
        settings.nccaSeparate = 1;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    }

    int32_t status_ = 0;
    std::string text_;
    std::vector<uint8_t> planTypes_;
    std::vector<std::unique_ptr<FhcCaV2BandSequence>> records_;
};

// Bands 1 and 3 share an iteration (both below the support steps); band 29 runs alone with two
// band headers (band 1's borrowed Tx, its own Rx) and one band plan. Time-outs are 10,001 ms
// and the steps; the tables reach the truth.
TEST_F(LteFhcCaV2Test, BandsMergeIntoIterationsAndTheTablesReachTheTruth) {
    ASSERT_EQ(RunV2(), 0u) << text_;
    const auto commands = Commands();
    ASSERT_EQ(HeaderBands(commands), (std::vector<std::vector<int>>{{1, 3}, {1, 29}}));
    EXPECT_EQ(commands[0].bandPlans, 2u);
    EXPECT_EQ(commands[1].bandPlans, 1u);
    EXPECT_EQ(commands[1].rxOnly, 1);
    EXPECT_EQ(commands[0].rxOnly, 0);
    // Band 1: six tables of five sub-bands, 11 points each; band 3: one table.
    EXPECT_EQ(commands[0].txSteps, 7u * 5 * 11);
    EXPECT_EQ(commands[0].txEntries, 7u);
    EXPECT_EQ(commands[0].type1Entries, 2u);
    EXPECT_EQ(commands[0].type2Entries, 1u);
    EXPECT_EQ(commands[1].type1Entries, 1u);
    EXPECT_EQ(commands[1].type2Entries, 1u);
    // Type 1: 9 steps a sub-band; type 2: 18 partial-on, 36 pairs of 2 carriers, 3 LPM pairs
    // of 2 carriers, a sub-band; the item counts distinct gain-by-gain levels.
    EXPECT_EQ(commands[0].rxSteps, 3u * (9 + 9 + 18 + 72 + 6));
    // The items' step totals: Tx points, Rx 9 a type-1 sub-band, 18 + 6 + 3 a type-2 one.
    EXPECT_EQ(commands[0].timeoutMs, kTimeoutBaseMs + 7 * 5 * 11 + 3 * (9 + 9 + 27));
    EXPECT_EQ(Sent("QUOR_ERf_FHC_CaModeV2_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_LTE_FHC_CA_V2_StartIteration_r"), 2u);
    EXPECT_EQ(Sent("VANTIX_LTE_FHC_CA_V2_FetchResult_r"), 2u);
    EXPECT_EQ(planTypes_, (std::vector<uint8_t>{0, 0, 0}));
    // Results go to the record of their own band: band 29's record takes its Rx results and
    // none of the Tx reports its borrowed entry brought under band 1.
    ASSERT_EQ(records_.size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(records_[2]->type1ResultCount), 1u);
    EXPECT_EQ(static_cast<uint32_t>(records_[2]->txResultCount), 0u);
    EXPECT_EQ(static_cast<uint32_t>(records_[0]->txResultCount), 6u);
    ExpectRxAtTruth(1.0);
    ExpectTxAtTruth(1.0);
}

TEST_F(LteFhcCaV2Test, NoiseOnTheReadingsStaysWithinTheirScatter) {
    quorsim::rf::SetNoise({0.0, 0.0, 0.05, 0.0});
    ASSERT_EQ(RunV2(), 0u) << text_;
    ExpectRxAtTruth(3 * 32 * 0.05 * 4 + 2);
    ExpectTxAtTruth(3 * 32 * 0.05 * 4 + 2);
}

TEST_F(LteFhcCaV2Test, ALossierCompensatedCableLeavesTheTablesAtTheTruth) {
    UseBenchCables(5.5, 4.0);
    ASSERT_EQ(RunV2(), 0u) << text_;
    ExpectRxAtTruth(1.0);
    ExpectTxAtTruth(1.0);
}

// Without band combine every record is an iteration of its own.
TEST_F(LteFhcCaV2Test, WithoutBandCombineEachRecordRunsAlone) {
    UseInstrument(1000, 1500, 0);
    ASSERT_EQ(RunV2(), 0u) << text_;
    EXPECT_EQ(HeaderBands(Commands()), (std::vector<std::vector<int>>{{1}, {3}, {1, 29}}));
    ExpectRxAtTruth(1.0);
}

// An iteration's step totals must stay below the support steps: bands 1 (six tables of 55
// points) and 3 (one) share an iteration at 386 Tx steps, not at 385. At 60 Rx steps band 3's
// type-2 route (27 steps a sub-band) is a record of its own that alone passes the limit: it runs
// alone, the excess logged.
TEST_F(LteFhcCaV2Test, TheSupportStepsCloseIterationsAndALoneRecordPastThemRunsAlone) {
    struct Case {
        uint32_t maxTx;
        uint32_t maxRx;
        std::vector<std::vector<int>> headers;
        bool excessLogged;
    };
    const Case cases[] = {
        {386, 1500, {{1, 3}, {1, 29}}, false},
        {385, 1500, {{1}, {3}, {1, 29}}, false},
        {1000, 60, {{1, 3}, {3}, {1, 29}, {1, 29}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxTx << " " << c.maxRx);
        TearDown();
        SetUp();
        UseInstrument(c.maxTx, c.maxRx, 1);
        testing_support::CapturedLog log;
        ASSERT_EQ(RunV2(), 0u) << text_;
        EXPECT_EQ(HeaderBands(Commands()), c.headers);
        EXPECT_EQ(Logged(log, "alone exceeds the support steps"), c.excessLogged);
        ExpectRxAtTruth(1.0);
        ExpectTxAtTruth(1.0);
    }
}

// At 56 Tx steps band 1's six tables of 55 points are six Tx batches against one Rx group:
// five records borrow its first Rx step (dummy Rx) and get Tx results only. At 60 Rx steps
// bands 3 and 29 have two Rx groups (a type-1 route's 27 steps, a type-2 route's 81) against
// one Tx batch: their second record borrows a Tx step (dummy Tx) and gets Rx results only.
TEST_F(LteFhcCaV2Test, DummyRecordsGetOnlyTheirRealSidesResults) {
    UseInstrument(56, 60, 1);
    ASSERT_EQ(RunV2(), 0u) << text_;
    ASSERT_EQ(planTypes_, (std::vector<uint8_t>{0, 2, 2, 2, 2, 2, 0, 1, 0, 1}));
    for (size_t r = 1; r <= 5; ++r) {
        EXPECT_EQ(records_[r]->type1ResultCount, 0u) << r;
        EXPECT_EQ(records_[r]->type2ResultCount, 0u) << r;
        EXPECT_EQ(records_[r]->txResultCount, 1u) << r;
    }
    for (const size_t r : {7, 9}) {
        EXPECT_EQ(records_[r]->txResultCount, 0u) << r;
        EXPECT_EQ(records_[r]->type1ResultCount, 0u) << r;
        EXPECT_EQ(records_[r]->type2ResultCount, 1u) << r;
    }
    ExpectRxAtTruth(1.0);
    ExpectTxAtTruth(1.0);
}

// NCCA-separate: the merged iteration of bands 1 and 3 runs record by record. Band 1 lasts
// 330 / 5 + 5 x 2 + 2 = 78 units: Tx alone, then its type-1 chunk; band 3 Tx alone, its type-1
// chunk, then two commands for its type-2 entry, the second with the alternative Rx setting;
// band 29 the same without the Tx pass. The rebuilt confirms give the truth.
TEST_F(LteFhcCaV2Test, TheSeparateNccaSweepRunsTheSplitPassesAndRebuildsTheConfirm) {
    UseNccaSeparate();
    testing_support::CapturedLog log;
    ASSERT_EQ(RunV2(), 0u) << text_;
    const auto commands = Commands();
    ASSERT_EQ(HeaderBands(commands), (std::vector<std::vector<int>>{
                                         {1}, {1}, {3}, {3}, {3}, {3}, {1, 29}, {1, 29}, {1, 29}}));
    // Band 3: Tx only, Rx type 1 only, then the type-2 entry twice.
    EXPECT_EQ(commands[2].rxEnabled, 0);
    EXPECT_EQ(commands[2].type1Entries + commands[2].type2Entries, 0u);
    EXPECT_EQ(commands[2].txSteps, 5u * 11);
    EXPECT_EQ(commands[3].type1Entries, 1u);
    EXPECT_EQ(commands[3].txSteps, 5u);  // one point a sub-band
    EXPECT_EQ(commands[4].type2Entries, 1u);
    EXPECT_EQ(commands[4].type1Entries, 0u);
    EXPECT_EQ(commands[4].rxSettingInUse, 0u);
    EXPECT_NE(commands[5].rxSettingInUse, 0u);
    // Six distinct gain-by-gain levels spread over 1, 1, 3, 3, 5 and 5 items.
    EXPECT_EQ(commands[4].firstItemCount, 18u);
    // Band 29 has no Tx pass: its type-1 chunk, then its type-2 entry twice.
    EXPECT_EQ(commands[6].type1Entries, 1u);
    EXPECT_EQ(commands[7].type2Entries, 1u);
    // The split passes' time-out takes the support steps.
    for (const auto& command : commands) {
        EXPECT_EQ(command.timeoutMs, kTimeoutBaseMs + 1000 + 1500);
    }
    EXPECT_TRUE(Logged(log, "Re-arrange TX one-step part"));
    ExpectRxAtTruth(1.0);
    ExpectTxAtTruth(1.0);
}

// A phone that leaves an entry unanswered fails the run instead of keeping that route's
// initial values as calibrated.
TEST_F(LteFhcCaV2Test, AnUnansweredEntryFailsTheRun) {
    quorsim::lte_fhc_ca_v2::Faults faults;
    faults.dropLastType1Result = true;
    quorsim::lte_fhc_ca_v2::SetFaults(Id(), faults);
    EXPECT_EQ(RunV2(), 1u);
    EXPECT_EQ(status_, 4005);
    EXPECT_EQ(quorsim::lte_rx::StoredCaV2Route(Id(), 20), std::nullopt);
}

// An instrument that refuses a plan above its support steps fails the run of a record that
// alone passes them.
TEST_F(LteFhcCaV2Test, AnInstrumentRefusingALoneRecordOverItsStepsFailsTheRun) {
    quorsim::lte_fhc_ca_v2::Faults faults;
    faults.refuseAboveSupport = true;
    quorsim::lte_fhc_ca_v2::SetFaults(Id(), faults);
    UseInstrument(50, 1500, 1);
    EXPECT_EQ(RunV2(), 1u);
    EXPECT_NE(status_, 0);
}

// The user's support steps are taken as any count the items' 16-bit limits hold: with 0 every
// record runs alone, its excess logged; 65,536 is refused before any command.
TEST_F(LteFhcCaV2Test, TheUsersSupportStepsAreAnyCountOfSixteenBits) {
    UseCfg(V2Cfg("USE_USER_INSTRUMENT_CONFIG=1\nLTE_FHC_TX_Support_Step=0\n"));
    {
        testing_support::CapturedLog log;
        ASSERT_EQ(RunV2(), 0u) << text_;
        EXPECT_TRUE(Logged(log, "alone exceeds the support steps"));
        for (const auto& bands : HeaderBands(Commands())) {
            EXPECT_LE(bands.size(), 2u) << "one record, two headers for a downlink-only band";
        }
    }
    TearDown();
    SetUp();
    UseCfg(V2Cfg("USE_USER_INSTRUMENT_CONFIG=1\nLTE_FHC_RX_Support_Step=65536\n"));
    quorsim::journal::Clear();
    EXPECT_EQ(RunV2(), 1u);
    EXPECT_EQ(status_, 1002);
    EXPECT_NE(text_.find("Keyword:LTE_FHC_RX_Support_Step, value:65536"), std::string::npos)
        << text_;
    EXPECT_EQ(Sent("QUOR_ERf_FHC_CaModeV2_r"), 0u);
}

TEST_F(LteFhcCaV2Test, ABandWithMoreRxThanTxFrequenciesIsRefused) {
    // Band 3's Tx route table lists two sub-bands, its Rx routes three frequencies.
    std::string ini = V2Ini();
    const std::string list = Join(kBand3Subbands);
    ini.replace(ini.find(list), list.size(), "17120,17300");
    UseIni(ini);
    EXPECT_EQ(RunV2(), 1u);
    EXPECT_EQ(status_, 3000);
    EXPECT_NE(text_.find("ucRxCount > ucTxCount"), std::string::npos) << text_;
}

// Every phone command and instrument call of a good run, the split passes included, failed on
// its own at its own occurrence, fails the run.
// The sweep is split into shards, each failing its share of the calls, so that no one test
// replays the whole run a few hundred times.
constexpr size_t kSweepShards = 16;

class LteFhcCaV2SweepTest : public LteFhcCaV2Test, public ::testing::WithParamInterface<size_t> {};

TEST_P(LteFhcCaV2SweepTest, EachCallFailedOnItsOwnFailsTheRun) {
    ExpectEachFailedCallFailsTheRun(
        [this] {
            UseNccaSeparate();
            return RunV2();
        },
        [this] { return status_; }, 20, {GetParam(), kSweepShards});
}

INSTANTIATE_TEST_SUITE_P(Shards, LteFhcCaV2SweepTest, testing_support::SweepShards(kSweepShards));

// ---- The split of one record by its durations ----

// A driver run on records of band 3 with Rx type-1 entries of given durations (no Tx), the
// separate NCCA sweep on, switch time 2.
class ProbeV2Driver : public CLteFhcCaV2Class {
  public:
    using CLteFhcCaV2Class::CLteFhcCaV2Class;
    void RunRecord(const std::vector<uint8_t>& durations) {
        TesterPreSetting();
        m_switchTime = 2;
        m_txToRxTime = 2;
        m_times.nccaSeparate = 1;
        auto record = std::make_unique<FhcCaV2BandSequence>();
        std::memset(record.get(), 0, sizeof(FhcCaV2BandSequence));
        record->bandIndex = kRx3.index;
        record->driverByte = 1;
        record->rxHeader[0].band = 3;
        record->rxHeader[0].type1Count = static_cast<uint8_t>(durations.size());
        record->rxHeader[0].subbandCount = 1;
        record->instrumentBand = 3;
        record->instrumentSubbandCount = 1;
        LteFhcCaV2InstrumentSubband& part = record->instrumentSubband[0];
        part.dlFrequency = kRx3.downlinks[0];
        part.type1Count = static_cast<uint8_t>(durations.size());
        for (size_t i = 0; i < durations.size(); ++i) {
            record->type1Record[i].route = kRx3.type1[0];
            record->type1Record[i].band = 3;
            record->type1Record[i].dlFrequency[0] = kRx3.downlinks[0];
            part.type1[i].count = durations[i];
            record->rxStepCount = static_cast<uint16_t>(record->rxStepCount + durations[i]);
        }
        m_sequences.clear();
        m_sequences.push_back(std::move(record));
        ExecuteCalibrationPlan();
    }
};

// 30 + 2 + 30 + 2 + 20 = 84 units: Tx alone, then the chunks 30 + 30 and 20. Exactly 72 units
// run in one pass; 73 split into the Tx pass and one chunk.
TEST_F(LteFhcCaV2Test, TheRxType1PassCutsItsEntriesIntoChunksOf72Units) {
    struct Case {
        std::vector<uint8_t> durations;
        std::vector<uint32_t> type1PerCommand;
    };
    const Case cases[] = {
        {{30, 30, 20}, {0, 2, 1}},
        {{35, 35}, {2}},
        {{35, 36}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durations.size() << " " << int(c.durations[1]));
        TearDown();
        SetUp();
        ProbeV2Driver fhc(Handle(), id_, nullptr, nullptr);
        ASSERT_NO_THROW(fhc.RunRecord(c.durations)) << fhc.ErrorStatus().GetStatusText();
        std::vector<uint32_t> type1;
        for (const auto& command : Commands()) {
            type1.push_back(command.type1Entries);
        }
        EXPECT_EQ(type1, c.type1PerCommand);
        EXPECT_EQ(fhc.Sequences()[0]->type1ResultCount, c.durations.size());
    }
}

// ---- Separate instrument ports ----

// Bands 1 and 3 on Tx port 3 with RXD port 4, band 29 on Tx port 3 with RXD port 5: a main
// group of the three bands, a diversity group of bands 1 and 3, one of band 29.
class LteFhcCaV2MultiPortTest : public LteFhcCaV2Test {
  protected:
    static constexpr int kRxdPort = 4;
    static constexpr int kSecondRxdPort = 5;
    void SetUp() override {
        LteFhcCaV2Test::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        const auto kLte = quorsim::SimRat::kLte;
        const std::vector<quorsim::LossPoint> rxd{{7000, kRxdCableDb}, {22000, kRxdCableDb}};
        quorsim::ports::SetPort(kLte, kRx1.index, 1, RF_PORT_TYPE_RXD, kRxdPort);
        quorsim::ports::SetPort(kLte, kRx3.index, 1, RF_PORT_TYPE_RXD, kRxdPort);
        quorsim::ports::SetPort(kLte, kRx29.index, 1, RF_PORT_TYPE_RXD, kSecondRxdPort);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 2, {{7000, 60.0}, {22000, 60.0}});
        quorsim::rf::SetTrueLoss(Id(), kRxdPort, 2, rxd);
        quorsim::rf::SetTrueLoss(Id(), kSecondRxdPort, 2, rxd);
    }
};

TEST_F(LteFhcCaV2MultiPortTest, EachRecordRunsInItsMainAndDiversityGroups) {
    CLteAgcCaV2Class rx(Handle(), id_, true);
    CLteApcCaV2Class tx(Handle(), id_);
    CLteFhcCaV2MulitPortClass fhc(Handle(), id_, &rx, &tx);
    testing_support::CapturedLog log;
    ASSERT_EQ(fhc.RunCalibration(false), 0u) << fhc.ErrorStatus().GetStatusText();
    // Each group's pass is logged with its number and kind.
    EXPECT_TRUE(Logged(log, "CLteFhcCaV2MulitPortClass::Main(1) TX\\RX"));
    EXPECT_TRUE(Logged(log, "CLteFhcCaV2MulitPortClass::Div(2) TX\\RX"));
    EXPECT_TRUE(Logged(log, "CLteFhcCaV2MulitPortClass::Div(3) TX\\RX"));
    EXPECT_FALSE(Logged(log, "CLteFhcCaV2MulitPortClass::Main(2)"));
    const auto& groups = fhc.PortGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].bandIndices, (std::vector<uint8_t>{0, 2, 28}));
    EXPECT_EQ(groups[0].diversity, 0);
    EXPECT_EQ(groups[0].port, static_cast<uint32_t>(kTxPort));
    EXPECT_EQ(groups[1].bandIndices, (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(groups[1].diversity, 1);
    EXPECT_EQ(groups[1].port, static_cast<uint32_t>(kRxdPort));
    EXPECT_EQ(groups[2].bandIndices, (std::vector<uint8_t>{28}));
    EXPECT_EQ(groups[2].port, static_cast<uint32_t>(kSecondRxdPort));
    const auto commands = Commands();
    ASSERT_EQ(HeaderBands(commands),
              (std::vector<std::vector<int>>{{1, 3}, {1, 29}, {1, 3}, {1, 29}}));
    EXPECT_EQ(commands[0].diversity, 0);
    EXPECT_EQ(commands[1].diversity, 0);
    EXPECT_EQ(commands[2].diversity, 1);
    EXPECT_EQ(commands[3].diversity, 1);
    // The main pass's diversity antenna heard the cell through 60 dB: only the diversity
    // passes' halves reach the tables, and the Tx tables stay the main pass's.
    ExpectRxAtTruth(1.0);
    ExpectTxAtTruth(1.0);
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
