#include "items/base/tdscdma/quor_cal_lib_target_zeb_temp_acquire_helper.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/auxiliary_temperature_adc.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kCapabilityCoTempCal = 1u << 3;
constexpr uint16_t kCapabilityQueryExApi = 1u << 4;
// The calibration item `tadc` sits at word 3 of the RF capability answer.
constexpr size_t kRfCapabilityTadcWord = 3;
constexpr uint32_t kSourceAuxAdc = 1;
constexpr uint32_t kSourceTdscdmaL1 = 2;

}  // namespace

CQUORCalLibTargetZebTempAcquireHelper::CQUORCalLibTargetZebTempAcquireHelper(uint32_t handleId,
                                                                             uint16_t capability)
    : m_handleId(handleId), m_capability(capability) {}

void CQUORCalLibTargetZebTempAcquireHelper::Fail(int32_t code, const char* detail) const {
    throw CQuorErrorStatus(code, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA, detail);
}

uint16_t CQUORCalLibTargetZebTempAcquireHelper::SampleTemperature() {
    const int id = static_cast<int>(m_handleId);
    if ((m_capability & kCapabilityQueryExApi) != 0) {
        ZebRfCapabilityCnf confirm{};
        static_assert(sizeof confirm == sizeof m_rfCapability, "RF capability answer size");
        // Handed back (and the two temperature reads below): the helper fails through its own
        // status.
        const QUOR_RESULT result =
            ReturnedCalls().ZEB_GetRfCapability_r(id, 2000, &confirm, sizeof confirm);
        if (result != 0) {
            Fail(4001, ErrorDetailCommand("ZEB_GetRfCapability_r", result).c_str());
        }
        std::memcpy(m_rfCapability, &confirm, sizeof m_rfCapability);
        const uint32_t tadc = m_rfCapability[kRfCapabilityTadcWord];
        if ((tadc & 1u) == 0) {
            LogError(m_handleId, "Unsupported RF temperature capability is_capable = (%d)", 0);
            Fail(4004, "RF temperature capability");
        }
        const uint32_t source = tadc >> 2;
        if (source == kSourceAuxAdc) {
            SampleTemperaTureByAuxADC();
        } else if (source == kSourceTdscdmaL1) {
            SampleTemperaTureByTL1();
        } else {
            LogError(m_handleId, "Unsupported RF temperature source (%d)",
                     static_cast<int>(source));
            Fail(4004, "RF temperature source");
        }
    } else if ((m_capability & kCapabilityCoTempCal) != 0) {
        SampleTemperaTureByGL1();
    } else {
        SampleTemperaTureByAuxADC();
    }
    return m_lastTemperature;
}

void CQUORCalLibTargetZebTempAcquireHelper::SampleTemperaTureByAuxADC() {
    Log(m_handleId, "CQUORCalLibTargetZebTempAcquireHelper::SampleTemperaTureByAuxADC()");
    uint16_t adc = 0;
    const QUOR_RESULT result = ReadAuxiliaryTemperatureAdc(m_handleId, 1000, &adc);
    if (result != 0) {
        Fail(4001, ErrorDetailCommandErrorString("QUOR_BB_ADCGetMeaSumData_Ex_r", result,
                                                 TargetErrorText(result))
                       .c_str());
    }
    m_lastTemperature = adc;
}

void CQUORCalLibTargetZebTempAcquireHelper::SampleTemperaTureByGL1() {
    Log(m_handleId, "CQUORCalLibTargetZebTempAcquireHelper::SampleTemperaTureByGL1()");
    uint16_t temperature = 0;
    // Handed back: the helper fails through its own status, after its own line.
    const QUOR_RESULT result = ReturnedCalls().QUOR_Rf_GetTXPCTemperature_r(
        static_cast<int>(m_handleId), 1500, &temperature);
    if (result != 0) {
        const char* text = TargetErrorText(result);
        LogError(m_handleId, "Target > QUOR_Rf_GetTXPCTemperature_r: (%s)", text);
        Fail(4001,
             ErrorDetailCommandErrorString("QUOR_Rf_GetTXPCTemperature_r", result, text).c_str());
    }
    m_lastTemperature = temperature;
}

void CQUORCalLibTargetZebTempAcquireHelper::SampleTemperaTureByTL1() {
    Log(m_handleId, "CQUORCalLibTargetZebTempAcquireHelper::SampleTemperaTureByTL1()");
    ZebRfTemperatureCnf confirm{};
    // Handed back: the helper fails through its own status.
    const QUOR_RESULT result =
        ReturnedCalls().ZEB_GetRfTemperature_r(static_cast<int>(m_handleId), 2000, 10, &confirm);
    if (result != 0) {
        Fail(4001, ErrorDetailCommand("ZEB_GetRfTemperature_r", result).c_str());
    }
    if (confirm.ok == 0) {
        Fail(4001, "ZEB_GetRfTemperature_r with error. res.ok: ");
    }
    m_lastTemperature = static_cast<uint16_t>(confirm.value / 10);
}

}  // namespace QUORCalibrationLibrary
