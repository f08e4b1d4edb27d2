#pragma once
// The phone's side of one LTE list-mode command: the sequencer request (one 8-byte unit per
// sub-action, then each sub-action's record in order), the time the phone needs for it, and
// the confirm types the report query names. The route questions (sync route, test-path band,
// maximum power) go through the run's settings; everything else is the command's own.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

// A sub-action's command type, record size and time rule.
struct LteSfftSubActionRow {
    uint32_t subAction;
    uint16_t commandType;
    uint16_t recordBytes;
    const char* typeName;
};
// How the run's sensitivity sub-actions are sent and answered: the four-tone search while that
// feature is in force, with the phone's per-tone reports when it gives them.
struct LteSfftSensForm {
    bool fourTone = false;
    bool toneReports = false;
};
LteSfftSensForm LteSfftSensFormOf(const TestSettings& settings);

// Null for a sub-action the LTE sequencer does not run.
const LteSfftSubActionRow* LteSfftSubActionRowOf(uint32_t subAction, bool fourTone = false);
// The name of a sequencer command type; null for a type no sub-action sends.
const char* LteSfftCommandTypeName(uint16_t commandType);

// The request size (units and records; 0 for an empty command or one holding a sub-action the
// LTE sequencer does not run).
uint32_t LteSfftRequestBytes(const ListModeCommand& command, bool fourTone = false);
// The phone's time for the command: the sum of its sub-action times plus 5,000 ms, truncated.
// A four-tone search on the band of the command's previous one (since the last sequencer
// restart) takes the time without frequency-error correction.
uint32_t LteSfftCommandTimeoutMs(const CommonTestInfo& info, const ListModeCommand& command,
                                 bool fourTone = false);
// The confirm type of each sub-action for the report query.
std::vector<uint16_t> LteSfftConfirmTypes(const ListModeCommand& command, bool fourTone = false);
// The maximum RB count of an LTE bandwidth index (25 for an index outside 0 to 5) and its
// channel bandwidth in whole MHz (1.4 MHz counts as 1).
uint16_t LteMaxRbOf(uint8_t bandwidthIndex);
uint32_t LteBandwidthMhzOf(uint8_t bandwidthIndex);
double LteBandwidthMhzExact(uint8_t bandwidthIndex);

// Writes the request of a command. False, with the cause logged and, where a route question
// failed, 4005 in the status, when a record cannot be built.
bool BuildLteSfftRequest(TestFrameworkLogger& logger, const CommonTestInfo& info,
                         TestSettings& settings, const ListModeCommand& command,
                         std::vector<uint8_t>* request);

// The Tx power a step sends, dBm: the power step's target, the route's maximum at the
// bandwidth for 999 (0 when there is none).
float LteSfftSentTxPower(TestFrameworkLogger& logger, TestSettings& settings,
                         const ListModeStepInfo& step, const TxTestStepCfg& cfg);

// The power step of a Tx sub-action (start, update, fetch); null for any other sub-action,
// when the step names no Tx case or a step outside it.
const TxTestStepCfg* TxPowerStepOf(const ListModeStepInfo& step);

}  // namespace QUORCalibrationLibrary
