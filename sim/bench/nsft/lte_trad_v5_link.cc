#include "bench/nsft/lte_trad_v5_link.h"

#include <cstring>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/lte_pusch_v2.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "quorsim/capability.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr std::uint16_t kHeaderValue = 4096;
constexpr std::uint8_t kRouteBit = 0x1, kPowerBit = 0x2, kAllocationBit = 0x4;
constexpr std::size_t kMmrfItemAfcNvram = 14;  // support_mmrf_afc_nvram

Q::LteTxPuschV5Form FormOf(const Q::ErfTxPuschV5Req& request) {
    static_assert(sizeof(Q::LteTxPuschV5Form) == sizeof(Q::ErfTxPuschV5Req),
                  "one command, one size");
    Q::LteTxPuschV5Form form{};
    std::memcpy(&form, &request, sizeof form);
    return form;
}

}  // namespace

int HeldCrystalDac(const SimulatedPhone& phone, int handle) {
    const capability::CapabilityProfile profile = capability::Profile(handle);
    if ((profile.mmrf[capability::kMmrfFirstItem + kMmrfItemAfcNvram] & 1u) != 0) {
        return static_cast<int>(profile.afcSetting[0] & 0xFFFFu);
    }
    return static_cast<int>(phone.LteAfcSetting().initDac);
}

bool IsLteTradV5Pusch(const Q::ErfTxPuschV5Req& request) {
    const Q::LteTxPuschV5Form form = FormOf(request);
    return form.command == 1 && form.headerValue == kHeaderValue && form.headerFlag == 1 &&
           form.carriers[0].enableCsr == 1;
}

int StartLteTradV5Pusch(Bench& bench, int handle, const Q::ErfTxPuschV5Req& request,
                        unsigned char& status) {
    return StartLteTradCarrier(bench, handle, FormOf(request).carriers[0], false, true, status);
}

int StartLteTradCarrier(Bench& bench, int handle, const Q::LteTxPuschV5CarrierBlock& c,
                        bool offsetFirst, bool sync, unsigned char& status) {
    status = 0;
    if (!LteRbCount(c.bandwidth) || c.ulFrequency == 0 || c.dlFrequency == 0) {
        return kQuorInvalidArgument;
    }
    if (sync) {
        const std::uint32_t heard =
            LtePuschSyncStatus(bench, handle, c.band, c.dlFrequency, c.bandwidth);
        if (heard != 0) {
            status = static_cast<unsigned char>(heard);
            return kQuorNoDownlink;
        }
    }
    Q::LteTraditionalTxNsftRequest step{};
    step.band = c.band;
    step.duplexMode = c.duplexMode;
    step.tddConfig = c.tddConfig;
    step.tddSpecialSubframeConfig = c.tddSfConfig;
    step.ulFrequency = c.ulFrequency;
    step.cellId = c.cellId;
    step.ulBandwidth = c.bandwidth;
    step.rbOffset = offsetFirst ? c.rbCount : c.rbStart;
    step.rbLength = offsetFirst ? c.rbStart : c.rbCount;
    step.mcs = c.mcs;
    step.txPower = c.powerX256;
    step.dlFrequency = c.dlFrequency;
    if (const SimulatedPhone* phone = bench.Phone(handle)) {
        step.afcDac = static_cast<std::int16_t>(HeldCrystalDac(*phone, handle));
    }
    return StartNsftTxStep(bench, handle, step, c.route) ? kQuorOk : kQuorInvalidArgument;
}

int UpdateLteTradStep(
    Bench& bench, int handle, std::uint8_t mask, std::uint8_t known,
    const std::function<void(Q::LteTraditionalTxNsftRequest& step, std::uint16_t& route)>& apply) {
    const auto held = NsftState::Instance().Phones().Get(handle).txStep;
    const auto tone = LteTxState::Instance().Phones().Get(handle).tone;
    const SimulatedPhone* phone = bench.Phone(handle);
    // Nothing to re-configure unless a step is on air.
    if (!held || !tone || phone == nullptr || !phone->Rf().transmitting || (mask & ~known) != 0 ||
        mask == 0) {
        return kQuorInvalidArgument;
    }
    Q::LteTraditionalTxNsftRequest step = *held;
    std::uint16_t route = tone->route;
    apply(step, route);
    return StartNsftTxStep(bench, handle, step, route) ? kQuorOk : kQuorInvalidArgument;
}

void ApplyRouteAndPower(std::uint8_t mask, std::uint16_t newRoute, std::int16_t powerX256,
                        Q::LteTraditionalTxNsftRequest& step, std::uint16_t& route) {
    if ((mask & kRouteBit) != 0) {
        route = newRoute;
    }
    if ((mask & kPowerBit) != 0) {
        step.txPower = powerX256;
    }
}

int UpdateLteTradV5Tx(Bench& bench, int handle, const Q::ErfTxCfgUpdateReq& update) {
    return UpdateLteTradStep(
        bench, handle, update.changeMask, kRouteBit | kPowerBit | kAllocationBit,
        [&](Q::LteTraditionalTxNsftRequest& step, std::uint16_t& route) {
            ApplyRouteAndPower(update.changeMask, update.route, update.powerX256, step, route);
            if ((update.changeMask & kAllocationBit) != 0) {
                step.rbLength = update.rbCount;
                step.rbOffset = update.rbStart;
            }
        });
}

}  // namespace quorsim
