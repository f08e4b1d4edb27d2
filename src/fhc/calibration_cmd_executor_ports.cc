// The round executor's instrument connections: the Tx port and the Rx ports of an antenna
// iteration with their cable losses, and the loss averaged over all carkits of the round.

#include <algorithm>

#include "fhc/calibration_cmd_executor.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSwitchPortAndConfigLoss[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::SwitchPortAndConfigLoss";
constexpr const char kConfigAllCarkitAveLoss[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::ConfigAllCarkitAveLoss";
constexpr const char kGetValidCarkitIndex[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::GetValidCarkitIndex";
constexpr const char kGetValidInstrumentRfPort[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::GetValidInstrumentRfPort";
constexpr const char kSeparatePortV8[] =
    "QUORCalibrationLibrary::CCalibrationCmdExecutor::SeparatePortV8";
constexpr uint32_t kMaxSharingDuts = 32;
constexpr uint32_t kMaxAntennaIterations = 8;

bool Bypassed(const FhcRoundContext& context, uint8_t carkit) {
    return std::find(context.bypassedCarkits.begin(), context.bypassedCarkits.end(), carkit) !=
           context.bypassedCarkits.end();
}

}  // namespace

void CCalibrationCmdExecutor::ConfigLossOfCarkit(uint16_t band, int8_t carkit, uint8_t direction) {
    // A failed carkit-mode query fails the step: read as no, it would compensate by band.
    if (m_pRfPortHandle->IsCarkitMode()) {
        m_pRfPortHandle->ConfigCableLossByCarkit(carkit, direction, false);
    } else {
        m_pRfPortHandle->ConfigCableLossByBand(band, direction, 0, 0);
    }
}

void CCalibrationCmdExecutor::SwitchPortAndConfigLoss(const FhcRoundContext& context,
                                                      uint32_t antIterIdx, uint16_t band,
                                                      bool configureLosses) {
    if (context.isRxTriggerMode == 0) {
        Log(m_handleId, "[Instrument configure TX port start]");
        if (context.txCarkits.empty()) {
            LogError(m_handleId, "%s() txCarkit is empty, failed to switch TX port",
                     kSwitchPortAndConfigLoss);
            Raise(3000, kSwitchPortAndConfigLoss);
        }
        const uint8_t txCarkit = context.txCarkits[0];
        if (txCarkit == kNoRoundCarkit) {
            LogError(m_handleId, "%s() txCarkit is %d, failed to switch TX port",
                     kSwitchPortAndConfigLoss, txCarkit);
            Raise(3000, kSwitchPortAndConfigLoss);
        }
        LogNoHeader(m_handleId, "[Switch Instrument TX Port]");
        m_pRfPortHandle->SwitchTxPort(band, static_cast<int8_t>(txCarkit));
        if (configureLosses) {
            LogNoHeader(m_handleId, "[Config Instrument TX loss]");
            Log(m_handleId, "Config TX cable loss of bandNo = %u", band);
            ConfigLossOfCarkit(band, static_cast<int8_t>(txCarkit), 0);
        }
        Log(m_handleId, "[Instrument configure TX port end]");
    }
    Log(m_handleId, "[Instrument configure RX port start]");
    const std::vector<uint8_t>& rx = context.rxCarkits;
    if (rx.empty()) {
        Log(m_handleId, "rxCarkit is empty. No switch RX port.");
    } else {
        if (rx.size() < antIterIdx + 1u || rx.size() < 2) {
            LogError(m_handleId, "%s() rxCarkit count = %d, antIterIdx = %d, failed",
                     kSwitchPortAndConfigLoss, static_cast<int>(rx.size()),
                     static_cast<int>(antIterIdx));
            Raise(3000, kSwitchPortAndConfigLoss);
        }
        if (context.isSeparateRXD != 0) {
            const uint8_t carkit = rx[antIterIdx];
            if (carkit == kNoRoundCarkit) {
                Log(m_handleId, "%s() rxCarkitIdx = %d, No switch RX port.",
                    kSwitchPortAndConfigLoss, carkit);
            } else {
                LogNoHeader(m_handleId, "[Switch Instrument RX Port]");
                m_pRfPortHandle->SwitchRxPort(band, static_cast<int8_t>(carkit), false);
                if (configureLosses) {
                    LogNoHeader(m_handleId, "[Config Instrument RX loss]");
                    Log(m_handleId, "Config RX cable loss of bandNo = %u", band);
                    ConfigLossOfCarkit(band, static_cast<int8_t>(carkit), 1);
                }
            }
        } else if (context.m_isMultiDutMode != 0) {
            LogNoHeader(m_handleId, "[Switch Instrument RX Port (Multi DUTs)]");
            Log(m_handleId, "Switch multiple RX ports, bandNo = %u", band);
            const int8_t main = Bypassed(context, rx[0]) ? kNoCarkit : static_cast<int8_t>(rx[0]);
            const int8_t diversity =
                Bypassed(context, rx[1]) ? kNoCarkit : static_cast<int8_t>(rx[1]);
            m_pRfPortHandle->SwitchRxPortBroadcastForMultiDutsContext(band, main, diversity);
        } else {
            LogNoHeader(m_handleId, "[Switch Instrument RX Port]");
            Log(m_handleId, "Switch multiple RX ports, bandNo = %u", band);
            CarkitList carkits{};
            GetValidCarkitIndex(rx, &carkits);
            RfPortList ports{};
            GetValidInstrumentRfPort(band, carkits, &ports);
            m_pRfPortHandle->SwitchMultiRxPortsWithCallback(ports, static_cast<int8_t>(rx[0]),
                                                            static_cast<int8_t>(rx[1]));
            if (configureLosses) {
                LogNoHeader(m_handleId, "[Config Instrument RX loss]");
                Log(m_handleId, "Config multiple RX cable loss, bandNo = %u", band);
                m_pRfPortHandle->ConfigRxBroadcastCableLoss(band, carkits);
            }
        }
    }
    Log(m_handleId, "[Instrument configure RX port end]");
}

void CCalibrationCmdExecutor::GetValidCarkitIndex(const std::vector<uint8_t>& carkits,
                                                  CarkitList* list) {
    *list = CarkitList{};
    const size_t count = std::min<size_t>(carkits.size(), kCarkitListCapacity);
    for (size_t i = 0; i < count; ++i) {
        if (carkits[i] == kNoRoundCarkit) {
            continue;
        }
        list->carkit[list->enableCarkitCount] = carkits[i];
        Log(m_handleId, "%s() enableCarkitList.carkit[%d] = %d", kGetValidCarkitIndex,
            list->enableCarkitCount, carkits[i]);
        ++list->enableCarkitCount;
    }
    Log(m_handleId, "%s() enableCarkitList.enableCarkitCount = %d", kGetValidCarkitIndex,
        list->enableCarkitCount);
}

void CCalibrationCmdExecutor::GetValidInstrumentRfPort(uint16_t band, const CarkitList& carkits,
                                                       RfPortList* ports) {
    *ports = RfPortList{};
    for (uint8_t i = 0; i < carkits.enableCarkitCount && i < kRfPortListCapacity; ++i) {
        // The port handler asks the RAT's port call and refuses a port it does not answer.
        ports->rfPort[i] = m_pRfPortHandle->GetRfPort(m_handleId, band, RF_PORT_TYPE_RX,
                                                      static_cast<int8_t>(carkits.carkit[i]));
        Log(m_handleId, "%s() rfPortList.rfPort[%d] = %d", kGetValidInstrumentRfPort, i,
            ports->rfPort[i]);
        ++ports->enablePortCount;
    }
    Log(m_handleId, "%s() rfPortList.enablePortCount = %d", kGetValidInstrumentRfPort,
        ports->enablePortCount);
}

void CCalibrationCmdExecutor::ConfigAllCarkitAveLoss(const FhcRoundContext& context,
                                                     uint16_t band) {
    Log(m_handleId, "%s()", kConfigAllCarkitAveLoss);
    LogNoHeader(m_handleId, "[Config All Carkit Average Loss]");
    Log(m_handleId, "[Instrument configure loss start]");
    const auto build = [&](const std::vector<uint8_t>& carkits, const char* added,
                           const char* tooMany, CarkitList* list) {
        *list = CarkitList{};
        for (const uint8_t carkit : carkits) {
            if (carkit == kNoRoundCarkit) {
                continue;
            }
            if (list->enableCarkitCount >= kCarkitListCapacity) {
                LogError(m_handleId, tooMany, kConfigAllCarkitAveLoss, list->enableCarkitCount,
                         static_cast<int>(kCarkitListCapacity));
                Raise(3000, kConfigAllCarkitAveLoss);
            }
            list->carkit[list->enableCarkitCount] = carkit;
            Log(m_handleId, added, list->enableCarkitCount, carkit);
            ++list->enableCarkitCount;
        }
    };
    CarkitList tx{};
    CarkitList rx{};
    build(context.txCarkits, "[TX] txMultipleCarkit.carkit[%d] = %d",
          "%s() txMultipleCarkit.enableCarkitCount = %d >= %d, not supported.", &tx);
    build(context.rxCarkits, "[RX] rxMultipleCarkit.carkit[%d] = %d",
          "%s() rxMultipleCarkit.enableCarkitCount = %d >= %d, not supported.", &rx);
    if (context.isRxTriggerMode != 0) {
        // One downlink serves every DUT of the instrument: the averaged loss is applied once
        // for each of them.
        uint32_t handles[kMaxSharingDuts] = {};
        uint32_t count = 0;
        StatusCallFailure failure(m_handleId, *m_pStatus);
        CheckedCalls(failure).VANTIX_Common_GetMultiDutsContext_r(static_cast<int>(m_handleId),
                                                                  handles, kMaxSharingDuts, &count);
        for (uint32_t i = 0; i < std::min(count, kMaxSharingDuts); ++i) {
            Log(m_handleId, "Config cable loss for quorHandle:%u", handles[i]);
            if (handles[i] != m_handleId) {
                Log(m_handleId,
                    "Not the quorHandle of current log. Please refer to the log of quorHandle:%u",
                    handles[i]);
            }
            m_pRfPortHandle->ConfigMultiCarkitAvgCableLoss(band, tx, rx, 1);
        }
    } else {
        m_pRfPortHandle->ConfigMultiCarkitAvgCableLoss(band, tx, rx, 1);
    }
    Log(m_handleId, "[Instrument configure loss end]");
}

void CCalibrationCmdExecutor::SeparatePortV8(uint32_t antIterIdx, FhcInstruction* instruction) {
    if (antIterIdx >= kMaxAntennaIterations) {
        LogError(m_handleId, "%s() failed. antIterIdx=%d", kSeparatePortV8,
                 static_cast<int>(antIterIdx));
        Raise(3000, ErrorDetailIndexOutOfRange("antIterIdx"));
    }
    for (int32_t i = 0; i < instruction->stepCount; ++i) {
        FhcInstrumentStep& step = instruction->steps[i];
        if (step.type != kFhcStepRx) {
            continue;
        }
        step.rx.port[0] = step.rx.port[antIterIdx];
        step.rx.portCount = 1;
        Log(m_handleId, "SeparatePortV8, rxRfPort[0]=%d", step.rx.port[0]);
    }
}

}  // namespace QUORCalibrationLibrary
