/*
 * Runs the Tx multi-coupler calibration of one RAT from configuration to stored result. Parsing
 * turns the phone's flagged Tx attributes into calibration units, which then feed the arrangement,
 * the data handler, the check and the writing. Each round is composed twice, as a phone request
 * and as an instrument step form, executed, and collected into the plan that the handler
 * evaluates. The plan's rounds refer to the units, so the plan is cleared before the units or the
 * composers change. The steps build on each other: parse, initial values, calibration, check,
 * write.
 */
#include "items/mmrf/fhc/mmrf_fhc_multi_cpl_v8_class.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <set>
#include <utility>

#include "caldata/cal_data_handler_v8.h"
#include "fhc/calibration_cmd_executor.h"
#include "fhc/instruction_printout.h"
#include "fhc/step_timer.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_fhc_guarded_step.h"
#include "platform/instrument_fhc_v7_records.h"
#include "platform/instrument_lte_fhc_records.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

// Prefix of the names in log lines and error details; Qualified("StartCheck") gives the full
// method name from it.
constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfFhcMultiCplV8Class::";
// The only interface this driver sends: the V8 multi-coupler request.
constexpr uint8_t kGeneration = 6;
// The calibration-data dump writes every kind but the other RAT's shared sections.
constexpr uint32_t kDumpOptions = 0xFFFFFFFFu & ~0x2000u;

// The unit agent's Tx attribute keys the route table reads.
enum TxAttributeKey : int32_t {
    // These values go to the agent unchanged as lookup keys, so renumbering an entry reads a
    // different attribute. The gap from 8 to 13 is deliberate in that sense: the entries after it
    // must keep their explicit values.
    kBand = 0,
    kCalIndex = 1,
    kBwIndex = 2,
    kBandwidth = 3,
    kFirstFrequencyLimit = 4,
    kSecondFrequencyLimit = 5,
    kSxList = 6,
    kFeUnit = 7,
    kSxListIndex = 14,
    kMultiCplEnabled = 15,
    kCarkit = 16,
    kStateIndex = 17,
    kMrxIndex = 18,
};

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// The wording of the flags in the settings log.
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Binds a step to this class's qualified name, so that a method passes its bare name. The null
// pointer stands where a RAT name could go: the guarded steps of this class give none.
template <typename Body>
void Guarded(uint32_t handleId, CQuorErrorStatus& status, const char* method, Body&& body) {
    GuardedFhcStep(handleId, status, Qualified(method), nullptr, std::forward<Body>(body));
}

}  // namespace

// Members are built in the order the class declares them, not in the order listed here. The agent
// takes m_routeSource and the arrangement view takes m_delegator, so both must stay declared
// before their users.
CMmrfFhcMultiCplV8Class::CMmrfFhcMultiCplV8Class(IItemHandle* owner, uint32_t handleId,
                                                 uint32_t rat)
    : ICalibrationInterface(owner, handleId),
      m_rat(rat),
      m_delegator(*owner, handleId, rat),
      m_calibrationUnit(*owner, handleId, rat, kGeneration),
      m_handler(std::make_unique<CCalDataHandlerV8>(*owner, handleId, rat)),
      m_routeSource(*owner),
      m_unitAgent(std::make_unique<CMMRfCalUnitAgent>(*owner, rat, uint8_t{1}, m_routeSource)),
      m_arrangement(*owner, handleId, rat),
      m_arrangementView(m_delegator),
      m_plan(*owner, handleId, rat) {
    // 0 selects LTE and every other value is handled as NR, here and in RatName().
    const bool lte = rat == 0;
    ICommonInterface::m_startBanner =
        "-------------- MMRF FHC Multi CPL calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- MMRF FHC Multi CPL calibration end ---------------";
    // Start and end codes come in pairs per RAT: 7700 and 7701 for LTE, 7750 and 7751 for NR.
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 7700 : 7750);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 7701 : 7751);
    ICommonInterface::m_displayName = lte ? "[LTE MultiCPL]" : "[NR MultiCPL]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    // Both statuses carry the RAT and the item from the start, before any step can fail into them.
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);

    // Every object fails into the item's status, and the delegator knows the generation its
    // checks are of.
    CQuorErrorStatus* status = &ErrorStatus();
    m_delegator.SetModemGeneration(kGeneration);
    m_delegator.SetCalibrationUnit(&m_calibrationUnit);
    m_delegator.SetErrorStatus(status);
    m_calibrationUnit.SetDelegator(&m_delegator);
    m_calibrationUnit.SetErrorStatus(status);
    m_handler->SetCalibrationUnit(&m_calibrationUnit);
    m_handler->SetDelegator(&m_delegator);
    m_handler->SetErrorStatus(status);
    // Wraps the handler by reference. It is declared after m_handler, so it is destroyed first and
    // does not outlive what it wraps.
    m_arrangementHandler = std::make_unique<FhcArrangementDataHandler>(*m_handler);
    m_arrangement.SetDelegator(&m_arrangementView);
    m_arrangement.SetErrorStatus(status);
    m_arrangement.SetCalibrationUnit(&m_calibrationUnit);
    m_arrangement.SetCalDataHandler(m_arrangementHandler.get());
    // Made once here and handed to both composers each time MakeTranslator() rebuilds them.
    m_sources = std::make_unique<FhcTranslatorSources>(handleId, rat, *m_handler, m_calibrationUnit,
                                                       status);
    m_plan.pStatus = status;
}

CMmrfFhcMultiCplV8Class::~CMmrfFhcMultiCplV8Class() {
    // The plan's rounds read the route table: cleared first.
    m_plan.ClearPlan();
}

// The RAT's name is passed on for the steps that ask for it; the others give a null pointer.
// StartCalibration is the one caller here that asks.
void CMmrfFhcMultiCplV8Class::Enter(const std::string& qualifiedName, bool withRat) {
    EnterFhcStep(Owner(), GetHandleId(), qualifiedName, withRat ? RatName() : nullptr);
}

// Declared [[noreturn]], and callers rely on it: CheckIfCarkitValid(), for instance, uses the unit
// right after the null test that ends in this call.
void CMmrfFhcMultiCplV8Class::Fail(int32_t code, const std::string& detail) {
    FailFhcStep(ICommonInterface::m_errorStatus, code, detail);
}

// Starts from an empty state, so parsing twice does not add the units twice. The bands are parsed
// before the route table is built, because InitRouteTable() asks the delegator whether the user
// chose each band.
void CMmrfFhcMultiCplV8Class::ParseCalibrationConfig() {
    const std::string name = Qualified("ParseCalibrationConfig");
    Guarded(GetHandleId(), ErrorStatus(), "ParseCalibrationConfig", [&] {
        Enter(name, false);
        // Goes before ClearUnits(): the rounds refer to the units that call removes.
        m_plan.ClearPlan();
        m_calibrationUnit.ClearUnits();
        m_handler->ClearDataUnits();
        m_handler->SetDelegator(&m_delegator);
        m_delegator.ParseCalBand(false);
        GetInstrumentSpecificSettings();
        InitRouteTable();
        m_delegator.ParseCommonConfig();
    });
}

// Reads the instrument's timing and limits in two queries and then builds the composers, which are
// given the times when they are made. Changing a time later has no effect until MakeTranslator()
// runs again.
void CMmrfFhcMultiCplV8Class::GetInstrumentSpecificSettings() {
    const std::string name = Qualified("GetInstrumentSpecificSettings");
    Guarded(GetHandleId(), ErrorStatus(), "GetInstrumentSpecificSettings", [&] {
        Enter(name, false);
        const uint32_t id = GetHandleId();
        // Zeroed first, so a field the call does not fill reads as 0 and not as stack content.
        FhcCaSpecificSettings settings{};
        Calls().VANTIX_LTE_FHC_CA_GET_SpecificSettings_r(static_cast<int>(id), &settings);
        m_switchTime = settings.switchTime;
        // The instrument's value alone: a multi-coupler round has no Rx step to switch to.
        m_txToRxSwitchTime = settings.txToRxSwitchTime;
        m_maxTxStep = settings.maxTxSteps;
        m_txStepWidth = settings.txStepWidth;
        FhcCaV3SpecificSettings v3{};
        Calls().VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r(static_cast<int>(id), &v3);
        // Any non-zero answer counts as supported. Within this class the flag goes no further than
        // the log.
        m_switchPortInSequence = v3.switchPortInSequence != 0;
        // Has to follow the assignments above, since it copies the switch times and the step width
        // from the members.
        MakeTranslator();
        const char* rule = "---------------FHC instrument settings------------------";
        Log(id, "%s", rule);
        Log(id, "Switch time              - %d", m_switchTime);
        Log(id, "TX to RX switch time     - %d", m_txToRxSwitchTime);
        Log(id, "TX step width            - %d", m_txStepWidth);
        Log(id, "Max TX support step      - %d", static_cast<int>(m_maxTxStep));
        // Both combine lines show False, even though the arrangement does combine bands and car
        // kits: these members describe the instrument side, FillArrangeSetting() the arrangement
        // side.
        Log(id, "Enable band combine      - %s", TrueFalse(m_bandCombine));
        Log(id, "Enable carkit combine    - %s", TrueFalse(m_carkitCombine));
        Log(id, "Switch port in a sequence support - %s", TrueFalse(m_switchPortInSequence));
        Log(id, "%s", rule);
    });
}

// Builds the step-form composer and the phone-request composer from the same view, sources and
// switch times, so that the two describe a round with the same timing. The Tx step width goes to
// the step form alone.
void CMmrfFhcMultiCplV8Class::MakeTranslator() {
    const uint32_t id = GetHandleId();
    const uint8_t rat = static_cast<uint8_t>(m_rat);
    FhcStepFormSettings steps;
    steps.ratIndex = rat;
    steps.switchTimeMs = m_switchTime;
    steps.txRxSwitchTimeMs = m_txToRxSwitchTime;
    steps.txStepWidthMs = m_txStepWidth;
    FhcRequestSettings request;
    request.ratIndex = rat;
    request.switchTimeMs = m_switchTime;
    request.txRxSwitchTimeMs = m_txToRxSwitchTime;
    // The plan's rounds were counted by the composers: they go before the composers are
    // replaced.
    m_plan.ClearPlan();
    // Assigning destroys the former composer while the arrangement may still hold its address, so
    // SetTranslator() below must follow each rebuild.
    m_steps = std::make_unique<CFhcStepFormComposer>(id, m_arrangementView, *m_sources, steps,
                                                     &ErrorStatus());
    m_request = std::make_unique<CFhcPhoneRequestComposer>(id, m_arrangementView, *m_sources,
                                                           request, &ErrorStatus());
    m_arrangement.SetTranslator(m_steps.get());
}

// Reads one attribute into a value of the caller's type; the type of `value` has to suit the key.
// A false result leaves the choice of error to the caller, which knows what the attribute was for.
template <typename T>
bool CMmrfFhcMultiCplV8Class::TxAttribute(uint16_t index, int32_t key, T* value) {
    try {
        // An int thrown by the agent becomes a false result. Exceptions of other types pass
        // through to the guard of the calling step.
        return m_unitAgent->GetTxAttribute(index, key, value);
    } catch (int) {
        // A key the phone's row did not give is a failed read, not a tool failure.
        return false;
    }
}

// Gathers the route key and the attributes of one unit, logs them, and only then judges the reads.
// The caller gets a complete unit or an exception; in the latter case the unique pointer frees the
// partly read unit.
std::unique_ptr<CTxMultiCplCalibrationUnit> CMmrfFhcMultiCplV8Class::ReadMultiCplUnit(
    uint16_t index, uint16_t band) {
    auto unit = std::make_unique<CTxMultiCplCalibrationUnit>();
    CalUnitRouteKey& key = unit->MutableRouteKey();
    // CollectAllCarkitInARound() picks units by this type; with another one their car kits would
    // be left out of the round's context.
    key.type = CAL_DATA_TX_MULTI_COUPLER;
    key.unitNumber = index;
    key.band = band;
    // Starts as the unknown kit, so a read that writes nothing cannot pass for a mapped car kit.
    uint8_t carkit = kRouteCarkitUnknown;
    bool read = true;
    // The read is an argument and so has run before this test; `ok && read` only remembers the
    // outcome. Results true, false, true leave `read` false, as a later success does not undo a
    // failure.
    const auto attempt = [&](bool ok) { read = ok && read; };
    attempt(TxAttribute(index, kCalIndex, &key.calIndex));
    attempt(TxAttribute(index, kFeUnit, &key.feUnit));
    attempt(TxAttribute(index, kSxList, &key.sxOrRfRouteList));
    attempt(TxAttribute(index, kFirstFrequencyLimit, &key.lowerFrequency));
    attempt(TxAttribute(index, kSecondFrequencyLimit, &key.upperFrequency));
    attempt(TxAttribute(index, kSxListIndex, &key.sxListIndex));
    attempt(TxAttribute(index, kCarkit, &carkit));
    attempt(TxAttribute(index, kBwIndex, &unit->m_bwIdx));
    attempt(TxAttribute(index, kBandwidth, &unit->m_bw));
    attempt(TxAttribute(index, kStateIndex, &unit->m_stateIdx));
    attempt(TxAttribute(index, kMrxIndex, &unit->m_mrxIdx));
    // The key holds a list, but a multi-coupler unit contributes exactly one car kit to it.
    key.carkits = {carkit};
    // Logged before the failure test, so that the log of a failed unit still shows which values
    // were read.
    Log(GetHandleId(),
        "Add Tx Multi Cpl unit [%3d] %s Band: %2d, CalIndex: %3d, State Idx: %d, Mrx Idx: %d, "
        "Carkit: (%s), Freq limit (%d - %d)",
        key.unitNumber, RatName(), key.band, key.calIndex, unit->m_stateIdx, unit->m_mrxIdx,
        JoinToString(key.carkits, ", ").c_str(), static_cast<int>(key.lowerFrequency),
        static_cast<int>(key.upperFrequency));
    if (!read) {
        LogError(GetHandleId(), "Get Tx Attribute from UE Capability failed.");
        Fail(4004, "Tx Attribute");
    }
    return unit;
}

// Builds the unit list from the agent's Tx rows and hands it to the handler, the delegator and the
// arrangement. Units pass two filters, the phone's flag and the user's bands. A missing attribute
// ends the step, while a filtered unit is merely skipped.
void CMmrfFhcMultiCplV8Class::InitRouteTable() {
    const std::string name = Qualified("InitRouteTable");
    Guarded(GetHandleId(), ErrorStatus(), "InitRouteTable", [&] {
        const uint32_t id = GetHandleId();
        Log(id, "%s() start", name.c_str());
        Owner().CheckIfUserTerminate();
        // Without the item's flag nothing of the phone is asked.
        if (!Owner().GetStartConfig().Flag(m_rat == 0 ? START_FLAG_LTE_MULTI_COUPLER
                                                      : START_FLAG_NR_MULTI_COUPLER)) {
            LogError(id, "%s() %s, Error Config for none multi Cpl Cal set in item cfg",
                     name.c_str(), RatName());
            Fail(3000, "Error Config for none multi Cpl Cal set");
        }
        Log(id, "------------- Start to init TX Multi CPL units ------------- ");
        // The agent bounds its units by its rows; the index is the unit's 16-bit number.
        const uint32_t count = std::min<uint32_t>(m_unitAgent->GetTxCalUnitCount(), 0x10000u);
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = static_cast<uint16_t>(i);
            uint8_t enabled = 0;
            // A unit whose flag cannot be read fails the step and is not taken as disabled:
            // skipping it would silently leave a route uncalibrated.
            if (!TxAttribute(index, kMultiCplEnabled, &enabled)) {
                LogError(id, "Get Tx Attribute EN_CAL_ENABLE_MULTI_CPL from UE Capability failed.");
                Fail(4004, "EN_CAL_ENABLE_MULTI_CPL");
            }
            if (enabled == 0) {
                continue;
            }
            uint16_t band = 0;
            if (!TxAttribute(index, kBand, &band)) {
                LogError(id, "Get Tx Attribute EN_CAL_BAND from UE Capability failed.");
                Fail(4004, "EN_CAL_BAND");
            }
            Log(id, "%s() Init TX unit %d: %s band = %d", name.c_str(), index, RatName(), band);
            // Tested before the remaining attributes are read, so an incomplete row of a band the
            // user left out does no harm.
            if (!m_delegator.IsInUserConfigSet(band, 0, m_rat)) {
                Log(id, "%s() TX bypass %s band %d", name.c_str(), RatName(), band);
                continue;
            }
            // release() gives up ownership to the unit list. If reading throws, nothing has been
            // released yet and the unit is freed here.
            m_calibrationUnit.AddCalUnit(ReadMultiCplUnit(index, band).release());
        }
        // Reached both when the phone flags no unit and when the user's bands exclude every
        // flagged one.
        if (m_calibrationUnit.Units().empty()) {
            LogError(id, "%s() NO Tx Multi Cpl units.", name.c_str());
            Fail(3000, "NO Tx Multi Cpl units");
        }
        // Comes before the list is handed on, so that no later user sees a unit without a mapped
        // car kit.
        CheckIfCarkitValid();
        // FailKeepingCode() keeps an error code the handler has already set; 3000 stands in when
        // there is none.
        if (!m_handler->InitialRouteList(m_calibrationUnit.Units())) {
            LogError(id, "%s() InitialRouteList failed.", name.c_str());
            FailKeepingCode(ErrorStatus(), 3000, name);
        }
        m_delegator.AssignMmrfRouteList(m_calibrationUnit.Units());
        m_arrangement.SetCalUnitList(m_calibrationUnit.Units());
        Log(id, "%s() done", name.c_str());
    });
}

// Stops at the first bad unit in list order. An empty list passes here, which is why
// InitRouteTable() refuses it beforehand.
void CMmrfFhcMultiCplV8Class::CheckIfCarkitValid() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", Qualified("CheckIfCarkitValid").c_str());
    for (const CBasicCalibrationUnit* unit : m_calibrationUnit.Units()) {
        if (unit == nullptr) {
            LogError(id, "calUnitPtr is NULL, failed");
            Fail(3000, ErrorDetailNullPointer("calUnitPtr"));
        }
        const CalUnitRouteKey& key = unit->RouteKey();
        const auto& carkits = key.carkits;
        if (std::find(carkits.begin(), carkits.end(), kRouteCarkitUnknown) != carkits.end()) {
            LogError(id,
                     "Tx Multi Cpl calUnit:%d, band:%d, calIndex:%d has invalid carkit %d. Please "
                     "check CMR custom file setting.",
                     key.unitNumber, key.band, key.calIndex, kRouteCarkitUnknown);
            Fail(4005, "carkitVec has invalid carkit.");
        }
    }
}

// Loads the starting calibration data from the INI file. The units must exist by now, since the
// handler is pointed at them before it reads.
void CMmrfFhcMultiCplV8Class::PopulateInitialValues() {
    const std::string name = Qualified("PopulateInitialValues");
    Guarded(GetHandleId(), ErrorStatus(), "PopulateInitialValues", [&] {
        Enter(name, false);
        m_handler->SetCalibrationUnit(&m_calibrationUnit);
        if (!m_handler->ReadInitialDataFromFile(Owner().GetIni(), 0xFFFFFFFFu)) {
            LogError(GetHandleId(), "%s() Parse Ini file failed!!", name.c_str());
            // A read refused without a code of its own must not pass as a success.
            FailKeepingCode(ErrorStatus(), 3000, name);
        }
    });
}

// Sends a zeroed record: this driver asks for no setting of its own before the measurement.
void CMmrfFhcMultiCplV8Class::InstrumentPreSetting() {
    const std::string name = Qualified("InstrumentPreSetting");
    Guarded(GetHandleId(), ErrorStatus(), "InstrumentPreSetting", [&] {
        Enter(name, false);
        LteFhcPreSetting setting{};
        Calls().VANTIX_LTE_FHC_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    });
}

ArrangementSettings CMmrfFhcMultiCplV8Class::FillArrangeSetting() const {
    ArrangementSettings settings;
    // The record's step limit is 16-bit; a larger instrument limit stays at the most the
    // record can say rather than wrapping to a small one.
    settings.instLimit.txStepLimit =
        static_cast<uint16_t>(std::min<uint32_t>(m_maxTxStep, 0xFFFFu));
    // No Rx steps are planned in a multi-coupler round, so none are allowed for.
    settings.instLimit.rxStepLimit = 0;
    settings.dummyTxUseCarkit = 0;
    // Combining is switched on here whatever m_bandCombine and m_carkitCombine say; those two do
    // not influence the arrangement.
    settings.enBandCombine = 1;
    settings.enCarkitCombine = 1;
    settings.enReduceDummyTx = 0;
    settings.enT1RouteShare = 0;
    return settings;
}

// Prepares the instrument, arranges the units into rounds, executes the rounds and evaluates them,
// timing the last three. Evaluation needs the reports the execution has put into the plan, so
// these steps cannot change places.
void CMmrfFhcMultiCplV8Class::StartCalibration() {
    const std::string name = Qualified("StartCalibration");
    Guarded(GetHandleId(), ErrorStatus(), "StartCalibration", [&] {
        Enter(name, true);
        m_arrangement.SetCalDataHandler(m_arrangementHandler.get());
        m_arrangement.SetCalibrationUnit(&m_calibrationUnit);
        InstrumentPreSetting();
        CStepTimer timer(GetHandleId());
        timer.Start("ArrangeCalibrationPlan");
        // A repeated run would otherwise start with the rounds and reports of the previous one.
        m_plan.ClearPlan();
        m_arrangement.ArrangeCalibrationPlan(m_plan, FillArrangeSetting());
        timer.StopStep();
        timer.Start("ExecuteCalibrationPlan(Ext)");
        ExecuteCalibrationPlanExt();
        timer.StopStep();
        timer.Start("EvaluateCalibrationResult");
        // A unit the evaluation refuses must not reach the check as evaluated.
        if (!m_handler->EvaluateCalibrationResult(m_plan)) {
            FailKeepingCode(ErrorStatus(), 3000, Qualified("EvaluateCalibrationResult"));
        }
        timer.StopStep();
    });
}

// Runs the plan round by round with one executor. Request, step form and context are made fresh
// for each round, while the confirm and the result list are reused and emptied at the start of it.
void CMmrfFhcMultiCplV8Class::ExecuteCalibrationPlanExt() {
    const uint32_t id = GetHandleId();
    Enter(Qualified("ExecuteCalibrationPlanExt"), false);
    CCalibrationCmdExecutor executor(Owner(), id, m_rat, &ErrorStatus());
    // The confirm serves every round; the request is made anew for each.
    auto confirm = std::make_unique<MmrfFhcMultiCplConfirm>();
    std::vector<FhcResultItem> results;
    for (size_t r = 0; r < m_plan.rounds.size(); ++r) {
        const int number = static_cast<int>(r);
        Log(id, "<<<<< Execute in round %d START >>>>>", number);
        // Without this, an entry the phone leaves unfilled would still show the previous round's
        // reading. A byte-wise clear suits the confirm because it is a plain record.
        std::memset(confirm.get(), 0, sizeof *confirm);
        results.clear();
        const ArrangementRound round = m_plan.GetRound(r);
        auto request = std::make_unique<MmrfFhcMultiCplRequest>();
        m_request->ComposeFhcCmdV8(round, request.get());
        // The instruction below points into form.steps, so the form must stay alive and its steps
        // unresized until the round has been executed.
        FhcStepForm form = m_steps->ComposeV8(round, false);
        // Printed as composed (switch-port mode on); the instrument gets the car-kit combine
        // flag, as no port is switched within a multi-coupler round.
        FhcInstruction instruction{
            form.ratIndex, 1, {}, static_cast<int32_t>(form.steps.size()), form.steps.data()};
        PrintInstFhcCmd(id, instruction, form.map, &ErrorStatus());
        // m_carkitCombine is never set, so the instrument receives 0 here after the printout
        // showed 1.
        instruction.isSwitchPortMode = m_carkitCombine ? 1 : 0;
        FhcRoundContext context;
        CollectAllCarkitInARound(round, &context.txCarkits);
        Log(id, "Round %d,TX carkits %s", number, JoinToString(context.txCarkits, ", ").c_str());
        executor.StartExecution(context, *request, instruction, confirm.get(), &results);
        // Needs everything of the round together: the request tells what was asked, the confirm
        // and the results what was measured, and form.map comes with the step form sent to the
        // instrument.
        m_plan.CollectTxReport(round, *request, *confirm, results, form.map);
        Log(id, "<<<<< Execute in round %d END >>>>>", number);
    }
}

void CMmrfFhcMultiCplV8Class::CollectAllCarkitInARound(const ArrangementRound& round,
                                                       std::vector<uint8_t>* carkits) {
    const std::string name = Qualified("CollectAllCarkitInARound");
    Log(GetHandleId(), "%s()", name.c_str());
    // The set removes duplicates and sorts: units with kits 3, 1 and 3 give the list 1, 3.
    std::set<uint8_t> gathered;
    for (const CBasicArrangementUnit* unit : round) {
        if (unit == nullptr) {
            LogError(GetHandleId(), "%s() pArrgmtUnit is NULL, failed", name.c_str());
            Fail(3000, ErrorDetailNullPointer("pArrgmtUnit"));
        }
        if (unit->m_pCalUnit == nullptr) {
            LogError(GetHandleId(), "%s() pCalUnit is NULL, failed.", name.c_str());
            Fail(3000, ErrorDetailNullPointer("pCalUnit"));
        }
        const CalUnitRouteKey& key = unit->m_pCalUnit->RouteKey();
        if (key.type == CAL_DATA_TX_MULTI_COUPLER) {
            gathered.insert(key.carkits.begin(), key.carkits.end());
        }
    }
    // Replaces whatever the caller's list held, also with an empty list when the round has no
    // multi-coupler unit.
    carkits->assign(gathered.begin(), gathered.end());
}

// Runs outside Guarded(), so the status code thrown at the end reaches the caller as it is, with
// the item's status already filled in.
void CMmrfFhcMultiCplV8Class::StartCheck() {
    const std::vector<CBaseCalibrationDataUnit*> units =
        m_handler->GetCalDataUnitList(m_calibrationUnit.Units());
    // The delegator takes a std::list, so the pointers are copied over; the data units themselves
    // stay with the handler.
    const uint32_t result =
        m_delegator.CheckResult(std::list<CBaseCalibrationDataUnit*>(units.begin(), units.end()));
    if (result != 0) {
        LogError(GetHandleId(), "%s() %s failed.", Qualified("StartCheck").c_str(), RatName());
        // The item's status says which check failed even when the check named none.
        if (ErrorStatus().GetCode() == 0) {
            ErrorStatus().SetError(static_cast<int32_t>(result), "Check Result");
        }
        throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(result);
    }
}

// Writes the phone's records first and the calibration-data file second. A failed phone write
// throws, so the file is not written for data the phone did not take.
void CMmrfFhcMultiCplV8Class::WriteCalibrationData() {
    const std::string name = Qualified("WriteCalibrationData");
    Guarded(GetHandleId(), ErrorStatus(), "WriteCalibrationData", [&] {
        Enter(name, false);
        // m_handler is held as the base type, and the multi-coupler write is called on the V8
        // handler.
        auto* handler = dynamic_cast<CCalDataHandlerV8*>(m_handler.get());
        if (handler == nullptr) {
            LogError(GetHandleId(), "CalDataHandlerV8 cast failed.");
            Fail(3000, ErrorDetailNullPointer("ptDataHandlerV8"));
        }
        if (!handler->WriteNvramMultiCplData()) {
            LogError(GetHandleId(), "WriteNvramMultiCplData failed.");
            Fail(3000, "WriteNvramMultiCplData()");
        }
        if (!handler->DumpCalibrationData(Owner().GetCalibrationResult(), kDumpOptions)) {
            LogError(GetHandleId(), "DumpCalibrationData failed.");
            Fail(3000, "DumpCalibrationData()");
        }
    });
}

void CMmrfFhcMultiCplV8Class::PostCalibration() {
    Log(GetHandleId(), "%s()", Qualified("PostCalibration").c_str());
    // The calibration changed what the phone answers to its modem-configuration query 13, on
    // every generation: the next reader asks the target afresh.
    if (m_rat == 0) {
        ResetLteDynamicMdConfigQuery(Owner(), 13);
    } else {
        ResetNrDynamicMdConfigQuery(Owner(), 13);
    }
}

}  // namespace QUORCalibrationLibrary
