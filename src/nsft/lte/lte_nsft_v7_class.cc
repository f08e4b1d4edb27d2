#include "nsft/lte/lte_nsft_v7_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte/lte_nsft_config_rows.h"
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

namespace {

bool SupportsDynamicRouteSwitchTime(IItemHandle* owner) {
    const S_LTE_UE_CAPABILITY_RECORD* record = owner->GetLteUeCapability();
    return record != nullptr &&
           (record->capability.calibrationItems[kLteItemDynamicRouteSwitchTime] & 1u) != 0;
}

}  // namespace

LteNsftV7RouteSwitchTimes SetLteNsftV7RouteSwitchTimes(IItemHandle* owner, uint32_t handleId,
                                                       CQuorErrorStatus& status,
                                                       const char* method) {
    LteNsftV7RouteSwitchTimes times;
    ConfigReader reader(owner->GetCfg(), status, 1002);
    if (!SupportsDynamicRouteSwitchTime(owner)) {
        const bool asked =
            !reader.Raw(lte_nsft_v7_rows::kFddRouteSwitchTime, nullptr, "").empty() ||
            !reader.Raw(lte_nsft_v7_rows::kTddRouteSwitchTime, nullptr, "").empty();
        if (asked) {
            LogError(handleId,
                     "%s(): FDD/ TDD route switch time fail. DUT doesn't support dynamic route "
                     "switch time!",
                     method);
        }
        return times;
    }
    times.fddMs = static_cast<uint8_t>(reader.Integer(lte_nsft_v7_rows::kFddRouteSwitchTime));
    times.tddMs = static_cast<uint8_t>(reader.Integer(lte_nsft_v7_rows::kTddRouteSwitchTime));
    Log(handleId, "FDD route switch time = %u ms, TDD route switch time = %u ms", times.fddMs,
        times.tddMs);
    const unsigned char request[2] = {times.fddMs, times.tddMs};
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_SetListModeRouteSwitchTime_r(
        static_cast<int>(handleId), kTimeoutMs, request);
    if (result != 0) {
        LogError(handleId, "%s(): Set DUT Route Switch Time Fail(%d)", method,
                 static_cast<int>(result));
        status.SetError(4001, ErrorDetailCommand(kSwitchCall, static_cast<int>(result)).c_str());
        LogError(handleId, "%s() %s", method, status.GetStatusText());
        throw status;
    }
    return times;
}

void CLteNsftV7Class::ParseNsftConfig() {
    CLteNsftV5Class::ParseNsftConfig();
    Log(m_handleId, "CLteNsftV7Class::ParseNsftConfig()");
    const LteNsftV7RouteSwitchTimes times =
        SetLteNsftV7RouteSwitchTimes(m_owner, m_handleId, m_errorStatus, kParse);
    m_fddRouteSwitchTimeMs = times.fddMs;
    m_tddRouteSwitchTimeMs = times.tddMs;
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_amprEnable = reader.Flag(lte_nsft_rows::kMprMode) ? 1 : 0;
}

void CLteNsftV7Class::FillV3CmdReservedParam(LteNsftPlanDutRequestV3& request) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteNsftV7Class::FillV3CmdReservedParam");
    request.scheduleReserved = m_amprEnable;
    Log(m_handleId, "v3_cmd.schdlSetting.reserved = %d (If Corm, amprEnbl)",
        static_cast<int>(request.scheduleReserved));
}

void CLteNsftV7Class::ParseTrxCaInfoForTxRoute() {
    ParseRoutesOfGeneration(false);
}

void CLteNsftV7Class::ParseTrxCaInfoForRxRoute() {
    ParseRoutesOfGeneration(true);
}

void CLteNsftV7Class::ReportRxListCase(const LteNsftBaseTestCase& testCase,
                                       uint8_t txBandwidthCode) {
    const int rxRb = static_cast<int>(LteBandwidthIndexToRbCount(testCase.rxMeasurementBandwidth));
    m_owner->ReportLine(GetDisplayName(),
                        "[RX Test Case %d], Band, %d, Downlink Frequency(100KHz), %d, "
                        "Bandwidth(RB), %d",
                        testCase.number, testCase.bandNumber, testCase.downlinkFrequency, rxRb);
    Log(m_handleId,
        "[RX Test Case %d], Band, %d, Downlink Frequency(100KHz), %d, TX Bandwidth(RB), %d, RX "
        "Bandwidth(RB), %d",
        testCase.number, testCase.bandNumber, testCase.downlinkFrequency,
        static_cast<int>(LteBandwidthIndexToRbCount(txBandwidthCode)), rxRb);
}

}  // namespace QUORCalibrationLibrary
