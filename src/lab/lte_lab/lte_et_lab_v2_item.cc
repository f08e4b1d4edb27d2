#include "lab/lte_lab/lte_et_lab_v2_item.h"

#include <cmath>

#include "foundation/log/quor_log.h"
#include "lab/lte_lab/lte_lab_v2_phone_steps.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kRouteRequest = 48;

}  // namespace

LteEtLabV2Item::LteEtLabV2Item(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex,
                               bool extendedRoutes)
    : CLteEtV2Class(owner, handleId, ratIndex), m_extendedRoutes(extendedRoutes) {
    m_portHandle = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_LTE, &ErrorStatus());
}

LteEtLabV2Item::~LteEtLabV2Item() = default;

void LteEtLabV2Item::QueryEtRoutes() {
    m_targetRoutes.clear();
    auto fill = [this](const auto& confirm, int count) {
        for (int p = 0; p < count; ++p) {
            // The check state is the first array of the confirm, the band number the second.
            m_targetRoutes.push_back({confirm.band[p], static_cast<uint16_t>(confirm.mode[p]),
                                      confirm.route[p], confirm.path[p]});
        }
    };
    if (m_extendedRoutes) {
        auto confirm = std::make_unique<MmrfEtPathDelayCheckResultExV2>();
        CheckEtPathDelaySearchExV2(kRouteRequest, confirm.get());
        fill(*confirm, kMmrfEtRoutesEx);
    } else {
        auto confirm = std::make_unique<MmrfEtPathDelayCheckResultV2>();
        CheckEtPathDelaySearchV2(kRouteRequest, confirm.get());
        fill(*confirm, kMmrfEtRoutes);
    }
}

void LteEtLabV2Item::PresetInstrument(uint16_t band, bool cca) {
    lte_lab_v2::PresetInstrument(Calls(), EtHandleId(), band, cca, *m_portHandle);
}

lte_lab_v2::TestPoint LteEtLabV2Item::PointAt(const RouteEntry& entry, uint8_t bandIndex,
                                              int rbCase, uint16_t centre,
                                              const lte_lab_v2::CasePowers& powers,
                                              bool rbEdgeIsLeft) const {
    lte_lab_v2::TestPoint point;
    point.band = entry.band;
    point.route = entry.route;
    point.path = entry.path;
    point.rbCase = rbCase;
    point.centre = centre;
    point.powerDbm = powers.Of(rbCase);
    // A TDD band is sent as TDD: the fixed FDD bytes would give the phone the wrong frame.
    point.fdd = GetDuplexModeByBandIndex(bandIndex) == 1;
    point.rbEdgeIsLeft = rbEdgeIsLeft;
    return point;
}

uint16_t LteEtLabV2Item::PointDownlink(const lte_lab_v2::TestPoint& point,
                                       uint8_t bandIndex) const {
    const S_LTE_BAND_RANGE_T ul = GetBandFrequencyInfo(bandIndex, false);
    const S_LTE_BAND_RANGE_T dl = GetBandFrequencyInfo(bandIndex, true);
    // The downlink offset of the band's own definition, for every band the table knows.
    const int32_t offset =
        ul.low == 0.0 ? 0 : static_cast<int32_t>(std::lround((dl.low - ul.low) * 10.0));
    return lte_lab_v2::DownlinkFrequency(
        point.band,
        lte_lab_v2::CarrierFrequency(0, lte_lab_v2::CarrierCount(point.rbCase), point.centre,
                                     point.rbCase),
        offset);
}

void LteEtLabV2Item::ProgramDelay(const lte_lab_v2::TestPoint& point, int delay) {
    Log(EtHandleId(), "%s::GetStartEtPathDelaySearchParam()", LogName());
    MmrfEtPathDelaySearchRequestV2 request{};
    request.band = point.band;
    request.route = point.route;
    request.path = point.path;
    request.rat = kMmrfEtPathDelaySearchRat;
    request.frequency = point.centre;
    request.rbCase = static_cast<uint16_t>(point.rbCase);
    request.delay = static_cast<int16_t>(delay);
    StartEtPathDelaySearchV2(request);
}

void LteEtLabV2Item::ExecutePuschTxCmd(const ErfTxPusch2UlRequest& request) {
    if (!lte_lab_v2::ExecutePuschTxCmd(EtHandleId(), LogName(), request)) {
        Fail(4001, "");
    }
}

void LteEtLabV2Item::StopTestMode() {
    if (!lte_lab_v2::StopTestMode(EtHandleId(), LogName())) {
        Fail(4001, "");
    }
}

}  // namespace QUORCalibrationLibrary
