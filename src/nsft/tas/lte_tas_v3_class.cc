#include "nsft/tas/lte_tas_v3_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_class.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr uint32_t kTxRouteType = 0, kRxRouteType = 1;

// clang-format off
constexpr LteTasRouteNames kV3Names{
    "QUORCalibrationLibrary::CLteTasV3Class::ParseTasConfig",
    "CLteTasV3Class::ParseTrxCaInfo()",
    "QUORCalibrationLibrary::CLteTasV3Class::ParseTrxCaInfoForTxRoute",
    "QUORCalibrationLibrary::CLteTasV3Class::ParseTrxCaInfoForRxRoute",
    "CLteTasV3Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list V3 failed.",
    "CLteTasV3Class::ParseTrxCaInfoForRxRoute() Get RX compensation route list V3 failed.",
    "QUORCalibrationLibrary::CLteTasV3Class::ExcuteDutTxFunction"};
// clang-format on

}  // namespace

CLteTasV3Class::CLteTasV3Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags)
    : CLteTasClass(owner, handleId, flags), m_names(&kV3Names) {
    SetBanners("-------------- LTE TAS V3 Test start --------------",
               "--------------- LTE TAS V3 Test end ---------------");
}

CLteTasV3Class::~CLteTasV3Class() = default;

void CLteTasV3Class::SetBanners(const char* start, const char* end) {
    ITasInterface::m_startBanner = start;
    ITasInterface::m_endBanner = end;
}

void CLteTasV3Class::ParseTasConfig() {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasClass::ParseTasConfig()");
    try {
        ParseCommonConfig();
        ParseTestCaseConfig();
        GetTasStateCfgInfo();
        ParseTrxCaInfo();
        ILteInterface::GetAfcDac(id);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(id, "Parse LTE TAS config failed, please check the config file");
        FailAt(3000, m_names->parseTasConfig, m_names->parseTasConfig);
    }
}

bool CLteTasV3Class::ReadRouteList(uint32_t routeType, LteCompensationRouteTable* table) const {
    return GetCompensationRouteListV3(ITasInterface::m_handleId, &routeType, table);
}

void CLteTasV3Class::ParseTrxCaInfo() {
    Log(ITasInterface::m_handleId, "%s", m_names->parseTrxCaInfo);
    ParseTrxCaInfoForRoute(kTxRouteType, &m_txRoutes);
    ParseTrxCaInfoForRoute(kRxRouteType, &m_rxRoutes);
}

void CLteTasV3Class::ParseTrxCaInfoForRoute(uint32_t routeType, LteCompensationRouteTable* table) {
    const bool tx = routeType == kTxRouteType;
    *table = LteCompensationRouteTable{};
    if (ReadRouteList(routeType, table)) {
        return;
    }
    LogError(ITasInterface::m_handleId, "%s",
             tx ? m_names->txRouteFailedLine : m_names->rxRouteFailedLine);
    FailAt(4005, tx ? "Get Tx test path table failed" : "Get Rx test path table failed",
           tx ? m_names->txRouteFailure : m_names->rxRouteFailure);
}

uint16_t CLteTasV3Class::TxRoute(const lte_tas::LteTasTestCase& c) const {
    return lte_tas::FirstRoute(m_txRoutes, c.bandIndex);
}

uint16_t CLteTasV3Class::RxRoute(const lte_tas::LteTasTestCase& c) const {
    return lte_tas::FirstRoute(m_rxRoutes, c.bandIndex);
}

void CLteTasV3Class::FailTx(const char* command, int32_t result, unsigned int status) {
    const uint32_t id = ITasInterface::m_handleId;
    LogError(id, "%s (%d) %s, Status Code(%u)", command, static_cast<int>(result),
             TargetErrorText(result), status);
    Log(id, status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                        : "Status Code = 0, please upgrade target sw version!");
    FailCommandAt(command, result, m_names->excuteDutTxFunction);
}

void CLteTasV3Class::DutTxTestCaseSyncTest(const lte_tas::LteTasTestCase& c, uint16_t downlink) {
    const auto request =
        lte_tas::PuschV2Request(c, downlink, AfcDac(), TxMeasBandwidth(), TxRoute(c));
    if (!request) {
        FailAt(1002,
               ErrorDetailSectionKeywordValue("LTE TAS Test Case", "Uplink Power (dBm)",
                                              static_cast<int>(c.uplinkPower)),
               "QUORCalibrationLibrary::CLteTasV3Class::DutTxTestCaseSyncTest");
    }
    unsigned int status = 0;
    // Handed back: the failure's lines name the sync status beside the result.
    const QUOR_RESULT sent = ReturnedCalls().QUOR_ERf_TxPusch_V2_r(
        static_cast<int>(ITasInterface::m_handleId), kCommandTimeoutMs, &*request, &status);
    if (sent != 0) {
        FailTx("QUOR_ERf_TxPusch_V2_r", sent, status);
    }
}

void CLteTasV3Class::DutRxTestCaseSyncTest(const lte_tas::LteTasTestCase& c) {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasV3Class::DutRxTestCaseSyncTest()");
    const uint16_t route = RxRoute(c);
    const auto request = lte_tas::MixRxCaV3Request(c, MeasureCount(), RxMeasBandwidth(), route);
    if (!request) {
        // The request names the route in one byte: a larger one would measure another route.
        FailAt(4005, ErrorDetailSectionKeywordValue("Rx test path table", "rxRoute", route),
               "QUORCalibrationLibrary::CLteTasV3Class::DutRxTestCaseSyncTest");
    }
    const LogField fields[] = {
        {"mode = %d", request->mode},
        {"measCnt = %d", request->measurementCount},
        {"measBandwidth = %d", request->measurementBandwidth},
        {"dlFrequency = %d", request->dlFrequency},
        {"band = %d", request->band},
        {"rxRoute = %d", request->rxRoute},
        {"routePathSel = %d", request->routePathSelect},
        {"duplexMode = %d", request->duplexMode},
        {"tddConfig = %d", request->tddConfig},
        {"tddSfConfig = %d", request->tddSpecialSubframeConfig},
        {"bandwidth = %d", request->bandwidth},
        {"rxPath0Enbl = %d", request->rxPath0Enable},
        {"rxPath1Enbl = %d", request->rxPath1Enable},
    };
    LogFields(id, fields);
    // Handed back: the failure names this class's method.
    const QUOR_RESULT sent = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V3_r(
        static_cast<int>(id), kCommandTimeoutMs, &*request);
    if (sent != 0) {
        LogError(id, "QUOR_ERf_StartMixRx_CaMode_V3_r (%d) %s", static_cast<int>(sent),
                 TargetErrorText(sent));
        FailCommandAt("QUOR_ERf_StartMixRx_CaMode_V3_r", sent,
                      "QUORCalibrationLibrary::CLteTasV3Class::DutRxTestCaseSyncTest");
    }
}

void CLteTasV3Class::GetDutMixRxReport(LteMixRxReport* report) {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasV3Class::DutRxTestCaseSyncTest()");
    auto confirm = std::make_unique<LteMixRxCaV2Report>();
    // Handed back: the failure names this class's method.
    const QUOR_RESULT read = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V3_r(
        static_cast<int>(id), kCommandTimeoutMs, confirm.get());
    if (read != 0) {
        LogError(id, "QUOR_ERf_GetMixRxReport_CaMode_V3_r (%d) %s", static_cast<int>(read),
                 TargetErrorText(read));
        FailCommandAt("QUOR_ERf_GetMixRxReport_CaMode_V3_r", read,
                      "QUORCalibrationLibrary::CLteTasV3Class::GetDutMixRxReport");
    }
    *report = lte_tas::FromCaV3Report(*confirm, RxMeasBandwidth());
}

}  // namespace QUORCalibrationLibrary
