// Instrument library stand-in: the older LTE ET lab measurement (band presetting, the set-up of
// one test point, its two adjacent-channel ACLRs), read from the phone's PA model as every ET
// measurement is (instrument_et_tx_step.h). The instrument measures the carriers it was set up
// for: a set-up on another band than the presetting's, or carriers the phone does not send at
// those frequencies, finds no signal.

#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "instrument/instrument_et_lab_signal.h"
#include "instrument/instrument_et_tx_step.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
namespace etdpd = quorsim::etdpd;

// Frequencies must match exactly after conversion: the set-up counts in 100 kHz and the
// transmission in kHz, so a set-up value of 17300 needs a carrier at 1730000 kHz.
bool SendsWhatIsSetUp(const etdpd::Transmission& tx, const S_LTE_ET_LAB_MEASURE& setup) {
    if (!tx.on || tx.rat != etdpd::EtRat::kLte || tx.band != setup.band ||
        tx.ulKhz != setup.ulFrequency100Khz[0] * 100u) {
        return false;
    }
    // A second carrier without RBs carries nothing to measure, so such a set-up is judged on
    // carrier 0 alone. The fetch derives its carrier count by the same rule, and the two must stay
    // in step.
    const bool pair = setup.carriers == 2 && setup.rbs[1] > 0;
    return !pair || (tx.carriers == 2 && tx.sccUlKhz == setup.ulFrequency100Khz[1] * 100u);
}

extern "C" {

// First of three calls: presetting, set-up of a point, then the fetch once the phone transmits.
int VANTIX_LTE_ET_PreSetting_r(int handleId, const S_LTE_ET_LAB_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%u cca=%u", setting->band, setting->cca);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->band == 0 || setting->cca > 1) {
        return EtMeasurementFailed(handleId, "LTE ET presetting of no band");
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.ltePresetBand = setting->band;
        // A new presetting drops the point set up before it, so a fetch fails until Initiate has
        // run again.
        phone.labV2Setup.reset();
    });
    return 0;
}

int VANTIX_LTE_ET_Initiate_r(int handleId, const S_LTE_ET_LAB_MEASURE* setup) {
    std::string fields;
    if (setup != nullptr) {
        fields = quorsim::Format(
            "carriers=%u band=%u ul=%u,%u bw=%u,%u rb=%u,%u dl=%u edge=%u power=%.4f cca=%u",
            setup->carriers, setup->band, setup->ulFrequency100Khz[0], setup->ulFrequency100Khz[1],
            setup->bandwidthIndex[0], setup->bandwidthIndex[1], setup->rbs[0], setup->rbs[1],
            setup->dlFrequency100Khz, setup->rbEdgeIsLeft,
            static_cast<double>(setup->expectedPowerDbm), setup->cca);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    // Both bandwidth indices are checked even for one carrier, so a leftover 6 in the second entry
    // refuses a single-carrier set-up.
    if (setup == nullptr || setup->carriers < 1 || setup->carriers > 2 ||
        setup->bandwidthIndex[0] > 5 || setup->bandwidthIndex[1] > 5) {
        return EtMeasurementFailed(handleId, "LTE ET set-up of no carrier plan");
    }
    // A return inside the lambda leaves only the lambda, so the failure is carried out through
    // this variable.
    int answer = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        // The band is compared only if a presetting was made; without one, a set-up on any band is
        // kept. On a mismatch the earlier set-up stays.
        if (phone.ltePresetBand && *phone.ltePresetBand != setup->band) {
            answer = EtMeasurementFailed(handleId, "LTE ET set-up on a band not preset");
            return;
        }
        phone.labV2Setup = *setup;
    });
    return answer;
}

int VANTIX_LTE_ET_FetchResult_r(int handleId, S_LTE_ET_LAB_RESULT* result) {
    // The record is both input and output: the caller states its carrier count in it, so the count
    // has to be read before the record is cleared.
    const std::uint8_t asked = result != nullptr ? result->carriers : 0;
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId,
                                                           quorsim::Format("carriers=%u", asked))) {
        return *early;
    }
    if (result == nullptr) {
        return EtMeasurementFailed(handleId, "no result record");
    }
    // The set-up and the transmission are copied out in one update, so the checks below work on
    // one matching pair and the measurement runs outside the callback.
    std::optional<S_LTE_ET_LAB_MEASURE> setup;
    etdpd::Transmission tx;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        setup = phone.labV2Setup;
        tx = phone.tx;
    });
    // The caller must ask for the count it set up: a fetch for 1 carrier after a set-up of 2 is
    // refused.
    if (!setup || setup->carriers != asked) {
        return EtMeasurementFailed(handleId, "LTE ET fetch without its set-up");
    }
    if (!SendsWhatIsSetUp(tx, *setup)) {
        return EtMeasurementFailed(handleId, "LTE ET fetch: no signal at the set-up carriers");
    }
    // Number of carriers really carrying signal: 2 carriers with 50 RBs on the second give 2, with
    // 0 RBs they give 1.
    const std::uint8_t signal = setup->carriers == 2 && setup->rbs[1] > 0 ? 2 : 1;
    const std::optional<TxStep> step =
        MeasureTxStep(handleId, etdpd::EtRat::kLte, setup->band, 1, signal);
    if (!step) {
        return EtMeasurementFailed(handleId, "LTE ET fetch: no signal");
    }
    // Written back because the record was cleared on entry. It reports the count asked for, which
    // can be 2 while only one carrier was measured.
    result->carriers = asked;
    result->aclrDbc[0] = step->aclrDbc[0];
    result->aclrDbc[1] = step->aclrDbc[1];
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
