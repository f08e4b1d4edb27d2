/*
 * Reads the phone's raw temperature ADC value, lets the inherited driver calibrate from it, and
 * stamps the Tx power-control records afterwards. Capability bits steer each stage: whether there
 * is a sensor to run, which path reads it, and which records are marked. The sample lands in
 * m_currentAdc, while the stamp uses m_currentTemperature, so the two stages share state only
 * through members. Command failures checked here go through FailCommand, which fills the shared
 * status and throws it.
 */
#include "items/gsm/gge_temperature_sensor_class.h"

#include <exception>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/auxiliary_temperature_adc.h"
#include "items/base/nvram_record_access.h"
#include "items/base/temperature_sensor_rows.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSampleName[] =
    "QUORCalibrationLibrary::CGgeTemperatureSensorClass::DerivedSampleTemperature";

constexpr const char kGmskTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr const char kEpskTxpcLid[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
// Serves as the command name in failure details for both ways the record write can fail.
constexpr const char kRecordWrite[] = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r";

// The GSM/EDGE calibration items the sensor depends on, and their bits.
constexpr uint16_t kCoTempAdcShared = 0x3;  // GSM and TD-SCDMA share the table
constexpr uint32_t kCapabilityEpskTx = 1u << 3;
constexpr uint32_t kCapabilityOpenLoopPowerControl = 1u << 10;

constexpr unsigned int kSupportQueryTimeoutMs = 500;
constexpr unsigned int kRfTemperatureTimeoutMs = 1500;
constexpr unsigned int kRecordTimeoutMs = 5000;
constexpr unsigned int kTxpcWriteTimeoutMs = 3000;

}  // namespace

CGgeTemperatureSensorClass::CGgeTemperatureSensorClass(IItemHandle* owner, uint32_t handleId,
                                                       bool mostDerived)
    : ITemperatureSensorCalibrationInterface(owner, handleId, kGgeTemperatureSensorRow),
      IGsmInterface(owner, handleId, &m_errorStatus, mostDerived) {
    // Waits for the constructor body, when both bases are built; the GSM base has by then been
    // given the address of m_errorStatus.
    ApplyRow();
}

CGgeTemperatureSensorClass::~CGgeTemperatureSensorClass() = default;

void CGgeTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

// One source is enough: either ADC capability bit, or bit 0 of the temperature ADC item when
// neither capability is set.
bool CGgeTemperatureSensorClass::IsTadcSupported() const {
    return HasCapabilityBits(kGgeCapabilityAuxTempAdc | kGgeCapabilityBsiTempAdc) ||
           IsGgeItemBitSet(kGgeItemTempAdc, 0);
}

uint32_t CGgeTemperatureSensorClass::CapabilityItemWord(size_t item) const {
    return GgeItem(item);
}

// Both low bits must be set: an item word of 0x7 masks to 0x3 and mirrors, while 0x1 or 0x2 does
// not.
bool CGgeTemperatureSensorClass::MirrorsTable() const {
    return (GgeItem(kGgeItemCoTempAdc) & kCoTempAdcShared) == kCoTempAdcShared;
}

uint32_t CGgeTemperatureSensorClass::RunCalibration() {
    return RunReportingFailures(m_row->runName, [this]() -> uint32_t {
        // Comes before the support test, so a sensor marked unusable is refused even on a phone
        // that would otherwise have nothing to calibrate.
        RefuseUnusableSensor();
        if (IsTadcSupported()) {
            // The driver reports its own failures, a stop request included, with their codes.
            return ITemperatureSensorCalibrationInterface::RunCalibration();
        }
        // Nothing is sampled on this path; the item counts as calibrated and succeeds with 0.
        SetCalibrated();
        return 0;
    });
}

bool CGgeTemperatureSensorClass::IsBypassed() {
    const bool bypassed = !IsTadcSupported() || IsCalibrated();
    Log(m_handleId, "CGgeTemperatureSensorClass::IsBypassed(): %d", bypassed ? 1 : 0);
    return bypassed;
}

void CGgeTemperatureSensorClass::SetCalFileKeys() {
    ITemperatureSensorCalibrationInterface::SetCalFileKeys();
    OutputRfChipId(m_section);
}

void CGgeTemperatureSensorClass::OutputRfChipId(const char* section) {
    const uint32_t rfChipId = m_ggeCapability.rfChipId;
    Log(m_handleId, "CGgeTemperatureSensorClass::OutputRfChipId(): section [%s], RF Chip ID(%d)",
        section, static_cast<int>(rfChipId));
    // Without a calibration result file the chip ID is still logged and only the write is skipped.
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        // A text call carries no failure: an unknown chip is an empty name.
        const char* text = Calls().QUOR_Rf_GetRfChipIdText(static_cast<int>(m_handleId), rfChipId);
        file->WriteString(section, "RF Chip ID", text != nullptr ? text : "");
    }
}

// Does not return, so callers need no exit after it. The detail carries the command name and its
// result, under code 4001.
void CGgeTemperatureSensorClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

// Tries the auxiliary ADC first, so a phone with both capability bits never reads through the RF
// chip here. With neither bit it throws 3000, even if the calibration item alone made
// IsTadcSupported true. m_currentAdc is assigned after the branches, so a throw leaves its
// previous value in place.
void CGgeTemperatureSensorClass::DerivedSampleTemperature() {
    Log(m_handleId, "CGgeTemperatureSensorClass::DerivedSampleTemperature()");
    uint16_t adc = 0;
    if (HasCapabilityBits(kGgeCapabilityAuxTempAdc)) {
        const QUOR_RESULT result =
            ReadAuxiliaryTemperatureAdc(m_handleId, kSupportQueryTimeoutMs, &adc);
        if (result != 0) {
            FailCommand("QUOR_BB_ADCGetMeaSumData_Ex_r", result);
        }
    } else if (HasCapabilityBits(kGgeCapabilityBsiTempAdc)) {
        Calls().QUOR_Rf_GetTXPCTemperature_r(static_cast<int>(m_handleId), kRfTemperatureTimeoutMs,
                                             &adc);
    } else {
        LogError(m_handleId, "Unknown Temperature ADC");
        m_errorStatus.SetError(3000, kSampleName);
        throw m_errorStatus;
    }
    m_currentAdc = adc;
    Log(m_handleId, "CGgeTemperatureSensorClass::DerivedSampleTemperature() TADC: %d", adc);
}

// Phones without the open-loop capability keep their records untouched. The GMSK record is written
// first; if that throws, the EPSK record is not attempted.
void CGgeTemperatureSensorClass::PostCalibration() {
    Log(m_handleId, "CGgeTemperatureSensorClass::PostCalbiration()");
    if (!HasCapabilityBits(kCapabilityOpenLoopPowerControl)) {
        return;
    }
    Log(m_handleId,
        "CGgeTemperatureSensorClass::PostCalbiration(): Setting up the open-loop calibrated bit");
    MarkOpenLoopCalibrated(kGmskTxpcLid);
    if (HasCapabilityBits(kCapabilityEpskTx)) {
        MarkOpenLoopCalibrated(kEpskTxpcLid);
    }
    Log(m_handleId, "m_TXPC_CL_Table.is_calibrated2");
}

// Read, modify and write back the whole record, so that fields other than the two set here keep
// the phone's values. The same length must go with the image through every step.
void CGgeTemperatureSensorClass::MarkOpenLoopCalibrated(const char* lid) {
    uint8_t* raw = nullptr;
    uint32_t length = 0;
    QUOR_RESULT result = GetBufferForNvramOperation(m_handleId, lid, &raw, &length);
    // Takes ownership before the result is checked, so the buffer is freed on every exit, the
    // throws included.
    const std::unique_ptr<uint8_t[]> image(raw);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_GetRecLen_r", result);
    }
    result = ReadNvramRecord(m_handleId, lid, 1, image.get(), length, kRecordTimeoutMs);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    const int id = static_cast<int>(m_handleId);
    const uint8_t calibrated = 1;
    // The record keeps whole degrees, truncated toward zero.
    const int16_t temperature = static_cast<int16_t>(m_currentTemperature);
    Calls().QUOR_NVRAM_SetRecFieldValue_r(id, lid, "is_calibrated", image.get(), length,
                                          &calibrated, 1);
    // Two bytes, matching the int16_t: a current temperature of 25.9 goes in as 25 and -3.7 as -3.
    Calls().QUOR_NVRAM_SetRecFieldValue_r(id, lid, "temperature", image.get(), length, &temperature,
                                          2);
    uint8_t status = 0;
    result =
        SendNvramRecordWrite(m_handleId, lid, 1, image.get(), length, kTxpcWriteTimeoutMs, &status);
    if (result != 0) {
        FailCommand(kRecordWrite, result);
    }
    // The command can succeed while the phone reports a failed write in the status; that is raised
    // too, with result 0 in the detail.
    if (status != 0) {
        FailCommand(kRecordWrite, 0);
    }
}

}  // namespace QUORCalibrationLibrary
