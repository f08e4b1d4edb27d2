#include "items/tdscdma/tdscdma_temperature_sensor_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_helper.h"
#include "items/base/tdscdma/quor_cal_lib_target_zeb_temp_acquire_helper.h"
#include "items/base/temperature_sensor_rows.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Temperature-source flag: the temperature is read through the GSM layer.
constexpr uint16_t kSourceGsmLayer = 1u << 3;

}  // namespace

CTdscdmaTemperatureSensorClass::CTdscdmaTemperatureSensorClass(IItemHandle* owner,
                                                               uint32_t handleId, bool mostDerived)
    : ITemperatureSensorCalibrationInterface(owner, handleId, kTdscdmaTemperatureSensorRow),
      ITdscdmaInterface(owner, &m_errorStatus, mostDerived) {
    ApplyRow();
}

CTdscdmaTemperatureSensorClass::~CTdscdmaTemperatureSensorClass() = default;

void CTdscdmaTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

uint32_t CTdscdmaTemperatureSensorClass::CapabilityItemWord(size_t item) const {
    return TdscdmaCalibrationItem(static_cast<uint32_t>(item));
}

bool CTdscdmaTemperatureSensorClass::MirrorsTable() const {
    return (TdscdmaCapability().capability & kSourceGsmLayer) != 0;
}

uint32_t CTdscdmaTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(m_row->runName, [this]() -> uint32_t {
        // UBIN mode, where the phone has it, until the run ends.
        const CQUORCalLibTargetCTdscdmaUbinSetupHelper ubin(m_owner, m_handleId, true);
        RefuseUnusableSensor();
        InitTdscdmaRf(m_handleId);
        // The driver reports its own failures, a stop request included, with their codes.
        return ITemperatureSensorCalibrationInterface::RunCalibration();
    });
}

void CTdscdmaTemperatureSensorClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

void CTdscdmaTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CTdscdmaTemperatureSensorClass::DerivedSampleTemperature()");
    CQUORCalLibTargetZebTempAcquireHelper sampler(m_handleId, TdscdmaCapability().capability);
    m_currentAdc = sampler.SampleTemperature();
}

}  // namespace QUORCalibrationLibrary
