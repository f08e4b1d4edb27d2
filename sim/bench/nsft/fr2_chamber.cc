#include "bench/nsft/fr2_chamber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "bench/mmrf/lte_nr_mode_state.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/result_codes.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_kpi.h"

namespace quorsim {

using QUORCalibrationLibrary::NrFr2TradTxResult;
using QUORCalibrationLibrary::NrFr2TradTxStepConfig;
using QUORCalibrationLibrary::QUOR_NR_FR2_AWV_TRAINING_CNF;
using QUORCalibrationLibrary::QUOR_NR_FR2_AWV_TRAINING_REQ;
using QUORCalibrationLibrary::QUOR_NR_FR2_PUSCH_TX_REQ;

namespace {

constexpr int kSwitchPorts = 6;
constexpr std::uint32_t kTuningToleranceKhz = 100;
constexpr double kSyncBelowSensitivityDb = 3.0;
constexpr std::uint64_t kModuleQuantity = 0xF2000;
constexpr int kSeededBeams = 6;  // a seeded b* lies in 1..6

std::uint32_t KhzDistance(std::uint32_t a, std::uint32_t b) {
    return a > b ? a - b : b - a;
}

// What reaches the instrument of the phone's carrier: the RF, or the IF in AIF-only mode.
std::optional<std::uint32_t> ArrivingKhz(int handle, const Fr2Phone& phone, const Fr2Pusch& pusch) {
    if (!phone.aifOnly) {
        return pusch.rfKhz;
    }
    return Fr2IfKhz(handle, pusch.band, fr2::kUplink, pusch.rfKhz);
}

double AppliedDb(const Fr2Chamber& chamber, int direction) {
    const auto& applied = chamber.applied[static_cast<std::size_t>(direction)];
    return applied ? applied->db : 0.0;
}

double EirpDbm(int handle, const Fr2Pusch& pusch, int polarisation, double targetDbm) {
    const Fr2PolarTruth truth = fr2::PolarTruth(handle, pusch.head, polarisation);
    const double wanted = targetDbm - pusch.backoffDb[static_cast<std::size_t>(polarisation)];
    return std::min(
        wanted + truth.eirpErrorDb - truth.dbPerBeamIndex * std::abs(pusch.beam - truth.bestBeam),
        truth.maxEirpDbm);
}

}  // namespace

std::pair<int, int> Fr2HeadPolarisationOf(int switchPort) {
    return {(switchPort - 1) / 2, (switchPort - 1) % 2};
}

PerHandleStore<Fr2Phone>& Fr2Phones() {
    static auto* store = new PerHandleStore<Fr2Phone>;
    return *store;
}

PerHandleStore<Fr2Chamber>& Fr2Chambers() {
    static auto* store = new PerHandleStore<Fr2Chamber>;
    return *store;
}

namespace fr2 {

int InstrumentPort(int, int polarisation) {
    return 1 + polarisation;
}
int SwitchPort(int head, int polarisation) {
    return 1 + 2 * head + polarisation;
}

void SetPolarTruth(int handle, int head, int polarisation, const Fr2PolarTruth& truth) {
    Fr2Phones().Update(handle, [&](Fr2Phone& phone) {
        phone.module[{head, polarisation}] = truth;
    });
}

Fr2PolarTruth PolarTruth(int handle, int head, int polarisation) {
    const Fr2Phone phone = Fr2Phones().Get(handle);
    const auto held = phone.module.find({head, polarisation});
    if (held != phone.module.end()) {
        return held->second;
    }
    const std::uint64_t seed = Bench::Instance().Rf().PhoneSeed(handle);
    const std::uint64_t quantity =
        kModuleQuantity + static_cast<std::uint64_t>(2 * head + polarisation);
    Fr2PolarTruth truth;
    truth.bestBeam =
        1 + static_cast<int>(std::floor((SignedUnit(seed, quantity) + 1.0) / 2.0 * kSeededBeams));
    truth.eirpErrorDb = SignedUnit(seed, quantity + 0x100);
    truth.rxSensitivityDbm += SignedUnit(seed, quantity + 0x300);
    std::uint64_t phases = SplitMix64(seed ^ (quantity + 0x200));
    for (std::size_t k = 0; k < truth.bestAwv.size(); ++k) {
        if (k % 8 == 0 && k > 0) {
            phases = SplitMix64(phases);
        }
        truth.bestAwv[k] = static_cast<std::uint8_t>(phases >> (8 * (k % 8)));
    }
    return truth;
}

std::optional<int> RbCount(std::uint32_t scsEnum, std::uint32_t bandwidthKhz) {
    // The FR2 maximum transmission bandwidths (60 and 120 kHz as the band plan has them, 240
    // kHz at half the 120 kHz count).
    struct Row {
        std::uint32_t scsEnum;
        std::uint32_t bandwidthKhz;
        int rbs;
    };
    static constexpr Row kRows[] = {
        {2, 50000, 66},  {2, 100000, 132}, {2, 200000, 264}, {3, 50000, 32},
        {3, 100000, 66}, {3, 200000, 132}, {3, 400000, 264}, {4, 50000, 16},
        {4, 100000, 33}, {4, 200000, 66},  {4, 400000, 132},
    };
    for (const Row& row : kRows) {
        if (row.scsEnum == scsEnum && row.bandwidthKhz == bandwidthKhz) {
            return row.rbs;
        }
    }
    return std::nullopt;
}

void SetOtaLossTruth(int handle, int band, int head, int polarisation, int direction, double db) {
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) {
        chamber.lossTruth[{band, head, polarisation, direction}] = db;
    });
}

double OtaLossTruthDb(int handle, int band, int head, int polarisation, int direction) {
    const Fr2Chamber chamber = Fr2Chambers().Get(handle);
    const auto held = chamber.lossTruth.find({band, head, polarisation, direction});
    return held != chamber.lossTruth.end() ? held->second : kDefaultOtaLossDb + head;
}

void SetInstrumentOtaLoss(int handle, int band, int head, int polarisation, int direction,
                          double db) {
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) {
        chamber.instrumentLoss[{band, head, polarisation, direction}] = db;
    });
}

void SetPhoneFaults(int handle, const Fr2PhoneFaults& faults) {
    Fr2Phones().Update(handle, [&](Fr2Phone& phone) { phone.faults = faults; });
}
Fr2PhoneFaults PhoneFaults(int handle) {
    return Fr2Phones().Get(handle).faults;
}
void SetChamberFaults(int handle, const Fr2ChamberFaults& faults) {
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) { chamber.faults = faults; });
}
Fr2ChamberFaults ChamberFaults(int handle) {
    return Fr2Chambers().Get(handle).faults;
}

}  // namespace fr2

std::optional<Fr2Horn> Fr2HornOf(int handle, const std::optional<Fr2Downlink>& downlink,
                                 std::optional<int> selectedPort, double appliedDownlinkDb,
                                 int band, std::optional<std::uint32_t> listeningKhz) {
    if (!downlink || !selectedPort || !listeningKhz || downlink->band != band ||
        KhzDistance(downlink->khz, *listeningKhz) > kTuningToleranceKhz) {
        return std::nullopt;
    }
    const auto [head, polarisation] = Fr2HeadPolarisationOf(*selectedPort);
    const double level = downlink->dbm -
                         fr2::OtaLossTruthDb(handle, band, head, polarisation, fr2::kDownlink) +
                         appliedDownlinkDb;
    return Fr2Horn{head, polarisation, level};
}

std::optional<Fr2Horn> Fr2HornAtModule(int handle, const Fr2Chamber& chamber, int band,
                                       std::optional<std::uint32_t> listeningKhz) {
    return Fr2HornOf(handle, chamber.downlink, chamber.selectedPort,
                     AppliedDb(chamber, fr2::kDownlink), band, listeningKhz);
}

bool Fr2HeadSyncs(const std::optional<Fr2Horn>& horn, int head) {
    return horn && horn->head == head &&
           horn->dbm >= fr2::kSensitivityDbm - kSyncBelowSensitivityDb;
}

std::optional<std::uint32_t> Fr2IfKhz(int handle, int band, int direction, std::uint32_t rfKhz) {
    for (const auto& lo : LteNrModeState::Instance().Profile(handle).nrLocalOscillators) {
        if (static_cast<int>(lo[0]) == band && static_cast<int>(lo[1]) == direction) {
            return KhzDistance(rfKhz, lo[2]);
        }
    }
    return std::nullopt;
}

bool SetFr2SwitchPort(int handle, int port) {
    if (port < 1 || port > kSwitchPorts) {
        return false;
    }
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) {
        if (chamber.pendingPort != port) {
            chamber.pendingPort = port;
            chamber.pendingCommands = 0;
        }
        ++chamber.pendingCommands;
        const int needed = chamber.faults.sp6tCommandsToSelect;
        if (needed > 0 && chamber.pendingCommands >= needed) {
            chamber.selectedPort = port;
            chamber.pendingCommands = 0;
        }
    });
    return true;
}

std::optional<bool> Fr2SwitchPortSelected(int handle, int port) {
    const Fr2Chamber chamber = Fr2Chambers().Get(handle);
    if (chamber.faults.switchStatusFails) {
        return std::nullopt;
    }
    return chamber.selectedPort == port;
}

void ConfigureFr2OtaLoss(int handle, int band, int head, int polarisation, int direction) {
    Fr2Chambers().Update(handle, [&](Fr2Chamber& chamber) {
        const auto held = chamber.instrumentLoss.find({band, head, polarisation, direction});
        const double db = held != chamber.instrumentLoss.end() ? held->second : 0.0;
        chamber.applied[static_cast<std::size_t>(direction)] =
            Fr2AppliedLoss{band, head, polarisation, db};
    });
}

Fr2Pusch Fr2PuschOf(const QUOR_NR_FR2_PUSCH_TX_REQ& request) {
    Fr2Pusch pusch;
    pusch.band = request.bandNo;
    pusch.head = request.headIdx;
    pusch.beam = request.txBeamIdx;
    pusch.backoffDb = {request.backoffV256 / 256.0, request.backoffH256 / 256.0};
    pusch.rfKhz = request.ulFrequencyKhz;
    pusch.mcs = static_cast<int>(request.mcsMode);
    return pusch;
}

int StartFr2Pusch(Bench& bench, int handle, const QUOR_NR_FR2_PUSCH_TX_REQ& request,
                  std::uint32_t* syncStatus) {
    *syncStatus = 0;
    Fr2Phone phone = Fr2Phones().Get(handle);
    if (request.headIdx >= fr2::kHeads || phone.faults.headBad || bench.Phone(handle) == nullptr) {
        return kQuorInvalidArgument;
    }
    const Fr2Pusch pusch = Fr2PuschOf(request);

    // The phone syncs to the instrument's downlink through the head the switch selects.
    if (!Fr2HeadSyncs(Fr2HornAtModule(handle, Fr2Chambers().Get(handle), pusch.band,
                                      ArrivingKhz(handle, phone, pusch)),
                      pusch.head)) {
        *syncStatus = 2;
        return kQuorNoDownlink;
    }
    Fr2Phones().Update(handle, [&](Fr2Phone& held) { held.pusch = pusch; });
    return kQuorOk;
}

void StopFr2(int handle) {
    Fr2Phones().Update(handle, [](Fr2Phone& phone) {
        phone.pusch.reset();
        phone.mixRx.reset();
    });
}

int TrainFr2Awv(Bench& bench, int handle, const QUOR_NR_FR2_AWV_TRAINING_REQ& request,
                QUOR_NR_FR2_AWV_TRAINING_CNF* confirm) {
    const Fr2Phone phone = Fr2Phones().Get(handle);
    const int head = request.headIdx;
    if (head >= fr2::kHeads || phone.faults.headBad || bench.Phone(handle) == nullptr) {
        return kQuorInvalidArgument;
    }
    const std::optional<std::uint32_t> arriving =
        phone.aifOnly ? Fr2IfKhz(handle, request.bandNo, fr2::kDownlink, request.frequencyKhz)
                      : std::optional<std::uint32_t>(request.frequencyKhz);
    if (!Fr2HeadSyncs(Fr2HornAtModule(handle, Fr2Chambers().Get(handle), request.bandNo, arriving),
                      head)) {
        return kQuorNoDownlink;
    }
    const Fr2PolarTruth v = fr2::PolarTruth(handle, head, 0);
    const Fr2PolarTruth h = fr2::PolarTruth(handle, head, 1);
    std::copy(v.bestAwv.begin(), v.bestAwv.end(), confirm->awvV);
    std::copy(h.bestAwv.begin(), h.bestAwv.end(), confirm->awvH);
    confirm->txBeamIdx = static_cast<std::uint8_t>(v.bestBeam);
    Fr2Phones().Update(handle, [&](Fr2Phone& held) { held.trainedHead = head; });
    return kQuorOk;
}

std::optional<int> ConvertFr2TxBeam(int handle, int trainedIndex, int polarisation) {
    const Fr2Phone phone = Fr2Phones().Get(handle);
    if (!phone.trainedHead || polarisation < 0 || polarisation > 1) {
        return std::nullopt;
    }
    const int head = *phone.trainedHead;
    return trainedIndex + fr2::PolarTruth(handle, head, polarisation).bestBeam -
           fr2::PolarTruth(handle, head, 0).bestBeam;
}

std::optional<NrFr2TradTxResult> MeasureFr2Tx(Bench& bench, int handle) {
    const Fr2Phone phone = Fr2Phones().Get(handle);
    const Fr2Chamber chamber = Fr2Chambers().Get(handle);
    if (!phone.pusch || !chamber.txConfig || !chamber.selectedPort) {
        return std::nullopt;
    }
    const auto [head, polarisation] = Fr2HeadPolarisationOf(*chamber.selectedPort);
    const auto function = chamber.portFunction.find(fr2::InstrumentPort(head, polarisation));
    const bool analysing = function != chamber.portFunction.end() && function->second.first;
    return MeasureFr2Burst(bench, handle, *phone.pusch, *chamber.txConfig, *chamber.selectedPort,
                           analysing, AppliedDb(chamber, fr2::kUplink));
}

std::optional<NrFr2TradTxResult> MeasureFr2Burst(Bench& bench, int handle, const Fr2Pusch& pusch,
                                                 const NrFr2TradTxStepConfig& config,
                                                 int switchPort, bool analysing,
                                                 double appliedUplinkDb) {
    const Fr2Phone phone = Fr2Phones().Get(handle);
    SimulatedPhone* simulated = bench.Phone(handle);
    const auto [head, polarisation] = Fr2HeadPolarisationOf(switchPort);
    const auto arriving = ArrivingKhz(handle, phone, pusch);
    if (simulated == nullptr || head != pusch.head || !analysing || !arriving ||
        config.band != pusch.band ||
        KhzDistance(config.ulFrequencyKhz, *arriving) > kTuningToleranceKhz) {
        return std::nullopt;
    }

    const double eirp = EirpDbm(handle, pusch, polarisation, config.targetPowerDbm);
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    NsftTxConditions conditions;
    conditions.outputDbm = eirp;
    conditions.saturationDbm = fr2::PolarTruth(handle, head, polarisation).maxEirpDbm;
    conditions.bandwidthMHz = config.bandwidthMhz;
    conditions.modulation = pusch.mcs;
    const NsftTxQuality quality = TxQualityOf(*KpiRowOf(SimRat::kNr), conditions);

    const PhoneTruth truth = bench.Rf().Truth(handle);
    const double rfMHz = pusch.rfKhz / 1000.0;
    const double leakage = IqFiguresOf(truth, simulated->Iq()).carrierLeakageDbc;
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

    NrFr2TradTxResult result{};
    result.txPowerDbm = eirp -
                        fr2::OtaLossTruthDb(handle, pusch.band, head, polarisation, fr2::kUplink) +
                        appliedUplinkDb + noise(NoiseQuantity::kPower);
    result.dataEvmPct = std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq));
    result.dmrsEvmPct = std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq));
    result.frequencyErrorPpm =
        CrystalToneErrorHz(bench, handle, simulated->Rf().afcDac,
                           simulated->CapId(truth.crystal.defaultCapId), rfMHz) /
        rfMHz;
    result.iqOffsetDb = leakage + noise(NoiseQuantity::kIq);
    result.magnitudeErrorPct = std::max(0.0, quality.magnitudeErrorPct + noise(NoiseQuantity::kIq));
    result.phaseErrorDeg = std::max(0.0, quality.phaseErrorDeg + noise(NoiseQuantity::kIq));
    // The module's IQ imbalance and flatness are not modelled: marked so, never invented.
    result.iqImbalanceNotAvailable = 1;
    result.iqImbalanceGainDb = result.iqImbalancePhaseDeg = kNoValue;
    result.dcLeakageDb = leakage + noise(NoiseQuantity::kIq);
    result.loLeakageDb = leakage + noise(NoiseQuantity::kIq);
    for (double& flatness : result.flatnessDb) {
        flatness = kNoValue;
    }
    result.aclrLowerDb = quality.aclrDb[0] + noise(NoiseQuantity::kPower);
    result.aclrUpperDb = quality.aclrDb[1] + noise(NoiseQuantity::kPower);
    for (std::size_t k = 0; k < 2; ++k) {
        const double lower = noise(NoiseQuantity::kPower);
        const double upper = noise(NoiseQuantity::kPower);
        result.semLowerPeakDbm[k] = quality.semPeakDbm[k] + lower;
        result.semUpperPeakDbm[k] = quality.semPeakDbm[k] + upper;
        result.semLowerDeltaDb[k] = quality.semDeltaDb[k] + lower;
        result.semUpperDeltaDb[k] = quality.semDeltaDb[k] + upper;
    }
    return result;
}

}  // namespace quorsim
