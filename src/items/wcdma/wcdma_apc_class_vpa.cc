// The PA supply voltages of CWcdmaApcClass: the phone's list of VPA register values and their
// voltage texts, through which the levels' DC-DC settings are read from and written to text.

#include <string>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

WcdmaVpaVoltageList::Failure CWcdmaApcClass::VpaFailure() {
    return [this](int32_t code, const std::string& detail, const std::string& where) {
        Fail(code, detail, where.c_str());
    };
}

void CWcdmaApcClass::GetVpaVoltageStringPairList() {
    m_vpa.Load(Calls(), VpaFailure());
}

void CWcdmaApcClass::UpdateVpaVoltageStringPairList() {
    if (HasEightLevels() && LevelsCarryDcdc()) {
        Log(ICalibrationInterface::GetHandleId(),
            "CWcdmaApcClass::UpdateVpaVoltageStringPairList()");
        GetVpaVoltageStringPairList();
    }
}

uint8_t CWcdmaApcClass::VpaRegisterOfText(const std::string& text) {
    if (!m_vpa.Loaded()) {
        GetVpaVoltageStringPairList();
    }
    return m_vpa.RegisterOfText(text, VpaFailure());
}

std::string CWcdmaApcClass::VpaTextOfRegister(uint8_t reg) {
    if (!m_vpa.Loaded()) {
        GetVpaVoltageStringPairList();
    }
    return m_vpa.TextOfRegister(reg, VpaFailure());
}

bool CWcdmaApcClass::IsTxDacDc2DcFieldPresent() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandUsed(band)) {
            continue;
        }
        const std::string lid = "NVRAM_EF_UL1_TXDAC_BAND" + std::to_string(band + 1) + "_LID";
        unsigned int length = 0;
        // A phone without the record or the field answers no; the next band may have it.
        if (!AnsweredCalls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), lid.c_str(), &length)) {
            continue;
        }
        unsigned int exists = 0;
        if (AnsweredCalls().QUOR_NVRAM_QueryRecFieldExist_r(static_cast<int>(id), lid.c_str(),
                                                            "txdacData.pa_dc2dc", &exists)) {
            return exists != 0;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
