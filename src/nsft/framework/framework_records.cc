/*
 * Turns the framework records into single lines of JSON, and an action into a short tag line. Each
 * WriteJson overload opens a JsonObject on the caller's stream, whose destructor writes the
 * closing brace, so an early return still leaves balanced text. A nested object is written
 * straight after Key() has put out its name. JsonText runs the matching overload on a string
 * stream.
 */
#include "nsft/framework/framework_records.h"

#include <sstream>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_json.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {
namespace {

using framework_json::JsonObject;

// The figures reported under the size key are fixed numbers, not sizeof of the structs, so adding
// a field to a record leaves them as they are.
constexpr int kTestStepSize = 44;
constexpr int kFr2StepSize = 4;
constexpr int kTestActionSize = 20;
constexpr int kActionParamSize = 4;
constexpr int kListModeStepInfoSize = 44;
constexpr int kListModeCommandSize = 24;

// The size -1 suppresses the size member, so this object begins with ulFrequency and no comma.
void WriteFr1(std::ostream& out, const Fr1StepParam& p) {
    JsonObject o(out, -1);
    o.Number("ulFrequency", p.ulFrequency);
    o.Number("dlFrequency", p.dlFrequency);
    o.Number("route", p.route);
    o.Number("antennaMask", p.antennaMask);
    o.Number("txCarkit", p.txCarkit);
    o.Number("rxmCarkit", p.rxmCarkit);
    o.Number("rxdCarkit", p.rxdCarkit);
}

void WriteFr2(std::ostream& out, const Fr2StepParam& p) {
    JsonObject o(out, kFr2StepSize);
    o.Number("polar", p.polar);
}

}  // namespace

// Defined here because the unique_ptr members point to classes that are only forward declared in
// the header; destroying them needs the full types included above.
TestSettings::TestSettings() = default;
TestSettings::~TestSettings() = default;

void WriteJson(std::ostream& out, const TestStep& step) {
    JsonObject o(out, kTestStepSize);
    o.Name("testType", Vocabulary::kTestType, step.testType);
    // A step without a test case is written as number 0.
    o.Number("TestcaseNo", step.testcase != nullptr ? step.testcase->testCaseNo : 0);
    o.Number("bandwidth", step.bandwidth);
    o.Number("powerStepIndex", step.powerStepIndex);
    // A RAT outside the three known ones gets neither parameter object.
    if (step.rat == kStepRatLte || step.rat == kStepRatNrFr1) {
        WriteFr1(o.Key("fr1Param"), step.fr1Param);
    } else if (step.rat == kStepRatNrFr2) {
        WriteFr2(o.Key("fr2Param"), step.fr2Param);
    }
    o.Number("instPortNo", step.instPortNo);
    o.Number("switchPortNo", step.switchPortNo);
}

void WriteJson(std::ostream& out, const TestAction& action) {
    JsonObject o(out, kTestActionSize);
    o.Name("actionTarget", Vocabulary::kActionTarget, action.actionTarget);
    o.Number("actionMode", action.actionMode);
    o.Number("instPortNo", action.instPortNo);
    o.Number("switchPortNo", action.switchPortNo);
    o.Number("listModeStepInfoIndex", action.listModeStepInfoIndex);
    Vocabulary vocabulary;
    // The object then ends after listModeStepInfoIndex, without a parameter object.
    if (!VocabularyOfTarget(action.actionTarget, &vocabulary)) {
        return;
    }
    const char* key = action.actionTarget == ACTION_TARGET_DUT    ? "dutParam"
                      : action.actionTarget == ACTION_TARGET_INST ? "instParam"
                                                                  : "switchParam";
    // Declared after o, so it is destroyed first and the inner brace closes before the outer one.
    JsonObject param(o.Key(key), kActionParamSize);
    param.Name("actionType", vocabulary, action.actionType);
}

void WriteJson(std::ostream& out, const ListModeStepInfo& info) {
    JsonObject o(out, kListModeStepInfoSize);
    o.Number("rat", info.rat);
    o.Number("bandwidth", info.bandwidth);
    o.Number("testCaseNo", info.testCaseNo);
    o.Number("testCaseIndex", info.testCaseIndex);
    o.Number("powerStepIndex", info.powerStepIndex);
    o.Name("actionType", Vocabulary::kDutListModeAction, info.actionType);
    if (info.rat == static_cast<int32_t>(kStepRatNrFr2)) {
        WriteFr2(o.Key("fr2stepInfo"), info.fr2stepInfo);
    }
}

void WriteJson(std::ostream& out, const ListModeCommand& command) {
    JsonObject o(out, kListModeCommandSize);
    // An empty command gives {"_strcutSize":24}, with no list key.
    if (command.listModeStepInfoVec.empty()) {
        return;
    }
    std::ostream& list = o.Key("listModeStepInfoVec");
    list << "[ ";
    // Empty for the first entry only: two entries read "[ {...}, {...}]".
    const char* separator = "";
    for (const ListModeStepInfo& info : command.listModeStepInfoVec) {
        list << separator;
        WriteJson(list, info);
        separator = ", ";
    }
    list << ']';
}

template <class Record>
std::string JsonText(const Record& record) {
    std::ostringstream out;
    WriteJson(out, record);
    return out.str();
}
// The template's body is visible only in this file, so another record type needs its own line here
// to link.
template std::string JsonText(const TestStep&);
template std::string JsonText(const TestAction&);
template std::string JsonText(const ListModeStepInfo&);
template std::string JsonText(const ListModeCommand&);

// Target 2 with type 15 gives "[INST] 15:INST_ACTION_TYPE_LIST_MODE_FETCH".
std::string ActionLine(const TestAction& action) {
    Vocabulary vocabulary;
    if (!VocabularyOfTarget(action.actionTarget, &vocabulary)) {
        return "[UNKNOWN(" + std::to_string(action.actionTarget) + ")] X : UNKNOWN";
    }
    const char* tag = action.actionTarget == ACTION_TARGET_DUT    ? "[DUT] "
                      : action.actionTarget == ACTION_TARGET_INST ? "[INST] "
                                                                  : "[SWITCH] ";
    return tag + std::to_string(action.actionType) + ":" + NameOf(vocabulary, action.actionType);
}

}  // namespace QUORCalibrationLibrary
