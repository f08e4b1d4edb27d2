#include "nsft/lte/lte_nsft_v7_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle/target_information.h"
#include "nsft/lte/lte_nsft_v7_rows.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kParse[] = "QUORCalibrationLibrary::CLteNsftV7Class::ParseNsftConfig";
constexpr char kSwitchCall[] = "QUOR_ERf_SetListModeRouteSwitchTime_r";
constexpr unsigned int kTimeoutMs = 5000;
// Bit 0 of byte 288 of the LTE capability record: the phone takes its list-mode route switch
// times from the tester.
constexpr size_t kLteItemDynamicRouteSwitchTime = 55;

}  // namespace

CLteNsftV7Class::CLteNsftV7Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                 bool constructVirtualBases)
    : CLteNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V7 start --------------";
    m_endBanner = "--------------- LTE NSFT V7 end ---------------";
}

CLteNsftV7Class::~CLteNsftV7Class() = default;

bool CLteNsftV7Class::SupportsDynamicRouteSwitchTime() {
    const S_LTE_UE_CAPABILITY_RECORD* record = m_owner->GetLteUeCapability();
    return record != nullptr &&
           (record->capability.calibrationItems[kLteItemDynamicRouteSwitchTime] & 1u) != 0;
}

void CLteNsftV7Class::ParseNsftConfig() {
    CLteNsftV5Class::ParseNsftConfig();
    Log(m_handleId, "CLteNsftV7Class::ParseNsftConfig()");
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    if (!SupportsDynamicRouteSwitchTime()) {
        m_fddRouteSwitchTimeMs = m_tddRouteSwitchTimeMs = 10;
        const bool asked =
            !reader.Raw(lte_nsft_v7_rows::kFddRouteSwitchTime, nullptr, "").empty() ||
            !reader.Raw(lte_nsft_v7_rows::kTddRouteSwitchTime, nullptr, "").empty();
        if (asked) {
            LogError(m_handleId,
                     "%s(): FDD/ TDD route switch time fail. DUT doesn't support dynamic route "
                     "switch time!",
                     kParse);
        }
        return;
    }
    m_fddRouteSwitchTimeMs =
        static_cast<uint8_t>(reader.Integer(lte_nsft_v7_rows::kFddRouteSwitchTime));
    m_tddRouteSwitchTimeMs =
        static_cast<uint8_t>(reader.Integer(lte_nsft_v7_rows::kTddRouteSwitchTime));
    Log(m_handleId, "FDD route switch time = %u ms, TDD route switch time = %u ms",
        m_fddRouteSwitchTimeMs, m_tddRouteSwitchTimeMs);
    const unsigned char times[2] = {m_fddRouteSwitchTimeMs, m_tddRouteSwitchTimeMs};
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_SetListModeRouteSwitchTime_r(
        static_cast<int>(m_handleId), kTimeoutMs, times);
    if (result != 0) {
        LogError(m_handleId, "%s(): Set DUT Route Switch Time Fail(%d)", kParse,
                 static_cast<int>(result));
        m_errorStatus.SetError(4001,
                               ErrorDetailCommand(kSwitchCall, static_cast<int>(result)).c_str());
        LogError(m_handleId, "%s() %s", kParse, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

}  // namespace QUORCalibrationLibrary
