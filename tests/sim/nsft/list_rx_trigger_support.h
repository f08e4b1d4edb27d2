#pragma once
// The LTE list run started by the downlink as the library drives it: the sequencer's plan of
// RSSI steps behind the trigger, the instrument's list of the same steps naming the phones
// that listen, and the arm and report query of a phone.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/nsft/list_lte_records.h"
#include "sim/nsft/list_request.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {

namespace Q = QUORCalibrationLibrary;

// The settings' times of the plans below (ms).
constexpr std::uint16_t kWindowMs = 50;
constexpr std::uint16_t kRssiStartMs = 20;
constexpr std::uint16_t kResetMs = 5;
constexpr std::uint16_t kReportMs = 5;
constexpr std::uint16_t kStopMs = 5;
constexpr std::uint16_t kFreqSwitchMs = 10;
constexpr std::uint16_t kSensMs = 30;
constexpr double kSyncDbm = -60.0;
constexpr double kTriggerOffsetDb = 10.0;
constexpr std::uint16_t kSecondDl = kDl + 100;  // 10 MHz higher in the band

// The instrument's side of a list started by the downlink: the trigger's open window, then
// Rx steps, each a width and the downlink it sends.
class RxTriggerInstrumentList {
  public:
    RxTriggerInstrumentList& Step(std::uint32_t type, std::uint16_t widthMs, double powerDbm,
                                  std::uint16_t dl = kDl, int band = kBand, bool tone = false) {
        Q::SfftListRxStepInfo info{};
        info.isRxSnr = tone ? 1 : 0;
        info.band = static_cast<std::uint16_t>(band);
        info.duplexMode = 1;
        info.dlFrequencyKhz = dl * 100u + (tone ? 600u : 0u);
        info.bandwidth = 3;
        info.rxPowerDbm = static_cast<float>(powerDbm);
        info.rxmCarkit = 1;
        info.rxdCarkit = 1;
        info.handleCount = static_cast<std::uint32_t>(m_listeners.size());
        std::copy(m_listeners.begin(), m_listeners.end(), info.handles);
        m_infos.push_back(info);
        m_steps.push_back({type, widthMs, {}, nullptr});
        return *this;
    }
    // The phones the Rx steps added after this name (the DUT's own phone 0 unless named).
    RxTriggerInstrumentList& Listeners(std::vector<std::uint32_t> handles) {
        m_listeners = std::move(handles);
        return *this;
    }
    RxTriggerInstrumentList& Stop(std::uint16_t widthMs = kStopMs) {
        m_steps.push_back({Q::kInstListStop, widthMs, {}, nullptr});
        m_infos.emplace_back();
        return *this;
    }
    const Q::SfftListCmd& Command() {
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            m_steps[i].stepInfo = m_steps[i].stepType == Q::kInstListStop ? nullptr : &m_infos[i];
        }
        m_command = Q::SfftListCmd{};
        m_command.triggerMode = 1;
        m_command.stepCount = static_cast<std::uint32_t>(m_steps.size());
        m_command.stepCmd = m_steps.data();
        return m_command;
    }
    // Configures and starts the list on a DUT's instrument with the trigger by the downlink.
    void Start(int instrument = 0) {
        ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Config_r(instrument, &Command()), 0);
        ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Start_r(instrument, 1, 0), 0);
    }

  private:
    std::vector<Q::SfftListRxStepInfo> m_infos;
    std::vector<Q::SfftListStepCmd> m_steps;
    Q::SfftListCmd m_command{};
    std::vector<std::uint32_t> m_listeners{0};
};

// The plans the tests arm and the calls that arm and query a phone.
struct RxTriggerPlans {
    static Q::SfftRxTriggerParam Trigger(std::uint32_t signalType = 0, std::uint16_t mask = 3) {
        Q::SfftRxTriggerParam p{};
        p.rat = 0;
        p.dlPower = static_cast<std::int16_t>(kSyncDbm * 32);
        p.triggerPowerOffset = static_cast<std::uint16_t>(kTriggerOffsetDb * 32);
        p.triggerAntMask = mask;
        p.band = kBand;
        p.verifyIndex = 4;
        p.dlFrequencyKhz = kDl * 100u;
        p.bandwidthKhz = 10000;
        p.signalType = signalType;
        p.timeoutMs = 3000;
        p.stage = 1;
        return p;
    }
    // The plan of two RSSI steps, the second at another frequency unless told, as the library
    // builds it by the downlink.
    static ListRequest TwoRssiSteps(const Q::SfftRxTriggerParam& trigger = Trigger(),
                                    std::uint16_t secondDl = kSecondDl) {
        ListRequest list;
        list.Add(Q::kSfftListTriggerByRx, trigger, 9500)
            .Add(Q::kSfftListDummy, std::uint32_t{256}, kWindowMs)
            .Add(Q::kSfftListRxRssi, LteListRssi(), kRssiStartMs)
            .AddBare(Q::kSfftListResetCounter, kResetMs)
            .AddBare(Q::kSfftListGetRxResult, kReportMs)
            .AddBare(Q::kSfftListStop, kStopMs)
            .Add(Q::kSfftListDummy, std::uint32_t{4}, kFreqSwitchMs)
            .Add(Q::kSfftListRxRssi, LteListRssi(secondDl), kRssiStartMs)
            .AddBare(Q::kSfftListResetCounter, kResetMs)
            .AddBare(Q::kSfftListGetRxResult, kReportMs);
        return list;
    }
    // The instrument's list of the same plan: the window at the sync power, then the steps,
    // heard by the phones named.
    static RxTriggerInstrumentList TwoRssiInstrumentSteps(
        double first, double second, double syncDbm = kSyncDbm, std::uint16_t secondDl = kSecondDl,
        std::vector<std::uint32_t> listeners = {0}) {
        RxTriggerInstrumentList list;
        list.Listeners(std::move(listeners))
            .Step(Q::kInstListTriggerByRx, kWindowMs, syncDbm)
            .Step(Q::kInstListSfftRxRssi, kResetMs + kRssiStartMs + kReportMs, first)
            .Stop()
            .Step(Q::kInstListSfftRxRssi, kFreqSwitchMs, second, secondDl)
            .Step(Q::kInstListSfftRxRssi, kResetMs + kRssiStartMs + kReportMs, second, secondDl);
        return list;
    }

    static Q::SfftRxTriggerHeader Header(const ListRequest& list,
                                         const Q::SfftRxTriggerParam& trigger) {
        Q::SfftRxTriggerHeader header{};
        header.trigger = trigger;
        header.trigger.stage = 0;
        header.opMode = Q::kSfftListOpModeRxTrigger;
        header.count = list.Count();
        return header;
    }
    // The confirm types the library names for the plan's sub-actions.
    static std::vector<std::uint16_t> ConfirmTypes(const ListRequest& list) {
        std::vector<std::uint16_t> types;
        for (std::size_t i = 0; i < list.Count(); ++i) {
            const std::uint16_t type = list.Type(i);
            types.push_back(type == Q::kSfftListStop ? Q::kSfftListDummy : type);
        }
        return types;
    }
    static int ArmOn(int handle, const ListRequest& list, const Q::SfftRxTriggerParam& trigger,
                     Q::SfftRxTriggerStartConfirm* confirm) {
        const Q::SfftRxTriggerHeader header = Header(list, trigger);
        const std::vector<std::uint8_t> request = list.Bytes();
        *confirm = Q::SfftRxTriggerStartConfirm{0x7FFFFFFF, 0};
        return platform::QUOR_ERf_RxTriggerSfftListModeStart_r(
            handle, 3000, &header, request.data(), static_cast<unsigned>(request.size()), confirm);
    }
    static int QueryOn(int handle, const std::vector<std::uint16_t>& types, ListConfirm* confirm,
                       std::size_t confirmSize = Q::kSfftListBufferBytes) {
        confirm->Bytes().assign(Q::kSfftListBufferBytes, 0xEE);
        unsigned short reserved = 7;
        return platform::QUOR_ERf_SfftListModeReportQuery_V9_r(
            handle, 3000, types.data(), static_cast<unsigned>(types.size()), &reserved,
            confirm->Bytes().data(), static_cast<unsigned>(confirmSize));
    }
};

}  // namespace quorsim_test
