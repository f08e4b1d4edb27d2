/*
 * Checks the NSFT feature manager: tone offsets, version gates, configuration keys and path texts,
 * and at the end the real provider that feeds it. Most tests write a configuration with UseCfg,
 * prepare a FakeProvider, hand it to a manager and, where support or keys matter, call
 * LoadFeatures before asking a feature. Failures come in two forms: a bad tone count makes
 * LoadFeatures answer false with the reason in status_, while an unknown RAT or generation throws
 * a CQuorErrorStatus. The last test leaves the fake aside and builds ModemDataProvider on a
 * simulated phone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mmrf_test_phone.h"
#include "target/modem_data_provider.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

// Positions, not version values. The first two index calibrationItems in the LTE and NR records,
// the third indexes items in the MMRF record, so they are not interchangeable.
constexpr size_t kLteRxSfftVersion = 60;
constexpr size_t kNrRxSfftVersion = 17;
constexpr size_t kFixedGainRssi = 119;

// A provider whose records and attributes the test sets.
class FakeProvider : public IModemDataProvider {
  public:
    // The base gets no phone, status or logger, just the RAT. The answers therefore come from what
    // the test stores in the base's records and in attributes.
    FakeProvider(uint32_t rat, int32_t generation)
        : IModemDataProvider(0, nullptr, nullptr, nullptr, rat, nullptr) {
        m_modemGeneration = generation;
    }
    int32_t GetModemGenType() override { return m_modemGeneration; }
    int32_t GetNrGenerationVersion() override { return 0; }
    int32_t GetLteGenerationVersion() override { return 0; }
    const S_NR_UE_CAPABILITY_RECORD* GetNrCapability() override { return &m_nrCapability; }
    // The LTE record is held through a pointer and the other two by value, hence get() here and an
    // address above and below.
    const S_LTE_UE_CAPABILITY_RECORD* GetLteCapability() override { return m_lteCapability.get(); }
    const S_MMRF_UE_CAPABILITY* GetMmrfCapability() override { return &m_mmrfCapability; }
    // Both overloads ignore the path and the direction. A path number that shows up in a text was
    // therefore put there by the feature, not by this provider.
    bool GetTestPathAttribute(uint16_t, std::map<uint32_t, uint32_t*>& attributes, bool) override {
        return Fill(attributes);
    }
    bool GetTestPathAttribute(uint16_t, std::map<uint32_t, uint16_t*>& attributes, bool) override {
        return Fill(attributes);
    }

    void SetLteRxSfft(uint32_t word) {
        m_lteCapability->capability.calibrationItems[kLteRxSfftVersion] = word;
    }
    void SetNrRxSfft(uint32_t word) {
        m_nrCapability.capability.calibrationItems[kNrRxSfftVersion] = word;
    }
    void SetMmrfItem(size_t item, uint32_t word) { m_mmrfCapability.items[item] = word; }
    std::map<uint32_t, uint32_t> attributes;

  private:
    template <typename T>
    bool Fill(std::map<uint32_t, T*>& wanted) {
        // Stops at the first number the test has not set, leaving earlier targets written. With 2
        // and 6 set, a request for 2, 3 and 6 writes 2, misses 3, answers false and never reaches
        // 6.
        for (auto& [number, target] : wanted) {
            const auto found = attributes.find(number);
            if (found == attributes.end()) {
                return false;
            }
            *target = static_cast<T>(found->second);
        }
        // An empty request also ends here and succeeds.
        return true;
    }
};

class NsftFeatureTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        // The logger needs the handle, so the base SetUp has to run first.
        logger_ = std::make_unique<TestFrameworkLogger>(id_, Handle());
    }
    // The manager owns the provider; the test keeps a view of it.
    std::unique_ptr<NsftFeatureManager> Manager(uint32_t rat, FakeProvider* provider) {
        // The configuration is fetched at this call, so a test calls UseCfg before it asks for a
        // manager. Status and logger are passed as pointers to fixture members, which outlive the
        // managers the tests hold as locals.
        return std::make_unique<NsftFeatureManager>(id_, &status_, logger_.get(),
                                                    Handle()->GetCfg(), rat, nullptr, provider);
    }
    CQuorErrorStatus status_;
    std::unique_ptr<TestFrameworkLogger> logger_;
};

// The limits are inclusive: LTE 1400 kHz takes the first row, 1401 the row for 3000. Values
// outside the table are not refused: -5 takes the first row and 25000 the one for 20000. NR starts
// at the 5000 row, so NR 1400 gives -1860 to 1860 where LTE gives -525 to 525.
TEST_F(NsftFeatureTest, ToneOffsetsTakeTheFirstRowThatHoldsTheBandwidth) {
    UseCfg("[LTE NSFT Common Settings]\n");
    auto lte = Manager(6, new FakeProvider(6, MODEM_GEN_TYPE_DORN));
    auto nr = Manager(7, new FakeProvider(7, MODEM_GEN_TYPE_DORN));
    struct Case {
        NsftFeatureManager* manager;
        int khz;
        std::vector<int> offsets;
    };
    for (const Case& c : {Case{lte.get(), 1400, {-525, -180, 180, 525}},
                          Case{lte.get(), 1401, {-1125, -360, 360, 1125}},
                          Case{lte.get(), 25000, {-7500, -2580, 2580, 7500}},
                          Case{lte.get(), -5, {-525, -180, 180, 525}},
                          Case{nr.get(), 1400, {-1860, -600, 600, 1860}},
                          Case{nr.get(), 15000, {-5640, -1860, 1860, 5640}},
                          // Every row at its own bandwidth.
                          Case{lte.get(), 3000, {-1125, -360, 360, 1125}},
                          Case{lte.get(), 5000, {-1860, -600, 600, 1860}},
                          Case{lte.get(), 10000, {-3750, -1200, 1200, 3750}},
                          Case{lte.get(), 15000, {-5640, -1860, 1860, 5640}},
                          Case{lte.get(), 20000, {-7500, -2580, 2580, 7500}},
                          // One kHz above a row takes the next one.
                          Case{lte.get(), 3001, {-1860, -600, 600, 1860}},
                          Case{lte.get(), 5001, {-3750, -1200, 1200, 3750}},
                          Case{lte.get(), 10001, {-5640, -1860, 1860, 5640}},
                          Case{lte.get(), 15001, {-7500, -2580, 2580, 7500}},
                          Case{nr.get(), 5001, {-3750, -1200, 1200, 3750}},
                          Case{nr.get(), 15001, {-7500, -2580, 2580, 7500}},
                          Case{nr.get(), 5000, {-1860, -600, 600, 1860}},
                          Case{nr.get(), 10000, {-3750, -1200, 1200, 3750}},
                          Case{nr.get(), 10001, {-5640, -1860, 1860, 5640}},
                          Case{nr.get(), 20000, {-7500, -2580, 2580, 7500}},
                          Case{nr.get(), 100000, {-7500, -2580, 2580, 7500}}}) {
        // Starts with one entry to show that the getter appends to the caller's vector and does
        // not clear it.
        std::vector<int> offsets = {1};
        EXPECT_TRUE(c.manager->Rx4ToneSens()->GetToneOffsets(c.khz, offsets)) << c.khz;
        std::vector<int> expected = {1};
        expected.insert(expected.end(), c.offsets.begin(), c.offsets.end());
        EXPECT_EQ(offsets, expected) << c.khz;
    }
}

// On LTE the tones need version 3 and the result report version 4; on NR, Capable(2) is enough for
// the tones but not for the report. The words 4u << 2 (16) and 3u << 2 (12) have bit 0 clear: the
// tones are then unsupported, yet the report still answers true, so neither answer may be derived
// from the other.
TEST_F(NsftFeatureTest, ToneSupportFollowsTheRxSfftVersionPerRat) {
    UseCfg("[LTE NSFT Common Settings]\n[NR NSFT Common Settings]\n");
    struct Case {
        uint32_t rat;
        uint32_t word;
        bool supported;
        bool report;
    };
    for (const Case& c : {Case{6, Capable(3), true, false}, Case{6, Capable(4), true, true},
                          Case{6, Capable(2), false, false}, Case{6, 4u << 2, false, true},
                          Case{7, 3u << 2, false, true}, Case{7, Capable(2), true, false}}) {
        auto* provider = new FakeProvider(c.rat, MODEM_GEN_TYPE_CORM);
        // The word goes into the record of the RAT under test, since LTE and NR keep it at
        // different positions in different records.
        c.rat == 6 ? provider->SetLteRxSfft(c.word) : provider->SetNrRxSfft(c.word);
        auto manager = Manager(c.rat, provider);
        ASSERT_TRUE(manager->LoadFeatures()) << c.rat << " " << c.word;
        NsftFeatureRx4ToneSens& tones = *manager->Rx4ToneSens();
        EXPECT_EQ(tones.IsTargetSupported(), c.supported) << c.rat << " " << c.word;
        EXPECT_EQ(tones.IsToneResultReportSupported(), c.report) << c.rat << " " << c.word;
        EXPECT_EQ(tones.IsEnabled(), c.supported) << c.rat << " " << c.word;
        // The sections hold no count key, so the count falls back to 1. That alone does not
        // disable the feature, as the supported rows above are still enabled.
        EXPECT_EQ(tones.GetToneCount(), 1u);
    }
}

// Runs four loads in turn: a bad count, the same count on a phone without the feature, a count of
// 4, and a count of 4 overridden by the forced single tone key. Each load gets a new provider
// because the manager before it owns the old one.
TEST_F(NsftFeatureTest, AToneCountOtherThanOneOrFourFailsTheLoad) {
    UseCfg("[LTE NSFT Common Settings]\nSensitivity Tone Count=2\n");
    auto* capable = new FakeProvider(6, MODEM_GEN_TYPE_CORM);
    capable->SetLteRxSfft(Capable(3));
    auto manager = Manager(6, capable);
    EXPECT_FALSE(manager->LoadFeatures());
    // The load reports through its return value and the shared status; nothing is thrown. The
    // detail names the offending key.
    EXPECT_EQ(status_.GetCode(), 1002);
    EXPECT_NE(std::string(status_.GetDetail()).find("Sensitivity Tone Count"), std::string::npos);
    EXPECT_FALSE(manager->Rx4ToneSens()->IsEnabled());
    // No path string line has been logged at this point, although the tone feature's failure is
    // the one reported.
    EXPECT_EQ(LinesWith("NsftFeatureTestPathString"), 0u);

    // A phone without the feature never reads the count.
    auto unsupported = Manager(6, new FakeProvider(6, MODEM_GEN_TYPE_CORM));
    EXPECT_TRUE(unsupported->LoadFeatures());
    // Two loads have run by now but one closing line is expected: the failed load does not get
    // that far.
    EXPECT_EQ(LinesWith("-------------- NSFT Feature Manager End --------------"), 1u);

    UseCfg("[LTE NSFT Common Settings]\nSensitivity Tone Count=4\n");
    auto* four = new FakeProvider(6, MODEM_GEN_TYPE_CORM);
    four->SetLteRxSfft(Capable(3));
    auto fourTones = Manager(6, four);
    ASSERT_TRUE(fourTones->LoadFeatures());
    EXPECT_EQ(fourTones->Rx4ToneSens()->GetToneCount(), 4u);
    EXPECT_TRUE(fourTones->Rx4ToneSens()->IsEnabled());

    UseCfg(
        "[LTE NSFT Common Settings]\nSensitivity Tone Count=4\nForced Single Tone Sensitivity "
        "API=1\n");
    auto* forced = new FakeProvider(6, MODEM_GEN_TYPE_CORM);
    forced->SetLteRxSfft(Capable(3));
    auto single = Manager(6, forced);
    ASSERT_TRUE(single->LoadFeatures());
    // The forced key wins over the configured 4: the count drops to 1 and, unlike the default
    // count of 1, the feature is disabled too.
    EXPECT_EQ(single->Rx4ToneSens()->GetToneCount(), 1u);
    EXPECT_FALSE(single->Rx4ToneSens()->IsEnabled());
}

TEST_F(NsftFeatureTest, FixedGainRssiNeedsTheBitAndTheKey) {
    UseCfg("[NR NSFT Common Settings]\nEnable Fixed Gain RSSI=1\n");
    auto* provider = new FakeProvider(7, MODEM_GEN_TYPE_CORM);
    auto without = Manager(7, provider);
    ASSERT_TRUE(without->LoadFeatures());
    // The key alone turns on the configuration half. Item 119 is still unset in this provider, so
    // IsEnabled stays false until the second provider sets it to 1.
    EXPECT_TRUE(without->FixedGainRssi()->IsConfigEnabled());
    EXPECT_FALSE(without->FixedGainRssi()->IsEnabled());
    auto* capable = new FakeProvider(7, MODEM_GEN_TYPE_CORM);
    capable->SetMmrfItem(kFixedGainRssi, 1);
    auto with = Manager(7, capable);
    ASSERT_TRUE(with->LoadFeatures());
    EXPECT_TRUE(with->FixedGainRssi()->IsEnabled());
    EXPECT_STREQ(with->FixedGainRssi()->SectionName(), "NR NSFT Common Settings");
}

TEST_F(NsftFeatureTest, PathStringsFollowTheGeneration) {
    UseCfg("");
    auto* dornProvider = new FakeProvider(6, MODEM_GEN_TYPE_DORN);
    // Attribute 2 gives FE5, 3 gives SX1, 7 gives the number in CID3, and 6 with value 0 selects
    // CAL_CID. VID12 comes from the path argument 12, not from an attribute.
    dornProvider->attributes = {{2, 5}, {3, 1}, {6, 0}, {7, 3}};
    auto dorn = Manager(6, dornProvider);
    std::string text = "old";
    ASSERT_TRUE(dorn->TestPathString()->GetPathString(text, 0, 12, true));
    EXPECT_EQ(text, "VID12_CAL_CID3_FE5_SX1");
    // The manager still owns this provider, and the test changes it through its own pointer. One
    // missing attribute fails the whole text, and the output is emptied instead of keeping the
    // earlier result.
    dornProvider->attributes.erase(3);
    EXPECT_FALSE(dorn->TestPathString()->GetPathString(text, 0, 12, true));
    EXPECT_EQ(text, "");

    auto* elvaProvider = new FakeProvider(7, MODEM_GEN_TYPE_ELVA);
    // Elva takes 5 for FELG2 and 4 for RF-Route7, and does not need attribute 3. Value 1 in
    // attribute 6 selects RSE_CID; the final false drops the VID prefix.
    elvaProvider->attributes = {{2, 5}, {5, 2}, {6, 1}, {7, 3}, {4, 7}};
    auto elva = Manager(7, elvaProvider);
    ASSERT_TRUE(elva->TestPathString()->GetPathString(text, 1, 12, false));
    EXPECT_EQ(text, "RSE_CID3_FE5_FELG2_RF-Route7");
    // The same manager must show the new value, so attributes are read again for each text. Value
    // 2 selects GDN and also turns CID3 into GID3.
    elvaProvider->attributes[6] = 2;
    ASSERT_TRUE(elva->TestPathString()->GetPathString(text, 1, 12, true));
    EXPECT_EQ(text, "VID12_GDN_GID3_FE5_FELG2_RF-Route7");

    // Corm builds its text from the path number alone: this provider has no attributes and the
    // call still succeeds.
    auto corm = Manager(6, new FakeProvider(6, MODEM_GEN_TYPE_CORM));
    ASSERT_TRUE(corm->TestPathString()->GetPathString(text, 0, 4, true));
    EXPECT_EQ(text, "Route4");
    EXPECT_TRUE(corm->TestPathString()->IsEnabled());

    auto older = Manager(6, new FakeProvider(6, MODEM_GEN_TYPE_BEXO));
    try {
        older->TestPathString()->GetPathString(text, 1, 4, true);
        // Reached when nothing was thrown. It records the failure and lets the test go on to the
        // log check.
        ADD_FAILURE() << "generation 95 has no path text";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Invalid ENUM:E_MODEM_GEN_TYPE");
    }
    EXPECT_EQ(LinesWith("Illegal generation cause Rx get log string fail"), 1u);
}

TEST_F(NsftFeatureTest, AnotherRatFailsTheConstruction) {
    UseCfg("");
    try {
        // The throw comes while the manager is being built, so no LoadFeatures call is needed to
        // meet it.
        Manager(5, new FakeProvider(5, MODEM_GEN_TYPE_CORM));
        ADD_FAILURE() << "RAT 5 has no NSFT section";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Invalid ENUM:mRat");
    }
}

// The phone's records are filled before the providers are built, because a provider copies them at
// construction. An LTE provider copies the LTE and MMRF records and leaves the NR one zero; a
// provider for RAT 5 leaves the MMRF record zero as well.
TEST_F(NsftFeatureTest, TheProviderTakesASnapshotOfItsRatOnly) {
    UseCormPhone();
    Phone().lte.capability.calibrationItems[kLteRxSfftVersion] = Capable(4);
    // 0x3C is 15 << 2. With bit 0 clear the NR provider below reports generation version 0, not
    // 15.
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = 0x3Cu;  // bit 0 clear
    Phone().mmrf.items[kFixedGainRssi] = 1;
    ModemDataProvider lte(id_, &status_, logger_.get(), nullptr, 6, nullptr, Handle());
    EXPECT_EQ(lte.GetModemGenType(), MODEM_GEN_TYPE_CORM);
    EXPECT_EQ(lte.GetLteGenerationVersion(), 5);
    EXPECT_EQ(lte.GetNrGenerationVersion(), 0);
    EXPECT_EQ(lte.GetNrCapability()->capability.calibrationItems[kNrItemGenerationVersion], 0u);
    EXPECT_EQ(lte.GetMmrfCapability()->items[kFixedGainRssi], 1u);
    // Clears the phone's word after construction; the provider must still answer the value it
    // copied.
    Phone().lte.capability.calibrationItems[kLteRxSfftVersion] = 0;
    EXPECT_EQ(lte.GetLteCapability()->capability.calibrationItems[kLteRxSfftVersion], Capable(4));

    ModemDataProvider nr(id_, &status_, logger_.get(), nullptr, 7, nullptr, Handle());
    EXPECT_EQ(nr.GetNrGenerationVersion(), 0);
    EXPECT_EQ(nr.GetLteGenerationVersion(), 0);

    ModemDataProvider other(id_, &status_, logger_.get(), nullptr, 5, nullptr, Handle());
    // The phone is a Corm, but a provider for RAT 5 reports -1 and not the phone's generation.
    EXPECT_EQ(other.GetModemGenType(), -1);
    EXPECT_EQ(other.GetMmrfCapability()->items[kFixedGainRssi], 0u);
    uint16_t value = 9;
    std::map<uint32_t, uint16_t*> attributes = {{2, &value}};
    EXPECT_FALSE(other.GetTestPathAttribute(1, attributes, false));
    EXPECT_EQ(value, 9);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
