#include "items/lte/lte_dpd_v3_class.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/lte/lte_tpc_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSetTimeoutMs = 30000;
constexpr unsigned int kStartTimeoutMs = 60000;
constexpr unsigned int kGetTimeoutMs = 60000;
constexpr const char* kSetCommand = "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r";
constexpr const char* kStartCommand = "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r";
constexpr const char* kGetCommand = "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r";

int16_t RoundedQ5(double db) {
    const double scaled = db * 32.0;
    return static_cast<int16_t>(std::trunc(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5));
}

}  // namespace

void CLteDpdV3Class::StartCheck() {
    Log(ItemHandleId(), "CLteDpdV3Class::StartCheck()");
}

void CLteDpdV3Class::ParseCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::ParseCalibrationConfig()");
    Log(id, "CLteDpdV3Class::ParseCalibrationConfig()");
    ParseLteDpdCalibrationBandConfig(true);
    PreInitCaRouteInformation();
    ParseDpdPaCommonCalibrationConfig();
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    for (uint8_t index : DpdBands()) {
        const std::string band = std::to_string(GetDpdBandNumber(index));
        m_wantedPowerOffset[index] = reader.Real(lte_tpc_rows::kWantedPowerOffset, band.c_str());
    }
}

void CLteDpdV3Class::PreInitCaRouteInformation() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::PreInitCaRouteInformation()");
    m_bandRoutes = LteCompensationRouteTable{};
    const uint32_t txType = 0;
    if (!GetCompensationRouteListV3(id, &txType, &m_bandRoutes)) {
        ItemStatus().SetError(4005, "Band not support");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CLteDpdV3Class::PreInitCaRouteInformation",
                 ItemStatus().GetStatusText());
        throw ItemStatus();
    }
    GetDpdRouteTypeFlagsV3(id, &m_routeTypeFlags, RouteFlagLimit());
}

void CLteDpdV3Class::SendRecords(const LteDpdPaControlRecordV2* records, uint16_t count) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::WriteNvramData()");
    auto request = std::make_unique<LteDpdV3SetRequest>();
    *request = LteDpdV3SetRequest{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    request->recordCount = count;
    std::copy(records, records + count, request->records);
    auto wire = std::make_unique<MmrfDpdV3SetPartialRequest>();
    *wire = MmrfDpdV3SetPartialRequest{};
    LteDpdWireCopy(*request, &wire->wcdma);
    MmrfDpdV3SetPartialConfirm wireConfirm{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r(static_cast<int>(id), kSetTimeoutMs,
                                                       wire.get(), &wireConfirm);
    LteDpdV3SetConfirm confirm{};
    LteDpdWireCopy(wireConfirm.wcdma, &confirm);
    CheckCount(kSetCommand, confirm.routeCount, count);
    const std::string head = std::string(kSetCommand) + "()";
    const std::string coarse =
        head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = ";
    switch (confirm.coarseStatus) {
        case 1:
            break;
        case 0:
            LogError(id, "%s with coarse error ERF_TEST_SET_DPDPA_DPD_COARSE_INVALID", kSetCommand);
            Fail(4001, coarse + "ERF_TEST_SET_DPDPA_DPD_COARSE_INVALID");
        case 2:
            LogError(id, "%s with coarse error ERF_TEST_SET_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH",
                     kSetCommand);
            Fail(4001, coarse + "ERF_TEST_SET_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH");
        default:
            LogError(id, "%s with unknown coarse error (%d)", kSetCommand, confirm.coarseStatus);
            Fail(4001, coarse + std::to_string(confirm.coarseStatus));
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t status = confirm.routeStatus[i];
        if (status != 0 && status != 2) {
            continue;
        }
        const char* name = status == 0 ? "ERF_TEST_SET_DPDPA_DPD_ROUTE_INVALID"
                                       : "ERF_TEST_SET_DPDPA_DPD_ROUTE_BAND_MISMATCH";
        LogError(id, "%s with route error %s", kSetCommand, name);
        Fail(4001, head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.route_status[" +
                       std::to_string(i) + "] = " + name);
    }
    Log(id, "%s is OK.", kSetCommand);
}

void CLteDpdV3Class::SendStart(const std::vector<StartEntry>& entries) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::GetStartCmdParam()");
    auto request = std::make_unique<LteDpdV3StartRequest>();
    *request = LteDpdV3StartRequest{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    if (DpdBands().size() > static_cast<size_t>(kLteDpdV3StartBands)) {
        LogError(id, "CLteDpdV3Class: %zu DPD bands, at most %d", DpdBands().size(),
                 kLteDpdV3StartBands);
        Fail(3000, "too many DPD bands (" + std::to_string(DpdBands().size()) + ")");
    }
    for (uint8_t index : DpdBands()) {
        request->bands[request->bandCount++] = GetDpdBandNumber(index);
    }
    for (const StartEntry& from : entries) {
        request->entries[request->entryCount++] = {from.route, from.type, from.frequency,
                                                   RoundedQ5(m_wantedPowerOffset[from.bandIndex])};
    }
    if (request->entryCount == 0) {
        return;
    }
    SendStartRequest(*request);
}

void CLteDpdV3Class::SendStartRequest(const LteDpdV3StartRequest& request) {
    const uint32_t id = ItemHandleId();
    auto wire = std::make_unique<MmrfDpdV3StartRequest>();
    *wire = MmrfDpdV3StartRequest{};
    LteDpdWireCopy(request, &wire->wcdma);
    MmrfDpdV3StartConfirm wireConfirm{};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r(static_cast<int>(id), kStartTimeoutMs, wire.get(),
                                                  &wireConfirm);
    LteDpdV3StartConfirm confirm{};
    LteDpdWireCopy(wireConfirm.wcdma, &confirm);
    CheckStartConfirm(confirm);
}

void CLteDpdV3Class::CheckStartConfirm(const LteDpdV3StartConfirm& confirm) {
    const uint32_t id = ItemHandleId();
    if (confirm.status == 1) {
        Log(id, "%s is OK (1)", kStartCommand);
        return;
    }
    LogError(id, confirm.status <= 6 ? "%s with error (%d)" : "%s with unknown error (%d)",
             kStartCommand, confirm.status);
    ItemStatus().SetError(4001, (std::string(kStartCommand) +
                                 "() failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_status.status = " +
                                 std::to_string(confirm.status))
                                    .c_str());
    LogError(id, "curr_band_num: %d, curr_subband_idx: %u, curr_gain_idx: %u, pa_gain: %d",
             confirm.band, confirm.subband, confirm.gain, confirm.paGain);
    throw ItemStatus();
}

std::vector<CLteDpdV2Class::RouteResult> CLteDpdV3Class::FetchResults(
    const std::vector<LteDpdGetEntryV2>& entries) {
    const uint32_t id = ItemHandleId();
    LteDpdV3GetRequest request{};
    request.ratBit = static_cast<uint16_t>(RatMask());
    request.entryCount = static_cast<uint16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), request.entries);
    MmrfDpdV3GetAllRequest wire{};
    LteDpdWireCopy(request, &wire.wcdma);
    auto wireConfirm = std::make_unique<MmrfDpdV3GetAllConfirm>();
    *wireConfirm = MmrfDpdV3GetAllConfirm{};
    Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r(static_cast<int>(id), kGetTimeoutMs, &wire,
                                                   wireConfirm.get());
    auto confirm = std::make_unique<LteDpdV3GetConfirm>();
    LteDpdWireCopy(wireConfirm->wcdma, confirm.get());
    CheckCount(kGetCommand, confirm->recordCount, request.entryCount);
    const std::string detail =
        std::string(kGetCommand) + "() failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.get_status = ";
    if (confirm->status == 0) {
        LogError(id, "%s with error ERF_TEST_GET_DPD_INVALID", kGetCommand);
        Fail(4001, detail + "ERF_TEST_GET_DPD_INVALID");
    }
    if (confirm->status != 1) {
        LogError(id, "%s with unknown error (%d)", kGetCommand, confirm->status);
        Fail(4001, detail + std::to_string(confirm->status));
    }
    Log(id, "%s is OK.", kGetCommand);
    return RouteResultsOf(confirm->records, confirm->recordCount);
}

}  // namespace QUORCalibrationLibrary
