#include "bench/nsft/lte_pusch_v2.h"

#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

std::uint32_t LtePuschSyncStatus(Bench& bench, int handle, int band, std::uint16_t dlFrequency,
                                 int bandwidthIndex) {
    // The phone listens where the request says; a cell elsewhere does not exist for it.
    const auto cell = NsftState::Instance().Instruments().Get(handle).downlink;
    const auto forced = nsft::Faults(handle).txStartStatus;
    if (forced) {
        return *forced;
    }
    if (!cell || cell->dlFrequency != dlFrequency) {
        return Q::kLteNsftStatusCellNotExist;
    }
    return NsftSyncStatus(bench, handle, band, dlFrequency, bandwidthIndex);
}

QUORCalibrationLibrary::QUOR_RESULT StartLtePuschV2(Bench& bench, int handle,
                                                    const Q::ErfTxPuschV2Req& request,
                                                    unsigned int& status) {
    status = 0;
    if (request.enable != 1 || !LteRbCount(request.bandwidth)) {
        return kQuorInvalidArgument;
    }
    if (request.dlFrequency != 0) {
        const std::uint32_t sync =
            LtePuschSyncStatus(bench, handle, request.band, request.dlFrequency, request.bandwidth);
        if (sync != 0) {
            status = sync;
            return kQuorNoDownlink;
        }
    }
    Q::LteTraditionalTxNsftRequest step{};
    step.band = request.band;
    step.duplexMode = request.duplexMode;
    step.tddConfig = request.tddConfig;
    step.tddSpecialSubframeConfig = request.tddSfConfig;
    step.ulFrequency = request.ulFrequency;
    step.cellId = request.cellId;
    step.afcDac = static_cast<std::int16_t>(request.afcDac);
    step.ulBandwidth = request.bandwidth;
    step.rbOffset = request.vrbStart;
    step.rbLength = request.resourceBlocks;
    step.mcs = request.mcsMode;
    step.txPower = request.powerX256;
    step.txPowerMode = request.txPowerMode;
    step.dlFrequency = request.dlFrequency;
    StartNsftTxStep(bench, handle, step, request.txRoute);
    return kQuorOk;
}

}  // namespace quorsim
