#include "nsft/lte_sfft/lte_sfft_dut_request.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/status/quor_status.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte_nr/lte_nr_list_mode_rows.h"
#include "nsft/lte_nr/lte_nr_request_print.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
constexpr int16_t kDummyTxPower = 5120;  // 20 dBm in 1/256 dB
constexpr uint8_t kDummyRbLength = 25;
constexpr uint8_t kCarkitNone = 255;
constexpr int32_t kOneToneOffsetKhz = 600;
constexpr uint16_t kFourToneDumpUs = 1000;

const LteSfftSubActionRow kRows[] = {
    {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, kSfftListSyncTx, 92, "LTE_SFFT_List_TX_PUSCH_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, kSfftListSyncTx, 92, "LTE_SFFT_List_TX_PUSCH_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, kSfftListNoSyncTx, 84, "LTE_SFFT_List_TX_NO_SYNC_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, kSfftListTxUpdate, 12,
     "LTE_SFFT_List_TX_UPDATE_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, kSfftListTxFetch, 4, "LTE_SFFT_List_TX_FETCH_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, kSfftListRxRssi, 28, "LTE_SFFT_List_RX_RSSI_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, kSfftListRxUpdate, 8,
     "LTE_SFFT_List_RX_UPDATE_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, kSfftListRxSensitivity, 20, "LTE_SFFT_List_RX_SNR_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, kSfftListDummy, 4, "LTE_SFFT_List_DUMMY_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, kSfftListDummy, 4, "LTE_SFFT_List_DUMMY_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, kSfftListDummy, 4, "LTE_SFFT_List_DUMMY_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, kSfftListDummy, 4,
     "LTE_SFFT_List_DUMMY_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, kSfftListTriggerByRx, 36,
     "LTE_SFFT_List_TRIGGER_BY_RX"},
    {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, kSfftListStop, 0, "LTE_SFFT_List_STOP_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER, kSfftListResetCounter, 0,
     "LTE_SFFT_List_RESET_COUNTER_ID"},
    {DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT, kSfftListGetRxResult, 0,
     "LTE_SFFT_List_GET_RX_RESULT_ID"},
};
const LteSfftSubActionRow kFourToneSensRow = {DUT_LIST_MODE_ACTION_TYPE_SEN_RX,
                                              kSfftListRxSensitivity4Tone, 48,
                                              "LTE_SFFT_List_RX_SNR_4_Tone_ID"};

bool IsTxSubAction(uint32_t type) {
    return type == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           type == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX ||
           type == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

const RxTestcase* RxCaseOf(const ListModeStepInfo& step) {
    return static_cast<const RxTestcase*>(step.testcase);
}

// Truncates a float time toward zero into the 16-bit unit field.
uint16_t Ms(double ms) {
    return static_cast<uint16_t>(std::clamp(std::trunc(ms), 0.0, 65535.0));
}
// Powers in the phone's 16-bit fields, cut toward zero; a power past a field (a route's
// maximum from the phone, a sensitivity downlink the settings take as any number) holds the
// field's end instead of converting out of range.
int16_t Quarter256(double dbm) {
    return CMmrfAdjustedTxPowerAgent::RequestTxPower(static_cast<float>(dbm));
}
int16_t Thirty2nds(double dbm) {
    return static_cast<int16_t>(std::clamp(std::trunc(dbm * 32.0), -32768.0, 32767.0));
}
uint8_t Clamped(uint16_t rbLength, uint8_t bandwidth) {
    return static_cast<uint8_t>(std::min<uint16_t>(rbLength, LteMaxRbOf(bandwidth)));
}

// Route memory of one command: the route-switch time and bitmap compare with it; the band of
// the latest four-tone search since the sequencer last restarted (0: none).
struct RouteMemory {
    uint32_t tx = 0, rx = 0;
    uint16_t sensBand = 0;
};

bool SameSensBand(const ListModeStepInfo& step, const RouteMemory& routes) {
    return routes.sensBand != 0 && step.testcase != nullptr &&
           step.testcase->bandNo == routes.sensBand;
}

float UnitTime(const ListModeTimingInfo& t, const ListModeStepInfo& step, RouteMemory& routes,
               bool fourTone) {
    const TxTestStepCfg* cfg = TxPowerStepOf(step);
    const uint32_t route = step.fr1Param.route;
    switch (step.actionType) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
            routes.tx = route;
            return cfg != nullptr ? cfg->txStartTime : 0.0f;
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE: {
            const float update = cfg != nullptr ? cfg->txUpdateTime : 0.0f;
            const bool moved = route != routes.tx;
            routes.tx = route;
            return moved ? update + t.routeSwitchTime : update;
        }
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            routes.rx = route;
            return t.rxRssiStartTime;
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE: {
            const bool moved = route != routes.rx;
            routes.rx = route;
            return moved ? t.rxRssiUpdateTime + t.routeSwitchTime : t.rxRssiUpdateTime;
        }
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
            if (fourTone && SameSensBand(step, routes)) {
                return t.rxSensWithoutFoeTime;
            }
            return LteNrFixedSubActionTime(t, step.actionType);
        default:
            return LteNrFixedSubActionTime(t, step.actionType);
    }
}

// What a sub-action leaves the memory with once its unit and record are written.
void Advance(const ListModeStepInfo& step, RouteMemory& routes, bool fourTone) {
    if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY) {
        routes.sensBand = 0;
    } else if (fourTone && step.actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX &&
               step.testcase != nullptr) {
        routes.sensBand = step.testcase->bandNo;
    }
}

void DuplexFields(bool fdd, uint8_t* duplex, uint8_t* tddConfig, uint8_t* tddSfConfig,
                  uint8_t tddConfigValue) {
    *duplex = fdd ? 1 : 0;
    *tddConfig = fdd ? 0 : tddConfigValue;
    *tddSfConfig = fdd ? 0 : 7;
}

template <class Record>
void Put(std::vector<uint8_t>* request, size_t at, const Record& record) {
    std::memcpy(request->data() + at, &record, sizeof record);
}

class RequestWriter {
  public:
    RequestWriter(TestFrameworkLogger& logger, const CommonTestInfo& info, TestSettings& settings,
                  bool fourTone)
        : m_logger(logger), m_info(info), m_settings(settings), m_fourTone(fourTone) {}

    bool Record(const ListModeCommand& command, size_t i, std::vector<uint8_t>* request, size_t at,
                const RouteMemory& routes) {
        const ListModeStepInfo& step = command.listModeStepInfoVec[i];
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
                return SyncTx(command, i, false, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
                return SyncTx(command, i, true, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
                return NoSyncTx(step, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
                return TxUpdate(step, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
                return TxFetch(step, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
                return RxRssi(step, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
                return RxUpdate(step, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                return m_fourTone
                           ? RxFourToneSensitivity(step, SameSensBand(step, routes), request, at)
                           : RxSensitivity(step, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
                return Bitmap(m_info.enableTriggerByRx == 1 ? 4u : 1u, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM:
                return Bitmap(64, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
                return Bitmap(256, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
                return Bitmap(1, request, at);
            case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
                return Trigger(step, request, at);
            default:
                return true;  // no record
        }
    }

  private:
    bool Fdd(uint16_t band) { return CLteUtilityClass(0, nullptr).GetDuplexModeFromBand(band); }

    bool PathBandFailed(const char* what, uint32_t route) {
        const std::string detail = std::string("Get ") + what + " test path band info failed(" +
                                   std::to_string(route) + ")";
        m_settings.nsftErrorStatus->SetError(4005, detail.c_str());
        m_logger.Log(kInfo, "%s() %s",
                     "QUORCalibrationLibrary::LteNsftSfftCommandGenerator::"
                     "GenerateDutCommandTxSync",
                     m_settings.nsftErrorStatus->GetStatusText());
        return false;
    }

    bool SyncTx(const ListModeCommand& command, size_t i, bool dummy, std::vector<uint8_t>* request,
                size_t at) {
        const ListModeStepInfo& step = command.listModeStepInfoVec[i];
        SfftSyncTxParam r{};
        r.ulCcNum = 1;
        r.forceMode = 1;
        r.ulFrequency = static_cast<uint16_t>(step.fr1Param.ulFrequency);
        r.ulBandwidth = step.bandwidth;
        r.amprEnabled = m_info.enableAmpr;
        r.txRoute = static_cast<uint16_t>(step.fr1Param.route);
        uint16_t band = 0;
        if (dummy) {
            const size_t next = i + 2;
            if (next >= command.listModeStepInfoVec.size()) {
                m_logger.Log(kFailLevel,
                             "[GenerateDutCommand] Fail to generate dummy Tx command, next rx "
                             "step index will be out of range -  Index:(%d), "
                             "NextRxStepIndex:(%d)",
                             static_cast<int>(i), static_cast<int>(next));
                return false;
            }
            band = lte_nr::GetTestPathBand(m_settings, r.txRoute, 0);
            if (band == 0) {
                return PathBandFailed("Tx", r.txRoute);
            }
            const ListModeStepInfo& rx = command.listModeStepInfoVec[next];
            r.vrbLength = kDummyRbLength;
            r.txPower = kDummyTxPower;
            r.syncRoute = static_cast<uint16_t>(rx.fr1Param.route);
            r.syncBand = static_cast<uint8_t>(rx.testcase != nullptr ? rx.testcase->bandNo : 0);
            r.syncFrequency = static_cast<uint16_t>(rx.fr1Param.dlFrequency);
            r.syncRxMask = rx.fr1Param.antennaMask;
        } else {
            const TxTestStepCfg* cfg = TxPowerStepOf(step);
            if (cfg == nullptr) {
                return false;
            }
            band = step.testcase->bandNo;
            r.vrbStart = static_cast<uint8_t>(cfg->rbOffset);
            r.vrbLength = Clamped(cfg->rbLength, step.bandwidth);
            r.mcsMode = cfg->mcsMode;
            r.txPower = Quarter256(LteSfftSentTxPower(m_logger, m_settings, step, *cfg));
            // Invalid markers: a failed sync query must not send route 0 and its car kits.
            uint16_t syncRoute = 0xFFFF;
            uint8_t rxm = kCarkitNone, rxd = kCarkitNone;
            if (!lte_nr::GetRxSyncRouteCarkit(m_logger, m_settings, r.txRoute, &syncRoute, &rxm,
                                              &rxd) ||
                syncRoute == 0xFFFF) {
                const std::string detail =
                    "Get Rx sync route failed(" + std::to_string(r.txRoute) + ")";
                m_settings.nsftErrorStatus->SetError(4005, detail.c_str());
                m_logger.Log(kFailLevel, "[GenerateDutCommandTxSync] %s",
                             m_settings.nsftErrorStatus->GetStatusText());
                return false;
            }
            const uint16_t syncBand = lte_nr::GetTestPathBand(m_settings, syncRoute, 1);
            if (syncBand == 0) {
                return PathBandFailed("Rx", syncRoute);
            }
            const std::vector<uint8_t>& bypassed = m_info.bypassedCarkits;
            auto passed = [&](uint8_t carkit) {
                return carkit != kCarkitNone &&
                       std::find(bypassed.begin(), bypassed.end(), carkit) == bypassed.end();
            };
            r.syncRoute = syncRoute;
            r.syncBand = static_cast<uint8_t>(syncBand);
            r.syncFrequency = static_cast<uint16_t>(step.fr1Param.dlFrequency);
            r.syncRxMask = static_cast<uint8_t>((passed(rxm) ? 1 : 0) | (passed(rxd) ? 2 : 0));
            if (r.syncRxMask == 0) {
                m_logger.Log(kFailLevel,
                             "[GenerateDutCommandTxSync] Both carkits of Rx sync route are "
                             "bypassed - Band:(%u), %s",
                             unsigned{syncBand},
                             lte_nr::GetTestPathText(m_settings, syncRoute, 1).c_str());
                return false;
            }
        }
        r.band = static_cast<uint8_t>(band);
        DuplexFields(Fdd(band), &r.duplexMode, &r.tddConfig, &r.tddSfConfig, 3);
        Put(request, at, r);
        return true;
    }

    bool NoSyncTx(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        const TxTestStepCfg* cfg = TxPowerStepOf(step);
        if (cfg == nullptr) {
            return false;
        }
        SfftNoSyncTxParam r{};
        r.ulCcNum = 1;
        r.afcDac = 4096;
        r.forceMode = 1;
        r.band = static_cast<uint8_t>(step.testcase->bandNo);
        DuplexFields(Fdd(step.testcase->bandNo), &r.duplexMode, &r.tddConfig, &r.tddSfConfig, 3);
        r.ulFrequency = static_cast<uint16_t>(step.fr1Param.ulFrequency);
        r.cellId = 3;
        r.ulBandwidth = step.bandwidth;
        r.vrbStart = static_cast<uint8_t>(cfg->rbOffset);
        r.vrbLength = Clamped(cfg->rbLength, step.bandwidth);
        r.mcsMode = cfg->mcsMode;
        r.txPower = Quarter256(LteSfftSentTxPower(m_logger, m_settings, step, *cfg));
        r.amprEnabled = m_info.enableAmpr;
        r.txRoute = static_cast<uint16_t>(step.fr1Param.route);
        Put(request, at, r);
        return true;
    }

    bool TxUpdate(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        const TxTestStepCfg* cfg = TxPowerStepOf(step);
        if (cfg == nullptr) {
            return false;
        }
        SfftTxUpdateParam r{};
        const bool moved = step.fr1Param.route != m_lastTxRoute;
        r.changeBitmap = moved ? 15 : 14;
        r.txRoute = static_cast<uint16_t>(step.fr1Param.route);
        r.txPower = Quarter256(LteSfftSentTxPower(m_logger, m_settings, step, *cfg));
        r.vrbStart = static_cast<uint8_t>(cfg->rbOffset);
        r.vrbLength = Clamped(cfg->rbLength, step.bandwidth);
        r.mcsMode = cfg->mcsMode;
        Put(request, at, r);
        return true;
    }

    bool TxFetch(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        const TxTestStepCfg* cfg = TxPowerStepOf(step);
        if (cfg == nullptr) {
            return false;
        }
        SfftTxFetchParam r{};
        r.biftBitmap =
            (cfg->txPowerCheck ? 1u : 0u) | (cfg->evmCheck ? 2u : 0u) | (cfg->aclrCheck ? 8u : 0u);
        Put(request, at, r);
        return true;
    }

    bool RxRssi(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        const RxTestcase* testcase = RxCaseOf(step);
        if (testcase == nullptr) {
            return false;
        }
        SfftRxRssiParam r{};
        r.opMode = 1;
        r.mode = 2;
        r.measurementCount =
            static_cast<uint8_t>(m_info.rxCheckCriteria.rssi.measurementCount & 0xFF);
        r.dlFrequency = static_cast<uint16_t>(step.fr1Param.dlFrequency);
        r.band = static_cast<uint8_t>(testcase->bandNo);
        r.duplexMode = testcase->duplexMode;
        r.tddConfig = testcase->duplexMode == 1 ? 0 : 2;
        r.tddSfConfig = testcase->duplexMode == 1 ? 0 : 7;
        r.dlBandwidth = step.bandwidth;
        r.rxRoute = static_cast<uint16_t>(step.fr1Param.route);
        Put(request, at, r);
        const auto pseudo = m_settings.pseudoTRxRoutes.find(r.rxRoute);
        if (m_info.enableRxPseudoTRx && testcase->duplexMode == 1 &&
            pseudo != m_settings.pseudoTRxRoutes.end()) {
            // The pseudo-Tx half follows the record's named fields (offsets 18 to 25).
            const uint8_t mode = 3;
            std::memcpy(request->data() + at + 2, &mode, 1);
            const int16_t power = Quarter256(testcase->desenseRssiPower);
            const uint8_t alloc[3] = {static_cast<uint8_t>(testcase->desenseRbOffset),
                                      Clamped(testcase->desenseRbLength, step.bandwidth),
                                      testcase->desenseMcsMode};
            const uint16_t txRoute = pseudo->second;
            std::memcpy(request->data() + at + 18, &power, 2);
            std::memcpy(request->data() + at + 20, alloc, 3);
            std::memcpy(request->data() + at + 24, &txRoute, 2);
        }
        return true;
    }

    bool RxUpdate(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        SfftRxUpdateParam r{};
        r.changeBitmap = step.fr1Param.route != m_lastRxRoute ? 3 : 1;
        r.rxPath0Enable = step.fr1Param.antennaMask & 1;
        r.rxPath1Enable = (step.fr1Param.antennaMask >> 1) & 1;
        r.rxRoute = static_cast<uint16_t>(step.fr1Param.route);
        Put(request, at, r);
        return true;
    }

    bool RxSensitivity(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        const RxTestcase* testcase = RxCaseOf(step);
        if (testcase == nullptr) {
            return false;
        }
        SfftRxSensitivityParam r{};
        FillSearch(step, *testcase, r);
        r.debugMessages = m_info.enableSensitivityDump;
        Put(request, at, r);
        return true;
    }

    // What the one-tone and four-tone searches share: the downlink searched, the route and
    // paths, and the uplink that de-senses it (its RB length held to the bandwidth's blocks:
    // a longer CFG value is cut there, not wrapped).
    template <class Search>
    void FillSearch(const ListModeStepInfo& step, const RxTestcase& testcase, Search& r) const {
        r.band = static_cast<uint8_t>(testcase.bandNo);
        r.dlFrequency = static_cast<uint16_t>(step.fr1Param.dlFrequency);
        r.rxRoute = static_cast<uint16_t>(step.fr1Param.route);
        r.rxAntMask = step.fr1Param.antennaMask;
        r.txPower = Quarter256(testcase.desenseSenPower);
        r.bandwidth = step.bandwidth;
        r.txRbStart = static_cast<uint8_t>(testcase.desenseRbOffset);
        r.txRbLength = Clamped(testcase.desenseRbLength, step.bandwidth);
        r.txMcsMode = testcase.desenseMcsMode;
        r.amprEnabled = m_info.enableAmpr;
        r.dlPower = Thirty2nds(testcase.sensPower);
    }

    bool RxFourToneSensitivity(const ListModeStepInfo& step, bool sameBand,
                               std::vector<uint8_t>* request, size_t at) {
        const RxTestcase* testcase = RxCaseOf(step);
        if (testcase == nullptr) {
            return false;
        }
        SfftRxSens4ToneParam r{};
        FillSearch(step, *testcase, r);
        r.txEnabled = 1;
        r.closeLoopDisabled = m_info.enableCloseLoop ? 0 : 1;
        // The band just searched needs no new frequency estimate.
        r.doFoeCorrection = sameBand ? 0 : 1;
        r.dumpLengthUs = kFourToneDumpUs;
        NsftFeatureRx4ToneSens* tones =
            m_settings.featureManager ? m_settings.featureManager->Rx4ToneSens() : nullptr;
        if (tones == nullptr || tones->GetToneCount() != 4) {
            r.toneCount = 1;
            r.toneOffsetKhz[0] = kOneToneOffsetKhz;
            Put(request, at, r);
            return true;
        }
        std::vector<int> offsets;
        const int bandwidthKhz = static_cast<int>(LteBandwidthMhzExact(step.bandwidth) * 1000.0);
        if (!tones->GetToneOffsets(bandwidthKhz, offsets) || offsets.size() < 4) {
            m_logger.Log(kFailLevel,
                         "[GenerateDutCommand] No tone offsets for the bandwidth - "
                         "Testcase:(%u), Bandwidth(kHz):(%d)",
                         unsigned{step.testCaseNo}, bandwidthKhz);
            return false;
        }
        r.toneCount = 4;
        std::copy_n(offsets.begin(), 4, r.toneOffsetKhz);
        Put(request, at, r);
        return true;
    }

    bool Bitmap(uint32_t bits, std::vector<uint8_t>* request, size_t at) {
        Put(request, at, bits);
        return true;
    }

    bool Trigger(const ListModeStepInfo& step, std::vector<uint8_t>* request, size_t at) {
        SfftRxTriggerParam r{};
        r.rat = 0;
        r.dlPower = Thirty2nds(m_info.downlinkSyncPower);
        r.triggerPowerOffset =
            static_cast<uint16_t>(std::trunc(m_info.rxTriggerPowerOffset * 32.0));
        r.triggerAntMask = step.fr1Param.antennaMask;
        r.band = step.testcase != nullptr ? step.testcase->bandNo : 0;
        r.verifyIndex = static_cast<uint16_t>(step.fr1Param.route);
        r.dlFrequencyKhz = static_cast<uint32_t>(step.fr1Param.dlFrequency) * 100;
        r.bandwidthKhz = static_cast<uint32_t>(LteBandwidthMhzExact(step.bandwidth) * 1000.0);
        r.signalType = m_info.triggerByRxSignalType;
        r.timeoutMs = static_cast<uint32_t>(m_info.timingInfo.triggerByRxTimeout);
        r.stage = 1;
        Put(request, at, r);
        return true;
    }

  public:
    void Remember(const ListModeStepInfo& step) {
        if (IsTxSubAction(step.actionType)) {
            m_lastTxRoute = step.fr1Param.route;
        } else if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
                   step.actionType == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE) {
            m_lastRxRoute = step.fr1Param.route;
        }
    }

  private:
    TestFrameworkLogger& m_logger;
    const CommonTestInfo& m_info;
    TestSettings& m_settings;
    bool m_fourTone = false;
    uint32_t m_lastTxRoute = 0, m_lastRxRoute = 0;
};
}  // namespace

LteSfftSensForm LteSfftSensFormOf(const TestSettings& settings) {
    NsftFeatureRx4ToneSens* tones =
        settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
    LteSfftSensForm form;
    form.fourTone = tones != nullptr && tones->IsEnabled();
    form.toneReports = form.fourTone && tones->IsToneResultReportSupported();
    return form;
}

const LteSfftSubActionRow* LteSfftSubActionRowOf(uint32_t subAction, bool fourTone) {
    if (fourTone && subAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX) {
        return &kFourToneSensRow;
    }
    for (const LteSfftSubActionRow& row : kRows) {
        if (row.subAction == subAction) {
            return &row;
        }
    }
    return nullptr;
}

const char* LteSfftCommandTypeName(uint16_t commandType) {
    if (commandType == kFourToneSensRow.commandType) {
        return kFourToneSensRow.typeName;
    }
    for (const LteSfftSubActionRow& row : kRows) {
        if (row.commandType == commandType) {
            return row.typeName;
        }
    }
    return nullptr;
}

uint16_t LteMaxRbOf(uint8_t bandwidthIndex) {
    static constexpr uint16_t kRb[] = {6, 15, 25, 50, 75, 100};
    return bandwidthIndex < 6 ? kRb[bandwidthIndex] : 25;
}

double LteBandwidthMhzExact(uint8_t bandwidthIndex) {
    static constexpr double kMhz[] = {1.4, 3, 5, 10, 15, 20};
    return bandwidthIndex < 6 ? kMhz[bandwidthIndex] : 5.0;
}

uint32_t LteBandwidthMhzOf(uint8_t bandwidthIndex) {
    return static_cast<uint32_t>(LteBandwidthMhzExact(bandwidthIndex));
}

const TxTestStepCfg* TxPowerStepOf(const ListModeStepInfo& step) {
    // Only these sub-actions name a Tx test case; the others name an Rx one (or none).
    const uint32_t a = step.actionType;
    if (!IsTxSubAction(a) && a != DUT_LIST_MODE_ACTION_TYPE_TX_FETCH &&
        a != DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX) {
        return nullptr;
    }
    const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->txTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->txTestStepCfg[step.powerStepIndex];
}

float LteSfftSentTxPower(TestFrameworkLogger& logger, TestSettings& settings,
                         const ListModeStepInfo& step, const TxTestStepCfg& cfg) {
    if (cfg.targetPower != 999.0f) {
        return cfg.targetPower;
    }
    float maximum = 0.0f;
    lte_nr::GetTxRouteMaxPower(logger, settings, LteBandwidthMhzOf(step.bandwidth),
                               static_cast<uint16_t>(step.fr1Param.route), &maximum);
    return maximum;
}

uint32_t LteSfftRequestBytes(const ListModeCommand& command, bool fourTone) {
    uint32_t bytes = 0;
    for (const ListModeStepInfo& step : command.listModeStepInfoVec) {
        const LteSfftSubActionRow* row = LteSfftSubActionRowOf(step.actionType, fourTone);
        bytes += sizeof(SfftListUnit) + (row != nullptr ? row->recordBytes : 0);
    }
    return bytes;
}

uint32_t LteSfftCommandTimeoutMs(const CommonTestInfo& info, const ListModeCommand& command,
                                 bool fourTone) {
    const ListModeTimingInfo& t = info.timingInfo;
    float sum = 0.0f;
    uint32_t lastRssiRoute = 0;
    RouteMemory sens;
    for (const ListModeStepInfo& step : command.listModeStepInfoVec) {
        const TxTestStepCfg* cfg = TxPowerStepOf(step);
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
                sum += cfg != nullptr ? cfg->txUpdateTime : 0.0f;
                break;
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
                lastRssiRoute = step.fr1Param.route;
                sum += t.rxRssiStartTime;
                break;
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
                sum += t.rxRssiUpdateTime;
                if (step.fr1Param.route != lastRssiRoute) {
                    sum += std::trunc(t.routeSwitchTime);
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
                break;
            default: {
                RouteMemory unused;
                unused.sensBand = sens.sensBand;
                sum += UnitTime(t, step, unused, fourTone);
            }
        }
        Advance(step, sens, fourTone);
    }
    // The time-out is a 32-bit count of ms: a sum past it waits the longest the field holds
    // instead of converting out of range.
    const double total = std::trunc(double{sum} + 5000.0);
    return total < 4294967295.0 ? static_cast<uint32_t>(total) : 4294967295u;
}

std::vector<uint16_t> LteSfftConfirmTypes(const ListModeCommand& command, bool fourTone) {
    return LteNrConfirmTypesOf(command, kStepRatLte, fourTone);
}

bool BuildLteSfftRequest(TestFrameworkLogger& logger, const CommonTestInfo& info,
                         TestSettings& settings, const ListModeCommand& command,
                         std::vector<uint8_t>* request) {
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    const bool fourTone = LteSfftSensFormOf(settings).fourTone;
    request->assign(LteSfftRequestBytes(command, fourTone), 0);
    RequestWriter writer(logger, info, settings, fourTone);
    RouteMemory routes;
    size_t at = steps.size() * sizeof(SfftListUnit);
    for (size_t i = 0; i < steps.size(); ++i) {
        const ListModeStepInfo& step = steps[i];
        const LteSfftSubActionRow* row = LteSfftSubActionRowOf(step.actionType, fourTone);
        if (row == nullptr) {
            logger.Log(kFailLevel,
                       "[GenerateDutCommand] Invalid action type - Index:(%d), ActionType:(%d), "
                       "Testcase:(%u), Route:(%u), PowerStepIndex:(%u)",
                       static_cast<int>(i), static_cast<int>(step.actionType),
                       unsigned{step.testCaseNo}, step.fr1Param.route,
                       unsigned{step.powerStepIndex});
            return false;
        }
        SfftListUnit unit{};
        unit.type = row->commandType;
        unit.value = Ms(UnitTime(info.timingInfo, step, routes, fourTone));
        unit.paramOffset = static_cast<uint16_t>(at);
        unit.pduOffset = static_cast<uint16_t>(at + row->recordBytes);
        Put(request, i * sizeof(SfftListUnit), unit);
        if (row->recordBytes != 0 && !writer.Record(command, i, request, at, routes)) {
            return false;
        }
        writer.Remember(step);
        Advance(step, routes, fourTone);
        at += row->recordBytes;
    }
    LogLteNrRequest(logger, true, command, request->data(), request->size());
    return true;
}

}  // namespace QUORCalibrationLibrary
