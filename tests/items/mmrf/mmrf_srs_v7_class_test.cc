// The V7 SRS Tx compensation item through the V7 SRS driver on the bench: the compensations it
// stores against the phone's truth (quiet, noisy, over a lossy compensated cable), what the
// phone holds and transmits after the NVRAM write, the calibration-data file round trip, the
// bypassed and multi-port carkits, the initial values and phone counts it refuses, the limits
// that fail it, and each phone or instrument call failing on its own.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#include "../../target/mmrf_test_phone.h"
#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/mmrf/mmrf_srs_apc_v7_class.h"
#include "items/mmrf/mmrf_srs_fhc_v7_class.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_srs_v7.h"
#include "quorsim/mmrf_truth.h"
#include "support/each_call_fails.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

constexpr uint16_t kRoute1 = 10;  // band 1
constexpr uint16_t kRoute3 = 12;  // band 3
constexpr uint8_t kDefault1 = 1;  // the routes' default carkits (the phone's Tx carkit map)
constexpr uint8_t kDefault3 = 4;
constexpr double kPrf1 = 10.0;  // configured
constexpr double kPrf3 = 17.0;  // the default
const uint32_t kFrequencies1[] = {1922000, 1950000, 1978000};
const uint32_t kFrequencies3[] = {1712000, 1747500};

class MmrfSrsV7Test : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
        Phone().lteTables.txRoutes = {{1, kRoute1, 1, 0, {10000, 0, 0, 0}},
                                      {3, kRoute3, 1, 0, {10000, 0, 0, 0}}};
        Phone().carkits.lteTx = {{kRoute1, 1, kDefault1, 0}, {kRoute3, 3, kDefault3, 0}};
        for (uint16_t band : {1, 3}) {
            for (int carkit = 0; carkit < 14; ++carkit) {
                quorsim::ports::SetPort(quorsim::SimRat::kLte, band, carkit, RF_PORT_TYPE_TX, 1);
            }
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        // Band 1: three carkits with slopes over the band; band 3: its default carkit, one
        // more and carkit 12, which has no compensation row.
        truth.mmrf.tx[{0, kRoute1}] =
            Route(1, 1920000, 1980000,
                  {{0, 7, -1.2, 0.01}, {kDefault1, 8, 0.4, 0.0}, {2, 9, 1.1, -0.02}});
        truth.mmrf.tx[{0, kRoute3}] = Route(
            3, 1710000, 1785000, {{kDefault3, 1, -0.6, 0.0}, {5, 2, 2.2, 0.005}, {12, 3, 0.3, 0}});
        quorsim::truth::Set(Id(), truth);
        UseCfg(kCfg);
        UseInitialValues(kInitial);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    }

    static constexpr const char* kCfg =
        "[LTE Common]\nLTE_BAND=1,3\n[LTE SRS table]\nBAND1_cid10_prf=10\n";
    static constexpr const char* kInitial =
        "[LTE BAND1 CID10 SRS]\nMax_Pwr=23\nFrequency=1922000,1950000,1978000\n"
        "SRS_compensation_low_channel=0,0,0.5,0,0,0,0,0,0,0,0,0\n"
        "[LTE BAND3 CID12 SRS]\nMax_Pwr=29\nFrequency=1712000,1747500,0\n"
        "SRS_compensation_low_channel=0,0,0,0,0,0,0.25,0,0,0,0,0\n";

    static quorsim::MmrfTxRouteTruth Route(uint16_t band, uint32_t low, uint32_t high,
                                           std::vector<quorsim::MmrfSrsCarkitTruth> carkits) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band;
        route.lowKhz = low;
        route.highKhz = high;
        route.bandwidthsKhz = {10000};
        route.saturationDbm = 30.0;
        route.srsCarkits = std::move(carkits);
        return route;
    }
    void UseInitialValues(const std::string& text) {
        const std::string path = folder_.File("initial.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    void UseCable(double lossDb) {
        for (uint16_t band : {1, 3}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, 0,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, lossDb}, {20000, lossDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, lossDb}, {20000, lossDb}});
    }
    uint32_t Run(CMmrfApcSrsV7Class& item, std::vector<SrsCalPlanV7>* plans = nullptr) {
        CMmrfFhcSrsV7Class driver(Handle(), Id(), 0, &item, true);
        const uint32_t result = driver.RunCalibration(false);
        status_ = driver.ErrorStatus();
        if (plans != nullptr) {
            *plans = driver.Plans();
        }
        return result;
    }
    double Offset(uint16_t route, uint8_t carkit, uint32_t frequency) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        return quorsim::mmrf_truth::SrsOffsetDb(truth.mmrf.tx.at({0, route}), carkit, frequency);
    }
    const SrsTxCompRecord& RecordOf(const CMmrfApcSrsV7Class& item, uint16_t route) {
        for (const SrsTxCompRecord& record : item.Records()) {
            if (record.route == route) {
                return record;
            }
        }
        ADD_FAILURE() << "no record of route " << route;
        static const SrsTxCompRecord kNone{};
        return kNone;
    }
    // Every stored compensation of a route's carkits against the truth: how far the carkit's
    // SRS lies below the default carkit's, truncated to 1/32 dB.
    void ExpectStoredTruth(const CMmrfApcSrsV7Class& item, uint16_t route, uint8_t defaultCarkit,
                           std::vector<uint8_t> carkits, const uint32_t* frequencies, size_t count,
                           double slack) {
        SCOPED_TRACE("route " + std::to_string(route));
        const SrsTxCompRecord& record = RecordOf(item, route);
        for (const uint8_t k : carkits) {
            for (size_t f = 0; f < count; ++f) {
                const double difference =
                    Offset(route, defaultCarkit, frequencies[f]) - Offset(route, k, frequencies[f]);
                EXPECT_NEAR(record.compensation[k][f], 32.0 * difference, 1.0 + slack)
                    << "carkit " << int{k} << " frequency " << frequencies[f];
            }
        }
    }

    // The stored compensations of both routes against the truth, quiet, noisy and over a lossy
    // compensated cable; the instrument read each carkit at the Prf plus its offset.
    void ExpectStoredTruthQuietNoisyAndOverACompensatedCable(uint16_t route1, uint16_t route3) {
        struct Case {
            const char* name;
            double noiseDb;
            double cableDb;
            double slack;  // steps beyond truncation
        };
        for (const Case& c : {Case{"quiet", 0.0, 0.0, 0.0}, Case{"noisy", 0.005, 0.0, 1.0},
                              Case{"lossy compensated cable", 0.0, 6.0, 0.0}}) {
            SCOPED_TRACE(c.name);
            quorsim::NoiseSigma noise;
            noise.powerDb = c.noiseDb;
            quorsim::rf::SetNoise(noise);
            if (c.cableDb != 0.0) {
                UseCable(c.cableDb);
            }
            CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
            std::vector<SrsCalPlanV7> plans;
            ASSERT_EQ(Run(item, &plans), 0u) << status_.GetDetail();
            ExpectStoredTruth(item, route1, kDefault1, {0, kDefault1, 2}, kFrequencies1, 3,
                              c.slack);
            ExpectStoredTruth(item, route3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, c.slack);
            // The instrument read each carkit's SRS at the Prf plus its offset: the cable's loss
            // is compensated.
            ASSERT_EQ(plans.size(), 2u);
            for (const SrsCalPlanV7& plan : plans) {
                const double prf = plan.request.route == route1 ? kPrf1 : kPrf3;
                EXPECT_EQ(plan.request.prf, prf * 32);
                for (size_t f = 0; f < plan.request.frequencyCount; ++f) {
                    for (size_t k = 0; k < plan.request.carkitCount; ++k) {
                        EXPECT_NEAR(plan.measuredPower[f][k],
                                    prf + Offset(plan.request.route, plan.request.carkit[k],
                                                 plan.request.frequency[f]),
                                    0.001 + 5 * c.noiseDb);
                    }
                }
            }
            // Carkit 12 is measured but has no row; the third frequency row of band 3 is unused.
            EXPECT_EQ(plans[1].request.carkitCount, 3u);
            EXPECT_EQ(plans[1].request.frequencyCount, 2u);
            EXPECT_EQ(plans[1].request.frequency[2], 0u) << "band 1's third frequency carried over";
            EXPECT_EQ(plans[1].measuredPower[2][0], 0.0);
        }
        quorsim::rf::SetNoise({});
    }

    struct FailedCall {
        const char* function;
        int32_t code;
    };
    // Each phone and instrument call of a good run, failed on its own, fails the run; `more`
    // are the calls of the phone's generation.
    void ExpectEachCallFailingOnItsOwnFailsTheRun(const std::vector<FailedCall>& more = {}) {
        std::vector<FailedCall> cases = {
            {"VANTIX_LTE_FHC_CA_GET_SpecificSettings_r", 5011},
            {"VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r", 5011},
            {"QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r", 4001},
            {"VANTIX_LTE_FHC_PreSetting_r", 5011},
            {"VANTIX_EN_FHC_SRS_V7_StartIteration_r", 5011},
            {"QUOR_MMRf_EnSrsTxCal_V7_r", 4001},
            {"VANTIX_EN_FHC_SRS_V7_FetchResult_r", 5011},
            {"QUOR_MMRf_EnSetSrsTxCal_V7_DQ_cnt_r", 4001},
        };
        cases.insert(cases.end(), more.begin(), more.end());
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.times = 0;
        // A fresh handle: the phone's dynamic configuration is asked once per handle.
        sweep.reset = [this] {
            TearDown();
            SetUp();
        };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            const FailedCall& c = testing_support::CaseOf(cases, call);
            CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
            EXPECT_EQ(Run(item), 1u);
            EXPECT_EQ(status_.GetCode(), c.code);
            if (c.code == 4001) {
                EXPECT_NE(std::string(status_.GetDetail()).find(c.function), std::string::npos)
                    << status_.GetDetail();
            }
        };
        testing_support::ExpectEachCallFails(testing_support::FirstCallsOf(cases), sweep);
    }

    CQuorErrorStatus status_;
};

TEST_F(MmrfSrsV7Test, StoredCompensationsEqualTheTruthQuietNoisyAndOverACompensatedCable) {
    ExpectStoredTruthQuietNoisyAndOverACompensatedCable(kRoute1, kRoute3);
}

// A later round of another band switches to that band's Tx port and takes its cable loss.
TEST_F(MmrfSrsV7Test, ARoundOfAnotherBandTakesItsOwnTxPortAndCableLoss) {
    // Band 3 lies on port 2 behind a 6 dB cable the instrument knows; band 1 on port 1.
    for (int carkit = 0; carkit < 14; ++carkit) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 3, carkit, RF_PORT_TYPE_TX, 2);
    }
    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 3, 0, quorsim::ports::kEveryCarkit,
                                {{17000, 6.0}, {20000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 2, 0, {{17000, 6.0}, {20000, 6.0}});
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    std::vector<SrsCalPlanV7> plans;
    ASSERT_EQ(Run(item, &plans), 0u) << status_.GetDetail();
    EXPECT_EQ(quorsim::mmrf_srs_v7::Rounds(Id()).size(), 2u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_SwitchRfPort_r", Id()), 2u);
    const auto last = quorsim::ports::LastSwitch(Id(), quorsim::SimRat::kLte);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->port, 2);
    ASSERT_EQ(plans.size(), 2u);
    for (size_t f = 0; f < 2; ++f) {
        EXPECT_NEAR(plans[1].measuredPower[f][0],
                    kPrf3 + Offset(kRoute3, kDefault3, kFrequencies3[f]), 0.001);
    }
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_NEAR(plans[0].measuredPower[f][0],
                    kPrf1 + Offset(kRoute1, plans[0].request.carkit[0], kFrequencies1[f]), 0.001);
    }
}

TEST_F(MmrfSrsV7Test, AfterTheWriteThePhoneHoldsTheRecordsAndSendsEveryCarkitAsTheDefault) {
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    EXPECT_EQ(quorsim::mmrf_srs_v7::NvramWrites(Id()), (std::vector<uint16_t>{2}));
    for (const SrsTxCompRecord& record : item.Records()) {
        SCOPED_TRACE(record.route);
        const auto held = quorsim::mmrf_srs_v7::Held(Id(), 0, record.route);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->band, record.band);
        for (size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(held->frequencyKhz[f], record.frequency[f]);
            for (size_t k = 0; k < 12; ++k) {
                EXPECT_EQ(held->compensation[k][f], record.compensation[k][f]);
            }
        }
    }
    EXPECT_EQ(quorsim::mmrf_srs_v7::Held(Id(), 0, kRoute1)->maxPower, 23 * 32);
    // What the initial values said and no evaluation touched stays: band 3 has no carkit 6.
    EXPECT_EQ(RecordOf(item, kRoute3).compensation[6][0], 8);
    for (const uint32_t f : kFrequencies1) {
        for (const uint8_t k : {0, 1, 2}) {
            const auto output =
                quorsim::mmrf_srs_v7::HeldSrsOutputDbm(Id(), 0, kRoute1, k, f, kPrf1);
            ASSERT_TRUE(output.has_value());
            EXPECT_NEAR(*output, kPrf1 + Offset(kRoute1, kDefault1, f), 1.0 / 32) << int{k};
        }
    }
}

TEST_F(MmrfSrsV7Test, TheDumpReadBackGivesTheSameRecords) {
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    TIniFile* result = handle_->GetCalibrationResult();
    EXPECT_EQ(result->ReadString("LTE BAND1 CID10 SRS", "Frequency", ""),
              "1922000,1950000,1978000");
    EXPECT_EQ(result->ReadString("LTE BAND3 CID12 SRS", "Frequency", ""), "1712000,1747500,0");
    EXPECT_EQ(result->ReadInteger("LTE BAND1 CID10 SRS", "Max_Pwr", 0), 23);
    EXPECT_EQ(result->ReadInteger("LTE BAND1 CID10 SRS", "Calibration Idx", 0), kRoute1);
    EXPECT_EQ(result->ReadInteger("LTE BAND3 CID12 SRS", "Max_Pwr", 0), 29);
    // Twelve values of five decimals; band 3's carkit 6 keeps its initial 0.25 dB, carkit 11
    // nothing.
    const std::string low =
        result->ReadString("LTE BAND3 CID12 SRS", "SRS_compensation_low_channel", "");
    std::vector<std::string> values;
    for (size_t at = 0; at <= low.size();) {
        const size_t comma = std::min(low.find(',', at), low.size());
        values.push_back(low.substr(at, comma - at));
        at = comma + 1;
    }
    ASSERT_EQ(values.size(), 12u) << low;
    EXPECT_EQ(values[6], "0.25000");
    EXPECT_EQ(values[11], "0.00000");
    ASSERT_GE(result->SaveFileA(folder_.File("dump.ini").c_str()), 0);
    handle_->SetIni(std::make_unique<TIniFile>(folder_.File("dump.ini").c_str()));
    ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);

    CMmrfApcSrsV7Class again(Handle(), Id(), 0, true);
    again.ParseCalibrationConfig();
    again.PopulateInitialValues();
    ASSERT_EQ(again.Records().size(), item.Records().size());
    for (size_t i = 0; i < item.Records().size(); ++i) {
        EXPECT_EQ(std::memcmp(&again.Records()[i], &item.Records()[i], sizeof(SrsTxCompRecord)), 0)
            << i;
    }
}

// The item's and the driver's operations log their entry lines under the class name alone;
// the item's helpers that have no entry line log none.
TEST_F(MmrfSrsV7Test, TheItemsOperationsLogTheirEntryLinesUnderTheClassName) {
    testing_support::CapturedLog log;
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    const std::vector<std::string> texts = log.TextsOf(Id());
    const auto count = [&](const std::string& text) {
        return std::count(texts.begin(), texts.end(), text);
    };
    for (const char* line :
         {"CMmrfApcSrsV7Class::ParseCalibrationConfig ()",
          "CMmrfApcSrsV7Class::PreInitCaRouteInformation ()",
          "CMmrfApcSrsV7Class::GetSrsCalInfo ()", "CMmrfApcSrsV7Class::ParseSrsConfig ()",
          "CMmrfApcSrsV7Class::PopulateInitialValues ()",
          "CMmrfApcSrsV7Class::ArrangeCalibrationPlan ()",
          "CMmrfApcSrsV7Class::ArrangeDutCalibrationPlan()",
          "CMmrfApcSrsV7Class::ArrangeInstCalibrationPlan ()",
          "CMmrfApcSrsV7Class::EvaluateSrsCalibrationResult ()",
          "CMmrfApcSrsV7Class::WriteCalibrationData ()", "CMmrfApcSrsV7Class::WriteNvramData ()",
          "CMmrfApcSrsV7Class::DumpSrsCalibrationData ()", "CMmrfApcSrsV7Class::StartCheck ()"}) {
        EXPECT_GE(count(line), 1) << line;
    }
    // Two routes, each arranged and evaluated once and checked once.
    EXPECT_EQ(count("CMmrfApcSrsV7Class::ArrangeDutCalibrationPlan()"), 2);
    EXPECT_EQ(count("CMmrfApcSrsV7Class::StartCheck ()"), 1);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("QUORCalibrationLibrary::CMmrfApcSrsV7Class::"), std::string::npos)
            << text;
    }
    EXPECT_EQ(count("CMmrfApcSrsV7Class::ResetParamMemory ()"), 0);
    EXPECT_EQ(count("CMmrfApcSrsV7Class::StartValueCheck ()"), 0);
    EXPECT_EQ(count("CMmrfApcSrsV7Class::ArrangeTxCalibraitonPlanByInstrumentLimit ()"), 0);
    // Each record is read from the initial values and written to the calibration-data file.
    const auto starting = [&](const std::string& head) {
        return std::count_if(texts.begin(), texts.end(),
                             [&](const std::string& text) { return text.rfind(head, 0) == 0; });
    };
    for (const char* step : {"_REQ_Read_From_File", "_REQ_Write_To_File"}) {
        for (const std::string record :
             {"Band: 1, Comp route: 10, Route index: ", "Band: 3, Comp route: 12, Route index: "}) {
            EXPECT_EQ(starting(std::string("CMmrfApcSrsV7Class::") + step + " () " + record), 1)
                << step << " " << record;
        }
    }
    // The driver's steps likewise, its arrangement steps without a space before "()".
    EXPECT_EQ(count("CMmrfFhcSrsV7Class::StartCalibration ()"), 1);
    EXPECT_GE(count("CMmrfFhcSrsV7Class::ArrangeCalibrationPlan()"), 1);
    EXPECT_EQ(count("CMmrfFhcSrsV7Class::ArrangeCalibrationPlan ()"), 0);
}

// The phone refusing the SRS information query: its own line with the phone's answer, then
// 4001 naming the command; no round is played.
TEST_F(MmrfSrsV7Test, ARefusedSrsInformationQueryLogsTheAnswerAndFails4001) {
    quorsim::FailureSpec refusal;
    refusal.function = "QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r";
    refusal.handle = static_cast<int>(Id());
    refusal.result = 7;
    quorsim::failures::Inject(refusal);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    EXPECT_EQ(Run(item), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(status_.GetCode(), 4001);
    EXPECT_NE(std::string(status_.GetDetail()).find("QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r"),
              std::string::npos);
    EXPECT_EQ(LinesWith("QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r() failed! (7: "), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_EN_FHC_SRS_V7_StartIteration_r", Id()), 0u);
}

TEST_F(MmrfSrsV7Test, ADefaultCarkitSixDbOffFails4000AndNothingReachesThePhone) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, kRoute1}].srsCarkits[1].offsetDb = 6.0;
    quorsim::truth::Set(Id(), truth);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_STREQ(status_.GetDetail(), "delta Power");
    EXPECT_EQ(LinesWith("Check failed, power(16.000000) - prf(10) = 6.00 at default carkit(1)"),
              1u);
    EXPECT_TRUE(quorsim::mmrf_srs_v7::NvramWrites(Id()).empty());
}

// A Tx link the instrument reads through as no number, an infinity, a loss beyond any
// arithmetic or a fold-back into a 1e12 dB gain fails the run 5011 naming the fetch and the
// reading (before: a NaN went through the compensation's clamp into its 16-bit cast); no
// record reaches the phone.
TEST_F(MmrfSrsV7Test, AbsurdLinkReadingsFailNamingTheFetchAndWriteNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), 1, 0, {{17000, absurd.value}, {20000, absurd.value}});
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), 5011);
        const std::string detail = status_.GetDetail();
        EXPECT_EQ(
            detail.rfind(
                reading_testing::LossReadingStart("VANTIX_EN_FHC_SRS_V7_FetchResult_r", absurd), 0),
            0u)
            << detail;
        EXPECT_TRUE(quorsim::mmrf_srs_v7::NvramWrites(Id()).empty());
    }
}

TEST_F(MmrfSrsV7Test, AStoredCompensationOutsideTheLimitsFailsTheCheck) {
    // Band 3's carkit 5 lies 2.6 dB above its default at the low channel.
    UseCfg(std::string(kCfg) + "BAND3_LTE_SRS_compensation_min=-2.5\n");
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_STREQ(status_.GetDetail(), "SRS Comp");
    EXPECT_EQ(
        LinesWith("Check failed, SRS Comp (-2.59375) is out of range (min: -2.50, max: 5.00)"), 1u);
}

// In carkit mode the instrument compensates the Tx cable of carkit 0, the one every round
// outside multi-port mode goes through: over 6 dB of cable the default carkits still read
// their Prf plus their offset, and the records land on the truth.
TEST_F(MmrfSrsV7Test, InCarkitModeTheRoundsTakeCarkitZerosCableLoss) {
    quorsim::ports::SetCarkitMode(true);
    for (uint16_t band : {1, 3}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 3);
    }
    quorsim::ports::SetCarkitHasLoss(0, true);
    quorsim::ports::SetCarkitLoss(0, 0, {{17000, 6.0}, {20000, 6.0}});
    quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, 6.0}, {20000, 6.0}});
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    ExpectStoredTruth(item, kRoute1, kDefault1, {0, kDefault1, 2}, kFrequencies1, 3, 0.0);
    ExpectStoredTruth(item, kRoute3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
}

// The first route's records are checked too: band 1's carkit 2, put 3 dB above its default
// carkit, fails a minimum of -2.5 dB.
TEST_F(MmrfSrsV7Test, TheFirstRoutesCompensationOutsideTheLimitsFailsTheCheck) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, kRoute1}].srsCarkits[2] = {2, 9, 3.4, 0.0};
    quorsim::truth::Set(Id(), truth);
    UseCfg(std::string(kCfg) + "BAND1_LTE_SRS_compensation_min=-2.5\n");
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_STREQ(status_.GetDetail(), "SRS Comp");
    EXPECT_GE(LinesWith("is out of range (min: -2.50, max: 5.00)"), 1u);
}

// The value check takes both limits as valid: a bypassed carkit's value from the file at a
// limit passes, one step (1/32 dB) past it fails.
TEST_F(MmrfSrsV7Test, AStoredCompensationOnEitherLimitPassesTheCheck) {
    const struct {
        const char* value;
        const char* limit;
        bool passes;
    } cases[] = {{"-2.5", "BAND1_LTE_SRS_compensation_min=-2.5", true},
                 {"-2.53125", "BAND1_LTE_SRS_compensation_min=-2.5", false},
                 {"4", "BAND1_LTE_SRS_compensation_max=4", true},
                 {"4.03125", "BAND1_LTE_SRS_compensation_max=4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string initial = kInitial;
        const std::string row = "SRS_compensation_low_channel=0,0,0.5,";
        initial.replace(initial.find(row), row.size(),
                        std::string("SRS_compensation_low_channel=0,0,") + c.value + ",");
        UseInitialValues(initial);
        UseCfg(std::string(kCfg) + c.limit + "\n[Bypass Setting]\nBypassCarkitNumber=2\n");
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        const uint32_t result = Run(item);
        if (c.passes) {
            EXPECT_EQ(result, 0u) << status_.GetDetail();
        } else {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(status_.GetCode(), 4000);
            EXPECT_STREQ(status_.GetDetail(), "SRS Comp");
        }
    }
}

TEST_F(MmrfSrsV7Test, ABypassedDefaultCarkitComparesWithThePrfAndABypassedCarkitKeepsItsValue) {
    // Carkit 4 is band 3's default: its route's compensations are the Prf less the measured
    // power, and the default check sees 0.
    UseCfg(std::string(kCfg) + "[Bypass Setting]\nBypassCarkitNumber=4,2\n");
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    std::vector<SrsCalPlanV7> plans;
    ASSERT_EQ(Run(item, &plans), 0u) << status_.GetDetail();
    EXPECT_EQ(item.PlanMap()[kRoute3].defaultPosition, kSrsDefaultCarkitInNoPlan);
    const SrsTxCompRecord& band3 = RecordOf(item, kRoute3);
    for (size_t f = 0; f < 2; ++f) {
        EXPECT_NEAR(band3.compensation[5][f], -32.0 * Offset(kRoute3, 5, kFrequencies3[f]), 1.0);
    }
    // Carkit 2 was not measured: band 1's record keeps its initial 0.5 dB.
    EXPECT_EQ(RecordOf(item, kRoute1).compensation[2][0], 16);
    ExpectStoredTruth(item, kRoute1, kDefault1, {0, kDefault1}, kFrequencies1, 3, 0.0);
    for (const SrsCalPlanV7& plan : plans) {
        for (size_t c = 0; c < plan.request.carkitCount; ++c) {
            EXPECT_NE(plan.request.carkit[c], 2);
            EXPECT_NE(plan.request.carkit[c], 4);
        }
    }
}

TEST_F(MmrfSrsV7Test, MultiPortRecordsHoldOneCarkitAndACarkitChangeStartsARound) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    UseCfg(std::string(kCfg) + "[EN SRS]\nBandCombine=1\n");
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    std::vector<SrsCalPlanV7> plans;
    ASSERT_EQ(Run(item, &plans), 0u) << status_.GetDetail();
    // One record per route and carkit, in carkit order.
    ASSERT_EQ(plans.size(), 6u);
    for (const SrsCalPlanV7& plan : plans) {
        EXPECT_EQ(plan.request.carkitCount, 1u);
    }
    ExpectStoredTruth(item, kRoute1, kDefault1, {0, kDefault1, 2}, kFrequencies1, 3, 0.0);
    ExpectStoredTruth(item, kRoute3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
    // Carkits 0, 1, 2, 4, 5 and 12 each make their own round even with band combine on.
    const auto rounds = quorsim::mmrf_srs_v7::Rounds(Id());
    ASSERT_EQ(rounds.size(), 6u);
    const int carkits[] = {0, 1, 2, 4, 5, 12};
    for (size_t r = 0; r < rounds.size(); ++r) {
        EXPECT_TRUE(rounds[r].aligned) << rounds[r].reason;
        EXPECT_EQ(rounds[r].carkit, carkits[r]);
        EXPECT_TRUE(rounds[r].bandCombine);
    }
    // The instrument plan's band-combine flag is 1.
    size_t starts = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_EN_FHC_SRS_V7_StartIteration_r") {
            ++starts;
            EXPECT_NE(entry.fields.find(" combine=1 "), std::string::npos) << entry.fields;
        }
    }
    EXPECT_EQ(starts, 6u);
}

TEST_F(MmrfSrsV7Test, BandCombineJoinsRoutesUpToTheStepLimit) {
    UseCfg(std::string(kCfg) + "[EN SRS]\nBandCombine=1\n");
    struct Case {
        uint32_t maxTxSteps;
        std::vector<uint16_t> entries;  // per round
    };
    // Band 1 takes 3 x 3 steps, band 3 2 x 3: 15 together, which a limit of 15 still admits.
    for (const Case& c : {Case{1000, {2}}, Case{15, {2}}, Case{14, {1, 1}}}) {
        SCOPED_TRACE(c.maxTxSteps);
        quorsim::mmrf_fhc_v7::InstrumentSettings settings;
        settings.maxTxSteps = c.maxTxSteps;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), settings);
        const size_t before = quorsim::mmrf_srs_v7::Rounds(Id()).size();
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        const auto rounds = quorsim::mmrf_srs_v7::Rounds(Id());
        ASSERT_EQ(rounds.size() - before, c.entries.size());
        for (size_t r = 0; r < c.entries.size(); ++r) {
            const auto& round = rounds[before + r];
            EXPECT_EQ(round.entries, c.entries[r]);
            EXPECT_EQ(round.instrumentBands, c.entries[r]);
            EXPECT_TRUE(round.aligned) << round.reason;
            EXPECT_EQ(round.carkit, -1);
        }
        ExpectStoredTruth(item, kRoute3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
    }
}

TEST_F(MmrfSrsV7Test, ACombinedRoundHoldsAtMostTheInstrumentPlansHundredRecords) {
    // 101 more SRS routes of band 1, one carkit and one frequency each.
    UseCfg(std::string(kCfg) + "[EN SRS]\nBandCombine=1\n");
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    std::string initial = kInitial;
    for (uint16_t route = 100; route <= 200; ++route) {
        truth.mmrf.tx[{0, route}] = Route(1, 1920000, 1980000, {{0, 0, 0.1, 0.0}});
        initial += "[LTE BAND1 CID" + std::to_string(route) + " SRS]\nFrequency=1950000\n";
    }
    quorsim::truth::Set(Id(), truth);
    UseInitialValues(initial);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    std::vector<SrsCalPlanV7> plans;
    ASSERT_EQ(Run(item, &plans), 0u) << status_.GetDetail();
    // Nothing of band 3's three carkits reaches the one-carkit routes after it.
    for (const SrsCalPlanV7& plan : plans) {
        for (size_t c = plan.request.carkitCount; c < 12; ++c) {
            EXPECT_EQ(plan.request.carkit[c], 0) << plan.request.route << " column " << c;
        }
    }
    const auto rounds = quorsim::mmrf_srs_v7::Rounds(Id());
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].entries, 100u);
    EXPECT_EQ(rounds[1].entries, 3u);
    for (const auto& round : rounds) {
        EXPECT_TRUE(round.aligned) << round.reason;
    }
    ExpectStoredTruth(item, kRoute3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
}

// The largest power the 16-bit record holds x 32 is taken whole and written back.
TEST_F(MmrfSrsV7Test, AMaximumPowerOf1023DbmIsHeldAndWrittenBack) {
    std::string initial = kInitial;
    const size_t at = initial.find("Max_Pwr=29");
    ASSERT_NE(at, std::string::npos);
    initial.replace(at, std::strlen("Max_Pwr=29"), "Max_Pwr=1023");
    UseInitialValues(initial);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    EXPECT_EQ(quorsim::mmrf_srs_v7::Held(Id(), 0, kRoute3)->maxPower, 32736);
    EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger("LTE BAND3 CID12 SRS", "Max_Pwr", 0),
              1023);
}

TEST_F(MmrfSrsV7Test, RefusedBandsPhoneCountsAndInitialValues) {
    struct Case {
        const char* name;
        const char* cfg;   // appended to the CFG
        const char* from;  // replaced in the initial values
        const char* to;
        int routeCount;  // the phone's claim, -1 none
        int carkitCount;
        int32_t code;
    };
    const Case cases[] = {
        {"an SRS band that is not calibrated", "[EN SRS]\nLTE_BAND=1,7\n", "", "", -1, -1, 1002},
        {"501 routes", "", "", "", 501, -1, 4005},
        {"13 carkits", "", "", "", -1, 13, 4005},
        {"missing section", "", "[LTE BAND3 CID12 SRS]", "[LTE BAND3 CID13 SRS]", -1, -1, 2000},
        {"Max_Pwr 0", "", "Max_Pwr=29", "Max_Pwr=0", -1, -1, 2002},
        {"Max_Pwr 1024", "", "Max_Pwr=29", "Max_Pwr=1024", -1, -1, 2002},
        {"Max_Pwr -1", "", "Max_Pwr=29", "Max_Pwr=-1", -1, -1, 2002},
        {"no frequency", "", "Frequency=1712000,1747500,0", "Frequency=0,1712000", -1, -1, 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(std::string(kCfg) + c.cfg);
        std::string initial = kInitial;
        if (*c.from != '\0') {
            const size_t at = initial.find(c.from);
            ASSERT_NE(at, std::string::npos);
            initial.replace(at, std::strlen(c.from), c.to);
        }
        UseInitialValues(initial);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.faults.srsReportedRouteCount.reset();
        truth.mmrf.faults.srsReportedCarkitCount.reset();
        if (c.routeCount >= 0) {
            truth.mmrf.faults.srsReportedRouteCount = static_cast<uint16_t>(c.routeCount);
        }
        if (c.carkitCount >= 0) {
            truth.mmrf.faults.srsReportedCarkitCount = static_cast<uint8_t>(c.carkitCount);
        }
        quorsim::truth::Set(Id(), truth);
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), c.code);
        EXPECT_TRUE(quorsim::mmrf_srs_v7::Rounds(Id()).empty());
    }
    EXPECT_EQ(LinesWith("SRS cal band(7) must also be specified in cfg [LTE Common] LTE_BAND = "),
              1u);
    EXPECT_EQ(LinesWith("Section [LTE BAND3 CID12 SRS] not exist in INI file !"), 1u);
    EXPECT_EQ(LinesWith("UL Frequency count is 0. Please check INI section [LTE BAND3 CID12 SRS]"),
              1u);
    // The record's own refusal of a power of 0 stands; a power past 1023 dBm or below 0 is the
    // row's refusal, its reason in the log beside the detail.
    EXPECT_EQ(
        LinesWith("Max_Pwr is 0. Please check INI section [LTE BAND3 CID12 SRS] Max_Pwr = ..."),
        1u);
    EXPECT_EQ(
        LinesWith("Invalid configuration value Section:[LTE BAND3 CID12 SRS], Keyword:Max_Pwr, "
                  "value:1024: outside 0..1023 dBm, the SRS maximum power"),
        1u);
}

// What each key's field holds is taken: a reference power up to 2047 dBm (x 32 in 16 bits), any
// limit, a frequency of 20 GHz, a compensation of -1024 or 1023.96875 dB (x 32 in 16 bits). A
// value past its field is refused naming it; a band that is no calibration band meets the
// item's own line.
TEST_F(MmrfSrsV7Test, EachKeyTakesWhatItsFieldHolds) {
    struct Case {
        const char* name;
        const char* cfg;   // appended to the CFG
        const char* from;  // replaced in the initial values
        const char* to;
        uint32_t code;
        const char* detail;
        const char* line = "";
    };
    const char* const low = "SRS_compensation_low_channel=0,0,0.5,";
    const Case cases[] = {
        {"Prf 2047", "BAND3_cid12_prf=2047\n", "", "", 0, ""},
        {"Prf 2048", "BAND3_cid12_prf=2048\n", "", "", 1002,
         "Section:[LTE SRS table], Keyword:BAND3_cid12_prf, value:2048"},
        {"Prf -1", "BAND3_cid12_prf=-1\n", "", "", 1002,
         "Section:[LTE SRS table], Keyword:BAND3_cid12_prf, value:-1"},
        {"limits of any size",
         "BAND1_LTE_SRS_compensation_max=2000\n"
         "BAND1_LTE_SRS_compensation_min=-2000\n",
         "", "", 0, ""},
        {"band 0", "[EN SRS]\nLTE_BAND=0\n", "", "", 1002, "",
         "SRS cal band(0) must also be specified in cfg [LTE Common] LTE_BAND = "},
        {"a frequency of 20 GHz", "", "Frequency=1712000,1747500,0", "Frequency=20000000", 0, ""},
        {"a negative frequency", "", "Frequency=1712000,1747500,0", "Frequency=-5", 2002,
         "Section:[LTE BAND3 CID12 SRS], Keyword:Frequency, value:-5"},
        {"compensations on the field's ends", "", low,
         "SRS_compensation_low_channel=-1024,1023.96875,0.5,", 0, ""},
        {"a compensation of 1024 dB", "", low, "SRS_compensation_low_channel=0,1024,0.5,", 2002,
         "Section:[LTE BAND1 CID10 SRS], Keyword:SRS_compensation_low_channel, value:0,1024,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mmrf_testing::g_lines.clear();
        UseCfg(std::string(kCfg) + c.cfg);
        std::string initial = kInitial;
        if (*c.from != '\0') {
            const size_t at = initial.find(c.from);
            ASSERT_NE(at, std::string::npos);
            initial.replace(at, std::strlen(c.from), c.to);
        }
        UseInitialValues(initial);
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        uint32_t code = 0;
        std::string detail;
        try {
            item.ParseCalibrationConfig();
            item.PopulateInitialValues();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            detail = status.GetDetail();
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << detail;
        if (*c.line != '\0') {
            EXPECT_EQ(LinesWith(c.line), 1u);
        }
    }
}

// An NR route's carkits are compared with its default carkit from the phone's NR Tx carkit map,
// as LTE's are: carkit 3 is the default here, so it stores no difference and carkit 0 stores
// its offset from carkit 3.
// A route's confirm entry holds up to twelve carkits: a route with twelve is calibrated on each;
// the phone commands wait their own time-outs.
TEST_F(MmrfSrsV7Test, ARouteOfTwelveCarkitsIsCalibratedOnEachAndEachCommandWaitsItsTimeOut) {
    std::vector<quorsim::MmrfSrsCarkitTruth> carkits;
    std::vector<uint8_t> numbers;
    for (uint8_t k = 0; k < 12; ++k) {
        carkits.push_back({k, static_cast<uint8_t>(k + 1), -1.0 + 0.3 * k, 0.0});
        numbers.push_back(k);
    }
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, kRoute1}] = Route(1, 1920000, 1980000, carkits);
    quorsim::truth::Set(Id(), truth);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    ExpectStoredTruth(item, kRoute1, kDefault1, numbers, kFrequencies1, 3, 0.0);
    EXPECT_EQ(LinesWith("band( 1), route(10), carkit(0,1,2,3,4,5,6,7,8,9,10,11)"), 1u);
    // The query and the write once each, 30,000 ms; every round's SRS command 10,000 ms.
    struct Command {
        const char* name;
        const char* timeout;
        bool once;
    };
    for (const Command& c : {Command{"QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r", "timeout=30000 ", true},
                             Command{"QUOR_MMRf_EnSetSrsTxCal_V7_DQ_cnt_r", "timeout=30000 ", true},
                             Command{"QUOR_MMRf_EnSrsTxCal_V7_r", "timeout=10000 ", false}}) {
        SCOPED_TRACE(c.name);
        size_t count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == c.name) {
                ++count;
                EXPECT_EQ((entry.fields + " ").rfind(c.timeout, 0), 0u) << entry.fields;
            }
        }
        if (c.once) {
            EXPECT_EQ(count, 1u);
        } else {
            EXPECT_GE(count, 1u);
        }
    }
}

// Outside LTE's generation 6 the SRS band list holds 35 bands: a 36th, a band the
// calibration does not name, is never read.
TEST_F(MmrfSrsV7Test, TheSrsBandListOfThisGenerationHoldsThirtyFiveBands) {
    std::string bands;
    for (int i = 0; i < 35; ++i) {
        bands += "1,";
    }
    UseCfg(std::string(kCfg) + "[EN SRS]\nLTE_BAND=" + bands + "7\n");
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    const uint32_t result = Run(item);
    EXPECT_EQ(LinesWith("SRS cal band(7) must also be specified"), 0u);
    EXPECT_EQ(result, 0u) << status_.GetCode() << " " << status_.GetDetail();
}

// A band's Prf and limits are kept at its band index, its position in the phone's band list
// (u8). The tables start with 35 indexes and grow for a band listed further on; its values are
// read as any other band's. Position 255 is past what a u8 index can name beside "absent": the
// run is refused before anything is measured or written.
TEST_F(MmrfSrsV7Test, ABandListedPastTheTablesFirstIndexesGrowsThemAndOnePastTheIndexIsRefused) {
    struct Case {
        const char* name;
        size_t position1;  // of bands 1 and 3 in the phone's band list
        size_t position3;
        const char* cfg;  // appended to the SRS table
        int32_t code;
    };
    const Case cases[] = {
        {"positions 35 and 39", 35, 39, "", 0},
        {"band 3's own minimum at position 39", 35, 39, "BAND3_LTE_SRS_compensation_min=-2.5\n",
         4000},
        {"position 254", 0, 254, "", 0},
        {"position 255", 0, 255, "", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other positions hold bands the calibration does not name.
        Phone().lteTables.bands.assign(std::max(c.position1, c.position3) + 1, {0, 0, 0});
        for (size_t i = 0; i < Phone().lteTables.bands.size(); ++i) {
            Phone().lteTables.bands[i].band = static_cast<uint16_t>(100 + i);
        }
        Phone().lteTables.bands[c.position1].band = 1;
        Phone().lteTables.bands[c.position3].band = 3;
        UseCfg(std::string(kCfg) + c.cfg);
        const size_t roundsBefore = quorsim::mmrf_srs_v7::Rounds(Id()).size();
        const size_t writesBefore = quorsim::mmrf_srs_v7::NvramWrites(Id()).size();
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        std::vector<SrsCalPlanV7> plans;
        const uint32_t result = Run(item, &plans);
        if (c.code != 0) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(status_.GetCode(), c.code) << status_.GetDetail();
        }
        if (c.code == 3000) {
            EXPECT_EQ(quorsim::mmrf_srs_v7::Rounds(Id()).size(), roundsBefore);
            EXPECT_EQ(quorsim::mmrf_srs_v7::NvramWrites(Id()).size(), writesBefore);
            continue;
        }
        if (c.code == 4000) {
            // Band 3's carkit 5 lies 2.6 dB above its default at the low channel.
            EXPECT_STREQ(status_.GetDetail(), "SRS Comp");
            EXPECT_GE(LinesWith("is out of range (min: -2.50, max: 5.00)"), 1u);
            continue;
        }
        ASSERT_EQ(result, 0u) << status_.GetDetail();
        ASSERT_EQ(plans.size(), 2u);
        EXPECT_EQ(plans[0].request.prf, kPrf1 * 32);
        EXPECT_EQ(plans[1].request.prf, kPrf3 * 32);
        ExpectStoredTruth(item, kRoute1, kDefault1, {0, kDefault1, 2}, kFrequencies1, 3, 0.0);
        ExpectStoredTruth(item, kRoute3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
    }
}

TEST_F(MmrfSrsV7Test, AnNrRouteTakesItsDefaultCarkitFromThePhonesNrMap) {
    constexpr uint16_t kMain = 20;
    Phone().nrTables.bands = {{78, 0, 0}};
    Phone().nrTables.txRoutes = {{78, kMain, 1, 0, {100000, 0, 0, 0}}};
    Phone().carkits.nrTx = {{kMain, 78, 3, 0}};
    for (int carkit = 0; carkit < 14; ++carkit) {
        quorsim::ports::SetPort(quorsim::SimRat::kNr, 78, carkit, RF_PORT_TYPE_TX, 1);
    }
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{1, kMain}] = Route(78, 3300000, 3800000, {{0, 0, 0.2, 0.0}, {3, 1, -1.5, 0.0}});
    quorsim::truth::Set(Id(), truth);
    // The NR band list of this generation holds 35 bands as well: the 36th is never read.
    std::string bands;
    for (int i = 0; i < 35; ++i) {
        bands += "78,";
    }
    UseCfg("[NR Common]\nNR_BAND=78\n[NR SRS table]\nn78_prf=12\n[EN SRS]\nNR_BAND=" + bands +
           "79\n");
    UseInitialValues("[NR n78 SRS]\nFrequency=3400000,3550000,3700000\n");
    CMmrfApcSrsV7Class item(Handle(), Id(), 1, true);
    CMmrfFhcSrsV7Class driver(Handle(), Id(), 1, &item, true);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
    const auto offset = [&](uint8_t carkit) {
        return quorsim::mmrf_truth::SrsOffsetDb(quorsim::truth::Of(Id()).mmrf.tx.at({1, kMain}),
                                                carkit, 3550000);
    };
    const SrsTxCompRecord& main = item.Records()[0];
    EXPECT_NEAR(main.compensation[0][1], 32.0 * (offset(3) - offset(0)), 1.0);
    EXPECT_NEAR(main.compensation[3][1], 0.0, 1.0);
}

TEST_F(MmrfSrsV7Test, NrFirstGenerationNamesCaRoutesAndHoldsFrequenciesToTheUplink) {
    // Band n78's main route and its first CA route; the default carkit of both is 0.
    constexpr uint16_t kMain = 20;
    constexpr uint16_t kCa = 21;
    Phone().nrTables.bands = {{78, 0, 0}};
    Phone().nrTables.txRoutes = {{78, kMain, 1, 0, {100000, 0, 0, 0}},
                                 {78, kCa, 1, 0, {100000, 0, 0, 0}}};
    for (int carkit = 0; carkit < 14; ++carkit) {
        quorsim::ports::SetPort(quorsim::SimRat::kNr, 78, carkit, RF_PORT_TYPE_TX, 1);
    }
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{1, kMain}] = Route(78, 3300000, 3800000, {{0, 0, 0.2, 0.0}, {3, 1, -1.5, 0.0}});
    truth.mmrf.tx[{1, kCa}] = Route(78, 3300000, 3800000, {{0, 0, -0.3, 0.0}, {6, 1, 0.9, 0.0}});
    truth.mmrf.tx[{1, kCa}].srsRouteIndex = 1;
    quorsim::truth::Set(Id(), truth);
    UseCfg("[NR Common]\nNR_BAND=78\n[NR SRS table]\nn78_prf=12\nn78_ca0_prf=14\n");
    const std::string sections =
        "[NR n78 SRS]\nFrequency=3400000,3550000,3700000\n"
        "[NR n78 CA0 SRS]\nFrequency=3450000,3650000\n";
    UseInitialValues(sections);
    CMmrfApcSrsV7Class item(Handle(), Id(), 1, true);
    CMmrfFhcSrsV7Class driver(Handle(), Id(), 1, &item, true);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetDetail();
    EXPECT_EQ(item.GenerationCode(), 1u);
    ASSERT_EQ(driver.Plans().size(), 2u);
    EXPECT_EQ(driver.Plans()[0].request.prf, 12 * 32);
    EXPECT_EQ(driver.Plans()[1].request.prf, 14 * 32);
    const auto offset = [&](uint16_t route, uint8_t carkit) {
        return quorsim::mmrf_truth::SrsOffsetDb(quorsim::truth::Of(Id()).mmrf.tx.at({1, route}),
                                                carkit, 3500000);
    };
    const SrsTxCompRecord& main = item.Records()[0];
    const SrsTxCompRecord& ca = item.Records()[1];
    EXPECT_NEAR(main.compensation[3][1], 32.0 * (offset(kMain, 0) - offset(kMain, 3)), 1.0);
    EXPECT_NEAR(ca.compensation[6][0], 32.0 * (offset(kCa, 0) - offset(kCa, 6)), 1.0);
    TIniFile* result = handle_->GetCalibrationResult();
    EXPECT_EQ(result->ReadInteger("NR n78 CA0 SRS", "Comp Route", 0), kCa);
    EXPECT_EQ(result->ReadString("NR n78 SRS", "Frequency", ""), "3400000,3550000,3700000");

    // A frequency outside the route's uplink range is refused before any round.
    UseInitialValues("[NR n78 SRS]\nFrequency=3200000\n" +
                     sections.substr(sections.find("[NR n78 CA0")));
    const size_t rounds = quorsim::mmrf_srs_v7::Rounds(Id()).size();
    CMmrfApcSrsV7Class refused(Handle(), Id(), 1, true);
    CMmrfFhcSrsV7Class again(Handle(), Id(), 1, &refused, true);
    EXPECT_EQ(again.RunCalibration(false), 1u);
    EXPECT_EQ(again.ErrorStatus().GetCode(), 2002);
    EXPECT_EQ(LinesWith("TX frequency (3200000) is out of range (3300000, 3800000)"), 1u);
    EXPECT_EQ(quorsim::mmrf_srs_v7::Rounds(Id()).size(), rounds);
}

TEST_F(MmrfSrsV7Test, AStopRequestEndsTheRunWith6002BeforeAnyRoundOrWrite) {
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 6002) << status_.GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnSrsTxCal_V7_r", Id()), 0u);
    EXPECT_TRUE(quorsim::mmrf_srs_v7::NvramWrites(Id()).empty());
    handle_->SetStopFlag(nullptr);
}

TEST_F(MmrfSrsV7Test, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingOnItsOwnFailsTheRun();
}

TEST_F(MmrfSrsV7Test, TheDriversFileSlotsWithoutAnItemOrAFile) {
    CMmrfFhcSrsV7Class bare(Handle(), Id(), 0, nullptr, true);
    TIniFile file(folder_.File("slots.ini").c_str());
    EXPECT_EQ(bare.ReadFromTarget(nullptr), 0);
    EXPECT_EQ(bare.WriteToTarget(nullptr), 1);
    EXPECT_EQ(bare.ImportFromFile(&file, nullptr), 1);
    EXPECT_EQ(bare.ExportToFile(&file, nullptr), 1);
    EXPECT_FALSE(bare.IsSectionExist(&file, nullptr));
    const char* names[3] = {};
    EXPECT_EQ(bare.GetCalDataItemInfo(&names[0], &names[1], &names[2], nullptr), 0);
    EXPECT_STREQ(names[0], "SRS");
    EXPECT_STREQ(names[1], "LTE");
    EXPECT_STREQ(names[2], "SRS");
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    CMmrfFhcSrsV7Class driver(Handle(), Id(), 0, &item, true);
    EXPECT_EQ(driver.ImportFromFile(nullptr, nullptr), 1);
    EXPECT_EQ(driver.ExportToFile(nullptr, nullptr), 1);
    EXPECT_EQ(LinesWith("failed, empty TIniFile!"), 2u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnSetSrsTxCal_V7_DQ_cnt_r", Id()), 0u);
}

// A generation-7 phone: its bands come from the band records of its dynamic configuration, its
// SRS routes are calibration indexes and each route's default carkit is looked up with the
// route's Tx verify index.
class MmrfSrsV7Generation7Test : public MmrfSrsV7Test {
  protected:
    static constexpr uint16_t kCid1 = 100;  // the profile's verify rows: CID 100 is verify
    static constexpr uint16_t kCid3 = 101;  // index 10 (band 1), CID 101 index 11 (band 3)

    void SetUp() override {
        MmrfSrsV7Test::SetUp();
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
        Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV9] = Capable(0);
        quorsim::dynamic::SetProfile(Id(), quorsim::dynamic::ElvaProfile());
        Phone().carkits.lteTx = {{10, 1, kDefault1, 0}, {11, 3, kDefault3, 0}};
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{0, kCid1}] = truth.mmrf.tx.at({0, kRoute1});
        truth.mmrf.tx[{0, kCid3}] = truth.mmrf.tx.at({0, kRoute3});
        truth.mmrf.tx.erase({0, kRoute1});
        truth.mmrf.tx.erase({0, kRoute3});
        quorsim::truth::Set(Id(), truth);
        UseCfg(kCfg7);
        UseInitialValues(kInitial7);
    }

    static constexpr const char* kCfg7 =
        "[LTE Common]\nLTE_BAND=1,3\n[LTE SRS table]\nBAND1_cid100_prf=10\n";
    static constexpr const char* kInitial7 =
        "[LTE BAND1 CID100 SRS]\nMax_Pwr=23\nFrequency=1922000,1950000,1978000\n"
        "[LTE BAND3 CID101 SRS]\nMax_Pwr=29\nFrequency=1712000,1747500,0\n";
};

TEST_F(MmrfSrsV7Generation7Test,
       StoredCompensationsEqualTheTruthQuietNoisyAndOverACompensatedCable) {
    ExpectStoredTruthQuietNoisyAndOverACompensatedCable(kCid1, kCid3);
    // The phone holds what was stored, in the calibration-index sections of the file.
    ASSERT_TRUE(quorsim::mmrf_srs_v7::Held(Id(), 0, kCid1).has_value());
    ASSERT_TRUE(quorsim::mmrf_srs_v7::Held(Id(), 0, kCid3).has_value());
    EXPECT_TRUE(handle_->GetCalibrationResult()->SectionExists("LTE BAND1 CID100 SRS"));
    EXPECT_TRUE(handle_->GetCalibrationResult()->SectionExists("LTE BAND3 CID101 SRS"));
}

TEST_F(MmrfSrsV7Generation7Test, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingOnItsOwnFailsTheRun({{"QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r", 4004},
                                              {"QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r", 4004}});
}

// A band's Prf and limits are kept at its own position in the phone's band records: with a
// band the calibration does not name listed first, bands 1 and 3 still take their own Prfs
// (10 dBm configured, 17 dBm by default) and limits, and their records land on the truth.
// Band 3's maximum of 0.5 dB holds its own values (0 and about -2.8 dB) but not band 1's
// carkit 0, 1.6 dB above its default, which keeps the default maximum of 5 dB.
TEST_F(MmrfSrsV7Generation7Test, EachBandTakesItsOwnPrfAndLimitsWhateverItsPositionInTheBands) {
    UseCfg(std::string(kCfg7) + "BAND3_LTE_SRS_compensation_max=0.5\n");
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    quorsim::dynamic::Rows& bands = profile.lists[0][0];
    bands.clear();
    for (const MMTST_TRX_BAND_INFO_T band :
         {MMTST_TRX_BAND_INFO_T{7, 0, 0}, {1, 0, 0}, {3, 0, 0}, {29, 1, 0}}) {
        quorsim::dynamic::Append(&bands, band);
    }
    quorsim::dynamic::SetProfile(Id(), profile);
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    std::vector<SrsCalPlanV7> plans;
    ASSERT_EQ(Run(item, &plans), 0u) << status_.GetDetail();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].request.route, kCid1);
    EXPECT_EQ(plans[0].request.prf, kPrf1 * 32);
    EXPECT_EQ(plans[1].request.route, kCid3);
    EXPECT_EQ(plans[1].request.prf, kPrf3 * 32);
    ExpectStoredTruth(item, kCid1, kDefault1, {0, kDefault1, 2}, kFrequencies1, 3, 0.0);
    ExpectStoredTruth(item, kCid3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
}

// A phone that lists SRS routes never passes the step without calibrating one of them.
TEST_F(MmrfSrsV7Generation7Test, SrsRoutesOfNoCalibratedBandLeaveTheStepWithNothingToDo) {
    const char* const cfgs[] = {
        "[LTE Common]\nLTE_BAND=7\n",  // a calibration band without SRS routes
        "[LTE Common]\nLTE_BAND=1,3,29\n[EN SRS]\nLTE_BAND=29\n",  // only an Rx-only SRS band
    };
    for (const char* cfg : cfgs) {
        SCOPED_TRACE(cfg);
        UseCfg(cfg);
        CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
        EXPECT_EQ(Run(item), 0u) << status_.GetDetail();
        EXPECT_TRUE(item.Records().empty());
        EXPECT_TRUE(quorsim::mmrf_srs_v7::Rounds(Id()).empty());
    }
    EXPECT_EQ(LinesWith("None of the phone's 2 SRS routes lies in an SRS cal band"), 2u);
}

// Without the dynamic configuration's band records the phone cannot say which bands it has.
TEST_F(MmrfSrsV7Generation7Test, APhoneWithoutBandRecordsFails4004) {
    Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV9] = 0;
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4004);
    EXPECT_STREQ(status_.GetDetail(), "GetLteMdConfigById(E_EN_QUERY_TRX_BAND_INFO)");
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r", Id()), 0u);
}

// A generation-6 phone: each route's default carkit is looked up with the route's Tx verify
// index, which the phone's V8 verify rows give (route 10: verify index 1, band 1, FE 1; route
// 12: verify index 2, band 3, FE 2); its Tx carkit map names the carkit of each band and FE.
// Read in the V9 rows' layout the rows name no route, and every default carkit is lost.
class MmrfSrsV7Generation6Test : public MmrfSrsV7Test {
  protected:
    void SetUp() override {
        MmrfSrsV7Test::SetUp();
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(6);
        Phone().mmrf.items[kMmrfItemSupportEnDynamicQueryCfgV8] = Capable(0);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::DornProfile();
        quorsim::dynamic::Rows& verify = profile.lists[0][1];
        verify.clear();
        for (const auto& [index, band, route] :
             {std::tuple<uint16_t, uint16_t, uint16_t>{1, 1, kRoute1}, {2, 3, kRoute3}}) {
            MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
            row.verifyIndex = index;
            row.band = band;
            row.fe = index;
            row.cid = route;
            quorsim::dynamic::Append(&verify, row);
        }
        quorsim::dynamic::SetProfile(Id(), profile);
        Phone().carkits.lteTx = {{1, 1, kDefault1, 0}, {2, 3, kDefault3, 0}};
    }
};

TEST_F(MmrfSrsV7Generation6Test, TheDefaultCarkitsComeThroughTheV8VerifyRows) {
    CMmrfApcSrsV7Class item(Handle(), Id(), 0, true);
    ASSERT_EQ(Run(item), 0u) << status_.GetCode() << " " << status_.GetDetail();
    EXPECT_EQ(item.DefaultCarkit(kRoute1), kDefault1);
    EXPECT_EQ(item.DefaultCarkit(kRoute3), kDefault3);
    ExpectStoredTruth(item, kRoute1, kDefault1, {0, kDefault1, 2}, kFrequencies1, 3, 0.0);
    ExpectStoredTruth(item, kRoute3, kDefault3, {kDefault3, 5}, kFrequencies3, 2, 0.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
