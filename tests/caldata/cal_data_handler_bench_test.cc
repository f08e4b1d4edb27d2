// The V9 calibration-data handler on the V9-interface phone: the Tx route calibrated through
// a fast-hopping round over the compensated lossy link and evaluated through the handler,
// written through the multi-TRx exchange and read back into fresh units; every figure against
// the route's truth or the tables the test gave. The per-command write, the refusals of the
// phone and a failure of each call on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"
#include "caldata/cal_data_handler_generation.h"
#include "fhc/tx_route_round.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_v9_round.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;
using quorsim_test::PaStep;
using quorsim_test::V9Round;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr const char* kSet = "QUOR_MMRf_EN_SetMultiTRxCalData_r";
constexpr const char* kGet = "QUOR_MMRf_EN_GetMultiTRxCalData_r";

class CalDataHandlerBenchTest : public CalDataHandlerTest {
  protected:
    quorsim::MmrfTxRouteTruth Truth() const {
        return quorsim::truth::Of(0).mmrf.tx.at({0, kTxRoute});
    }
    int16_t Prf(size_t section) const {
        return static_cast<int16_t>(kSections[section].prfDbm * 32);
    }
    std::vector<PaStep> StepsAt(size_t f) const {
        std::vector<int16_t> prf;
        for (size_t s = 0; s < kSections.size(); ++s) {
            prf.push_back(Prf(s));
        }
        return fhc_testing::PlanTxSteps(f, kMid, prf, kReference);
    }
    // One round over every frequency, read into the route's Tx report.
    TxReport Measure() {
        V9Round round;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            round.AddTx(kTxRoute, kFrequenciesKhz[f], StepsAt(f));
        }
        EXPECT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
        std::vector<size_t> steps;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            steps.push_back(StepsAt(f).size());
        }
        return fhc_testing::TxReportOf(round, steps, m_bwIdx);
    }
    // What the phone transmits in operation (its test-mode tone, by the tables it holds) for
    // every section at every frequency, frequency by frequency.
    std::vector<double> Transmitted() {
        std::vector<double> out;
        for (const uint32_t f : kFrequenciesKhz) {
            for (const auto& section : kSections) {
                const std::optional<double> sent = quorsim::mmrf_fhc::HeldToneOutputDbm(
                    0, 0, kTxRoute, kBandwidthKhz, f, section.prfDbm);
                EXPECT_TRUE(sent.has_value());
                out.push_back(sent.value_or(NAN));
            }
        }
        return out;
    }
    CTxCalibrationDataUnit& TxUnit(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<CTxCalibrationDataUnit&>(*handler.Units()[index]);
    }
    void CalibrateRxRoute(double noise);
};

// The Tx EMI preload writes the initial tables (op mode 2, then the EMI marker 3) and checks
// no completeness; the round measures the route, the handler's evaluation finds its truth,
// and once the result is written (op mode 0, then the marker 1) the phone transmits what it
// is asked at every frequency. Read back into fresh units, the phone's data is the result.
TEST_F(CalDataHandlerBenchTest, CalibratedRouteWrittenThroughTheExchangeTransmitsFlat) {
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{noise, 0.0, 0.0, 0.0});
        quorsim::journal::Clear();
        m_routes.clear();
        TxRoute(0, m_txCalIndex);
        auto handler = MakeHandler(Routes());
        CTxCalibrationDataUnit& unit = TxUnit(*handler, 0);
        FillTx(&unit, kFrequenciesKhz);
        ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramTxEmiOnly));
        std::vector<std::string> sets = FieldsOf(kSet);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(FieldValue(sets[0], "op"), 2u);
        EXPECT_EQ(FieldValue(sets[0], "tx"), 1u);
        EXPECT_EQ(FieldValue(sets[0], "size"), 12u + 452u);
        EXPECT_EQ(FieldValue(sets[1], "op"), 3u);
        EXPECT_EQ(FieldValue(sets[1], "size"), 0u);

        CCalibrationPlan plan(Handle(), 0, 0);
        RouteReportV9 report;
        report.type = CAL_DATA_TX;
        report.unitIndex = 0;
        report.calIndex = m_txCalIndex;
        report.txRpt = Measure();
        plan.routeReportsV9.push_back(report);
        ASSERT_TRUE(handler->EvaluateCalibrationResult(plan));
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        const uint32_t mid = kFrequenciesKhz[kMid];
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb,
                        mmrf_truth::TxGainDb(Truth(), static_cast<int>(s), kBandwidthKhz, mid),
                        kLsb + 4 * noise)
                << "section " << s;
        }

        quorsim::journal::Clear();
        ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
        sets = FieldsOf(kSet);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(FieldValue(sets[0], "op"), 0u);
        EXPECT_EQ(FieldValue(sets[1], "op"), 1u);
        const std::vector<double> sent = Transmitted();
        ASSERT_EQ(sent.size(), kSections.size() * kFrequenciesKhz.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_NEAR(sent[i], kSections[i % kSections.size()].prfDbm, 3 * kLsb + 4 * noise)
                << "frequency " << i / kSections.size() << " section " << i % kSections.size();
        }

        auto fresh = MakeHandler(Routes());
        ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
        EXPECT_TRUE(fresh->Units()[0]->m_isLoaded);
        ExpectEqualSets(TxUnit(*fresh, 0).m_txCalTable[kTxSetInitial], result,
                        kFrequenciesKhz.size());
    }
}

// The calibration starts from the golden file instead of tables the test gives: the reader
// takes the route's sections (every Prf from the text), the phone holds them as its EMI
// update, the round and the evaluation find the route's truth, and once written the phone
// transmits what it is asked at every frequency.
TEST_F(CalDataHandlerBenchTest, AGoldenFileStartsACalibrationThatEndsFlat) {
    const std::string path = GoldenTxFile();
    txSources.centralKhz = kFrequenciesKhz[kMid];
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{noise, 0.0, 0.0, 0.0});
        m_routes.clear();
        CTxCalibrationUnit* route = TxRoute(0, m_txCalIndex);
        route->MutableRouteKey().lowerFrequency = kFrequenciesKhz.front();
        route->MutableRouteKey().upperFrequency = kFrequenciesKhz.back();
        auto handler = MakeHandler(Routes());
        TIniFile golden(path.c_str());
        ASSERT_TRUE(handler->ReadInitialDataFromFile(&golden, kNvramTxBase))
            << status.GetStatusText();
        CTxCalibrationDataUnit& unit = TxUnit(*handler, 0);
        ASSERT_EQ(unit.m_txCalTable[kTxSetInitial].m_pa_level_handle.size(), kSections.size());
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_EQ(unit.m_txCalTable[kTxSetInitial].m_pa_level_handle[s].prf, Prf(s));
            EXPECT_EQ(unit.m_txCalTable[kTxSetInitial].m_pa_level_handle[s].paGain, 800);
        }
        EXPECT_EQ(txSources.routeMid, kMid);
        ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramTxEmiOnly));

        CCalibrationPlan plan(Handle(), 0, 0);
        RouteReportV9 report;
        report.type = CAL_DATA_TX;
        report.calIndex = m_txCalIndex;
        report.txRpt = Measure();
        plan.routeReportsV9.push_back(report);
        ASSERT_TRUE(handler->EvaluateCalibrationResult(plan));
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb,
                        mmrf_truth::TxGainDb(Truth(), static_cast<int>(s), kBandwidthKhz,
                                             kFrequenciesKhz[kMid]),
                        kLsb + 4 * noise)
                << "section " << s;
        }
        ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
        const std::vector<double> sent = Transmitted();
        ASSERT_EQ(sent.size(), kSections.size() * kFrequenciesKhz.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_NEAR(sent[i], kSections[i % kSections.size()].prfDbm, 3 * kLsb + 4 * noise)
                << "frequency " << i / kSections.size() << " section " << i % kSections.size();
        }
    }
}

// The bench makes the calibration fail: a PA that saturates at 8 dBm fails the evaluation
// with 4000, and a store that refuses writes fails the write with 4001 before any marker.
TEST_F(CalDataHandlerBenchTest, ASaturatingPaOrARefusingStoreFailsTheCalibration) {
    TxRoute(0, m_txCalIndex);
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramTxEmiOnly));
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.tx.at({0, kTxRoute}).saturationDbm = 8.0;
    quorsim::truth::Set(0, truth);
    CCalibrationPlan plan(Handle(), 0, 0);
    RouteReportV9 report;
    report.type = CAL_DATA_TX;
    report.calIndex = m_txCalIndex;
    report.txRpt = Measure();
    plan.routeReportsV9.push_back(report);
    EXPECT_EQ(CodeOf([&] { handler->EvaluateCalibrationResult(plan); }), 4000);

    truth.mmrf.tx.at({0, kTxRoute}).saturationDbm = 30.0;
    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(0, truth);
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 4001);
    EXPECT_EQ(FieldsOf(kSet).size(), 1u) << "no marker after the refused write";
}

// A unit whose blocks cannot be composed (three PA modes and two coupler losses) fails the
// write with 3000 before anything reaches the phone: no record goes out without its blocks.
TEST_F(CalDataHandlerBenchTest, AUnitWhoseBlocksCannotBeComposedFailsTheWriteBeforeAnyExchange) {
    std::vector<uint32_t> frequencies;
    for (uint32_t f = 0; f < 20; ++f) {
        frequencies.push_back(1920000 + 3000 * f);
    }
    TxRoute(0, m_txCalIndex);
    auto handler = MakeHandler(Routes());
    CTxCalibrationDataUnit& unit = TxUnit(*handler, 0);
    FillTx(&unit, frequencies);
    unit.m_txCalTable[kTxSetResult].m_couplerLoss.resize(2);
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_TRUE(FieldsOf(kSet).empty());
}

// 150 Tx units of two blocks (916 bytes each) and 30 Rx units of three (3,348): no exchange
// carries more than 61,440 bytes, a unit is never split, the marker closes the data, and the
// units read back into fresh ones hold the tables the test gave.
TEST_F(CalDataHandlerBenchTest, ManyUnitsGoInExchangesOfAtMostThePeerBufferAndReadBackEqual) {
    std::vector<uint32_t> frequencies;
    for (uint32_t f = 0; f < 20; ++f) {
        frequencies.push_back(1920000 + 3000 * f);
    }
    for (uint16_t u = 0; u < 150; ++u) {
        TxRoute(u, static_cast<uint16_t>(100 + u), 2);
    }
    for (uint16_t u = 0; u < 30; ++u) {
        RxRoute(static_cast<uint16_t>(150 + u), static_cast<uint16_t>(400 + u), 40);
    }
    auto handler = MakeHandler(Routes());
    for (size_t i = 0; i < 150; ++i) {
        FillTx(&TxUnit(*handler, i), frequencies, static_cast<int16_t>(i + 1));
    }
    for (size_t i = 150; i < 180; ++i) {
        FillRx(static_cast<CRxT1CalibrationDataUnit*>(handler->Units()[i].get()),
               static_cast<int16_t>(i));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    const std::vector<std::string> sets = FieldsOf(kSet);
    unsigned long txUnits = 0;
    unsigned long rxUnits = 0;
    for (size_t i = 0; i + 1 < sets.size(); ++i) {
        const unsigned long size = FieldValue(sets[i], "size");
        EXPECT_LE(size, 61440u) << sets[i];
        EXPECT_EQ(size, FieldValue(sets[i], "tx") * (12 + 2 * 452) +
                            FieldValue(sets[i], "rx") * (12 + 3 * 1112))
            << sets[i];
        txUnits += FieldValue(sets[i], "tx");
        rxUnits += FieldValue(sets[i], "rx");
    }
    EXPECT_EQ(txUnits, 150u);
    EXPECT_EQ(rxUnits, 30u);
    // 67 Tx units fill an exchange (61,372 bytes); 18 Rx units (60,264).
    EXPECT_EQ(sets.size(), 3u + 2u + 1u);
    EXPECT_EQ(FieldValue(sets.back(), "op"), 1u);
    EXPECT_EQ(quorsim::mmrf_fhc::LastCalDataMarks(0, 0), 1u);

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
    EXPECT_EQ(FieldsOf(kGet).size(), 3u + 2u);
    for (size_t i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fresh->Units()[i]->m_isLoaded);
        ExpectEqualSets(TxUnit(*fresh, i).m_txCalTable[kTxSetInitial],
                        TxUnit(*handler, i).m_txCalTable[kTxSetResult], frequencies.size());
        EXPECT_EQ(std::vector<uint32_t>(TxUnit(*fresh, i).m_freqKhzList.begin(),
                                        TxUnit(*fresh, i).m_freqKhzList.begin() + 20),
                  frequencies);
    }
    for (size_t i = 150; i < 180; ++i) {
        SCOPED_TRACE(i);
        const auto& read = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[i]);
        const auto& sent = static_cast<const CRxT1CalibrationDataUnit&>(*handler->Units()[i]);
        EXPECT_TRUE(read.m_isLoaded);
        for (int path = 0; path < 2; ++path) {
            // Three blocks carry 48 positions; the 8 past the unit's 40 frequencies are empty.
            size_t held = 0;
            for (const auto& entry : read.m_pathLoss[path].v9) {
                held += entry.first[1] < 40 ? 1 : 0;
            }
            EXPECT_EQ(held, sent.m_pathLoss[path].v9.size());
            for (const auto& [key, entry] : sent.m_pathLoss[path].v9) {
                ASSERT_EQ(read.m_pathLoss[path].v9.count(key), 1u);
                EXPECT_EQ(read.m_pathLoss[path].v9.at(key).pathLoss, entry.pathLoss);
            }
        }
    }
}

// Units that fill the peer buffer to the byte: 30 Tx units of four blocks (12 + 4 × 452 =
// 1,820 bytes each) and 5 of three (1,368) make 61,440 bytes, which one exchange carries
// whole; a 36th unit of one block (464 bytes) goes into the next, the size collection saying
// once what it would have grown to. Read back, the last unit of the full exchange holds what
// was written.
TEST_F(CalDataHandlerBenchTest, UnitsThatFillThePeerBufferToTheByteGoInOneExchange) {
    const auto blocksOf = [](size_t u) { return u < 30 ? 4u : u < 35 ? 3u : 1u; };
    for (uint16_t u = 0; u < 36; ++u) {
        TxRoute(u, static_cast<uint16_t>(100 + u), blocksOf(u));
    }
    auto handler = MakeHandler(Routes());
    for (size_t i = 0; i < 36; ++i) {
        std::vector<uint32_t> frequencies;
        for (uint32_t f = 0; f < 16 * blocksOf(i); ++f) {
            frequencies.push_back(1920000 + 1000 * f);
        }
        FillTx(&TxUnit(*handler, i), frequencies, static_cast<int16_t>(i + 1));
    }
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    EXPECT_EQ(std::count_if(mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
                            [](const std::string& line) {
                                return line.find(
                                           "Exceed buffer size limit(61440) to fill new "
                                           "unit (now size: 61440, try size: 61904)") !=
                                       std::string::npos;
                            }),
              1);
    const std::vector<std::string> sets = FieldsOf(kSet);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(FieldValue(sets[0], "size"), 61440u);
    EXPECT_EQ(FieldValue(sets[0], "tx"), 35u);
    EXPECT_EQ(FieldValue(sets[1], "size"), 464u);
    EXPECT_EQ(FieldValue(sets[1], "tx"), 1u);
    EXPECT_EQ(FieldValue(sets[2], "op"), 1u);

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
    for (const size_t i : {34u, 35u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fresh->Units()[i]->m_isLoaded);
        ExpectEqualSets(TxUnit(*fresh, i).m_txCalTable[kTxSetInitial],
                        TxUnit(*handler, i).m_txCalTable[kTxSetResult], 16 * blocksOf(i));
    }
}

// The phone's multi-calibration-data versions mark the dynamic-VCC units: a Tx unit at the Tx
// version 104, a TAS Tx unit at the TAS Tx version 105; other versions leave them plain.
TEST_F(CalDataHandlerBenchTest, TheDynamicVccVersionsMarkTheirTxAndTasTxUnits) {
    struct Case {
        uint8_t txVersion;
        uint8_t tasVersion;
        bool txApt2;
        bool tasApt2;
    };
    const Case cases[] = {{104, 105, true, true}, {104, 102, true, false}, {100, 105, false, true}};
    TxRoute(0, 31);
    TxRoute(1, 32)->MutableRouteKey().type = CAL_DATA_TAS_TX;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.txVersion) + "/" + std::to_string(c.tasVersion));
        ReportVersions(0, {{0, c.txVersion}, {4, c.tasVersion}});
        handle_->ResetTargetInfo();
        auto handler = MakeHandler(Routes());
        EXPECT_EQ(TxUnit(*handler, 0).m_isApt2, c.txApt2);
        EXPECT_EQ(TxUnit(*handler, 1).m_isApt2, c.tasApt2);
    }
}

// The dynamic-VCC Tx blocks (version 104) and the TAS Tx carkit record (102) through the
// exchange: read back into fresh units they are the tables that were written.
TEST_F(CalDataHandlerBenchTest, DynamicVccBlocksAndTheTasCarkitRecordReadBackEqual) {
    ReportVersions(0, {{0, 104}, {4, 102}});
    TxRoute(0, 31);
    TxRoute(1, 32)->MutableRouteKey().type = CAL_DATA_TAS_TX;
    auto handler = MakeHandler(Routes());
    CTxCalibrationDataUnit& tx = TxUnit(*handler, 0);
    ASSERT_TRUE(tx.m_isApt2);
    FillTx(&tx, kFrequenciesKhz, 4);
    for (size_t s = 0; s < kSections.size(); ++s) {
        TxPaLevelDymVcc& level = tx.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc[s];
        level.paMode = kSections[s].mode;
        level.dcdcLevel[1] = static_cast<uint8_t>(s);
        level.dynamicVccScale[0] = static_cast<uint8_t>(32 + s);
        level.prf = static_cast<int16_t>(kSections[s].prfDbm * 32);
        level.paGain[0] = static_cast<uint16_t>(800 + s);
        level.paGain[1] = static_cast<uint16_t>(790 + s);
    }
    tx.m_txCalTable[kTxSetInitial].m_pa_section_used1 = static_cast<uint8_t>(kSections.size());
    tx.PrepareResultSet();
    FillTx(&TxUnit(*handler, 1), kFrequenciesKhz, 2);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramTxTas));
    const std::vector<std::string> sets = FieldsOf(kSet);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(FieldValue(sets[0], "size"), 12u + 532u);
    EXPECT_EQ(FieldValue(sets[1], "size"), 12u + 128u);

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramTxTas));
    const TxCalTableSet& sent = tx.m_txCalTable[kTxSetResult];
    const TxCalTableSet& read = TxUnit(*fresh, 0).m_txCalTable[kTxSetInitial];
    // The block carries ten entries; those past the unit's sections are empty.
    ASSERT_GE(read.m_pa_level_handle_v9_dym_vcc.size(), sent.m_pa_level_handle_v9_dym_vcc.size());
    EXPECT_EQ(0, std::memcmp(read.m_pa_level_handle_v9_dym_vcc.data(),
                             sent.m_pa_level_handle_v9_dym_vcc.data(),
                             sent.m_pa_level_handle_v9_dym_vcc.size() * sizeof(TxPaLevelDymVcc)));
    EXPECT_EQ(read.m_couplerLoss, sent.m_couplerLoss);
    EXPECT_EQ(read.m_pa_temp_offset, sent.m_pa_temp_offset);
    const TxCalTableSet& tasSent = TxUnit(*handler, 1).m_txCalTable[kTxSetResult];
    const TxCalTableSet& tasRead = TxUnit(*fresh, 1).m_txCalTable[kTxSetInitial];
    EXPECT_TRUE(fresh->Units()[1]->m_isLoaded);
    for (size_t s = 0; s < kSections.size(); ++s) {
        EXPECT_EQ(tasRead.m_pa_level_handle[s].paGain, tasSent.m_pa_level_handle[s].paGain);
    }
    EXPECT_EQ(tasRead.m_couplerLoss, tasSent.m_couplerLoss);
    for (int m = 0; m < 3; ++m) {
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            EXPECT_EQ(tasRead.m_pa_sub_compensate_value[m][f],
                      tasSent.m_pa_sub_compensate_value[m][f])
                << m << " " << f;
        }
    }
}

// A phone that takes the multi-TRx commands gets its TAS records through them alone: the TAS
// Tx write and read never send the per-command TAS calls, and the TAS unit reads back.
TEST_F(CalDataHandlerBenchTest, AMultiTrxPhoneNeverSeesThePerCommandTasCalls) {
    TxRoute(0, 32)->MutableRouteKey().type = CAL_DATA_TAS_TX;
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz, 2);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxTas));
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxTas));
    EXPECT_TRUE(fresh->Units()[0]->m_isLoaded);
    EXPECT_EQ(FieldsOf(kSet).size(), 2u) << "the record, then the marker";
    EXPECT_EQ(FieldsOf(kGet).size(), 1u);
    for (const char* call : {"QUOR_MMRf_EN_SetTasSetting_V9_r", "QUOR_MMRf_EN_GetTasSetting_V9_r",
                             "QUOR_MMRf_EN_SetTRxSetting_V9_r"}) {
        EXPECT_TRUE(FieldsOf(call).empty()) << call;
    }
}

// A dummy Tx route goes out with an EMI update and is passed over, yet marked, in a normal
// write: completeness holds and the phone received only the real unit.
TEST_F(CalDataHandlerBenchTest, ADummyRouteIsWrittenOnlyInAnEmiUpdate) {
    TxRoute(0, m_txCalIndex);
    TxRoute(1, 77)->m_isDummy = 1;
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
    FillTx(&TxUnit(*handler, 1), kFrequenciesKhz, 5);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    EXPECT_EQ(FieldValue(FieldsOf(kSet)[0], "tx"), 1u);
    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramTxEmiOnly));
    EXPECT_EQ(FieldValue(FieldsOf(kSet)[0], "tx"), 2u);
}

// Without the multi-TRx commands the V9 handler writes per command; a confirm of status 0
// fails 3000 after its four status texts are logged, and no marker follows.
TEST_F(CalDataHandlerBenchTest, APerCommandConfirmOfStatusZeroFailsAfterItsTextsAreLogged) {
    ReportVersions(0, {});
    TxRoute(0, m_txCalIndex);
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler, 0), kFrequenciesKhz);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    const std::vector<std::string> writes = FieldsOf("QUOR_MMRf_EN_SetTRxSetting_V9_r");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(FieldValue(writes[0], "tx"), 1u);
    EXPECT_EQ(FieldValue(writes[1], "op"), 1u);
    EXPECT_EQ(Transmitted().size(), kSections.size() * kFrequenciesKhz.size());

    quorsim::mmrf_caldata::SetTrxWriteStatusRefused(0, true);
    mmrf_testing::g_lines.clear();
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV9::ExecuteSetTrxCalDataCmdV9");
    EXPECT_EQ(FieldsOf("QUOR_MMRf_EN_SetTRxSetting_V9_r").size(), 1u) << "no marker";
    const auto& lines = mmrf_testing::g_lines;
    const auto at = [&](const std::string& part) {
        return std::find_if(
                   lines.begin(), lines.end(),
                   [&](const std::string& line) { return line.find(part) != std::string::npos; }) -
               lines.begin();
    };
    const auto failed = at("QUOR_MMRf_EN_SetTRxSetting_V9_r failed! status = 0");
    ASSERT_LT(static_cast<size_t>(failed), lines.size());
    long previous = failed;
    for (const char* text : {"rx_status_code: L1 refused", "rx_lmhb_status_code: L1 refused",
                             "rx_cb_status_code: L1 refused", "tx_status_code: L1 refused"}) {
        const long line = at(text);
        ASSERT_LT(static_cast<size_t>(line), lines.size()) << text;
        EXPECT_GT(line, previous) << text;
        previous = line;
    }
}

// A unit larger than one exchange is never sent, and the write fails instead of leaving it
// unwritten; a read of units the phone never held fails too.
TEST_F(CalDataHandlerBenchTest, AUnitLargerThanAnExchangeOrDataNeverWrittenFails) {
    TxRoute(0, 20, 136);
    TxRoute(1, 21);
    auto handler = MakeHandler(Routes());
    std::vector<uint32_t> frequencies;
    for (uint32_t f = 0; f < 136 * 16; ++f) {
        frequencies.push_back(1920000 + 10 * f);
    }
    FillTx(&TxUnit(*handler, 0), frequencies);
    FillTx(&TxUnit(*handler, 1), kFrequenciesKhz);
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_EQ(FieldsOf(kSet).size(), 0u) << "nothing sent, no marker";

    EXPECT_FALSE(MakeHandler(Routes())->ReadNvramData(kNvramTxBase));

    m_routes.clear();
    TxRoute(0, 21);
    auto fresh = MakeHandler(Routes());
    EXPECT_FALSE(fresh->ReadNvramData(kNvramTxBase));
    EXPECT_EQ(FieldsOf(kGet).size(), 1u);
    EXPECT_FALSE(fresh->Units()[0]->m_isLoaded);
}

// The phone's band 1 Rx route measured through a round over the compensated lossy link (noise
// off and on): the handler's evaluation gives each path, power mode, frequency and NV index
// its truth, the exchange carries the result to the phone, whose next round still reads raw
// (the route's truth again, as a rework run needs), and a fresh unit reads back the same
// tables. A store that refuses the write then fails it with 4001.
void CalDataHandlerBenchTest::CalibrateRxRoute(double noise) {
    constexpr uint16_t kRxRoute = 20;
    const std::vector<uint32_t> frequencies = {2112500, 2126250, 2140000, 2153750, 2167500};
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.rx.at({0, kRxRoute}).rippleDb = 0.0;
    truth.mmrf.rx.at({0, kRxRoute}).lossSlopeDbPerMHz = 0.017;
    quorsim::truth::Set(0, truth);
    const quorsim::MmrfRxRouteTruth rx = truth.mmrf.rx.at({0, kRxRoute});
    rxSources.cellPowers = true;
    const auto round = [&](V9Round* played) {
        for (const uint32_t f : frequencies) {
            played->AddRx(kRxRoute, f);
        }
        EXPECT_EQ(played->Run(0), 0);
        EXPECT_EQ(played->confirm.status, 1) << played->confirm.text;
    };
    quorsim::rf::SetNoise(quorsim::NoiseSigma{0.0, 0.0, noise, 0.0});
    CRxCalibrationUnit* route = RxRoute(0, rx.calIndex, 0);
    route->MutableRouteKey().band = quorsim_test::kMmrfBand;
    route->MutableRouteKey().verifyIndex = kRxRoute;
    route->MutableRouteKey().frequencies = frequencies;
    auto handler = MakeHandler(Routes());
    V9Round measured;
    round(&measured);
    RouteReportV9 report;
    report.type = CAL_DATA_RX_TYPE1;
    report.calIndex = rx.calIndex;
    for (size_t e = 0; e < frequencies.size(); ++e) {
        const auto answer = measured.Answer<MmrfFhcV9RxReport>(e);
        report.rxRpt.rssiGroups.emplace_back();
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                report.rxRpt.rssiGroups.back()[path][mode].assign(
                    answer.rssi[path][mode], answer.rssi[path][mode] + kFhcRxGainSteps);
            }
        }
    }
    CCalibrationPlan plan(Handle(), 0, 0);
    plan.routeReportsV9.push_back(report);
    ASSERT_TRUE(handler->EvaluateCalibrationResult(plan));
    const auto& unit = static_cast<const CRxT1CalibrationDataUnit&>(*handler->Units()[0]);
    for (uint8_t path = 0; path < 2; ++path) {
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t f = 0; f < frequencies.size(); ++f) {
                for (uint8_t n = 0; n < 8; ++n) {
                    const auto entry =
                        unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, f, n, -1);
                    ASSERT_TRUE(entry) << int{path} << int{mode} << int{f} << int{n};
                    EXPECT_NEAR(entry->pathLoss * kLsb,
                                mmrf_truth::RxLossDb(rx, path, mode, n, frequencies[f]),
                                kLsb / 2 + 8 * noise)
                        << "path " << int{path} << " mode " << int{mode} << " f " << int{f}
                        << " nv " << int{n};
                }
            }
        }
    }

    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    EXPECT_EQ(FieldValue(FieldsOf(kSet)[0], "rx"), 1u);
    V9Round check;
    round(&check);
    for (size_t e = 0; e < frequencies.size(); ++e) {
        const auto answer = check.Answer<MmrfFhcV9RxReport>(e);
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (int n = 0; n < 8; ++n) {
                    EXPECT_NEAR(
                        quorsim_test::CellPowerDbm(mode, n) - answer.rssi[path][mode][n] * kLsb,
                        mmrf_truth::RxLossDb(rx, path, mode, n, frequencies[e]), kLsb + 8 * noise)
                        << "f " << e << " path " << path << " mode " << mode << " nv " << n;
                }
            }
        }
    }
    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
    const auto& read = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[0]);
    EXPECT_TRUE(read.m_isLoaded);
    EXPECT_EQ(read.m_freqKhzList, frequencies);
    for (int path = 0; path < 2; ++path) {
        for (const auto& [key, entry] : unit.m_pathLoss[path].v9) {
            ASSERT_EQ(read.m_pathLoss[path].v9.count(key), 1u);
            EXPECT_EQ(read.m_pathLoss[path].v9.at(key).pathLoss, entry.pathLoss);
        }
    }

    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(0, truth);
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxBase); }), 4001);
}

TEST_F(CalDataHandlerBenchTest, AnRxRouteEvaluatedByTheHandlerHoldsItsTruthOnThePhone) {
    CalibrateRxRoute(0.0);
}

TEST_F(CalDataHandlerBenchTest, WithNoiseTheHandlersRxEvaluationStaysWithinItsSpread) {
    CalibrateRxRoute(0.004);
}

// Three Tx units of one calibration index, told apart by bandwidth index and carkit: each
// answered record goes back to the unit its header names, so every fresh unit holds its own
// tables and none another's.
TEST_F(CalDataHandlerBenchTest, TxUnitsOfOneIndexReadBackTheRecordTheirHeaderNames) {
    const uint8_t otherBw = static_cast<uint8_t>(m_bwIdx == 0 ? 1 : 0);
    TxRoute(0, 31);
    TxRoute(1, 31)->m_bwIdx = otherBw;
    TxRoute(2, 31)->MutableRouteKey().carkits = {static_cast<uint8_t>(quorsim_test::kTxCarkit + 1)};
    auto handler = MakeHandler(Routes());
    for (size_t i = 0; i < 3; ++i) {
        FillTx(&TxUnit(*handler, i), kFrequenciesKhz, static_cast<int16_t>(10 * (i + 1)));
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
    ASSERT_EQ(FieldValue(FieldsOf(kSet)[0], "tx"), 3u);

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fresh->Units()[i]->m_isLoaded);
        const TxCalTableSet& read = TxUnit(*fresh, i).m_txCalTable[kTxSetInitial];
        EXPECT_EQ(read.m_couplerLoss, std::vector<int16_t>(3, static_cast<int16_t>(-10 * (i + 1))));
        ExpectEqualSets(read, TxUnit(*handler, i).m_txCalTable[kTxSetResult],
                        kFrequenciesKhz.size());
    }
}

// An Rx type-1 unit on a phone that reports the reduced base record (version 0): two blocks of
// 1,028 bytes, the path losses and no frequencies; read back, a fresh unit holds the losses it
// was given over the route's own frequencies.
TEST_F(CalDataHandlerBenchTest, ReducedRxBaseBlocksReadBackEqual) {
    ReportVersions(0, {{1, 0}});
    RxRoute(0, 400, 20);
    auto handler = MakeHandler(Routes());
    auto& sent = static_cast<CRxT1CalibrationDataUnit&>(*handler->Units()[0]);
    FillRx(&sent, 77);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    const std::vector<std::string> sets = FieldsOf(kSet);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(FieldValue(sets[0], "rx"), 1u);
    EXPECT_EQ(FieldValue(sets[0], "size"), 12u + 2u * 1028u);
    EXPECT_EQ(FieldValue(sets[1], "op"), 1u);

    auto fresh = MakeHandler(Routes());
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
    const auto& read = static_cast<const CRxT1CalibrationDataUnit&>(*fresh->Units()[0]);
    EXPECT_TRUE(read.m_isLoaded);
    EXPECT_EQ(read.m_freqKhzList, sent.m_freqKhzList);
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(sent.m_pathLoss[path].v9.empty());
        for (const auto& [key, entry] : sent.m_pathLoss[path].v9) {
            ASSERT_EQ(read.m_pathLoss[path].v9.count(key), 1u);
            EXPECT_EQ(read.m_pathLoss[path].v9.at(key).pathLoss, entry.pathLoss);
        }
    }
}

// A read confirm that claims one Rx record more than the phone answered runs the next unit
// header past the answer: the parse fails and the read fails 3000 with the command detail of
// result 0 and ", parse cal data failed."; the same phone answering its own count reads back.
TEST_F(CalDataHandlerBenchTest, AReadConfirmClaimingARecordPastTheAnswerFails3000) {
    ReportVersions(0, {{1, 0}});
    RxRoute(0, 400, 20);
    auto handler = MakeHandler(Routes());
    FillRx(&static_cast<CRxT1CalibrationDataUnit&>(*handler->Units()[0]), 77);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));

    ASSERT_TRUE(MakeHandler(Routes())->ReadNvramData(kNvramRxBase)) << status.GetStatusText();

    quorsim::mmrf_caldata::SetMultiReadExtraRecords(0, 1);
    status = CQuorErrorStatus();
    EXPECT_FALSE(MakeHandler(Routes())->ReadNvramData(kNvramRxBase));
    quorsim::mmrf_caldata::SetMultiReadExtraRecords(0, 0);
    const std::vector<std::string> gets = FieldsOf(kGet);
    ASSERT_EQ(gets.size(), 2u);
    for (const std::string& fields : FieldsOf(kSet)) {
        EXPECT_EQ(fields.rfind("timeout=60000 ", 0), 0u) << fields;
    }
    for (const std::string& fields : gets) {
        EXPECT_EQ(fields.rfind("timeout=60000 ", 0), 0u) << fields;
    }
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "Command:QUOR_MMRf_EN_GetMultiTRxCalData_r, ReturnCode:0, parse cal data failed.");
}

TEST(CalDataHandlerGeneration, TheGenerationAndThePdGearBitChooseTheHandler) {
    struct Case {
        uint8_t generation;
        uint32_t pdGear;
        CalDataHandlerGeneration expected;
    };
    const Case cases[] = {
        {6, 0, CalDataHandlerGeneration::kV8},  {6, 1, CalDataHandlerGeneration::kV8},
        {7, 0, CalDataHandlerGeneration::kV9},  {7, 2, CalDataHandlerGeneration::kV9},
        {7, 1, CalDataHandlerGeneration::kV9r}, {7, 0x7, CalDataHandlerGeneration::kV9r},
        {8, 1, CalDataHandlerGeneration::kV9r}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseCalDataHandlerGeneration(c.generation, c.pdGear), c.expected)
            << static_cast<int>(c.generation) << " " << c.pdGear;
    }
}

TEST_F(CalDataHandlerBenchTest, ThePhonesCapabilityBuildsItsHandler) {
    EXPECT_NE(dynamic_cast<CCalDataHandlerV9*>(MakeCalDataHandlerV9(Handle(), 0, 0).get()),
              nullptr);
}

TEST_F(CalDataHandlerBenchTest, APdGearPhoneGetsTheV9rHandler) {
    Phone().mmrf.items[85] = 1;
    EXPECT_NE(dynamic_cast<CCalDataHandlerV9r*>(MakeCalDataHandlerV9(Handle(), 0, 0).get()),
              nullptr);
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
