#pragma once
// The TAS list-mode plan: the sorted TAS steps packed into list-mode commands (one phone
// sequencer run and one instrument list each), with the TAS-state switches, frequency
// changes, stops and Rx report requests the sequencer needs around the measured steps, and
// the phone request's unit table and time-out of each command. Value rules over value
// records, tested without the bench; a RAT is a row.
//
// A command never outgrows what its peers can hold: before a step is placed, the plan adds
// up exactly the sub-actions the step would bring (a new sync brings its whole opening
// sequence) plus the closing stop and TAS reset, charged at the sizes the request is built
// with, and counts every instrument list step they make. When they do not fit, the step
// opens the next command instead.

#include <cstdint>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/framework/framework_records.h"
#include "nsft/lte_nr/lte_nr_command_limits.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

namespace tas_list_rows {
// Why the ranges: each bounds a loop of the plan (steps of one sync); a sync that may hold no
// step at all would never close.
// clang-format off
inline constexpr ConfigRow kMaxTxStepInSync{
    "", "TAS List Mode Max Tx Step In One Sync", ConfigKind::kInteger, "", 1, 65535, "60",
    "the Tx steps the phone runs in one synchronisation"};
inline constexpr ConfigRow kMaxRxStepInSync{
    "", "TAS List Mode Max Rx Step In One Sync", ConfigKind::kInteger, "", 1, 65535, "190",
    "the Rx steps the phone runs in one synchronisation"};
inline constexpr ConfigRow kTotalTimeInSync{
    "", "TAS List Mode Total Time (ms) In One Sync", ConfigKind::kInteger, "ms", 1, 2147483647.0,
    "3300", "the longest synchronisation the phone runs"};
// clang-format on
}  // namespace tas_list_rows

// The phone's sequencer vocabulary of one RAT: per sequencer action its command type and the
// size of its parameter record in the request; 0 command type: the RAT has no such action.
struct TasListActionRow {
    uint32_t action;
    uint16_t cmdType;
    uint16_t paramBytes;    // request: the unit's 8 bytes come on top
    uint16_t confirmBytes;  // confirm: unit and the parameter the phone answers
};

struct TasListRatRow {
    const char* name;
    bool lte;
    std::vector<TasListActionRow> actions;

    const TasListActionRow* Find(uint32_t action) const;
};

const TasListRatRow& LteTasListRow();
const TasListRatRow& NrTasListRow();

// The timing values (ms) of the run. When the phone's DPD runs on the fly, the Tx start and
// Tx update already hold the OTFC offset (the reader adds it); the offset itself is kept for
// the instrument's step offsets.
struct TasListTiming {
    float switchFrequency = 0, switchRoute = 0, stop = 0, txStart = 0, txUpdate = 0;
    float rxRssiStart = 0, rxRssiUpdate = 0, rxRssiResetCounter = 0, rxRssiGetReport = 0;
    float switchTasState = 0;
    uint16_t otfcOffset = 0;
    bool otfc = false;
};

struct TasListLimits {
    // The instrument's list per command; 0 leaves the count unlimited.
    uint32_t maxInstSteps = 0, maxInstTxSteps = 0, maxInstRxSteps = 0;
    // The phone's sequencer per synchronisation.
    uint32_t maxSyncTxSteps = 60, maxSyncRxSteps = 190, maxSyncTimeMs = 3300;
    // The phone's request and confirm buffers per command.
    uint32_t maxRequestBytes = kListModePeerBufferBytes;
    uint32_t maxConfirmBytes = kListModePeerBufferBytes;
    bool rxBroadcast = false;
};

// The dummy uplink a mixed-Rx sync starts on: the band's Tx trigger route and car kit, and
// the centre frequencies of the trigger path's band when that differs from the case's band.
struct TasTriggerPath {
    uint32_t route = 0;
    uint8_t carkit = 0;
    uint16_t pathBand = 0;
    uint32_t ulFrequency = 0, dlFrequency = 0;
};
// The centre frequencies of a band in the unit of the step's frequencies: whole MHz times 10
// for LTE (100 kHz), times 1000 for NR (kHz); 0 for a band the RAT's tables lack.
void TasBandCentreFrequencies(bool lte, uint16_t band, uint32_t* ulFrequency,
                              uint32_t* dlFrequency);

// 0 and the path, or the error of the lookup.
using TasTriggerLookup = std::function<uint32_t(uint16_t band, TasTriggerPath* path)>;

struct TasListCounts {
    uint32_t requestBytes = 0, confirmBytes = 0;
    uint32_t instSteps = 0, instTxSteps = 0, instRxSteps = 0;
    uint32_t syncTxSteps = 0, syncRxSteps = 0, syncTimeMs = 0;
};

struct TasListPlan {
    // On a failure, the commands built so far, the last with the entries added before it.
    std::vector<ListModeCommand> commands;
    // 0, or the error code of the step that could not be placed (with its text).
    uint32_t error = 0;
    std::string errorText;
    // For a sync that could not start: the line naming the step, after the lookup's own.
    std::string stageLine;
};

class TasListPlanner {
  public:
    TasListPlanner(const TasListRatRow& rat, const TasListLimits& limits,
                   const TasListTiming& timing, TasTriggerLookup trigger,
                   TestFrameworkLogger& logger);

    TasListPlan Plan(const std::vector<TestStep>& steps) const;

  private:
    struct Pending {
        std::vector<ListModeStepInfo> entries;
        bool newSync = false;
    };

    uint32_t AppendSync(const TestStep& step, std::vector<ListModeStepInfo>* out) const;
    void AppendRxRssi(const LteNrLatestStep& latest, const TestStep& step,
                      std::vector<ListModeStepInfo>* out) const;
    uint32_t Append(const TestStep& step, uint32_t action,
                    std::vector<ListModeStepInfo>* out) const;
    bool NeedNewSync(const LteNrLatestStep& latest, const TasListCounts& counts,
                     const TestStep& step) const;
    // Charges entries to the counts at their written sizes, every list step counted; false
    // when a peer limit would be passed.
    bool Charge(const std::vector<ListModeStepInfo>& entries, const LteNrLatestStep& latest,
                TasListCounts* counts) const;
    // Mends a command outgrowing the phone's buffers or its list: the closing pair counts too.
    // The line of the rule a step failed: the size rule's, else the step-count rule's.
    void LogCommandLimit(const TasListCounts& counts, const std::vector<ListModeStepInfo>& tried,
                         const LteNrLatestStep& latest, const TestStep& step) const;
    bool FitsWithClose(const TasListCounts& counts, const std::vector<ListModeStepInfo>& entries,
                       const LteNrLatestStep& latest, const TestStep& closer) const;
    uint32_t SubActionTimeMs(const ListModeStepInfo& entry, const LteNrLatestStep& latest) const;

    const TasListRatRow& m_rat;
    TasListLimits m_limits;
    TasListTiming m_timing;
    TasTriggerLookup m_trigger;
    TestFrameworkLogger& m_logger;
    LteNrCommandLimitRules m_rules;
    mutable std::string m_failure;  // the detail of the last sub-action that failed
};

// One 8-byte unit of the phone's request.
struct TasListRequestUnit {
    uint16_t cmdType = 0, cmdTimeMs = 0, paramOffset = 0, pduOffset = 0;
};

// The request layout of one command: its units, its total size (units and every parameter
// record at full size) and the time-out the phone call waits.
struct TasListRequestLayout {
    std::vector<TasListRequestUnit> units;
    uint32_t requestBytes = 0;
    uint32_t timeoutMs = 0;
    uint32_t error = 0;  // 3000 for a command the RAT cannot send
    std::string errorText;
};

TasListRequestLayout LayoutTasListRequest(const TasListRatRow& rat, const TasListTiming& timing,
                                          const ListModeCommand& command);

// printf into a string: the list records' log lines (at most 511 characters).
std::string TasListText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The instrument list steps a command makes: every Tx start, Tx update, Rx RSSI and Rx
// update, frequency change and stop; Tx and Rx as the instrument counts them.
struct TasInstStepCount {
    uint32_t total = 0, tx = 0, rx = 0;
};
TasInstStepCount CountTasInstSteps(const ListModeCommand& command);

}  // namespace QUORCalibrationLibrary
