/*
 * Runs an LTE Rx gain item and a Tx power item through one shared sweep, with either item allowed
 * to be absent. Configuration fills the step limits and switch times, and the sweep then arranges,
 * executes and evaluates in that order. The band records in m_plans link the three stages: the
 * items fill them, the execution copies them into phone and instrument requests and copies the
 * answers back, and the items read them again for evaluation. Failures travel as exceptions, and
 * user termination is checked between the longer steps.
 */
#include "items/lte/lte_fhc_class.h"

#include <algorithm>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_fhc_config_rows.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_apc_class.h"
#include "items/lte/lte_temperature_sensor_class.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr E_QUORCalibrationLibrary_STATUS_CODE kFhcStart =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2688);
constexpr E_QUORCalibrationLibrary_STATUS_CODE kFhcDone =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2689);
constexpr int8_t kQueryCarkit = 14;
// Fills the first and last slot fields of a request when the round has no band of that duplex
// mode. Real slots count up from 0.
constexpr uint8_t kNoSlot = 0xFF;
constexpr uint32_t kArrangementWord = 2;
constexpr uint16_t kRequestConstantWord = 4200;
constexpr unsigned int kPortTypeRx = 1;
constexpr unsigned int kPortTypeRxd = 2;
constexpr unsigned int kDirectionRx = 1;
// Fixed part of the phone request's timeout; RoundTimeoutMs adds to it by the size of the round.
constexpr uint32_t kTimeoutBaseMs = 10000;
// The phone's LTE capability item fhc_sw_time: bits 0 and 1 say it reports its switch times,
// each three bits wide.
constexpr size_t kItemFhcSwitchTime = 18;

// The mask limits a field to 0..7. For the word 23 (binary 10111) and shift 2, 23 >> 2 is 5, so
// the field reads 5.
uint8_t SwitchTimeField(uint32_t word, unsigned int shift) {
    return static_cast<uint8_t>((word >> shift) & 0x7u);
}

// Adds up the points of the used Tx entries: two entries of 3 and 4 points give 7. The second loop
// bound keeps the index inside the array even if txCount is larger than it.
uint32_t TxSteps(const LteFhcBandPlan& plan) {
    uint32_t steps = 0;
    for (size_t e = 0; e < plan.txCount && e < kLteFhcFrequencyEntries; ++e) {
        steps += plan.tx[e].pointCount;
    }
    return steps;
}

// The Rx counterpart of TxSteps, with the same bound on the array. ExecuteRounds adds both sums up
// over the bands of a round to decide when the round is full.
uint32_t RxSteps(const LteFhcBandPlan& plan) {
    uint32_t steps = 0;
    for (size_t e = 0; e < plan.rxCount && e < kLteFhcFrequencyEntries; ++e) {
        steps += plan.rx[e].stepCount;
    }
    return steps;
}

// Runs `step` on the Rx item, then on the Tx item, each where the item has one.
template <typename Step>
void OnRxThenTx(CLteAgcClass* rx, CLteApcClass* tx, Step step) {
    // A null item is simply passed over. If the Rx step throws, the Tx step does not run.
    if (rx != nullptr) {
        step(*rx);
    }
    if (tx != nullptr) {
        step(*tx);
    }
}

}  // namespace

// Either item pointer may be null, so later uses test it first. ParseCalibrationConfig is where a
// missing item becomes an error, and only if its start flag asks for it.
CLteFhcClass::CLteFhcClass(IItemHandle* owner, uint32_t handleId, CLteAgcClass* rx,
                           CLteApcClass* tx)
    : ILteFhcInterface(owner, handleId),
      ILteSetCalModeInterface(owner, handleId),
      m_rx(rx),
      m_tx(tx) {
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- LTE FHC start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE FHC end ---------------";
    ICommonInterface::m_startStatusCode = kFhcStart;
    ICommonInterface::m_endStatusCode = kFhcDone;
    ICommonInterface::m_displayName = "[LTE FHC]";
}

CLteFhcClass::~CLteFhcClass() = default;

// Returns a new string. Callers pass its c_str() on within the same expression, because the
// pointer dies with the temporary at the end of that expression.
std::string CLteFhcClass::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::CLteFhcClass::") + operation;
}

// Read from the start configuration at each call rather than stored, as is the Tx switch below.
bool CLteFhcClass::AgcOn() const {
    return ICommonInterface::Owner().GetStartConfig().Flag(START_FLAG_LTE_AGC) != 0;
}

bool CLteFhcClass::ApcOn() const {
    return ICommonInterface::Owner().GetStartConfig().Flag(START_FLAG_LTE_APC) != 0;
}

void CLteFhcClass::Forward(const char* operation, const std::function<void()>& step) {
    ForwardAs(Qualified(operation).c_str(), step);
}

// The one place where steps are wrapped for failure logging. The name given here is the one a
// failure is reported under, so it may differ from the method that actually runs the step.
void CLteFhcClass::ForwardAs(const char* qualifiedName, const std::function<void()>& step) {
    RunLoggingFailures(ItemHandleId(), qualifiedName, ItemStatus(), step,
                       OtherFailureLine::kFailed);
}

// Turns a missing item into status 3000 and throws a copy of the item status. The operation name
// is fixed, so this helper belongs to the configuration step and would report a wrong name from
// elsewhere.
void CLteFhcClass::RequireItem(const void* item, const char* what) {
    if (item == nullptr) {
        LogError(ItemHandleId(), "%s() no %s item", Qualified("ParseCalibrationConfig").c_str(),
                 what);
        ItemStatus().SetError(3000, Qualified("ParseCalibrationConfig").c_str());
        throw ItemStatus();
    }
}

// ---- the items' own steps ----

void CLteFhcClass::StartCheck() {
    // The two items have different types, so the lambda takes `auto&` and is instantiated once for
    // Rx and once for Tx.
    Forward("StartCheck", [&] { OnRxThenTx(m_rx, m_tx, [](auto& item) { item.StartCheck(); }); });
}

void CLteFhcClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteFhcClass::PopulateInitialValues()");
    Forward("PopulateInitialValues",
            [&] { OnRxThenTx(m_rx, m_tx, [](auto& item) { item.PopulateInitialValues(); }); });
}

void CLteFhcClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteFhcClass::WriteCalibrationData()");
    Forward("WriteCalibrationData",
            [&] { OnRxThenTx(m_rx, m_tx, [](auto& item) { item.WriteCalibrationData(); }); });
}

// ---- configuration ----

void CLteFhcClass::ReadDriverSettings() {
    // Gathers the driver's limits and switch times, then lets the configuration rows or the
    // phone's capability word change the times. It has to run before the sweep, since
    // ExecuteRounds takes its step limits and times from the members set here.
    LteFhcSpecificSettings settings{};
    Calls().VANTIX_LTE_GET_SpecificSettings_r(static_cast<int>(ItemHandleId()), &settings);
    m_maxTxSteps = settings.maxTxSteps;
    m_maxRxSteps = settings.maxRxSteps;
    m_bandCombine = settings.bandCombine != 0;
    m_separateRxd = settings.separateRxd;
    ParseLteCalibrationBandConfig();
    // Reported as ParseCalibrationConfig although it runs inside ReadDriverSettings, so a bad row
    // shows up under the configuration step.
    Forward("ParseCalibrationConfig", [&] {
        ConfigReader reader(Cfg(), ItemStatus());
        namespace rows = lte_fhc_rows;
        m_useCalibratedTemperatureMeter = reader.Integer(rows::kUseCalibratedTemperatureMeter) == 1;
        m_phyCellId = static_cast<uint8_t>(reader.Integer(rows::kPhyCellId));
        // The time fields are one byte wide, so a row keeps its value only within 0..255.
        const auto byte = [&](const ConfigRow& row) {
            return static_cast<uint8_t>(reader.Integer(row));
        };
        // Collected in a local and stored in one assignment at the end, so a throw halfway through
        // leaves m_times as it was.
        SwitchTimes times;
        // With the user's own instrument configuration the rows are taken as they stand: neither
        // the driver's times nor the phone's are consulted.
        if (reader.Integer(rows::kUseUserInstrumentConfig) != 0) {
            times.fddToTdd = byte(rows::kFddToTddSwitchTime);
            times.tddToFdd = byte(rows::kTddToFddSwitchTime);
            times.tddTxToRx = byte(rows::kTddTxToRxSwitchTime);
            times.fddTxToRx = byte(rows::kFddTxToRxSwitchTime);
            times.frequency = byte(rows::kFrequencySwitchTime);
            times.band = byte(rows::kBandSwitchTime);
            times.txStepWidth = byte(rows::kTxStepWidth);
            times.nccaSeparate = byte(rows::kNccaSeparate);
        } else {
            times.fddToTdd = settings.fddToTddSwitchTime;
            times.tddToFdd = settings.tddToFddSwitchTime;
            times.tddTxToRx = settings.tddTxToRxSwitchTime;
            times.fddTxToRx = settings.fddTxToRxSwitchTime;
            times.frequency = settings.frequencySwitchTime;
            times.band = settings.bandSwitchTime;
            times.txStepWidth = settings.txStepWidth;
            times.nccaSeparate = settings.nccaSeparate;
            const uint32_t word = LteItem(kItemFhcSwitchTime);
            // Both flag bits must be set. A word ending in binary 01 or 10 leaves the driver's
            // times unchanged.
            if ((word & 3u) == 3u) {
                // The phone's reported times where they are longer than the instrument's.
                const auto adjust = [&](const char* line, uint8_t& value, unsigned int shift) {
                    const uint8_t dut = SwitchTimeField(word, shift);
                    const uint8_t instrument = value;
                    // The longer time wins, so neither side is asked to switch faster than it
                    // reports. A phone field of 5 against an instrument value of 3 gives 5, and
                    // against 6 it stays 6. As a field cannot exceed 7, instrument values of 7 and
                    // more are never changed.
                    value = std::max(dut, instrument);
                    Log(ItemHandleId(), line, dut, instrument, value);
                };
                Log(ItemHandleId(), "--------------FHC switch time adjustment----------------");
                // The six fields lie back to back above the two flag bits, at shifts 2, 5, 8, 11,
                // 14 and 17, so a shift must move in steps of three. The TDD-to-FDD time and
                // nccaSeparate have no field here and keep the driver's values.
                adjust("fdd_to_tdd_switch_time   - Dut(%d), Inst(%d) result (%d)", times.fddToTdd,
                       2);
                adjust("fdd_tx_to_rx_switch_time - Dut(%d), Inst(%d) result (%d)", times.fddTxToRx,
                       5);
                adjust("tdd_tx_to_rx_time        - Dut(%d), Inst(%d) result (%d)", times.tddTxToRx,
                       8);
                adjust("freq_switch_time         - Dut(%d), Inst(%d) result (%d)", times.frequency,
                       11);
                adjust("band_switch_time         - Dut(%d), Inst(%d) result (%d)", times.band, 14);
                adjust("tx_step_width            - Dut(%d), Inst(%d) result (%d)",
                       times.txStepWidth, 17);
                Log(ItemHandleId(), "--------------FHC switch time adjustment----------------");
            }
        }
        m_times = times;
    });
}

void CLteFhcClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhcClass::ParseCalibrationConfig ()");
    // Comes first because the item checks and the items' own parsing below follow the band list
    // and driver settings.
    ReadDriverSettings();
    Forward("ParseCalibrationConfig", [&] {
        // An absent item is an error only when its switch is on, and for Rx only when
        // TakesRxGainItem() also says that this class uses one. The checks come before the items
        // parse, so a missing item fails before either has started.
        if (AgcOn() && TakesRxGainItem()) {
            RequireItem(m_rx, "Rx gain");
        }
        if (ApcOn()) {
            RequireItem(m_tx, "Tx power");
        }
        OnRxThenTx(m_rx, m_tx, [](auto& item) { item.ParseCalibrationConfig(); });
    });
}

// ---- the sweep ----

uint32_t CLteFhcClass::SensorTemperatureIndex() {
    // The sensor lives for the reading alone, also when it fails.
    CLteTemperatureSensorClass sensor(&ICommonInterface::Owner(), ItemHandleId());
    return sensor.EvaluateCurrentTemperatureIndex();
}

void CLteFhcClass::StartCalibration() {
    Log(ItemHandleId(), "CLteFhcClass::StartCalibration()");
    // The index is read once, before calibration mode is switched on, and the same reading goes to
    // both items, so that they work from one temperature. The Tx item takes it as a byte.
    if (m_useCalibratedTemperatureMeter) {
        const uint32_t index = SensorTemperatureIndex();
        if (m_tx != nullptr) {
            m_tx->SetCurrentTemperatureIndex(static_cast<uint8_t>(index));
        }
        if (m_rx != nullptr) {
            m_rx->SetCurrentTemperatureIndex(index);
        }
    }
    RunSweep();
}

// The order matters: the tester is prepared first, the phone enters calibration mode, and only
// then are the bands arranged, run and evaluated. Derived sweeps that replace a stage still depend
// on m_plans being filled by the one before.
void CLteFhcClass::RunSweep() {
    TesterPreSetting();
    // Created before the mode is switched on but armed only afterwards. If SetCalModeOn throws,
    // the guard is still unarmed; if arranging, executing or evaluating throws, the stack unwinds
    // through an armed guard. Release marks the normal end.
    LteCalModeGuard calMode(ItemHandleId(), *this, "CLteFhcClass::StartCalibration()");
    SetCalModeOn();
    calMode.Arm();
    ArrangeCalibrationPlan();
    ExecuteCalibrationPlan();
    EvaluateCalibrationResult();
    calMode.Release();
}

void CLteFhcClass::TesterPreSetting() {
    Log(ItemHandleId(), "CLteFhcClass::TesterPreSetting()");
    Forward("TesterPreSetting", [&] {
        // The pre-setting is passed with its fields zero-initialized; nothing from the
        // configuration goes into it.
        const LteFhcPreSetting setting{};
        Calls().VANTIX_LTE_FHC_PreSetting_r(static_cast<int>(ItemHandleId()), &setting);
    });
}

void CLteFhcClass::LogLteTemperature() {
    ConfigReader reader(Cfg(), ItemStatus());
    // The row is read again at each call, and a value other than 1 skips the sensor altogether.
    // ExecuteRounds calls this before and after a round, so the log brackets the round's
    // temperature drift.
    if (reader.Integer(lte_fhc_rows::kTemperatureLog) != 1) {
        return;
    }
    CLteTemperatureSensorClass sensor(&ICommonInterface::Owner(), ItemHandleId());
    sensor.DerivedSampleTemperature();
}

void CLteFhcClass::ArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcClass::ArrangeCalibrationPlan()");
    ArrangeBands(m_rx, kArrangementWord);
}

// Builds m_plans in two passes. The first creates one record per band and round, in band-list
// order; the second lets the items fill them. The Rx item is a parameter, so a caller can arrange
// with one other than m_rx, or with null for a sweep without Rx, whose frequency count is then 0.
void CLteFhcClass::ArrangeBands(CLteAgcClass* rx, uint32_t arrangementWord, bool askLargerAgain) {
    m_plans.clear();
    const auto rxCountOf = [rx](uint8_t band) {
        return rx != nullptr ? rx->GetCalibrationFrequencyCount(band) : 0;
    };
    const auto txCountOf = [this](uint8_t band) {
        return m_tx != nullptr ? m_tx->GetFrequencyStep(band) : 0;
    };
    for (const uint8_t band : m_calibrationBandList) {
        const uint32_t rounds = RoundsOfBand(band);
        for (uint32_t r = 0; r < rounds; ++r) {
            // The flag also decides whether the termination check comes before or after the counts
            // are asked for.
            if (askLargerAgain) {
                ICommonInterface::Owner().CheckIfUserTerminate();
            }
            const uint32_t rxCount = rxCountOf(band);
            const uint32_t txCount = txCountOf(band);
            if (!askLargerAgain) {
                ICommonInterface::Owner().CheckIfUserTerminate();
            }
            auto plan = std::make_unique<LteFhcBandPlan>();
            // ExecuteRounds copies parts of this record as raw bytes, so the whole of it, padding
            // included, starts at zero.
            std::memset(plan.get(), 0, sizeof(LteFhcBandPlan));
            plan->bandIndex = band;
            plan->duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(band));
            // The larger count sets the steps: 5 Rx and 8 Tx frequencies give 8. With
            // askLargerAgain the larger side is queried a second time and that answer is stored; a
            // tie goes to Tx.
            plan->stepCount = !askLargerAgain     ? std::max(rxCount, txCount)
                              : rxCount > txCount ? rxCountOf(band)
                                                  : txCountOf(band);
            // A band of several rounds numbers them in its records.
            plan->arrangement = rounds > 1 ? r : arrangementWord;
            m_plans.push_back(std::move(plan));
        }
    }
    // The pre-arrange steps run once, after the records exist and before one is filled. Here Tx
    // goes before Rx, the reverse of OnRxThenTx.
    if (m_tx != nullptr) {
        m_tx->PreArrangeCalibrationPlan();
    }
    if (rx != nullptr) {
        rx->PreArrangeCalibrationPlan();
    }
    for (const auto& plan : m_plans) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (m_tx != nullptr) {
            m_tx->ArrangeCalibrationPlan(*plan);
        }
        if (rx != nullptr) {
            rx->ArrangeCalibrationPlan(*plan);
        }
    }
}

// Allows one millisecond per step of the longer side and one per band on top of the base. For 3
// bands with 400 Tx and 250 Rx steps this is 10000 + 400 + 3 = 10403.
uint32_t CLteFhcClass::RoundTimeoutMs(uint32_t bands, uint32_t txSteps, uint32_t rxSteps) const {
    return kTimeoutBaseMs + std::max(txSteps, rxSteps) + bands;
}

void CLteFhcClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcClass::ExecuteCalibrationPlan()");
    ExecuteRounds(false);
}

// Cuts m_plans into rounds and runs them one by one. A round packs consecutive bands into slots,
// sets the ports, starts the instrument, sends the phone its request, fetches the measurements and
// copies both answers back into the same records.
void CLteFhcClass::ExecuteRounds(bool diversityPort) {
    IItemHandle& owner = ICommonInterface::Owner();
    const int id = static_cast<int>(ItemHandleId());
    LteFhcRequest& request = *m_request;
    LteFhcInstrumentPlan& instrument = *m_instrumentPlan;
    size_t next = 0;
    while (next < m_plans.size()) {
        owner.CheckIfUserTerminate();
        uint32_t txSum = 0;
        uint32_t rxSum = 0;
        uint32_t count = 0;
        LogLteTemperature();
        // Request and confirm buffers are reused from round to round, so they are cleared here to
        // keep an earlier round's bands out of this one.
        std::memset(&request, 0, sizeof request);
        std::memset(m_confirm.get(), 0, sizeof(LteFhcConfirm));
        request.phyCellId = m_phyCellId;
        request.fddToTddSwitchTime = m_times.fddToTdd;
        request.tddToFddSwitchTime = m_times.tddToFdd;
        request.tddTxToRxSwitchTime = m_times.tddTxToRx;
        request.frequencySwitchTime = m_times.frequency;
        request.bandSwitchTime = m_times.band;
        request.txStepWidth = m_times.txStepWidth;
        request.toneOffset =
            m_tx != nullptr ? static_cast<uint16_t>(m_tx->SingleToneOffset() / 15) : 0;
        request.constantWord = kRequestConstantWord;
        request.constantZero = 0;
        request.constantOne = 1;
        request.fddTxToRxSwitchTime = m_times.fddTxToRx;
        // The instrument gets the same times as the phone request, because both must step through
        // the sweep in the same rhythm. A time changed on one side has to change on the other. The
        // two Tx-to-Rx times go into two instrument fields each.
        instrument.fddTxToRxSwitchTime = m_times.fddTxToRx;
        instrument.tddTxToRxSwitchTime = m_times.tddTxToRx;
        instrument.frequencySwitchTime = m_times.frequency;
        instrument.bandSwitchTime = m_times.band;
        instrument.txStepWidth = m_times.txStepWidth;
        instrument.tddTxToRxSwitchTime2 = m_times.tddTxToRx;
        instrument.fddTxToRxSwitchTime2 = m_times.fddTxToRx;
        request.firstFddSlot = request.lastFddSlot = kNoSlot;
        request.firstTddSlot = request.lastTddSlot = kNoSlot;
        // Remembers where the round starts, so that the results can be matched to their records
        // after `next` has moved on.
        const size_t first = next;
        // The sums are tested after a band has been added, so a round takes at least one band and
        // the outer loop advances. With an Rx limit of 500 and bands of 300 steps, the sum goes 0,
        // 300, 600 and the round closes with two bands.
        while (rxSum <= m_maxRxSteps && next < m_plans.size() && count < kLteFhcRoundSlots) {
            owner.CheckIfUserTerminate();
            const LteFhcBandPlan& plan = *m_plans[next];
            Log(ItemHandleId(), "<<<<< Band %d Execute>>>>>", plan.bandIndex + 1);
            const auto slot = static_cast<uint8_t>(count);
            // Duplex mode 1 counts as FDD and other values as TDD. For bands in the order FDD,
            // TDD, FDD, the first and last FDD slots are 0 and 2, and both TDD slots are 1.
            if (plan.duplexMode == 1) {
                request.lastFddSlot = slot;
                if (request.firstFddSlot == kNoSlot) {
                    request.firstFddSlot = slot;
                }
            } else {
                request.lastTddSlot = slot;
                if (request.firstTddSlot == kNoSlot) {
                    request.firstTddSlot = slot;
                }
            }
            // Each copy starts at a named field and runs over the fields behind it for the size of
            // the target part. The order of the fields in LteFhcBandPlan therefore has to match
            // the request and instrument layouts.
            std::memcpy(&request.tx[slot], &plan.txBand, sizeof(LteFhcTxPart));
            std::memcpy(&request.rx[slot], &plan.rxBand, sizeof(LteFhcRxPart));
            std::memcpy(&instrument.block[slot], &plan.instrumentBandIndex,
                        sizeof(LteFhcInstrumentBlock));
            txSum += TxSteps(plan);
            Log(ItemHandleId(), "Current TX Step: %u, MAX TX supported Step: %u", txSum,
                m_maxTxSteps);
            rxSum += RxSteps(plan);
            Log(ItemHandleId(), "Current RX Step: %u, MAX RX supported Step: %u", rxSum,
                m_maxRxSteps);
            ++count;
            request.txBandCount = static_cast<uint8_t>(count);
            request.rxBandCount = static_cast<uint8_t>(count);
            instrument.bandCount = static_cast<uint8_t>(count);
            ++next;
            // Without band combining a round ends after one band. With it, the round also ends
            // once the Tx sum has passed its limit.
            if (!m_bandCombine || txSum > m_maxTxSteps) {
                break;
            }
        }
        // The ports are set once per round, from its first band; multiBand tells the cable-loss
        // setup that more bands follow in the same round.
        const auto band = static_cast<uint16_t>(m_plans[first]->bandIndex);
        const uint8_t multiBand = count > 1 ? 1 : 0;
        RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1);
        // The Rx steps are measured on the main port, or on the diversity port with its cable
        // loss.
        RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1,
                                                      diversityPort);
        if (!diversityPort && owner.GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_CAL) == 0) {
            // The diversity path listens on the main Rx port.
            SwitchDiversityPort(band, kPortTypeRx, multiBand);
        }
        // The instrument is started before the phone gets its request, so that it is ready when
        // the phone begins to step. The results are fetched only after the phone's call has
        // returned.
        Calls().VANTIX_LTE_FHC_StartIteration_r(id, &instrument);
        owner.CheckIfUserTerminate();
        Calls().QUOR_ERf_FHC_r(id, RoundTimeoutMs(count, txSum, rxSum), &request, m_confirm.get());
        owner.CheckIfUserTerminate();
        Calls().VANTIX_LTE_FHC_FetchResult_r(id, &instrument, m_instrumentResult.get());
        owner.CheckIfUserTerminate();
        for (uint32_t k = 0; k < count; ++k) {
            owner.CheckIfUserTerminate();
            // Slots were given out in plan order, so slot k belongs to record first + k: a round
            // of two that starts at record 3 fills records 3 and 4.
            LteFhcBandPlan& plan = *m_plans[first + k];
            Log(ItemHandleId(), "<<<<< Band %d Collect Results>>>>>", plan.bandIndex + 1);
            // The reverse of the copies into the request, again over a run of fields from the
            // named one on. The items read these fields in EvaluateBands.
            std::memcpy(&plan.confirmBand, &m_confirm->block[k], sizeof(LteFhcConfirmBlock));
            std::memcpy(&plan.resultHeader, &m_instrumentResult->block[k],
                        sizeof(LteFhcInstrumentResultBlock));
        }
        LogLteTemperature();
    }
}

void CLteFhcClass::SwitchDiversityPort(uint16_t band, unsigned int portType, uint8_t multiBand) {
    const int id = static_cast<int>(ItemHandleId());
    // Handed back: the query answers a port number, not a result code, and a port outside 1..255 is
    // this item's own 3000 "port not defined" for the band, not the port handle's failure.
    const int port = ReturnedCalls().VANTIX_LTE_GetRfPort_r(id, band, portType);
    if (port <= 0 || port > 255) {
        LogError(ItemHandleId(), "VANTIX_LTE_GetRfPort_r (%d) band index %d", port, band);
        ItemStatus().SetError(3000, ErrorDetailPortNotDefined(band, kQueryCarkit, true).c_str());
        throw ItemStatus();
    }
    // The port looked up for `portType` is assigned to the diversity path. With kPortTypeRx, as
    // ExecuteRounds passes it, both receive paths end up on the same port.
    Calls().VANTIX_LTE_SwitchRfPort_r(id, kPortTypeRxd, static_cast<unsigned int>(port));
    // The cable loss must follow the port switch. In carkit mode it is chosen by the carkit found
    // for the band's diversity port, otherwise by the band itself.
    if (RfPortHandle().IsCarkitMode()) {
        const int8_t carkit = RfPortHandle().GetRfCarkit(band, kPortTypeRxd, kQueryCarkit);
        RfPortHandle().ConfigCableLossByCarkit(carkit, kDirectionRx, multiBand != 0);
    } else {
        Calls().VANTIX_LTE_ConfigCableLoss_r(id, band, kDirectionRx, multiBand);
    }
}

void CLteFhcClass::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "class QUORCalibrationLibrary::%s::EvaluateCalibrationResult()",
        GetClassName());
    EvaluateBands(m_rx);
}

// Mirrors ArrangeBands: one preparation per item, then record by record, Tx before Rx. Unlike
// arranging, it also requires the item's start switch, so an item that is present but switched off
// takes part in the sweep without having its results evaluated.
void CLteFhcClass::EvaluateBands(CLteAgcClass* rx) {
    // A set switch whose item is missing was refused by the configuration.
    const bool tx = ApcOn() && m_tx != nullptr;
    const bool agc = AgcOn() && rx != nullptr;
    if (tx) {
        m_tx->PreEvaluateCalibrationResult();
    }
    if (agc) {
        rx->PreEvaluateCalibrationResult();
    }
    for (const auto& plan : m_plans) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (tx) {
            m_tx->EvaluateCalibrationResult(*plan);
        }
        if (agc) {
            rx->EvaluateCalibrationResult(*plan);
        }
    }
}

}  // namespace QUORCalibrationLibrary
