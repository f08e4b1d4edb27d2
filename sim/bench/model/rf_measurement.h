#pragma once
// The instrument's RF side: per DUT its generator and the set-ups of its GSM measurements,
// and the measurement engine that reads a DUT's phone through the physical model — its
// transmission through the link to the instrument, the generator through the link to the
// phone's antenna.

#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/instrument_records.h"
#include "quorsim/control.h"

namespace quorsim {

class Bench;

// How far from the expected carrier the crystal AFC measurement still finds it.
inline constexpr double kCrystalAfcCaptureHz = 100000.0;
// The level at an antenna that hears no generator.
inline constexpr double kSilentDbm = -200.0;
using QUORCalibrationLibrary::S_GGE_CRYSTAL_AFC_PRESETTING;

class InstrumentRf {
  public:
    void Reset();
    GeneratorState Generator(int handle) const;
    void SetGenerator(int handle, const GeneratorState& state);
    // The GSM band the Tx measurements of a DUT are set up for (0 before any set-up).
    int TxCellBand(int handle) const;
    void SetTxCellBand(int handle, int band);
    std::optional<S_GGE_CRYSTAL_AFC_PRESETTING> CrystalAfc(int handle) const;
    void SetCrystalAfc(int handle, const S_GGE_CRYSTAL_AFC_PRESETTING& setting);
    // The offset (Hz) from its uplink frequency at which the crystal AFC measurement expects
    // the carrier; 0 unless enabled.
    double CrystalAfcOffsetHz(int handle) const;
    void SetCrystalAfcOffsetHz(int handle, double offsetHz);
    // The LTE AFC set-up of a DUT and whether a measurement was initiated on it.
    std::optional<QUORCalibrationLibrary::LteAfcPreset> LteAfc(int handle) const;
    void SetLteAfc(int handle, const QUORCalibrationLibrary::LteAfcPreset& preset);
    bool LteAfcInitiated(int handle) const;
    void SetLteAfcInitiated(int handle, bool initiated);

  private:
    struct Dut {
        GeneratorState generator;
        int txCellBand = 0;
        std::optional<S_GGE_CRYSTAL_AFC_PRESETTING> crystalAfc;
        double crystalAfcOffsetHz = 0.0;
        std::optional<QUORCalibrationLibrary::LteAfcPreset> lteAfc;
        bool lteAfcInitiated = false;
    };
    mutable std::mutex m_mutex;
    std::array<Dut, kHandleCount> m_duts;
};

// 0 when the DUT may measure now; in multi-DUT test mode 2 a DUT must hold the instrument's
// lock (kInstrumentNotLocked otherwise).
int MeasurementAccess(Bench& bench, int handle);

// The port a DUT's signal takes in a direction (0 Tx, 1 Rx main, 2 Rx diversity).
int CurrentPort(Bench& bench, int handle, SimRat rat, int direction);
// What the link does to a signal in a direction: configured compensation minus true loss.
double LinkGainDb(Bench& bench, int handle, SimRat rat, int direction, double frequencyMHz);
// The same at a given instrument port; frequency in 100 kHz.
double LinkGainAtPortDb(Bench& bench, int handle, SimRat rat, int port, int direction,
                        std::uint32_t frequency);

// The power of each slot the phone transmits, through the link, each averaged over `samples`
// (its noise the mean of theirs, the samples beyond the first charged as measurement time).
std::optional<std::vector<double>> MeasureSlotPowersDbm(Bench& bench, int handle,
                                                        std::uint32_t samples = 1);
// The frequency error of the phone's burst, the mean of `samples` readings.
std::optional<double> MeasureFrequencyErrorHz(Bench& bench, int handle, std::uint32_t samples = 1);
// The frequency error of the phone's burst at the crystal AFC set-up's channel, averaged over
// the set-up's measurement count; nothing without a set-up or without a burst on that channel.
std::optional<double> MeasureFrequencyErrorAtSetUpHz(Bench& bench, int handle);
std::optional<IqFigures> MeasureIq(Bench& bench, int handle);
// What a phone measures of the downlink at f MHz with its crystal at an AFC DAC (its CAP ID in
// force, its low-power mode), in Hz: the downlink appears shifted against the crystal's own
// error the other way, so it falls as the DAC rises; with the frequency noise averaged over
// the samples the request asks for.
double PhoneDownlinkErrorHz(Bench& bench, int handle, int afcDac, double frequencyMHz,
                            std::uint32_t samples);
// Whether an LTE tone at f MHz falls in the instrument's AFC capture: a 1.4 MHz span (the
// narrowest LTE channel) centred where the set-up expects the tone, its uplink carrier (100 kHz
// units) moved by the expected offset in kHz. The offset only places the capture: the error is
// measured against the carrier, as the phone is told nothing of it (except for a preset of
// measurement kLteAfcAgainstExpected, whose error reads against the moved carrier).
bool LteToneInAfcCapture(double toneMHz, std::uint16_t ulFrequency, int offsetKhz);
// How far a tone's carrier lies from the set-up's uplink carrier (100 kHz units), in Hz.
double CarrierDistanceHz(double toneMHz, std::uint16_t ulFrequency);
// The frequency error of the phone's LTE tone against the LTE AFC set-up's carrier; nothing
// without a set-up or without a tone in its capture.
std::optional<double> MeasureLteAfcErrorHz(Bench& bench, int handle);
// One reading of the frequency error of a tone the phone sends at f MHz with its crystal at an
// AFC DAC and CAP ID (its low-power mode as it is): the crystal's error, the co-clock's offset
// and one frequency reading's noise, in Hz.
double CrystalToneErrorHz(Bench& bench, int handle, int afcDac, int capId, double frequencyMHz);
// The generator's level at the phone's antenna for a path, when the generator sends on the
// carrier the phone listens to (within 100 kHz); nothing otherwise.
std::optional<double> AntennaLevelDbm(Bench& bench, int handle, SimRat rat, int path,
                                      double frequencyMHz);

}  // namespace quorsim
