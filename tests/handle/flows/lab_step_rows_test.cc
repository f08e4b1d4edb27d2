// The lab steps' rows: which items a step runs for the lab flags and the phone's capability
// words, in the step's order, with the RAT field each item takes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "handle/flows/lab_item_registry.h"

namespace QUORCalibrationLibrary {
namespace {

// A capability item: capable bit and parameter.
constexpr uint32_t CapableWord(uint32_t parameter) {
    return (parameter << 2) | 1u;
}

// Step numbers as the lab start calls them (1 to 13).
constexpr size_t kEtPaBiasStep = 4;
constexpr size_t kEtLabTuningStep = 7;
constexpr size_t kDpdDelayStep = 8;
constexpr size_t kTputStep = 9;
constexpr size_t kEtSmartStep = 11;
constexpr size_t kEtLabCharStep = 13;

class LabStepRowChoice : public ::testing::Test {
  protected:
    LabChoiceFacts Facts(std::initializer_list<E_LAB_FLAG> flags) {
        S_LAB_TUNING_START_CONFIG record{};
        for (E_LAB_FLAG flag : flags) {
            record.labFlags[flag - LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH] = 1;
        }
        lab_.Assign(record);
        LabChoiceFacts facts;
        facts.lab = &lab_;
        return facts;
    }
    // "class/RAT field" of every row of the step whose condition holds, in order.
    static std::vector<std::string> Applying(size_t step, const LabChoiceFacts& facts) {
        std::vector<std::string> names;
        for (const LabItemRow& row : LabStepRows(step - 1)) {
            if (row.applies == nullptr || row.applies(facts)) {
                names.push_back(std::string(row.itemClass) + "/" + std::to_string(row.ratField));
            }
        }
        return names;
    }
    LabStartConfigImage lab_;
};

using Names = std::vector<std::string>;

TEST_F(LabStepRowChoice, TheDpdDelaySearchFollowsTheLteDpdVersionAndRunsNothingPastIt) {
    struct Case {
        uint32_t lteDpdWord;
        Names items;
    };
    const Case cases[] = {
        {0, {"CLteDpdDelaySearchV1Class/0"}},
        {CapableWord(1), {"CLteDpdDelaySearchV2Class/0"}},
        {CapableWord(2), {"CLteDpdDelaySearchV3Class/0"}},
        {CapableWord(3), {"CLteDpdDelaySearchV5Class/0"}},
        {CapableWord(4), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lteDpdWord);
        LabChoiceFacts facts = Facts({LAB_FLAG_LTE_DPD_DELAY_SEARCH});
        facts.lteDpdWord = c.lteDpdWord;
        EXPECT_EQ(Applying(kDpdDelayStep, facts), c.items);
    }
    // WCDMA: 2 the V3 search, 3 the V5 one, any other version the V2 one; C2K by its flag.
    for (const auto& [word, item] : {std::pair<uint32_t, const char*>{CapableWord(2), "V3"},
                                     {CapableWord(3), "V5"},
                                     {CapableWord(4), "V2"},
                                     {0u, "V2"}}) {
        LabChoiceFacts facts =
            Facts({LAB_FLAG_WCDMA_DPD_DELAY_SEARCH, LAB_FLAG_C2K_DPD_DELAY_SEARCH});
        facts.wcdmaDpdGenerationWord = word;
        EXPECT_EQ(Applying(kDpdDelayStep, facts),
                  (Names{std::string("CWcdmaDpdDelaySearch") + item + "Class/0",
                         "CC2kDpdDelaySearchV3Class/0"}));
    }
}

TEST_F(LabStepRowChoice, TheThroughputTuningNeedsTheIqDumpAndAGenerationOfItsOwn) {
    struct Case {
        uint32_t mdCalWord;
        uint32_t iqDumpWord;
        Names items;
    };
    const Case cases[] = {
        {CapableWord(1), 1, {"CWcdmaTPutTuningV3Class/0"}},
        {CapableWord(2), 1, {"CWcdmaTPutTuningV5Class/0"}},
        {CapableWord(3), 1, {}},
        {2u << 2, 1, {}},  // not capable
        {CapableWord(2), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mdCalWord);
        LabChoiceFacts facts = Facts({LAB_FLAG_WCDMA_TPUT});
        facts.wcdmaMdCalWord = c.mdCalWord;
        facts.wcdmaIqDumpWord = c.iqDumpWord;
        EXPECT_EQ(Applying(kTputStep, facts), c.items);
    }
}

// Generation 0xFF (the generation item not capable) runs no V2 and no V5 item; the V1 and V7
// items follow their own words.
TEST_F(LabStepRowChoice, WithoutAGenerationOnlyTheV1AndV7ItemsMayRun) {
    LabChoiceFacts bias = Facts({LAB_FLAG_LTE_ET_BIAS});
    bias.mmrfEtPaLabCapability = CapableWord(1);
    bias.etModuleWord = CapableWord(4);
    EXPECT_EQ(Applying(kEtPaBiasStep, bias), Names{"CMmrfEtLabTuningPaBiasV7/16"});
    bias.generation = 2;
    EXPECT_EQ(Applying(kEtPaBiasStep, bias),
              (Names{"CLteEtLabBiasTuningClass/4", "CMmrfEtLabTuningPaBiasV7/16"}));

    LabChoiceFacts tuning =
        Facts({LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH, LAB_FLAG_LTE_ET_PATH_DELAY});
    tuning.mmrfRatmapEtCal = CapableWord(0x10);
    EXPECT_EQ(Applying(kEtLabTuningStep, tuning), Names{"CLteEtDelaySearchV1Class/0"});
    tuning.generation = 4;
    EXPECT_EQ(Applying(kEtLabTuningStep, tuning),
              (Names{"CLteEtDelaySearchV1Class/0", "CLteEtPathDelaySearchV5Class/0"}));
    tuning.generation = 2;
    EXPECT_EQ(Applying(kEtLabTuningStep, tuning),
              (Names{"CLteEtDelaySearchV1Class/0", "CLteEtLabCalV2Class/4"}));
}

// The gain-dispersion flag is not an ET tuning search: alone it runs no smart characterisation,
// and the lab characterisation needs both RATs' flags.
TEST_F(LabStepRowChoice, TheGainDispersionCharacterisationNeedsBothFlags) {
    for (E_LAB_FLAG alone : {LAB_FLAG_LTE_GAIN_DISPERSION, LAB_FLAG_NR_GAIN_DISPERSION}) {
        LabChoiceFacts facts = Facts({alone});
        facts.etModuleWord = CapableWord(7);
        facts.nrEtWord = CapableWord(4);
        EXPECT_EQ(Applying(kEtSmartStep, facts), Names{}) << alone;
        EXPECT_EQ(Applying(kEtLabCharStep, facts), Names{}) << alone;
    }
    LabChoiceFacts both = Facts({LAB_FLAG_LTE_GAIN_DISPERSION, LAB_FLAG_NR_GAIN_DISPERSION});
    both.etModuleWord = CapableWord(7);
    both.nrEtWord = CapableWord(4);
    EXPECT_EQ(Applying(kEtLabCharStep, both),
              (Names{"CMmrfEtLabCharV9/16", "CMmrfEtLabCharV9/32"}));
    both.nrEtWord = CapableWord(2);
    EXPECT_EQ(Applying(kEtLabCharStep, both), Names{});

    LabChoiceFacts search = Facts({LAB_FLAG_LTE_ET_TUNING_GC_SEARCH});
    search.etModuleWord = CapableWord(7);
    EXPECT_EQ(Applying(kEtSmartStep, search), Names{"CMmrfEtSmartCharV9r2/16"});
    search.lteEtSpecialWord = 0x21;
    search.etModuleWord = CapableWord(4);
    EXPECT_EQ(Applying(kEtSmartStep, search), Names{"CMmrfEtLabTuningV7/16"});
}

// An ET search flag of a RAT runs the one ET item its capability word names: LTE parameter 5
// the V8 item, 7 the V9r2 item, and none for 6 or for a word without its capable bit; NR the
// same with parameters 2 and 4. The lab tuning V7 takes precedence when its special bits hold.
TEST_F(LabStepRowChoice, TheEtSearchItemFollowsTheEtModuleParameter) {
    const struct {
        E_LAB_FLAG flag;
        uint32_t word;
        Names items;
    } cases[] = {
        {LAB_FLAG_LTE_ET_INITIAL_GROUP_DELAY_SEARCH, CapableWord(5), {"CMmrfEtSmartCharV8/16"}},
        {LAB_FLAG_LTE_ET_FACTORY_GC_SEARCH, CapableWord(7), {"CMmrfEtSmartCharV9r2/16"}},
        {LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_LT, CapableWord(6), {}},
        {LAB_FLAG_LTE_ET_TUNING_GC_SEARCH, 7u << 2, {}},
        {LAB_FLAG_NR_ET_TUNING_GC_SEARCH, CapableWord(2), {"CMmrfEtSmartCharV8/32"}},
        {LAB_FLAG_NR_FACTORY_GC_SEARCH, CapableWord(4), {"CMmrfEtSmartCharV9r2/32"}},
        {LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_HT, CapableWord(3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " word " << c.word);
        LabChoiceFacts facts = Facts({c.flag});
        facts.etModuleWord = c.word;
        facts.nrEtWord = c.word;
        EXPECT_EQ(Applying(kEtSmartStep, facts), c.items);
    }
    LabChoiceFacts v7 = Facts({LAB_FLAG_NR_ET_PRE_GC_SEARCH});
    v7.nrEtSpecialWord = 0x21;
    v7.nrEtWord = CapableWord(1);
    EXPECT_EQ(Applying(kEtSmartStep, v7), Names{"CMmrfEtLabTuningV7/32"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
