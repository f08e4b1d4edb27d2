#include "items/lte/lte_temperature_sensor_class.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "items/base/temperature_sensor_rows.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// The LTE calibration items the sensor reads besides the row's: whether the phone has the
// calibration (tadc_cal).
constexpr size_t kItemTadcCal = 0;

constexpr unsigned int kTimeoutMs = 2000;
constexpr unsigned int kSampleCount = 10;

static_assert(kLteTadcPoints == static_cast<size_t>(kTadcPointCount), "one TADC table");

}  // namespace

CLteTemperatureSensorClass::CLteTemperatureSensorClass(IItemHandle* owner, uint32_t handleId)
    : ITemperatureSensorCalibrationInterface(owner, handleId, kLteTemperatureSensorRow),
      ILteInterface(owner) {
    ApplyRow();
}

CLteTemperatureSensorClass::~CLteTemperatureSensorClass() = default;

void CLteTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

uint32_t CLteTemperatureSensorClass::CapabilityItemWord(size_t item) const {
    return LteCapability().calibrationItems[item];
}

uint32_t CLteTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(m_row->runName, [this]() -> uint32_t {
        RefuseUnusableSensor();
        // The driver reports its own failures, a stop request included, with their codes.
        return ITemperatureSensorCalibrationInterface::RunCalibration();
    });
}

bool CLteTemperatureSensorClass::IsBypassed() {
    const bool bypassed = !IsCapable(CapabilityItemWord(kItemTadcCal)) || m_calibrated != 0;
    Log(m_handleId, "CLteTemperatureSensorClass::IsBypassed(): %d", bypassed ? 1 : 0);
    return bypassed;
}

void CLteTemperatureSensorClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CLteTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CLteTemperatureSensorClass::DerivedSampleTemperature()");
    LteRfTemperatureConfirm confirm{};
    Calls().QUOR_ERf_GetRfTemperature_r(static_cast<int>(m_handleId), kTimeoutMs, kSampleCount,
                                        &confirm);
    // A reading the phone marks failed carries no sum.
    if (confirm.status == 0) {
        PhoneCommandFailed("QUOR_ERf_GetRfTemperature_r", 0);
    }
    const uint32_t adc = confirm.sum / kSampleCount;
    // A reading that does not fit the 16-bit value would wrap into a plausible one.
    if (adc > 0xFFFFu) {
        LogError(m_handleId,
                 "CLteTemperatureSensorClass::DerivedSampleTemperature() TADC %u exceeds 65535",
                 adc);
        m_errorStatus.SetError(4005, ("TADC " + std::to_string(adc)).c_str());
        throw m_errorStatus;
    }
    m_currentAdc = static_cast<uint16_t>(adc);
    Log(m_handleId, "CLteTemperatureSensorClass::DerivedSampleTemperature() TADC: %d",
        m_currentAdc);
}

void CLteTemperatureSensorClass::WriteNvramData() {
    Log(m_handleId, "CLteTemperatureSensorClass::WriteNvram()");
    SetNvramLid();
    LteTadcSetting setting{};
    std::memcpy(setting.adc, m_tadc, sizeof setting.adc);
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(m_handleId, "Target < write NVRAM(%s): %s", m_nvramLid,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_SetTadcSetting_r(static_cast<int>(m_handleId), kTimeoutMs, &setting);
    Log(m_handleId, "Target < write NVRAM(%s): (%s)", m_nvramLid, TargetErrorText(0));
}

}  // namespace QUORCalibrationLibrary
