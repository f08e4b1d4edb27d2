/*
 * Turns the numeric test types, targets and actions of the test framework into their names for
 * text output. Each vocabulary is a name array whose positions are the numeric values, and kRows
 * ties each array to its length and its enum's name. NameOf does the bounded lookup that
 * ListModeShortName builds on, while VocabularyOfTarget picks the vocabulary in which an action
 * number has to be read, because the same number means different actions for different targets.
 * The tables are constant, so the functions share no changing state.
 */
#include "nsft/framework/action_vocabulary.h"

#include <cstring>
#include <iterator>

namespace QUORCalibrationLibrary {
namespace {

// The position is the value: 2 gives TEST_TYPE_MIX_RX. Inserting or reordering a name shifts the
// meaning of the values after it, here and in the tables below.
const char* const kTestTypeNames[] = {"TEST_TYPE_INVALID", "TEST_TYPE_PUSCH_TX", "TEST_TYPE_MIX_RX",
                                      "TEST_TYPE_SENS_RX"};
const char* const kActionTargetNames[] = {"ACTION_TARGET_INVALID", "ACTION_TARGET_DUT",
                                          "ACTION_TARGET_INST", "ACTION_TARGET_SWITCH"};
const char* const kDutActionNames[] = {
    "DUT_ACTION_TYPE_INVALID",       "DUT_ACTION_TYPE_STOP",
    "DUT_ACTION_TYPE_SWITCH_STATE",  "DUT_ACTION_TYPE_PUSCH_TX_START",
    "DUT_ACTION_TYPE_MIX_RX_START",  "DUT_ACTION_TYPE_RX_SYNC",
    "DUT_ACTION_TYPE_RX_FETCH",      "DUT_ACTION_TYPE_RESET_COUNTER",
    "DUT_ACTION_TYPE_AWV_TRAINING",  "DUT_ACTION_TYPE_CONVERT_TX_BEAM_IDX",
    "DUT_ACTION_TYPE_LIST_MODE_CMD", "DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG",
    "DUT_ACTION_TYPE_SET_TIMING",    "DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD"};
// Unlike the other tables, value 0 is a dummy action here and not an invalid marker. The last
// name, CHANGE_WAVEFORM, is value 23.
const char* const kDutListModeActionNames[] = {"DUT_LIST_MODE_ACTION_TYPE_DUMMY",
                                               "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX",
                                               "DUT_LIST_MODE_ACTION_TYPE_SYNC_RX",
                                               "DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX",
                                               "DUT_LIST_MODE_ACTION_TYPE_RSSI_RX",
                                               "DUT_LIST_MODE_ACTION_TYPE_SEN_RX",
                                               "DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ",
                                               "DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE",
                                               "DUT_LIST_MODE_ACTION_TYPE_TX_START",
                                               "DUT_LIST_MODE_ACTION_TYPE_TX_STOP",
                                               "DUT_LIST_MODE_ACTION_TYPE_TEST_STOP",
                                               "DUT_LIST_MODE_ACTION_TYPE_END",
                                               "DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER",
                                               "DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT",
                                               "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY",
                                               "DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE",
                                               "DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX",
                                               "DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY",
                                               "DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY",
                                               "DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX",
                                               "DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE",
                                               "DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT",
                                               "DUT_LIST_MODE_ACTION_TYPE_TX_FETCH",
                                               "DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM"};
// Order follows the values and not the subject: the change to test power is 6, while the change to
// sync power is 11.
const char* const kInstActionNames[] = {"INST_ACTION_TYPE_INVALID",
                                        "INST_ACTION_TYPE_TX_PRESETTING",
                                        "INST_ACTION_TYPE_TX_INIT",
                                        "INST_ACTION_TYPE_TX_FETCH",
                                        "INST_ACTION_TYPE_RX_PRESETTING",
                                        "INST_ACTION_TYPE_RX_INIT",
                                        "INST_ACTION_TYPE_RX_CHANGE_TO_TEST_POWER",
                                        "INST_ACTION_TYPE_SET_PORT",
                                        "INST_ACTION_TYPE_CLOSE_PORT",
                                        "INST_ACTION_TYPE_CONFIG_LOSS",
                                        "INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS",
                                        "INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER",
                                        "INST_ACTION_TYPE_LIST_MODE_PRESETTING",
                                        "INST_ACTION_TYPE_LIST_MODE_CONFIG",
                                        "INST_ACTION_TYPE_LIST_MODE_START",
                                        "INST_ACTION_TYPE_LIST_MODE_FETCH"};
const char* const kSwitchActionNames[] = {"SWITCH_ACTION_TYPE_INVALID",
                                          "SWITCH_ACTION_TYPE_SWITCH_PORT"};

// Holds pointers only, so the names and the detail text must outlive the row; the arrays and
// literals used here last for the whole program.
struct VocabularyRow {
    const char* const* names;
    size_t count;
    const char* detail;
};

// Taking the array by reference lets the compiler deduce N, so a name added to a table raises its
// bound without a separate count to maintain. A plain pointer parameter would lose the length.
template <size_t N>
constexpr VocabularyRow Row(const char* const (&names)[N], const char* detail) {
    return {names, N, detail};
}

// Indexed by Vocabulary.
const VocabularyRow kRows[] = {
    Row(kTestTypeNames, "E_TEST_TYPE"),     Row(kActionTargetNames, "E_ACTION_TARGET"),
    Row(kDutActionNames, "E_DUT_ACTION"),   Row(kDutListModeActionNames, "E_DUT_LIST_MODE_ACTION"),
    Row(kInstActionNames, "E_INST_ACTION"), Row(kSwitchActionNames, "E_SWITCH_ACTION"),
};

// The closing underscore belongs to the prefix, so the short name starts directly with a letter.
constexpr char kListModePrefix[] = "DUT_LIST_MODE_ACTION_TYPE_";

}  // namespace

// A value past the end of its table gives "UNKNOWN" and never null: switch action 1 is the last
// known one, and 2 is already unknown. The vocabulary itself is not checked, so it must be one
// that has a row in kRows. The returned text is static and must not be freed.
const char* NameOf(Vocabulary vocabulary, uint32_t value) {
    const VocabularyRow& row = kRows[static_cast<size_t>(vocabulary)];
    return value < row.count ? row.names[value] : "UNKNOWN";
}

const char* DetailTextOf(Vocabulary vocabulary) {
    return kRows[static_cast<size_t>(vocabulary)].detail;
}

// Value 3 gives "PUSCH_TX", cut from DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX.
std::string ListModeShortName(uint32_t value) {
    const char* name = NameOf(Vocabulary::kDutListModeAction, value);
    const size_t prefix = std::strlen(kListModePrefix);
    // The "UNKNOWN" of an out-of-range value, such as 24, lacks the prefix and is returned whole;
    // skipping the prefix length there would point past the end of that short text.
    if (std::strncmp(name, kListModePrefix, prefix) != 0) {
        return name;
    }
    return name + prefix;
}

// The list-mode vocabulary is never chosen here, as a DUT target leads to the plain DUT actions;
// callers with list-mode values have to name that vocabulary themselves.
bool VocabularyOfTarget(uint32_t target, Vocabulary* vocabulary) {
    switch (target) {
        case ACTION_TARGET_DUT:
            *vocabulary = Vocabulary::kDutAction;
            return true;
        case ACTION_TARGET_INST:
            *vocabulary = Vocabulary::kInstAction;
            return true;
        case ACTION_TARGET_SWITCH:
            *vocabulary = Vocabulary::kSwitchAction;
            return true;
        default:
            // The output is left untouched for the invalid target and for unlisted numbers, so it
            // may be read only after a true result.
            return false;
    }
}

}  // namespace QUORCalibrationLibrary
