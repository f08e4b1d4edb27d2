#include "lab/lte_lab/lte_et_v5_lab_item.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_config_rows.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/checked_calls.h"
#include "platform/instrument_lte_et_gc_records.h"
#include "platform/quor_core_lte_2ulcca_records.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPuschTimeoutMs = 10000;
constexpr unsigned int kStopTimeoutMs = 5000;

}  // namespace

CLteEtV5LabItem::CLteEtV5LabItem(IItemHandle* owner, uint32_t handleId)
    : CLteEtV5Class(owner, handleId) {
    ErrorStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    m_portHandle = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_LTE, &ErrorStatus());
}

CLteEtV5LabItem::~CLteEtV5LabItem() = default;

CLteEtV5LabItem::TestModeGuard::~TestModeGuard() {
    if (m_on) {
        m_item.StopAfterFailure();
    }
}

void CLteEtV5LabItem::Throw(int32_t code, const std::string& detail) {
    Fail(code, detail);
}

CLteEtV5LabItem::ManualSelection CLteEtV5LabItem::ReadManualSelection(ConfigReader& reader) {
    namespace rows = et_lab_cal_v2_rows;
    ManualSelection manual;
    manual.on = reader.Flag(rows::kManualMode);
    const std::vector<int32_t> routes =
        reader.IntegerList(rows::kManualRoute, nullptr, ManualSelection::kRoutes);
    const std::vector<int32_t> paths =
        reader.IntegerList(rows::kManualPath, nullptr, ManualSelection::kRoutes);
    if (manual.on && routes.size() != paths.size()) {
        Log(ItemHandleId(), "Count of Route (%d), Path (%d) are inconsistent!",
            static_cast<int>(routes.size()), static_cast<int>(paths.size()));
        Throw(1002);
    }
    for (size_t i = 0; i < routes.size() && i < paths.size(); ++i) {
        manual.routes.emplace_back(static_cast<uint16_t>(routes[i]),
                                   static_cast<uint16_t>(paths[i]));
    }
    const std::vector<int32_t> subbands =
        reader.IntegerList(rows::kManualSubband, nullptr, kLteEtSubbands);
    for (size_t k = 0; k < subbands.size(); ++k) {
        manual.subbands[k] = subbands[k] != 0;
    }
    return manual;
}

bool CLteEtV5LabItem::IsManualRoute(const ManualSelection& manual, uint16_t band, uint16_t route,
                                    uint32_t path) {
    if (manual.on &&
        std::find(manual.routes.begin(), manual.routes.end(),
                  std::make_pair(route, static_cast<uint16_t>(path))) == manual.routes.end()) {
        return false;
    }
    Log(ItemHandleId(), "Calibrates the route (%d) path (%d) in band (%d)", route,
        static_cast<int>(path), band);
    return true;
}

void CLteEtV5LabItem::AddReportLine(const char* section, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Owner().AddReportLine(section, line);
}

void CLteEtV5LabItem::FetchRouteTestInfo() {
    m_routeTestInfo = LteEtV5RouteTestInfo{};
    GetEtLabTuningRouteTestInfo(&m_routeTestInfo);
}

int CLteEtV5LabItem::BandPositionOf(uint16_t band) const {
    return lte_et_v5::BandPosition(m_routeTestInfo, band);
}

void CLteEtV5LabItem::SwitchPorts(uint16_t band) {
    const uint16_t index = static_cast<uint16_t>(band - 1);
    m_portHandle->SwitchTxPortAndConfigCableLoss(index, kCarkitFromInstrument, 0, 1);
    m_portHandle->SwitchRxPortAndConfigCableLoss(index, kCarkitFromInstrument, 0, 1, false);
}

void CLteEtV5LabItem::ExecutePuschTxCmd(const EtLabLtePuschReq& request) {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::ExecutePuschTxCmd()", GetClassName());
    const ErfTxPuschV5Req wire = SameBytesAs<ErfTxPuschV5Req>(request);
    unsigned char status = 0;
    // Handed back: the phone's status decides which text the failure logs.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V5_r(
        static_cast<int>(id), kPuschTimeoutMs, &wire, &status);
    if (result == 0) {
        return;
    }
    LogError(id, "QUOR_ERf_TxPusch_V5_r (%d) %s", static_cast<int>(result),
             TargetErrorText(result));
    if (status != 0) {
        Log(id, "(%d) Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR",
            status);
    } else {
        Log(id, "Status Code = 0, please upgrade target sw version!");
    }
    Throw(4001);
}

S_LTE_ET_LAB_TUNING_SETUP CLteEtV5LabItem::SetupPoint(uint16_t band, int rbConfig, uint16_t centre,
                                                      int step, int16_t pccPower,
                                                      uint8_t singleCarrierByte, bool cca) {
    static constexpr uint16_t kKinds[] = {kLteEtGcKindAclr, kLteEtGcKindSem, kLteEtGcKindEvm};
    const lte_et_v5::RbConfig row = *lte_et_v5::RbConfigOf(rbConfig);
    const bool pair = lte_et_v5::CarrierCount(rbConfig) == 2;
    const lte_et_v5::CarrierFrequencies frequencies =
        lte_et_v5::CarrierFrequenciesOf(rbConfig, centre);
    S_LTE_ET_LAB_TUNING_SETUP setup{};
    setup.kind = kKinds[step];
    S_LTE_ET_LAB_MEASURE& m = setup.point;
    m.carriers = pair ? 2 : 1;
    m.band = band;
    m.ulFrequency100Khz[0] = frequencies.pcc;
    m.bandwidthIndex[0] = lte_lab_v2::BandwidthIndex(row.pccRbs);
    m.rbs[0] = row.pccAllocated;
    if (pair) {
        m.ulFrequency100Khz[1] = frequencies.scc;
        m.bandwidthIndex[1] = lte_lab_v2::BandwidthIndex(row.sccRbs);
        m.rbs[1] = row.sccAllocated;
    } else {
        m.rbEdgeIsLeft = singleCarrierByte;
    }
    m.dlFrequency100Khz = lte_et_v5::DownlinkFrequency(band, frequencies.pcc).value_or(0);
    m.expectedPowerDbm = static_cast<float>(pccPower / 256.0);
    m.cca = cca ? 1 : 0;
    return setup;
}

void CLteEtV5LabItem::ApplyEvmTxSetting(uint16_t band, int rbConfig, EtLabLtePuschReq* request) {
    const lte_et_v5::RbConfig row = *lte_et_v5::RbConfigOf(rbConfig);
    S_LTE_ET_GC_TX_SETTING setting{};
    setting.band = band;
    setting.bandwidthCode = lte_lab_v2::BandwidthIndex(row.pccRbs);
    unsigned char carrierId = 0;
    Calls().VANTIX_LTE_ET_GC_TxSetting_r(static_cast<int>(ItemHandleId()), &setting, &carrierId);
    EtLabLteCarrier& pcc = request->carriers[0];
    pcc.carrierIndex = carrierId;
    const uint16_t dl = lte_et_v5::DownlinkFrequency(band, pcc.ulFrequency100Khz).value_or(0);
    pcc.reserved3[3] = 1;
    std::memcpy(&pcc.reserved3[4], &dl, sizeof dl);
    request->carriers[1].rbLength = 0;
}

void CLteEtV5LabItem::StopTestMode() {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::StopTestMode()", GetClassName());
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(id), kStopTimeoutMs);
    if (result != 0) {
        Log(id, "QUOR_ERf_StopTestMode_r,QuorResult = %d", static_cast<int>(result));
        Throw(4001);
    }
}

void CLteEtV5LabItem::StopAfterFailure() {
    const uint32_t id = ItemHandleId();
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(id), kStopTimeoutMs);
    if (result != 0) {
        LogError(id, "QUOR_ERf_StopTestMode_r,QuorResult = %d after a failed point",
                 static_cast<int>(result));
    }
}

void CLteEtV5LabItem::CheckEtStarted() {
    if (m_startFailed) {
        LogError(ItemHandleId(), "%s: the phone refused its ET calibration start", GetClassName());
        Throw(4001, "WriteCalibrationData failed with QUOR_MMRf_StartEtCal_V5_r() failed");
    }
}

}  // namespace QUORCalibrationLibrary
