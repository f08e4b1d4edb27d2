// The multi-mode RF DPD item's band list, uplink centres, route records and section names.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "items/mmrf/mmrf_dpd_v7_class.h"
#include "mmrf_rat_identity.h"

namespace QUORCalibrationLibrary {
namespace {

class MmrfDpdV7 : public lte_testing::LteItemTest {
  protected:
    std::unique_ptr<CMmrfDpdV7Class> Item(uint16_t rat, const std::string& bands = "") {
        UseCfg("[LTE Common]\nLTE_BAND = " + bands + "\n[NR Common]\nNR_BAND = " + bands +
               "\n[LTE DPD Route]\n[NR DPD Route]\n");
        auto item = std::make_unique<CMmrfDpdV7Class>(Handle(), id_, rat);
        if (!bands.empty()) {
            item->ParseCalibrationConfig();
        }
        return item;
    }
};

MmrfDpdRoute Route(uint16_t band, uint32_t caIndexPlusOne, uint32_t bandwidth) {
    MmrfDpdRoute route;
    std::memset(&route, 0xA5, sizeof route);
    CMmrfDpdV7Class::InitDpdRoute(&route, band, 7, 2, 20000, caIndexPlusOne, bandwidth);
    return route;
}

TEST_F(MmrfDpdV7, SectionNamesFollowTheRatAndTheCarrierAggregationPosition) {
    struct Case {
        uint16_t rat;
        uint16_t band;
        uint32_t ca;
        uint32_t bandwidth;
        const char* name;
    };
    const Case cases[] = {
        {CMmrfDpdV7Class::kRatLte, 3, 0, 5, "LTE BAND3 BW5 DPD"},
        {CMmrfDpdV7Class::kRatLte, 3, 2, 5, "LTE BAND3 CA1 BW5 DPD"},
        {CMmrfDpdV7Class::kRatLte, 41, 1, 0, "LTE BAND41 CA0 BW0 DPD"},
        {CMmrfDpdV7Class::kRatNr, 78, 0, 2, "NR n78 BW2 DPD"},
        {CMmrfDpdV7Class::kRatNr, 78, 3, 1, "NR n78 CA2 BW1 DPD"},
        // Every code but LTE's is NR.
        {7, 1, 0, 3, "NR n1 BW3 DPD"},
    };
    for (const Case& c : cases) {
        const auto item = Item(c.rat);
        char out[CMmrfDpdV7Class::kSectionNameSize];
        const int written = item->FormatDpdSectionName(Route(c.band, c.ca, c.bandwidth), out);
        EXPECT_STREQ(out, c.name);
        EXPECT_EQ(written, static_cast<int>(std::strlen(c.name))) << c.name;
        EXPECT_EQ(item->IsLteRat(), c.rat == CMmrfDpdV7Class::kRatLte) << c.name;
    }
}

class DpdV7Face : public CMmrfDpdV7Class {
  public:
    using CMmrfDpdV7Class::CMmrfDpdV7Class;
    using CMmrfDpdV7Class::ErrorStatus;
    using CMmrfDpdV7Class::m_displayName;
    using CMmrfDpdV7Class::m_endStatusCode;
    using CMmrfDpdV7Class::m_startStatusCode;
};

TEST_F(MmrfDpdV7, OnlyRatCode32TakesTheNrStatusCodesAndOnly16TheLteName) {
    // The third code is any other: the LTE status codes, but the NR name and status RAT.
    mmrf_testing::ExpectRatIdentities<DpdV7Face>(Handle(), id_,
                                                 {
                                                     {16, 3328, 3329, "[LTE DPD]", RAT_INDEX_LTE},
                                                     {32, 7600, 7601, "[NR DPD]", RAT_INDEX_NR},
                                                     {20, 3328, 3329, "[NR DPD]", RAT_INDEX_NR},
                                                 });
}

TEST_F(MmrfDpdV7, TheRouteRecordTakesItsSixFieldsAndClearsTheResultFields) {
    const MmrfDpdRoute route = Route(66, 4, 9);
    EXPECT_EQ(route.band, 66);
    EXPECT_EQ(route.route, 7);
    EXPECT_EQ(route.blockNumber, 2);
    EXPECT_EQ(route.boundaryKhz, 20000u);
    EXPECT_EQ(route.caIndexPlusOne, 4u);
    EXPECT_EQ(route.bandwidth, 9u);
    EXPECT_EQ(route.resultIndex, 0u);
    EXPECT_EQ(route.resultCount, 0u);
}

TEST_F(MmrfDpdV7, TheBandListHoldsOnlyTheConfiguredBands) {
    const auto empty = Item(CMmrfDpdV7Class::kRatLte);
    EXPECT_FALSE(empty->IsBandInList(0));
    EXPECT_FALSE(empty->IsBandInList(1));

    const auto item = Item(CMmrfDpdV7Class::kRatLte, "1,3,41");
    EXPECT_TRUE(item->IsBandInList(3));
    EXPECT_TRUE(item->IsBandInList(41));
    EXPECT_FALSE(item->IsBandInList(7));
    // Compared as 16-bit numbers: 257 is not band 1.
    EXPECT_FALSE(item->IsBandInList(257));

    // Only 64 bands are kept; the 65th is not in the list.
    std::string many;
    for (int b = 1; b <= 65; ++b) {
        many += (b > 1 ? "," : "") + std::to_string(b);
    }
    const auto full = Item(CMmrfDpdV7Class::kRatNr, many);
    EXPECT_TRUE(full->IsBandInList(64));
    EXPECT_FALSE(full->IsBandInList(65));
}

// A band the phone lists no DPD route of: the run passes with the capability query alone.
TEST_F(MmrfDpdV7, ARunWithoutBandwidthsPassesAndSendsOnlyTheQuery) {
    struct Case {
        uint16_t rat;
        const char* tag;
        uint32_t result;
    };
    // A code other than 16 and 32 is NR's to the item; the phone refuses it.
    const Case cases[] = {{CMmrfDpdV7Class::kRatLte, "[LTE DPD]", 0},
                          {CMmrfDpdV7Class::kRatNr, "[NR DPD]", 0},
                          {7, "[NR DPD]", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rat);
        auto item = Item(c.rat);
        UseCfg("[LTE Common]\nLTE_BAND = 9\n[NR Common]\nNR_BAND = 9\n");
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(false), c.result);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.result == 0 ? 999 : 4001);
        EXPECT_STREQ(item->GetDisplayName(), c.tag);
        EXPECT_EQ(Sent("QUOR_MMRf_GetDpdRfCapability_V7_r"), 1u);
        size_t phoneCommands = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            phoneCommands += entry.function.rfind("QUOR_", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(phoneCommands, 1u);
        EXPECT_TRUE(item->BwInfos().empty());
        EXPECT_EQ(item->RatIndex(), 4);
        EXPECT_STREQ(item->ItemText(), "LTE RF DPD PA AND DPD CAIBRATION");
    }
}

TEST_F(MmrfDpdV7, ARouteMapWithoutItsSectionFails1000) {
    UseCfg("[LTE Common]\nLTE_BAND = 1\n");
    CMmrfDpdV7Class item(Handle(), id_, CMmrfDpdV7Class::kRatLte);
    Phone().lte.capability.calibrationItems[49] = 0x5;
    CMmrfDpdV7Class byRoute(Handle(), id_, CMmrfDpdV7Class::kRatLte);
    EXPECT_THROW(byRoute.ParseCalibrationConfig(), CQuorErrorStatus);
    EXPECT_EQ(byRoute.ErrorStatus().GetCode(), 1000);
    EXPECT_EQ(std::string(byRoute.ErrorStatus().GetDetail()), "Section:[LTE DPD Route]");
    EXPECT_EQ(Sent("QUOR_MMRf_GetDpdRfCapability_V7_r"), 0u);
    // Without the route map the section is not needed.
    EXPECT_NO_THROW(item.ParseCalibrationConfig());
}

TEST_F(MmrfDpdV7, UplinkCentresComeFromTheRatsBandTableIn100kHz) {
    const auto lte = Item(CMmrfDpdV7Class::kRatLte);
    const auto nr = Item(CMmrfDpdV7Class::kRatNr);
    // LTE band 3: 1710-1785 MHz; band 1: 1920-1980 MHz; NR n78: 3300-3800 MHz.
    EXPECT_EQ(lte->GetUlCenterFreq100kHz(3), 17475);
    EXPECT_EQ(lte->GetUlCenterFreq100kHz(1), 19500);
    EXPECT_EQ(nr->GetUlCenterFreq100kHz(78), 35500);
    // n78 is no LTE band, and no table holds band 200.
    EXPECT_EQ(lte->GetUlCenterFreq100kHz(78), 0);
    EXPECT_EQ(nr->GetUlCenterFreq100kHz(200), 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
