#include "items/wcdma/wcdma_vpa_voltage_list.h"

#include <cstdio>

#include "foundation/log/quor_log.h"
#include "items/base/target_version_info.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kVpaTimeoutMs = 2000;
constexpr uint32_t kMaxVpaRegister = 255;  // a level keeps its register in one byte
// The phones of this modem family offer no supply below 1.5 V for the PA.
constexpr const char kLowSupplylessModem[] = "Hoxley";
constexpr double kLowestSupplyOfThatModem = 1.5;

}  // namespace

WcdmaVpaVoltageList::WcdmaVpaVoltageList(uint32_t handleId, std::string className)
    : m_handleId(handleId), m_className(std::move(className)) {}

void WcdmaVpaVoltageList::Load(CheckedCalls calls, const Failure& fail) {
    const std::string where =
        "QUORCalibrationLibrary::" + m_className + "::GetVpaVoltageStringPairList";
    Log(m_handleId, "%s::GetVpaVoltageStringPairList()", m_className.c_str());
    VpaVoltageListRecord record{};
    calls.WithFailureLine(m_handleId, "%s() failed", where.c_str())
        .QUOR_Util_QueryVpaVoltageList_r(static_cast<int>(m_handleId), kVpaTimeoutMs, &record);
    // The count comes from the phone: more entries than the record holds is a broken answer.
    if (record.count > kVpaVoltageListCapacity) {
        fail(4005, "VPA voltage list count " + std::to_string(record.count), where);
    }
    // Which supplies a PA may get depends on the modem: without its version none is sound.
    ModemVersionRecord version{};
    const QUOR_RESULT versionResult = GetTargetVersionInfo(m_handleId, &version);
    if (versionResult != 0) {
        fail(4001,
             "GetTargetVersionInfo (" + std::to_string(versionResult) + ") " +
                 TargetErrorText(versionResult),
             where);
    }
    const bool lowSupplyless = TargetVersionMentions(version, kLowSupplylessModem);
    m_pairs.clear();
    for (uint32_t i = 0; i < record.count; ++i) {
        if (record.registers[i] > kMaxVpaRegister) {
            fail(4005, "VPA register " + std::to_string(record.registers[i]), where);
        }
        const double volts = record.microvolts[i] / 1000000.0;
        if (lowSupplyless && volts < kLowestSupplyOfThatModem) {
            continue;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.1fV", volts);
        m_pairs.push_back({static_cast<uint8_t>(record.registers[i]), text});
    }
    m_loaded = true;
}

const std::vector<WcdmaVpaVoltageList::Pair>& WcdmaVpaVoltageList::Pairs(
    const Failure& fail) const {
    // A level needs a supply setting: with none offered there is nothing sound to send.
    if (m_pairs.empty()) {
        LogError(m_handleId, "vpaVoltageStringList is empty");
        fail(4005, "VPA voltage list is empty",
             "QUORCalibrationLibrary::" + m_className + "::VpaList");
    }
    return m_pairs;
}

uint8_t WcdmaVpaVoltageList::RegisterOfText(const std::string& text, const Failure& fail) const {
    const std::vector<Pair>& list = Pairs(fail);
    for (const Pair& pair : list) {
        if (pair.text == text) {
            return pair.reg;
        }
    }
    return list.front().reg;
}

std::string WcdmaVpaVoltageList::TextOfRegister(uint8_t reg, const Failure& fail) const {
    Log(m_handleId, "%s::GetVpaVoltagePairByRegisterValue()", m_className.c_str());
    const std::vector<Pair>& list = Pairs(fail);
    for (const Pair& pair : list) {
        if (pair.reg == reg) {
            return pair.text;
        }
    }
    return list.front().text;
}

}  // namespace QUORCalibrationLibrary
