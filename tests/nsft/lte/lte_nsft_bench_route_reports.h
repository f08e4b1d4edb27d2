#pragma once
// Route reports as the items build them: each selected Tx step of a test case is set up on
// the instrument, sent by the phone's traditional Tx test and fetched, and the report holds
// what the instrument answered. The bench side: the Elva phone's band 3 route 11 and band 41
// route 20 get a Tx route truth whose PA gain error is a knob, so a test states the truth and
// the reports come from the phone and the instrument.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "nsft/lte/lte_nsft_delegator_v5_records.h"
#include "nsft/lte/lte_nsft_test_case.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_testing {

struct TxRouteTruthRow {
    uint16_t route, band;
    uint32_t lowKhz, highKhz;
};
inline constexpr TxRouteTruthRow kTxRouteTruths[] = {
    {11, 3, 1710000, 1785000},
    {20, 41, 2496000, 2690000},
};

// The Tx route truths of the bench phone: a flat PA whose gain is `nominal + error` and whose
// saturation lies far above the test powers, so a phone without a TPC record sends the
// request plus the route's gain error. The phone sits at 25 degrees (no drift).
inline void SetTxRouteTruths(int handle) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.thermal.selfHeatingC = 0.0;
    truth.thermal.chamberC = 25.0;
    for (auto it = truth.mmrf.tx.begin(); it != truth.mmrf.tx.end();) {
        const bool ours = it->first.first == 0 && (it->second.band == 3 || it->second.band == 41);
        it = ours ? truth.mmrf.tx.erase(it) : std::next(it);
    }
    for (const TxRouteTruthRow& row : kTxRouteTruths) {
        quorsim::MmrfTxRouteTruth route;
        route.band = row.band;
        route.lowKhz = row.lowKhz;
        route.highKhz = row.highKhz;
        for (double& gain : route.paGainDb) {
            gain = route.nominalPaGainDb;
        }
        route.gainSlopeDbPerMHz = 0.0;
        route.saturationDbm = 45.0;
        route.rippleDb = 0.0;
        truth.mmrf.tx[{0, row.route}] = route;
    }
    quorsim::truth::Set(handle, truth);
}

// The bench knob: the route's PA gain stands `errorDb` above the nominal one the phone assumes.
inline void SetRouteGainErrorDb(int handle, uint16_t route, double errorDb) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({0, route});
    for (double& gain : tx.paGainDb) {
        gain = tx.nominalPaGainDb + errorDb;
    }
    quorsim::truth::Set(handle, truth);
}

// The route's PA saturates at `dbm` (smoothly, within its compression knee).
inline void SetRouteSaturationDbm(int handle, uint16_t route, double dbm) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.mmrf.tx.at({0, route}).saturationDbm = dbm;
    quorsim::truth::Set(handle, truth);
}

// The bench knob per bandwidth: the route's front end adds `errorDb` to a step of that channel
// bandwidth (kHz) and nothing to the route's other bandwidths.
inline void SetRouteBandwidthErrorDb(int handle, uint16_t route, uint32_t bandwidthKhz,
                                     double errorDb) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.mmrf.tx.at({0, route}).bandwidthFrontEndDb[bandwidthKhz] = errorDb;
    quorsim::truth::Set(handle, truth);
}

// Runs every selected Tx step of each case at each of its bandwidths on every route of its
// list (a retry copy runs only what its selection names), synchronised on the case's downlink,
// and fills the cases' Tx route reports from the instrument's fetch: power, modulation, ACLR,
// SEM and flatness (the fetch carries no OBW). False at the first phone or
// instrument call that fails: the reports then hold what was measured so far.
inline bool MeasureTxRouteReports(int handle, std::vector<LteNsftTestCase>& list) {
    for (LteNsftTestCase& c : list) {
        const uint16_t dlFrequency = c.rx.dlFrequency;
        c.txRouteReports.clear();
        for (const uint8_t bandwidth : c.tx.txBandwidthList) {
            for (const uint16_t route : c.txRouteList) {
                const auto selection = c.txStepSelection.find({route, bandwidth});
                if (!c.txStepSelection.empty() && selection == c.txStepSelection.end()) {
                    continue;
                }
                LteNsftTxRouteReport report;
                report.txRoute = route;
                report.bandwidth = bandwidth;
                report.carkit = 1;
                for (uint8_t i = 0; i < c.tx.step.stepCount; ++i) {
                    LteNsftTxStepReport step;
                    const bool selected = selection == c.txStepSelection.end() ||
                                          (i < selection->second.size() && selection->second[i]);
                    if (selected) {
                        const auto bit = [i](const std::vector<bool>& map) -> uint8_t {
                            return i < map.size() && map[i] ? 1 : 0;
                        };
                        LteNsftTxMeasureConfig setup{};
                        setup.powerMap = setup.evmMap = 1;
                        setup.aclrMap = bit(c.tx.step.aclrCheck);
                        setup.semMap = bit(c.tx.step.semCheck);
                        setup.flatnessMap = bit(c.tx.step.flatnessCheck);
                        setup.rbOffset = static_cast<uint8_t>(c.tx.step.rbOffset.at(i));
                        setup.rbLength = c.tx.step.rbLength.at(i);
                        setup.ulPowerDbm = c.tx.step.power.at(i);
                        setup.band = c.band;
                        setup.ulFrequency = c.tx.ulFrequency;
                        setup.dlFrequency = dlFrequency;
                        setup.duplexMode = c.duplexMode;
                        setup.dlSyncPowerDbm = -60.0f;
                        LteTraditionalTxNsftRequest request{};
                        request.band = static_cast<uint8_t>(c.band);
                        request.duplexMode = c.duplexMode;
                        request.ulFrequency = c.tx.ulFrequency;
                        request.afcDac = 4096;
                        request.ulBandwidth = bandwidth;
                        request.rbOffset = setup.rbOffset;
                        request.rbLength = setup.rbLength;
                        request.mcs = 0;
                        request.txPower = static_cast<int16_t>(c.tx.step.power.at(i) * 256);
                        request.enableCsr = 1;
                        request.dlFrequency = dlFrequency;
                        unsigned int status = 0;
                        LteNsftTxFetch fetch{};
                        if (platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(handle, &setup) != 0 ||
                            platform::QUOR_ERf_StartTraditionalTxNSFT_r(handle, &request, 5000,
                                                                        &status) != 0 ||
                            status != 0 ||
                            platform::VANTIX_LTE_NSFT_FetchTxResult_r(handle, &setup, &fetch) !=
                                0) {
                            return false;
                        }
                        step.txPower = fetch.powerDbm;
                        step.modulation = {
                            fetch.modulation.evmPct, fetch.modulation.frequencyErrorPpm,
                            fetch.modulation.magnitudeErrorPct, fetch.modulation.phaseErrorDeg,
                            fetch.modulation.iqOffsetDb};
                        std::copy(std::begin(fetch.aclr.aclrDb), std::end(fetch.aclr.aclrDb),
                                  step.aclr.begin() + 1);
                        const double* sem[4] = {fetch.sem.lowerPeakDbm, fetch.sem.upperPeakDbm,
                                                fetch.sem.lowerDeltaDb, fetch.sem.upperDeltaDb};
                        for (size_t part = 0; part < 4; ++part) {
                            std::copy(sem[part], sem[part] + 4, step.sem.begin() + 1 + part * 4);
                        }
                        for (size_t k = 0; k < 4; ++k) {
                            step.flatnessFlags[k] = static_cast<int8_t>(fetch.flatness.failed[k]);
                            step.flatness[k] = fetch.flatness.rippleDb[k];
                        }
                    }
                    report.stepReports.push_back(step);
                }
                c.txRouteReports.push_back(report);
            }
        }
    }
    return true;
}

// The Rx route truths of band 3: a front end that loses `mainDb` and `diversityDb` and
// nothing more in any LNA mode, so a phone that holds no path loss reports the level at its
// antenna less that loss (lossless by default).
inline void SetBand3RxTruth(int handle, double mainDb = 0.0, double diversityDb = 0.0) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    for (auto& [key, route] : truth.mmrf.rx) {
        if (key.first == 0 && route.band == 3) {
            route.lossDb[0] = mainDb;
            route.lossDb[1] = diversityDb;
            route.lossSlopeDbPerMHz = 0.0;
            route.rippleDb = 0.0;
            route.lossDbPerC = 0.0;
            for (double& step : route.gainStepDb) {
                step = 0.0;
            }
        }
    }
    truth.thermal.selfHeatingC = 0.0;
    truth.thermal.chamberC = 25.0;
    quorsim::truth::Set(handle, truth);
}

// The blocks one BER step counts on a path: the phone adds 50 per report, so five reports.
inline constexpr uint8_t kBerReportsPerPath = 5;

// Runs each RSSI step of both paths of the case's step command, then each BER step, at
// `bandwidth` on `rxRoute`: the instrument's downlink at the step's cell power, the phone's
// mixed Rx test. An RSSI step averages the report's `measurementCount` values as the items do;
// a BER step listens on one path at a time and keeps the block counts the phone reported
// after `berReports` reports. A retry copy measures only the steps its selection names; the
// others keep their place unjudged. False at the first call that fails.
inline bool MeasureRxRouteReport(int handle, LteNsftTestCase& c, uint16_t rxRoute,
                                 uint8_t bandwidth, uint8_t measurementCount,
                                 uint8_t berReports = kBerReportsPerPath) {
    LteNsftRxRouteReport report;
    report.rxRoute = rxRoute;
    report.bandwidth = bandwidth;
    report.carkits = {1, 2};
    const LteNsftInitiateBerRequest ber{
        bandwidth, c.duplexMode, static_cast<uint8_t>(c.band), 0, c.rx.dlFrequency, 0, 0};
    if (platform::VANTIX_LTE_NSFT_InitiateBER_r(handle, &ber) != 0) {
        return false;
    }
    const auto selection = c.rxStepSelection.find({rxRoute, bandwidth});
    const auto start = [&](bool mainPath, bool diversityPath, uint8_t count) {
        LteMixRxRequest request{};
        request.measurementCount = count;
        request.measurementBandwidth = request.bandwidth = bandwidth;
        request.afcDac = 4096;
        request.dlFrequency = c.rx.dlFrequency;
        request.band = static_cast<uint8_t>(c.band);
        request.duplexMode = c.duplexMode;
        request.rxPath0Enable = mainPath ? 1 : 0;
        request.rxPath1Enable = diversityPath ? 1 : 0;
        return platform::QUOR_ERf_StartMixRx_r(handle, &request, 5000) == 0;
    };
    struct Planned {
        LteNsftRxTestType type;
        uint32_t powerStep;
        float cellDbm;
    };
    std::vector<Planned> plan;
    for (uint32_t i = 0; i < c.rx.step.rssiBothPower.size(); ++i) {
        plan.push_back({kLteRxRssi, i, c.rx.step.rssiBothPower[i]});
    }
    for (uint32_t i = 0; i < c.rx.step.berBothPower.size(); ++i) {
        plan.push_back({kLteRxBer, i, c.rx.step.berBothPower[i]});
    }
    for (uint32_t p = 0; p < plan.size(); ++p) {
        const bool selected =
            c.rxStepSelection.empty() ||
            (selection != c.rxStepSelection.end() &&
             std::any_of(selection->second.begin(), selection->second.end(),
                         [p](const LteNsftRxStepKey& key) { return key.reportSeq == p; }));
        LteNsftRxStepReport step;
        step.rxTestType = plan[p].type;
        step.powerStep = plan[p].powerStep;
        step.powerListKind = 3;
        step.checkAntennaMask = selected ? 3 : 0;
        if (!selected) {
            report.stepReports.push_back(step);
            continue;
        }
        if (platform::VANTIX_LTE_NSFT_ChangeCellPower_r(handle, plan[p].cellDbm) != 0) {
            return false;
        }
        LteMixRxReport answer{};
        if (plan[p].type == kLteRxBer) {
            uint32_t* counts[2][2] = {{&step.berOkMain, &step.berNgMain},
                                      {&step.berOkDiv, &step.berNgDiv}};
            for (int path = 0; path < 2; ++path) {
                if (!start(path == 0, path == 1, 1)) {
                    return false;
                }
                for (uint8_t r = 0; r < berReports; ++r) {
                    if (platform::QUOR_ERf_GetMixRxReport_r(handle, 5000, &answer) != 0) {
                        return false;
                    }
                }
                *counts[path][0] = answer.goodCount;
                *counts[path][1] = answer.errorCount;
            }
            report.stepReports.push_back(step);
            continue;
        }
        if (!start(true, true, measurementCount) ||
            platform::QUOR_ERf_GetMixRxReport_r(handle, 5000, &answer) != 0 || answer.count == 0) {
            return false;
        }
        const auto mean = [&answer](const int16_t* values) {
            double sum = 0.0;
            for (uint8_t v = 0; v < answer.count && v < kLteMixRxValues; ++v) {
                sum += values[v];
            }
            return sum / std::min<size_t>(answer.count, kLteMixRxValues);
        };
        step.rssiMain = mean(answer.rssi[0]);
        step.rssiDiv = mean(answer.rssi[1]);
        step.rsrpMain = mean(answer.rsrp[0]);
        step.rsrpDiv = mean(answer.rsrp[1]);
        step.rsrqMain = mean(answer.rsrq[0]);
        step.rsrqDiv = mean(answer.rsrq[1]);
        report.stepReports.push_back(step);
    }
    c.rxRouteReports.push_back(report);
    return true;
}

// One four-tone sensitivity step of the phone's list sequencer on `rxRoute`, with the
// instrument's downlink turned on at `cellDbm`: the step's sensitivity per path and each tone's
// frequency error as the phone reports them. Nothing when a call fails or the phone heard
// nothing.
inline std::optional<LteNsftRxStepReport> MeasureToneSensitivityStep(
    int handle, const LteNsftTestCase& c, uint16_t rxRoute, uint8_t bandwidth, double cellDbm) {
    const LteNsftInitiateBerRequest ber{
        bandwidth, c.duplexMode, static_cast<uint8_t>(c.band), 0, c.rx.dlFrequency, 0, 0};
    if (platform::VANTIX_LTE_NSFT_InitiateBER_r(handle, &ber) != 0 ||
        platform::VANTIX_LTE_NSFT_ChangeCellPower_r(handle, cellDbm) != 0) {
        return std::nullopt;
    }
    SfftRxSens4ToneParam p{};
    p.band = static_cast<uint8_t>(c.band);
    p.dlFrequency = c.rx.dlFrequency;
    p.rxRoute = rxRoute;
    p.rxAntMask = 3;
    p.txEnabled = 1;
    p.bandwidth = bandwidth;
    p.dlPower = static_cast<int16_t>(cellDbm * 32);
    p.doFoeCorrection = 1;
    p.toneCount = 4;
    const int32_t offsetsKhz[4] = {-1500, -500, 500, 1500};
    std::copy(std::begin(offsetsKhz), std::end(offsetsKhz), p.toneOffsetKhz);
    p.dumpLengthUs = 1000;
    std::vector<uint8_t> request(sizeof(SfftListUnit) + sizeof p);
    const SfftListUnit unit{kSfftListRxSensitivity4Tone, 10, sizeof(SfftListUnit),
                            static_cast<uint16_t>(sizeof(SfftListUnit) + sizeof p)};
    std::memcpy(request.data(), &unit, sizeof unit);
    std::memcpy(request.data() + sizeof unit, &p, sizeof p);
    const SfftListHeader header{3, 1};
    std::vector<uint8_t> confirm(kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    if (platform::QUOR_ERf_SfftListModeStart_V8_r(
            handle, 30000, &header, request.data(), static_cast<unsigned>(request.size()),
            &reserved, confirm.data(), static_cast<unsigned>(confirm.size())) != 0) {
        return std::nullopt;
    }
    SfftListUnit answered{};
    std::memcpy(&answered, confirm.data(), sizeof answered);
    SfftRxSens4ToneConfirm r{};
    if (answered.paramOffset + sizeof r > confirm.size()) {
        return std::nullopt;
    }
    std::memcpy(&r, confirm.data() + answered.paramOffset, sizeof r);
    if (answered.value != kSfftListResultMeasured || r.status != 0) {
        return std::nullopt;
    }
    LteNsftRxStepReport step;
    step.rxTestType = kLteRxSnrSensitivity;
    step.powerListKind = 3;
    step.checkAntennaMask = 3;
    step.sensitivityMain = r.sensitivity[0] / 32.0;
    step.sensitivityDiv = r.sensitivity[1] / 32.0;
    for (size_t tone = 0; tone < 4; ++tone) {
        for (size_t path = 0; path < 2; ++path) {
            step.toneFrequencyError[tone * 2 + path] = r.frequencyErrorHz[tone][path];
        }
    }
    return step;
}

// A route report as a multi-port V5 test stores what it measured: the same readings, the
// sensitivities rounded to 1/32 dB, no tone errors and no error texts.
inline LteNsftV5RxRouteReport AsV5Report(const LteNsftRxRouteReport& r) {
    LteNsftV5RxRouteReport v5;
    v5.bandwidth = r.bandwidth;
    v5.rxRoute = r.rxRoute;
    v5.carkits = r.carkits;
    for (const LteNsftRxStepReport& s : r.stepReports) {
        LteNsftV5RxStepReport step;
        step.rxTestType = s.rxTestType;
        step.powerStep = s.powerStep;
        step.powerListKind = s.powerListKind;
        step.checkAntennaMask = s.checkAntennaMask;
        step.rssiMain = s.rssiMain;
        step.rssiDiv = s.rssiDiv;
        step.rsrpMain = s.rsrpMain;
        step.rsrpDiv = s.rsrpDiv;
        step.rsrqMain = s.rsrqMain;
        step.rsrqDiv = s.rsrqDiv;
        step.berOkMain = s.berOkMain;
        step.berOkDiv = s.berOkDiv;
        step.berNgMain = s.berNgMain;
        step.berNgDiv = s.berNgDiv;
        step.sensitivityMain = static_cast<int16_t>(std::lround(s.sensitivityMain * 32));
        step.sensitivityDiv = static_cast<int16_t>(std::lround(s.sensitivityDiv * 32));
        v5.stepReports.push_back(step);
    }
    return v5;
}

}  // namespace lte_nsft_testing
}  // namespace QUORCalibrationLibrary
