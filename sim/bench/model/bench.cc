#include "bench/model/bench.h"
#include "bench/etdpd/apt_lab_phone.h"
#include "bench/etdpd/dpd_delay_phone.h"
#include "bench/etdpd/et_full_gc.h"
#include "bench/etdpd/et_lab_pa_parameter.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/func_check_phone.h"
#include "bench/etdpd/lte_v1_delay_phone.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bench/c2k/c2k_dpd_state.h"
#include "bench/c2k/c2k_fhc_state.h"
#include "bench/c2k/c2k_instrument_state.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/c2k/c2k_tx_state.h"
#include "bench/crystal/crystal_sweep_state.h"
#include "bench/file/bench_file.h"
#include "bench/gsm/dts_sequence.h"
#include "bench/gsm/gge_specific_settings.h"
#include "bench/gsm/gsm_ad6546_state.h"
#include "bench/gsm/gsm_epsk_pa_state.h"
#include "bench/gsm/gsm_rx_data_state.h"
#include "bench/gsm/gsm_txiq_state.h"
#include "bench/gsm/gsm_w_coef_state.h"
#include "bench/gsm/uts_sequence.h"
#include "bench/mmrf/dynamic_profile.h"
#include "bench/mmrf/lte_afc_fhc_state.h"
#include "bench/mmrf/lte_cim3_state.h"
#include "bench/mmrf/lte_dpd_fac_state.h"
#include "bench/mmrf/lte_dpd_state.h"
#include "bench/mmrf/lte_et_state.h"
#include "bench/mmrf/lte_fhc_ca_state.h"
#include "bench/mmrf/lte_fhc_ca_v2_state.h"
#include "bench/mmrf/lte_fhc_ca_v3_state.h"
#include "bench/mmrf/lte_fhc_state.h"
#include "bench/mmrf/lte_nr_mode_state.h"
#include "bench/mmrf/lte_rx_state.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/mmrf/mmrf_afc_state.h"
#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_caldata_v8_state.h"
#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "bench/mmrf/mmrf_power_state.h"
#include "bench/mmrf/mmrf_route_state.h"
#include "bench/mmrf/mmrf_srs_v7_exchange.h"
#include "bench/mmrf/mmrf_tadc_state.h"
#include "bench/mmrf/power_limit_state.h"
#include "bench/mmrf/self_cal_state.h"
#include "bench/model/capability_profile.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/identity_state.h"
#include "bench/nsft/c2k_mm_nsft_model.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "bench/nsft/fr2_chamber.h"
#include "bench/nsft/framework_bench.h"
#include "bench/nsft/gsm_nsft_model.h"
#include "bench/nsft/hspa_nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/tas_state.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "bench/nsft/wcdma_list_model.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "bench/nsft/wcdma_prach_model.h"
#include "bench/tdscdma/tdscdma_fhc_state.h"
#include "bench/tdscdma/tdscdma_instrument_state.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "bench/wcdma/wcdma_caldata_state.h"
#include "bench/wcdma/wcdma_dpd_state.h"
#include "bench/wcdma/wcdma_fhc_state.h"
#include "bench/wcdma/wcdma_instrument_state.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_rfeq_state.h"
#include "bench/wcdma/wcdma_rx_v3_state.h"
#include "bench/wcdma/wcdma_test_mode_state.h"
#include "bench/wcn/gps_receiver.h"
#include "bench/wcn/wcn_bench.h"

namespace quorsim {
namespace {

// Reset puts this version back before the bench file is applied, so a version set earlier through
// SetQuorCoreVersion does not outlive a Reset.
constexpr DllVersion kDefaultQuorCoreVersion{1, 3, 8, 0};

}  // namespace

// C++ runs the initialisation of the static once even when several threads arrive together; the
// others wait until the constructor, and with it the first Reset, has finished.
Bench& Bench::Instance() {
    // Never destroyed: a stand-in may still be called while the process exits.
    static Bench* bench = new Bench;
    return *bench;
}

Bench::Bench() {
    // Attached once here and not in Reset. The pointer stays good because the bench is never moved
    // or deleted.
    m_instrument.AttachTimeline(&m_latency);
    Reset();
}

// Works in three stages: defaults for the models, then the bench file on top of them, then the
// refusal under the call lock. A model added to the bench needs its own line in the first stage,
// or its values carry over from one run to the next.
void Bench::Reset() {
    m_journal.Clear();
    m_failures.Clear();
    m_latency.Reset();
    m_rf.Reset();
    m_errorTexts.Reset();
    m_instrument.Reset();
    m_rfPorts.Reset();
    m_instrumentRf.Reset();
    // From here on most of the states are process-wide objects outside the Bench, which is why
    // they have to be named one by one.
    CapabilityProfiles::Instance().Reset();
    MmrfRouteState::Instance().Reset();
    MmrfPowerState::Instance().Reset();
    MmrfTadcPhones().Reset();
    MmrfFhcState::Instance().Reset();
    MmrfFhcV7State::Instance().Reset();
    MmrfSrsV7State::Instance().Reset();
    MmrfCalDataV8State::Instance().Reset();
    MmrfCalDataStore::Instance().Reset();
    LteRxState::Instance().Reset();
    LteTxState::Instance().Reset();
    NsftState::Instance().Reset();
    GsmNsftState::Instance().Reset();
    TasPhones().Reset();
    C2kNsftPhones().Reset();
    C2kNsftInstruments().Reset();
    TdscdmaNsftPhones().Reset();
    TdscdmaNsftInstruments().Reset();
    ResetNsftFrameworkFaults();
    Fr2Phones().Reset();
    Fr2Chambers().Reset();
    WcdmaNsftPhones().Reset();
    WcdmaNsftInstruments().Reset();
    ResetWcdmaPrach();
    ResetWcdmaHspa();
    ResetWcdmaList();
    ResetMmC2kNsft();
    LteNrModeState::Instance().Reset();
    LteDpdStates().Reset();
    LteDpdFacStates().Reset();
    LteCim3States().Reset();
    LteEtStates().Reset();
    etdpd::EtDpdPhones().Reset();
    etdpd::ResetFullGc();
    etdpd::ResetAptPaSettings();
    etdpd::ResetEtPaParameters();
    func_check::FuncCheckPhones().Reset();
    dpd_delay::ResetDelayPhones();
    lte_v1_delay::ResetLteV1DelayPhones();
    MmrfAfcState::Instance().Reset();
    DynamicProfiles::Instance().Reset();
    WcdmaTestModeState::Instance().Reset();
    WcdmaPhoneState::Instance().Reset();
    WcdmaCalDataStates().Reset();
    WcdmaRxV3States().Reset();
    ResetWcdmaRfEq();
    ResetCrystalSweeps();
    WcdmaDpdStates().Reset();
    WcdmaInstrumentState().Reset();
    TdscdmaPhoneState::Instance().Reset();
    TdscdmaFhcRuns().Reset();
    WcdmaFhcRuns().Reset();
    TdscdmaInstrumentState().Reset();
    C2kPhoneState().Reset();
    C2kNvramState().Reset();
    C2kSessionState().Reset();
    C2kInstrumentState().Reset();
    C2kReceiverState().Reset();
    C2kTxState().Reset();
    C2kDpdStates().Reset();
    C2kFhcRuns().Reset();
    LteFhcRuns().Reset();
    LteFhcCaRuns().Reset();
    LteFhcCaV2Runs().Reset();
    LteFhcCaV3Runs().Reset();
    LteAfcFhcRuns().Reset();
    GgeSpecificSettings::Instance().Reset();
    GsmWCoefState::Instance().Reset();
    GsmTxIqState::Instance().Reset();
    GsmEpskPaState::Instance().Reset();
    GsmAd6546State::Instance().Reset();
    DtsSequenceState::Instance().Reset();
    UtsSequenceState::Instance().Reset();
    GsmRxDataState::Instance().Reset();
    CoClockState::Instance().Reset();
    wcn::GpsReceivers::Instance().Reset();
    wcn::WcnBench::Instance().Reset();
    SelfCalState::Instance().Reset();
    PowerLimitState::Instance().Reset();
    Identities().Reset();
    // This wipes whatever profile a phone had, so it has to come before ApplyBenchFile and not
    // after it.
    for (SimulatedPhone& phone : m_phones) {
        phone.Apply(PhoneProfile{});
    }
    SetQuorCoreVersion(kDefaultQuorCoreVersion);
    std::string refusal;
    // The described bench, when one is named, is the bench's starting state.
    const char* path = std::getenv(bench_file::kEnvironmentVariable);
    // A variable that is set but empty counts as not set.
    if (path != nullptr && path[0] != '\0') {
        std::string error;
        // The bench passes itself on because the first Reset runs inside the constructor, where
        // Bench::Instance() would re-enter the initialisation of its own static, which C++ leaves
        // undefined.
        if (!ApplyBenchFile(*this, path, &error)) {
            refusal = std::string("quorsim: bench file ") + path + " refused: " + error;
            std::fprintf(stderr, "%s; every call fails\n", refusal.c_str());
        }
    } else {
        static std::atomic<bool> told{false};
        // exchange returns the old value, so the first Reset without a file prints the notice and
        // later ones stay quiet.
        if (!told.exchange(true)) {
            std::fprintf(stderr,
                         "quorsim: %s is not set: serving the built-in bench, whose phones have "
                         "no profile (no GSM/EDGE records); a GSM/EDGE run needs a bench file "
                         "such as examples/gsm_bench.ini\n",
                         bench_file::kEnvironmentVariable);
        }
    }
    // EnterCall reads m_refusal under this mutex. After a good file the string moved in is empty,
    // which lifts the refusal of an earlier Reset. A call that arrives while Reset is still
    // working meets the former value.
    std::lock_guard<std::mutex> lock(m_callMutex);
    m_refusal = std::move(refusal);
}

// The pointer stays valid for the life of the process, as m_phones is a fixed array in an object
// that is never freed. Callers have to test for null: -1 and 32 both give it.
SimulatedPhone* Bench::Phone(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return nullptr;
    }
    return &m_phones[static_cast<std::size_t>(handle)];
}

// The version has its own mutex, so reading it does not wait for a call that is inside EnterCall.
DllVersion Bench::QuorCoreVersion() const {
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return m_quorCoreVersion;
}

void Bench::SetQuorCoreVersion(const DllVersion& version) {
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_quorCoreVersion = version;
}

namespace {
// Set by target commands alone. An instrument call in between therefore does not change the phone
// that a command without a handle reaches.
thread_local int t_lastTargetHandle = kAnyHandle;
// Set in EnterCall for target and instrument calls alike; Pause charges its wait to this handle.
thread_local int t_lastHandle = kAnyHandle;
}  // namespace

std::optional<InjectedFailure> Bench::EnterCall(const char* function, int handle,
                                                std::string fields) {
    // A handle out of range leaves the remembered one in place, so the thread does not lose its
    // phone over such a call.
    if (handle >= 0 && handle < kHandleCount) {
        t_lastHandle = handle;
    }
    // Every DUT's calls pass here: the name is made once, before the lock.
    std::string name(function);
    std::lock_guard<std::mutex> lock(m_callMutex);
    // Charged before the failure is looked up, so a call that fails costs its time as well.
    m_latency.Charge(name, handle);
    std::optional<InjectedFailure> due;
    // The refusal goes first and OnCall is skipped, so injected failures are not counted while the
    // bench is refused.
    if (!m_refusal.empty()) {
        due = InjectedFailure{};
        due->result = 1;
        due->errorText = m_refusal;
        due->errorCode = 5011;
    } else {
        due = m_failures.OnCall(name, handle);
    }
    // Comes last because the name is moved away here, and still under the lock, which keeps the
    // journal in the order OnCall counted. Failed calls are journaled too.
    m_journal.Record(std::move(name), handle, std::move(fields));
    return due;
}

int Bench::LastTargetHandleOfThread() {
    return t_lastTargetHandle;
}

// The order of the checks decides which error wins: an injected failure, then a bad handle, then a
// phone that is not ready. Handle 32 with kReady gives kQuorInvalidHandle unless a failure is due.
std::optional<QUOR_RESULT> Bench::BeginTargetCommand(const char* function, int handle,
                                                     std::string fields, PhoneNeed need) {
    if (handle >= 0 && handle < kHandleCount) {
        t_lastTargetHandle = handle;
    }
    if (auto failure = EnterCall(function, handle, std::move(fields))) {
        m_errorTexts.Register(failure->result, failure->errorText);
        return failure->result;
    }
    // Without a need for a phone the handle is not checked, so one out of range passes here.
    if (need == PhoneNeed::kNone) {
        return std::nullopt;
    }
    SimulatedPhone* phone = Phone(handle);
    if (phone == nullptr) {
        return kQuorInvalidHandle;
    }
    const QUOR_RESULT ready = phone->ReadyForCommand();
    if (ready != kQuorOk) {
        return ready;
    }
    return std::nullopt;
}

void Bench::Pause(std::uint32_t milliseconds) {
    // After an instrument call the wait goes to that call's handle, not to the last target
    // command's. Before the thread's first call with a valid handle it is kAnyHandle.
    m_latency.ChargeWait(t_lastHandle, milliseconds);
    // Heating and cooling run on the bench clock, which a skipped pause moves on.
    CoClockState::Skip(std::chrono::milliseconds(milliseconds));
}

// Makes no check of the handle or the phone, unlike BeginTargetCommand; an empty result means the
// call goes on.
std::optional<int> Bench::BeginInstrumentCall(const char* function, int handle,
                                              std::string fields) {
    if (auto failure = EnterCall(function, handle, std::move(fields))) {
        m_instrument.RecordInjectedFailure(handle, function, *failure);
        return failure->result;
    }
    return std::nullopt;
}

}  // namespace quorsim
