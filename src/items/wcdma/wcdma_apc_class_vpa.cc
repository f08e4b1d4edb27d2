// The PA supply voltages of CWcdmaApcClass: the phone's list of VPA register values and their
// voltage texts, through which the levels' DC-DC settings are read from and written to text.

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/target_version_info.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kVpaTimeoutMs = 2000;
constexpr uint32_t kMaxVpaRegister = 255;  // a level keeps its register in one byte
// The phones of this modem family offer no supply below 1.5 V for the PA.
constexpr const char kLowSupplylessModem[] = "Hoxley";
constexpr double kLowestSupplyOfThatModem = 1.5;

}  // namespace

void CWcdmaApcClass::GetVpaVoltageStringPairList() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcClass::GetVpaVoltageStringPairList()");
    m_vpaRecord = VpaVoltageListRecord{};
    Calls()
        .WithFailureLine(id,
                         "QUORCalibrationLibrary::CWcdmaApcClass::GetVpaVoltageStringPairList() "
                         "failed")
        .QUOR_Util_QueryVpaVoltageList_r(static_cast<int>(id), kVpaTimeoutMs, &m_vpaRecord);
    // The count comes from the phone: more entries than the record holds is a broken answer.
    if (m_vpaRecord.count > kVpaVoltageListCapacity) {
        Fail(4005, "VPA voltage list count " + std::to_string(m_vpaRecord.count),
             "QUORCalibrationLibrary::CWcdmaApcClass::GetVpaVoltageStringPairList");
    }
    // Which supplies a PA may get depends on the modem: without its version none is sound.
    ModemVersionRecord version{};
    const QUOR_RESULT versionResult = GetTargetVersionInfo(id, &version);
    if (versionResult != 0) {
        Fail(4001,
             "GetTargetVersionInfo (" + std::to_string(versionResult) + ") " +
                 TargetErrorText(versionResult),
             "QUORCalibrationLibrary::CWcdmaApcClass::GetVpaVoltageStringPairList");
    }
    const bool lowSupplyless = TargetVersionMentions(version, kLowSupplylessModem);
    m_vpaList.clear();
    for (uint32_t i = 0; i < m_vpaRecord.count; ++i) {
        if (m_vpaRecord.registers[i] > kMaxVpaRegister) {
            Fail(4005, "VPA register " + std::to_string(m_vpaRecord.registers[i]),
                 "QUORCalibrationLibrary::CWcdmaApcClass::GetVpaVoltageStringPairList");
        }
        const double volts = m_vpaRecord.microvolts[i] / 1000000.0;
        if (lowSupplyless && volts < kLowestSupplyOfThatModem) {
            continue;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.1fV", volts);
        m_vpaList.push_back({static_cast<uint8_t>(m_vpaRecord.registers[i]), text});
    }
    m_vpaLoaded = true;
}

void CWcdmaApcClass::UpdateVpaVoltageStringPairList() {
    if (HasEightLevels() && LevelsCarryDcdc()) {
        Log(ICalibrationInterface::GetHandleId(),
            "CWcdmaApcClass::UpdateVpaVoltageStringPairList()");
        GetVpaVoltageStringPairList();
    }
}

const std::vector<CWcdmaApcClass::VpaPair>& CWcdmaApcClass::VpaList() {
    if (!m_vpaLoaded) {
        GetVpaVoltageStringPairList();
    }
    // A level needs a supply setting: with none offered there is nothing sound to send.
    if (m_vpaList.empty()) {
        LogError(ICalibrationInterface::GetHandleId(), "vpaVoltageStringList is empty");
        Fail(4005, "VPA voltage list is empty", "QUORCalibrationLibrary::CWcdmaApcClass::VpaList");
    }
    return m_vpaList;
}

uint8_t CWcdmaApcClass::VpaRegisterOfText(const std::string& text) {
    const std::vector<VpaPair>& list = VpaList();
    for (const VpaPair& pair : list) {
        if (pair.text == text) {
            return pair.reg;
        }
    }
    return list.front().reg;
}

std::string CWcdmaApcClass::VpaTextOfRegister(uint8_t reg) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcClass::GetVpaVoltagePairByRegisterValue()");
    const std::vector<VpaPair>& list = VpaList();
    for (const VpaPair& pair : list) {
        if (pair.reg == reg) {
            return pair.text;
        }
    }
    return list.front().text;
}

bool CWcdmaApcClass::IsTxDacDc2DcFieldPresent() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandUsed(band)) {
            continue;
        }
        const std::string lid = "NVRAM_EF_UL1_TXDAC_BAND" + std::to_string(band + 1) + "_LID";
        unsigned int length = 0;
        // Raw: a phone without the record or the field answers no; the next band may have it.
        if (platform::QUOR_NVRAM_GetRecLen_r(static_cast<int>(id), lid.c_str(), &length) != 0) {
            continue;
        }
        unsigned int exists = 0;
        if (platform::QUOR_NVRAM_QueryRecFieldExist_r(static_cast<int>(id), lid.c_str(),
                                                      "txdacData.pa_dc2dc", &exists) == 0) {
            return exists != 0;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
