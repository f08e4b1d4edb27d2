/*
 * Edits the phone's running mixed Rx session in place, and answers a sensitivity request by
 * filling a four-tone parameter block with one tone and passing it to LteFourToneSensitivity.
 */
#include "bench/nsft/lte_trad_v7_rx_link.h"

#include <algorithm>
#include <cmath>

#include "bench/model/result_codes.h"
#include "bench/nsft/four_tone_sensitivity.h"
#include "bench/nsft/nsft_state.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

// Bits 0 and 1 of the bitmap choose which path switches are copied, and the route is taken
// whichever of them is set. At least one enable must be non-zero, even one whose bit is clear.
int UpdateLteTradV7Rx(Bench&, int handle, const Q::ErfTrxCfgUpdateRxCfgReq& update) {
    if ((update.changeBitmap & 3u) == 0 ||
        (update.rxPath0Enable == 0 && update.rxPath1Enable == 0)) {
        return kQuorInvalidArgument;
    }
    bool running = false;
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        // Without a session nothing is changed, and `running` stays false to carry the refusal out
        // of the lambda.
        if (!phone.mixRx) {
            return;
        }
        running = true;
        if ((update.changeBitmap & 1u) != 0) {
            phone.mixRx->request.rxPath0Enable = update.rxPath0Enable != 0 ? 1 : 0;
        }
        if ((update.changeBitmap & 2u) != 0) {
            phone.mixRx->request.rxPath1Enable = update.rxPath1Enable != 0 ? 1 : 0;
        }
        phone.mixRx->rxRoute = update.route;
    });
    return running ? kQuorOk : kQuorInvalidArgument;
}

Q::SfftRxSens4ToneConfirm LteTradV7Sensitivity(Bench& bench, int handle,
                                               const Q::LteSensRxV7Req& request,
                                               const Q::LteSensRxExV7Req* withDlPower) {
    Q::SfftRxSens4ToneParam param{};
    param.band = request.band;
    param.dlFrequency = request.dlFrequency;
    param.rxRoute = request.rxRoute;
    param.rxAntMask = request.antenna;
    param.txPower = request.desensePowerX256;
    param.bandwidth = request.bandwidth;
    param.txRbStart = request.rbOffset;
    param.txRbLength = request.rbLength;
    param.txMcsMode = request.mcs;
    param.toneCount = 1;
    param.toneOffsetKhz[0] = 600;
    if (withDlPower != nullptr) {
        param.amprEnabled = withDlPower->mprMode;
        param.dlPower = withDlPower->dlPowerX32;
    } else {
        // The power goes in steps of 1/32 dB: a downlink at -85.5 dBm becomes -2736. With no
        // downlink set, -200 dBm stands in for silence and gives -6400. The clamp keeps an extreme
        // level from wrapping in 16 bits.
        const auto downlink = NsftState::Instance().Instruments().Get(handle).downlink;
        const double dbm = downlink ? downlink->powerDbm : -200.0;
        param.dlPower = static_cast<std::int16_t>(
            std::clamp<long>(std::lround(32.0 * dbm), INT16_MIN, INT16_MAX));
    }
    return LteFourToneSensitivity(bench, handle, param);
}

}  // namespace quorsim
