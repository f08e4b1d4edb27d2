#include "foundation/ports/modem_common_capability.h"

#include <gtest/gtest.h>

#include "captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CapturedLog;

class FakeGenerationProvider : public IModemGenerationProvider {
  public:
    uint8_t GetModemGenerationByLteCapability() override {
        ++lteQueries;
        return lte;
    }
    uint8_t GetModemGenerationByNrCapability() override {
        ++nrQueries;
        return nr;
    }
    uint32_t GetHandleId() const override { return 4; }

    uint8_t lte = 0;
    uint8_t nr = 0;
    int lteQueries = 0;
    int nrQueries = 0;
};

struct GenerationCase {
    uint8_t capabilityGeneration;
    E_MODEM_GEN_TYPE expected;
};

TEST(ModemGenerationMapping, LteCapabilityGenerationsMapOntoTheModemScale) {
    const GenerationCase cases[] = {
        {0, MODEM_GEN_TYPE_INVALID},   {1, MODEM_GEN_TYPE_AALO}, {2, MODEM_GEN_TYPE_ABRI},
        {3, MODEM_GEN_TYPE_ARVO},      {4, MODEM_GEN_TYPE_BEXO}, {5, MODEM_GEN_TYPE_CORM},
        {6, MODEM_GEN_TYPE_DORN},      {7, MODEM_GEN_TYPE_ELVA}, {8, MODEM_GEN_TYPE_INVALID},
        {255, MODEM_GEN_TYPE_INVALID},
    };
    for (const GenerationCase& c : cases) {
        CapturedLog log;
        FakeGenerationProvider provider;
        provider.lte = c.capabilityGeneration;
        const CModemCommonCapability capability(&provider, MODEM_RAT_SELECTOR_LTE);
        EXPECT_EQ(capability.GetLteGenType(), c.expected) << int(c.capabilityGeneration);
        EXPECT_EQ(capability.GetModemGenType(), c.expected) << int(c.capabilityGeneration);
        const size_t errorLines = c.expected == MODEM_GEN_TYPE_INVALID ? 2u : 0u;
        EXPECT_EQ(log.Lines().size(), errorLines);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Invalid generation"), errorLines);
    }
}

TEST(ModemGenerationMapping, NrCapabilityGenerationsMapOntoTheModemScale) {
    const GenerationCase cases[] = {
        {0, MODEM_GEN_TYPE_INVALID}, {1, MODEM_GEN_TYPE_CORM},    {2, MODEM_GEN_TYPE_DORN},
        {3, MODEM_GEN_TYPE_ELVA},    {4, MODEM_GEN_TYPE_INVALID}, {7, MODEM_GEN_TYPE_INVALID},
    };
    for (const GenerationCase& c : cases) {
        CapturedLog log;
        FakeGenerationProvider provider;
        provider.nr = c.capabilityGeneration;
        provider.lte = 7;  // never asked for the NR selector
        const CModemCommonCapability capability(&provider, MODEM_RAT_SELECTOR_NR);
        EXPECT_EQ(capability.GetModemGenType(), c.expected) << int(c.capabilityGeneration);
        EXPECT_EQ(provider.lteQueries, 0);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Invalid generation"),
                  c.expected == MODEM_GEN_TYPE_INVALID ? 1u : 0u);
    }
}

TEST(ModemGenerationMapping, InvalidGenerationLineNamesTheMethodAndValueOnTheProvidersLog) {
    CapturedLog log;
    FakeGenerationProvider provider;
    provider.lte = 8;
    provider.nr = 4;
    const CModemCommonCapability lte(&provider, MODEM_RAT_SELECTOR_LTE);
    const CModemCommonCapability nr(&provider, MODEM_RAT_SELECTOR_NR);
    lte.GetLteGenType();
    nr.GetNrGenType();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].handleId, 4u);
    EXPECT_EQ(log.Lines()[0].text,
              "QUORCalibrationLibrary::CModemCommonCapability::GetLteGenType() Invalid "
              "generation 8");
    EXPECT_EQ(log.Lines()[1].text,
              "QUORCalibrationLibrary::CModemCommonCapability::GetNrGenType() Invalid "
              "generation 4");
}

TEST(ModemGenerationMapping, UnknownSelectorIsInvalidWithoutAskingTheProvider) {
    CapturedLog log;
    FakeGenerationProvider provider;
    provider.lte = 7;
    provider.nr = 3;
    const CModemCommonCapability capability(&provider, 2);
    EXPECT_EQ(capability.GetModemGenType(), MODEM_GEN_TYPE_INVALID);
    EXPECT_EQ(provider.lteQueries + provider.nrQueries, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(log.Lines()[0].text,
              "QUORCalibrationLibrary::CModemCommonCapability::GetModemGenType() Invalid RAT 2");
}

TEST(ModemGenerationMapping, EveryQuestionAsksTheProviderAgain) {
    FakeGenerationProvider provider;
    provider.lte = 3;
    const CModemCommonCapability capability(&provider, MODEM_RAT_SELECTOR_LTE);
    EXPECT_EQ(capability.GetModemGenType(), MODEM_GEN_TYPE_ARVO);
    provider.lte = 6;
    EXPECT_EQ(capability.GetModemGenType(), MODEM_GEN_TYPE_DORN);
    EXPECT_EQ(provider.lteQueries, 2);
}

TEST(ModemGenerationMapping, WithoutProviderEveryGenerationIsInvalid) {
    const CModemCommonCapability capability(nullptr, MODEM_RAT_SELECTOR_LTE);
    EXPECT_EQ(capability.GetModemGenType(), MODEM_GEN_TYPE_INVALID);
    EXPECT_FALSE(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_SX));
    EXPECT_TRUE(capability.IsGenTypeSupported(2));
}

TEST(ModemGenerationMapping, AttributeSupportFollowsTheGeneration) {
    // Per LTE capability generation (0 = invalid): SX, RF route, FE layout group.
    struct SupportCase {
        uint8_t lteGeneration;
        bool sx;
        bool rfRoute;
        bool feLayoutGroup;
    };
    const SupportCase cases[] = {
        {0, false, false, false}, {1, false, false, false}, {3, false, false, false},
        {4, false, false, false}, {5, true, false, false},  {6, true, false, false},
        {7, false, true, true},
    };
    for (const SupportCase& c : cases) {
        CapturedLog log;
        FakeGenerationProvider provider;
        provider.lte = c.lteGeneration;
        const CModemCommonCapability capability(&provider, MODEM_RAT_SELECTOR_LTE);
        EXPECT_EQ(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_SX), c.sx)
            << int(c.lteGeneration);
        EXPECT_EQ(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_RF_ROUTE), c.rfRoute)
            << int(c.lteGeneration);
        EXPECT_EQ(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_FE_LAYOUT_GROUP),
                  c.feLayoutGroup)
            << int(c.lteGeneration);
        for (uint32_t attribute : {0u, 1u, 2u, 6u, 7u, 100u}) {
            EXPECT_TRUE(capability.IsGenTypeSupported(attribute))
                << int(c.lteGeneration) << " attribute " << attribute;
        }
    }
}

TEST(ModemGenerationMapping, NrGenerationAnswersAttributesOnTheSameScale) {
    FakeGenerationProvider provider;
    provider.nr = 3;  // 99
    const CModemCommonCapability capability(&provider, MODEM_RAT_SELECTOR_NR);
    EXPECT_FALSE(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_SX));
    EXPECT_TRUE(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_RF_ROUTE));
    provider.nr = 1;  // 97
    EXPECT_TRUE(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_SX));
    EXPECT_FALSE(capability.IsGenTypeSupported(TEST_PATH_ATTRIBUTE_FE_LAYOUT_GROUP));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
