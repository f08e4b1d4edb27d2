/*
 * Drives the FHC or TAS calibration of one RAT, and also reads, writes, imports and exports the
 * same data without calibrating. A calibration parses its configuration into a route table, data
 * units and a translator, reads initial values, then arranges, executes and evaluates a plan;
 * failed routes may be retried before the final check, and the results go to the phone and the
 * result file. The data-only entry points prepare routes and units through InitNativeData instead.
 * Both ways share the calibration unit, the delegator and the handler. Whenever the route table
 * changes, its list must be handed out again, and the plan is cleared before what its rounds read
 * is replaced.
 */
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <utility>

#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_handler_generation.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_config_rows.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_step_guard.h"
#include "items/mmrf/mmrf_fhc_guarded_step.h"
#include "items/mmrf/mmrf_fhc_instrument_settings.h"
#include "platform/instrument_lte_fhc_records.h"
#include "target/capability_tests.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/shared_instrument_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfFhcCaClass::";
constexpr size_t kMmrfItemOptimalIniUpdate = 92;  // support_fhc_optimal_ini_update
constexpr uint32_t kEmiUpdateOption = kNvramTxBase | kNvramTxEmiOnly;
constexpr unsigned int kPreSettingPhase = 15;
constexpr unsigned int kMultiDutSyncGroup = 4;

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Runs a step's body under the common error handling. The result of FhcCaStepLinesOf is
// dereferenced, so each method name passed here needs an entry there.
template <typename Body>
void Guarded(uint32_t handleId, CQuorErrorStatus& status, const char* method, const char* rat,
             Body&& body) {
    GuardedFhcCaStep(handleId, status, *FhcCaStepLinesOf(method), Qualified(method), rat,
                     std::forward<Body>(body));
}

// Reads one 32-bit word of the capability block. The block is local, so the word is taken out
// before the function returns and no pointer into it is kept.
uint32_t MmrfCapabilityWord(IItemHandle& owner, size_t item) {
    S_MMRF_UE_CAPABILITY block{};
    return owner.GetMmrfUeCapability(&block)->items[item];
}

// A step timed by one line carrying its name.
template <typename Body>
void Timed(CStepTimer& timer, const char* step, Body&& body) {
    timer.Start(step);
    body();
    timer.Stop("");
}

}  // namespace

// Members are initialised in their declaration order, not in the order of this list, so
// m_generation has to be declared ahead of m_calibrationUnit, which takes its value.
CMmrfFhcCaClass::CMmrfFhcCaClass(IItemHandle* owner, uint32_t handleId, uint32_t rat)
    : ICalibrationInterface(owner, handleId),
      m_rat(rat),
      m_generation(owner->GetModemGenerationByCapability()),
      m_delegator(*owner, handleId, rat),
      m_calibrationUnit(*owner, handleId, rat, m_generation),
      m_arrangement(*owner, handleId, rat),
      m_arrangementView(m_delegator),
      m_roundConfig(m_delegator),
      m_plan(*owner, handleId, rat) {
    const bool lte = rat == 0;
    ICommonInterface::m_startBanner = "-------------- MMRF FHC calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF FHC calibration end ---------------";
    // RAT 0 reports start and end as 2688 and 2689, the other RAT as 7000 and 7001.
    // SetTasCalibrationMode later overwrites them for a TAS run.
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 2688 : 7000);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 2689 : 7001);
    ICommonInterface::m_displayName = lte ? "[LTE FHC]" : "[NR FHC]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_FHC, MODE_INDEX_NONE);

    // V8 on generation 6 whatever the capability says, else V9r or V9 by the PD gear extension.
    m_handler = MakeCalDataHandler(*owner, handleId, rat);
    // The collaborators wired below all get this one status pointer, so a failure recorded by one
    // is seen by the others and by this item.
    CQuorErrorStatus* status = &ErrorStatus();
    m_delegator.SetModemGeneration(m_generation);
    m_delegator.SetCalibrationUnit(&m_calibrationUnit);
    m_delegator.SetErrorStatus(status);
    m_calibrationUnit.SetDelegator(&m_delegator);
    m_calibrationUnit.SetErrorStatus(status);
    m_arrangement.SetDelegator(&m_arrangementView);
    m_arrangement.SetErrorStatus(status);
    m_arrangement.SetCalibrationUnit(&m_calibrationUnit);
    m_plan.pStatus = status;
    m_plan.pDelegator = &m_roundConfig;
    m_handler->SetCalibrationUnit(&m_calibrationUnit);
    m_handler->SetDelegator(&m_delegator);
    m_handler->SetErrorStatus(status);
    // The arrangement reaches the handler through this adapter, and the sources are built from the
    // handler too, so both can only be made once m_handler exists.
    m_arrangementHandler = std::make_unique<FhcArrangementDataHandler>(*m_handler);
    m_arrangement.SetCalDataHandler(m_arrangementHandler.get());
    m_sources = std::make_unique<FhcTranslatorSources>(handleId, rat, *m_handler, m_calibrationUnit,
                                                       status);
}

CMmrfFhcCaClass::~CMmrfFhcCaClass() {
    // The plan's rounds read the composers and the route table: cleared first.
    m_plan.ClearPlan();
}

// Turns the item from the normal calibration into the TAS one: the codes, the display name and the
// status item change along with the two mode flags. Call it before ParseCalibrationConfig, which
// picks the routes to build from those flags.
void CMmrfFhcCaClass::SetTasCalibrationMode() {
    m_normalCalibration = false;
    m_tasCalibration = true;
    const bool lte = m_rat == 0;
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 7800 : 7850);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(lte ? 7801 : 7851);
    ICommonInterface::m_displayName = lte ? "[LTE TAS calibration]" : "[NR TAS calibration]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_TAS_CALIBRATION,
                                                   MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_TAS_CALIBRATION,
                                                  MODE_INDEX_NONE);
}

// The RAT name is passed on only on request; nullptr stands for no name. Of the steps here,
// StartCalibration asks for it.
void CMmrfFhcCaClass::Enter(const std::string& qualifiedName, bool withRat) {
    EnterFhcStep(Owner(), GetHandleId(), qualifiedName, withRat ? RatName() : nullptr);
}

void CMmrfFhcCaClass::Fail(int32_t code, const std::string& detail) {
    FailFhcStep(ICommonInterface::m_errorStatus, code, detail);
}

// The start flag counts only while its mode is enabled. With m_rat 1 in a TAS run, TxSelected is
// false whatever the APC flags say, and TasTxSelected reads START_FLAG_NR_TAS_TX.
bool CMmrfFhcCaClass::Selected(bool enabled, E_START_CONFIG_FLAG lte,
                               E_START_CONFIG_FLAG nr) const {
    return enabled && Owner().GetStartConfig().Flag(m_rat == 0 ? lte : nr);
}

bool CMmrfFhcCaClass::TxSelected() const {
    return Selected(m_normalCalibration, START_FLAG_LTE_APC, START_FLAG_NR_APC);
}

bool CMmrfFhcCaClass::RxSelected() const {
    return Selected(m_normalCalibration, START_FLAG_LTE_AGC, START_FLAG_NR_AGC);
}

bool CMmrfFhcCaClass::TasTxSelected() const {
    return Selected(m_tasCalibration, START_FLAG_LTE_TAS_TX, START_FLAG_NR_TAS_TX);
}

bool CMmrfFhcCaClass::TasRxSelected() const {
    return Selected(m_tasCalibration, START_FLAG_LTE_TAS_RX, START_FLAG_NR_TAS_RX);
}

// Gives the current route list to the delegator and the arrangement. It has to follow each change
// of the table (a build, a removal of shared units, a native-data rebuild), or the two would go on
// working from the earlier list.
void CMmrfFhcCaClass::AssignRouteList() {
    m_delegator.AssignMmrfRouteList(m_calibrationUnit.Units());
    m_arrangement.SetCalUnitList(m_calibrationUnit.Units());
}

// Builds all that a calibration run needs from the configuration. The order matters: the bands
// come before the route table, the table before the data units, and the translator last, because
// it reads the settings gathered on the way. It can be run again, since it begins by dropping the
// earlier plan, units and data units.
void CMmrfFhcCaClass::ParseCalibrationConfig() {
    const std::string name = Qualified("ParseCalibrationConfig");
    Guarded(GetHandleId(), ErrorStatus(), "ParseCalibrationConfig", RatName(), [&] {
        Enter(name, false);
        CCalBaseDataHandler& handler = *m_handler;
        // The plan goes first, as its rounds read the route table that the next line empties.
        m_plan.ClearPlan();
        m_calibrationUnit.ClearUnits();
        handler.ClearDataUnits();
        handler.SetDelegator(&m_delegator);
        // The four selections are taken once here, so the share table and the route table are
        // built from the same answers.
        const bool tx = TxSelected();
        const bool rx = RxSelected();
        const bool tasTx = TasTxSelected();
        const bool tasRx = TasRxSelected();
        m_delegator.ParseCrossRatShare();
        m_delegator.ParseCalBand(false);
        if (m_tasCalibration) {
            m_delegator.ParseTasCalBand(false);
            m_delegator.ParseTasBypassCid();
        }
        // Sharing between the RATs concerns the Rx kinds alone, so a run of Tx only leaves the
        // share table as it is. WriteCalibrationData likewise writes shared data for Rx kinds
        // only.
        if (rx || tasRx) {
            m_calibrationUnit.UpdateCrossRatShareTable(m_tasCalibration);
        }
        GetInstrumentSpecificSettings();
        m_delegator.ParseIsRxTrigger();
        // Three steps that belong together: the routes are built for the selected kinds, the
        // handler gets its data units for exactly these routes, and the list is then handed to the
        // delegator and the arrangement.
        m_calibrationUnit.InitRouteTable(tx, rx, tasTx, tasRx);
        handler.InitialRouteList(m_calibrationUnit.Units());
        AssignRouteList();
        m_delegator.ParseCommonConfig();
        handler.ApplyDelegatorSettings();
        // The frequency index is parsed only when point reduction is on and the phone is of
        // generation 7; other generations skip it even with the reduction on.
        if (m_delegator.EnableCalPointReduction() != 0 && m_generation == 7) {
            m_delegator.ParseCalFreqIndex();
        }
        // Comes after GetInstrumentSpecificSettings and ParseCommonConfig because it copies switch
        // times, the frequency ratio, the trigger level and the signal time into the composers. A
        // later change of those settings would not reach them.
        MakeTranslator();
        m_delegator.PrintConfigurationSummary(m_bandCombine, m_carkitCombine);
    });
}

// Fills m_instrument, from which the later steps take their switch times, step limits, carkit for
// the dummy Tx and broadcast settings. It therefore has to run before MakeTranslator,
// FillArrangeSetting and IsSeparateRxd.
void CMmrfFhcCaClass::GetInstrumentSpecificSettings() {
    Guarded(GetHandleId(), ErrorStatus(), "GetInstrumentSpecificSettings", RatName(), [&] {
        const uint32_t id = GetHandleId();
        Log(id, "CMmrfFhcCaClass::GetInstrumentSpecificSettings ()");
        Owner().CheckIfUserTerminate();
        m_instrument = ReadMmrfFhcInstrumentSettings(*this, m_rat, ErrorStatus());
        // This flag is used twice later: it is passed to the arrangement as enT1RouteShare, and it
        // lets ExecuteAndEvaluate copy the shared reports. The two uses must agree.
        m_t1RouteShare =
            ConfigReader(Owner().GetCfg(), ErrorStatus()).Flag(fhc_ca_rows::kT1RouteShare);
        LogMmrfFhcInstrumentTimings(id, m_instrument);
        Log(id, "Enable band combine      - %s", TrueFalse(m_bandCombine));
        Log(id, "Enable carkit combine    - %s", TrueFalse(m_carkitCombine));
        Log(id, "Switch port in a sequence support - %s",
            TrueFalse(m_instrument.switchPortInSequence));
        Log(id, "Signal Broadcast support - %s", TrueFalse(m_instrument.signalBroadcast));
        Log(id, "Disable RX Port Broadcast - %s", TrueFalse(m_instrument.disableRxPortBroadcast));
        Log(id, "Tx Trigger Carkit         - %d", m_instrument.txTriggerCarkit);
        Log(id, "%s", kMmrfFhcSettingsRule);
    });
}

// Builds the composers that turn a planned round into step forms and a phone request, and gives
// the plan the translator of its generation. The settings are copied into the composers, so a
// changed setting needs another call.
void CMmrfFhcCaClass::MakeTranslator() {
    const uint32_t id = GetHandleId();
    const bool v8 = m_generation == 6;
    // The V8 forms know no PD gear extension: their middle channel is always reversed.
    const bool pdGear = !v8 && m_handler->IsPdGearExtension();
    const uint32_t ratio = static_cast<uint32_t>(m_delegator.TrxRatio());
    // Generation 7: the phone's calibration-data types choose the request's element forms; a
    // phone that gives no map is sent the plain forms, as the Tx collection then reads them.
    // The V8 request has one form per unit type.
    CalDataTypeMap types;
    if (!v8) {
        if (!QueryCalDataTypeMap(Owner(), m_rat, &types)) {
            types = CalDataTypeMap{};
            Log(id, "%s() Get rat:%d calibration-data type map failed, plain forms used",
                Qualified("MakeTranslator").c_str(), static_cast<int>(m_rat));
        }
        Log(id, "Calibration-data types: Tx base %u, Rx base %u, TAS Tx %u", types.txBaseType,
            types.rxBaseType, types.tasTxType);
        // A WEXA1 round sends every PA step at every frequency in PRF order, without a reversed
        // middle channel: only the PD gear extension's evaluation, which finds each step by its
        // PRF, reads such results. Without that extension the plain evaluation would take the
        // steps for the wrong sections, so the run is refused before the phone gets a request
        // (mends wrong PA gains written as calibrated).
        if (types.txBaseType == kFhcTxWexa1Base && !pdGear) {
            const std::string name = Qualified("MakeTranslator");
            LogError(id, "%s() rat:%d WEXA1 Tx base form: no evaluation of its results",
                     name.c_str(), static_cast<int>(m_rat));
            Fail(3000, name);
        }
    }
    // The step forms and the phone request are filled from the same RAT, switch times, frequency
    // ratio and PD gear flag. A value changed in one only would let the two describe different
    // sequences.
    FhcStepFormSettings steps;
    steps.ratIndex = static_cast<uint8_t>(m_rat);
    steps.switchTimeMs = m_instrument.switchTime;
    steps.txRxSwitchTimeMs = m_instrument.txToRxSwitchTime;
    steps.txStepWidthMs = m_instrument.txStepWidth;
    steps.trxFreqRatio = ratio;
    steps.pdGearExtension = pdGear;
    steps.triggerPowerLevelDbm = m_delegator.TriggerPowerLevel();
    steps.signalTimeMs = static_cast<uint32_t>(m_delegator.SignalTime());
    steps.txWexa1Form = types.txBaseType == kFhcTxWexa1Base;
    FhcRequestSettings request;
    request.ratIndex = static_cast<uint8_t>(m_rat);
    request.switchTimeMs = m_instrument.switchTime;
    request.txRxSwitchTimeMs = m_instrument.txToRxSwitchTime;
    request.rxMeasurementStartOffset = m_instrument.rxMeasurementOffset;
    request.trxFreqRatio = ratio;
    request.pdGearExtension = pdGear;
    request.txBaseType = types.txBaseType;
    request.rxBaseType = types.rxBaseType;
    request.tasTxType = types.tasTxType;
    // The plan's rounds read the composers: they go before the composers are replaced.
    m_plan.ClearPlan();
    // The plan holds plain pointers to translators owned here, so they are nulled before the
    // owners are reset. The translators in turn were built on the composers and go before those
    // are replaced.
    m_plan.pTranslator = nullptr;
    m_plan.pTranslatorV9 = nullptr;
    m_translator.reset();
    m_translatorV8.reset();
    m_bandForm.reset();
    m_steps = std::make_unique<CFhcStepFormComposer>(id, m_arrangementView, *m_sources, steps,
                                                     &ErrorStatus());
    m_request = std::make_unique<CFhcPhoneRequestComposer>(id, m_arrangementView, *m_sources,
                                                           request, &ErrorStatus());
    // The arrangement still points at the previous step composer after a second call, so it must
    // be given the new one before the next plan is arranged.
    m_arrangement.SetTranslator(m_steps.get());
    // Just one of the plan's two translator pointers gets set: pTranslator for generation 6,
    // pTranslatorV9 for the rest. The other stays null from the reset above.
    if (v8) {
        m_bandForm = std::make_unique<CFhcBandFormComposer>(id, *m_sources, steps, &ErrorStatus());
        m_translatorV8 = std::make_unique<FhcRoundTranslatorV8>(*m_request, *m_bandForm, *m_steps);
        m_plan.pTranslator = m_translatorV8.get();
    } else {
        m_translator = std::make_unique<FhcRoundTranslatorV9>(id, m_rat, *m_request, *m_steps,
                                                              *m_sources, &ErrorStatus());
        m_plan.pTranslatorV9 = m_translator.get();
    }
}

// Either RAT's port flag makes the setup count as multi-port, whichever RAT this item calibrates.
// The broadcast and carkit settings must already have been read into m_instrument.
bool CMmrfFhcCaClass::IsSeparateRxd() {
    const StartConfigImage& start = Owner().GetStartConfig();
    const bool multiPort =
        start.Flag(START_FLAG_LTE_TWO_PORT_CAL) || start.Flag(START_FLAG_NR_MULTIPORT_SETTING);
    return IsMmrfFhcSeparateRxd(*this, m_rat, multiPort, m_instrument.disableRxPortBroadcast,
                                m_instrument.txTriggerCarkit);
}

// Loads the starting values of the data units from the ini file and then, with cross-RAT sharing,
// settles which units this RAT still has to calibrate. It needs the units that
// ParseCalibrationConfig built.
void CMmrfFhcCaClass::PopulateInitialValues() {
    const std::string name = Qualified("PopulateInitialValues");
    Guarded(GetHandleId(), ErrorStatus(), "PopulateInitialValues", RatName(), [&] {
        Enter(name, false);
        CCalBaseDataHandler& handler = *m_handler;
        handler.SetCalibrationUnit(&m_calibrationUnit);
        // The mask has all bits set, so values are read for whatever kinds the units have rather
        // than for the selected ones.
        if (!handler.ReadInitialDataFromFile(Owner().GetIni(), 0xFFFFFFFFu)) {
            LogError(GetHandleId(), "%s() Parse Ini file failed!!", name.c_str());
            // A read refused without a code of its own must not pass as a success.
            FailKeepingCode(ErrorStatus(), 3000, name);
        }
        // Sharing takes both the configuration's consent and a phone that supports shared routes;
        // with either missing, both RATs calibrate all their units.
        if (m_delegator.IsCrossRatShareEnabled() && IsShareRouteSupported(Owner())) {
            handler.CheckSharedState();
            // Only RAT 1 gives up its shared units; RAT 0 keeps and calibrates them. If 4 of 10
            // routes are shared, RAT 1 goes on with 6.
            if (m_rat == 1) {
                // The table and the handler must lose the same units so that each remaining route
                // still has its data unit. AssignRouteList then passes on the shortened list.
                m_calibrationUnit.RemoveSharedUnit();
                handler.RemoveSharedUnit();
                AssignRouteList();
                // What is left after the shared units went is what this RAT calibrates.
                if (m_calibrationUnit.Units().empty()) {
                    // StartCalibration, StartRetry, StartCheck and WriteCalibrationData read this
                    // flag and return early, so a fully shared RAT neither runs nor writes
                    // anything.
                    m_allUnitsShared = true;
                    Log(GetHandleId(),
                        "Skip the remaining calibration flow due to all the calibration units "
                        "are shared.");
                }
            }
        }
    });
}

ArrangementSettings CMmrfFhcCaClass::FillArrangeSetting() const {
    ArrangementSettings settings;
    // The record's step limits are 16-bit; a larger instrument limit stays at the most the
    // record can say rather than wrapping to a small one.
    settings.instLimit.txStepLimit =
        static_cast<uint16_t>(std::min<uint32_t>(m_instrument.maxTxStep, 0xFFFFu));
    // The cap works as for Tx: a limit of 70000 becomes 65535, whereas the cast alone would turn
    // it into 4464.
    settings.instLimit.rxStepLimit =
        static_cast<uint16_t>(std::min<uint32_t>(m_instrument.maxRxStep, 0xFFFFu));
    // A negative carkit number means none is used. The test has to come before the cast, which
    // would turn -1 into 4294967295; carkit 0 is a valid choice and passes unchanged.
    settings.dummyTxUseCarkit = m_instrument.txTriggerCarkit < 0
                                    ? kNoDummyTxCarkit
                                    : static_cast<uint32_t>(m_instrument.txTriggerCarkit);
    settings.enBandCombine = m_bandCombine ? 1 : 0;
    settings.enCarkitCombine = m_carkitCombine ? 1 : 0;
    settings.enReduceDummyTx = 0;
    settings.enT1RouteShare = m_t1RouteShare ? 1 : 0;
    return settings;
}

// Prepares the instrument once for the DUTs that share it. StartCalibration calls it before a plan
// is arranged or executed.
void CMmrfFhcCaClass::InstrumentPreSetting() {
    const std::string name = Qualified("InstrumentPreSetting");
    Guarded(GetHandleId(), ErrorStatus(), "InstrumentPreSetting", RatName(), [&] {
        Log(GetHandleId(), "CMmrfFhcCaClass::InstrumentPreSetting()");
        Owner().CheckIfUserTerminate();
        // Each RAT has a synchronisation group of its own, 2 or 3, so an LTE and an NR run do not
        // meet in the same phase. StartRetry uses the same numbers.
        const unsigned int group = m_rat == 0 ? 2u : 3u;
        const SharedCommandPhase phase{group, kPreSettingPhase, 1};
        // The body returns true whenever it returns at all, so a false result comes from the
        // shared-command helper and not from this DUT's own call.
        const bool done = RunSharedInstrumentCommand(GetHandleId(), Calls(), phase, [&] {
            LteFhcPreSetting setting{};
            Calls().VANTIX_LTE_FHC_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
            return true;
        });
        // Done before the result is looked at, so the phase is set back on the failing path as
        // well.
        Calls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(GetHandleId()), group,
                                             kPreSettingPhase, 0);
        // Another DUT's failed pre-setting leaves the instrument unprepared for this one too.
        if (!done) {
            LogError(GetHandleId(), "%s() the shared pre-setting failed", name.c_str());
            Fail(5009, ErrorDetailCommand("VANTIX_LTE_FHC_PreSetting_r", 0));
        }
    });
}

// Runs the first pass over all routes: instrument pre-setting, arrangement, the optional early
// write and then execution with evaluation. Checking and retrying are left to StartRetry and
// StartCheck.
void CMmrfFhcCaClass::StartCalibration() {
    const std::string name = Qualified("StartCalibration");
    Guarded(GetHandleId(), ErrorStatus(), "StartCalibration", RatName(), [&] {
        Enter(name, true);
        if (m_allUnitsShared) {
            return;
        }
        CCalBaseDataHandler& handler = *m_handler;
        // The plan's combine flags repeat what FillArrangeSetting puts into the settings, and both
        // read the same members, so plan and arrangement cannot disagree.
        m_plan.enBandCombine = m_bandCombine ? 1 : 0;
        m_plan.enCarkitCombine = m_carkitCombine ? 1 : 0;
        m_plan.isSeparateRXD = IsSeparateRxd() ? 1 : 0;
        InstrumentPreSetting();
        CStepTimer timer(GetHandleId());
        Timed(timer, "ArrangeCalibrationPlan", [&] {
            // Clearing first keeps rounds of an earlier arrangement from being executed along with
            // the new ones.
            m_plan.ClearPlan();
            m_arrangement.ArrangeCalibrationPlan(m_plan, FillArrangeSetting());
        });
        const uint32_t optimal = MmrfCapabilityWord(Owner(), kMmrfItemOptimalIniUpdate);
        // Bit 0 must be set and the 8-bit field starting at bit 2 must be at least 1. A word of 5
        // passes (bit 0 set, field 1), while 1 does not (field 0). A TAS run skips the write,
        // since TxSelected and RxSelected are then both false.
        if ((optimal & 0x1u) != 0 && ((optimal >> 2) & 0xFFu) >= 1 &&
            (TxSelected() || RxSelected())) {
            Timed(timer, "Update_TX_EMI_Before_FHC", [&] {
                // Goes to the phone before the plan is executed, so the calibration already runs
                // with these values. The option limits the Tx write to its EMI part.
                if (!handler.WriteNvramData(kEmiUpdateOption)) {
                    LogError(GetHandleId(), "WriteNvramData failed.");
                    Fail(3000, "WriteNvramData failed");
                }
            });
        }
        ExecuteAndEvaluate(timer);
    });
}

// The part common to the first pass and each retry: execute, complete the reports, evaluate. A
// retryNo above 0 adds the log lines that close the execute section and open the evaluate section;
// CheckAndRetryByCid logs their counterparts.
void CMmrfFhcCaClass::ExecuteAndEvaluate(CStepTimer& timer, int retryNo) {
    Timed(timer, "ExecuteCalibrationPlan", [&] { m_plan.StartCalibrationPlan(); });
    if (retryNo > 0) {
        Log(GetHandleId(), "=== Execute plan for retry End, retryNo(%d) ===", retryNo);
    }
    Timed(timer, "CopySharedReport", [&] {
        // Must stay ahead of CheckReportCompleteness, so that the copied reports are in place when
        // the plan is checked for gaps.
        if (m_t1RouteShare) {
            m_plan.CopySharedReport();
        }
    });
    m_plan.CheckReportCompleteness();
    if (retryNo > 0) {
        Log(GetHandleId(), "=== Evaluate for retry Start, retryNo(%d) ===", retryNo);
    }
    Timed(timer, "EvaluateCalibrationResult", [&] {
        // A unit the evaluation refuses must not reach the check as evaluated.
        if (!m_handler->EvaluateCalibrationResult(m_plan)) {
            FailKeepingCode(ErrorStatus(), 3000, Qualified("EvaluateCalibrationResult"));
        }
    });
}

// Checks the given units and returns the delegator's code, where 0 is a pass. The vector is copied
// into a list of the same pointers; the units stay owned elsewhere.
uint32_t CMmrfFhcCaClass::CheckUnits(const std::vector<CBaseCalibrationDataUnit*>& units,
                                     CStepTimer& timer) {
    uint32_t result = 0;
    Timed(timer, "CheckResult", [&] {
        result = m_delegator.CheckResult(
            std::list<CBaseCalibrationDataUnit*>(units.begin(), units.end()));
    });
    return result;
}

// Checks the units and repeats the failed routes, with CSV logging, the extra report type and
// multi-DUT mode switched off meanwhile. A retry count of 0 skips even the first check. Failures
// are held back until the settings are restored. Routes that still fail after the last retry raise
// nothing here; the later StartCheck judges them.
void CMmrfFhcCaClass::StartRetry() {
    const std::string name = Qualified("StartRetry");
    const uint32_t id = GetHandleId();
    Log(id, "%s() Start", name.c_str());
    if (m_allUnitsShared) {
        return;
    }
    const int32_t count = m_delegator.RetryCountByCid();
    Log(id, "Check result and retry, retry count = %d", count);
    if (count > 0) {
        // Both settings are remembered before they are changed, because the code after the try
        // block restores them, and multiDut also decides there whether the other DUTs are waited
        // for.
        const bool csvLog = m_delegator.IsCsvLogEnabled();
        const bool multiDut = m_delegator.IsMultiDutMode();
        m_delegator.SetCsvLogEnabled(false);
        m_delegator.Report().SetReportTypeEnable(REPORT_TYPE_EXT_CB, false);
        const int handle = static_cast<int>(id);
        const unsigned int group = m_rat == 0 ? 2u : 3u;
        bool failed = false;
        try {
            Calls().VANTIX_Common_EnterSyncPhase_r(handle, group, 1, 0);
            Calls().VANTIX_Common_SetSyncReady_r(handle, 0);
            if (multiDut) {
                Calls().VANTIX_Common_EnterSyncPhase_r(handle, kMultiDutSyncGroup, 1, 0);
                Calls().VANTIX_Common_SetSyncReady_r(handle, 0);
                m_delegator.SetMultiDutMode(false);
            }
            CheckAndRetryByCid();
        } catch (const CQuorErrorStatus& caught) {
            // The exception stops here on purpose: rethrowing at once would skip the
            // synchronisation and the restoring of the settings below. The failed flag carries the
            // failure to the end.
            LogError(id, "%s() %s", name.c_str(), caught.GetMessage());
            // The caught status (a stop, an instrument failure) is the retry's failure.
            ErrorStatus() = caught;
            failed = true;
        } catch (const E_QUORCalibrationLibrary_STATUS_CODE& code) {
            // Some calls throw a bare status code. It is put into the error status together with
            // this method's name, so that FailKeepingCode finds a code to keep.
            LogError(id, "%s() failed. Error Code = %d", name.c_str(), static_cast<int>(code));
            ErrorStatus().SetError(static_cast<int32_t>(code), name.c_str());
            failed = true;
        } catch (...) {
            LogError(id, "%s() failed.", name.c_str());
            ErrorStatus().SetError(3000, name.c_str());
            failed = true;
        }
        if (multiDut) {
            // A failed retry keeps its own failure over a failed leave; after a retry that
            // passed, the leave's failure is the one to report (the status may still hold the
            // first check's code, which the retry mended).
            const bool retryFailed = failed;
            // A full copy, not a reference, because the calls below may overwrite the shared
            // status when they fail.
            const CQuorErrorStatus kept = ErrorStatus();
            try {
                Calls().VANTIX_Common_SetSyncReady_r(handle, 1);
                Calls().VANTIX_Common_LeaveSyncPhase_r(handle, group, 1, 0);
                Calls().VANTIX_Common_WaitOtherDuts_r(handle, 1);
            } catch (const CQuorErrorStatus&) {
                // A failed leave counts as a failure even after a good retry; only when the retry
                // had failed before is its own status put back.
                failed = true;
                if (retryFailed) {
                    ErrorStatus() = kept;
                }
            }
            m_delegator.SetMultiDutMode(true);
        }
        m_delegator.SetCsvLogEnabled(csvLog);
        m_delegator.Report().SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
        if (failed) {
            LogError(id, "CMmrfFhcCaClass::StartRetry () %s failed.", RatName());
            // Raised last, once the settings are back. A code recorded above is kept, and 8006
            // serves only when there is none.
            FailKeepingCode(ErrorStatus(), 8006, name);
        }
    }
    Log(id, "%s() Done", name.c_str());
}

// Checks all units once, logged as retry 0, and then repeats arrange, execute, evaluate and check
// for the routes that failed. Each round narrows the work to what the previous check left failed.
void CMmrfFhcCaClass::CheckAndRetryByCid() {
    const std::string name = Qualified("CheckAndRetryByCid");
    const uint32_t id = GetHandleId();
    Log(id, "%s()", name.c_str());
    CCalBaseDataHandler& handler = *m_handler;
    CStepTimer timer(id);
    Log(id, "=== Check for retry Start, retryNo(%d) ===", 0);
    const uint32_t first = CheckUnits(handler.GetCalDataUnitList(m_calibrationUnit.Units()), timer);
    Log(id, "=== Check for retry End, retryNo(%d), Check status(%s) ===", 0,
        first == 0 ? "PASS" : "FAIL");
    if (first == 0) {
        Log(id, "Check PASS. No need to retry any");
        return;
    }
    const int32_t count = m_delegator.RetryCountByCid();
    for (int32_t n = 1; n <= count; ++n) {
        Owner().CheckIfUserTerminate();
        // The failed list follows the latest check. With a count of 3, if round 1 leaves two
        // routes failed and round 2 none, round 3 finds the list empty and returns before it
        // arranges a plan.
        const std::list<CBasicCalibrationUnit*> failedList = m_delegator.GetFailedCalUnitList();
        // Copied, because the checks later in the round renew the delegator's list while this
        // round still needs its own set of routes.
        const std::vector<CBasicCalibrationUnit*> failed(failedList.begin(), failedList.end());
        if (failed.empty()) {
            Log(id, "No failed route. Stop retry");
            return;
        }
        Log(id, "retryNo(%d) Retry route count (%d)", n, static_cast<int>(failed.size()));
        for (const CBasicCalibrationUnit* unit : failed) {
            m_plan.PrintCalUnitInPlan(unit);
        }
        Log(id, "=== Arrange plan for retry Start, retryNo(%d) ===", n);
        Timed(timer, "ArrangeCalibrationPlan", [&] {
            m_plan.ClearPlan();
            // The third argument limits the plan to the failed routes; the other routes keep the
            // results they already have.
            m_arrangement.ArrangeCalibrationPlan(m_plan, FillArrangeSetting(), failed);
        });
        Log(id, "=== Arrange plan for retry End, retryNo(%d) ===", n);
        Log(id, "=== Execute plan for retry Start, retryNo(%d) ===", n);
        ExecuteAndEvaluate(timer, n);
        Log(id, "=== Evaluate for retry End, retryNo(%d) ===", n);
        const std::vector<CBaseCalibrationDataUnit*> units = handler.GetCalDataUnitList(failed);
        // Each retried route must have its data unit. With fewer units than routes, a route would
        // escape the check and the round could pass without it.
        if (units.size() != failed.size()) {
            LogError(id, "CollectCalDataList failed. cal data count (%d) != failed unit count (%d)",
                     static_cast<int>(units.size()), static_cast<int>(failed.size()));
            Fail(3000, name);
        }
        Log(id, "=== Check for retry Start, retryNo(%d) ===", n);
        const uint32_t result = CheckUnits(units, timer);
        Log(id, "=== Check for retry End, retryNo(%d), Check status(%s) ===", n,
            result == 0 ? "PASS" : "FAIL");
    }
}

// Gives the final verdict over all units, including those that passed before a retry. It does not
// use Guarded: a thrown status is recorded and passed on, and other exception types leave without
// being recorded here.
void CMmrfFhcCaClass::StartCheck() {
    if (m_allUnitsShared) {
        return;
    }
    const uint32_t id = GetHandleId();
    try {
        CStepTimer timer(id);
        const uint32_t result =
            CheckUnits(m_handler->GetCalDataUnitList(m_calibrationUnit.Units()), timer);
        if (result != 0) {
            // A check failure the checks did not name still fails with its code.
            FailKeepingCode(ErrorStatus(), static_cast<int32_t>(result), "Check Result");
        }
    } catch (const CQuorErrorStatus& caught) {
        LogError(id, "CMmrfFhcCaClass::StartCheck () %s failed.", RatName());
        ErrorStatus() = caught;
        throw;
    }
}

// Writes the results of the selected kinds to the phone and then dumps the data to the result
// file.
void CMmrfFhcCaClass::WriteCalibrationData() {
    const std::string name = Qualified("WriteCalibrationData");
    Guarded(GetHandleId(), ErrorStatus(), "WriteCalibrationData", RatName(), [&] {
        Enter(name, false);
        if (m_allUnitsShared) {
            return;
        }
        CCalBaseDataHandler& handler = *m_handler;
        CStepTimer timer(GetHandleId());
        Timed(timer, "WriteNvramData", [&] {
            // One bit for each selected kind, so kinds that were not calibrated are left alone on
            // the phone.
            uint32_t mask = 0;
            mask |= TxSelected() ? kNvramTxBase : 0u;
            mask |= RxSelected() ? kNvramRxBase : 0u;
            mask |= TasTxSelected() ? kNvramTxTas : 0u;
            mask |= TasRxSelected() ? kNvramRxTas : 0u;
            bool written = handler.WriteNvramData(mask);
            // RAT 1 dropped its shared units in PopulateInitialValues, so RAT 0 has to write their
            // values for it. This second write needs generation 7, sharing enabled and supported,
            // and at least one shared unit.
            if (m_rat == 0 && m_delegator.IsCrossRatShareEnabled() &&
                IsShareRouteSupported(Owner()) && handler.HasCrossRatSharedUnit() &&
                m_generation == 7) {
                const uint32_t shared = mask & (kNvramRxBase | kNvramRxTas);
                if (shared != 0) {
                    // The write stands before the && so that it is made even if the first one
                    // failed. A failed first write with a good second one still gives false.
                    written = handler.WriteNvramData(shared | kNvramCrossRat) && written;
                }
            }
            if (!written) {
                LogError(GetHandleId(), "WriteNvramData failed.");
                Fail(3000, name);
            }
        });
        Timed(timer, "DumpCalibrationData", [&] {
            // The file gets all kinds but without the cross-RAT bit, which asks only for the extra
            // write above.
            if (!handler.DumpCalibrationData(Owner().GetCalibrationResult(),
                                             0xFFFFFFFFu & ~kNvramCrossRat)) {
                LogError(GetHandleId(), "DumpCalibrationData failed.");
                Fail(3000, name);
            }
        });
    });
}

// Drops the remembered configuration answer of this RAT after the calibration.
void CMmrfFhcCaClass::PostCalibration() {
    Log(GetHandleId(), "%s()", Qualified("PostCalibration").c_str());
    // The FHC changed what the phone answers to its modem-configuration query of the
    // generation: the next reader asks the target afresh.
    if (m_generation == 6 || m_generation == 7) {
        // Generation 6 is query 13 and generation 7 is query 9. Other generations have nothing
        // reset.
        const uint32_t query = m_generation == 6 ? 13 : 9;
        if (m_rat == 0) {
            ResetLteDynamicMdConfigQuery(Owner(), query);
        } else {
            ResetNrDynamicMdConfigQuery(Owner(), query);
        }
    }
}

namespace {

// Tuning data lives in the units of its calibration kind, so either bit of a pair calls for the
// same routes.
constexpr uint32_t kTxKinds = kNvramTxBase | kNvramTxTuning;
constexpr uint32_t kRxKinds = kNvramRxBase | kNvramRxTuning;

// The kind bits a mask selects: the tuning bits select the units of their calibration kind.
uint32_t KindsOf(uint32_t mask) {
    // Asking for kNvramRxTuning alone gives kNvramRxBase. Bits outside these kinds, such as
    // kNvramCrossRat, are dropped, so they cannot cause a rebuild.
    return ((mask & kTxKinds) != 0 ? kNvramTxBase : 0u) |
           ((mask & kRxKinds) != 0 ? kNvramRxBase : 0u) | (mask & (kNvramTxTas | kNvramRxTas));
}

// The interface hands the mask over inside a pointer argument. The pointer's value is the mask and
// is never dereferenced; bits above the lower 32 are cut off.
uint32_t MaskOf(const void* value) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// The kind bit of a route that holds calibration data of its own (a dummy Tx route holds none).
uint32_t KindOfRoute(const CBasicCalibrationUnit& unit) {
    const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(&unit);
    if (tx != nullptr && tx->m_isDummy != 0) {
        return 0;
    }
    switch (unit.RouteKey().type) {
        case CAL_DATA_TX:
            return kNvramTxBase;
        case CAL_DATA_TAS_TX:
            return kNvramTxTas;
        case CAL_DATA_TAS_RX:
            return kNvramRxTas;
        case CAL_DATA_RX_TYPE1:
        case CAL_DATA_RX_TYPE1_ANCHOR:
        case CAL_DATA_RX_TYPE2:
        case CAL_DATA_RX_TYPE2_ANCHOR:
        case CAL_DATA_RX_LMHB:
        case CAL_DATA_RX_CB:
            return kNvramRxBase;
        // A kind of 0 matches no carried mask, so such a route is always taken fresh from the
        // rebuilt table.
        default:
            return 0;
    }
}

// One route built twice: equal but for its number (a later build numbers the kinds together)
// and what the data read into it has set.
bool SameRoute(const CalUnitRouteKey& a, const CalUnitRouteKey& b) {
    // A new key field that tells routes apart has to be compared here too, or a rebuild could hand
    // one route the data of another.
    return a.type == b.type && a.band == b.band && a.calIndex == b.calIndex &&
           a.feUnit == b.feUnit && a.sxListIndex == b.sxListIndex &&
           a.sxOrRfRouteList == b.sxOrRfRouteList && a.carkits == b.carkits &&
           a.verifyIndex == b.verifyIndex && a.feLayoutGroup == b.feLayoutGroup &&
           a.tasState == b.tasState;
}

}  // namespace

// Makes sure routes and data units exist for the kinds in the mask, and returns whether they do.
// The state goes from unprepared to 1 (prepared) or 2 (failed). A call that adds a kind rebuilds
// the whole table and moves the old routes and their data into it.
bool CMmrfFhcCaClass::InitNativeData(uint32_t mask) {
    const std::string name = Qualified("InitNativeData");
    // State 2 is set by the catch below and not cleared here, so after one failed preparation
    // later calls give up at once.
    if (m_calDataState == 2) {
        return false;
    }
    // Mends a later kind's export reported done with nothing written: a mask adding a kind
    // prepares the units of every kind asked so far.
    const uint32_t kinds = KindsOf(mask) | m_preparedKinds;
    // With Tx and Rx prepared, a mask of Tx adds nothing and the existing units are used as they
    // are. A mask of TAS Tx adds a kind and leads to a rebuild.
    if (m_calDataState == 1 && kinds == m_preparedKinds) {
        return true;
    }
    try {
        CCalBaseDataHandler& handler = *m_handler;
        m_plan.ClearPlan();
        // Mends the data an earlier mask read lost to the rebuild: the routes of the kinds
        // prepared before keep their units and what was read into them.
        const uint32_t carried = m_calDataState == 1 ? m_preparedKinds : 0u;
        // ReleaseUnits hands over plain pointers, so they are wrapped at once. Routes not taken
        // back into the table are deleted when this vector goes out of scope.
        std::vector<std::unique_ptr<CBasicCalibrationUnit>> oldRoutes;
        for (CBasicCalibrationUnit* unit : m_calibrationUnit.ReleaseUnits()) {
            oldRoutes.emplace_back(unit);
        }
        // The data units point at their routes. Being declared after oldRoutes, this vector is
        // destroyed first, so leftover data units go before the routes they name.
        std::vector<std::unique_ptr<CBaseCalibrationDataUnit>> oldData = handler.ReleaseDataUnits();
        if (carried == 0) {
            handler.ClearDataUnits();
        }
        handler.SetDelegator(&m_delegator);
        m_delegator.ParseCalBand(true);
        m_delegator.ParseTasCalBand(true);
        // kinds holds calibration and TAS bits only, since KindsOf has already turned tuning bits
        // into their calibration kind.
        const bool tx = (kinds & kNvramTxBase) != 0;
        const bool rx = (kinds & kNvramRxBase) != 0;
        const bool tasTx = (kinds & kNvramTxTas) != 0;
        const bool tasRx = (kinds & kNvramRxTas) != 0;
        m_calibrationUnit.InitRouteTable(tx, rx, tasTx, tasRx);
        std::vector<const CBasicCalibrationUnit*> kept;
        for (size_t i = 0; i < m_calibrationUnit.Units().size(); ++i) {
            const CBasicCalibrationUnit& built = *m_calibrationUnit.Units()[i];
            // Routes of a newly asked kind, and those without data of their own, stay as built.
            if ((KindOfRoute(built) & carried) == 0) {
                continue;
            }
            for (std::unique_ptr<CBasicCalibrationUnit>& old : oldRoutes) {
                // An old route already handed over is null by now, so it cannot be matched a
                // second time.
                if (old && KindOfRoute(*old) != 0 && SameRoute(old->RouteKey(), built.RouteKey())) {
                    // The rebuilt table decides the number: adding a kind can shift it, and the
                    // old route has to follow its new place.
                    old->MutableRouteKey().unitNumber = built.RouteKey().unitNumber;
                    // The address is noted before release() empties the pointer; the data units
                    // are matched by it further down.
                    kept.push_back(old.get());
                    // The table takes the old route and gives back the freshly built one, which is
                    // deleted here. The reference built is dead from this point, so the loop must
                    // be left at once.
                    delete m_calibrationUnit.ReplaceUnit(i, old.release());
                    break;
                }
            }
        }
        // Runs after the routes were exchanged, so the new data units point at the carried-over
        // route objects. That is what makes the comparison by address below work.
        handler.InitialRouteList(m_calibrationUnit.Units());
        for (size_t i = 0; i < handler.Units().size() && !kept.empty(); ++i) {
            const CBasicCalibrationUnit* route = handler.Units()[i]->m_pCalibrationUnit;
            if (std::find(kept.begin(), kept.end(), route) == kept.end()) {
                continue;
            }
            for (std::unique_ptr<CBaseCalibrationDataUnit>& old : oldData) {
                if (old && old->m_pCalibrationUnit == route) {
                    // The data unit's index follows the route's new number before it takes the
                    // place of the empty unit just made for that route.
                    old->m_unitIdx = route->RouteKey().unitNumber;
                    handler.ReplaceDataUnit(i, std::move(old));
                    break;
                }
            }
        }
        AssignRouteList();
        handler.SetCalibrationUnit(&m_calibrationUnit);
        // The units hold what the phone or a file gives them, not a calibration's results.
        for (const auto& unit : handler.Units()) {
            // The marks are set on carried and new units alike. Data units of other types get
            // none.
            if (auto* txUnit = dynamic_cast<CTxCalibrationDataUnit*>(unit.get())) {
                txUnit->m_operatorMode = true;
            } else if (auto* rxUnit = dynamic_cast<CRxT1CalibrationDataUnit*>(unit.get())) {
                rxUnit->m_nativeData = true;
            }
        }
        // State and kinds are recorded only once everything is built, so an exception on the way
        // never leaves half-built units counted as prepared.
        m_calDataState = 1;
        m_preparedKinds = kinds;
        Log(GetHandleId(),
            "%s() isTxCalSelected:%d, isRxCalSelected:%d, isTasTxCalSelected:%d, "
            "isTasRxCalSelected:%d",
            name.c_str(), tx ? 1 : 0, rx ? 1 : 0, tasTx ? 1 : 0, tasRx ? 1 : 0);
        return true;
    } catch (...) {
        // The exception is swallowed and turned into false, as the callers report plain result
        // codes.
        m_calDataState = 2;
        LogError(GetHandleId(), "%s(): option:%d failed!", name.c_str(), static_cast<int>(mask));
        return false;
    }
}

// Returns 0 for success and 1 for failure. The body runs only after a successful preparation,
// since && stops at the first false.
int32_t CMmrfFhcCaClass::OnNativeData(uint32_t mask, const std::function<bool()>& body) {
    return InitNativeData(mask) && body() ? 0 : 1;
}

// Reads only the kinds asked for: the mask goes to the handler as given, tuning bits included,
// while preparation may cover more kinds.
int32_t CMmrfFhcCaClass::ReadFromTarget(void* maskValue) {
    const uint32_t mask = MaskOf(maskValue);
    return OnNativeData(mask, [&] {
        const bool read = m_handler->ReadNvramData(mask);
        Log(GetHandleId(), "%s() readNvSuccess = %d", Qualified("ReadFromTarget").c_str(),
            read ? 1 : 0);
        return read;
    });
}

// Sends the units as they stand. What an earlier ReadFromTarget or ImportFromFile put into them is
// still there, even if a call for another kind rebuilt the table in between.
int32_t CMmrfFhcCaClass::WriteToTarget(void* maskValue) {
    const uint32_t mask = MaskOf(maskValue);
    return OnNativeData(mask, [&] {
        const bool written = m_handler->WriteNvramData(mask);
        Log(GetHandleId(), "%s() writeNvSuccess = %d", Qualified("WriteToTarget").c_str(),
            written ? 1 : 0);
        return written;
    });
}

// The file arrives untyped and is cast without a check, so the caller must pass a TIniFile. The
// values end up in the units, and the phone gets them only through WriteToTarget.
int32_t CMmrfFhcCaClass::ImportFromFile(void* file, const char* maskValue) {
    const uint32_t mask = MaskOf(maskValue);
    return OnNativeData(mask, [&] {
        if (!m_handler->ReadInitialDataFromFile(static_cast<TIniFile*>(file), mask)) {
            LogError(GetHandleId(), "%s() Parse Ini file failed!!",
                     Qualified("ImportFromFile").c_str());
            return false;
        }
        return true;
    });
}

// Writes what the units hold now, so the data has to be read or imported first; nothing is fetched
// from the phone here.
int32_t CMmrfFhcCaClass::ExportToFile(void* file, const char* maskValue) {
    const uint32_t mask = MaskOf(maskValue);
    return OnNativeData(
        mask, [&] { return m_handler->DumpCalibrationData(static_cast<TIniFile*>(file), mask); });
}

bool CMmrfFhcCaClass::IsSectionExist(void* file, const char* maskValue) {
    const uint32_t mask = MaskOf(maskValue);
    // The null test comes first, so a call without a file prepares nothing. A failed preparation
    // also reads as a missing section.
    if (file == nullptr || !InitNativeData(mask)) {
        return false;
    }
    return m_handler->IsSectionExist(static_cast<TIniFile*>(file), mask);
}

// Names one kind of data for display. Each output pointer may be null and is then skipped; mask is
// only read. The name and description texts are string literals, so the caller must not free them.
int32_t CMmrfFhcCaClass::GetCalDataItemInfo(const char** name, const char** category,
                                            const char** description, uint32_t* mask) {
    if (category != nullptr) {
        *category = RatName();
    }
    // A missing mask becomes 0, which matches no kind and ends in the default case.
    const uint32_t operation = mask != nullptr ? *mask : 0u;
    const bool purified =
        (MmrfCapabilityWord(Owner(), kMmrfItemCalDataPurifyRfTuningData) & 0x1u) != 0;
    const char* text = nullptr;
    switch (operation) {
        case kNvramTxBase:
            // The purified name is the same for both RATs. Otherwise RAT 0 gives "TPC" and the
            // other RAT "APT Profile".
            text = purified ? "TPC Calibration" : (m_rat == 0 ? "TPC" : "APT Profile");
            break;
        case kNvramRxBase:
            text = purified ? "RX Path Loss Calibration" : "RX Path Loss";
            break;
        case kNvramTxTas:
            text = "TAS Tx";
            break;
        case kNvramRxTas:
            text = "TAS Rx";
            break;
        case kNvramTxTuning:
            text = "TPC Tuning";
            break;
        case kNvramRxTuning:
            text = "RX Path Loss Tuning";
            break;
        default:
            // The mask must be exactly one kind: a combination such as kNvramTxBase | kNvramRxBase
            // also lands here. By then category has been set, while name and description are
            // untouched.
            return 1;
    }
    if (name != nullptr) {
        *name = text;
    }
    if (description != nullptr) {
        *description = text;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
