/*
 * Keeps each DUT's instrument set-ups and turns a phone's state into the readings a tester would
 * give. A transmit reading copies the phone's state, takes the true value from its truth record,
 * adds the link gain for power or converts the crystal's ppb to Hz for frequency, then adds noise.
 * A downlink level goes the other way, from the stored generator through the link to the antenna.
 * The set-ups sit behind one mutex and are handed out by value, so the measuring functions work on
 * copies. Noise draws advance the handle's stream, so the order and number of readings shape the
 * later ones.
 */
#include "bench/model/rf_measurement.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench/model/bench.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/sample_average.h"

namespace quorsim {
namespace {

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

// The one mode value for which MeasurementAccess looks at who holds the lock.
constexpr std::uint32_t kMultiDutModeWithLock = 2;

// Rounded, not cut, because a decimal MHz value times ten can land just under a whole number.
// 897.46 MHz gives 8974.6 and so 8975.
std::uint32_t In100kHz(double frequencyMHz) {
    return static_cast<std::uint32_t>(std::lround(frequencyMHz * 10.0));
}

}  // namespace

void InstrumentRf::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drops generators, bands, offsets, presets and the initiated flags together, so no set-up
    // outlives a bench reset.
    m_duts.fill(Dut{});
}

GeneratorState InstrumentRf::Generator(int handle) const {
    // A handle out of range reads as a default generator, the same as a DUT after Reset.
    if (!ValidHandle(handle)) {
        return GeneratorState{};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].generator;
}

void InstrumentRf::SetGenerator(int handle, const GeneratorState& state) {
    // Setters drop a handle out of range without a word, so a caller that needs an error must
    // check the handle itself.
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].generator = state;
}

int InstrumentRf::TxCellBand(int handle) const {
    if (!ValidHandle(handle)) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].txCellBand;
}

void InstrumentRf::SetTxCellBand(int handle, int band) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].txCellBand = band;
}

std::optional<S_GGE_CRYSTAL_AFC_PRESETTING> InstrumentRf::CrystalAfc(int handle) const {
    // Empty stands both for a bad handle and for a DUT that was not set up; a caller cannot tell
    // the two apart.
    if (!ValidHandle(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].crystalAfc;
}

double InstrumentRf::CrystalAfcOffsetHz(int handle) const {
    if (!ValidHandle(handle)) {
        return 0.0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].crystalAfcOffsetHz;
}

void InstrumentRf::SetCrystalAfcOffsetHz(int handle, double offsetHz) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].crystalAfcOffsetHz = offsetHz;
}

void InstrumentRf::SetCrystalAfc(int handle, const S_GGE_CRYSTAL_AFC_PRESETTING& setting) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].crystalAfc = setting;
}

std::optional<QUORCalibrationLibrary::LteAfcPreset> InstrumentRf::LteAfc(int handle) const {
    if (!ValidHandle(handle)) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].lteAfc;
}

void InstrumentRf::SetLteAfc(int handle, const QUORCalibrationLibrary::LteAfcPreset& preset) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].lteAfc = preset;
}

bool InstrumentRf::LteAfcInitiated(int handle) const {
    if (!ValidHandle(handle)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_duts[static_cast<std::size_t>(handle)].lteAfcInitiated;
}

// The flag and the preset are stored apart: setting a new preset does not clear the flag, so
// whoever changes the preset decides about the flag too.
void InstrumentRf::SetLteAfcInitiated(int handle, bool initiated) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_duts[static_cast<std::size_t>(handle)].lteAfcInitiated = initiated;
}

// Asks for the answer at this moment and reserves nothing. Mode and lock holder come from two
// separate calls to the instrument, and a refusal is only returned as a code, with no last error
// stored here.
int MeasurementAccess(Bench& bench, int handle) {
    if (!ValidHandle(handle)) {
        return kInstrumentInvalidHandle;
    }
    unsigned int mode = 0;
    if (bench.Instrument().MultiDutTestMode(handle, &mode) != kInstrumentOk) {
        return kInstrumentInvalidHandle;
    }
    if (mode == kMultiDutModeWithLock && bench.Instrument().LockHolder() != handle) {
        return kInstrumentNotLocked;
    }
    return kInstrumentOk;
}

// The switched port wins. Without one, Tx has no port (0), while a receive direction falls back to
// the multi-Rx list. With a list of {3, 7}, direction 2 gives port 7; with {3} it gives 0.
int CurrentPort(Bench& bench, int handle, SimRat rat, int direction) {
    const int single = bench.RfPorts().SwitchedPort(handle, rat, direction);
    if (single != 0 || direction == 0) {
        return single;
    }
    const std::vector<int> multi = bench.RfPorts().MultiRxPorts(handle, rat);
    // Direction 0 has returned above, so the subtraction cannot wrap below zero here.
    const auto slot = static_cast<std::size_t>(direction - 1);
    return slot < multi.size() ? multi[slot] : 0;
}

double LinkGainDb(Bench& bench, int handle, SimRat rat, int direction, double frequencyMHz) {
    return LinkGainAtPortDb(bench, handle, rat, CurrentPort(bench, handle, rat, direction),
                            direction, In100kHz(frequencyMHz));
}

// Positive when the configured compensation is more than the cable really loses. Compensation of
// 12.0 dB against a true loss of 12.5 dB gives -0.5 dB, and an exact match gives 0.
double LinkGainAtPortDb(Bench& bench, int handle, SimRat rat, int port, int direction,
                        std::uint32_t frequency) {
    const double trueLoss = bench.Rf().TrueLossDb(handle, port, direction, frequency);
    // Diversity takes the second slot of the configured losses; Tx and main share the first.
    const std::size_t slot = direction == 2 ? 1 : 0;
    const double compensation =
        bench.RfPorts().ConfiguredLossDb(handle, rat, direction, frequency, slot, port);
    return compensation - trueLoss;
}

std::optional<std::vector<double>> MeasureSlotPowersDbm(Bench& bench, int handle,
                                                        std::uint32_t samples) {
    const SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    // A copy, so every slot below is computed from one state even if the phone changes meanwhile.
    const PhoneRfState state = phone->Rf();
    if (!state.transmitting || state.slots.empty()) {
        return std::nullopt;
    }
    // The shared pointer must live as long as the reference to its record: the model may replace
    // the truth during the loop, and this holder keeps the old one alive.
    const std::shared_ptr<const PhoneTruth> held = bench.Rf().SharedTruth(handle);
    const PhoneTruth& truth = *held;
    // Computed once, because the slots of a burst share frequency and Tx port.
    const double link = LinkGainDb(bench, handle, state.rat, 0, state.frequencyMHz);
    std::vector<double> powers;
    for (const TxCommand& command : state.slots) {
        // Noise is drawn and samples are charged per slot, in slot order. Three slots at four
        // samples make three averaged readings, not one.
        powers.push_back(
            TxOutputDbm(truth, state.rat, state.band, command, state.frequencyMHz) + link +
            AveragedNoise(bench, handle, NoiseQuantity::kPower, samples, CallKind::kMeasurement));
    }
    return powers;
}

std::optional<double> MeasureFrequencyErrorHz(Bench& bench, int handle, std::uint32_t samples) {
    const SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    if (!state.transmitting) {
        return std::nullopt;
    }
    const std::shared_ptr<const PhoneTruth> held = bench.Rf().SharedTruth(handle);
    const PhoneTruth& truth = *held;
    // The error follows the phone's present AFC DAC, CAP ID and power mode, with the truth's
    // default CAP ID offered for a phone that needs one.
    double ppb = FrequencyErrorPpb(truth, state.afcDac, phone->CapId(truth.crystal.defaultCapId),
                                   state.lowPowerMode);
    // GSM adds a band's own Tx/Rx error. The range test keeps the index within 0 to 4.
    if (state.rat == SimRat::kGsm && state.band >= 0 && state.band < 5) {
        ppb += truth.crystal.txRxErrorPpb[state.band];
    }
    // ppb times MHz over 1000 is Hz: 20 ppb at 900 MHz is 18 Hz.
    return ppb * state.frequencyMHz / 1000.0 +
           AveragedNoise(bench, handle, NoiseQuantity::kFrequency, samples, CallKind::kMeasurement);
}

std::optional<double> MeasureFrequencyErrorAtSetUpHz(Bench& bench, int handle) {
    const auto setting = bench.InstrumentRfState().CrystalAfc(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!setting || phone == nullptr) {
        return std::nullopt;
    }
    const std::optional<double> uplink =
        GsmUplinkMHz(setting->band, static_cast<std::uint32_t>(setting->channel));
    // The count is raised to 1 before the cast, as a negative one would otherwise turn into a huge
    // unsigned number. The reading comes before the channel check, so a burst on another channel
    // still draws its noise.
    const std::optional<double> error = MeasureFrequencyErrorHz(
        bench, handle, static_cast<std::uint32_t>(std::max(setting->measurementCount, 1)));
    if (!error || !uplink || std::fabs(phone->Rf().frequencyMHz - *uplink) > 0.1) {
        return std::nullopt;
    }
    return error;
}

std::optional<IqFigures> MeasureIq(Bench& bench, int handle) {
    const SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr || !phone->Rf().transmitting) {
        return std::nullopt;
    }
    IqFigures figures = IqFiguresOf(*bench.Rf().SharedTruth(handle), phone->Iq());
    // Leakage draws first and image second; swapping them would change both values for a given
    // seed. These are single draws that charge no sample time.
    figures.carrierLeakageDbc += bench.Rf().Noise(handle, NoiseQuantity::kIq);
    figures.imageDbc += bench.Rf().Noise(handle, NoiseQuantity::kIq);
    return figures;
}

double PhoneDownlinkErrorHz(Bench& bench, int handle, int afcDac, double frequencyMHz,
                            std::uint32_t samples) {
    const SimulatedPhone* phone = bench.Phone(handle);
    // A missing phone gives a plain 0 Hz without noise, not an empty result.
    if (phone == nullptr) {
        return 0.0;
    }
    const std::shared_ptr<const PhoneTruth> held = bench.Rf().SharedTruth(handle);
    const PhoneTruth& truth = *held;
    const double ppb = FrequencyErrorPpb(truth, afcDac, phone->CapId(truth.crystal.defaultCapId),
                                         phone->Rf().lowPowerMode);
    // The sign is turned because a crystal that runs high makes the downlink look low: 20 ppb at
    // 2000 MHz reads as -40 Hz before noise. The samples are charged as a phone command, not as an
    // instrument measurement.
    return -ppb * frequencyMHz / 1000.0 + AveragedNoise(bench, handle, NoiseQuantity::kFrequency,
                                                        samples, CallKind::kPhoneCommand);
}

bool LteToneInAfcCapture(double toneMHz, std::uint16_t ulFrequency, int offsetKhz) {
    constexpr double kCaptureHalfSpanMHz = 0.7;
    // A carrier of 19500 with an offset of 100 kHz is expected at 1950.1 MHz, so tones from about
    // 1949.4 to 1950.8 MHz are captured.
    const double expectedMHz = ulFrequency / 10.0 + offsetKhz / 1000.0;
    return std::fabs(toneMHz - expectedMHz) <= kCaptureHalfSpanMHz;
}

double CarrierDistanceHz(double toneMHz, std::uint16_t ulFrequency) {
    return (toneMHz - ulFrequency / 10.0) * 1e6;
}

// Sums the burst's own error, the tone's distance from the set-up carrier and the co-clock error.
// The rat and capture tests come first, so a tone outside the capture draws no noise.
std::optional<double> MeasureLteAfcErrorHz(Bench& bench, int handle) {
    const auto preset = bench.InstrumentRfState().LteAfc(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!preset || phone == nullptr) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    // The crystal sweep's form gives its offset signed and reads against it.
    const bool againstExpected =
        preset->measurement == QUORCalibrationLibrary::kLteAfcAgainstExpected;
    // The same stored offset means different things per form: 65436 is read as -100 kHz against
    // the expected carrier and as 65436 kHz otherwise.
    const int offsetKhz = againstExpected ? static_cast<std::int16_t>(preset->frequencyOffset)
                                          : preset->frequencyOffset;
    if (state.rat != SimRat::kLte ||
        !LteToneInAfcCapture(state.frequencyMHz, preset->ulFrequency, offsetKhz)) {
        return std::nullopt;
    }
    const std::optional<double> error = MeasureFrequencyErrorHz(bench, handle);
    if (!error) {
        return std::nullopt;
    }
    // Take a tone 100 kHz above the carrier, an offset of 100 kHz, an error of 15 Hz and no
    // co-clock error. The plain form reads 100015 Hz, the form against the expected carrier 15 Hz.
    return *error + CarrierDistanceHz(state.frequencyMHz, preset->ulFrequency) +
           CoClockErrorHz(bench, handle) - (againstExpected ? 1000.0 * offsetKhz : 0.0);
}

// DAC and CAP ID come from the caller, not from the phone, so a sweep can be computed without
// changing the phone's state. Without a phone the low-power mode counts as off.
double CrystalToneErrorHz(Bench& bench, int handle, int afcDac, int capId, double frequencyMHz) {
    const SimulatedPhone* phone = bench.Phone(handle);
    const bool lowPowerMode = phone != nullptr && phone->Rf().lowPowerMode;
    const double ppb =
        FrequencyErrorPpb(*bench.Rf().SharedTruth(handle), afcDac, capId, lowPowerMode);
    return ppb * frequencyMHz / 1000.0 + CoClockErrorHz(bench, handle) +
           AveragedNoise(bench, handle, NoiseQuantity::kFrequency, 1, CallKind::kMeasurement);
}

std::optional<double> AntennaLevelDbm(Bench& bench, int handle, SimRat rat, int path,
                                      double frequencyMHz) {
    const GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    // A generator that is off or more than 0.1 MHz away is not heard at all.
    if (!generator.on || std::fabs(generator.frequencyMHz - frequencyMHz) > 0.1) {
        return std::nullopt;
    }
    // Path 0 uses the main receive direction and other paths use diversity. At -60 dBm and a link
    // gain of -0.5 dB the antenna sees -60.5 dBm; no noise is added here.
    return generator.levelDbm + LinkGainDb(bench, handle, rat, path == 0 ? 1 : 2, frequencyMHz);
}

}  // namespace quorsim
