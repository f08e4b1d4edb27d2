// CMmrfAgcCaV7Class: the NVRAM write of the route records through the Tx/Rx setting command,
// in the V8 layout or, for a phone without the gain-mode extension, repacked into the V7 one.

#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_agc_ca_v7_class.h"
#include "items/mmrf/mmrf_rx_path_loss_nvram_request.h"
#include "items/mmrf/mmrf_trx_setting_confirm.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTrxSettingTimeoutMs = 30000;

}  // namespace

void CMmrfAgcCaV7Class::WriteNvramData() {
    Run("WriteNvramData", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        std::vector<RxPathLossNvramRoute> routes;
        size_t lastType1 = 0;
        size_t lastType2 = 0;
        for (size_t i = 0; i < m_routeInfo.size(); ++i) {
            const RxPathLossRouteInfo& info = m_routeInfo[i];
            (info.rxType == FHC_V7_RX_TYPE1 ? lastType1 : lastType2) = i;
            if (info.rxType == FHC_V7_RX_TYPE1 && NrShareSkip(info.route)) {
                continue;
            }
            routes.push_back({info.record, info.rxType});
        }
        Log(id, "rxRouteCount = %d, finalRxType1RouteArrIdx = %d, finalRxType2RouteArrIdx = %d",
            static_cast<int>(m_routeInfo.size()), static_cast<int>(lastType1),
            static_cast<int>(lastType2));
        for (const auto& request : PackRxPathLossRequests(m_rat, routes)) {
            Owner().CheckIfUserTerminate();
            const char* kind = request->rxType1Count != 0 ? "type1" : "type2";
            Log(id, "%s - RX %s start", RatName(), kind);
            SendTRxSetting(*request);
            Log(id, "%s - RX %s end", RatName(), kind);
        }
    });
}

void CMmrfAgcCaV7Class::SendTRxSetting(const MmrfTrxSettingV8Request& request) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if (IsGainModeExtension()) {
        MmrfTrxSettingV8Confirm confirm{};
        Calls().QUOR_MMRf_EN_SetTRxSetting_V8_r(static_cast<int>(id), kTrxSettingTimeoutMs,
                                                &request, &confirm);
        if (!TrxSettingV8Stored(id, confirm)) {
            LogError(id, "SetTRxSetting() failed!");
            Fail(4003, ErrorDetailCommand("SetTRxSetting", confirm.status));
        }
        return;
    }
    auto repacked = std::make_unique<MmrfTrxSettingV7Request>();
    RepackTrxSettingToV7(request, repacked.get());
    MmrfTrxSettingV7Confirm confirm{};
    Calls().QUOR_MMRf_EN_SetTRxSetting_V7_r(static_cast<int>(id), kTrxSettingTimeoutMs,
                                            repacked.get(), &confirm);
}

}  // namespace QUORCalibrationLibrary
