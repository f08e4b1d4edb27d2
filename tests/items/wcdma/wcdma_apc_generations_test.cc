// The WCDMA Tx power items of the V3, V5 and V7 test interfaces on the bench: every level
// meets the CFG text's target on the phone's true PA (clean, noisy, through a lossy
// compensated cable), each mode's coupler loss is the true one, the phone ends up holding and
// transmitting by the item's tables through its generation's RxTx calibration-data write, the
// V3 item calibrates the PGA paths only when the phone says so, a PA that cannot reach its
// targets fails the run, and any one failing command or measurement fails it too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v7_class.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

struct Generation {
    const char* name;
    const char* write;  // the generation's RxTx calibration-data write
    std::function<std::unique_ptr<CWcdmaApcV3Class>(IItemHandle*, uint32_t)> make;
};

const Generation kGenerations[] = {
    {"V3", "QUOR_3Grf_SetRxTxCalibrationDataV3_r",
     [](IItemHandle* h, uint32_t id) { return std::make_unique<CWcdmaApcV3Class>(h, id, true); }},
    {"V5", "QUOR_3Grf_SetRxTxCalibrationDataV5_r",
     [](IItemHandle* h, uint32_t id) { return std::make_unique<CWcdmaApcV5Class>(h, id, true); }},
    {"V7", "QUOR_3Grf_SetRxTxCalibrationDataV7_r",
     [](IItemHandle* h, uint32_t id) { return std::make_unique<CWcdmaApcV7Class>(h, id, true); }},
};

// Coupler-loss TPC indexes 6, 12 and 18 (hysteresis 4/8 and 16/20) fall on levels 4, 2 and 1,
// so level 0 may move by a back-off without taking the low mode's coupler step with it.
const std::vector<LevelText> kLevels = {{"H", 24, "3.4V"}, {"H", 22, "3.4V"}, {"H", 20, "3.4V"},
                                        {"H", 18, "3.4V"}, {"M", 14, "1.2V"}, {"M", 12, "1.2V"},
                                        {"L", 6, "0.9V"},  {"L", 2, "0.9V"}};
constexpr const char kHysteresis[] = "Start1=4\nEnd1=8\nStart2=16\nEnd2=20\n";

class WcdmaApcGenerationTest : public WcdmaApcTest {
  protected:
    // The phone's extended Tx calibration capability (the PGA fix-gain paths) on or off.
    void DescribeGenerationPhone(bool fixGain) {
        auto phone = FiveBandPhone();
        if (fixGain) {
            phone.calibrationItems[14] = 1;
        }
        DescribePhone(phone);
    }
    void UseBands(uint32_t mask, int backOff = 0) {
        ApcCfg setup;
        setup.bandMask = mask;
        setup.extra = "8TH_PA_CALIBRATION_BACK_OFF=" + std::to_string(backOff) + "\n";
        UseSetup(setup);
        UseIni(BandSection(1, kLevels, 3.0, "", kHysteresis) +
               BandSection(8, kLevels, -3.0, "", kHysteresis));
    }
    // The journal's calls of a function on this handle, oldest first.
    std::vector<quorsim::JournalEntry> Calls(const std::string& function) {
        std::vector<quorsim::JournalEntry> found;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                found.push_back(entry);
            }
        }
        return found;
    }
    void ExpectLevels(const CWcdmaApcClass& item, int band, double tolerance) {
        const double mid = UplinkMHz(band, MidUarfcn(band));
        for (size_t entry = 0; entry < kLevels.size(); ++entry) {
            const int mode = ModeOfLetter(kLevels[entry].mode);
            const int level = LevelOfListEntry(entry);
            EXPECT_NEAR(TrueOutput(band, mode, item.Levels(band - 1).levels[level].paGain, mid),
                        Target(band, mode, kLevels[entry].prf), tolerance)
                << "band " << band << " level " << level;
        }
    }
};

TEST_F(WcdmaApcGenerationTest, EveryGenerationMeetsItsTargetsAndThePhoneHoldsItsRecords) {
    struct RunCase {
        const char* name;
        uint32_t bandMask;
        double noiseDb;
        double cableLossDb;
    };
    const RunCase cases[] = {
        {"clean band 1", 0x01, 0.0, 0.0},
        {"noisy band 1", 0x01, 0.04, 0.0},
        {"bands 1 and 8 through a lossy compensated cable", 0x81, 0.0, 6.5},
    };
    for (const Generation& generation : kGenerations) {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(std::string(generation.name) + ": " + c.name);
            TearDown();
            SetUp();
            DescribeGenerationPhone(false);
            quorsim::rf::SetNoise({c.noiseDb, 0.0, 0.0, 0.0});
            if (c.cableLossDb > 0.0) {
                UseLossyCable(c.cableLossDb, 0);
                UseLossyCable(c.cableLossDb, 7);
            }
            UseBands(c.bandMask);
            auto item = generation.make(handle_, id_);
            ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
            const double margin = 4.0 * c.noiseDb;
            const std::vector<int> bands =
                c.bandMask == 0x81 ? std::vector<int>{1, 8} : std::vector<int>{1};
            for (int band : bands) {
                ExpectLevels(*item, band, 0.25 + margin);
                ExpectTrueCouplerLosses(*item, band, 1.0 + 16.0 * margin);
                // The phone holds the item's levels, and transmits by them.
                const WcdmaPaOctLevelData held = quorsim::wcdma_tx::HeldPaLevels(Id(), band);
                EXPECT_EQ(std::memcmp(&held, &item->Levels(band - 1), sizeof held), 0);
                const auto record = quorsim::wcdma_tx::HeldTxRecord(Id(), band);
                ASSERT_TRUE(record.has_value());
                EXPECT_EQ(record->pga12aGain, 0);
            }
            // One write of initial values and one of the results, each with every band's
            // record, through the generation's own command alone.
            const auto writes = Calls(generation.write);
            ASSERT_EQ(writes.size(), 2u);
            const std::string bandList =
                c.bandMask == 0x81 ? " tx=2 txBand=1 txBand=8" : " tx=1 txBand=1";
            EXPECT_NE(writes[0].fields.find("flag=0 rxm=0 rxd=0" + bandList), std::string::npos)
                << writes[0].fields;
            EXPECT_NE(writes[1].fields.find("flag=1 rxm=0 rxd=0" + bandList), std::string::npos)
                << writes[1].fields;
            EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_Set_TX_CalibrationData_r", Id()), 0u);
            EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", Id()), 0u);
            EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_LowPowerCalV3_r", Id()), 0u)
                << "no fix-gain path without the capability";
            // The steps shared by the generations log in the generation's own name, a band's
            // calibration once per band.
            const std::string own = std::string("CWcdmaApc") + generation.name + "Class::";
            for (const char* step :
                 {"PopulateInitialValues()", "StartCalibration()", "WriteCalibrationData()"}) {
                EXPECT_EQ(driver_testing::LinesWith(own + step).size(), 1u) << step;
            }
            EXPECT_EQ(driver_testing::LinesWith(own + "StartPaControlLevelCalibration()").size(),
                      bands.size());
        }
    }
}

TEST_F(WcdmaApcGenerationTest, V3CalibratesThePgaPathsOnlyWhenThePhoneSaysSo) {
    // With the capability: each path's gain gives level 0's target through the path, the
    // back-off lowers level 0 while it calibrates, and the record carries the restored PRF.
    DescribeGenerationPhone(true);
    UseBands(0x01, 3);
    auto item = std::make_unique<CWcdmaApcV3Class>(handle_, id_, true);
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    const double mid = UplinkMHz(1, 9750);
    const int moved = item->Levels(0).levels[0].paGain;
    const int before =
        moved - (item->PgaGain(0, kWcdmaFixGainPga12A) - item->PgaGain(0, kWcdmaFixGainPga12B));
    EXPECT_NEAR(TrueOutput(1, 2, before, mid), Target(1, 2, 2 - 3), 0.25)
        << "level 0 calibrated 3 dB below its PRF";
    const quorsim::WcdmaBandTruth& own = BandTruth(1);
    for (const uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
        EXPECT_NEAR(item->PgaGain(0, index), before + 32.0 * own.fixGainPathDb[index], 9.0)
            << int(index);
    }
    const auto record = quorsim::wcdma_tx::HeldTxRecord(Id(), 1);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->levels.levels[0].prf, 2);
    EXPECT_EQ(record->pga12aGain, item->PgaGain(0, kWcdmaFixGainPga12A));
    EXPECT_EQ(record->pga12bGain, item->PgaGain(0, kWcdmaFixGainPga12B));
    std::string indexes;
    for (const auto& entry : Calls("QUOR_3Grf_LowPowerCalV3_r")) {
        indexes += entry.fields.substr(entry.fields.find("index=")) + ";";
    }
    EXPECT_EQ(indexes,
              "index=0 enable=1;index=2 enable=1;index=1 enable=1;index=0 enable=1;index=3 "
              "enable=0;");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_TxDpchFixGain_r", Id()), 0u);
    EXPECT_DOUBLE_EQ(handle_->GetCalibrationResult()->ReadFloat("WCDMA BAND1 TPC",
                                                                "Pa control pga-g12a pa gain", -1),
                     item->PgaGain(0, kWcdmaFixGainPga12A) / 32.0);

    // Without it: no path, no back-off, no PGA gain, and no PGA keys.
    TearDown();
    SetUp();
    DescribeGenerationPhone(false);
    UseBands(0x01, 3);
    auto plain = std::make_unique<CWcdmaApcV3Class>(handle_, id_, true);
    ASSERT_EQ(plain->RunCalibration(), 0u) << plain->ErrorStatus().GetStatusText();
    EXPECT_NEAR(TrueOutput(1, 2, plain->Levels(0).levels[0].paGain, mid), Target(1, 2, 2), 0.25)
        << "level 0 at its own PRF";
    EXPECT_EQ(plain->PgaGain(0, kWcdmaFixGainPga12A), 0);
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_LowPowerCalV3_r", Id()), 0u);
    EXPECT_FALSE(handle_->GetCalibrationResult()->KeyExists("WCDMA BAND1 TPC",
                                                            "Pa control pga-g12a pa gain"));
}

TEST_F(WcdmaApcGenerationTest, APaThatCannotReachItsTargetsFailsEveryGenerationsRun) {
    for (const Generation& generation : kGenerations) {
        SCOPED_TRACE(generation.name);
        TearDown();
        SetUp();
        DescribeGenerationPhone(false);
        UseBands(0x01);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.tx[{quorsim::SimRat::kWcdma, 1}].p0Dbm -= 36.0;
        quorsim::truth::Set(Id(), truth);
        auto item = generation.make(handle_, id_);
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                     "PA Gain calibraion unable to converge after (10) attempts");
        for (const auto& write : Calls(generation.write)) {
            EXPECT_NE(write.fields.find("flag=0"), std::string::npos)
                << "no results written: " << write.fields;
        }
    }
}

TEST_F(WcdmaApcGenerationTest, AnyOneFailingCommandOrMeasurementFailsTheRun) {
    std::vector<std::string> shared = {
        "QUOR_3Grf_TxDpch_r",
        "QUOR_3Grf_SetTxPaOctLevData_r",
        "QUOR_3Grf_SetTxDacData_B_r",
        "QUOR_3Grf_GetPwrDtMeasureResult_r",
        "QUOR_3Grf_SetTxPaDriftCompEnable_r",
        "QUOR_Util_QueryVpaVoltageList_r",
    };
    shared.insert(shared.end(), kApcInstrumentCalls.begin(), kApcInstrumentCalls.end());
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    for (const Generation& generation : kGenerations) {
        const bool v3 = std::string(generation.name) == "V3";
        std::vector<std::string> calls = shared;
        calls.push_back(generation.write);
        if (v3) {
            calls.push_back("QUOR_3Grf_LowPowerCalV3_r");
        }
        for (const std::string& call : calls) {
            SCOPED_TRACE(std::string(generation.name) + ": " + call);
            quorsim::capability::WcdmaPhone phone = FiveBandPhone();
            phone.capability |= 1u << 9;  // PA drift compensation, switched off for the run
            if (v3) {
                phone.calibrationItems[14] = 1;
            }
            DescribePhone(phone);
            UseBands(0x01);
            FailEveryCall(call);
            auto item = generation.make(handle_, id_);
            EXPECT_EQ(item->RunCalibration(), 1u);
            EXPECT_NE(item->ErrorStatus().GetCode(), 0);
            if (call == generation.write && !v3) {
                // From V5 on the write fails in its own form.
                EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()).rfind(call + "(1) ", 0), 0u)
                    << item->ErrorStatus().GetDetail();
            } else if (call == generation.write || call == "QUOR_3Grf_LowPowerCalV3_r") {
                EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()).rfind("Command:" + call, 0),
                          0u)
                    << item->ErrorStatus().GetDetail();
            }
            quorsim::failures::Clear();
        }
    }
}

// A record write that fails with no error status of its own: each generation's initial values
// and calibration-data writes end with 3000 under their qualified names; V3 logs the failure
// as "failed.", V5 and V7 with the status text.
template <typename Item>
class ForeignFailureWrite : public Item {
  public:
    using Item::Item;

  protected:
    void WriteTxRecords(uint8_t, bool) override { throw std::runtime_error("no record"); }
};

TEST_F(WcdmaApcGenerationTest, AFailureThatIsNoStatusEndsTheWritesUnderTheirNames) {
    DescribeGenerationPhone(false);
    UseBands(0x01);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CWcdmaApcV3Class>()> make;
        bool failedLine;
    };
    const Case cases[] = {
        {"V3",
         [&] {
             return std::make_unique<ForeignFailureWrite<CWcdmaApcV3Class>>(handle_, id_, true);
         },
         true},
        {"V5",
         [&] {
             return std::make_unique<ForeignFailureWrite<CWcdmaApcV5Class>>(handle_, id_, true);
         },
         false},
        {"V7",
         [&] {
             return std::make_unique<ForeignFailureWrite<CWcdmaApcV7Class>>(handle_, id_, true);
         },
         false},
    };
    for (const Case& c : cases) {
        for (const char* operation : {"PopulateInitialValues", "WriteCalibrationData"}) {
            SCOPED_TRACE(std::string(c.name) + " " + operation);
            auto item = c.make();
            item->ParseCalibrationConfig();
            const std::string qualified =
                std::string("QUORCalibrationLibrary::CWcdmaApc") + c.name + "Class::" + operation;
            testing_support::CapturedLog log;
            try {
                if (std::string(operation) == "PopulateInitialValues") {
                    item->PopulateInitialValues();
                } else {
                    item->WriteCalibrationData();
                }
                FAIL() << "the write passed";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 3000);
                EXPECT_EQ(status.GetDetail(), qualified);
            }
            const std::string line = c.failedLine
                                         ? qualified + "() failed."
                                         : qualified + "() " + item->ErrorStatus().GetStatusText();
            const std::vector<std::string> lines = log.TextsOf(Id());
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
    }
}

TEST_F(WcdmaApcGenerationTest, EachGenerationComposesNoMoreRecordsThanItsRequestHolds) {
    // V3 holds five bands, V5 and V7 eight; the next one fails before anything is sent.
    DescribeGenerationPhone(false);
    UseBands(0x01);
    auto v3 = std::make_unique<CWcdmaApcV3Class>(handle_, id_, true);
    auto v5 = std::make_unique<CWcdmaApcV5Class>(handle_, id_, true);
    auto v7 = std::make_unique<CWcdmaApcV7Class>(handle_, id_, true);
    auto v3Buffer = std::make_unique<WcdmaRxTxCompositionV3>();
    auto v5Buffer = std::make_unique<WcdmaRxTxCalibrationDataV5>();
    auto v7Buffer = std::make_unique<WcdmaRxTxCalibrationDataV7>();
    const std::vector<std::pair<const char*, std::function<void(uint32_t)>>> composers = {
        {"V3", [&](uint32_t band) { v3->ComposeApcNvramDataByBand(band, *v3Buffer); }},
        {"V5", [&](uint32_t band) { v5->ComposeApcNvramDataByBand(band, *v5Buffer); }},
        {"V7", [&](uint32_t band) { v7->ComposeApcNvramDataByBand(band, *v7Buffer); }},
    };
    const size_t capacity[] = {5, 8, 8};
    ICalibrationInterface* items[] = {v3.get(), v5.get(), v7.get()};
    for (size_t g = 0; g < composers.size(); ++g) {
        SCOPED_TRACE(composers[g].first);
        for (uint32_t band = 0; band < capacity[g]; ++band) {
            composers[g].second(band);
        }
        try {
            composers[g].second(static_cast<uint32_t>(capacity[g]));
            FAIL() << "a record beyond the request's places was composed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Index out of range:apc_data_idx");
        }
        EXPECT_EQ(items[g]->ErrorStatus().GetCode(), 3000);
    }
    EXPECT_EQ(v3Buffer->head.txCount, 5);
    EXPECT_EQ(v5Buffer->tx[7].band, 8);
    EXPECT_EQ(v7Buffer->head.txCount, 8);

    // Five used bands go out in one V5 request.
    ApcCfg five;
    five.bandMask = 0x9B;
    UseSetup(five);
    std::string fiveIni;
    for (int band : {1, 2, 4, 5, 8}) {
        fiveIni += "[WCDMA BAND" + std::to_string(band) + " TPC]\nStart1=4\n";
    }
    UseIni(fiveIni);
    quorsim::journal::Clear();
    auto v5Run = std::make_unique<CWcdmaApcV5Class>(handle_, id_, true);
    v5Run->ParseCalibrationConfig();
    v5Run->PopulateInitialValues();
    EXPECT_EQ(Calls("QUOR_3Grf_SetRxTxCalibrationDataV5_r").size(), 1u);
    EXPECT_NE(Calls("QUOR_3Grf_SetRxTxCalibrationDataV5_r")
                  .at(0)
                  .fields.find("tx=5 txBand=1 txBand=2 txBand=4 txBand=5 txBand=8"),
              std::string::npos);

    // A V3 phone with six used bands fails while its initial values are composed.
    quorsim::capability::WcdmaPhone phone = FiveBandPhone();
    phone.bandSupport = 0x9F;  // bands 1 to 5 and 8
    DescribePhone(phone);
    ApcCfg setup;
    setup.bandMask = 0x9F;
    UseSetup(setup);
    std::string ini;
    for (int band : {1, 2, 3, 4, 5, 8}) {
        ini += "[WCDMA BAND" + std::to_string(band) + " TPC]\nStart1=4\n";
    }
    UseIni(ini);
    quorsim::journal::Clear();
    auto six = std::make_unique<CWcdmaApcV3Class>(handle_, id_, true);
    EXPECT_EQ(six->RunCalibration(), 1u);
    EXPECT_EQ(six->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(six->ErrorStatus().GetDetail(), "Index out of range:apc_data_idx");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV3_r", Id()), 0u);
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

// A Tx link the instrument cannot make sense of: no number, infinities, a loss beyond any
// arithmetic, and a fold-back that turns the link into a 1e12 dB gain. Each fails the run on
// the first reading, naming the fetch and the value, and the phone gets no result.
TEST_F(WcdmaApcGenerationTest, AnAbsurdReadingFailsTheRunNamingItsCallAndWritesNothing) {
    // An infinite loss may reach the reading as an infinity or, once the bench averages it in
    // linear power, as no number: either is named.
    const struct {
        double lossDb;
        const char* shown;
    } kLinks[] = {
        {NAN, "nan"}, {INFINITY, "n"}, {-INFINITY, "n"}, {1e301, "-1e+301"}, {-1e12, "1e+12"}};
    for (const auto& link : kLinks) {
        SCOPED_TRACE(link.shown);
        TearDown();
        SetUp();
        DescribeGenerationPhone(false);
        UseBands(0x01);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{8000, link.lossDb}, {20000, link.lossDb}});
        auto item = kGenerations[1].make(handle_, id_);
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_NE(detail.find("Call:VANTIX_WCDMA_APC_FetchResult, Reading:"), std::string::npos)
            << detail;
        const size_t value = detail.find("Reading:") + 8;
        EXPECT_NE(detail.find(link.shown, value), std::string::npos) << detail;
        for (const auto& write : Calls(kGenerations[1].write)) {
            EXPECT_NE(write.fields.find("flag=0"), std::string::npos)
                << "no results written: " << write.fields;
        }
        EXPECT_TRUE(Calls("QUOR_3Grf_SetTxPaOctLevData_r").empty());
    }
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
