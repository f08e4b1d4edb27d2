#pragma once
// What the Tx data-unit and handler tests share about the V9 phone's LTE band 1 Tx route: a
// truth whose PA gain and coupler change linearly across the band, and the route's Tx report
// read out of a played fast-hopping round.

#include <cstdint>
#include <vector>

#include "fhc/route_report.h"
#include "quorsim/control.h"
#include "sim/mmrf_v9_round.h"

namespace QUORCalibrationLibrary {
namespace fhc_testing {

// No ripple, gain and coupler slopes across the band, sections 0.61 dB apart from 26.37 dB.
inline quorsim::PhoneTruth LinearTxRouteTruth(int handle, uint16_t route, size_t sections) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({0, route});
    tx.rippleDb = 0.0;
    tx.gainSlopeDbPerMHz = 0.021;
    tx.couplerSlopeDbPerMHz = -0.013;
    // Far enough above the top section at the nominal gain that the PA stays linear.
    tx.saturationDbm = 33.0;
    for (size_t s = 0; s < sections; ++s) {
        tx.paGainDb[s] = 26.37 - 0.61 * static_cast<double>(s);
    }
    tx.couplerDb[0] = -1.71;
    tx.couplerDb[1] = -2.23;
    tx.couplerDb[2] = -3.08;
    quorsim::truth::Set(handle, truth);
    return truth;
}

// The PA steps the plan gives a frequency (Prf per section, 1/32 dBm): at the mid channel
// every section from the top, elsewhere the reference section of each PA mode.
inline std::vector<quorsim_test::PaStep> PlanTxSteps(size_t f, size_t mid,
                                                     const std::vector<int16_t>& prf,
                                                     const std::vector<uint8_t>& reference) {
    std::vector<quorsim_test::PaStep> steps;
    if (f == mid) {
        for (size_t s = prf.size(); s-- > 0;) {
            steps.push_back({static_cast<uint8_t>(s), prf[s]});
        }
    } else {
        for (const uint8_t s : reference) {
            steps.push_back({s, prf[s]});
        }
    }
    return steps;
}

// The Tx report of a played round whose elements are the route's Tx elements in order, each
// with its number of PA steps: the instrument's power and the phone's detector answers.
inline TxReport TxReportOf(const quorsim_test::V9Round& round, const std::vector<size_t>& steps,
                           uint8_t bwIdx) {
    TxReport report;
    report.bwIdx = bwIdx;
    size_t step = 0;
    for (size_t e = 0; e < steps.size(); ++e) {
        const auto answer = round.Answer<MmrfFhcV9TxReport>(e);
        report.usedPwrStepNum.push_back(static_cast<uint8_t>(steps[e]));
        report.instMeasuredPwr.emplace_back();
        report.pd.emplace_back();
        report.degree.emplace_back();
        report.pa_temp_comp.emplace_back();
        report.pd_temp_comp.emplace_back();
        for (size_t s = 0; s < steps[e]; ++s, ++step) {
            report.instMeasuredPwr.back().push_back(round.items[round.txSteps[step]].measuredDbm);
            report.pd.back().push_back(answer.detector[s]);
            report.degree.back().push_back(answer.temperature[s]);
            report.pa_temp_comp.back().push_back(answer.paTemperatureCompensation[s]);
            report.pd_temp_comp.back().push_back(answer.detectorTemperatureCompensation[s]);
        }
    }
    return report;
}

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
