#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/status/error_detail.h"
#include "items/base/legacy_rat_test_support.h"
#include "items/base/tdscdma/quor_cal_lib_target_zeb_temp_acquire_helper.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;

constexpr uint16_t kCoTempCal = 1u << 3;
constexpr uint16_t kQueryExApi = 1u << 4;
constexpr const char kChannelQuery[] = "QUOR_MISC_GetTADCChannelIndex_r";
constexpr const char kAdcSum[] = "QUOR_BB_ADCGetMeaSumData_Ex_r";
constexpr const char kRfTemperature[] = "ZEB_GetRfTemperature_r";
constexpr const char kRfCapability[] = "ZEB_GetRfCapability_r";
constexpr const char kGl1Temperature[] = "QUOR_Rf_GetTXPCTemperature_r";

class TdscdmaTempAcquireHelper : public wcdma_testing::WcdmaHandleTest {
  protected:
    // The phone at the chamber's temperature (no self-heating), its divider on `adcChannel`.
    void SetChamber(double celsius, int adcChannel = 5) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.adcChannel = adcChannel;
        quorsim::truth::Set(Id(), truth);
    }
    // The sum of 1000 conversions of this phone's divider at a whole degree.
    uint32_t AdcSumAt(int degree) {
        const quorsim::ThermalTruth thermal = quorsim::truth::Of(Id()).thermal;
        const double ratio = quorsim::thermal::DividerRatio(degree);
        return static_cast<uint32_t>(std::round(
            1000.0 * (thermal.adcOffset + thermal.adcGain * thermal.adcFullScale * ratio)));
    }
    // The phone's RF capability answer with this `tadc` item.
    void UseTadc(uint32_t tadc) {
        std::vector<uint8_t> answer(sizeof(ZebRfCapabilityCnf), 0);
        std::memcpy(answer.data() + 12, &tadc, sizeof tadc);
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.records[kRfCapability] = answer;
        quorsim::capability::SetProfile(Id(), profile);
    }
    void HasChannelQuery(bool has) {
        quorsim::capability::SetSupportAnswer(
            Id(), kChannelQuery,
            has ? quorsim::capability::kSupported : quorsim::capability::kNotSupported);
    }
    // The error a sampling throws; fails the test when it returns a temperature.
    CQuorErrorStatus Thrown(uint16_t capability) {
        CQUORCalLibTargetZebTempAcquireHelper helper(id_, capability);
        try {
            const uint16_t temperature = helper.SampleTemperature();
            ADD_FAILURE() << "sampled " << temperature << " instead of failing";
        } catch (const CQuorErrorStatus& status) {
            return status;
        }
        return CQuorErrorStatus();
    }
};

TEST_F(TdscdmaTempAcquireHelper, AuxAdcSampleIsTheIntegerMeanOfThousandConversions) {
    HasChannelQuery(false);
    for (int degree : {-20, 25, 41, 70}) {
        SCOPED_TRACE(degree);
        SetChamber(degree);
        CQUORCalLibTargetZebTempAcquireHelper helper(id_, 0);
        const uint16_t sampled = helper.SampleTemperature();
        EXPECT_EQ(sampled, AdcSumAt(degree) / 1000u);
        EXPECT_EQ(helper.SampleTemperature(), sampled);
    }
    // An ideal divider sits at half scale at 25 degrees: 2047.5 per conversion, whose mean the
    // library truncates where the phone's single reading rounds up.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.adcOffset = 0.0;
    truth.thermal.adcGain = 1.0;
    truth.thermal.adcFullScale = 4095.0;
    quorsim::truth::Set(Id(), truth);
    SetChamber(25);
    CQUORCalLibTargetZebTempAcquireHelper helper(id_, 0);
    EXPECT_EQ(helper.SampleTemperature(), 2047u);
    EXPECT_EQ(quorsim::phone::ThermistorAdc(Id()), 2048u);
    // A warmer chamber lowers the divider's ratio and with it the sample.
    SetChamber(60);
    EXPECT_LT(helper.SampleTemperature(), 2047u);
}

TEST_F(TdscdmaTempAcquireHelper, AuxAdcChannelComesFromThePhoneWhenItCanTell) {
    SetChamber(30, 2);
    HasChannelQuery(true);
    CQUORCalLibTargetZebTempAcquireHelper helper(id_, 0);
    EXPECT_EQ(helper.SampleTemperature(), AdcSumAt(30) / 1000u);
    EXPECT_EQ(FieldsOf(kAdcSum), (std::vector<std::string>{"timeout=10000 channel=2 count=1000"}));

    // A failed channel query samples channel 0.
    quorsim::journal::Clear();
    quorsim::failures::Inject({kChannelQuery, 1, 1, Id(), 5, "no channel"});
    EXPECT_EQ(helper.SampleTemperature(), 0u);
    EXPECT_EQ(FieldsOf(kAdcSum), (std::vector<std::string>{"timeout=10000 channel=0 count=1000"}));

    // Without the query the thermistor is taken to be on channel 5.
    quorsim::journal::Clear();
    SetChamber(30, 5);
    HasChannelQuery(false);
    EXPECT_EQ(helper.SampleTemperature(), AdcSumAt(30) / 1000u);
    EXPECT_EQ(Sent(kChannelQuery), 0u);
    EXPECT_EQ(FieldsOf(kAdcSum), (std::vector<std::string>{"timeout=10000 channel=5 count=1000"}));
}

TEST_F(TdscdmaTempAcquireHelper, CapabilityWordChoosesTheSource) {
    SetChamber(37);
    HasChannelQuery(false);
    const uint16_t adcMean = static_cast<uint16_t>(AdcSumAt(37) / 1000u);
    const uint16_t gl1Adc = quorsim::phone::ThermistorAdc(Id());
    struct Case {
        uint16_t capability;
        uint32_t tadc;
        const char* command;
        uint16_t expected;
    };
    const Case cases[] = {
        {0, 0x09, kAdcSum, adcMean},
        {kCoTempCal, 0x09, kGl1Temperature, gl1Adc},
        {kQueryExApi | kCoTempCal, 0x05, kAdcSum, adcMean},
        {kQueryExApi, 0x09, kRfTemperature, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capability);
        SCOPED_TRACE(c.tadc);
        quorsim::journal::Clear();
        UseTadc(c.tadc);
        CQUORCalLibTargetZebTempAcquireHelper helper(id_, c.capability);
        EXPECT_EQ(helper.SampleTemperature(), c.expected);
        EXPECT_EQ(Sent(kRfCapability), (c.capability & kQueryExApi) != 0 ? 1u : 0u);
        for (const char* command : {kAdcSum, kGl1Temperature, kRfTemperature}) {
            EXPECT_EQ(Sent(command), std::string(command) == c.command ? 1u : 0u) << command;
        }
    }
    EXPECT_EQ(FieldsOf(kRfTemperature), (std::vector<std::string>{"timeout=2000 count=10"}));
}

TEST_F(TdscdmaTempAcquireHelper, EachQueryExApiSamplingAsksTheCapabilityAgain) {
    SetChamber(25);
    UseTadc(0x09);
    CQUORCalLibTargetZebTempAcquireHelper helper(id_, kQueryExApi);
    EXPECT_EQ(helper.SampleTemperature(), 25u);
    // 489 tenths of a degree: the whole degrees, not the nearest.
    SetChamber(48.94);
    EXPECT_EQ(helper.SampleTemperature(), 48u);
    EXPECT_EQ(Sent(kRfCapability), 2u);
    // The phone withdraws the capability: the next sampling refuses rather than reuse the old.
    UseTadc(0x08);
    const CQuorErrorStatus status = Thrown(kQueryExApi);
    EXPECT_EQ(status.GetCode(), 4004);
}

TEST_F(TdscdmaTempAcquireHelper, UnusableCapabilityThrows4004) {
    SetChamber(25);
    struct Case {
        uint32_t tadc;
        const char* detail;
        const char* line;
    };
    const Case cases[] = {
        {0x00, "RF temperature capability",
         "Unsupported RF temperature capability is_capable = (0)"},
        {0x08, "RF temperature capability",
         "Unsupported RF temperature capability is_capable = (0)"},
        {0x0D, "RF temperature source", "Unsupported RF temperature source (3)"},
        {0x01, "RF temperature source", "Unsupported RF temperature source (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tadc);
        quorsim::journal::Clear();
        UseTadc(c.tadc);
        const size_t linesBefore = LinesWith(c.line).size();
        const CQuorErrorStatus status = Thrown(kQueryExApi);
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetMessage(), "DUT - Capability not supported");
        EXPECT_STREQ(status.GetDetail(), c.detail);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_TDSCDMA);
        EXPECT_EQ(LinesWith(c.line).size(), linesBefore + 1u);
        EXPECT_EQ(Sent(kAdcSum) + Sent(kRfTemperature) + Sent(kGl1Temperature), 0u);
    }
}

TEST_F(TdscdmaTempAcquireHelper, FailingCommandsThrow4001AndNeverATemperature) {
    SetChamber(25);
    HasChannelQuery(false);
    struct Case {
        const char* failing;
        uint16_t capability;
        uint32_t tadc;
        std::string detail;
        const char* line;  // the error line, when there is one
    };
    const Case cases[] = {
        {kRfCapability, kQueryExApi, 0x09, ErrorDetailCommand(kRfCapability, 7), nullptr},
        {kRfTemperature, kQueryExApi, 0x09, ErrorDetailCommand(kRfTemperature, 7), nullptr},
        {kAdcSum, kQueryExApi, 0x05, ErrorDetailCommandErrorString(kAdcSum, 7, "adc busy"),
         "Target > QUOR_BB_ADCGetMeaSumData_Ex_r: (adc busy)"},
        {kAdcSum, 0, 0, ErrorDetailCommandErrorString(kAdcSum, 7, "adc busy"),
         "Target > QUOR_BB_ADCGetMeaSumData_Ex_r: (adc busy)"},
        {kGl1Temperature, kCoTempCal, 0,
         ErrorDetailCommandErrorString(kGl1Temperature, 7, "adc busy"),
         "Target > QUOR_Rf_GetTXPCTemperature_r: (adc busy)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        SCOPED_TRACE(c.capability);
        UseTadc(c.tadc);
        const size_t linesBefore = c.line == nullptr ? 0 : LinesWith(c.line).size();
        quorsim::failures::Inject({c.failing, 1, 1, Id(), 7, "adc busy"});
        const CQuorErrorStatus status = Thrown(c.capability);
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_STREQ(status.GetMessage(), "DUT - Execute command fail");
        EXPECT_EQ(std::string(status.GetDetail()), c.detail);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_TDSCDMA);
        if (c.line != nullptr) {
            EXPECT_EQ(LinesWith(c.line).size(), linesBefore + 1u);
        }
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }

    // A reading the layer 1 marks not ok is an error too, though the command succeeded.
    UseTadc(0x09);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.rfTemperatureUnreadable = true;
    quorsim::truth::Set(Id(), truth);
    const CQuorErrorStatus status = Thrown(kQueryExApi);
    EXPECT_EQ(status.GetCode(), 4001);
    EXPECT_STREQ(status.GetDetail(), "ZEB_GetRfTemperature_r with error. res.ok: ");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
