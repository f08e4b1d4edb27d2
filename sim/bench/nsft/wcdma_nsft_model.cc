#include "bench/nsft/wcdma_nsft_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/report_field.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_truth.h"
#include "bench/wcdma/wcdma_tx_model.h"
#include "quorsim/nsft.h"

namespace quorsim {

using QUORCalibrationLibrary::WcdmaNsftMaxPowerResult;
using QUORCalibrationLibrary::WcdmaNsftTestCase;

namespace {

constexpr int kMainPath = 0;
constexpr int kHighPaMode = 0;
constexpr double kChannelMHz = 5.0;
constexpr double kPcdeDb = -30.0;
constexpr double kPcdeDbPerDb = 0.5;
constexpr double kDefaultCodesPerDb = 32.0;

std::optional<double> MainLevelDbm(Bench& bench, int handle, int band, std::uint16_t downlink) {
    const auto frequency = WcdmaDownlinkMHz(band, downlink);
    if (!frequency || !NsftPortReachesPhone(bench, handle, SimRat::kWcdma, 1)) {
        return std::nullopt;
    }
    return AntennaLevelDbm(bench, handle, SimRat::kWcdma, kMainPath, *frequency);
}

// The held PA control level the tester's power control drives the phone to: the highest PRF
// of PA mode 0 for its maximum, the lowest PRF of any mode for its minimum.
std::optional<QUORCalibrationLibrary::WcdmaPaOctLevelEntry> DrivenLevel(int handle, int band,
                                                                        bool maximum) {
    const auto data = WcdmaPhoneState::Instance().PaLevels(handle, band);
    const std::size_t count =
        std::min<std::size_t>(data.levelCount, QUORCalibrationLibrary::kWcdmaPaOctLevels);
    std::optional<QUORCalibrationLibrary::WcdmaPaOctLevelEntry> best;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& level = data.levels[i];
        if (maximum ? level.paMode == kHighPaMode && (!best || level.prf > best->prf)
                    : !best || level.prf < best->prf) {
            best = level;
        }
    }
    return best;
}

// The phone driven to its maximum or minimum; its output measured through the link plus the
// case's output cable loss, and its truth. Nothing when it holds no level to send.
struct Step {
    double measuredDbm;
    double outputDbm;
};

std::optional<Step> Drive(Bench& bench, int handle, bool maximum, double maxBackOffDb = 0.0) {
    const auto testCase = WcdmaNsftInstruments().Get(handle).testCase;
    const WcdmaNsftPhone held = WcdmaNsftPhones().Get(handle);
    SimulatedPhone* phone = bench.Phone(handle);
    if (!testCase || !held.band || held.uplinkUarfcn != testCase->uplinkUarfcn ||
        phone == nullptr) {
        return std::nullopt;
    }
    const auto level = DrivenLevel(handle, *held.band, maximum);
    const auto uplink = WcdmaUplinkMHz(*held.band, held.uplinkUarfcn);
    if (!level || !uplink) {
        phone->StopRf();
        return std::nullopt;
    }
    const double backOffDb = maximum ? -maxBackOffDb : kWcdmaNsftMinTargetDbm - level->prf;
    WcdmaTransmitCode(bench, handle, *held.band, held.uplinkUarfcn, *uplink, level->paMode,
                      level->paGain, backOffDb, phone->Rf().afcDac);
    ApplyHeldTxShift(*phone, handle);
    const auto powers = MeasureSlotPowersDbm(bench, handle);
    if (!powers) {
        return std::nullopt;
    }
    const PhoneRfState state = phone->Rf();
    const double output = TxOutputDbm(bench.Rf().Truth(handle), SimRat::kWcdma, *held.band,
                                      state.slots.front(), state.frequencyMHz);
    return Step{powers->front() + testCase->outputCableLossDb, output};
}

}  // namespace

PerHandleStore<WcdmaNsftPhone>& WcdmaNsftPhones() {
    static auto* store = new PerHandleStore<WcdmaNsftPhone>;
    return *store;
}

PerHandleStore<WcdmaNsftInstrument>& WcdmaNsftInstruments() {
    static auto* store = new PerHandleStore<WcdmaNsftInstrument>;
    return *store;
}

bool SetWcdmaNsftCase(Bench& bench, int handle, const WcdmaNsftTestCase& testCase) {
    if (WcdmaBandOfDownlink(testCase.downlinkUarfcn) == nullptr) {
        return false;
    }
    WcdmaNsftInstruments().Update(handle, [&](WcdmaNsftInstrument& instrument) {
        instrument.testCase = testCase;
        instrument.berStarted = false;
        instrument.ilpcSegment = 0;
    });
    return SetWcdmaNsftCellPower(bench, handle, testCase.cellSearchDbm);
}

bool SetWcdmaNsftCellPower(Bench& bench, int handle, double cellDbm) {
    const auto testCase = WcdmaNsftInstruments().Get(handle).testCase;
    if (!testCase) {
        return false;
    }
    const WcdmaBand& band = *WcdmaBandOfDownlink(testCase->downlinkUarfcn);
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = true;
    generator.band = band.number;
    generator.channel = testCase->downlinkUarfcn;
    generator.frequencyMHz = *WcdmaDownlinkMHz(band.number, testCase->downlinkUarfcn);
    generator.levelDbm = cellDbm + testCase->inputCableLossDb;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return true;
}

int StartWcdmaNsft(Bench& bench, int handle, std::uint16_t downlinkUarfcn,
                   std::uint16_t uplinkUarfcn) {
    const WcdmaBand* band = WcdmaBandOfDownlink(downlinkUarfcn);
    if (band == nullptr || !WcdmaUplinkMHz(band->number, uplinkUarfcn) ||
        bench.Phone(handle) == nullptr) {
        return kQuorInvalidArgument;
    }
    const auto level = MainLevelDbm(bench, handle, band->number, downlinkUarfcn);
    if (!level || !NsftLevelSyncs(handle, SimRat::kWcdma, band->number, *level)) {
        return kQuorNoDownlink;
    }
    WcdmaNsftPhones().Update(handle, [&](WcdmaNsftPhone& phone) {
        phone.band = band->number;
        phone.downlinkUarfcn = downlinkUarfcn;
        phone.uplinkUarfcn = uplinkUarfcn;
        phone.bits = 0;
        phone.errors = 0;
    });
    return kQuorOk;
}

void StopWcdmaNsft(Bench& bench, int handle) {
    WcdmaNsftPhones().Update(handle, [](WcdmaNsftPhone& phone) { phone.band.reset(); });
    SimulatedPhone* phone = bench.Phone(handle);
    if (phone != nullptr && phone->Rf().rat == SimRat::kWcdma) {
        phone->StopRf();
    }
}

bool MeasureWcdmaNsftMaxPower(Bench& bench, int handle, WcdmaNsftMaxPowerResult* result,
                              double backOffDb) {
    const auto row = KpiRowOf(SimRat::kWcdma);
    const auto high = Drive(bench, handle, true, backOffDb);
    const auto frequency = high ? MeasureFrequencyErrorHz(bench, handle) : std::nullopt;
    if (!row || !high || !frequency) {
        return false;
    }
    const int band = *WcdmaNsftPhones().Get(handle).band;
    WcdmaNsftPhones().Update(
        handle, [&](WcdmaNsftPhone& phone) { phone.trueMaxPowerDbm[band] = high->outputDbm; });
    const PhoneTruth truth = bench.Rf().Truth(handle);
    NsftTxConditions conditions;
    conditions.outputDbm = high->outputDbm;
    conditions.saturationDbm = TxChainOf(truth, SimRat::kWcdma, band).saturationDbm;
    conditions.bandwidthMHz = kChannelMHz;
    const NsftTxQuality quality = TxQualityOf(*row, conditions);
    const auto noise = [&](NoiseQuantity quantity) {
        return AveragedNoise(bench, handle, quantity, 1, CallKind::kMeasurement);
    };
    const double evmExcess =
        ExcessOverKneeDb(high->outputDbm, conditions.saturationDbm - row->evmKneeBelowSatDb);
    WcdmaNsftMaxPowerResult& r = *result;
    r.maxPowerDbm = high->measuredDbm;
    r.semPassed = 1;
    for (std::size_t k = 0; k < 4; ++k) {
        r.semMarginDb[k] =
            row->semLimitDbm[k] - (quality.semPeakDbm[k] + noise(NoiseQuantity::kPower));
        r.semPassed = r.semPassed && r.semMarginDb[k] >= 0.0;
    }
    // -10, -5, +5 and +10 MHz: the second adjacent channels lie 9 dB below the first.
    const std::size_t aclrOf[4] = {4, 0, 1, 5};
    for (std::size_t k = 0; k < 4; ++k) {
        r.aclrDb[k] = quality.aclrDb[aclrOf[k]] + noise(NoiseQuantity::kPower);
    }
    r.evmPct = std::max(0.0, quality.evmPct + noise(NoiseQuantity::kIq));
    r.frequencyErrorHz = *frequency;
    r.originOffsetDb =
        IqFiguresOf(truth, bench.Phone(handle)->Iq()).carrierLeakageDbc + noise(NoiseQuantity::kIq);
    r.pcdeDb = kPcdeDb + kPcdeDbPerDb * evmExcess + noise(NoiseQuantity::kIq);
    r.obwMHz = quality.obwMHz;
    return true;
}

std::optional<double> MeasureWcdmaNsftMinPowerDbm(Bench& bench, int handle) {
    const auto low = Drive(bench, handle, false);
    if (!low) {
        return std::nullopt;
    }
    return low->measuredDbm;
}

namespace {

// The ILPC segments whose TPC commands step down; the others step up.
bool SegmentStepsDown(char segment) {
    return segment == 'A' || segment == 'C' || segment == 'E' || segment == 'G';
}

// The gain codes a dB the phone steps by: the slope of its two highest PA mode 0 levels, or
// 32 with fewer.
double CodesPerDb(int handle, int band) {
    const auto data = WcdmaPhoneState::Instance().PaLevels(handle, band);
    const std::size_t count =
        std::min<std::size_t>(data.levelCount, QUORCalibrationLibrary::kWcdmaPaOctLevels);
    const QUORCalibrationLibrary::WcdmaPaOctLevelEntry* top[2] = {nullptr, nullptr};
    for (std::size_t i = 0; i < count; ++i) {
        const auto& level = data.levels[i];
        if (level.paMode != kHighPaMode) {
            continue;
        }
        if (top[0] == nullptr || level.prf > top[0]->prf) {
            top[1] = top[0];
            top[0] = &level;
        } else if (top[1] == nullptr || level.prf > top[1]->prf) {
            top[1] = &level;
        }
    }
    if (top[1] == nullptr || top[0]->prf == top[1]->prf) {
        return kDefaultCodesPerDb;
    }
    return (static_cast<double>(top[1]->paGain) - top[0]->paGain) / (top[0]->prf - top[1]->prf);
}

}  // namespace

std::optional<std::vector<double>> MeasureWcdmaNsftIlpc(Bench& bench, int handle, char segment) {
    const auto high = Drive(bench, handle, true);
    if (!high) {
        return std::nullopt;
    }
    const WcdmaNsftPhone held = WcdmaNsftPhones().Get(handle);
    SimulatedPhone* phone = bench.Phone(handle);
    const PhoneRfState top = phone->Rf();
    const double stepDb = held.ilpcStepCode == 2 ? 2.0 : 1.0;
    const double codesPerDb = CodesPerDb(handle, *held.band);
    const bool down = SegmentStepsDown(segment);
    const double outputLossDb = WcdmaNsftInstruments().Get(handle).testCase->outputCableLossDb;
    std::vector<double> powers;
    for (int k = 0; k < kWcdmaNsftIlpcSteps; ++k) {
        // Down segments start at the maximum, up segments end there.
        const int below = down ? k + 1 : kWcdmaNsftIlpcSteps - 1 - k;
        PhoneRfState state = top;
        state.slots.front().code += static_cast<int>(std::lround(below * stepDb * codesPerDb));
        phone->SetRf(state);
        const auto measured = MeasureSlotPowersDbm(bench, handle);
        if (!measured) {
            return std::nullopt;
        }
        powers.push_back(measured->front() + outputLossDb);
    }
    phone->SetRf(top);
    return powers;
}

std::optional<double> WcdmaNsftBerPct(Bench& bench, int handle, std::uint32_t samples) {
    const WcdmaNsftPhone held = WcdmaNsftPhones().Get(handle);
    if (!held.band) {
        return std::nullopt;
    }
    return NsftMainBitErrorPct(bench, handle, SimRat::kWcdma, *held.band,
                               MainLevelDbm(bench, handle, *held.band, held.downlinkUarfcn),
                               samples);
}

std::optional<std::int32_t> WcdmaHeldRssiReport(Bench& bench, int handle, int band, int path,
                                                int lnaMode, std::uint32_t uarfcn,
                                                double downlinkMHz, int unitsPerDb) {
    const std::optional<double> antenna =
        AntennaLevelDbm(bench, handle, SimRat::kWcdma, path, downlinkMHz);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> raw = RxRawLevelDbm(truth, SimRat::kWcdma, band, path, lnaMode,
                                                    antenna.value_or(kSilentDbm), downlinkMHz);
    if (!raw) {
        return std::nullopt;
    }
    const double level = *raw + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
    // The held loss is kept in quarter dB.
    const int offsetQuarterDb = WcdmaPhoneState::Instance().RxOffsetQuarterDb(
        handle, band, path, uarfcn, lnaMode, WcdmaTemperatureIndex(handle));
    // A level that is no number is no report: the phone's report is then not ok.
    return ReportField(std::round(unitsPerDb * level) + offsetQuarterDb * unitsPerDb / 4.0,
                       std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max());
}

std::pair<double, double> WcdmaIlpcStepBounds(
    const QUORCalibrationLibrary::WcdmaNsftIlpcLimits& limits, char segment) {
    const bool up = segment == 'B' || segment == 'F' || segment == 'H';
    if (segment >= 'D' && segment <= 'F') {
        const double* l = limits.algo1Step1Db;
        return up ? std::pair{l[2], l[0]} : std::pair{l[3], l[1]};
    }
    if (segment >= 'G') {
        const double* l = limits.algo1Step2Db;
        return up ? std::pair{l[2], l[0]} : std::pair{l[3], l[1]};
    }
    const double* l = limits.algo2Db;
    return up ? std::pair{l[3], l[0]} : std::pair{l[5], l[2]};
}

bool WcdmaIlpcPasses(const QUORCalibrationLibrary::WcdmaNsftIlpcLimits& limits, char segment,
                     const std::vector<double>& powers) {
    const auto [lower, upper] = WcdmaIlpcStepBounds(limits, segment);
    if (!(lower <= upper)) {
        return false;
    }
    for (std::size_t k = 1; k < powers.size(); ++k) {
        const double step = powers[k] - powers[k - 1];
        if (!(step >= lower && step <= upper)) {
            return false;
        }
    }
    return true;
}

namespace wcdma_nsft {

void SetFaults(int handle, const WcdmaNsftFaults& faults) {
    WcdmaNsftPhones().Update(handle, [&](WcdmaNsftPhone& phone) { phone.faults = faults; });
}

WcdmaNsftFaults Faults(int handle) {
    return WcdmaNsftPhones().Get(handle).faults;
}

}  // namespace wcdma_nsft
}  // namespace quorsim
