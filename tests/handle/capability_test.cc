#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "handle_test_support.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {
namespace {

// What the fake phone answers; every getter counts its calls.
struct FakePhone {
    S_PLATFORM_SUPPORT_INFO support{{1, 1, 1}};
    S_GGE_UE_CAPABILITY gge{};
    S_TDSCDMA_UE_CAPABILITY tdscdma{};
    S_WCDMA_UE_CAPABILITY wcdma{};
    S_C2K_UE_CAPABILITY c2k{};
    S_MMRF_UE_CAPABILITY mmrf{};
    S_NR_UE_CAPABILITY nr{};
    bool lteThrows = false;
    bool mmrfThrows = false;
    int built = 0;
    int lteQueries = 0;
    int mmrfQueries = 0;
};
FakePhone g_phone;

class FakeTargetInformation : public ITargetInformation {
  public:
    explicit FakeTargetInformation(IItemHandle&) {
        ++g_phone.built;
        lte_ = std::make_unique<S_LTE_UE_CAPABILITY_RECORD>();
    }
    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override { *info = g_phone.support; }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) override {
        g_phone.support = info;
    }
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override { *capability = g_phone.gge; }
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override { info->bytes[0] = 0x5A; }
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) override {
        *capability = g_phone.tdscdma;
    }
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override {
        *capability = g_phone.wcdma;
    }
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) override { *capability = g_phone.c2k; }
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) override {
        capability->words[0] = 1;
    }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        ++g_phone.lteQueries;
        if (g_phone.lteThrows) {
            throw CQuorErrorStatus(4001, "lte query");
        }
        lte_->capability = lteCapability;
        return lte_.get();
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        record->capability = g_phone.nr;
    }
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override {
        ++g_phone.mmrfQueries;
        if (g_phone.mmrfThrows) {
            throw CQuorErrorStatus(4001, "mmrf query");
        }
        *capability = g_phone.mmrf;
    }
    void GetCarkitMapInfo(CarkitMapRecord* record) override { record->flag = 3; }
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                             const std::vector<uint16_t>* bands) override {
        MMTST_TAS_VERIFY_LIST_T list;
        list.header = static_cast<uint8_t>(rat);
        list.counts[4] = bands != nullptr ? static_cast<uint16_t>(bands->size()) : 0;
        return list;
    }
    bool IsLabTuningSupported() override { return true; }

    static S_LTE_UE_CAPABILITY lteCapability;

  private:
    std::unique_ptr<S_LTE_UE_CAPABILITY_RECORD> lte_;
};
S_LTE_UE_CAPABILITY FakeTargetInformation::lteCapability{};

std::unique_ptr<ITargetInformation> BuildFake(IItemHandle& handle) {
    return std::make_unique<FakeTargetInformation>(handle);
}

std::vector<std::string> g_lines;
void QUORCAL_CALL OnLine(const char* line) {
    g_lines.emplace_back(line);
}

// The capability words: bit 0 valid, the value from bit 2 up.
constexpr uint32_t Capable(uint32_t value) {
    return (value << 2) | 1u;
}

// Each test runs on a handle of its own, outside the table: a slot keeps a found modem
// generation for the life of the library.
class Capabilities : public ::testing::Test {
  protected:
    void SetUp() override {
        g_phone = FakePhone{};
        FakeTargetInformation::lteCapability = S_LTE_UE_CAPABILITY{};
        g_lines.clear();
        factory_.emplace(&BuildFake);
        handle_ = std::make_unique<QUORCalibrationLibrary_HANDLE>();
        handle_->RegisterLogCallback(&OnLine);
    }
    void TearDown() override {
        handle_.reset();
        factory_.reset();
    }
    // What occupying or releasing the slot does to the handle.
    void NextRun() { handle_->ResetHandleState(); }
    void SetLteGeneration(uint32_t word) {
        FakeTargetInformation::lteCapability.calibrationItems[kLteItemGenerationVersion] = word;
    }
    void SetMmrfRatMap(uint32_t ratBits) {
        g_phone.mmrf.items[kMmrfItemRatmapSupportWm] = Capable(ratBits);
    }
    std::optional<ScopedTargetInformationFactory> factory_;
    std::unique_ptr<QUORCalibrationLibrary_HANDLE> handle_;
};

TEST_F(Capabilities, NrOnlyTargetGivesGenerationFiveToSeven) {
    const struct {
        uint32_t nrWord;
        uint8_t generation;
    } cases[] = {{0x9, 6}, {0x5, 5}, {0xD, 7}, {0x11, 0}, {0x8, 0}};
    for (const auto& c : cases) {
        handle_ = std::make_unique<QUORCalibrationLibrary_HANDLE>();
        SetMmrfRatMap(0x40);
        g_phone.nr.calibrationItems[kNrItemGenerationVersion] = c.nrWord;
        EXPECT_EQ(handle_->GetModemGenerationByCapability(), c.generation) << c.nrWord;
        EXPECT_EQ(handle_->GetModemGenerationByLteCapability(), 0);
    }
}

TEST_F(Capabilities, LteGenerationNeedsItsValidBit) {
    SetMmrfRatMap(0x30);
    SetLteGeneration(Capable(3) & ~1u);
    EXPECT_EQ(handle_->GetModemGenerationByLteCapability(), 0);
    SetLteGeneration(Capable(3));
    EXPECT_EQ(handle_->GetModemGenerationByLteCapability(), 3);
    SetLteGeneration(Capable(300));  // kept to 8 bits
    EXPECT_EQ(handle_->GetModemGenerationByLteCapability(), 300 & 0xFF);
}

TEST_F(Capabilities, GenerationIsComputedOnceAndKeptAcrossRuns) {
    SetMmrfRatMap(0x30);
    SetLteGeneration(Capable(7));
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 7);
    const int queries = g_phone.lteQueries;
    SetLteGeneration(Capable(2));
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 7);
    NextRun();
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 7);
    EXPECT_EQ(g_phone.lteQueries, queries);
    // An LTE generation above 7 is no generation of this scale.
    EXPECT_EQ(([] {
                  uint8_t generation = 8;
                  QUORCalibrationLibrary_HANDLE::MapModemGeneration(0, &generation);
                  return generation;
              })(),
              0);
}

TEST_F(Capabilities, NoModemIsAskedAgainAtTheNextStart) {
    // Neither LTE nor NR: 0, and 0 again within the run without asking.
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 0);
    const int queries = g_phone.mmrfQueries;
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 0);
    EXPECT_EQ(g_phone.mmrfQueries, queries);

    // The next phone on the slot has a modem.
    NextRun();
    SetMmrfRatMap(0x10);
    SetLteGeneration(Capable(5));
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 5);
}

TEST_F(Capabilities, FailingQueriesAnswerZeroWithTheirLogLines) {
    SetMmrfRatMap(0x30);
    g_phone.lteThrows = true;
    EXPECT_EQ(handle_->GetModemGenerationByLteCapability(), 0);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                              "GetModemGenerationByLteCapability() GetLteUeCapability failed, "
                              "return invalid generation!"),
              std::string::npos)
        << g_lines[0];
}

// A phone whose capability query failed is not a phone without a modem: the lookup fails with
// the query's status, on every later call of the run too, and asks again for the next phone.
TEST_F(Capabilities, AFailedCapabilityQueryFailsTheModemGenerationLookup) {
    SetMmrfRatMap(0x30);
    SetLteGeneration(Capable(7));
    g_phone.mmrfThrows = true;
    const auto code = [&] {
        try {
            handle_->GetModemGenerationByCapability();
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        }
        return 0;
    };
    EXPECT_EQ(code(), 4001);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("[Warning] QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                              "GetModemGenerationByCapability() failed, modem may not be "
                              "available!"),
              std::string::npos)
        << g_lines[0];
    g_phone.mmrfThrows = false;
    const int queries = g_phone.mmrfQueries;
    EXPECT_EQ(code(), 4001);
    EXPECT_EQ(g_phone.mmrfQueries, queries);

    NextRun();
    EXPECT_EQ(handle_->GetModemGenerationByCapability(), 7);
}

TEST_F(Capabilities, RatSupportFromMmrfMapThenGsmMapThenOwnRecord) {
    // The MMRF RAT map decides when it is valid.
    SetMmrfRatMap(0x01 | 0x20);
    g_phone.wcdma.rfChipId = 0x1234;
    EXPECT_TRUE(handle_->IsRatSupported(RAT_INDEX_GSM));
    EXPECT_TRUE(handle_->IsRatSupported(RAT_INDEX_LTE));
    EXPECT_FALSE(handle_->IsRatSupported(RAT_INDEX_WCDMA));
    EXPECT_FALSE(handle_->IsRatSupported(RAT_INDEX_NR));
    EXPECT_FALSE(handle_->IsRatSupported(RAT_INDEX_WIFI));

    // Without it, the GSM/EDGE world-mode map.
    g_phone.mmrf = S_MMRF_UE_CAPABILITY{};
    g_phone.gge.calibrationItems[kGgeItemWorldModeIdInfo] =
        static_cast<uint16_t>(Capable(0x02 | 0x40));
    EXPECT_TRUE(handle_->IsRatSupported(RAT_INDEX_TDSCDMA));
    EXPECT_TRUE(handle_->IsRatSupported(RAT_INDEX_NR));
    EXPECT_FALSE(handle_->IsRatSupported(RAT_INDEX_WCDMA));

    // Without both, each RAT's own record.
    g_phone.gge.calibrationItems[kGgeItemWorldModeIdInfo] = 0;
    EXPECT_TRUE(handle_->IsRatSupported(RAT_INDEX_WCDMA));
    EXPECT_FALSE(handle_->IsRatSupported(RAT_INDEX_C2K));
}

TEST_F(Capabilities, OwnRecordWordsPerRat) {
    g_phone.gge.rfChipId = 0x00070001;
    g_phone.tdscdma.rfChipId = 0x0202;
    g_phone.c2k.words[4] = 0x00090003;
    g_phone.wcdma.rfChipId = 0x00050004;
    FakeTargetInformation::lteCapability.bandMapFlag = 0x00080005;
    g_phone.nr.rfChipId = 0x7FFFFFFF;
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_GSM), 0x0001);
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_TDSCDMA), 0x0202);
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_C2K), 0x0003);
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_WCDMA), 0x0004);
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_LTE), 0x0005);
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_NR), 0xFFFF);
    EXPECT_EQ(handle_->IsRatSupportedByUeCapability(RAT_INDEX_GPS), 0);
}

TEST_F(Capabilities, GettersPassTheTargetLayersAnswersThrough) {
    S_GGE_CAL_SEQ_INFO sequence;
    EXPECT_EQ(handle_->GetGgeCalSeqInfo(&sequence)->bytes[0], 0x5A);
    S_MMC2K_UE_CAPABILITY mmc2k;
    EXPECT_EQ(handle_->GetMmC2kUeCapability(&mmc2k)->words[0], 1u);
    CarkitMapRecord carkits;
    EXPECT_EQ(handle_->GetCarkitMapInfo(&carkits)->flag, 3);
    const std::vector<uint16_t> bands = {1, 3};
    const MMTST_TAS_VERIFY_LIST_T list = handle_->GetTasVerifyList(1, &bands);
    EXPECT_EQ(list.header, 1);
    EXPECT_EQ(list.counts[4], 2);
    handle_->SetPlatformSupportInfo({{0, 1, 1}});
    S_PLATFORM_SUPPORT_INFO support;
    EXPECT_EQ(handle_->GetPlatformSupportInfo(&support)->flags[0], 0);
}

TEST_F(Capabilities, ResetTargetInfoStartsAFreshTargetInformation) {
    const int built = g_phone.built;
    ITargetInformation* before = handle_->GetTargetInformation();
    ASSERT_NE(before, nullptr);
    handle_->ResetTargetInfo();
    EXPECT_EQ(g_phone.built, built + 1);
    EXPECT_NE(handle_->GetTargetInformation(), nullptr);
}

// A target layer that cannot build its answers while `g_buildFailures` is above 0.
int g_buildFailures = 0;
std::unique_ptr<ITargetInformation> BuildFakeOrFail(IItemHandle& handle) {
    if (g_buildFailures > 0) {
        --g_buildFailures;
        throw CQuorErrorStatus(3000, "target information");
    }
    return std::make_unique<FakeTargetInformation>(handle);
}

TEST_F(Capabilities, ResetsOutliveATargetLayerThatCannotBuildItsAnswers) {
    factory_->Use(&BuildFakeOrFail);
    SetMmrfRatMap(0x08);

    g_buildFailures = 1;
    EXPECT_NO_THROW(NextRun());
    EXPECT_EQ(handle_->GetTargetInformation(), nullptr) << "the old answers are gone";
    // The first capability question builds it.
    EXPECT_TRUE(handle_->IsRatSupported(RAT_INDEX_WCDMA));
    EXPECT_NE(handle_->GetTargetInformation(), nullptr);

    // Occupying and releasing a slot of the table go on as well.
    const uint32_t id = 17;
    g_buildFailures = 1;
    EXPECT_EQ(QUORCalibrationLibrary_Init(id), 0);
    EXPECT_TRUE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(id));
    g_buildFailures = 1;
    EXPECT_EQ(QUORCalibrationLibrary_DeInit(id), 0);
    EXPECT_FALSE(QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(id));
    g_buildFailures = 0;
}

TEST(CapabilitiesWithoutTargetLayer, EveryRecordIsZeroAndNoModemAnswers) {
    const ScopedTargetInformationFactory noTargetLayer(nullptr);
    {
        QUORCalibrationLibrary_HANDLE handle;
        EXPECT_EQ(handle.GetTargetInformation(), nullptr);
        S_PLATFORM_SUPPORT_INFO support{{1, 1, 1}};
        EXPECT_EQ(handle.GetPlatformSupportInfo(&support)->flags[0], 0);
        S_MMRF_UE_CAPABILITY mmrf;
        std::memset(&mmrf, 0xFF, sizeof mmrf);
        handle.GetMmrfUeCapability(&mmrf);
        const S_MMRF_UE_CAPABILITY zero{};
        EXPECT_EQ(std::memcmp(&mmrf, &zero, sizeof mmrf), 0);
        EXPECT_EQ(handle.GetLteUeCapability()->capability.bandMapFlag, 0u);
        EXPECT_EQ(handle.GetLteUeCapability()->tables, nullptr);
        EXPECT_EQ(handle.GetModemGenerationByCapability(), 0);
        for (const E_RAT_INDEX_T rat : {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_C2K,
                                        RAT_INDEX_WCDMA, RAT_INDEX_LTE, RAT_INDEX_NR}) {
            EXPECT_FALSE(handle.IsRatSupported(rat)) << rat;
        }
        EXPECT_TRUE(handle.GetTasVerifyList(0, nullptr).lists[4].empty());

        uint16_t dac = 7, value5 = 7;
        uint32_t value2 = 7, value3 = 7, value4 = 7;
        handle.GetMmrfAfcSetting(&dac, &value2, &value3, &value4, &value5);
        EXPECT_EQ(dac + value2 + value3 + value4 + value5, 0u);
        EXPECT_EQ(handle.GetAfcDac(), 0);
        EXPECT_TRUE(handle.SetAfcDac(5));
        EXPECT_TRUE(handle.SetMmrfToolUsage(0x30, 7));
        std::vector<MMRfMultiCplRouteEntry> routes(1);
        EXPECT_FALSE(handle.GetMultiCplRouteInfo(0, &routes));
        EXPECT_EQ(routes.size(), 1u) << "the caller's list is left as it was";
        std::vector<MMRfShareRouteRow> shared(2);
        EXPECT_TRUE(handle.GetShareRouteTable(&shared, 1)->empty());
    }
}

TEST(TargetInformationFactory, ScopedReplacementsNestAndPutTheFormerBack) {
    const TargetInformationFactory before = CurrentTargetInformationFactory();
    {
        ScopedTargetInformationFactory outer(&BuildFake);
        EXPECT_EQ(CurrentTargetInformationFactory(), &BuildFake);
        {
            const ScopedTargetInformationFactory inner(nullptr);
            EXPECT_EQ(CurrentTargetInformationFactory(), nullptr);
        }
        EXPECT_EQ(CurrentTargetInformationFactory(), &BuildFake);
        outer.Use(&BuildFakeOrFail);
        EXPECT_EQ(CurrentTargetInformationFactory(), &BuildFakeOrFail);
    }
    EXPECT_EQ(CurrentTargetInformationFactory(), before);
    EXPECT_FALSE(RegisterTargetInformationFactory(nullptr));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
