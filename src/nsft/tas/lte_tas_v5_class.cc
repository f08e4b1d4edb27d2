#include "nsft/tas/lte_tas_v5_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_class.h"
#include "nsft/tas/tas_strategy.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kTxTimeoutMs = 5000;
constexpr unsigned int kMixRxStartTimeoutMs = 10000;
constexpr unsigned int kMixRxReportTimeoutMs = 5000;

// clang-format off
constexpr LteTasRouteNames kV5Names{
    "QUORCalibrationLibrary::CLteTasV5Class::ParseTasConfig",
    "CLteTasV5Class::ParseTrxCaInfo()",
    "QUORCalibrationLibrary::CLteTasV5Class::ParseTrxCaInfoForTxRoute",
    "QUORCalibrationLibrary::CLteTasV5Class::ParseTrxCaInfoForRxRoute",
    "CLteTasV5Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list V3 failed.",
    "CLteTasV5Class::ParseTrxCaInfoForRxRoute() Get RX compensation route list V3 failed.",
    "QUORCalibrationLibrary::CLteTasV5Class::ExcuteDutTxFunction"};
// clang-format on

}  // namespace

CLteTasV5Class::CLteTasV5Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags)
    : CLteTasV3Class(owner, handleId, flags) {
    m_rfPort = std::make_unique<CRfPortHandleClass>(ITasInterface::m_handleId, RAT_INDEX_LTE,
                                                    &this->ITasInterface::m_errorStatus);
    SetBanners("-------------- LTE TAS V5 Test start --------------",
               "--------------- LTE TAS V5 Test end ---------------");
    SetNames(kV5Names);
}

CLteTasV5Class::~CLteTasV5Class() = default;

bool CLteTasV5Class::ReadRouteList(uint32_t routeType, LteCompensationRouteTable* table) const {
    return GetCompensationRouteListV5(ITasInterface::m_handleId, &routeType, table);
}

const TasStateRoutePorts& CLteTasV5Class::StatePorts(const PortSettingNames& names) {
    if (CurrentState() == 0) {
        LogError(ITasInterface::m_handleId, "%s", names.outOfRangeLine);
        FailAt(3000, ErrorDetailIndexOutOfRange("testCase.ucCurrentTasState"), names.qualified);
    }
    // A state the table does not hold has all car kits 0, as a state never mapped.
    return StateRoutePorts(static_cast<uint8_t>(std::min<uint32_t>(CurrentState() - 1, 255)));
}

uint16_t CLteTasV5Class::PortRoute(uint16_t route, const PortSettingNames& names) {
    if (route >= kTasRouteCount) {
        LogError(ITasInterface::m_handleId, "%s", names.outOfRangeLine);
        FailAt(3000, ErrorDetailIndexOutOfRange("comp_route"), names.qualified);
    }
    return route;
}

void CLteTasV5Class::SetUpInstrumentTxPortSetting(const lte_tas::LteTasTestCase& c) {
    static constexpr PortSettingNames kNames{
        "QUORCalibrationLibrary::CLteTasV5Class::SetUpInstrumentTxPortSetting",
        "CLteTasV5Class::SetUpInstrumentTxPortSetting(): Index will exceed the range of array..."};
    Log(ITasInterface::m_handleId, "CLteTasClass::SetUpInstrumentTxPortSetting()");
    const TasStateRoutePorts& ports = StatePorts(kNames);
    const uint16_t route = PortRoute(TxRoute(c), kNames);
    const auto carkit = static_cast<int8_t>(ports.tx[route]);
    Log(ITasInterface::m_handleId,
        "CLteTasV5Class::SetUpInstrumentTxPortSetting() band = %d, tx comp_route = %d, tx "
        "carkit = %d",
        static_cast<int>(c.bandNumber), static_cast<int>(route), static_cast<int>(carkit));
    // The instrument's LTE tables place a band at its number less one.
    const uint16_t band = TasInstrumentPortBand(6, c.bandNumber);
    m_rfPort->SwitchTxPortAndConfigCableLoss(band, carkit, 0, 0);
    m_rfPort->SwitchRxPortAndConfigCableLoss(band, carkit, 0, 0, false);
}

void CLteTasV5Class::SetUpInstrumentRxPortSetting(const lte_tas::LteTasTestCase& c, int path) {
    static constexpr PortSettingNames kNames{
        "QUORCalibrationLibrary::CLteTasV5Class::SetUpInstrumentRxPortSetting",
        "CLteTasV5Class::SetUpInstrumentRxPortSetting(): Index will exceed the range of array..."};
    Log(ITasInterface::m_handleId, "CLteTasV5Class::SetUpInstrumentRxPortSetting()");
    const TasStateRoutePorts& ports = StatePorts(kNames);
    const uint16_t route = PortRoute(RxRoute(c), kNames);
    const auto carkit =
        static_cast<int8_t>(path == 1 ? ports.rxMain[route] : ports.rxDiversity[route]);
    Log(ITasInterface::m_handleId,
        path == 1 ? "CLteTasV5Class::SetUpInstrumentRxPortSetting() band = %d, rx comp_route = "
                    "%d, rx carkit = %d"
                  : "CLteTasV5Class::SetUpInstrumentRxPortSetting() band = %d, rx comp_route = "
                    "%d, rxd carkit = %d",
        static_cast<int>(c.bandNumber), static_cast<int>(route), static_cast<int>(carkit));
    // The instrument's main Rx port serves both paths; the path picks the car kit on it.
    m_rfPort->SwitchRxPortAndConfigCableLoss(TasInstrumentPortBand(6, c.bandNumber), carkit, 0, 0,
                                             false);
}

void CLteTasV5Class::DutTxTestCaseSyncTest(const lte_tas::LteTasTestCase& c,
                                           uint16_t /*downlink100Khz*/) {
    const auto request = lte_tas::PuschV5Request(c, AfcDac(), TxMeasBandwidth(), TxRoute(c));
    if (!request) {
        FailAt(1002,
               ErrorDetailSectionKeywordValue("LTE TAS Test Case", "Uplink Power (dBm)",
                                              static_cast<int>(c.uplinkPower)),
               "QUORCalibrationLibrary::CLteTasV5Class::DutTxTestCaseSyncTest");
    }
    unsigned char status = 0;
    // Handed back: the failure's lines name the sync status beside the result.
    const QUOR_RESULT sent = ReturnedCalls().QUOR_ERf_TxPusch_V5_r(
        static_cast<int>(ITasInterface::m_handleId), kTxTimeoutMs, &*request, &status);
    if (sent != 0) {
        FailTx("QUOR_ERf_TxPusch_V5_r", sent, status);
    }
}

void CLteTasV5Class::DutRxTestCaseSyncTest(const lte_tas::LteTasTestCase& c) {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasV5Class::DutRxTestCaseSyncTest()");
    const LteMixRxCaV5Request request =
        lte_tas::MixRxCaV5Request(c, MeasureCount(), RxMeasBandwidth(), RxRoute(c));
    const LogField fields[] = {
        {"mode = %d", 0},
        {"measCnt = %d", request.measCount},
        {"dlFrequency = %d", request.dlFrequency},
        {"band = %d", request.band},
        {"rxRoute = %d", RxRoute(c)},
        {"duplexMode = %d", request.fdd},
        {"tddConfig = %d", request.tddConfig},
        {"tddSfConfig = %d", request.specialSubframe},
        {"bandwidth = %d", request.bandwidthIndex},
    };
    LogFields(id, fields);
    // Handed back: the failure names this class's method.
    const QUOR_RESULT sent = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(
        static_cast<int>(id), kMixRxStartTimeoutMs, &request);
    if (sent != 0) {
        LogError(id, "QUOR_ERf_StartMixRx_CaMode_V5_r (%d) %s", static_cast<int>(sent),
                 TargetErrorText(sent));
        FailCommandAt("QUOR_ERf_StartMixRx_CaMode_V5_r", sent,
                      "QUORCalibrationLibrary::CLteTasV5Class::DutRxTestCaseSyncTest");
    }
}

void CLteTasV5Class::GetDutMixRxReport(LteMixRxReport* report) {
    const uint32_t id = ITasInterface::m_handleId;
    Log(id, "CLteTasV5Class::DutRxTestCaseSyncTest()");
    LteMixRxCaV5Report confirm{};
    // Handed back: the failure names this class's method.
    const QUOR_RESULT read = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V5_r(
        static_cast<int>(id), kMixRxReportTimeoutMs, &confirm);
    if (read != 0) {
        LogError(id, "QUOR_ERf_GetMixRxReport_CaMode_V5_r (%d) %s", static_cast<int>(read),
                 TargetErrorText(read));
        FailCommandAt("QUOR_ERf_GetMixRxReport_CaMode_V5_r", read,
                      "QUORCalibrationLibrary::CLteTasV5Class::GetDutMixRxReport");
    }
    *report = lte_tas::FromCaV5Report(confirm);
}

}  // namespace QUORCalibrationLibrary
