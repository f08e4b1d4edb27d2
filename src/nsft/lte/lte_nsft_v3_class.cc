#include "nsft/lte/lte_nsft_v3_class.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_v3_rules.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kQualified[] = "QUORCalibrationLibrary::CLteNsftV3Class::";
constexpr unsigned int kMixRxStartTimeoutMs = 10000;
constexpr unsigned int kMixRxReportTimeoutMs = 5000;

}  // namespace

CLteNsftV3Class::CLteNsftV3Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                 bool constructVirtualBases)
    : CLteNsftV2Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V3 start --------------";
    m_endBanner = "--------------- LTE NSFT V3 end ---------------";
}

void CLteNsftV3Class::Fail(int32_t code, const char* detail, const char* method) {
    m_errorStatus.SetError(code, detail);
    LogError(m_handleId, "%s%s() %s", kQualified, method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteNsftV3Class::ParseNsftConfig() {
    Log(m_handleId, "CLteNsftV3Class::ParseNsftConfig()");
    const std::string qualified = std::string(kQualified) + "ParseNsftConfig";
    try {
        ParseTrxCaInfo();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(m_handleId, "Get LTE NSFT TX/RX Ca Information failed");
        Fail(3000, qualified.c_str(), "ParseNsftConfig");
    }
    try {
        CLteNsftClass::ParseNsftConfig();
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
        m_v2 = ReadLteNsftV2Config(reader, m_instLimits, m_timing.listModeSupport);
    } catch (...) {
        LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        Fail(3000, qualified.c_str(), "ParseNsftConfig");
    }
}

void CLteNsftV3Class::ParseTrxCaInfoForTxRoute() {
    try {
        uint32_t type = 0;
        m_txRoutes = LteCompensationRouteTable{};
        if (!GetCompensationRouteListV3(m_handleId, &type, &m_txRoutes)) {
            LogError(m_handleId,
                     "CLteNsftV3Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list "
                     "V3 failed.");
            Fail(4005, "Get Tx test path table failed", "ParseTrxCaInfoForTxRoute");
        }
        // ORed over what earlier flags said: calibrated routes 1, the route groups 4 and 2,
        // a low route in both groups 8.
        LteRouteFlags read{};
        GetDpdRouteTypeFlagsV3(m_handleId, &read, read.size());
        LteNsftV3AddRouteFlags(read, m_routeFlags);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        const std::string qualified = std::string(kQualified) + "ParseTrxCaInfoForTxRoute";
        Fail(3000, qualified.c_str(), "ParseTrxCaInfoForTxRoute");
    }
}

void CLteNsftV3Class::ParseTrxCaInfoForRxRoute() {
    try {
        uint32_t type = 1;
        m_rxRoutes = LteCompensationRouteTable{};
        if (!GetCompensationRouteListV3(m_handleId, &type, &m_rxRoutes)) {
            LogError(m_handleId,
                     "CLteNsftV3Class::ParseTrxCaInfoForRxRoute() Get RX compensation route list "
                     "V3 failed.");
            Fail(3000, "Get Rx test path table failed", "ParseTrxCaInfoForRxRoute");
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        const std::string qualified = std::string(kQualified) + "ParseTrxCaInfoForRxRoute";
        Fail(3000, qualified.c_str(), "ParseTrxCaInfoForRxRoute");
    }
}

void CLteNsftV3Class::ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) {
    const size_t routes = m_rxRoutes.at(testCase.bandIndex).routeCount;
    const uint8_t extra = LteNsftV3ExtraTestCases(testCase.downlinkFrequency, routes);
    for (uint8_t i = 0; i < extra; ++i) {
        Log(m_handleId, "CLteNsftV3Class::ArrangeExtraTestcase() Band %d", testCase.bandNumber);
        ++testCase.rxRouteGroup;
        m_testCases.push_back(testCase);
    }
}

bool CLteNsftV3Class::IsPlanClosedAfterTestCase(uint8_t routeGroup, uint8_t& bandSlot,
                                                uint8_t& frequencyCount) {
    return LteNsftV3PlanClosedAfter(routeGroup, bandSlot, frequencyCount);
}

void CLteNsftV3Class::TesterPresettngSyncTest(uint8_t bandwidthCode) {
    Log(m_handleId, "CLteNsftV3Class::TesterPresettngSyncTest()");
    const LteNsftListPreSetting setting =
        LteNsftV3Presetting(bandwidthCode, m_fddPresent, m_tddPresent);
    try {
        Calls().VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r(static_cast<int>(m_handleId), &setting);
    } catch (...) {
        // The instrument's own code is not the item's: any failure here is the presetting's.
        Fail(5009, "VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", "TesterPreSettingSyncTest");
    }
}

void CLteNsftV3Class::FillV3CmdReservedParam(LteNsftPlanDutRequestV3& /*request*/) {
    Log(m_handleId, "%s() do nothing",
        "QUORCalibrationLibrary::CLteNsftV3Class::FillV3CmdReservedParam");
}

void CLteNsftV3Class::ExecuteNsftDutCmd(const LteNsftPlanDutRequest& request,
                                        LteNsftPlanConfirm& confirm) {
    Log(m_handleId, "CLteNsftV3Class::ExecuteNsftDutCmd()");
    auto v3 = std::make_unique<LteNsftPlanDutRequestV3>(LteNsftV3ConvertRequest(request));
    FillV3CmdReservedParam(*v3);
    // Handed back: the confirmation's status fails the command as well as its result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_Start_TrxNsftV3_r(
        static_cast<int>(m_handleId), v3.get(), TrxNsftTimeoutMs(request), &confirm);
    if (result == 0 && confirm.status == 0) {
        return;
    }
    FailTrxCommand("QUOR_ERf_Start_TrxNsftV3_r", result, confirm,
                   "QUORCalibrationLibrary::CLteNsftV3Class::ExecuteNsftDutCmd");
}

QUOR_RESULT CLteNsftV3Class::StartMixRx(const LteMixRxCaV2Request& request) {
    LteMixRxCaV3Request v3{};
    static_assert(offsetof(LteMixRxCaV3Request, reserved18) == 18, "the shared fields");
    std::memcpy(&v3, &request, offsetof(LteMixRxCaV3Request, reserved18));
    v3.reserved1 = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V3_r(
        static_cast<int>(m_handleId), kMixRxStartTimeoutMs, &v3);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_StartMixRx_CaMode_V3_r error(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

QUOR_RESULT CLteNsftV3Class::GetMixRxReport(LteMixRxCaV2Report& report) {
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V3_r(
        static_cast<int>(m_handleId), kMixRxReportTimeoutMs, &report);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_GetMixRxReport_CaMode_V3_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
