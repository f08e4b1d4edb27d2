#pragma once
// The GSM/EDGE rules of the non-signalling model that need no bench: what a burst's output
// against its chain's saturation does to power-versus-time, the phase and 8PSK modulation
// figures and the output RF spectrum; the receive level, quality and single-ended BER
// counters a phone reports. Formulas in quorsim/gsm_nsft.h.

#include <array>
#include <cstdint>

#include "bench/nsft/nsft_kpi.h"

namespace quorsim {

struct GsmNsftTxQuality {
    bool pvtFailed = false;
    double phaseErrorRmsDeg = 0.0;
    double phaseErrorPeakDeg = 0.0;
    // 8PSK: EVM (%) RMS, 95th percentile and peak; magnitude error (%) and phase error
    // (degree), RMS and peak.
    double evmRmsPct = 0.0;
    double evm95Pct = 0.0;
    double evmPeakPct = 0.0;
    double magnitudeRmsPct = 0.0;
    double magnitudePeakPct = 0.0;
    // Modulation spectrum relative to the carrier (dB), in the offset order -100k, 100k,
    // -200k, ..., 1800k; switching spectrum in dBm, -400k, 400k, -600k, ..., 1800k.
    std::array<double, 22> modulationSpectrumDb{};
    std::array<double, 8> switchingSpectrumDbm{};
};

// The quality of a GMSK (epsk false) or 8PSK burst of `outputDbm` on a chain that saturates
// at `saturationDbm`, by the GSM row of the KPI table.
GsmNsftTxQuality GsmTxQualityOf(const NsftKpiRow& row, double outputDbm, double saturationDbm,
                                bool epsk);

// RXLEV of a reported level: round(level + 110), within 0 to 63.
std::uint16_t GsmRxLev(double reportedDbm);
// RXQUAL of a bit error ratio in percent: 0 below 0.2 %, one more each doubling, 7 from 12.8 %.
std::uint8_t GsmRxQual(double berPct);
// The single-ended BER counter: a / b / 1000 is the BER in percent, so each frame adds
// 1000 times the BER in percent to a.
std::uint32_t GsmSberErrorsOf(double berPct, std::uint32_t frames);

}  // namespace quorsim
