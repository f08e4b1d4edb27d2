#include "items/wcdma/wcdma_temperature_sensor_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "items/base/auxiliary_temperature_adc.h"
#include "items/base/temperature_sensor_rows.h"
#include "items/base/wcdma/quor_cal_lib_target_c_wcdma_ubin_setup_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// The WCDMA calibration item the sensor reads besides the row's: the RF temperature source
// (tadc_cal).
constexpr uint32_t kItemRfTemperatureSource = 0;
// Capability bits: the temperature through the GSM layer 1, and an RF temperature source.
constexpr uint32_t kCapabilityGl1Temperature = 1u << 10;
constexpr uint32_t kCapabilityRfTemperatureSource = 1u << 17;
constexpr uint32_t kSourceAuxAdc = 1;
constexpr uint32_t kSourceUl1 = 2;

constexpr unsigned int kRfTemperatureTimeoutMs = 1500;
constexpr unsigned int kSupportQueryTimeoutMs = 500;
constexpr unsigned int kUl1SampleCount = 10;

}  // namespace

CWcdmaTemperatureSensorClass::CWcdmaTemperatureSensorClass(IItemHandle* owner, uint32_t handleId,
                                                           bool mostDerived)
    : ITemperatureSensorCalibrationInterface(owner, handleId, kWcdmaTemperatureSensorRow),
      IWcdmaInterface(owner, handleId, &m_errorStatus, mostDerived) {
    ApplyRow();
}

CWcdmaTemperatureSensorClass::~CWcdmaTemperatureSensorClass() = default;

void CWcdmaTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

uint32_t CWcdmaTemperatureSensorClass::CapabilityItemWord(size_t item) const {
    return CalibrationItem(static_cast<uint32_t>(item));
}

uint32_t CWcdmaTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(m_row->runName, [this]() -> uint32_t {
        // UBIN mode, where the phone can switch it, until the run ends.
        const CQUORCalLibTargetCWcdmaUbinSetupHelper ubin(m_owner, m_handleId, true);
        RefuseUnusableSensor();
        // The driver reports its own failures, a stop request included, with their codes.
        return ITemperatureSensorCalibrationInterface::RunCalibration();
    });
}

void CWcdmaTemperatureSensorClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CWcdmaTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::DerivedSampleTemperature()");
    const uint32_t capability = WcdmaCapability().capability;
    if ((capability & kCapabilityRfTemperatureSource) != 0) {
        const uint32_t word = CapabilityItemWord(kItemRfTemperatureSource);
        const uint32_t source = CapabilityValue(word);
        if (!IsCapable(word)) {
            LogError(m_handleId, "Unsupported RF temperature capability is_capable = (%d)", 0);
            m_errorStatus.SetError(4004, "tadc_cal");
            throw m_errorStatus;
        }
        if (source == kSourceAuxAdc) {
            SampleByAuxAdc();
        } else if (source == kSourceUl1) {
            SampleByUl1();
        } else {
            LogError(m_handleId, "Unsupported RF temperature source (%d)", source);
            m_errorStatus.SetError(4004, "tadc_cal");
            throw m_errorStatus;
        }
    } else if ((capability & kCapabilityGl1Temperature) != 0) {
        SampleByGl1();
    } else {
        SampleByAuxAdc();
    }
    Log(m_handleId, "CWcdmaTemperatureSensorClass::DerivedSampleTemperature() TADC: %d",
        m_currentAdc);
}

void CWcdmaTemperatureSensorClass::SampleByGl1() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::SampleTemperaTureByGL1()");
    uint16_t adc = 0;
    Calls().QUOR_Rf_GetTXPCTemperature_r(static_cast<int>(m_handleId), kRfTemperatureTimeoutMs,
                                         &adc);
    m_currentAdc = adc;
}

void CWcdmaTemperatureSensorClass::SampleByUl1() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::SampleTemperaTureByUL1()");
    WcdmaRfTemperatureConfirm confirm{};
    Calls().QUOR_3Grf_GetRfTemperature_r(static_cast<int>(m_handleId), kRfTemperatureTimeoutMs,
                                         kUl1SampleCount, &confirm);
    // A reading the phone marks failed carries no sum.
    if (confirm.status == 0) {
        FailCommand("QUOR_3Grf_GetRfTemperature_r", 0);
    }
    m_currentAdc = static_cast<uint16_t>(confirm.sum / kUl1SampleCount);
}

void CWcdmaTemperatureSensorClass::SampleByAuxAdc() {
    Log(m_handleId, "CWcdmaTemperatureSensorClass::SampleTemperaTureByAuxADC()");
    const int id = static_cast<int>(m_handleId);
    uint8_t channel = kDefaultTadcChannel;
    // A phone that has the channel query must answer it: a refused query names no channel.
    if (AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
            id, kSupportQueryTimeoutMs, "QUOR_MISC_GetTADCChannelIndex_r")) {
        Calls().QUOR_MISC_GetTADCChannelIndex_r(id, kSupportQueryTimeoutMs, &channel);
    }
    uint16_t adc = 0;
    const QUOR_RESULT result = ReadAuxiliaryTemperatureAdcOn(m_handleId, channel, &adc);
    if (result != 0) {
        FailCommand("QUOR_BB_ADCGetMeaSumData_Ex_r", result);
    }
    m_currentAdc = adc;
}

}  // namespace QUORCalibrationLibrary
