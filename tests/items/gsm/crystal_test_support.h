#pragma once
// The crystal item tests: a GSM handle on the simulated bench whose phone keeps the crystal
// records, answers its largest CAP ID through the GSM items query, and carries a crystal the
// test shapes; the model's frequency error written out again from the control header, so that
// what an item found is compared with the truth rather than with what it logged.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "target/mmrf_afc_setting_cache.h"

namespace QUORCalibrationLibrary {
namespace crystal_testing {

inline constexpr const char kCapIdLid[] = "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID";
inline constexpr const char kCloadLid[] = "NVRAM_EF_L1_CLOAD_FREQ_OFFSET_LID";
inline constexpr const char kCrystalAfcLid[] = "NVRAM_EF_L1_CRYSTAL_AFCDATA_LID";

// The crystal's error in ppb, as the control header gives it, at 25 degrees.
inline double ErrorPpb(const quorsim::CrystalTruth& c, int dac, int capId, bool lowPower = false) {
    const int centre = c.centreDac;
    const int d = dac < 0 ? 0 : (dac > 2 * centre - 1 ? 2 * centre - 1 : dac);
    const double x = static_cast<double>(d - centre) / centre;
    const int cap = capId < 0 ? 0 : (capId > c.maxCapId ? c.maxCapId : capId);
    return c.offsetPpb + c.ppbPerDacStep * (d - centre) + c.cubicPpb * x * x * x +
           c.ppbPerCapIdStep * (cap - c.nominalCapId) + (lowPower ? c.lowPowerOffsetPpb : 0.0);
}

// Whether the phone's WCDMA items say it keeps a WCDMA crystal record of its own.
inline bool g_wcdmaOwnRecord = false;

// The GSM double with the phone's multi-mode AFC setting behind the handle's cache.
class CrystalTarget : public gsm_testing::FakeGsmTarget {
  public:
    explicit CrystalTarget(IItemHandle& handle) : FakeGsmTarget(handle), m_afcSetting(handle) {}
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override {
        *capability = S_WCDMA_UE_CAPABILITY{};
        capability->calibrationItems[2] = g_wcdmaOwnRecord ? 1u : 0u;
    }
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        m_afcSetting.Get(value1, value2, value3, value4, value5);
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override {
        m_afcSetting.Set(value1, value2, value3, value4, value5);
    }

  private:
    MmrfAfcSettingCache m_afcSetting;
};

inline std::unique_ptr<ITargetInformation> BuildCrystalTarget(IItemHandle& handle) {
    return std::make_unique<CrystalTarget>(handle);
}

// A CAP ID item built as the most-derived object, with the pre-check's findings in reach: the
// run flow builds it this way both to run it and as a companion that is never run.
class TestCapIdItem : public CGsmCapIdClass {
  public:
    TestCapIdItem(IItemHandle* owner, uint32_t handleId)
        : IMmrfCalibrationInterface(owner, 0),
          IGsmAfcInterface(owner, handleId, true),
          CGsmCapIdClass(owner, handleId, false) {}
    // The slope the pre-check would have measured.
    void SetSlope(double slope) { m_capIdSlope = slope; }
    using CGsmCapIdClass::m_bypass;
    using CGsmCapIdClass::m_increasing;
};

class CrystalItemTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_wcdmaOwnRecord = false;
        gsmFactory_.reset();
        gsmFactory_ = std::make_unique<ScopedTargetInformationFactory>(&BuildCrystalTarget);
        handle_->ResetTargetInfo();
        quorsim::PhoneProfile profile;
        profile.nvramRecords[kCapIdLid] = {8, 1};
        profile.nvramRecords[kCloadLid] = {8, 1};
        profile.nvramRecords[kCrystalAfcLid] = {33 * 12 + 8, 1};
        profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"] = {16, 1};
        quorsim::phone::SetProfile(Id(), profile);
        SetMaxCapId(63);
        crystal_.offsetPpb = 0.0;
        crystal_.ppbPerDacStep = 5.5;
        crystal_.cubicPpb = 150.0;
        crystal_.centreDac = 4096;
        crystal_.nominalCapId = 37;
        crystal_.defaultCapId = 20;
        crystal_.maxCapId = 63;
        crystal_.ppbPerCapIdStep = -150.0;
        crystal_.tempC1PpbPerC = crystal_.tempC2PpbPerC2 = crystal_.tempC3PpbPerC3 = 0.0;
        crystal_.lowPowerOffsetPpb = 0.0;
        ApplyCrystal();
        // Tx ports by band index 0 to 3, each band wired through car kit 2 as the bench's
        // instrument maps it: a band the instrument maps to no car kit fails its port step.
        for (int band = 0; band < 4; ++band) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_TX, 2);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 2, RF_PORT_TYPE_TX, 3);
        }
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
        UseIni("[Crystal AFC control]\ncap_id=20\n");
    }

    // Writes `text` as the handle's INI file of initial values.
    void UseIni(const std::string& text) {
        const std::string path = folder_.File("init.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
    }

    void ApplyCrystal() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal = crystal_;
        truth.thermal.chamberC = 25.0;
        truth.thermal.selfHeatingC = 0.0;
        truth.faults = faults_;
        quorsim::truth::Set(Id(), truth);
    }

    // A co-clock off by the absurd value (ppm) at every temperature: whatever the instrument's
    // crystal AFC reads of a burst then is no frequency error. The co-clock's offset is added
    // after the instrument has locked onto the carrier, so even an infinity reaches the item.
    void UseAbsurdCoClock(double ppm) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.coClock = quorsim::CoClockTruth{};
        truth.coClock.enabled = true;
        truth.coClock.c0Ppm = ppm;
        truth.coClock.c1PpmPerC = truth.coClock.c2PpmPerC2 = truth.coClock.c3PpmPerC3 = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    // The failure such a reading ends an item with: 5011 naming the fetch.
    static void ExpectAbsurdFrequencyErrorFailure(const CQuorErrorStatus& status,
                                                  const char* call) {
        EXPECT_EQ(status.GetCode(), 5011);
        const std::string detail = status.GetDetail();
        EXPECT_EQ(detail.rfind(std::string("Call:") + call + ", Reading:", 0), 0u) << detail;
    }

    // The phone's GSM items answer: cap_id valid with the largest CAP ID.
    void SetMaxCapId(uint32_t maxCapId) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::vector<uint8_t> record(128, 0);
        const uint16_t word = static_cast<uint16_t>(quorsim::capability::Capable(maxCapId));
        std::memcpy(&record[10], &word, sizeof word);
        profile.records["QUOR_Rf_QueryMSCapabilityEx3_r"] = record;
        profile.supportAnswers["QUOR_Rf_QueryMSCapabilityEx3_r"] = quorsim::capability::kSupported;
        quorsim::capability::SetProfile(Id(), profile);
    }

    // A 32-bit field of a stored record; -1 when the record was never written.
    int64_t RecordWord(const char* lid, size_t offset) {
        const auto bytes = quorsim::phone::NvramRecord(Id(), lid);
        if (!bytes || bytes->size() < offset + 4) {
            return -1;
        }
        int32_t value = 0;
        std::memcpy(&value, bytes->data() + offset, sizeof value);
        return value;
    }

    // The CAP ID of least error at the DAC over 0 to the largest CAP ID.
    int BestCapId(int dac, int maxCapId) const {
        int best = 0;
        for (int c = 1; c <= maxCapId; ++c) {
            if (std::fabs(ErrorPpb(crystal_, dac, c)) < std::fabs(ErrorPpb(crystal_, dac, best))) {
                best = c;
            }
        }
        return best;
    }

    void Fail(const char* function, unsigned int nth = 1, unsigned int times = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.nthCall = nth;
        spec.times = times;
        spec.handle = Id();
        spec.errorText = "injected";
        quorsim::failures::Inject(spec);
    }

    quorsim::CrystalTruth crystal_;
    quorsim::PhoneFaults faults_;
};

}  // namespace crystal_testing
}  // namespace QUORCalibrationLibrary
