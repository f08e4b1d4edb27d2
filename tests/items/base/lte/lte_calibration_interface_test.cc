#include <gtest/gtest.h>

#include <functional>

#include "foundation/status/thrown_status.h"
#include "lte_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::Capable;
using lte_testing::LtePhoneTest;
using lte_testing::ProbeLteItem;
using mmrf_testing::LinesWith;
using testing_support::Thrown;

class LteCalibrationBands : public LtePhoneTest {
  protected:
    std::vector<uint8_t> Parse(const char* bands) {
        UseCfg(std::string("[LTE Common]\nLTE_BAND=") + bands + "\n");
        ProbeLteItem item(Handle(), id_);
        item.ParseLteCalibrationBandConfig();
        return item.CalibrationBands();
    }
};

// Each generation's band table turns configured band numbers into the phone's indices; the
// list comes out ascending and holds only the bands the phone supports.
TEST_F(LteCalibrationBands, TranslationAndSupportPerGeneration) {
    struct Case {
        const char* name;
        std::function<void()> phone;
        const char* bands;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"no generation: band n is index n-1, tested in the band map",
         [this] {
             SetBandMap(kLteBandMapSupport, {0, 2, 6});
         },
         "7,3,1,2",
         {0, 2, 6}},
        {"generation 3: the u16 table at the start of the area",
         [this] {
             SetGeneration(3);
             PutU16(0, 7);
             PutU16(2, 3);
             PutU16(4, 1);
             SetBandMap(kLteBandMapSupport, {0, 1});
         },
         "1,3,7",
         {0, 1}},
        {"generation 4: an index is supported when its table entry holds a band",
         [this] {
             SetGeneration(4);
             PutU16(0, 41);
             PutU16(8, 3);
         },
         "3,41",
         {0, 2}},
        {"generation 5: positions of the V7 band list",
         [this] {
             SetGeneration(5);
             Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}, {41, 0, 0}};
         },
         "41,1",
         {0, 2}},
        {"band-map table: whole entries compared with the band number",
         [this] {
             SetItem(kLteItemBand2Bitmap, Capable(1));
             PutU32(4808 + 4 * 5, 66);
             SetBandMap(kLteBandMapSupport, {5});
         },
         "66",
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.phone();
        EXPECT_EQ(Parse(c.bands), c.expected);
    }
}

TEST_F(LteCalibrationBands, GenerationSevenAsksTheDynamicBandList) {
    UseElvaBands({1, 3, 77, 41});
    SetBandMap(kLteBandMapSupport, {1, 3});
    EXPECT_EQ(Parse("41,3,1"), (std::vector<uint8_t>{1, 3}));
}

// A token that is no band number, an empty entry, an empty list or a number a band byte cannot
// hold fails the parse with the CFG's code naming the key, before any band is taken.
TEST_F(LteCalibrationBands, GarbageInTheBandListFailsNamingTheKey) {
    SetGeneration(3);
    PutU16(0, 1);
    PutU16(2, 3);
    for (const char* bands : {"abc,3,1", "nan,3,1", "3,,1", "3,1,256"}) {
        SCOPED_TRACE(bands);
        UseCfg(std::string("[LTE Common]\nLTE_BAND=") + bands + "\n");
        ProbeLteItem item(Handle(), id_);
        const CQuorErrorStatus status = Thrown([&] { item.ParseLteCalibrationBandConfig(); });
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_EQ(std::string(status.GetDetail()),
                  std::string("Section:[LTE Common], Keyword:LTE_BAND, value:") + bands);
        EXPECT_TRUE(item.CalibrationBands().empty());
    }
}

// An empty list names no band: nothing to translate, nothing to support, no failure.
TEST_F(LteCalibrationBands, AnEmptyBandListNamesNoBand) {
    SetGeneration(3);
    PutU16(0, 1);
    PutU16(2, 3);
    for (const char* bands : {"", "  "}) {
        SCOPED_TRACE(std::string("[") + bands + "]");
        UseCfg(std::string("[LTE Common]\nLTE_BAND=") + bands + "\n");
        ProbeLteItem item(Handle(), id_);
        EXPECT_NO_THROW(item.ParseLteCalibrationBandConfig());
        EXPECT_TRUE(item.CalibrationBands().empty());
        EXPECT_EQ(item.GetConfiguredBandCount(), 0u);
    }
}

// A band the phone's band list lacks stops the translation: 3000 with the index-out-of-range
// detail for "ucBandIndex", logged by the translation and by the parse.
TEST_F(LteCalibrationBands, ABandThePhoneDoesNotListStopsTheTranslation) {
    SetGeneration(3);
    PutU16(0, 1);
    PutU16(2, 3);
    for (const char* bands : {"3,20,1", "20"}) {
        SCOPED_TRACE(bands);
        UseCfg(std::string("[LTE Common]\nLTE_BAND=") + bands + "\n");
        ProbeLteItem item(Handle(), id_);
        const size_t before = LinesWith("Index out of range:ucBandIndex");
        const CQuorErrorStatus status = Thrown([&] { item.ParseLteCalibrationBandConfig(); });
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Index out of range:ucBandIndex");
        EXPECT_EQ(LinesWith("Index out of range:ucBandIndex") - before, 2u);
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::ILteCalibrationInterface::"
                            "TranslateBandNumber2Index() "),
                  LinesWith("QUORCalibrationLibrary::ILteCalibrationInterface::"
                            "ParseLteCalibrationBandConfig() "));
        EXPECT_TRUE(item.CalibrationBands().empty());
    }
}

// The first band index that can transmit: on generations 4 and 5 the first table entry holding
// a band that is not downlink only, otherwise the first supported index that is not; -1 when
// there is none. Indices 28 and 31 are downlink only on a phone without generation; band 29
// is on generation 4.
TEST_F(LteCalibrationBands, FirstTxBandFollowsTheGenerationsTableOrTheBandMap) {
    struct Case {
        const char* name;
        std::function<void()> phone;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"no generation: the band map without 28 and 31",
         [this] {
             SetBandMap(kLteBandMapSupport, {28, 31, 40});
         },
         40},
        {"no generation: nothing supported", [] {}, -1},
        {"no generation: index 0", [this] { SetBandMap(kLteBandMapSupport, {0}); }, 0},
        {"generation 3: the band map, not the table",
         [this] {
             SetGeneration(3);
             SetBandMap(kLteBandMapSupport, {4});
         },
         4},
        {"generation 4: an empty entry and band 29 are passed over",
         [this] {
             SetGeneration(4);
             SetBandMap(kLteBandMapSupport, {5});
             PutU16(0, 29);
             PutU16(8, 3);
         },
         2},
        {"generation 4: the first entry",
         [this] {
             SetGeneration(4);
             PutU16(0, 3);
         },
         0},
        {"generation 4: only downlink bands, whatever the band map says",
         [this] {
             SetGeneration(4);
             SetBandMap(kLteBandMapSupport, {0, 1});
             PutU16(0, 46);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.phone();
        ProbeLteItem item(Handle(), id_);
        EXPECT_EQ(item.GetFirstTxBandIndex(), c.expected);
    }
}

// Band number n is an NCCA one-eLNA band when bit n - 1 of its map is set.
TEST_F(LteCalibrationBands, NccaOneElnaBandsByNumber) {
    SetBandMap(kLteBandMapNccaOneElna, {0, 2, 40});
    ProbeLteItem item(Handle(), id_);
    for (const uint32_t band : {1u, 3u, 41u}) {
        EXPECT_TRUE(item.IsNccaOneElnaBand(band)) << band;
    }
    for (const uint32_t band : {0u, 2u, 4u, 40u, 42u}) {
        EXPECT_FALSE(item.IsNccaOneElnaBand(band)) << band;
    }
}

// The DPD list: the configured DPD bands, or every index, that are both DPD-capable and
// supported; the log says which.
TEST_F(LteCalibrationBands, DpdListWithAndWithoutTheConfiguredBands) {
    SetBandMap(kLteBandMapSupport, {0, 2, 5});
    SetBandMap(kLteBandMapDpd, {0, 5, 7});
    UseCfg("[LTE DPD]\nLTE_DPD_BAND=6,8\n");
    ProbeLteItem item(Handle(), id_);
    item.ParseLteDpdCalibrationBandConfig(true);
    EXPECT_EQ(item.DpdBands(), std::vector<uint8_t>{5});
    EXPECT_EQ(LinesWith("ILteInterface::GetDpdBandSupported() Enable user selected band (1)"), 1u);
    EXPECT_TRUE(item.GetDpdBandSupported(false));
    EXPECT_EQ(item.DpdBands(), (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(LinesWith("ILteInterface::GetDpdBandSupported() Enable user selected band (0)"), 1u);
}

// A configured band by position; a position past the 64 entries reads entry 0.
TEST_F(LteCalibrationBands, ConfiguredBandsByPosition) {
    SetBandMap(kLteBandMapSupport, {0, 2, 6});
    UseCfg("[LTE Common]\nLTE_BAND=7,3\n");
    ProbeLteItem item(Handle(), id_);
    item.ParseLteCalibrationBandConfig();
    EXPECT_EQ(item.GetConfiguredBandCount(), 2u);
    EXPECT_EQ(item.GetConfiguredBand(0), 7);
    EXPECT_EQ(item.GetConfiguredBand(1), 3);
    EXPECT_EQ(item.GetConfiguredBand(63), 0);
    EXPECT_EQ(item.GetConfiguredBand(64), 7);
    EXPECT_EQ(item.GetConfiguredBand(1000), 7);
}

TEST_F(LteCalibrationBands, UbinSpansTheItemsLifeEvenAfterAThrowingParse) {
    SetGeneration(3);
    SetItem(kLteItemUbinModeSetup, Capable(1));
    UseCfg("[LTE Common]\nLTE_BAND=9\n");
    {
        ProbeLteItem item(Handle(), id_);
        EXPECT_TRUE(Modes().ubin);
        EXPECT_EQ(Modes().ubinCommands, std::vector<uint32_t>{1});
        EXPECT_THROW(item.ParseLteCalibrationBandConfig(), CQuorErrorStatus);
    }
    EXPECT_FALSE(Modes().ubin);
    EXPECT_EQ(Modes().ubinCommands, (std::vector<uint32_t>{1, 0}));

    SetItem(kLteItemUbinModeSetup, 0);
    { ProbeLteItem item(Handle(), id_); }
    EXPECT_EQ(Modes().ubinCommands.size(), 2u) << "a phone without UBIN gets no command";
}

TEST_F(LteCalibrationBands, AFailedUbinInitIsLoggedAndStillLeftAtTheEnd) {
    SetItem(kLteItemUbinModeSetup, Capable(1));
    quorsim::failures::Inject({"QUOR_ERf_UbinModeSetup_r", 1, 1, Id(), 6, "refused"});
    { ProbeLteItem item(Handle(), id_); }
    EXPECT_EQ(LinesWith("Init LTE UBIN mode failed"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_UbinModeSetup_r"), 2u);
    EXPECT_EQ(Modes().ubinCommands, std::vector<uint32_t>{0});
}

TEST_F(LteCalibrationBands, PathFamilyAndDpdLists) {
    SetGeneration(3);  // the HRM family translates only with the band-map table
    SetBandMap(kLteBandMapSupport, {0, 1, 2, 11});
    SetBandMap(kLteBandMapHrm, {11, 16});
    SetBandMap(kLteBandMapCoexistence, {2});
    SetBandMap(kLteBandMapDpd, {1, 2, 16});
    UseCfg("[LTE Common]\nLTE_BAND=17,12,3\n[LTE DPD]\nLTE_DPD_BAND=3\n");
    ProbeLteItem item(Handle(), id_);
    item.ParseLteHrmCalibrationBandConfig();
    EXPECT_EQ(item.CalibrationBands(), (std::vector<uint8_t>{11, 16}));
    item.ParseLteFilterModeCalibrationBandConfig();
    EXPECT_EQ(item.CalibrationBands(), std::vector<uint8_t>{2});
    EXPECT_TRUE(item.GetDpdBandSupported(false));
    EXPECT_EQ(item.DpdBands(), (std::vector<uint8_t>{1, 2})) << "DPD and supported, any config";
}

TEST_F(LteCalibrationBands, PathFlagsAndTheirFailures) {
    ProbeLteItem item(Handle(), id_);
    item.SetHrmFlag();
    item.SetFilterModeFlag();
    EXPECT_EQ(Modes().hrmFlags, 1u);
    EXPECT_EQ(Modes().pathFlags, 1u);
    quorsim::failures::Inject({"QUOR_ERf_SetHrmFlag_r", 1, 1, Id(), 6, "refused"});
    const CQuorErrorStatus status = Thrown([&] { item.SetHrmFlag(); });
    EXPECT_EQ(status.GetCode(), 4001);
    EXPECT_NE(std::string(status.GetStatusText()).find("QUOR_ERf_SetHrmFlag_r"), std::string::npos);
    EXPECT_EQ(LinesWith("QUOR_ERf_SetHrmFlag failed"), 1u);
}

TEST_F(LteCalibrationBands, FirstTxBandSkipsDownlinkOnlyBands) {
    SetGeneration(4);
    PutU16(0, 29);  // downlink only
    PutU16(4, 0);
    PutU16(8, 7);
    ProbeLteItem item(Handle(), id_);
    EXPECT_EQ(item.GetFirstTxBandIndex(), 2);
    EXPECT_TRUE(item.IsRxOnlyBand(0));
}

class ProbeFailingItem : public ProbeLteItem {
  public:
    using ProbeLteItem::ProbeLteItem;
    void StartCalibration() override {
        throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2823);
    }
};

TEST_F(LteCalibrationBands, RunCalibrationReadsTheAfcDacFirstAndGivesOneOnAFailure) {
    SetBandMap(kLteBandMapSupport, {0});
    UseCfg("[LTE Common]\nLTE_BAND=1\n");
    Phone().afcDac = 2048;
    ProbeLteItem passing(Handle(), id_);
    EXPECT_EQ(passing.RunCalibration(false), 0u);
    EXPECT_EQ(passing.AfcDac(), 2048);
    EXPECT_EQ(LinesWith("ILteInterface::GetAfcDac() 2048"), 1u);
    Phone().afcDac = 0;
    EXPECT_TRUE(passing.SetAfcDac(id_));
    EXPECT_EQ(Phone().afcDac, 2048) << "the item's value goes back to the handle";
    ProbeFailingItem failing(Handle(), id_);
    EXPECT_EQ(failing.RunCalibration(false), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
