/*
 * Models a TD-SCDMA non-signalling test at one frequency, with the phone's run and the
 * instrument's test case held in two per-handle stores. Setting a case turns the generator on;
 * starting needs that downlink to reach the phone and puts it on air at maximum power. The Tx
 * measurement then drives it to both power limits and derives spectrum, modulation and switching
 * figures from its true output plus noise. RSCP and BER are read from the main antenna level while
 * the run lasts, and stopping ends them.
 */
#include "bench/nsft/tdscdma_nsft_model.h"

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_instrument_state.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "bench/tdscdma/tdscdma_rf_model.h"
#include "quorsim/nsft.h"

namespace quorsim {

using QUORCalibrationLibrary::TdscdmaNsftResult;
using QUORCalibrationLibrary::TdscdmaNsftTestCase;

namespace {

constexpr int kMainPath = 0;
constexpr int kHighPaMode = 0;
constexpr int kLowPaMode = 2;
constexpr double kChannelMHz = 1.6;
constexpr double kPcdeDb = -30.0;
// PCDE worsens by half a dB for each dB of excess over the EVM knee.
constexpr double kPcdeDbPerDb = 0.5;
constexpr double kOffBelowMinimumDb = 35.0;
constexpr double kOffPowerLimitDbm = -65.0;
constexpr double kIlpcRangeDb = 50.0;
constexpr double kSemOffsetHz[] = {0.8e6, 1.8e6, 2.4e6};

std::optional<double> MainLevelDbm(Bench& bench, int handle, std::uint16_t uarfcn) {
    // A port that does not reach the phone gives no level at all, which callers tell apart from a
    // weak one.
    if (!NsftPortReachesPhone(bench, handle, SimRat::kTdscdma, 1)) {
        return std::nullopt;
    }
    return AntennaLevelDbm(bench, handle, SimRat::kTdscdma, kMainPath, TdscdmaFrequencyMHz(uarfcn));
}

// The phone at a closed-loop target: its output measured through the link, and its truth.
struct Step {
    // What the instrument read, with the cable loss of the test case added back.
    double measuredDbm;
    // What the phone really puts out, free of link error; the quality figures are built on this.
    double outputDbm;
};

// A phone in its test mode runs on what its calibration wrote: the crystal record's AFC DAC
// (the radio's last one only while it holds none) and its Tx DAC record, with the drift of
// what it holds applied.
std::optional<Step> SendAt(Bench& bench, int handle, int band, std::uint16_t uarfcn, int paMode,
                           double targetDbm, double cableLossDb) {
    // Not checked for null here: the caller must have made sure that the handle has a phone, as
    // the start and the Tx measurement do.
    SimulatedPhone* phone = bench.Phone(handle);
    const TdscdmaClosedLoopDrive drive =
        TdscdmaTestModeTargetDrive(handle, band, paMode, targetDbm, uarfcn);
    TdscdmaTransmit(*phone, band, uarfcn, paMode, drive.dac,
                    TdscdmaHeldAfcDac(handle).value_or(phone->Rf().afcDac), drive.basebandDb);
    // The drift goes on after the transmit and before the measurement; earlier it would miss the
    // new step, later the reading would not show it.
    ApplyHeldTxShift(*phone, handle);
    const auto powers = MeasureSlotPowersDbm(bench, handle);
    if (!powers) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    const double output = TxOutputDbm(bench.Rf().Truth(handle), SimRat::kTdscdma, band,
                                      state.slots.front(), state.frequencyMHz);
    // A slot read at 20.5 dBm through a 3 dB cable is reported as 23.5 dBm.
    return Step{powers->front() + cableLossDb, output};
}

}  // namespace

PerHandleStore<TdscdmaNsftPhone>& TdscdmaNsftPhones() {
    // Allocated once and never destroyed, so the store stays valid for code that runs during
    // program exit.
    static auto* store = new PerHandleStore<TdscdmaNsftPhone>;
    return *store;
}

PerHandleStore<TdscdmaNsftInstrument>& TdscdmaNsftInstruments() {
    static auto* store = new PerHandleStore<TdscdmaNsftInstrument>;
    return *store;
}

void SetTdscdmaNsftCase(Bench& bench, int handle, const TdscdmaNsftTestCase& testCase) {
    TdscdmaNsftInstruments().Update(
        handle, [&](TdscdmaNsftInstrument& instrument) { instrument.testCase = testCase; });
    // The case is stored first because this call takes the channel and the cable loss from it.
    SetTdscdmaNsftDownlink(bench, handle, testCase.downlinkDbm);
}

bool SetTdscdmaNsftDownlink(Bench& bench, int handle, double downlinkDbm) {
    const auto testCase = TdscdmaNsftInstruments().Get(handle).testCase;
    // Without a case there is no channel to send on, and the generator is left as it was.
    if (!testCase) {
        return false;
    }
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = true;
    generator.band = TdscdmaBandOfUarfcn(testCase->uarfcn).value_or(0);
    generator.channel = testCase->uarfcn;
    generator.frequencyMHz = TdscdmaFrequencyMHz(testCase->uarfcn);
    // The loss is added so that the wanted level arrives at the phone: for -70 dBm over a 2 dB
    // cable the generator sends -68 dBm.
    generator.levelDbm = downlinkDbm + testCase->cableLossDb;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return true;
}

int StartTdscdmaNsft(Bench& bench, int handle, std::uint16_t uarfcn) {
    const auto band = TdscdmaBandOfUarfcn(uarfcn);
    if (!band || bench.Phone(handle) == nullptr) {
        return kQuorInvalidArgument;
    }
    const auto level = MainLevelDbm(bench, handle, uarfcn);
    // No path to the phone and a level too weak to synchronise give the same code. Either way the
    // function returns before the run state changes, so an earlier run stays recorded.
    if (!level || !NsftLevelSyncs(handle, SimRat::kTdscdma, *band, *level)) {
        return kQuorNoDownlink;
    }
    // A new run starts its bit counts from zero, while the faults and the recorded true powers
    // remain.
    TdscdmaNsftPhones().Update(handle, [&](TdscdmaNsftPhone& phone) {
        phone.uarfcn = uarfcn;
        phone.bits = 0;
        phone.errors = 0;
    });
    // Puts the phone on air, which the Tx measurement requires. The reading is discarded, so the
    // cable loss is passed as 0 and a failed measurement does not fail the start.
    SendAt(bench, handle, *band, uarfcn, kHighPaMode, kTdscdmaNsftMaxTargetDbm, 0.0);
    return kQuorOk;
}

void StopTdscdmaNsft(Bench& bench, int handle) {
    // With the channel cleared, RSCP, BER and Tx measurements return nothing until the next start.
    TdscdmaNsftPhones().Update(handle, [](TdscdmaNsftPhone& phone) { phone.uarfcn.reset(); });
    SimulatedPhone* phone = bench.Phone(handle);
    // RF that belongs to another RAT is left running.
    if (phone != nullptr && phone->Rf().rat == SimRat::kTdscdma) {
        phone->StopRf();
    }
}

bool MeasureTdscdmaNsftTx(Bench& bench, int handle, TdscdmaNsftResult* result) {
    const auto testCase = TdscdmaNsftInstruments().Get(handle).testCase;
    const auto uarfcn = TdscdmaNsftPhones().Get(handle).uarfcn;
    const auto row = KpiRowOf(SimRat::kTdscdma);
    SimulatedPhone* phone = bench.Phone(handle);
    // The instrument and the phone must be on the same channel and the phone on air in TD-SCDMA.
    // Otherwise the call fails with the caller's result untouched.
    if (!testCase || !uarfcn || *uarfcn != testCase->uarfcn || phone == nullptr || !row ||
        !phone->Rf().transmitting || phone->Rf().rat != SimRat::kTdscdma) {
        return false;
    }
    const int band = *TdscdmaBandOfUarfcn(*uarfcn);
    // The tester drives the phone down to its minimum, then back up to its maximum.
    const auto low = SendAt(bench, handle, band, *uarfcn, kLowPaMode, kTdscdmaNsftMinTargetDbm,
                            testCase->cableLossDb);
    // Maximum power comes second so that the phone stays there for the frequency error read next,
    // and is left there when the measurement ends.
    const auto high = SendAt(bench, handle, band, *uarfcn, kHighPaMode, kTdscdmaNsftMaxTargetDbm,
                             testCase->cableLossDb);
    const auto frequency = MeasureFrequencyErrorHz(bench, handle);
    if (!low || !high || !frequency) {
        return false;
    }
    TdscdmaNsftPhones().Update(handle, [&](TdscdmaNsftPhone& phone) {
        // The true powers are stored maximum first and keyed by channel, so measuring a channel
        // again replaces its pair.
        phone.trueMaxMinDbm[*uarfcn] = {high->outputDbm, low->outputDbm};
    });
    const PhoneTruth truth = bench.Rf().Truth(handle);
    NsftTxConditions conditions;
    conditions.outputDbm = high->outputDbm;
    conditions.saturationDbm = TxChainOf(truth, SimRat::kTdscdma, band).saturationDbm;
    conditions.bandwidthMHz = kChannelMHz;
    const NsftTxQuality quality = TxQualityOf(*row, conditions);
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    // The knee is given relative to saturation: with saturation at 28 dBm and a knee 4 dB below
    // it, the excess is taken over 24 dBm.
    const double evmExcess =
        ExcessOverKneeDb(high->outputDbm, conditions.saturationDbm - row->evmKneeBelowSatDb);
    // The BER fields are not written here, so whatever the caller put there survives.
    TdscdmaNsftResult& r = *result;
    r.minPowerDbm = low->measuredDbm;
    r.maxPowerDbm = high->measuredDbm;
    r.occupiedBandwidthHz = 1e6 * quality.obwMHz;
    // Starts as passed and is combined with each offset below; a single failing offset clears it
    // for good.
    r.semPassed = 1;
    for (std::size_t k = 0; k < 3; ++k) {
        r.semLevelDb[k] = quality.semPeakDbm[k] + noise(NoiseQuantity::kPower);
        r.semOffsetHz[k] = kSemOffsetHz[k];
        // The margin uses the level with its noise, so the verdict agrees with the reported
        // figures: a limit of -20 dBm and a level of -22.5 dBm leave 2.5 dB. A margin of exactly 0
        // passes.
        r.semMarginDb[k] = row->semLimitDbm[k] - r.semLevelDb[k];
        r.semRangePassed[k] = r.semMarginDb[k] >= 0.0 ? 1 : 0;
        r.semPassed = r.semPassed && r.semRangePassed[k];
        r.semInChannelDbm[k] = high->measuredDbm;
    }
    // Picks the four ratios this result carries out of the shared quality record; its entries 2
    // and 3 are skipped.
    const std::size_t aclrOf[4] = {0, 1, 4, 5};
    for (std::size_t k = 0; k < 4; ++k) {
        r.aclrDb[k] = quality.aclrDb[aclrOf[k]] + noise(NoiseQuantity::kPower);
    }
    // Noise can push a small EVM below zero, which no instrument would report, hence the floor.
    r.evmPct = std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq));
    r.frequencyErrorHz = *frequency;
    // An excess of 2 dB gives -30 + 0.5 * 2 = -29 dB before noise.
    r.pcdeDb = kPcdeDb + kPcdeDbPerDb * evmExcess + noise(NoiseQuantity::kIq);
    // Low power uses the row's base EVM with no knee term, as the phone is far from saturation
    // there.
    r.lowPowerEvmPct = std::max(0.0, row->evm0Pct[0] + noise(NoiseQuantity::kIq));
    // The one frequency reading, taken at maximum power, serves both power levels.
    r.lowPowerFrequencyErrorHz = *frequency;
    r.lowPowerPcdeDb = kPcdeDb + noise(NoiseQuantity::kIq);
    // The off power is derived from the measured minimum: -55 dBm gives -90 dBm. The on/off check
    // below therefore passes for a minimum of -30 dBm or lower.
    const double off = low->measuredDbm - kOffBelowMinimumDb;
    for (double& area : r.offPowerDbm) {
        area = off;
    }
    r.onOffPassed = off <= kOffPowerLimitDbm ? 1 : 0;
    // The closed loop passes when the two measured powers lie at least 50 dB apart, as 23 and -52
    // dBm do with 75 dB.
    r.ilpcPassed = high->measuredDbm - low->measuredDbm >= kIlpcRangeDb ? 1 : 0;
    return true;
}

std::optional<double> TdscdmaNsftRscpDbm(Bench& bench, int handle) {
    const auto uarfcn = TdscdmaNsftPhones().Get(handle).uarfcn;
    if (!uarfcn) {
        return std::nullopt;
    }
    // With no path to the phone the antenna counts as silent, and the report function decides
    // whether the phone still answers.
    const double antenna = MainLevelDbm(bench, handle, *uarfcn).value_or(kSilentDbm);
    const auto reported = TdscdmaReportedDbm(bench, handle, *uarfcn, 0, antenna);
    if (!reported) {
        return std::nullopt;
    }
    // The offset is added only when the phone does not already report RSCP; doing it in both cases
    // would count it twice. A report of -67 dBm with an offset of -3 dB gives -70 dBm.
    const double pccpch =
        TdscdmaReportsRscp(handle) ? 0.0 : TdscdmaInstrumentState().Get(handle).pccpchCalDb;
    return *reported + pccpch;
}

std::optional<double> TdscdmaNsftBerPct(Bench& bench, int handle, std::uint32_t samples) {
    const auto uarfcn = TdscdmaNsftPhones().Get(handle).uarfcn;
    if (!uarfcn) {
        return std::nullopt;
    }
    // A missing level is passed on as it is, without the silent value the RSCP read puts in its
    // place.
    return NsftMainBitErrorPct(bench, handle, SimRat::kTdscdma, *TdscdmaBandOfUarfcn(*uarfcn),
                               MainLevelDbm(bench, handle, *uarfcn), samples);
}

namespace tdscdma_nsft {

void SetFaults(int handle, const TdscdmaNsftFaults& faults) {
    // Only the faults change; a run in progress keeps its channel and its counts.
    TdscdmaNsftPhones().Update(handle, [&](TdscdmaNsftPhone& phone) { phone.faults = faults; });
}

TdscdmaNsftFaults Faults(int handle) {
    return TdscdmaNsftPhones().Get(handle).faults;
}

}  // namespace tdscdma_nsft
}  // namespace quorsim
