#pragma once
// The physics of a phone's truth record (formulas in quorsim/control.h): what a phone
// transmits for a command, what it reports for a level at its antenna, its crystal's error,
// its thermistor reading and its baseband image and leakage. Pure functions of the truth.

#include <cstdint>
#include <optional>

#include "quorsim/control.h"

namespace quorsim {

// A value in [-1, 1) that depends only on the seed and which quantity it is.
double SignedUnit(std::uint64_t seed, std::uint64_t quantity);
std::uint64_t SplitMix64(std::uint64_t value);

// The Tx chain of (RAT, band) with the faults applied; the defaults when the truth has none.
TxChainTruth TxChainOf(const PhoneTruth& truth, SimRat rat, int band);
// C(x) of a chain's PA at drive x, dB: kneeDb x log10(1 + 10^((x - saturation) / kneeDb)), a
// knee of 0 or less read as 1 dB.
double ChainCompressionDb(const TxChainTruth& chain, double driveDbm);
double PhoneTemperatureC(const PhoneTruth& truth);
double TxOutputDbm(const PhoneTruth& truth, SimRat rat, int band, const TxCommand& command,
                   double frequencyMHz);
std::uint16_t DetectorReading(const PhoneTruth& truth, SimRat rat, int band, double outputDbm);

// The level the path reports before its calibration offset, not yet quantised; nothing when
// the path does not exist.
std::optional<double> RxRawLevelDbm(const PhoneTruth& truth, SimRat rat, int band, int path,
                                    int lnaState, double antennaDbm, double frequencyMHz);
// The report: raw plus the offset, rounded to the path's report step.
double QuantisedReportDbm(const PhoneTruth& truth, SimRat rat, int band, int path, double levelDbm);

double FrequencyErrorPpb(const PhoneTruth& truth, int afcDac, int capId, bool lowPowerMode);
std::uint16_t ThermistorAdcOf(const PhoneTruth& truth);
// The divider's ADC value before the converter rounds it.
double ThermistorAdcExactOf(const PhoneTruth& truth);
IqFigures IqFiguresOf(const PhoneTruth& truth, const IqSettings& settings);

}  // namespace quorsim
