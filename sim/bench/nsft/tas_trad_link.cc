/*
 * Recognises one particular form of the LTE PUSCH request by its field values and translates it
 * into a traditional Tx step, which the shared non-signalling model then puts on air.
 */
#include "bench/nsft/tas_trad_link.h"

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/nsft/nsft_model.h"
#include "platform/tas_request_records.h"

namespace quorsim {

using QUORCalibrationLibrary::ErfTxPuschV5Req;
using QUORCalibrationLibrary::LteTasPusch;
using QUORCalibrationLibrary::LteTraditionalTxNsftRequest;

namespace {

constexpr std::uint16_t kTraditionalMark = 3;

LteTasPusch FormOf(const ErfTxPuschV5Req& request) {
    // The copy reads the same bytes under the other layout without aliasing the request; it is
    // complete only while both records have one size.
    static_assert(sizeof(LteTasPusch) == sizeof(ErfTxPuschV5Req), "one command, one size");
    LteTasPusch form{};
    std::memcpy(&form, &request, sizeof form);
    return form;
}

}  // namespace

bool IsTasTradLtePusch(const ErfTxPuschV5Req& request) {
    const LteTasPusch form = FormOf(request);
    return form.one == 0 && form.phyCellId == kTraditionalMark && form.testMprMode == 1;
}

int StartTasTradLtePusch(Bench& bench, int handle, const ErfTxPuschV5Req& request) {
    const LteTasPusch form = FormOf(request);
    // Bandwidth is an index from 0 to 5. The checks run before anything reaches the phone, so a
    // rejected request leaves its state alone.
    if (form.enable != 1 || form.bandwidth > 5 || form.ulFrequency == 0) {
        return kQuorInvalidArgument;
    }
    // Fields with no counterpart in the form stay zero.
    LteTraditionalTxNsftRequest step{};
    step.band = form.band;
    step.duplexMode = form.duplexMode;
    step.tddConfig = form.tddConfig;
    step.tddSpecialSubframeConfig = form.specialSubframe;
    step.ulFrequency = form.ulFrequency;
    step.afcDac = static_cast<std::int16_t>(form.afcDac);
    step.ulBandwidth = form.bandwidth;
    step.rbOffset = form.rbOffset;
    step.rbLength = form.rbLength;
    step.mcs = form.mcsMode;
    step.txPower = form.powerX256;
    step.dlFrequency = form.dlFrequency;
    // A step the model refuses gives the same code as a malformed request.
    return StartNsftTxStep(bench, handle, step, form.route) ? kQuorOk : kQuorInvalidArgument;
}

}  // namespace quorsim
