/*
 * Checks the yes-or-no capability questions, which decode words of the capability records a
 * simulated phone reports. In most of them bit 0 says whether the word is valid and the bits from
 * 2 up hold flags or a version. Tables pair a word with the expected answer, and each row gets a
 * fresh fixture, because a handle may keep what it has read. The remaining tests cover an all-zero
 * block and the plain copy of the items.
 */
#include <gtest/gtest.h>

#include <functional>

#include "quorsim/capability_records.h"
#include "target/capability_tests.h"
#include "target/mmrf_capability_agent.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::TargetLayerTest;

class CapabilityTests : public TargetLayerTest {};

// One block item, its word, and what each test makes of it.
TEST_F(CapabilityTests, EachTestReadsItsItem) {
    using Test = std::function<bool(IItemHandle&)>;
    struct Case {
        const char* name;
        size_t item;
        uint32_t word;
        Test test;
        bool expected;
    };
    // Single tone type n needs bit 0 and bit 2 + n: 0x5 has bits 0 and 2 and admits type 0, 0x9
    // has bits 0 and 3 and admits type 1. In 0xC both type bits are set but bit 0 is not, so it
    // admits neither. Type 2 is refused even with all bits set. Multi port works the other way
    // round: it is false only when bits 0 and 2 are both set, as in 0x5.
    const Case cases[] = {
        {"afc set/get", kMmrfItemSupportMmrfAfcNvram, 0x0D, IsMmrfAfcSetGetSupported, true},
        {"afc set/get invalid", kMmrfItemSupportMmrfAfcNvram, 0x0C, IsMmrfAfcSetGetSupported,
         false},
        {"lte cload", kMmrfItemSupport32kLess, 0x1, IsLteCloadCalSupported, true},
        {"single tone 0", kMmrfItemSupportRxAfcCal, 0x5,
         [](IItemHandle& h) { return IsMmrfAfcSingleToneSupportedByType(h, 0); }, true},
        {"single tone 1 without bit 3", kMmrfItemSupportRxAfcCal, 0x5,
         [](IItemHandle& h) { return IsMmrfAfcSingleToneSupportedByType(h, 1); }, false},
        {"single tone 1", kMmrfItemSupportRxAfcCal, 0x9,
         [](IItemHandle& h) { return IsMmrfAfcSingleToneSupportedByType(h, 1); }, true},
        {"single tone 2", kMmrfItemSupportRxAfcCal, 0xFFFFFFFF,
         [](IItemHandle& h) { return IsMmrfAfcSingleToneSupportedByType(h, 2); }, false},
        {"single tone invalid", kMmrfItemSupportRxAfcCal, 0xC,
         [](IItemHandle& h) { return IsMmrfAfcSingleToneSupportedByType(h, 0); }, false},
        {"mm afc", kMmrfItemSupportMmAfc, 0x1, IsMmrfAfcSingleToneSupported, true},
        {"tms 1", kMmrfItemReserved108, 0x9,
         [](IItemHandle& h) { return IsMmrfTmsSupportedByType(h, 1); }, true},
        {"share route", kMmrfItemSupportEnDataShared, 0x1, IsShareRouteSupported, true},
        {"full temp table", kMmrfItemSupportPaPdSubbandIniValue, 0x1,
         IsFullTempCompensationTableSupported, true},
        {"pa temperature", kMmrfItemFhcGetTempCompensationInfo, 0x1,
         IsPaTemperatureCompensationSupported, true},
        {"ca usage", kMmrfItemQueryCaUsageByRoute, 0x1, IsCaUsageByRouteQuerySupported, true},
        {"multi port, tas valid without bit 2", kMmrfItemSupportEnTasCalibration, 0x1,
         IsMultiPortRequired, true},
        {"multi port, bit 2 without valid", kMmrfItemSupportEnTasCalibration, 0x4,
         IsMultiPortRequired, true},
        {"multi port, tas valid with bit 2", kMmrfItemSupportEnTasCalibration, 0x5,
         IsMultiPortRequired, false},
        {"et/dpd init", kMmrfItemSupportEnEtdpdFcInitDeinitElvar, 0x3, IsEtDpdFcInitDeinitSupported,
         true},
        {"et/dpd init without bit 1", kMmrfItemSupportEnEtdpdFcInitDeinitElvar, 0x1,
         IsEtDpdFcInitDeinitSupported, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once for the whole test, so each row tears it down and
        // builds it again by hand. The order keeps the calls paired: the first TearDown answers
        // the framework's SetUp, and the last SetUp is answered by its TearDown.
        TearDown();
        SetUp();
        quorsim::capability::SetMmrfItem(Id(), c.item, c.word);
        // The handle is looked up here, after SetUp, so that the row uses the current one.
        EXPECT_EQ(c.test(*handle_), c.expected);
    }
}

TEST_F(CapabilityTests, ZeroBlockAnswersFalseButMultiPort) {
    quorsim::capability::CapabilityProfile zero;
    // The support answers are taken from the default profile, so this phone differs from it in the
    // records and not in which commands it knows, apart from the LTE one below.
    zero.supportAnswers = quorsim::capability::DefaultProfile().supportAnswers;
    // Nor has it the LTE capability: a zero LTE record would be an unsupported generation.
    zero.supportAnswers["QUOR_ERf_GetRfCapability_r"] = quorsim::capability::kNotSupported;
    quorsim::capability::SetProfile(Id(), zero);
    IItemHandle& h = *handle_;
    EXPECT_FALSE(IsMmrfAfcSetGetSupported(h));
    EXPECT_EQ(GetMmrfAfcVersion(h), 0);
    EXPECT_FALSE(IsLteCloadCalSupported(h));
    EXPECT_FALSE(IsMmrfAfcSingleToneSupportedByType(h, 0));
    EXPECT_FALSE(IsMmrfAfcSingleToneSupported(h));
    EXPECT_FALSE(IsMmrfTmsSupportedByType(h, 0));
    EXPECT_FALSE(IsShareRouteSupported(h));
    EXPECT_FALSE(IsFullTempCompensationTableSupported(h));
    EXPECT_FALSE(IsPaTemperatureCompensationSupported(h));
    EXPECT_FALSE(IsCaUsageByRouteQuerySupported(h));
    EXPECT_FALSE(IsEtDpdFcInitDeinitSupported(h));
    EXPECT_FALSE(IsGsmCloadCalSupported(h));
    EXPECT_FALSE(IsEtDpdCapabilityPresent(h));
    // The one true answer of a zero block: the port need is lifted by bits 0 and 2 together, and a
    // zero word has neither.
    EXPECT_TRUE(IsMultiPortRequired(h));
}

// ET or DPD of either RAT from its first version on: LTE et_module_support (item 6) and
// lte_dpd_support (14) from version 7, NR dpd_support_info (5) and et_support_info (6) from
// version 4. A word without its valid bit, or the item beside one, is no such capability.
TEST_F(CapabilityTests, EtDpdCapabilityNeedsItsItemAtItsFirstVersion) {
    struct Case {
        const char* name;
        bool nr;
        size_t item;
        uint32_t word;
        bool expected;
    };
    // The rows sit on both sides of each limit: 7 and 6 for LTE, 4 and 3 for NR. 63u << 2 carries
    // a version far above the limit but leaves bit 0 clear. The neighbouring items hold a valid 63
    // and must still not count, which would expose an index that is off by one.
    const Case cases[] = {
        {"LTE ET 7", false, 6, quorsim::capability::Capable(7), true},
        {"LTE ET 6", false, 6, quorsim::capability::Capable(6), false},
        {"LTE ET not valid", false, 6, 63u << 2, false},
        {"LTE DPD 7", false, 14, quorsim::capability::Capable(7), true},
        {"LTE DPD 6", false, 14, quorsim::capability::Capable(6), false},
        {"LTE item 5", false, 5, quorsim::capability::Capable(63), false},
        {"LTE item 7", false, 7, quorsim::capability::Capable(63), false},
        {"LTE item 13", false, 13, quorsim::capability::Capable(63), false},
        {"LTE item 15", false, 15, quorsim::capability::Capable(63), false},
        {"NR DPD 4", true, 5, quorsim::capability::Capable(4), true},
        {"NR DPD 3", true, 5, quorsim::capability::Capable(3), false},
        {"NR ET 4", true, 6, quorsim::capability::Capable(4), true},
        {"NR ET 3", true, 6, quorsim::capability::Capable(3), false},
        {"NR ET not valid", true, 6, 63u << 2, false},
        {"NR item 4", true, 4, quorsim::capability::Capable(63), false},
        {"NR item 7", true, 7, quorsim::capability::Capable(63), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Clears the LTE items the rows touch, so that the word of the row is the sole claim to ET
        // or DPD. The NR rows need this as well, since an LTE item left over would answer true for
        // them.
        for (const size_t item : {5, 6, 7, 13, 14, 15}) {
            quorsim::capability::SetLteCalibrationItem(Id(), item, 0);
        }
        if (c.nr) {
            // The NR items belong to a phone description that is filled in first and then applied
            // as a whole, unlike the LTE items, which are set one at a time.
            quorsim::capability::NrPhone phone;
            phone.calibrationItems[c.item] = c.word;
            quorsim::capability::Describe(Id(), phone);
        } else {
            quorsim::capability::SetLteCalibrationItem(Id(), c.item, c.word);
        }
        EXPECT_EQ(IsEtDpdCapabilityPresent(*handle_), c.expected);
    }
}

TEST_F(CapabilityTests, AfcVersionSitsInBitsTwoToNine) {
    struct Case {
        uint32_t word;
        uint8_t version;
    };
    // Shifted right by 2 and cut to eight bits, 0x0D gives 3 and 0x3FD gives 255, the largest
    // version. 0x401 has bit 10 set, just above the field, so its version is 0.
    for (const Case& c : {Case{0x0D, 3}, Case{0x3FD, 255}, Case{0x401, 0}}) {
        TearDown();
        SetUp();
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportMmrfAfcNvram, c.word);
        EXPECT_EQ(GetMmrfAfcVersion(*handle_), c.version) << c.word;
    }
}

TEST_F(CapabilityTests, CopyHandsOutTheItems) {
    // The first and last of the 127 items are set, so a copy that starts late or stops early is
    // noticed.
    quorsim::capability::SetMmrfItem(Id(), 0, 0x11);
    quorsim::capability::SetMmrfItem(Id(), 126, 0x22);
    // The array must have room for all 127 items. It starts as zeros, so the two values checked
    // can only have come from the copy.
    uint32_t items[127] = {};
    CopyMmrfUeCapability(*handle_, items);
    EXPECT_EQ(items[0], 0x11u);
    EXPECT_EQ(items[126], 0x22u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
