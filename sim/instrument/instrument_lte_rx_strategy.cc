// Instrument library stand-in: the LTE Rx initialisation of the newer generations
// (quorsim/nsft.h). It puts the test case's downlink on the DUT's generator at the power it
// held, as the older BER initiation does; the SNR form's tone offset moves it 600 kHz up.

#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

int VANTIX_LTE_NSFT_V3_InitiateBER_r(int handleId, unsigned char instrumentFlag,
                                     const LteNsftV3InitiateBer* request) {
    std::string fields = quorsim::Format("flag=%u", static_cast<unsigned>(instrumentFlag));
    if (request != nullptr) {
        fields += quorsim::Format(" bw=%u dl=%u tone=%u snr=%u", request->bandwidth,
                                  request->dlFrequency, request->toneOffset, request->snr);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || !quorsim::LteRbCount(request->bandwidth) ||
        request->dlFrequency == 0) {
        return quorsim::RefuseInvalidArgument(
            handleId, "LTE Rx initialisation without a bandwidth or downlink");
    }
    auto& instruments = quorsim::NsftState::Instance().Instruments();
    const auto held = instruments.Get(handleId).downlink;
    instruments.Update(handleId, [](quorsim::NsftInstrument& i) { i.drivenRxDirection.reset(); });
    quorsim::NsftDownlink downlink;
    downlink.band = held ? held->band : 0;
    downlink.dlFrequency = request->dlFrequency;
    downlink.powerDbm = held ? held->powerDbm : quorsim::kSilentDbm;
    quorsim::SetNsftDownlink(quorsim::Bench::Instance(), handleId, downlink);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
