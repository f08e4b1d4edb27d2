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
            const bool type1 = info.rxType == FHC_V7_RX_TYPE1;
            (type1 ? lastType1 : lastType2) = i;
            routes.push_back({info.record, info.rxType, type1 && NrShareSkip(info.route)});
        }
        Log(id, "rxRouteCount = %d, finalRxType1RouteArrIdx = %d, finalRxType2RouteArrIdx = %d",
            static_cast<int>(m_routeInfo.size()), static_cast<int>(lastType1),
            static_cast<int>(lastType2));
        std::vector<size_t> next;
        const auto requests = PackRxPathLossRequests(m_rat, routes, &next);
        for (size_t q = 0; q < requests.size(); ++q) {
            Owner().CheckIfUserTerminate();
            const MmrfTrxSettingV8Request& request = *requests[q];
            const bool type1 = request.rxType1Count != 0;
            const MmrfAgcV7TypeLines& lines = kAgcV7ReadAndWriteLines[type1 ? 0 : 1];
            Log(id, lines.start, RatName());
            if (type1) {
                Log(id, "next routeArrIdx %d, finalRxType1RouteArrIdx %d",
                    static_cast<int>(next[q]), static_cast<int>(lastType1));
            } else {
                Log(id, "next routeArrIdx %d, finalRxType2RouteArrIdx %d",
                    static_cast<int>(next[q]), static_cast<int>(lastType2));
            }
            SendTRxSetting(request);
            Log(id, lines.end, RatName());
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
