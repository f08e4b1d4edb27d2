// The ET base's identity and settings per RAT index, its get-status check, and its path-delay
// search on the simulated phone: the route query, plain and extended, answers the phone's ET
// route table; a programmed path delay reaches the phone for its (band, route, path); every
// command that fails ends the operation with 4001 naming it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../lte/lte_item_test_support.h"
#include "items/mmrf/mmrf_et_class.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LteItemTest;

// The index fixes which configuration section an item reads ("LTE ETM") and its mask, 1 << 4 =
// 0x10. The path-delay commands do not use that mask: their rat is an argument,
// kMmrfEtPathDelaySearchRat, which the journal shows as 0x30.
constexpr uint32_t kLteRatIndex = 4;

// The derived lab items reach the search through the protected slots.
class PathDelaySearcher : public CMmrfEtClass {
  public:
    PathDelaySearcher(IItemHandle* owner, uint32_t handleId)
        : CMmrfEtClass(owner, handleId, kLteRatIndex) {}
    const char* GetClassName() const override { return "PathDelaySearcher"; }
    using CMmrfEtClass::CheckEtPathDelaySearchExV2;
    using CMmrfEtClass::CheckEtPathDelaySearchV2;
    using CMmrfEtClass::StartEtPathDelaySearchV2;
};

// Keeps table_ as the expected copy of what the phone was given, so the tests compare answers with
// it instead of repeating the formulas.
class MmrfEtPathDelaySearchTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // Every position of the phone's table is a route: band 1 + p % 3, route p, path p % 4,
        // check state p % 2 in the mode list, sub-band s at 19000 + 10 (p % 100) + s.
        table_ = MmrfEtPathDelayCheckResultExV2{};
        // The route equals the position, so an answer shifted by one entry cannot match. Position
        // 407, for example, gets band 1 + 2 = 3, mode 1, path 3 and frequency 19070 for sub-band
        // 0.
        for (int p = 0; p < kMmrfEtRoutesEx; ++p) {
            table_.band[p] = static_cast<uint32_t>(1 + p % 3);
            table_.mode[p] = static_cast<uint16_t>(p % 2);
            table_.route[p] = static_cast<uint16_t>(p);
            table_.path[p] = static_cast<uint16_t>(p % 4);
            for (int s = 0; s < kLteEtSubbands; ++s) {
                table_.frequency[p][s] = static_cast<uint16_t>(19000 + 10 * (p % 100) + s);
            }
        }
        // Only the extended table is set; the plain query is expected to answer its first
        // kMmrfEtRoutes positions.
        quorsim::lte_et::SetEtRouteTableEx(Id(), table_);
    }
    // Joins the fields of every journal entry for one function in journal order, each closed by
    // "|". Comparing the whole string therefore also checks how often and in what order the
    // command was sent; a command never sent gives an empty string.
    std::string FieldsOf(const char* function) {
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields += entry.fields + "|";
            }
        }
        return fields;
    }
    // A template because the plain and extended results are different types with the same field
    // names. A failed ASSERT leaves only this helper, so the calling test goes on with its next
    // statement.
    template <typename Confirm>
    void ExpectPositionsOfTheTable(const Confirm& confirm, int positions) {
        for (int p = 0; p < positions; ++p) {
            ASSERT_EQ(confirm.band[p], table_.band[p]) << p;
            ASSERT_EQ(confirm.mode[p], table_.mode[p]) << p;
            ASSERT_EQ(confirm.route[p], table_.route[p]) << p;
            ASSERT_EQ(confirm.path[p], table_.path[p]) << p;
            for (int s = 0; s < kLteEtSubbands; ++s) {
                ASSERT_EQ(confirm.frequency[p][s], table_.frequency[p][s]) << p << "/" << s;
            }
        }
    }

    MmrfEtPathDelayCheckResultExV2 table_{};
};

// Inherits the base constructors, so a test can pass any RAT index, and opens protected members so
// they can be read without a getter.
class EtBaseFace : public CMmrfEtClass {
  public:
    using CMmrfEtClass::CMmrfEtClass;
    const char* GetClassName() const override { return "EtBaseFace"; }
    using CMmrfEtClass::m_calMode;
    using CMmrfEtClass::m_displayName;
    using CMmrfEtClass::m_endBanner;
    using CMmrfEtClass::m_endStatusCode;
    using CMmrfEtClass::m_startBanner;
    using CMmrfEtClass::m_startCalTimeoutMs;
    using CMmrfEtClass::m_startStatusCode;
};

class MmrfEtBaseTest : public LteItemTest {};

TEST_F(MmrfEtBaseTest, EachRatIndexReadsItsOwnSectionAndNamesItsRat) {
    struct Case {
        uint32_t ratIndex;
        const char* section;
        E_RAT_INDEX_T rat;
    };
    // Indexes 4 and 5 share a section and a RAT but not a mask: 0x10 and 0x20.
    const Case cases[] = {{0, "GSM ETM", RAT_INDEX_GSM}, {1, "TDSCDMA ETM", RAT_INDEX_TDSCDMA},
                          {2, "C2K ETM", RAT_INDEX_C2K}, {3, "WCDMA ETM", RAT_INDEX_WCDMA},
                          {4, "LTE ETM", RAT_INDEX_LTE}, {5, "LTE ETM", RAT_INDEX_LTE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratIndex);
        {
            // Nothing configured: 120 s and cal mode 1.
            UseCfg("");
            // Lives in an inner scope, so the second configuration below is parsed by a new item
            // and nothing from this parse carries over.
            EtBaseFace item(Handle(), id_, c.ratIndex);
            // The default is already there before parsing, and parsing an empty configuration must
            // leave it alone.
            EXPECT_EQ(item.m_startCalTimeoutMs, 120000u);
            item.ParseCalibrationConfig();
            EXPECT_EQ(item.m_startCalTimeoutMs, 120000u);
            EXPECT_EQ(item.m_calMode, 1u);
            EXPECT_EQ(item.RatMask(), 1u << c.ratIndex);
            EXPECT_EQ(static_cast<int>(item.m_startStatusCode), 5150);
            EXPECT_EQ(static_cast<int>(item.m_endStatusCode), 5151);
            EXPECT_STREQ(item.m_startBanner,
                         "-------------- MMRF ET calibration start --------------");
            EXPECT_STREQ(item.m_endBanner,
                         "--------------- MMRF ET calibration end ---------------");
            EXPECT_STREQ(item.m_displayName, "[MMRF ET]");
            EXPECT_EQ(item.ErrorStatus().GetRat(), c.rat);
            EXPECT_EQ(item.GetCalMode(), 1u);
        }
        // Another RAT's section is not read; the cal mode key is read for every RAT.
        const std::string other = c.ratIndex == 0 ? "WCDMA ETM" : "GSM ETM";
        // The timeout is written in seconds and held in milliseconds, so 7 becomes 7000; reading
        // the other section would give 9000. For index 0 the other section has to be WCDMA, as GSM
        // is its own.
        UseCfg("[" + std::string(c.section) + "]\nStart Cal Timeout = 7\nLTE_ET_CAL_MODE = 3\n[" +
               other + "]\nStart Cal Timeout = 9\n");
        EtBaseFace item(Handle(), id_, c.ratIndex);
        item.ParseCalibrationConfig();
        EXPECT_EQ(item.m_startCalTimeoutMs, 7000u);
        EXPECT_EQ(item.m_calMode, 3u);
    }
}

TEST_F(MmrfEtBaseTest, OnlyAGetStatusOfOnePasses) {
    EtBaseFace item(Handle(), id_, kLteRatIndex);
    EXPECT_NO_THROW(item.GetEtCalSetting(1));
    // The values on both sides of 1: a check that merely refused zero would let 2 through.
    for (uint32_t status : {0u, 2u}) {
        try {
            item.GetEtCalSetting(status);
            // Reached only when the call returns normally; without it a missing throw would pass
            // unnoticed.
            ADD_FAILURE() << status;
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 4001);
            EXPECT_EQ(std::string(thrown.GetDetail()),
                      "QUOR_MMRf_GetEtCalSetting_V2_r failed, get_status != MMRF_TEST_GET_ET_OK");
        }
    }
}

TEST_F(MmrfEtPathDelaySearchTest, TheRouteQueriesAnswerThePhonesTablePlainAndExtended) {
    PathDelaySearcher item(Handle(), id_);
    auto plain = std::make_unique<MmrfEtPathDelayCheckResultV2>();
    item.CheckEtPathDelaySearchV2(kMmrfEtPathDelaySearchRat, plain.get());
    ExpectPositionsOfTheTable(*plain, kMmrfEtRoutes);
    EXPECT_EQ(FieldsOf("QUOR_MMRf_GetEtPathDelayCheckResult_V2_r"), "timeout=20000 rat=0x30|");

    auto extended = std::make_unique<MmrfEtPathDelayCheckResultExV2>();
    item.CheckEtPathDelaySearchExV2(kMmrfEtPathDelaySearchRat, extended.get());
    ExpectPositionsOfTheTable(*extended, kMmrfEtRoutesEx);
    // Checks the last route against its number, not against table_, where a number too large for
    // uint16_t would have wrapped in the same way.
    EXPECT_EQ(extended->route[kMmrfEtRoutesEx - 1], kMmrfEtRoutesEx - 1);
    EXPECT_EQ(FieldsOf("QUOR_MMRf_GetEtPathDelayCheckResultEx_V2_r"), "timeout=20000 rat=0x30|");
}

TEST_F(MmrfEtPathDelaySearchTest, AProgrammedDelayReachesThePhoneForItsRouteTheLastOneWinning) {
    PathDelaySearcher item(Handle(), id_);
    // Position 407 of the extended table: band 3, route 407, path 3.
    MmrfEtPathDelaySearchRequestV2 request{3, 407, 3, kMmrfEtPathDelaySearchRat, 19070, 7, -12};
    item.StartEtPathDelaySearchV2(request);
    // Band, route and path stay the same, so this second request addresses the same entry and must
    // replace the first.
    request.delay = 9;
    request.rbCase = 4;
    item.StartEtPathDelaySearchV2(request);

    const auto held = quorsim::lte_et::HeldPathDelay(Id(), 3, 407, 3);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->delay, 9);
    EXPECT_EQ(held->rbCase, 4);
    EXPECT_EQ(held->frequency, 19070);
    EXPECT_EQ(held->rat, kMmrfEtPathDelaySearchRat);
    // Path 1 of the same route holds nothing, so the path counts when a delay is looked up.
    EXPECT_FALSE(quorsim::lte_et::HeldPathDelay(Id(), 3, 407, 1).has_value());
    // Both requests were sent in this order though only the second is held. This command logs rat
    // in decimal: 48 is 0x30.
    EXPECT_EQ(FieldsOf("QUOR_MMRf_StartEtPathDelaySearch_V2_r"),
              "timeout=20000 band=3 route=407 path=3 rat=48 frequency=19070 rb=7 delay=-12|"
              "timeout=20000 band=3 route=407 path=3 rat=48 frequency=19070 rb=4 delay=9|");
}

TEST_F(MmrfEtPathDelaySearchTest, EachFailedCommandEndsItsOperationWith4001NamingIt) {
    struct Case {
        const char* command;
        bool injected;  // false: the phone refuses the request itself
        // A plain function pointer is enough because the lambdas capture nothing; each gets its
        // item as an argument.
        void (*run)(PathDelaySearcher&);
    };
    const Case cases[] = {
        {"QUOR_MMRf_GetEtPathDelayCheckResult_V2_r", true,
         [](PathDelaySearcher& item) {
             auto confirm = std::make_unique<MmrfEtPathDelayCheckResultV2>();
             item.CheckEtPathDelaySearchV2(kMmrfEtPathDelaySearchRat, confirm.get());
         }},
        {"QUOR_MMRf_GetEtPathDelayCheckResultEx_V2_r", true,
         [](PathDelaySearcher& item) {
             auto confirm = std::make_unique<MmrfEtPathDelayCheckResultExV2>();
             item.CheckEtPathDelaySearchExV2(kMmrfEtPathDelaySearchRat, confirm.get());
         }},
        {"QUOR_MMRf_StartEtPathDelaySearch_V2_r", true,
         [](PathDelaySearcher& item) {
             // Matches position 3 of the table (band 1, route 3, path 3, 19030), so the injected
             // failure is the only reason for it to fail.
             item.StartEtPathDelaySearchV2({1, 3, 3, kMmrfEtPathDelaySearchRat, 19030, 0, 0});
         }},
        // Route 3 is listed on path 3 only.
        {"QUOR_MMRf_StartEtPathDelaySearch_V2_r", false,
         [](PathDelaySearcher& item) {
             item.StartEtPathDelaySearchV2({1, 3, 0, kMmrfEtPathDelaySearchRat, 19030, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.injected ? " injected" : " refused"));
        // Drops whatever an earlier case left armed, so it cannot hit this one.
        quorsim::failures::Clear();
        // The refused case arms nothing; its error has to come from the phone's own answer.
        if (c.injected) {
            quorsim::FailureSpec spec;
            spec.function = c.command;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
        }
        PathDelaySearcher item(Handle(), id_);
        // Records that the catch was entered, since the checks inside it would be skipped silently
        // if the command returned normally.
        bool thrown = false;
        try {
            c.run(item);
        } catch (const CQuorErrorStatus& status) {
            thrown = true;
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_NE(std::string(status.GetDetail()).find(c.command), std::string::npos)
                << status.GetDetail();
        }
        EXPECT_TRUE(thrown);
        // An armed failure that is still pending would mean the command was never sent to this
        // phone.
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }
    // The refused request, band 1 route 3 path 0, must leave no delay behind on the phone.
    EXPECT_FALSE(quorsim::lte_et::HeldPathDelay(Id(), 1, 3, 0).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
