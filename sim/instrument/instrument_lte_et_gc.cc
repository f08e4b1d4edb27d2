// Instrument library stand-in: the LTE ET gain-compression measurement of the ET V5 GC search
// (band presetting, the set-up of one step, the EVM step's Tx setting, the step's result),
// read from the phone's PA model as every ET measurement is (instrument_et_tx_step.h). The ACLR
// step gives the Tx power and the E-UTRA, UTRA1 and UTRA2 ACLRs, the SEM step the margins to
// the mask of areas 0-3 (measured level less mask, dB: above 0 is over the mask; lower area i is
// the left segment i, upper area i the right one), the EVM step the RMS EVM of carrier 0, which the
// EVM step's PUSCH sends alone. A set-up on another band than the presetting's, a fetch of another
// kind than the set-up's, or carriers the phone does not send where the set-up names them find
// no signal.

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

namespace {

// The carrier identifier the instrument listens on for the EVM step's PCC.
constexpr unsigned char kEvmCarrierId = 0;

bool KnownKind(std::uint16_t kind) {
    return kind == kLteEtGcKindAclr || kind == kLteEtGcKindSem || kind == kLteEtGcKindEvm;
}

}  // namespace

extern "C" {

int VANTIX_LTE_ET_GC_PreSetting_r(int handleId, const S_LTE_ET_GC_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%u cca=%u semEvm=%u", setting->band, setting->cca,
                                 setting->semAndEvm);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->band == 0 || setting->cca > 1 || setting->semAndEvm > 1) {
        return EtMeasurementFailed(handleId, "LTE ET GC presetting of no band");
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.ltePresetBand = setting->band;
        phone.gcStepSetup.reset();
    });
    return 0;
}

int VANTIX_LTE_ET_GC_Initiate_r(int handleId, const S_LTE_ET_LAB_TUNING_SETUP* setup) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, setup != nullptr ? LabTuningSetupFields(*setup) : "")) {
        return *early;
    }
    if (setup == nullptr || !KnownKind(setup->kind) || setup->point.carriers < 1 ||
        setup->point.carriers > 2 || setup->point.bandwidthIndex[0] > 5 ||
        setup->point.bandwidthIndex[1] > 5) {
        return EtMeasurementFailed(handleId, "LTE ET GC set-up of no measurement");
    }
    int answer = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        if (phone.ltePresetBand && *phone.ltePresetBand != setup->point.band) {
            answer = EtMeasurementFailed(handleId, "LTE ET GC set-up on a band not preset");
            return;
        }
        phone.gcStepSetup = *setup;
    });
    return answer;
}

int VANTIX_LTE_ET_GC_TxSetting_r(int handleId, const S_LTE_ET_GC_TX_SETTING* setting,
                                 unsigned char* carrierId) {
    quorsim::ClearOutputs(carrierId);
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%u bw=%u", setting->band, setting->bandwidthCode);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || carrierId == nullptr || setting->band == 0 ||
        setting->bandwidthCode > 5 || setting->zero != 0) {
        return EtMeasurementFailed(handleId, "LTE ET GC Tx setting of no carrier");
    }
    *carrierId = kEvmCarrierId;
    return 0;
}

int VANTIX_LTE_ET_GC_FetchResult_r(int handleId, const S_LTE_ET_LAB_TUNING_SETUP* setup,
                                   S_LTE_ET_GC_RESULT* result) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, setup != nullptr ? quorsim::Format("kind=%u", setup->kind) : "")) {
        return *early;
    }
    if (result == nullptr || setup == nullptr) {
        return EtMeasurementFailed(handleId, "no result record");
    }
    std::optional<S_LTE_ET_LAB_TUNING_SETUP> held;
    etdpd::Transmission tx;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        held = phone.gcStepSetup;
        tx = phone.tx;
    });
    if (!held || held->kind != setup->kind) {
        return EtMeasurementFailed(handleId, "LTE ET GC fetch without its set-up");
    }
    // The EVM step demodulates carrier 0 alone.
    S_LTE_ET_LAB_MEASURE point = held->point;
    const bool evm = held->kind == kLteEtGcKindEvm;
    if (evm) {
        point.carriers = 1;
    }
    if (!SendsWhatIsSetUp(tx, point)) {
        return EtMeasurementFailed(handleId, "LTE ET GC fetch: no signal at the set-up");
    }
    const std::uint8_t signal = point.carriers == 2 && point.rbs[1] > 0 ? 2 : 1;
    const std::optional<TxStep> step =
        MeasureTxStep(handleId, etdpd::EtRat::kLte, point.band, 1, signal);
    if (!step) {
        return EtMeasurementFailed(handleId, "LTE ET GC fetch: no signal");
    }
    if (held->kind == kLteEtGcKindAclr) {
        // The whole ACLR set as doubles [0] to [6]: the Tx power, then the E-UTRA, UTRA1 and
        // UTRA2 pairs (lower, upper).
        result->evmRmsPct = step->powerDbm;
        result->aclrDbc[0] = step->aclrDbc[0];
        result->aclrDbc[1] = step->aclrDbc[1];
        for (int k = 0; k < 4; ++k) {
            result->reserved[k] = step->aclrDbc[2 + k];
        }
    } else if (held->kind == kLteEtGcKindSem) {
        for (int area = 0; area < kLteEtGcSemAreas; ++area) {
            result->semLowerMarginDb[area] = step->semMarginDb[area];
            result->semUpperMarginDb[area] = step->semMarginDb[kLteEtGcSemAreas + area];
        }
    } else {
        result->evmRmsPct = step->evmPct;
    }
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
