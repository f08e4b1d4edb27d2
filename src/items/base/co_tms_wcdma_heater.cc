#include "items/base/co_tms_wcdma_heater.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_wcdma_caldata_records.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kLongTimeoutMs = 10000;
constexpr size_t kWcdmaStopConfirmBytes = 3452;
constexpr uint32_t kWcdmaStopSettleMs = 80;
// The WCDMA capability: the CAP ID command (capability word bit 5) and the low-power
// calibration item (bit 0 valid, the interface version from bit 2).
constexpr uint32_t kWcdmaCapabilityCapIdBit = 1u << 5;
constexpr size_t kWcdmaCalItemLowPowerCal = 17;  // byte 108 of the record

}  // namespace

bool IsCoTmsWcdmaHeaterBandSupported(IItemHandle& owner, uint16_t band) {
    // The band bit is 1 << (band - 1): band 0 or above 32 is no band of the phone's word.
    if (band < 1 || band > 32) {
        return false;
    }
    const uint32_t index = band - 1u;
    const IWcdmaCapabilityInterface wcdma(&owner, true);
    return (wcdma.WcdmaCapability().bandSupport & WcdmaBandBit(index) & (1u << index)) != 0;
}

void CoTmsWcdmaHeater::Prepare(IItemHandle& owner, const CheckedCalls& calls, uint32_t handleId,
                               uint8_t generation, uint16_t band, double powerDbm, uint16_t afcDac,
                               uint32_t capId) {
    const int handle = static_cast<int>(handleId);
    const IWcdmaCapabilityInterface wcdma(&owner, true);
    const S_WCDMA_UE_CAPABILITY& capability = wcdma.WcdmaCapability();
    if ((capability.calibrationItems[kWcdmaCalItemApcExtend] & 1u) != 0) {
        const uint32_t lowPower = capability.calibrationItems[kWcdmaCalItemLowPowerCal];
        if ((lowPower & 1u) != 0 && (lowPower & ~3u) == 4u) {
            const WcdmaLowPowerCalV3Request request{3, 0};
            calls.QUOR_3Grf_LowPowerCalV3_r(handle, kLongTimeoutMs, &request);
        } else {
            const WcdmaTxFixGainRequest request{3};
            calls.QUOR_3Grf_TxDpchFixGain_r(handle, kLongTimeoutMs, &request);
        }
    }
    if ((capability.capability & kWcdmaCapabilityCapIdBit) != 0) {
        calls.QUOR_3Grf_SetCapId_r(handle, kLongTimeoutMs, capId);
    }
    const S_BAND_RANGE_T range = GetWcdmaBandFrequencyInfo(IWcdma3gppInterface(), band, false);
    auto request = std::make_unique<WcdmaTxDpchRequest>();
    *request = WcdmaTxDpchRequest{};
    request->uarfcn = static_cast<uint16_t>((range.low + range.high) / 2.0);
    request->one = 1;
    request->afcDac = afcDac;
    request->eight = 8;
    request->fifteen = 15;
    request->band = static_cast<uint8_t>(band);
    request->reserved4[0] = 1;  // byte 24
    m_v7 = generation >= 5;
    if (m_v7) {
        // Only the V7 request carries the power, in whole dBm.
        request->tpcIndex = static_cast<uint16_t>(static_cast<int16_t>(powerDbm));
    }
    m_request = std::move(request);
}

void CoTmsWcdmaHeater::Start(uint32_t handleId, CQuorErrorStatus& status, const char* lineCommand) {
    const int handle = static_cast<int>(handleId);
    const char* command = m_v7 ? "QUOR_3Grf_TxDpchV7_r" : "QUOR_3Grf_TxDpch_r";
    int32_t answer = 0;
    uint8_t confirmed = 0;
    if (m_v7) {
        auto confirm = std::make_unique<WcdmaTxDpchV7Cnf>();
        *confirm = WcdmaTxDpchV7Cnf{};
        // Handed back: the transmission fails on its answer or on the confirm's status, judged
        // together below.
        answer = ReturnedCalls().QUOR_3Grf_TxDpchV7_r(handle, kLongTimeoutMs, m_request.get(),
                                                      confirm.get());
        confirmed = confirm->status;
    } else {
        AnsweredCalls([handleId](int32_t) {
            LogFatal(handleId, "Init WCDMA UBIN mode failed");
        }).QUOR_3Grf_UbinModeSetup_r(handle, kCommandTimeoutMs, 1);
        WcdmaTxDpchConfirm confirm{};
        // Handed back: the transmission fails on its answer or on the confirm's status, judged
        // together below.
        answer =
            ReturnedCalls().QUOR_3Grf_TxDpch_r(handle, kLongTimeoutMs, m_request.get(), &confirm);
        confirmed = confirm.ok;
    }
    if (answer != 0 || confirmed == 0) {
        LogError(handleId, "%s (%d) %s, Status Code = %d.(Success status code = 1)",
                 lineCommand != nullptr ? lineCommand : command, answer, TargetErrorText(answer),
                 confirmed);
        status.SetError(4001, ErrorDetailCommand(command, answer).c_str());
        throw status;
    }
}

void CoTmsWcdmaHeater::Stop(const CheckedCalls& calls, uint32_t handleId) {
    const int handle = static_cast<int>(handleId);
    AnsweredCalls([handleId](int32_t) {
        LogFatal(handleId, "Deinit WCDMA UBIN mode failed");
    }).QUOR_3Grf_UbinModeSetup_r(handle, kCommandTimeoutMs, 0);
    uint8_t confirm[kWcdmaStopConfirmBytes] = {};
    calls.QUOR_3Grf_TestStop_r(handle, kCommandTimeoutMs, confirm, sizeof confirm);
    PauseMilliseconds(kWcdmaStopSettleMs);
}

}  // namespace QUORCalibrationLibrary
