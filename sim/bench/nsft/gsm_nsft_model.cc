/*
 * Simulates a GSM/EDGE non-signalling test between an instrument and a phone, both kept per handle
 * in one shared state. The instrument's case sets the downlink generator, the phone's start checks
 * that downlink and puts a burst on air, and the measurement reads that burst back for the GMSK or
 * EDGE step record. Calls run in that order: the start needs a downlink to synchronise to, and the
 * measurement yields nothing without both a case and a matching burst. Receive levels and bit
 * error ratio are worked out from the session that the last successful start stored.
 */
#include "bench/nsft/gsm_nsft_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_model.h"
#include "quorsim/nsft.h"

namespace quorsim {

using QUORCalibrationLibrary::EdgeNsftStepResult;
using QUORCalibrationLibrary::GgeNsftTestConfig;
using QUORCalibrationLibrary::GgeNsftTxResult;
using QUORCalibrationLibrary::GsmNsftRxLevel;

namespace {

constexpr int kMainPath = 0;
constexpr int kDiversityPath = 1;
constexpr double kNoSignalMarginDb = -200.0;
constexpr const char* kAfcRecord = "NVRAM_EF_L1_AFCDATA_LID";

// The DAC the phone's crystal starts from: its AFC record's, else its last measured one.
int HeldAfcDac(const SimulatedPhone& phone) {
    // The first two bytes hold the DAC low byte first, so 0x34 0x12 reads as 0x1234 (4660). A
    // missing or shorter record falls through to the tracked value.
    const auto record = phone.Record(kAfcRecord, 1);
    if (record && record->size() >= 2) {
        return (*record)[0] | ((*record)[1] << 8);
    }
    return phone.TrackedAfcDac();
}

// The traffic channel has no generator of its own: its level is the downlink level at this path's
// antenna on the TCH frequency, less the case's TCH reduction. With -60 dBm at the antenna and a
// reduction of 25 dB it is -85 dBm; without a case the reduction is 0. Empty means a channel
// outside the band, a port that does not reach the phone on this path, or no level at the antenna.
std::optional<double> TchAtPathDbm(Bench& bench, int handle, const GsmNsftRequestFields& request,
                                   int path) {
    const auto downlink = GsmDownlinkMHz(request.band, request.tchArfcn);
    // Paths count from 0 here, while the port check takes them from 1.
    if (!downlink || !NsftPortReachesPhone(bench, handle, SimRat::kGsm, path + 1)) {
        return std::nullopt;
    }
    const auto bch = AntennaLevelDbm(bench, handle, SimRat::kGsm, path, *downlink);
    if (!bch) {
        return std::nullopt;
    }
    const auto testCase = GsmNsftState::Instance().Instruments().Get(handle).testCase;
    return *bch - (testCase ? testCase->tchReductionDb : 0.0);
}

// Bit 0 of rxPath is the main path and bit 1 the diversity path, so 3 listens on both.
bool Listens(const GsmNsftRequestFields& request, int path) {
    return (request.rxPath & (1u << path)) != 0;
}

// The LNA state the request's TCH level picks, as the phone's gain rule reads (-35 - level).
int LnaStateOf(const GsmNsftRequestFields& request) {
    // The gain is passed in eighths of a dB: a TCH level of -85 dBm gives -35 + 85 = 50 dB, passed
    // as 400.
    return LnaStateForGain(
        static_cast<std::int16_t>(std::lround((-35.0 - request.tchCellDbm) * 8)));
}

}  // namespace

// The state is allocated once and never freed, so it stays usable even while other static objects
// are being destroyed at exit.
GsmNsftState& GsmNsftState::Instance() {
    static GsmNsftState* state = new GsmNsftState;
    return *state;
}

void GsmNsftState::Reset() {
    m_phones.Reset();
    m_instruments.Reset();
}

// Stores the case for the measurement and points the generator at the BCH channel. The TCH gets no
// generator setting; its level is derived later from tchReductionDb.
void SetGgeNsftCase(Bench& bench, int handle, const GgeNsftTestConfig& config, bool edge) {
    GsmNsftState::Instance().Instruments().Update(handle, [&](GsmNsftInstrument& instrument) {
        instrument.testCase = config;
        instrument.edge = edge;
        instrument.expectedPcl = config.pcl;
    });
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    // A negative ARFCN is raised to 0 before the unsigned cast, which would otherwise turn -1 into
    // a huge channel number.
    const auto downlink =
        GsmDownlinkMHz(config.band, static_cast<std::uint32_t>(std::max(0, config.bchArfcn)));
    // A channel without a downlink in the band switches the generator off and leaves its frequency
    // at 0, so the phone finds nothing to synchronise to.
    generator.on = downlink.has_value();
    generator.band = config.band;
    generator.channel = static_cast<std::uint32_t>(std::max(0, config.bchArfcn));
    generator.frequencyMHz = downlink.value_or(0.0);
    generator.levelDbm = config.bchPowerDbm;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    bench.InstrumentRfState().SetTxCellBand(handle, config.band);
}

// Checks the request, then the downlink, then transmits, and stores the session last. A request
// that fails at any step therefore leaves the earlier session in place, and receive figures keep
// following that one.
int StartGsmNsft(Bench& bench, int handle, const GsmNsftRequestFields& request) {
    SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr || !IsGsmBand(request.band) || !GsmLevelIndex(request.band, request.pcl) ||
        !GsmUplinkMHz(request.band, request.tchArfcn) ||
        !GsmDownlinkMHz(request.band, request.bchArfcn)) {
        return kQuorInvalidArgument;
    }
    // A copy of the request with the BCH in the TCH's place lets TchAtPathDbm do the lookup on the
    // BCH frequency.
    GsmNsftRequestFields bch = request;
    bch.tchArfcn = request.bchArfcn;
    const auto level = TchAtPathDbm(bench, handle, bch, kMainPath);
    const auto testCase = GsmNsftState::Instance().Instruments().Get(handle).testCase;
    // TchAtPathDbm has already taken the TCH reduction off, and the BCH is sent without it, so it
    // is added back: -85 dBm with a 25 dB reduction is judged for synchronisation as -60 dBm.
    const double bchAtAntenna =
        level.value_or(kSilentDbm) + (testCase ? testCase->tchReductionDb : 0.0);
    if (!level || !NsftLevelSyncs(handle, SimRat::kGsm, request.band, bchAtAntenna)) {
        return kQuorNoDownlink;
    }
    // The request names the band, so the phone takes the 1900 meaning of a shared ARFCN.
    phone->SelectBand1900(request.band == 4);
    const int afcDac = HeldAfcDac(*phone);
    QUOR_RESULT result = kQuorOk;
    // Both modulations send on the TCH with the same crystal DAC; only the request record differs,
    // and 8PSK fills the first slot's entries.
    if (request.epsk) {
        RfMultiSlotTxExReq burst{};
        burst.arfcn = request.tchArfcn;
        burst.slotSelection = 1;
        burst.powerLevel[0] = static_cast<std::uint16_t>(request.pcl);
        burst.codingScheme[0] = 11;
        burst.afcDac = static_cast<std::uint16_t>(afcDac);
        result = phone->TransmitEpsk(burst);
    } else {
        RfNbTxExReq burst{};
        burst.arfcn = request.tchArfcn;
        burst.pcl = static_cast<std::int16_t>(request.pcl);
        burst.afcDac = static_cast<std::uint16_t>(afcDac);
        result = phone->TransmitGmsk(burst);
    }
    if (result != kQuorOk) {
        return result;
    }
    ApplyHeldTxShift(*phone, handle);
    GsmNsftState::Instance().Phones().Update(handle, [&](GsmNsftPhone& held) {
        held.session = request;
        // A new request ends a receive level measurement that was started under the previous one.
        held.rxLevelStarted = false;
    });
    return kQuorOk;
}

// Yields figures only when the burst on air is the one the case describes. Quality comes from the
// burst's true output against its chain's saturation, and noise is added afterwards, so the PVT
// verdict is not touched by noise.
std::optional<GsmNsftMeasurement> MeasureGsmNsftStep(Bench& bench, int handle) {
    const auto testCase = GsmNsftState::Instance().Instruments().Get(handle).testCase;
    const SimulatedPhone* phone = bench.Phone(handle);
    const auto row = KpiRowOf(SimRat::kGsm);
    if (!testCase || phone == nullptr || !row) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    const auto uplink =
        GsmUplinkMHz(testCase->band, static_cast<std::uint32_t>(std::max(0, testCase->tchArfcn)));
    // GSM carriers are 200 kHz apart, so a tolerance of 0.1 MHz accepts the case's own channel and
    // rejects its neighbours.
    if (!uplink || !state.transmitting || state.rat != SimRat::kGsm || state.slots.empty() ||
        state.band != testCase->band || std::fabs(state.frequencyMHz - *uplink) > 0.1) {
        return std::nullopt;
    }
    const auto powers = MeasureSlotPowersDbm(bench, handle);
    const auto frequency = MeasureFrequencyErrorHz(bench, handle);
    if (!powers || !frequency) {
        return std::nullopt;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const TxCommand& burst = state.slots.front();
    const double output = TxOutputDbm(truth, SimRat::kGsm, state.band, burst, state.frequencyMHz);
    const double saturation = TxChainOf(truth, SimRat::kGsm, state.band).saturationDbm;
    // Keeps the noise-free output as the reference for this modulation, band and PCL. Measuring
    // the same key again overwrites it, and a burst sent without a test-mode session is filed
    // under PCL -1.
    GsmNsftState::Instance().Phones().Update(handle, [&](GsmNsftPhone& held) {
        held.trueOutputDbm[{burst.epsk, state.band, held.session ? held.session->pcl : -1}] =
            output;
    });
    GsmNsftMeasurement m;
    m.powerDbm = powers->front();
    m.frequencyErrorHz = *frequency;
    m.quality = GsmTxQualityOf(*row, output, saturation, burst.epsk);
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    // These figures are magnitudes, so noise that would push one below zero is cut off at 0. The
    // spectrum figures below are in dB or dBm and may be negative, so they take their noise uncut.
    for (double* value : {&m.quality.phaseErrorRmsDeg, &m.quality.phaseErrorPeakDeg,
                          &m.quality.evmRmsPct, &m.quality.evm95Pct, &m.quality.evmPeakPct,
                          &m.quality.magnitudeRmsPct, &m.quality.magnitudePeakPct}) {
        *value = std::max(0.0, *value + noise(NoiseQuantity::kIq));
    }
    for (double& value : m.quality.modulationSpectrumDb) {
        value += noise(NoiseQuantity::kPower);
    }
    for (double& value : m.quality.switchingSpectrumDbm) {
        value += noise(NoiseQuantity::kPower);
    }
    m.originOffsetDb =
        IqFiguresOf(truth, phone->Iq()).carrierLeakageDbc + noise(NoiseQuantity::kIq);
    return m;
}

namespace {

// Every ordered comparison with NaN is false, so a missing figure cannot pass a limit check
// written as "value is within".
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

template <std::size_t N>
void FillNoValue(double (&values)[N]) {
    for (double& value : values) {
        value = kNoValue;
    }
}

// N is deduced from both arguments, so a record array and a quality array of different lengths
// fail to compile.
template <std::size_t N>
void Copy(double (&to)[N], const std::array<double, N>& from) {
    for (std::size_t k = 0; k < N; ++k) {
        to[k] = from[k];
    }
}

}  // namespace

// Without a measurement pvtFailed keeps its initial 0, so only the NaN figures show that nothing
// was measured.
GgeNsftTxResult GgeTxResultOf(const std::optional<GsmNsftMeasurement>& measured) {
    GgeNsftTxResult result{};
    if (!measured) {
        result.powerDbm = result.frequencyErrorHz = kNoValue;
        result.phaseErrorPeakDeg = result.phaseErrorRmsDeg = result.referencePowerDbm = kNoValue;
        FillNoValue(result.modulationSpectrumDb);
        FillNoValue(result.switchingSpectrumDbm);
        return result;
    }
    result.pvtFailed = measured->quality.pvtFailed ? 1 : 0;
    result.powerDbm = measured->powerDbm;
    result.frequencyErrorHz = measured->frequencyErrorHz;
    result.phaseErrorPeakDeg = measured->quality.phaseErrorPeakDeg;
    result.phaseErrorRmsDeg = measured->quality.phaseErrorRmsDeg;
    Copy(result.modulationSpectrumDb, measured->quality.modulationSpectrumDb);
    Copy(result.switchingSpectrumDbm, measured->quality.switchingSpectrumDbm);
    // The measured power also serves as the reference power; there is no second measurement behind
    // it.
    result.referencePowerDbm = measured->powerDbm;
    return result;
}

EdgeNsftStepResult EdgeStepResultOf(const std::optional<GsmNsftMeasurement>& measured) {
    EdgeNsftStepResult result{};
    if (!measured) {
        // The flag has three values: -1 for no measurement, 0 for passed and 1 for failed.
        result.pvtFlag = -1;
        for (double* value :
             {&result.powerDbm, &result.evm95Pct, &result.evmPeakPct, &result.evmRmsPct,
              &result.magnitudeErrorPeakPct, &result.magnitudeErrorRmsPct,
              &result.phaseErrorPeakDeg, &result.phaseErrorRmsDeg, &result.originOffsetDb,
              &result.referencePowerDbm}) {
            *value = kNoValue;
        }
        FillNoValue(result.modulationSpectrumDb);
        FillNoValue(result.switchingSpectrumDbm);
        return result;
    }
    const GsmNsftTxQuality& q = measured->quality;
    result.pvtFlag = q.pvtFailed ? 1 : 0;
    result.powerDbm = measured->powerDbm;
    result.evm95Pct = q.evm95Pct;
    result.evmPeakPct = q.evmPeakPct;
    result.evmRmsPct = q.evmRmsPct;
    result.magnitudeErrorPeakPct = q.magnitudePeakPct;
    result.magnitudeErrorRmsPct = q.magnitudeRmsPct;
    result.phaseErrorPeakDeg = q.phaseErrorPeakDeg;
    result.phaseErrorRmsDeg = q.phaseErrorRmsDeg;
    result.originOffsetDb = measured->originOffsetDb;
    Copy(result.modulationSpectrumDb, q.modulationSpectrumDb);
    Copy(result.switchingSpectrumDbm, q.switchingSpectrumDbm);
    result.referencePowerDbm = measured->powerDbm;
    return result;
}

// Works out each listened path separately: raw receiver level, plus the stored path loss, plus
// noise, quantised as the phone reports it and then turned into RXLEV. A path that is not listened
// on, or has no raw level, keeps the record's initial value.
GsmNsftRxLevel GsmNsftRxLevels(Bench& bench, int handle) {
    GsmNsftRxLevel levels{};
    const GsmNsftPhone held = GsmNsftState::Instance().Phones().Get(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!held.session || phone == nullptr || held.faults.rxLevelEmpty) {
        return levels;
    }
    const GsmNsftRequestFields& request = *held.session;
    const double frequency = GsmDownlinkMHz(request.band, request.tchArfcn).value_or(0.0);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const int lna = LnaStateOf(request);
    for (int path : {kMainPath, kDiversityPath}) {
        if (!Listens(request, path)) {
            continue;
        }
        // A listened path without a downlink is still reported, at the silent level, instead of
        // being skipped.
        const double antenna = TchAtPathDbm(bench, handle, request, path).value_or(kSilentDbm);
        const auto raw =
            RxRawLevelDbm(truth, SimRat::kGsm, request.band, path, lna, antenna, frequency);
        if (!raw) {
            continue;
        }
        // Only the main path has a stored path-loss table.
        const double stored =
            path == kMainPath ? phone->RxOffsetDb(request.band, request.tchArfcn, lna) : 0.0;
        const double reported = QuantisedReportDbm(
            truth, SimRat::kGsm, request.band, path,
            *raw + stored +
                AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, 1, CallKind::kPhoneCommand));
        (path == kMainPath ? levels.main : levels.diversity) = GsmRxLev(reported);
    }
    return levels;
}

// Turns each path's level into a margin above its sensitivity, combines the two and reads the
// error fraction from the KPI row. A level of -104 dBm against a sensitivity of -108 dBm is a
// margin of 4 dB.
std::optional<double> GsmNsftBerPct(Bench& bench, int handle, std::uint32_t samples) {
    const auto session = GsmNsftState::Instance().Phones().Get(handle).session;
    const auto row = KpiRowOf(SimRat::kGsm);
    if (!session || !row) {
        return std::nullopt;
    }
    // A path that is not listened on or hears nothing keeps the -200 dB margin, so the combination
    // below needs no special case for one path.
    double margin[2] = {kNoSignalMarginDb, kNoSignalMarginDb};
    for (int path : {kMainPath, kDiversityPath}) {
        const auto level = Listens(*session, path) ? TchAtPathDbm(bench, handle, *session, path)
                                                   : std::optional<double>{};
        if (level) {
            margin[path] = *level - nsft::SensitivityDbm(handle, SimRat::kGsm, session->band, path);
        }
    }
    // A sample count of 0 is averaged as 1.
    const double combined =
        CombinedMarginDb(margin[0], margin[1]) +
        AveragedNoise(bench, handle, NoiseQuantity::kRxLevel, std::max<std::uint32_t>(1, samples),
                      CallKind::kMeasurement);
    return 100.0 * BlockErrorFraction(*row, combined);
}

namespace gsm_nsft {

// Replaces the whole fault set, so a caller changing one fault has to start from Faults().
void SetFaults(int handle, const GsmNsftFaults& faults) {
    GsmNsftState::Instance().Phones().Update(handle,
                                             [&](GsmNsftPhone& phone) { phone.faults = faults; });
}

GsmNsftFaults Faults(int handle) {
    return GsmNsftState::Instance().Phones().Get(handle).faults;
}

bool DtPathFlag(int handle) {
    const SimulatedPhone* phone = Bench::Instance().Phone(handle);
    return phone != nullptr && phone->DtPathFlag();
}

}  // namespace gsm_nsft
std::map<std::tuple<bool, int, int>, double> GsmNsftTrueOutputs(int handle) {
    return GsmNsftState::Instance().Phones().Get(handle).trueOutputDbm;
}

}  // namespace quorsim
