#include "bench/nsft/lte_2ulcca.h"

#include <cmath>
#include <cstring>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/lte_pusch_v2.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

// The nominal spacing of the pair (PCC, SCC bandwidth index).
std::optional<int> SpacingOf(std::uint32_t pcc, std::uint32_t scc) {
    if (pcc == 5 && scc == 5) {
        return 198;
    }
    if (pcc == 5 && scc == 4) {
        return 171;
    }
    if (pcc == 5 && scc == 2) {
        return 117;
    }
    if (pcc == 4 && scc == 4) {
        return 150;
    }
    return std::nullopt;
}

Q::LteTraditionalTxNsftRequest StepOf(const Q::ErfTxPuschCarrierEntry& carrier,
                                      std::uint16_t afcDac, std::uint16_t ulFrequency) {
    Q::LteTraditionalTxNsftRequest step{};
    step.band = carrier.band;
    step.duplexMode = carrier.duplexMode;
    step.tddConfig = carrier.tddConfig;
    step.tddSpecialSubframeConfig = carrier.tddSfConfig;
    step.ulFrequency = ulFrequency;
    step.cellId = carrier.cellId;
    step.afcDac = static_cast<std::int16_t>(afcDac);
    step.ulBandwidth = carrier.bandwidth;
    step.rbOffset = carrier.vrbStart;
    step.rbLength = carrier.vrbLength;
    step.mcs = carrier.mcsMode;
    step.txPower = carrier.txPowerValue;
    step.txPowerMode = carrier.txPowerMode;
    step.dlFrequency = carrier.dlFrequency;
    return step;
}

std::optional<double> ToneOutputDbm(int handle) {
    const auto tone = LteTxState::Instance().Phones().Get(handle).tone;
    return tone ? std::optional<double>(tone->outputDbm) : std::nullopt;
}

}  // namespace

Q::QUOR_RESULT StartLte2UlCcaPusch(Bench& bench, int handle, const Q::ErfTxPusch2UlRequest& request,
                                   unsigned int& status) {
    status = 0;
    const Q::ErfTxPuschCarrierEntry& pcc = request.carriers[0];
    const Q::ErfTxPuschCarrierEntry& scc = request.carriers[1];
    if (request.ulCCNum != 2 || pcc.band != scc.band || !LteRbCount(pcc.bandwidth) ||
        !LteRbCount(scc.bandwidth)) {
        return kQuorInvalidArgument;
    }
    StopLte2UlCca(handle);
    if (pcc.dlFrequency != 0) {
        const std::uint32_t sync =
            LtePuschSyncStatus(bench, handle, pcc.band, pcc.dlFrequency, pcc.bandwidth);
        if (sync != 0) {
            status = sync;
            return kQuorNoDownlink;
        }
    }
    LteTwoCarrierOnAir air;
    air.band = pcc.band;
    air.pccUlFrequency = pcc.ulFrequency;
    air.sccUlFrequency =
        static_cast<std::uint16_t>(scc.ulFrequency + nsft::Faults(handle).lteSccOffset100Khz);
    // The secondary carrier first: the tone left on air is the primary's, whose quality the
    // instrument reads.
    if (scc.vrbLength > 0) {
        if (!StartNsftTxStep(bench, handle, StepOf(scc, request.afcdac, air.sccUlFrequency),
                             scc.txRoute)) {
            return kQuorOk;  // no Tx route there: nothing goes on air
        }
        air.sccOutputDbm = ToneOutputDbm(handle);
    }
    if (!StartNsftTxStep(bench, handle, StepOf(pcc, request.afcdac, pcc.ulFrequency),
                         pcc.txRoute)) {
        return kQuorOk;
    }
    air.pccOutputDbm = ToneOutputDbm(handle).value_or(kSilentDbm);
    NsftState::Instance().Phones().Update(handle,
                                          [&](NsftPhone& phone) { phone.lteTwoCarriers = air; });
    return kQuorOk;
}

bool IsLte2UlCcaV5Pusch(const Q::ErfTxPuschV5Req& request) {
    // The heater's two-carrier form marks each carrier on at byte 22 of its block; the
    // two-uplink CA form has no such byte there.
    return request.enable == 2 && request.on != 1;
}

Q::QUOR_RESULT StartLte2UlCcaV5Pusch(Bench& bench, int handle, const Q::ErfTxPuschV5Req& request) {
    std::array<std::uint8_t, 84> bytes{};
    std::memcpy(bytes.data(), &request, bytes.size());
    NsftState::Instance().Phones().Update(
        handle, [&](NsftPhone& phone) { phone.lteTwoCarrierV5Request = bytes; });
    const auto v5 = Q::SameBytesAs<Q::ErfTxPusch2UlV5Request>(request);
    Q::ErfTxPusch2UlRequest same{};
    same.ulCCNum = v5.command;
    same.afcdac = v5.headerValue;
    for (std::size_t k = 0; k < 2; ++k) {
        const Q::ErfTxPuschV5CarrierBlock& from = v5.carriers[k];
        Q::ErfTxPuschCarrierEntry& to = same.carriers[k];
        to.band = from.band;
        to.duplexMode = from.duplexMode;
        to.tddConfig = from.tddConfig;
        to.tddSfConfig = from.tddSfConfig;
        to.ulFrequency = from.ulFrequency;
        to.cellId = from.cellId;
        to.bandwidth = from.bandwidth;
        to.vrbStart = from.vrbStart;
        to.vrbLength = from.vrbLength;
        to.mcsMode = from.mcsMode;
        to.txPowerValue = from.txPowerValue;
        to.txRoute = from.txRoute;
        to.carrierSearchEnable = from.carrierSearchEnable;
        to.dlFrequency = from.dlFrequency;
    }
    unsigned int status = 0;
    return StartLte2UlCcaPusch(bench, handle, same, status);
}

void StopLte2UlCca(int handle) {
    NsftState::Instance().Phones().Update(handle,
                                          [](NsftPhone& phone) { phone.lteTwoCarriers.reset(); });
}

int FetchLte2UlCca(Bench& bench, int handle, const Q::Lte2UlCcaMeasureCmd& measure,
                   Q::Lte2UlCcaInstResult& result) {
    const NsftInstrument instrument = NsftState::Instance().Instruments().Get(handle);
    const NsftPhone held = NsftState::Instance().Phones().Get(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    const auto tone = LteTxState::Instance().Phones().Get(handle).tone;
    if (!instrument.twoUlPreSetting || !held.lteTwoCarriers || !held.txStep || !tone ||
        phone == nullptr || !phone->Rf().transmitting) {
        return kTwoUlNothingMeasured;
    }
    const Q::Lte2UlCcaPreSetting& setting = *instrument.twoUlPreSetting;
    const LteTwoCarrierOnAir& air = *held.lteTwoCarriers;
    const auto spacing = SpacingOf(setting.pccBandwidth, setting.sccBandwidth);
    if (!spacing || air.band != setting.band || air.pccUlFrequency != setting.pccUlFrequency ||
        tone->ulFrequency != air.pccUlFrequency || measure.band != setting.band) {
        return kTwoUlNothingMeasured;
    }
    // A secondary carrier on air must sit where the pair puts it.
    if (air.sccOutputDbm && (air.sccUlFrequency != setting.pccUlFrequency + *spacing ||
                             air.sccUlFrequency != setting.sccUlFrequency)) {
        return kTwoUlNothingMeasured;
    }
    const auto pcc = MeasureNsftOnAir(bench, handle, NsftOnAir{*held.txStep, *tone});
    if (!pcc) {
        return kTwoUlNothingMeasured;
    }
    if ((measure.mask & Q::kLte2UlCcaMeasurePower) != 0) {
        // The link and noise the primary carrier met apply to the secondary beside it.
        double linearMw = std::pow(10.0, pcc->powerDbm / 10.0);
        if (air.sccOutputDbm) {
            linearMw +=
                std::pow(10.0, (*air.sccOutputDbm + (pcc->powerDbm - air.pccOutputDbm)) / 10.0);
        }
        result.txPowerDbm = 10.0 * std::log10(linearMw);
    }
    if ((measure.mask & Q::kLte2UlCcaMeasureModulation) != 0) {
        result.modulation = pcc->modulation;
    }
    if ((measure.mask & Q::kLte2UlCcaMeasureAclr) != 0) {
        result.aclr = pcc->aclr;
    }
    if ((measure.mask & Q::kLte2UlCcaMeasureSem) != 0) {
        result.sem = pcc->sem;
    }
    return 0;
}

}  // namespace quorsim
