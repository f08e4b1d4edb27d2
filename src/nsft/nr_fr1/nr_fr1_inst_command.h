#pragma once
// The instrument's NR FR1 list for one list-mode command: which instrument step each of the
// phone's sub-actions becomes (kind, width in ms, the Tx or Rx step information), in step with
// the phone's sequencer. The rule reads only the values it is given, so it runs without the
// bench; the command generator fills the inputs from the run and sends the record.
//
// The list owns its steps and their step information; the record it hands out points into
// that storage and stays valid until the next generation or the list's end.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "items/base/nr/nr_utility_class.h"
#include "nsft/framework/framework_records.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/instrument_nr_sfft_list_records.h"

namespace QUORCalibrationLibrary {

struct NrFr1InstListInputs {
    uint32_t handleId = 0;
    bool bift = false;
    bool triggerByRx = false;
    bool pseudoTRx = false;
    // Rx route -> the Tx route whose pseudo uplink an FDD RSSI step sends while it listens.
    std::map<uint16_t, uint16_t> pseudoTRxRoutes;
    bool burstMode = false;
    bool otfc = false;                  // the instrument shifts Tx steps by the OTFC offset
    bool switchPortInOneSeq = false;    // asked and supported by the instrument
    float sfftTxDownlinkSyncPower = 0;  // dBm
    float downlinkSyncPower = 0;        // dBm, the level that opens the phone's Rx window
    uint32_t triggerByRxSignalType = 2;
    float rxTriggerPowerOffset = 0;  // dB below the sync level the phone still triggers
    uint8_t rssiMeasurementCount = 0;
    bool ampr = false;
    bool closeLoop = false;
    bool sensitivityDump = false;
    ListModeTimingInfo timing;
    // The four-tone sensitivity: enabled and supported, and its tone count.
    bool fourToneInForce = false;
    uint32_t fourToneCount = 0;
    // Whether the phone reports each tone's frequency error and each path's RSSI, and the four
    // tones' offsets (kHz) at a bandwidth (kHz); false when the feature has none for it.
    bool toneReports = false;
    std::function<bool(int, std::vector<int>*)> toneOffsets;
    bool extraBandInfoSupported = false;
    std::vector<uint16_t> extraBands;
    std::vector<S_NR_EXTRA_BAND_ENTRY_T> extraBandDuplexInfo;
    // The DUT handles an Rx step is measured for (the own handle alone without a shared
    // instrument); at most 32 are sent.
    std::vector<uint32_t> rxHandles;
    // The band of a Tx route, and its maximum power at a bandwidth (MHz) for a "max" step
    // (false when the route has none).
    std::function<uint16_t(uint32_t route)> routeBand;
    std::function<bool(uint8_t bandwidth, uint32_t route, float* dbm)> routeMaxPower;
    // The phone's Tx-trigger request: the Rx route a Tx route synchronises on with its two car
    // kits (false when the phone names none), the band of an Rx route, and the car kits the
    // run bypasses.
    std::function<bool(uint32_t txRoute, uint16_t* rxRoute, uint8_t* rxm, uint8_t* rxd)>
        rxSyncRoute;
    std::function<uint16_t(uint32_t route)> rxRouteBand;
    std::vector<uint8_t> bypassedCarkits;
};

class TestFrameworkLogger;

class NrFr1InstList {
  public:
    NrFr1InstList() = default;
    NrFr1InstList(const NrFr1InstList&) = delete;
    NrFr1InstList& operator=(const NrFr1InstList&) = delete;

    // Builds the list of the command; false with the reason when the command cannot be one
    // (a frequency change without a next Tx step, a changing step without a next Rx step, a
    // stop as the first step, a power step past its test case's list, a "max" step whose route
    // has no maximum). With a logger, the walk logs its counts and each index a changing
    // step of an Rx-triggered list looks at for its next Rx step.
    bool Generate(const NrFr1InstListInputs& inputs, const ListModeCommand& command,
                  std::string* failure, TestFrameworkLogger* logger = nullptr);
    void Release();
    // The header line, then per step its line and the lines of its Tx or Rx information.
    void Print(TestFrameworkLogger& logger) const;

    // The record to send; its steps point into this list.
    const SfftListCmd& Record() const { return m_record; }
    size_t ActionCount() const { return m_actionCount; }
    const SfftListStepCmd& Step(size_t k) const { return m_steps[k]; }
    const NrSfftListTxStepInfo* TxInfo(size_t k) const;
    const SfftListRxStepInfo* RxInfo(size_t k) const;
    // The Tx steps the instrument measures, one result each at the fetch.
    uint32_t TxMeasureCount() const;

  private:
    NrSfftListTxStepInfo* NewTx();
    SfftListRxStepInfo* NewRx();

    SfftListCmd m_record{};
    size_t m_actionCount = 0;
    std::vector<SfftListStepCmd> m_steps;
    std::deque<NrSfftListTxStepInfo> m_txInfos;
    std::deque<SfftListRxStepInfo> m_rxInfos;
};

// The power step a sub-action names in its test case (a Tx case for the Tx sub-actions, an Rx
// case for the Rx ones); null without a case or for a step past its list.
const TxTestStepCfg* NrFr1TxPowerStepOf(const ListModeStepInfo& step);
const RxTestStepCfg* NrFr1RxPowerStepOf(const ListModeStepInfo& step);

// A duration in whole milliseconds for a 16-bit field of the lists: truncated toward zero and
// held within 0 to 65535 (a negative or oversized time never wraps into a short one).
uint16_t NrFr1ListMs(double milliseconds);

// Whether a step of the instrument's list carries a Tx or an Rx step information.
bool NrFr1InstStepCarriesTx(uint32_t stepType, uint8_t triggerMode);
bool NrFr1InstStepCarriesRx(uint32_t stepType, uint8_t triggerMode);

}  // namespace QUORCalibrationLibrary
