#pragma once
// A by-hand fast-hopping exchange of an LTE phone on DUT 0's link, whatever the generation of
// its request: the instrument's steps and their fetch, the Tx and Rx base blocks a calibration
// computes from the readings of an exchange on the phone's default tables, and what a later
// exchange must read once the phone holds them. Expected values come from the requested
// powers, the cell levels and the truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_fhc_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_bench_link.h"

namespace quorsim_test {

// PA steps of a Tx element or block: PA control entry and requested power (1/32 dBm).
struct PaStep {
    std::uint8_t entry;
    std::int16_t prf;
};

inline constexpr double kMmrfLsb = 1.0 / 32.0;

// Where the instrument's steps sit beside the phone's carriers.
inline constexpr std::uint32_t kTxOffsetKhz = 90;
inline constexpr std::uint32_t kRxOffsetKhz = 150;

// An instrument step measuring the phone's carrier at a power on the link's Tx port.
inline QUORCalibrationLibrary::FhcInstrumentStep TxStepAt(std::uint32_t carrierKhz,
                                                          double powerDbm) {
    QUORCalibrationLibrary::FhcInstrumentStep step{};
    step.tx.type = QUORCalibrationLibrary::kFhcStepTx;
    step.tx.port = kTxPort;
    step.tx.frequencyKhz = carrierKhz + kTxOffsetKhz;
    step.tx.powerDbm = powerDbm;
    step.tx.durationMs = 1;
    return step;
}

// An instrument step sending a cell level beside the phone's carrier on both Rx ports.
inline QUORCalibrationLibrary::FhcInstrumentStep RxStepAt(std::uint32_t carrierKhz,
                                                          double cellDbm) {
    QUORCalibrationLibrary::FhcInstrumentStep step{};
    step.rx.type = QUORCalibrationLibrary::kFhcStepRx;
    step.rx.portCount = 2;
    step.rx.port[0] = kRxPort;
    step.rx.port[1] = kRxdPort;
    step.rx.frequencyKhz = carrierKhz + kRxOffsetKhz;
    step.rx.powerDbm = cellDbm;
    step.rx.durationMs = 1;
    return step;
}

inline QUORCalibrationLibrary::FhcInstrumentStep SwitchStep() {
    QUORCalibrationLibrary::FhcInstrumentStep step{};
    step.portSwitch.type = QUORCalibrationLibrary::kFhcStepSwitch;
    step.portSwitch.durationMs = 2;
    return step;
}

// The instrument's results of every step of an instruction into `items`; the fetch's answer.
inline int FetchStepResults(int handle, QUORCalibrationLibrary::FhcInstruction* instruction,
                            std::vector<QUORCalibrationLibrary::FhcResultItem>* items) {
    items->assign(static_cast<std::size_t>(instruction->stepCount),
                  QUORCalibrationLibrary::FhcResultItem{});
    QUORCalibrationLibrary::FhcResult result{static_cast<std::uint32_t>(items->size()), 0,
                                             items->data()};
    return platform::VANTIX_EN_FHC_FetchResult_r(handle, instruction, &result);
}

inline int PaModeOf(std::uint8_t entry) {
    return entry * 3 / 10;  // the phone's default PA mode of its control entries
}

// What the truth says a Tx step transmits with the phone's default tables.
inline double DefaultOutputDbm(const quorsim::MmrfTxRouteTruth& route, const PaStep& step,
                               std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz) {
    return quorsim::mmrf_truth::CompressedTxDbm(
        route, step.prf / 32.0 +
                   quorsim::mmrf_truth::TxGainDb(route, step.entry, bandwidthKhz, frequencyKhz) -
                   route.nominalPaGainDb);
}

// The level each Rx step is played at.
inline double CellPowerDbm(int powerMode, int nvIndex) {
    return -95.0 + 6.0 * nvIndex + 3.0 * powerMode;
}

// The three frequencies of an exchange, its PA steps and the readings it gave: per frequency
// f and PA step s the instrument's measured power and the phone's detector report (dB); per
// frequency, path, power mode and NV index the phone's RSSI (dBm).
struct ExchangeReadings {
    std::uint16_t band = 0;
    std::vector<std::uint32_t> txKhz;
    std::vector<std::uint32_t> rxKhz;
    std::vector<PaStep> paSteps;
    std::function<double(std::size_t f, std::size_t s)> measuredDbm;
    std::function<double(std::size_t f, std::size_t s)> detectorDb;
    std::function<double(std::size_t f, int path, int mode, int n)> rssiDbm;
};

// Tables a calibration computes from an exchange on the phone's default tables: per PA entry
// its gain at the middle frequency, per PA mode the sub-band against it and the coupler; per
// path and NV index the path loss at each frequency.
inline void CalibratedBlocks(const ExchangeReadings& first, double nominalPaGainDb,
                             QUORCalibrationLibrary::MmtstTxTpcV9Block* txBlock,
                             QUORCalibrationLibrary::MmtstRxPlBsV9Block* rxBlock) {
    using QUORCalibrationLibrary::kRxBlockNvIndexes;
    *txBlock = QUORCalibrationLibrary::MmtstTxTpcV9Block{};
    txBlock->band = first.band;
    txBlock->paSectionUsed = 9;
    txBlock->paModeUsed = 3;
    const auto gainOf = [&](std::size_t s, std::size_t f) {
        return first.measuredDbm(f, s) - first.paSteps[s].prf / 32.0 + nominalPaGainDb;
    };
    for (std::size_t f = 0; f < first.txKhz.size(); ++f) {
        txBlock->frequencyKhz[f] = first.txKhz[f];
    }
    for (std::size_t s = 0; s < first.paSteps.size(); ++s) {
        const int entry = first.paSteps[s].entry;
        const int mode = PaModeOf(first.paSteps[s].entry);
        txBlock->paLevel[entry].paMode = static_cast<std::uint8_t>(mode);
        txBlock->paLevel[entry].prf = first.paSteps[s].prf;
        txBlock->paLevel[entry].paGain =
            static_cast<std::uint16_t>(std::lround(32.0 * gainOf(s, 1)));
        const auto couplerAt = [&](std::size_t f) {
            return first.detectorDb(f, s) - first.measuredDbm(f, s);
        };
        txBlock->couplerLoss[mode] = static_cast<std::int16_t>(std::lround(32.0 * couplerAt(1)));
        for (std::size_t f = 0; f < first.txKhz.size(); ++f) {
            txBlock->mode[mode].paGain[f] =
                static_cast<std::int16_t>(std::lround(32.0 * (gainOf(s, f) - gainOf(s, 1))));
            txBlock->mode[mode].detector[f] =
                static_cast<std::int16_t>(std::lround(32.0 * (couplerAt(f) - couplerAt(1))));
        }
    }
    *rxBlock = QUORCalibrationLibrary::MmtstRxPlBsV9Block{};
    rxBlock->band = first.band;
    for (std::size_t f = 0; f < first.rxKhz.size(); ++f) {
        rxBlock->frequencyKhz[f] = first.rxKhz[f];
        for (int path = 0; path < 2; ++path) {
            for (int n = 0; n < static_cast<int>(kRxBlockNvIndexes); ++n) {
                const auto lossOf = [&](int mode) {
                    return static_cast<std::int16_t>(std::lround(
                        32.0 * (CellPowerDbm(mode, n) - first.rssiDbm(f, path, mode, n))));
                };
                rxBlock->slot[f].pair[path][n] = {lossOf(1), lossOf(0)};
            }
        }
    }
}

// An exchange after the tables were stored, the middle frequency calibrated first: the phone
// in calibration mode runs on the held mid-channel PA gains and coupler losses but ignores the
// held sub-band compensations, so each frequency reads its own offset from the middle again
// (power and detector); the Rx readings stay raw (a fast-hopping reading applies none of the
// held Rx tables). A rework run thus takes the route's truth again, not zero. In operation the
// phone sends each requested power at every frequency (`sentDbm`: its test-mode tone, by the
// tables it holds, sub-band compensations included).
inline void ExpectCorrected(
    const ExchangeReadings& second, const quorsim::MmrfTxRouteTruth& tx, std::uint32_t bandwidthKhz,
    const quorsim::MmrfRxRouteTruth& rx,
    const std::function<std::optional<double>(std::uint32_t, double)>& sentDbm) {
    namespace mmrf_truth = quorsim::mmrf_truth;
    const std::uint32_t mid = second.txKhz.at(1);
    for (std::size_t f = 0; f < second.txKhz.size(); ++f) {
        SCOPED_TRACE(f);
        const std::uint32_t at = second.txKhz[f];
        for (std::size_t s = 0; s < second.paSteps.size(); ++s) {
            const double requested = second.paSteps[s].prf / 32.0;
            const int entry = second.paSteps[s].entry;
            const int mode = PaModeOf(second.paSteps[s].entry);
            const double raw = mmrf_truth::CompressedTxDbm(
                tx, requested + mmrf_truth::TxGainDb(tx, entry, bandwidthKhz, at) -
                        mmrf_truth::TxGainDb(tx, entry, bandwidthKhz, mid));
            EXPECT_NEAR(second.measuredDbm(f, s), raw, 2 * kMmrfLsb);
            EXPECT_NEAR(second.detectorDb(f, s) - second.measuredDbm(f, s),
                        mmrf_truth::CouplerDb(tx, mode, at) - mmrf_truth::CouplerDb(tx, mode, mid),
                        3 * kMmrfLsb);
            const std::optional<double> sent = sentDbm(at, requested);
            ASSERT_TRUE(sent.has_value());
            EXPECT_NEAR(*sent, requested, 2 * kMmrfLsb) << "in operation";
        }
    }
    for (std::size_t f = 0; f < second.rxKhz.size(); ++f) {
        SCOPED_TRACE(f);
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (int n = 0; n < 9; ++n) {
                    EXPECT_NEAR(CellPowerDbm(mode, n) - second.rssiDbm(f, path, mode, n),
                                quorsim::mmrf_truth::RxLossDb(rx, path, mode, n, second.rxKhz[f]),
                                kMmrfLsb)
                        << path << mode << n;
                }
            }
        }
    }
}

// In operation the phone reads every cell level at every held Rx frequency on both paths: its
// LTE RSSI report (the cell played on the frequency at `cellDbm`, on DUT 0's link) carries the
// Rx rows it holds, whatever LNA mode the expected gain picks.
inline void ExpectReportsTheCellInOperation(const ExchangeReadings& second, double cellDbm) {
    ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(0), 0);
    ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellBand_r(0, second.band), 0);
    ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(0, cellDbm), 0);
    for (const std::uint32_t khz : second.rxKhz) {
        const auto dl = static_cast<std::uint16_t>(khz / 100);
        const QUORCalibrationLibrary::LteDlFrequencyRecord frequency{dl, 90};
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(0, &frequency), 0);
        for (const double gainDb : {10.0, 30.0, 50.0}) {
            SCOPED_TRACE(std::to_string(khz) + " kHz, expected gain " + std::to_string(gainDb));
            QUORCalibrationLibrary::LteRssiRequest request{};
            request.duplexMode = 1;
            request.band = static_cast<std::uint8_t>(second.band);
            request.measure = 1;
            request.dlFrequency = dl;
            request.mainExpectedGain = request.diversityExpectedGain =
                static_cast<std::int16_t>(gainDb * 32);
            QUORCalibrationLibrary::LteRssiConfirm confirm{};
            ASSERT_EQ(platform::QUOR_ERf_Rssi_r(0, &request, 5000, &confirm), 0);
            EXPECT_NEAR(confirm.mainRssi / 32.0, cellDbm, 2 * kMmrfLsb);
            EXPECT_NEAR(confirm.diversityRssi / 32.0, cellDbm, 2 * kMmrfLsb);
        }
    }
}

}  // namespace quorsim_test
