#pragma once
// The vocabulary of the staged list-mode tests: what a step measures, whom an action
// addresses (the phone, the instrument, an RF switch) and what it asks of it, and what each
// step of a list-mode command does. The names appear in log lines, in the JSON command log and
// in error details, so they are spelled as the tools that read those files expect.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

enum E_TEST_TYPE : uint32_t {
    TEST_TYPE_INVALID = 0,
    TEST_TYPE_PUSCH_TX = 1,
    TEST_TYPE_MIX_RX = 2,
    TEST_TYPE_SENS_RX = 3,
};

enum E_ACTION_TARGET : uint32_t {
    ACTION_TARGET_INVALID = 0,
    ACTION_TARGET_DUT = 1,
    ACTION_TARGET_INST = 2,
    ACTION_TARGET_SWITCH = 3,
};

enum E_DUT_ACTION_TYPE : uint32_t {
    DUT_ACTION_TYPE_INVALID = 0,
    DUT_ACTION_TYPE_STOP = 1,
    DUT_ACTION_TYPE_SWITCH_STATE = 2,
    DUT_ACTION_TYPE_PUSCH_TX_START = 3,
    DUT_ACTION_TYPE_MIX_RX_START = 4,
    DUT_ACTION_TYPE_RX_SYNC = 5,
    DUT_ACTION_TYPE_RX_FETCH = 6,
    DUT_ACTION_TYPE_RESET_COUNTER = 7,
    DUT_ACTION_TYPE_AWV_TRAINING = 8,
    DUT_ACTION_TYPE_CONVERT_TX_BEAM_IDX = 9,
    DUT_ACTION_TYPE_LIST_MODE_CMD = 10,
    DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG = 11,
    DUT_ACTION_TYPE_SET_TIMING = 12,
    DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD = 13,
};

enum E_DUT_LIST_MODE_ACTION : uint32_t {
    DUT_LIST_MODE_ACTION_TYPE_DUMMY = 0,
    DUT_LIST_MODE_ACTION_TYPE_SYNC_TX = 1,
    DUT_LIST_MODE_ACTION_TYPE_SYNC_RX = 2,
    DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX = 3,
    DUT_LIST_MODE_ACTION_TYPE_RSSI_RX = 4,
    DUT_LIST_MODE_ACTION_TYPE_SEN_RX = 5,
    DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ = 6,
    DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE = 7,
    DUT_LIST_MODE_ACTION_TYPE_TX_START = 8,
    DUT_LIST_MODE_ACTION_TYPE_TX_STOP = 9,
    DUT_LIST_MODE_ACTION_TYPE_TEST_STOP = 10,
    DUT_LIST_MODE_ACTION_TYPE_END = 11,
    DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER = 12,
    DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT = 13,
    DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY = 14,
    DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE = 15,
    DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX = 16,
    DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY = 17,
    DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY = 18,
    DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX = 19,
    DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE = 20,
    DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT = 21,
    DUT_LIST_MODE_ACTION_TYPE_TX_FETCH = 22,
    DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM = 23,
};

enum E_INST_ACTION_TYPE : uint32_t {
    INST_ACTION_TYPE_INVALID = 0,
    INST_ACTION_TYPE_TX_PRESETTING = 1,
    INST_ACTION_TYPE_TX_INIT = 2,
    INST_ACTION_TYPE_TX_FETCH = 3,
    INST_ACTION_TYPE_RX_PRESETTING = 4,
    INST_ACTION_TYPE_RX_INIT = 5,
    INST_ACTION_TYPE_RX_CHANGE_TO_TEST_POWER = 6,
    INST_ACTION_TYPE_SET_PORT = 7,
    INST_ACTION_TYPE_CLOSE_PORT = 8,
    INST_ACTION_TYPE_CONFIG_LOSS = 9,
    INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS = 10,
    INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER = 11,
    INST_ACTION_TYPE_LIST_MODE_PRESETTING = 12,
    INST_ACTION_TYPE_LIST_MODE_CONFIG = 13,
    INST_ACTION_TYPE_LIST_MODE_START = 14,
    INST_ACTION_TYPE_LIST_MODE_FETCH = 15,
};

enum E_SWITCH_ACTION : uint32_t {
    SWITCH_ACTION_TYPE_INVALID = 0,
    SWITCH_ACTION_TYPE_SWITCH_PORT = 1,
};

// The six enumerations, for the name and detail lookups.
enum class Vocabulary : uint8_t {
    kTestType,
    kActionTarget,
    kDutAction,
    kDutListModeAction,
    kInstAction,
    kSwitchAction,
};

// The member's name; "UNKNOWN" for a value outside the enumeration (a dump of a corrupted
// record must not read past the table).
const char* NameOf(Vocabulary vocabulary, uint32_t value);
// The detail text of a 3000 "Invalid ENUM" for a member an operation does not handle.
const char* DetailTextOf(Vocabulary vocabulary);
// A list-mode action's name without its "DUT_LIST_MODE_ACTION_TYPE_" prefix.
std::string ListModeShortName(uint32_t value);
// The action type table of an action target; false for a target outside 1 to 3.
bool VocabularyOfTarget(uint32_t target, Vocabulary* vocabulary);

}  // namespace QUORCalibrationLibrary
