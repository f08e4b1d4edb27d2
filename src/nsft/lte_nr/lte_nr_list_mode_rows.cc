/*
 * Turns tables into answers for the LTE and NR list modes: which configured times a RAT has, how
 * long a sub-action's unit lasts and which confirm type reports it. Times go from the config
 * reader into a ListModeTimingInfo, and a later lookup by sub-action picks one of its fields. The
 * tables hold pointers to members instead of values, so they stay constant and serve whatever
 * timing record is passed in. No call changes state that another call reads, so the functions can
 * be used in any order once the timing record is filled.
 */
#include "nsft/lte_nr/lte_nr_list_mode_rows.h"

#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

namespace QUORCalibrationLibrary {

namespace {

using T = ListModeTimingInfo;
constexpr const char* kSub = nullptr;  // marks a time the RAT does not read

// The confirm types of the two sequencers; 0 where the RAT names none.
struct ConfirmTypeRow {
    uint32_t subAction;
    uint16_t lte, nr;
    // Zero here means there is no separate four-tone record, so the plain type of the same RAT
    // stands even while the four-tone feature is on.
    uint16_t lteFourTone, nrFourTone;
};
// LteNrConfirmTypesOf turns a zero into kSfftListConfirmNone, and a sub-action without a row, such
// as the Tx fetch, ends the same way. Keep one row per sub-action: the lookup runs to the end of
// the table, so a later duplicate would win.
constexpr ConfirmTypeRow kConfirmTypes[] = {
    {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, kSfftListRxRssi, kNrSfftListRxRssi, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, kSfftListRxSensitivity, kNrSfftListRxSensitivity,
     kSfftListRxSensitivity4Tone, kNrSfftListRxSensitivity4Tone},
    {DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT, kSfftListGetRxResult, 0, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER, kSfftListResetCounter, 0, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE, kSfftListRxUpdate, 0, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX, kSfftListTriggerByRx, kSfftListTriggerByRx, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, kSfftListDummy, kNrSfftListDummy, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, kSfftListDummy, kNrSfftListDummy, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, kSfftListDummy, kNrSfftListDummy, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, kSfftListDummy, kNrSfftListDummy, 0, 0},
    {DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, kSfftListDummy, kNrSfftListDummy, 0, 0},
};

// In milliseconds. It stands outside kFixedTimes because the rows there can only point at fields
// of the timing record, and this value is not one of them.
constexpr float kTriggerByRxMs = 9500.0f;

struct FixedTimeRow {
    uint32_t subAction;
    float ListModeTimingInfo::*field;
};
// The first matching row is used, so each sub-action belongs here once.
constexpr FixedTimeRow kFixedTimes[] = {
    {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, &T::txStartTime},
    {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, &T::txFetchTime},
    {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &T::rxRssiStartTime},
    {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &T::rxSensTime},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, &T::freqSwitchTime},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM, &T::waveformSwitchTime},
    {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &T::triggerByRxOpenRxWindowTime},
    {DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, &T::triggerByRxRestartSequencerTime},
    {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, &T::stopTime},
    {DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER, &T::rxRssiResetCounterTime},
    {DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT, &T::rxRssiGetReportTime},
};

}  // namespace

float LteNrFixedSubActionTime(const ListModeTimingInfo& timing, uint32_t subAction) {
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX) {
        return kTriggerByRxMs;
    }
    for (const FixedTimeRow& row : kFixedTimes) {
        if (row.subAction == subAction) {
            return timing.*row.field;
        }
    }
    // A sub-action without a row, for instance the Rx config update, ends here. A timing field
    // that is itself 0 gives the same result, so the return value alone does not tell the two
    // cases apart.
    return 0.0f;
}

const std::vector<LteNrTimingRow>& LteNrTimingRows() {
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held. The row order is also the order in which ReadLteNrTiming asks the reader.
    static const std::vector<LteNrTimingRow> kRows = {
        {"LTE_NSFT_FREQ_SWITCH_TIME", "NR_NSFT_FREQ_SWITCH_TIME", &T::freqSwitchTime},
        {"LTE_NSFT_ROUTE_SWITCH_TIME", "NR_NSFT_ROUTE_SWITCH_TIME", &T::routeSwitchTime},
        {"LTE_NSFT_WAVEFORM_SWITCH_TIME", "NR_NSFT_WAVEFORM_SWITCH_TIME", &T::waveformSwitchTime},
        {"SFFT List Mode Timing Info Sub Action Stop", "SFFT List Mode Timing Info Sub Action Stop",
         &T::stopTime},
        {"SFFT List Mode Timing Info Sub Action Tx Start",
         "SFFT List Mode Timing Info Sub Action Tx Start", &T::txStartTime},
        {"SFFT List Mode Timing Info Sub Action Tx Update",
         "SFFT List Mode Timing Info Sub Action Tx Update", &T::txUpdateTime},
        {"SFFT List Mode Timing Info Sub Action Tx Fetch",
         "SFFT List Mode Timing Info Sub Action Tx Fetch", &T::txFetchTime},
        {"SFFT List Mode Timing Info Sub Action Rx Rssi Start",
         "SFFT List Mode Timing Info Sub Action Rx Rssi Start", &T::rxRssiStartTime},
        {"SFFT List Mode Timing Info Sub Action Rx Rssi Update", kSub, &T::rxRssiUpdateTime},
        {"SFFT List Mode Timing Info Sub Action Rx Rssi Reset Counter", kSub,
         &T::rxRssiResetCounterTime},
        {"SFFT List Mode Timing Info Sub Action Rx Rssi Get Report", kSub, &T::rxRssiGetReportTime},
        {"SFFT List Mode Timing Info Sub Action Rx Sens",
         "SFFT List Mode Timing Info Sub Action Rx Sens", &T::rxSensTime},
        {"SFFT List Mode Timing Info Sub Action Rx Sens Without FOE",
         "SFFT List Mode Timing Info Sub Action Rx Sens Without FOE", &T::rxSensWithoutFoeTime},
        {kSub, "SFFT List Mode Timing Info Sub Action Rx Rssi Start With Tx",
         &T::rxRssiWithPseudoTRxTime},
        {"SFFT List Mode Timing Info Sub Action Trigger By Rx Timeout",
         "SFFT List Mode Timing Info Sub Action Trigger By Rx Timeout", &T::triggerByRxTimeout},
        {"SFFT List Mode Timing Info Sub Action Open Rx Window",
         "SFFT List Mode Timing Info Sub Action Open Rx Window", &T::triggerByRxOpenRxWindowTime},
        {"SFFT List Mode Timing Info Sub Action Restart Sequencer",
         "SFFT List Mode Timing Info Sub Action Restart Sequencer",
         &T::triggerByRxRestartSequencerTime},
        {"SFFT List Mode Timing Info Sub Action Query DUT Delay",
         "SFFT List Mode Timing Info Sub Action Query DUT Delay", &T::queryDutDelayTime},
    };
    return kRows;
}

ListModeTimingInfo ReadLteNrTiming(ConfigReader& reader, const ConfigRow& timeRow,
                                   const ConfigRow& otfcRow, const char* section, uint32_t rat,
                                   const ListModeTimingInfo& defaults) {
    ListModeTimingInfo timing;
    for (const LteNrTimingRow& row : LteNrTimingRows()) {
        // Any value but kStepRatLte takes the NR keys. With LTE the rxRssiWithPseudoTRxTime row
        // has a null key and is skipped; with NR the RSSI update, counter reset and report rows
        // are.
        const char* key = rat == kStepRatLte ? row.lteKey : row.nrKey;
        if (key != nullptr) {
            timing.*row.field = static_cast<float>(reader.Real(
                InSection(WithKey(timeRow, key), section), nullptr, defaults.*row.field));
        }
    }
    // The cast keeps the low 16 bits, so the range in `otfcRow` has to stay within 0 to 65535;
    // 65536 would become 0.
    timing.otfcTxStepTimeOffset = static_cast<uint16_t>(
        reader.Integer(InSection(otfcRow, section), nullptr, defaults.otfcTxStepTimeOffset));
    return timing;
}

std::vector<uint16_t> LteNrConfirmTypesOf(const ListModeCommand& command, uint32_t rat,
                                          bool fourTone) {
    const bool lte = rat == kStepRatLte;
    std::vector<uint16_t> types;
    // Each step adds one entry, whether or not it reports anything, so index i of the result
    // belongs to step i of the command.
    for (const ListModeStepInfo& step : command.listModeStepInfoVec) {
        uint16_t type = 0;
        for (const ConfirmTypeRow& row : kConfirmTypes) {
            if (row.subAction == step.actionType) {
                const uint16_t four = lte ? row.lteFourTone : row.nrFourTone;
                // With four tones on, an LTE sensitivity step gives kSfftListRxSensitivity4Tone,
                // while an RSSI step finds 0 in that column and keeps kSfftListRxRssi.
                type = fourTone && four != 0 ? four : (lte ? row.lte : row.nr);
            }
        }
        // NR has 0 for the get-result sub-action, so that step lands here as kSfftListConfirmNone
        // instead of being dropped, which would shift the entries after it.
        types.push_back(type != 0 ? type : kSfftListConfirmNone);
    }
    return types;
}

}  // namespace QUORCalibrationLibrary
