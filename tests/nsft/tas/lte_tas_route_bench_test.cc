// The route-aware traditional LTE TAS tests (TAS generations 3 and 4) on the bench. The phone
// reports band 3 with its first Tx compensation route 7 and Rx route 9. Generation 3 walks
// the TAS 2.0 states of band 3 (three states, mask 0b101); generation 4 walks the phone's UTAS
// list of band 3 (states 0 and 2) and connects the tester to the car kits the phone maps to
// each state on those routes: Tx 4 / Rx 5, 6 in state 0 and Tx 7 / Rx 8, 9 in state 2. What each
// row must read comes from the bench truth (each state's path error and gains on its car kit,
// the true and the compensated cable) and the CFG text, never from what was measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "nsft/tas/lte_tas_test_support.h"
#include "nsft/tas/lte_tas_v3_class.h"
#include "nsft/tas/lte_tas_v5_class.h"
#include "nsft/tas/tas_bench_phone.h"
#include "quorsim/mmrf_routes.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

constexpr double kUplinkDbm = 20.0;  // "Uplink Power (dBm)"
constexpr double kCellDbm = -55.0;   // "Downlink Power (dBm)"
constexpr uint16_t kTxRoute = 7, kRxRoute = 9;
constexpr int kBand3 = 2;  // band 3 in the instrument's LTE tables
constexpr size_t kMmrfItemSupportQueryUtasCfg = 30;

std::string Cfg(const std::string& common = "") {
    return "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\n" +
           common +
           "\n[LTE TAS Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(100Khz)=17475\n"
           "Downlink Frequency(100Khz)=18425\nUplink Power (dBm)=20\n"
           "Downlink Power (dBm)=-55\nMax TX Power (dBm)=22\nMin TX Power (dBm)=18\n";
}

// What differs between the two generations.
struct Generation {
    const char* name;
    std::function<std::unique_ptr<CLteTasClass>(IItemHandle*, uint32_t, const TasRunFlags&)> make;
    const char* txCall;
    const char* rxStartCall;
    const char* reportCall;
    // How the bench's journal names the Rx route of a mixed-Rx start (none: not journalled).
    const char* rxRouteField;
    const char* rxStartTimeout;  // the mixed-Rx start's time-out as the journal shows it
    // The car kits of state 0 and state 2: Tx, Rx main, Rx diversity.
    int carkits[2][3];
};

const Generation kV3{"V3",
                     [](IItemHandle* h, uint32_t id, const TasRunFlags& f) {
                         return std::make_unique<CLteTasV3Class>(h, id, f);
                     },
                     "QUOR_ERf_TxPusch_V2_r",
                     "QUOR_ERf_StartMixRx_CaMode_V3_r",
                     "QUOR_ERf_GetMixRxReport_CaMode_V3_r",
                     "route=9",
                     "timeout=5000",
                     {{4, 5, 6}, {4, 5, 6}}};
const Generation kV5{"V5",
                     [](IItemHandle* h, uint32_t id, const TasRunFlags& f) {
                         return std::make_unique<CLteTasV5Class>(h, id, f);
                     },
                     "QUOR_ERf_TxPusch_V5_r",
                     "QUOR_ERf_StartMixRx_CaMode_V5_r",
                     "QUOR_ERf_GetMixRxReport_CaMode_V5_r",
                     nullptr,
                     "timeout=10000",
                     {{4, 5, 6}, {7, 8, 9}}};

// A generation shows as its name in the test listing.
void PrintTo(const Generation& g, std::ostream* os) {
    *os << g.name;
}

// Per state: Tx error, main gain and diversity gain of the state's car kits.
struct StateTruth {
    double txError, mainGain, diversityGain;
};
constexpr StateTruth kState0{0.6, 1.0, -2.0};
constexpr StateTruth kState2{-1.5, -1.5, 2.5};

class LteTasRouteBenchTest : public TasBenchTest, public ::testing::WithParamInterface<Generation> {
  protected:
    void SetUp() override {
        TasBenchTest::SetUp();
        const Generation& g = GetParam();
        Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x30u << 2);
        // Band 3's car kits 4..9, each on its own port.
        for (int carkit = 7; carkit <= 9; ++carkit) {
            const int type = carkit - 7;
            quorsim::ports::SetPort(SimRat::kLte, kBand3, carkit, type, 11 + carkit);
            if (type == 2) {
                quorsim::ports::SetPort(SimRat::kLte, kBand3, carkit, 1, 11 + carkit);
            }
        }
        // A Tx car kit's cable carries the tester's downlink as well.
        quorsim::ports::SetPort(SimRat::kLte, kBand3, 4, 1, 15);
        quorsim::ports::SetPort(SimRat::kLte, kBand3, 7, 1, 18);
        // The generation-3 test asks the instrument for band 3's port of each direction.
        quorsim::ports::SetBandCarkit(SimRat::kLte, kBand3, 0, 4);
        quorsim::ports::SetBandCarkit(SimRat::kLte, kBand3, 1, 5);
        quorsim::ports::SetBandCarkit(SimRat::kLte, kBand3, 2, 6);
        Cables(4.0, 4.0);
        WriteRouteAreas(3);
        quorsim::mmrf_routes::RouteProfile profile = quorsim::mmrf_routes::Profile(Id());
        if (std::string(g.name) == "V5") {
            Phone().mmrf.items[kMmrfItemSupportQueryUtasCfg] = mmrf_testing::Capable(1);
            Phone().mmrf.items[kMmrfItemSupportMmCmrInfo] = mmrf_testing::Capable(1);
            MMRfUtasStateCfg utas{};
            utas.count = 2;
            utas.entries[0].band = 3;
            utas.entries[0].countA = 2;
            utas.entries[0].listA[0] = 0;
            utas.entries[0].listA[1] = 2;
            utas.entries[1].band = 1;  // the last entry's states are not mapped
            profile.utasStateCfg.assign(reinterpret_cast<const uint8_t*>(&utas),
                                        reinterpret_cast<const uint8_t*>(&utas) + sizeof utas);
            for (const int s : {0, 1}) {
                quorsim::mmrf_routes::TasStateCarkits kits;
                kits.tx.push_back({kTxRoute, 3, static_cast<uint8_t>(g.carkits[s][0]), 0});
                kits.rx.push_back({kRxRoute, 3, static_cast<uint8_t>(g.carkits[s][1]),
                                   static_cast<uint8_t>(g.carkits[s][2])});
                profile.tasCarkits[static_cast<uint8_t>(s * 2)] = kits;
            }
        } else {
            MMRfTasStateCfg cfg{};
            cfg.tasVersion = 2;
            cfg.count = 1;
            cfg.entries[0] = {3, 3, 0b101};
            profile.tasStateCfg.assign(reinterpret_cast<const uint8_t*>(&cfg),
                                       reinterpret_cast<const uint8_t*>(&cfg) + sizeof cfg);
        }
        quorsim::mmrf_routes::SetProfile(Id(), profile);
        handle_->ResetTargetInfo();
        SetTruth(kState0, kState2);
        // 200 bits a report: the counters pass 250 from the second report on.
        quorsim::NsftFaults faults;
        faults.mixRxBlocksPerReport = 200;
        quorsim::nsft::SetFaults(Id(), faults);
    }
    void TearDown() override {
        quorsim::nsft::SetFaults(Id(), {});
        TasBenchTest::TearDown();
    }

    // Every car-kit port of band 3 loses `trueDb`; the instrument compensates `compensatedDb`.
    void Cables(double trueDb, double compensatedDb) {
        UseCables(trueDb, compensatedDb);
        for (int carkit = 7; carkit <= 9; ++carkit) {
            const int type = carkit - 7;
            quorsim::rf::SetTrueLoss(Id(), 11 + carkit, type, {{17000, trueDb}});
        }
    }
    // Band 3's route lists in both generations' layouts of the LTE capability's CA area: the
    // generation-3 rows (all 25 name the band) and the generation-4 rows (one, then band 0).
    void WriteRouteAreas(uint16_t band, uint16_t txRoute = kTxRoute) {
        uint8_t* area = Phone().CaArea();
        const auto put16 = [area](size_t at, uint16_t v) { std::memcpy(area + at, &v, 2); };
        struct V3Layout {
            size_t rowSize, at, routesAt;
            uint16_t route;
        };
        for (const V3Layout& l :
             {V3Layout{516, 128, 100, txRoute}, V3Layout{804, 13028, 68, kRxRoute}}) {
            for (size_t row = 0; row < 25; ++row) {
                const size_t at = l.at + row * l.rowSize;
                area[at] = 1;
                put16(at + 2, band);
                put16(at + l.routesAt, l.route);
            }
        }
        put16(100, band);
        put16(102, txRoute);
        put16(3700, band);
        put16(3702, kRxRoute);
    }
    // The truth of each state on its car kits; any other car kit of band 3 reads 5 dB off, so
    // a port on a car kit the phone did not map shows.
    void SetTruth(const StateTruth& s0, const StateTruth& s2) {
        const Generation& g = GetParam();
        for (int state = 0; state <= 2; state += 2) {
            const StateTruth& t = state == 0 ? s0 : s2;
            const int* kits = g.carkits[state / 2];
            for (int carkit = 4; carkit <= 9; ++carkit) {
                quorsim::TasPathTruth truth;
                truth.txErrorDb = carkit == kits[0] ? t.txError : 5.0;
                truth.mainGainDb = carkit == kits[1] ? t.mainGain : 5.0;
                truth.diversityGainDb = carkit == kits[2] ? t.diversityGain : 5.0;
                quorsim::tas::SetPathTruth(Id(), SimRat::kLte, 3, state, carkit, truth);
            }
        }
    }
    uint32_t RunTas(int32_t* code = nullptr) {
        test.reset();
        TasRunFlags flags;
        flags.tx = flags.rx = true;
        test = GetParam().make(Handle(), static_cast<uint32_t>(Id()), flags);
        const uint32_t result = test->Run();
        if (code != nullptr) {
            *code = result == 0 ? 0 : static_cast<ITasInterface&>(*test).ErrorStatus().GetCode();
        }
        return result;
    }
    const LteTasCheckRow* Row(const char* name, unsigned state) const {
        return FindStateRow(test->CheckRows(), name, state);
    }
    void ExpectRowsReadTheTruth(double tolerance) {
        struct Want {
            const char* name;
            unsigned state;
            double value;
        };
        const Want wants[] = {
            {"TX Power", 0, kUplinkDbm + kState0.txError},
            {"TX Power", 2, kUplinkDbm + kState2.txError},
            {"PRxRSSI", 0, kCellDbm + kState0.mainGain},
            {"PRxRSSI", 2, kCellDbm + kState2.mainGain},
            {"DRxRSSI", 0, kCellDbm + kState0.diversityGain},
            {"DRxRSSI", 2, kCellDbm + kState2.diversityGain},
        };
        for (const Want& w : wants) {
            const LteTasCheckRow* r = Row(w.name, w.state);
            ASSERT_NE(r, nullptr) << w.name << " state " << w.state;
            EXPECT_NEAR(r->value, w.value, tolerance) << w.name << " state " << w.state;
        }
    }
    // The journal fields of every call of `function`.
    std::vector<std::string> FieldsOf(const char* function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                fields.push_back(e.fields);
            }
        }
        return fields;
    }

    std::unique_ptr<CLteTasClass> test;
};

TEST_P(LteTasRouteBenchTest, WalksTheStatesOnTheRoutesAndReadsTheTruth) {
    const Generation& g = GetParam();
    UseCfg(Cfg());
    int32_t code = -1;
    const uint32_t rr = RunTas(&code);
    ASSERT_EQ(rr, 0u) << code;
    ExpectRowsReadTheTruth(0.06);
    EXPECT_EQ(test->CheckRows().size(), 6u);
    for (const LteTasCheckRow& r : test->CheckRows()) {
        EXPECT_FALSE(r.failed) << r.header << " " << r.name;
    }
    // One PUSCH per state on the band's first Tx route, one mixed-Rx start per state and path
    // on its first Rx route.
    const std::vector<std::string> tx = FieldsOf(g.txCall);
    ASSERT_EQ(tx.size(), 2u);
    for (const std::string& f : tx) {
        EXPECT_NE(f.find("route=7"), std::string::npos) << f;
        EXPECT_NE(f.find("band=3"), std::string::npos) << f;
        EXPECT_NE(f.find("power=5120"), std::string::npos) << f;  // 20 dBm x 256
        EXPECT_NE(f.find("timeout=5000"), std::string::npos) << f;
    }
    const std::vector<std::string> rx = FieldsOf(g.rxStartCall);
    ASSERT_EQ(rx.size(), 4u);
    for (const std::string& f : rx) {
        EXPECT_NE(f.find("band=3"), std::string::npos) << f;
        EXPECT_NE(f.find("dl=18425"), std::string::npos) << f;
        EXPECT_NE(f.find(g.rxStartTimeout), std::string::npos) << f;
        if (g.rxRouteField != nullptr) {
            EXPECT_NE(f.find(g.rxRouteField), std::string::npos) << f;
        }
    }
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_r"), 0u);
    EXPECT_EQ(Sent(g.reportCall), 2u * 2u * 2u);  // 2 states x 2 paths x 2 reports
}

TEST_P(LteTasRouteBenchTest, NoiseOnALossyCompensatedCableStillReadsTheTruth) {
    Cables(9.0, 9.0);
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.02;
    noise.rxLevelDb = 0.02;
    quorsim::rf::SetNoise(noise);
    UseCfg(Cfg());
    int32_t code = -1;
    ASSERT_EQ(RunTas(&code), 0u) << code;
    ExpectRowsReadTheTruth(0.15);
}

TEST_P(LteTasRouteBenchTest, ACableLossierThanCompensatedFailsTheLowState) {
    Cables(6.0, 4.0);
    UseCfg(Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4000);
    // 20.6 - 2 = 18.6 passes 18..22; 18.5 - 2 = 16.5 fails.
    const LteTasCheckRow* tx0 = Row("TX Power", 0);
    const LteTasCheckRow* tx2 = Row("TX Power", 2);
    ASSERT_TRUE(tx0 && tx2);
    EXPECT_NEAR(tx0->value, kUplinkDbm + kState0.txError - 2.0, 0.06);
    EXPECT_NEAR(tx2->value, kUplinkDbm + kState2.txError - 2.0, 0.06);
    EXPECT_FALSE(tx0->failed);
    EXPECT_TRUE(tx2->failed);
}

TEST_P(LteTasRouteBenchTest, PerCaseModeStopsAtTheFirstFailingState) {
    SetTruth({-3.0, kState0.mainGain, kState0.diversityGain}, kState2);
    UseCfg(Cfg("Check Result Per Test Case=1\n"));
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(Sent(GetParam().txCall), 1u);
    EXPECT_EQ(Sent(GetParam().rxStartCall), 0u);
    ASSERT_EQ(test->CheckRows().size(), 1u);
    EXPECT_TRUE(test->CheckRows()[0].failed);
}

TEST_P(LteTasRouteBenchTest, CountersThatNeverPassGive4012) {
    quorsim::NsftFaults faults;
    faults.mixRxCountsStuck = true;
    quorsim::nsft::SetFaults(Id(), faults);
    UseCfg(Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4012);
    EXPECT_EQ(Sent(GetParam().reportCall), 10u);
}

// A route list naming a band the phone does not list cannot be built.
TEST_P(LteTasRouteBenchTest, ARouteListThatCannotBeBuiltGives4005) {
    testing_support::CapturedLog log;
    WriteRouteAreas(7);
    handle_->ResetTargetInfo();
    UseCfg(Cfg());
    int32_t code = -1;
    EXPECT_EQ(RunTas(&code), 1u);
    EXPECT_EQ(code, 4005);
    EXPECT_EQ(static_cast<ITasInterface&>(*test).ErrorStatus().GetDetail(),
              std::string("Get Tx test path table failed"));
    EXPECT_EQ(Sent(GetParam().txCall), 0u);
    // The failure's two lines name the generation's own class.
    const std::string cls = std::string("CLteTas") + GetParam().name + "Class";
    const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
    const auto count = [&lines](const std::string& part) {
        size_t n = 0;
        for (const std::string& line : lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count(cls + "::ParseTrxCaInfoForTxRoute() Get TX compensation route list V3 failed."),
              1u);
    EXPECT_EQ(count("QUORCalibrationLibrary::" + cls + "::ParseTrxCaInfoForTxRoute() "), 1u);
    EXPECT_EQ(count(cls + "::ParseTrxCaInfo()"), 1u) << "the reading's headline";
}

// Generation 4 looks a route up in the car-kit tables, which hold routes 0 to 299, and refuses
// one beyond them; generation 3 connects the tester by band and sends the route as it is.
TEST_P(LteTasRouteBenchTest, ARouteBeyondTheCarkitTablesIsRefusedByGeneration4) {
    if (std::string(GetParam().name) == "V3") {
        WriteRouteAreas(3, 300);
        handle_->ResetTargetInfo();
        UseCfg(Cfg());
        int32_t code = -1;
        RunTas(&code);
        EXPECT_NE(code, 3000);
        const std::vector<std::string> tx = FieldsOf(GetParam().txCall);
        ASSERT_FALSE(tx.empty());
        EXPECT_NE(tx[0].find("route=300"), std::string::npos) << tx[0];
        return;
    }
    // The phone maps both routes to the states' Tx car kits.
    quorsim::mmrf_routes::RouteProfile profile = quorsim::mmrf_routes::Profile(Id());
    for (const int s : {0, 1}) {
        for (const uint16_t route : {299, 300}) {
            profile.tasCarkits[static_cast<uint8_t>(s * 2)].tx.push_back(
                {route, 3, static_cast<uint8_t>(GetParam().carkits[s][0]), 0});
        }
    }
    quorsim::mmrf_routes::SetProfile(Id(), profile);
    testing_support::CapturedLog log;
    for (const uint16_t route : {299, 300}) {
        SCOPED_TRACE(route);
        WriteRouteAreas(3, route);
        handle_->ResetTargetInfo();
        UseCfg(Cfg());
        quorsim::journal::Clear();
        int32_t code = -1;
        const uint32_t result = RunTas(&code);
        if (route < 300) {
            EXPECT_EQ(result, 0u) << code;
            EXPECT_EQ(Sent(GetParam().txCall), 2u);
        } else {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(code, 3000);
            EXPECT_EQ(Sent(GetParam().txCall), 0u);
            const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
            const auto has = [&lines](const std::string& part) {
                return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
                    return line.find(part) != std::string::npos;
                });
            };
            EXPECT_TRUE(
                has("CLteTasV5Class::SetUpInstrumentTxPortSetting(): Index will exceed "
                    "the range of array..."));
            EXPECT_TRUE(
                has("QUORCalibrationLibrary::CLteTasV5Class::SetUpInstrumentTxPortSetting() "));
        }
    }
}

// Each port setting logs its headline before the band, route and car kit it switches to.
TEST_P(LteTasRouteBenchTest, PortSettingsLogTheirHeadlineFirst) {
    testing_support::CapturedLog log;
    UseCfg(Cfg());
    int32_t code = -1;
    ASSERT_EQ(RunTas(&code), 0u) << code;
    const std::vector<std::string> lines = log.TextsOf(static_cast<uint32_t>(Id()));
    const auto at = [&lines](const std::string& part) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(part) != std::string::npos)
                return i;
        }
        return lines.size();
    };
    const size_t txHead = at("CLteTasClass::SetUpInstrumentTxPortSetting()");
    ASSERT_LT(txHead, lines.size());
    if (std::string(GetParam().name) == "V5") {
        const size_t txPort =
            at("CLteTasV5Class::SetUpInstrumentTxPortSetting() band = 3, tx "
               "comp_route = 7, tx carkit = ");
        ASSERT_LT(txPort, lines.size());
        EXPECT_LT(txHead, txPort);
        const size_t rxHead = at("CLteTasV5Class::SetUpInstrumentRxPortSetting()");
        const size_t rxPort =
            at("CLteTasV5Class::SetUpInstrumentRxPortSetting() band = 3, rx "
               "comp_route = ");
        ASSERT_LT(rxPort, lines.size());
        EXPECT_LT(rxHead, rxPort);
    }
}

TEST_P(LteTasRouteBenchTest, EachCallOfAPassingRunFailedAloneFailsIt) {
    UseCfg(Cfg());
    ExpectEachCallFailsTheTest(
        Id(), [&] { test.reset(); }, [&](int32_t* code) { return RunTas(code); });
}

INSTANTIATE_TEST_SUITE_P(Generations, LteTasRouteBenchTest, ::testing::Values(kV3, kV5),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
