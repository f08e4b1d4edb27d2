/*
 * Runs a list of one or two TD-SCDMA frequencies by driving the single-frequency test once for
 * each. Arming stores the tester's plan and sets up its first frequency; the run then sets the
 * downlink, starts the phone, measures Tx, sweeps the RSCP levels and counts bit errors per
 * frequency. The phone's counts go back in the confirm, while the tester's figures are stored
 * beside its plan. The two plans are separate, and their frequency counts may differ.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_instrument_state.h"

// The TD-SCDMA list mode on the step test's model (quorsim/tdscdma_nsft.h).

namespace quorsim {

using QUORCalibrationLibrary::kTdscdmaListMaxFrequencies;
using QUORCalibrationLibrary::kTdscdmaListRscpLevels;
using QUORCalibrationLibrary::TdscdmaListConfirm;
using QUORCalibrationLibrary::TdscdmaListDutPlan;
using QUORCalibrationLibrary::TdscdmaListTesterPlan;
using QUORCalibrationLibrary::TdscdmaListTesterResult;
using QUORCalibrationLibrary::TdscdmaNsftResult;
using QUORCalibrationLibrary::TdscdmaNsftTestCase;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Marks the Tx figures as not measured with NaN, since a zero would pass for a real reading such
// as 0 dBm. The pass flags and offsets fall back to their defaults.
void ClearTdscdmaNsftTx(TdscdmaNsftResult* result) {
    // The assignment below wipes the whole record, so the two BER figures, which are not Tx
    // results, are saved first and put back at the end.
    const double phoneBer = result->phoneBerPct;
    const double testerBer = result->testerBerPct;
    *result = TdscdmaNsftResult{};
    for (double* value :
         {&result->minPowerDbm, &result->maxPowerDbm, &result->occupiedBandwidthHz, &result->evmPct,
          &result->frequencyErrorHz, &result->pcdeDb, &result->lowPowerEvmPct,
          &result->lowPowerFrequencyErrorHz, &result->lowPowerPcdeDb}) {
        *value = kNoValue;
    }
    for (double* values :
         {result->semLevelDb, result->semMarginDb, result->offPowerDbm, result->semInChannelDbm}) {
        for (int k = 0; k < 3; ++k) {
            values[k] = kNoValue;
        }
    }
    for (double& value : result->aclrDb) {
        value = kNoValue;
    }
    result->phoneBerPct = phoneBer;
    result->testerBerPct = testerBer;
}

std::optional<std::string> TdscdmaListPlanFault(const TdscdmaListTesterPlan& plan) {
    if (plan.frequencyCount == 0 || plan.frequencyCount > kTdscdmaListMaxFrequencies) {
        return "a TD-SCDMA list plan holds 1 or 2 frequencies";
    }
    // NaN and infinity are both refused here, as they would spread into the generator level and
    // every reading corrected by the loss.
    if (!std::isfinite(plan.cableLossDb)) {
        return "the TD-SCDMA list plan's cable loss is not a number";
    }
    // Only the entries the plan counts are checked; what lies beyond frequencyCount does not
    // matter. The index in the message starts from 0.
    for (std::size_t s = 0; s < plan.frequencyCount; ++s) {
        bool finite = std::isfinite(plan.berLevelDbm[s]);
        for (std::size_t j = 0; j < kTdscdmaListRscpLevels; ++j) {
            finite = finite && std::isfinite(plan.rscpLevelDbm[s][j]);
        }
        if (!TdscdmaBandOfUarfcn(plan.uarfcn[s]) || !finite) {
            return Format("TD-SCDMA list frequency %zu is invalid", s);
        }
    }
    return std::nullopt;
}

void ArmTdscdmaList(Bench& bench, int handle, const TdscdmaListTesterPlan& plan) {
    TdscdmaNsftInstruments().Update(handle, [&](TdscdmaNsftInstrument& instrument) {
        instrument.list.plan = plan;
        // Dropping the old result keeps an earlier run's figures from being taken for this plan's.
        instrument.list.result.reset();
    });
    // This also switches the generator on at the first BER level, so the phone has a downlink to
    // synchronise to before the run begins.
    SetTdscdmaNsftCase(bench, handle, {plan.uarfcn[0], {}, plan.cableLossDb, plan.berLevelDbm[0]});
}

TdscdmaListConfirm RunTdscdmaList(Bench& bench, int handle, const TdscdmaListDutPlan& plan) {
    TdscdmaListConfirm confirm{};
    const TdscdmaListTester tester = TdscdmaNsftInstruments().Get(handle).list;
    TdscdmaListTesterResult result{};
    result.frequencyCount = tester.plan ? tester.plan->frequencyCount : 0;
    // Each block starts as not measured, so a frequency that is skipped or fails below reports
    // NaN.
    for (TdscdmaNsftResult& block : result.frequency) {
        ClearTdscdmaNsftTx(&block);
        block.phoneBerPct = block.testerBerPct = kNoValue;
    }
    const auto faults = TdscdmaNsftPhones().Get(handle).faults;
    for (std::size_t s = 0; s < plan.frequencyCount; ++s) {
        // The phone's plan sets the loop and the tester's may be shorter: with 2 against 1, the
        // second frequency runs with no downlink sent.
        const bool sent = tester.plan && s < tester.plan->frequencyCount;
        if (sent) {
            // The case must be in place before the phone starts, because synchronisation is judged
            // on the level the generator gives at that moment.
            SetTdscdmaNsftCase(bench, handle,
                               {tester.plan->uarfcn[s],
                                {},
                                tester.plan->cableLossDb,
                                tester.plan->berLevelDbm[s]});
        } else {
            GeneratorState generator = bench.InstrumentRfState().Generator(handle);
            // Left on, the generator would keep the previous frequency's signal on air.
            generator.on = false;
            bench.InstrumentRfState().SetGenerator(handle, generator);
        }
        // A frequency the phone cannot synchronise to counts nothing and reports no RSCP.
        if (StartTdscdmaNsft(bench, handle, plan.uarfcn[s]) != kQuorOk) {
            // The confirm entries stay zero and the result block stays NaN for this frequency; the
            // next one still runs.
            continue;
        }
        if (sent) {
            // Measured into a copy and written back only on success, so a failed measurement
            // cannot leave a half-filled block.
            TdscdmaNsftResult block = result.frequency[s];
            if (MeasureTdscdmaNsftTx(bench, handle, &block)) {
                result.frequency[s] = block;
            }
        }
        // Each RSCP level is the P-CCPCH's: the cell's downlink lies the P-CCPCH's offset
        // above it.
        const int pccpchDb = TdscdmaInstrumentState().Get(handle).pccpchCalDb;
        for (std::size_t j = 0; j < kTdscdmaListRscpLevels; ++j) {
            if (sent) {
                // With a P-CCPCH offset of -3 dB, a wanted RSCP of -70 dBm needs a downlink of -67
                // dBm.
                SetTdscdmaNsftDownlink(bench, handle, tester.plan->rscpLevelDbm[s][j] - pccpchDb);
            }
            const auto rscp = TdscdmaNsftRscpDbm(bench, handle);
            // The confirm holds whole dBm, so -70.6 becomes -71; a missing RSCP is sent as 0.
            confirm.rscpDbm[s][j] = static_cast<std::int16_t>(std::lround(rscp.value_or(0.0)));
        }
        if (sent) {
            // The sweep left the generator at its last RSCP level; without this the bit errors
            // would be counted there.
            SetTdscdmaNsftDownlink(bench, handle, tester.plan->berLevelDbm[s]);
        }
        const auto ber = TdscdmaNsftBerPct(bench, handle, tdscdma_nsft::kBitsPerQuery);
        // The instrument counts the looped-back pattern itself when told to.
        if (ber && sent && tester.testerCountsBer) {
            result.frequency[s].testerBerPct = *ber;
        }
        // The fault empties only the phone's own counts; the tester's BER above is already stored.
        if (ber && !faults.bitCountZero) {
            confirm.berTotalBits[s] = tdscdma_nsft::kBitsPerQuery;
            // The percentage is turned back into a count: 0.5 % of 10000 bits would be 50 errors.
            confirm.berErrorBits[s] =
                static_cast<std::uint32_t>(std::lround(tdscdma_nsft::kBitsPerQuery * *ber / 100.0));
        }
    }
    // Stopped once after the last frequency, since each start moves the phone on by itself.
    StopTdscdmaNsft(bench, handle);
    // A run with no armed plan leaves no tester result behind.
    if (tester.plan) {
        TdscdmaNsftInstruments().Update(
            handle, [&](TdscdmaNsftInstrument& instrument) { instrument.list.result = result; });
    }
    return confirm;
}

}  // namespace quorsim
