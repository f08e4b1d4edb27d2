// The sub-band weightings of the GMSK item's ramp tables and the closed-loop detector slope.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_ogpc_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "items/gsm/txpc_detector_slope.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

class Item : public CGSMApcClass {
  public:
    Item(IItemHandle* owner, uint32_t id) : CGSMApcClass(owner, id, true) {}
    using CGSMApcClass::m_bankText;
    using CGSMApcClass::m_flatnessCheckPcl;
    using CGSMApcClass::m_ggeCapability;
    using CGSMApcClass::m_maxSubbandComp;
    using CGSMApcClass::m_minSubbandComp;
    using CGSMApcClass::m_subbandLowWeighting;
    using CGSMApcClass::m_txBlocks;
    using CGSMApcClass::m_txpc;
    using CGSMApcClass::m_wantedPower;
};

// The optimised-gain form, whose calibration-data write is the plain item's.
class OgpcItem : public CGSMApcOGPCClass {
  public:
    OgpcItem(IItemHandle* owner, uint32_t id) : CGSMApcOGPCClass(owner, id, true) {}
    using CGSMApcClass::m_bankText;
    using CGSMApcClass::m_ggeCapability;
    using CGSMApcClass::m_txpc;
};

class GsmApcSubbandTest : public GsmBaseTest {
  protected:
    std::unique_ptr<Item> Make() { return std::make_unique<Item>(handle_, id_); }
};

TEST_F(GsmApcSubbandTest, CalibrationPclsFollowTheFlatnessPclAndTheLowWeightingFlag) {
    struct Case {
        uint32_t band;
        int16_t flatnessPcl;
        uint8_t lowWeighting;
        int32_t passes;
        int32_t first;
        int32_t second;
    } const cases[] = {
        {2, -1, 0, 1, 5, 5},  // no check PCL: the band's highest power, one pass
        {3, -1, 0, 1, 0, 0},  // the high bands start at PCL 0
        {4, 3, 0, 1, 3, 3},   // a configured check PCL
        {1, 7, 1, 2, 7, 12},  // low weighting: the sub-band's mid level second
        {3, -1, 1, 2, 0, 12},
    };
    for (const Case& c : cases) {
        auto item = Make();
        item->m_flatnessCheckPcl[c.band] = c.flatnessPcl;
        item->m_subbandLowWeighting = c.lowWeighting;
        item->m_txBlocks[c.band].subbands[4].midLevel = 12;
        int32_t passes = -5;
        int32_t pcls[2] = {-5, -5};
        item->GetSubbandCalibrationPcls(c.band, &passes, pcls, 4);
        EXPECT_EQ(passes, c.passes) << "band " << c.band;
        EXPECT_EQ(pcls[0], c.first) << "band " << c.band;
        EXPECT_EQ(pcls[1], c.second) << "band " << c.band;
    }
}

TEST_F(GsmApcSubbandTest, OnePassSetsBothWeightingsAndLowWeightingKeepsThemApart) {
    auto item = Make();
    GsmSubbandEntry& entry = item->m_txBlocks[2].subbands[3];
    entry.midLevel = 12;
    entry.weightA = 16384;
    entry.weightB = 16384;

    item->m_subbandLowWeighting = 0;
    item->SetSubbandWeighting(2, 3, 7, 1.25);
    EXPECT_EQ(entry.weightA, 20480);
    EXPECT_EQ(entry.weightB, 20480);
    EXPECT_DOUBLE_EQ(item->GetSubbandWeighting(2, 3, 14), 1.25);

    item->m_subbandLowWeighting = 1;
    // PCL 12 is the mid level itself: it belongs to the low weighting.
    item->SetSubbandWeighting(2, 3, 12, 0.9);
    EXPECT_EQ(entry.weightA, 20480);
    EXPECT_EQ(entry.weightB, 14745);  // truncated towards zero
    EXPECT_DOUBLE_EQ(item->GetSubbandWeighting(2, 3, 11), 1.25);
    EXPECT_DOUBLE_EQ(item->GetSubbandWeighting(2, 3, 12), 14745 / 16384.0);
}

TEST_F(GsmApcSubbandTest, AWeightingOutsideTheFieldIsLimitedInsteadOfWrapping) {
    struct Case {
        double weighting;
        uint16_t stored;
    } const cases[] = {{4.0, 65535}, {7.5, 65535}, {-0.5, 0}, {3.99993896484375, 65535}, {0.0, 0}};
    for (const Case& c : cases) {
        auto item = Make();
        item->m_txBlocks[1].subbands[0].midLevel = 10;
        item->SetSubbandWeighting(1, 0, 5, c.weighting);
        EXPECT_EQ(item->m_txBlocks[1].subbands[0].weightA, c.stored) << c.weighting;
    }
}

TEST_F(GsmApcSubbandTest, DetectorSlopeByRfChip) {
    struct Case {
        uint32_t chip;
        uint16_t pdTop;
        uint16_t pdBelow;
        double difference;
        double slope;
    } const cases[] = {
        {0x1000000D, 0, 0, 1.7, 32.0},  // fixed slope, the readings do not matter
        {0x10000012, 2200, 2100, 1.7, 32.0},
        {0x10000014, 0, 0, 1.7, 32.0},  // every chip from 0x14 on
        {0x10000040, 0, 0, 1.7, 32.0},
        {0x10000009, 2264, 2200, 2.0, 32.0},  // measured ratio of the two top levels
        {0x10000013, 2100, 2150, 2.5, -20.0},
        {0x1000000F, 2100, 2100, 2.0, 0.0},  // flat readings give no slope
        {0x10000010, 2264, 2200, 0.0, 0.0},  // equal wanted powers give no slope
        {0x10000001, 2264, 2200, 2.0, 1.0},  // an unlisted chip
        {0x90000020, 2264, 2200, 2.0, 1.0},  // negative as a signed id
    };
    for (const Case& c : cases) {
        auto item = Make();
        item->m_ggeCapability.rfChipId = c.chip;
        item->m_txpc.pdValue[3][15] = c.pdTop;
        item->m_txpc.pdValue[3][14] = c.pdBelow;
        EXPECT_DOUBLE_EQ(item->GetTxpcDetectorSlope(3, 15, 14, c.difference), c.slope)
            << std::hex << c.chip;
    }
    auto item = Make();
    EXPECT_EQ(item->GetTxpcDetectorSlope(3, 16, 14, 2.0), 0.0);  // no such level
}

constexpr const char kTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr uint32_t kTxpcLength = 256;

class GsmApcTxpcRecordTest : public GsmApcSubbandTest {
  protected:
    void SetUp() override {
        GsmApcSubbandTest::SetUp();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kTxpcLid] = {kTxpcLength, 1};
        quorsim::phone::SetProfile(Id(), profile);
        // The phone's record before the write: its bytes past the table are its own.
        std::vector<uint8_t> before(kTxpcLength);
        for (size_t k = 0; k < before.size(); ++k) {
            before[k] = static_cast<uint8_t>(0x30 + k % 7);
        }
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kTxpcLid, 1, before));
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }

    // A calibrated record the write should carry.
    static void Fill(GsmTxpcRecord* record) {
        record->is_calibrated = 2;
        record->referenceTemperature = -7;
        for (uint32_t band = 1; band <= 4; ++band) {
            for (uint32_t level = 0; level < 16; ++level) {
                record->pdValue[band][level] = static_cast<uint16_t>(1000 + 100 * band + level);
            }
            for (uint32_t point = 0; point < 8; ++point) {
                record->temperatureCompensation[band][point] =
                    static_cast<uint16_t>(4000 + 10 * band + point);
            }
        }
    }
};

TEST_F(GsmApcTxpcRecordTest, TheRecordReachesThePhonesStoreOverItsOwnBytes) {
    auto item = Make();
    Fill(&item->m_txpc);
    item->WriteTxpcDataByNvramInterface();
    const auto stored = quorsim::phone::NvramRecord(Id(), kTxpcLid);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), kTxpcLength);
    GsmTxpcRecord back{};
    std::memcpy(&back, stored->data(), sizeof back);
    EXPECT_EQ(back.is_calibrated, 2);
    EXPECT_EQ(back.referenceTemperature, -7);
    EXPECT_EQ(back.pdValue[3][15], 1315);
    EXPECT_EQ(back.temperatureCompensation[4][7], 4047);
    EXPECT_EQ(std::memcmp(&back, &item->m_txpc, sizeof back), 0);
    for (size_t k = sizeof(GsmTxpcRecord); k < kTxpcLength; ++k) {
        EXPECT_EQ((*stored)[k], 0x30 + k % 7) << "byte " << k;
    }
}

TEST_F(GsmApcTxpcRecordTest, TheCalibrationDataWriteStoresTheRecordOnPhonesThatKeepOne) {
    PrepareGsmTxBench(Id());
    const auto before = quorsim::phone::NvramRecord(Id(), kTxpcLid);
    ASSERT_TRUE(before.has_value());
    struct Case {
        bool optimisedGain;
        uint32_t capability;
        bool stored;
    } const cases[] = {
        {false, 0x400, true},  // an open-loop TXPC record
        {false, 0x200, true},  // closed loop
        {false, 0x000, false}, {true, 0x400, true}, {true, 0x000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.optimisedGain ? "optimised gain" : "plain") + " capability " +
                     std::to_string(c.capability));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kTxpcLid, 1, *before));
        std::unique_ptr<CGSMApcClass> item;
        if (c.optimisedGain) {
            auto ogpc = std::make_unique<OgpcItem>(handle_, id_);
            ogpc->m_ggeCapability.capability = c.capability;
            ogpc->m_bankText = "0x04";
            Fill(&ogpc->m_txpc);
            item = std::move(ogpc);
        } else {
            auto plain = Make();
            plain->m_ggeCapability.capability = c.capability;
            plain->m_bankText = "0x04";
            Fill(&plain->m_txpc);
            item = std::move(plain);
        }
        item->WriteCalibrationData();
        const auto stored = quorsim::phone::NvramRecord(Id(), kTxpcLid);
        ASSERT_TRUE(stored.has_value());
        if (c.stored) {
            GsmTxpcRecord filled{};
            Fill(&filled);
            EXPECT_EQ(std::memcmp(stored->data(), &filled, sizeof filled), 0);
        } else {
            EXPECT_EQ(*stored, *before);
        }
    }
}

TEST_F(GsmApcTxpcRecordTest, ARefusedStepOfTheWriteFailsAndLeavesTheStore) {
    const char* const commands[] = {"QUOR_NVRAM_GetRecLen_r", "QUOR_NVRAM_4Bytes_LID_Read_Ex_r",
                                    "QUOR_NVRAM_Compose_ClosedLoopTXPC_r",
                                    "QUOR_NVRAM_4Bytes_LID_Write_Ex_r"};
    const auto before = quorsim::phone::NvramRecord(Id(), kTxpcLid);
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        FailNext(command, 9);
        auto item = Make();
        Fill(&item->m_txpc);
        try {
            item->WriteTxpcDataByNvramInterface();
            FAIL() << "a refused write passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_NE(std::string(status.GetStatusText()).find(command), std::string::npos);
        }
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        EXPECT_EQ(quorsim::phone::NvramRecord(Id(), kTxpcLid), before);
    }
}

TEST_F(GsmApcTxpcRecordTest, TheResultSectionFollowsTheLoopKind) {
    struct Case {
        uint32_t capability;
        const char* section;
        bool tables;
        int calibrated;  // -1: no "calibrated" key
    } const cases[] = {
        {0x200, "GMSK Closed-Loop TXPC", true, 2},
        {0x400, "GMSK Open-Loop TXPC", false, 1},
        {0x000, "GMSK Open-Loop TXPC", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        auto item = Make();
        item->m_ggeCapability.capability = c.capability;
        item->m_bankText = "0x0C";  // GSM900 and DCS1800
        Fill(&item->m_txpc);
        item->TXPCCL_WriteCalibration();
        TIniFile* result = handle_->GetCalibrationResult();
        EXPECT_EQ(result->ReadInteger(c.section, "calibrated", -1), c.calibrated);
        EXPECT_EQ(result->ReadInteger(c.section, "Reference Temperature", 99),
                  c.calibrated == -1 ? 99 : -7);
        const std::string gsm900 = result->ReadString(c.section, "GSM900 TXPC", "");
        const std::string pcs = result->ReadString(c.section, "PCS1900 TXPC", "none");
        if (c.tables) {
            EXPECT_EQ(gsm900,
                      "1200,1201,1202,1203,1204,1205,1206,1207,1208,1209,1210,1211,1212,"
                      "1213,1214,1215");
            EXPECT_EQ(result->ReadString(c.section, "DCS1800 TXPC Temperature Compensation", ""),
                      "4030,4031,4032,4033,4034,4035,4036,4037");
            EXPECT_EQ(pcs, "none");  // not in the bank
        } else {
            EXPECT_EQ(gsm900, "");
        }
    }
}

// DCS1800 on a PA whose output tilts across the band, read by a detector of 32 codes per dB.
class GsmApcSubbandCompensationTest : public GsmApcSubbandTest {
  protected:
    static constexpr uint32_t kBand = 3;
    static constexpr uint16_t kTopCode = 700;
    static constexpr int16_t kMaxima[7] = {550, 600, 650, 700, 750, 800, 885};
    static constexpr uint32_t kCentres[7] = {531, 575, 625, 675, 725, 775, 842};

    void SetUp() override {
        GsmApcSubbandTest::SetUp();
        truth_ = quorsim::truth::Of(Id());
        quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, int(kBand)}];
        tx.p0Dbm = -5.0;
        tx.dbPerCode = 0.05;
        tx.saturationDbm = 40.0;
        tx.kneeDb = 1.0;
        tx.tiltDbPer100MHz = 2.5;
        tx.rippleDb = 0.0;
        tx.tempCoeffDbPerC = 0.0;
        tx.pdAtZeroDbm = 1000.0;
        tx.pdPerDb = 32.0;
        quorsim::truth::Set(Id(), truth_);
    }

    std::unique_ptr<Item> Ready() {
        auto item = Make();
        item->m_ggeCapability.rfChipId = 0x1000000D;
        item->m_maxSubbandComp = 10.0;
        item->m_minSubbandComp = -10.0;
        item->m_wantedPower[kBand][15] = 29.2;
        item->m_wantedPower[kBand][14] = 27.5;
        GsmRampTable& table = item->m_txBlocks[kBand];
        table.levelDac[15] = kTopCode;  // PCL 0, the PCL the phone reads its detector at
        for (size_t j = 0; j < kGsmSubbandCount; ++j) {
            table.subbands[j].maxArfcn = j < 7 ? kMaxima[j] : kGsmSubbandUnused;
            table.subbands[j].weightA = 16384;
        }
        item->REQ_RfSetRampTable2(kBand);
        return item;
    }

    double ModelOutputDbm(uint32_t arfcn) const {
        const quorsim::TxChainTruth& tx = truth_.tx.at({quorsim::SimRat::kGsm, int(kBand)});
        const double linear = tx.p0Dbm + tx.dbPerCode * kTopCode;
        const double compressed =
            tx.saturationDbm -
            tx.kneeDb * std::log1p(std::exp((tx.saturationDbm - linear) / tx.kneeDb));
        const double uplink = 1710.2 + 0.2 * (arfcn - 512.0);
        return compressed + tx.tiltDbPer100MHz * (uplink - tx.centreMHz) / 100.0;
    }
    double ModelDetector(uint32_t arfcn) const {
        const quorsim::TxChainTruth& tx = truth_.tx.at({quorsim::SimRat::kGsm, int(kBand)});
        return std::round(tx.pdAtZeroDbm + tx.pdPerDb * ModelOutputDbm(arfcn));
    }

    quorsim::PhoneTruth truth_;
};

TEST_F(GsmApcSubbandCompensationTest, EachSubbandCompensatesItsDetectorAgainstTheC0Subband) {
    struct Case {
        const char* name;
        double measuredOffset[7];  // instrument against the detector's own view, dB
        bool pass;
    } const cases[] = {
        {"in range", {0.2, -0.3, 0.1, 0.0, 0.25, -0.15, 0.05}, true},
        {"one sub-band 12 dB low", {0.2, -12.0, 0.1, 0.0, 0.25, -0.15, 0.05}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = Ready();
        double measured[kGsmSubbandCount] = {};
        for (size_t j = 0; j < 7; ++j) {
            measured[j] = ModelOutputDbm(kCentres[j]) + c.measuredOffset[j];
        }
        EXPECT_EQ(item->TXPCCL_CalcSubbandCompensation(kBand, 3, measured), c.pass);
        const double wanted = 29.2;
        const double reference = ModelDetector(kCentres[3]);
        for (size_t j = 0; j < 7; ++j) {
            const double ideal = ModelDetector(kCentres[j]) + 32.0 * (wanted - measured[j]);
            const int expected =
                j == 3 ? 4096 : 4096 + static_cast<int>(std::trunc(ideal - reference));
            // Stored also where the check fails.
            EXPECT_EQ(item->m_txBlocks[kBand].subbands[j].weightA, expected) << j;
        }
        EXPECT_EQ(item->m_txBlocks[kBand].subbands[7].weightA, 16384);  // unused entry kept
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.pass ? 999 : 4000);
    }
}

// Both compensation limits are included. The detector's 32 codes per dB and powers in 1/32 dB
// make every compensation exact: sub-band 0 is given one of exactly a limit, or 1/32 dB past it.
TEST_F(GsmApcSubbandCompensationTest, ACompensationOnEitherLimitPasses) {
    struct Case {
        double compensationDb;
        bool pass;
    };
    for (const Case c : {Case{10.0, true}, Case{10.0 + 1.0 / 32, false}, Case{-10.0, true},
                         Case{-10.0 - 1.0 / 32, false}}) {
        SCOPED_TRACE(c.compensationDb);
        auto item = Ready();
        const double wanted = 29.25;
        item->m_wantedPower[kBand][15] = wanted;
        const double reference = ModelDetector(kCentres[3]);
        double measured[kGsmSubbandCount] = {};
        for (size_t j = 0; j < 7; ++j) {
            // At this power sub-band j's detector would read the C0 sub-band's reading plus
            // 32 codes per dB of the compensation wanted.
            const double compensation = j == 0 ? c.compensationDb : 0.0;
            measured[j] = wanted + (ModelDetector(kCentres[j]) - reference) / 32.0 - compensation;
        }
        EXPECT_EQ(item->TXPCCL_CalcSubbandCompensation(kBand, 3, measured), c.pass);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.pass ? 999 : 4000);
        EXPECT_EQ(item->m_txBlocks[kBand].subbands[0].weightA,
                  4096 + static_cast<int>(32.0 * c.compensationDb));
    }
}

TEST_F(GsmApcSubbandCompensationTest, NoSlopeOrARefusedReadingFailsWithoutTouchingTheTable) {
    struct Case {
        const char* name;
        uint32_t chip;
        double secondWanted;
        const char* refused;
        int32_t code;
    } const cases[] = {
        {"equal top wanted powers", 0x10000009, 29.2, nullptr, 4000},
        {"flat readings", 0x1000000F, 27.5, nullptr, 4000},
        {"refused reading", 0x1000000D, 27.5, "QUOR_Rf_GetTXPCSubbandCompensationGMSK_r", 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = Ready();
        item->m_ggeCapability.rfChipId = c.chip;
        item->m_wantedPower[kBand][14] = c.secondWanted;
        if (c.refused != nullptr) {
            FailNext(c.refused, 9);
        }
        const double measured[kGsmSubbandCount] = {29.0, 29.0, 29.0, 29.0, 29.0, 29.0, 29.0};
        EXPECT_FALSE(item->TXPCCL_CalcSubbandCompensation(kBand, 3, measured));
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        for (size_t j = 0; j < 7; ++j) {
            EXPECT_EQ(item->m_txBlocks[kBand].subbands[j].weightA, 16384) << j;
        }
    }
    auto item = Ready();
    const double measured[kGsmSubbandCount] = {};
    EXPECT_FALSE(item->TXPCCL_CalcSubbandCompensation(kBand, -1, measured));  // no C0 sub-band
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
