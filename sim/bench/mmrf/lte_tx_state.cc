#include "bench/mmrf/lte_tx_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bench/mmrf/lte_route_lookup.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/lte_rx.h"

namespace quorsim {

using QUORCalibrationLibrary::kLteTpcLevels;
using QUORCalibrationLibrary::kLteTpcSubbands;
using QUORCalibrationLibrary::LteTpcRecord;

LteTxState& LteTxState::Instance() {
    static LteTxState* state = new LteTxState;
    return *state;
}

void LteTxState::Reset() {
    m_phones.Reset();
    m_measurements.Reset();
}

namespace {

// The sub-band entry whose frequency lies nearest the tone's; -1 without sub-bands.
int NearestSubband(const lte_tx::StoredTpc& stored, int band, std::uint16_t ulFrequency) {
    int best = -1;
    int bestDistance = 0;
    for (std::size_t k = 0; k < kLteTpcSubbands; ++k) {
        const std::uint16_t entry = stored.record.subbandFrequency[k];
        if (entry == 0) {
            break;
        }
        const int frequency =
            stored.earfcnForm ? lte_tx::UplinkFrequencyOfEarfcn(band, entry) : entry;
        const int distance = std::abs(frequency - static_cast<int>(ulFrequency));
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(k);
            bestDistance = distance;
        }
    }
    return best;
}

// The level of PA mode q whose PRF lies nearest P dBm (the lower level on a tie); -1 when the
// record has none of the mode.
int ToneLevel(const LteTpcRecord& record, int paMode, double powerDbm) {
    int best = -1;
    double bestDistance = 0.0;
    const std::size_t count = record.levelCount < kLteTpcLevels ? record.levelCount : kLteTpcLevels;
    for (std::size_t level = 0; level < count; ++level) {
        if (record.paMode[level] != paMode) {
            continue;
        }
        const double distance = std::fabs(record.prf[level] - 10.0 * powerDbm);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(level);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

namespace {

struct PointOverride {
    int level;
    std::uint16_t paGain;
};

const std::optional<lte_tx::StoredTpc>& PathRecord(const LteTxBand& band, int path) {
    return path == lte_tx::kFilterModePath ? band.filterMode
           : path == lte_tx::kHrmPath      ? band.hrm
                                           : band.stored;
}

// The tone on a route, by the record the phone holds for it (none: PA entry 0 at the nominal
// gain), with a point's level and gain in place of the record's where given.
LteTone ToneOnRoute(int handle, const MmrfTxRouteTruth& route, int band, std::uint16_t ulFrequency,
                    int paMode, double powerDbm, const std::optional<lte_tx::StoredTpc>& held,
                    const std::optional<std::array<std::uint16_t, kLteTpcLevels>>& runTimeGains,
                    const std::optional<PointOverride>& point) {
    const std::uint32_t khz = ulFrequency * 100u;
    const std::uint32_t bandwidth = route.bandwidthsKhz.empty() ? 0 : route.bandwidthsKhz.front();
    const int temperature = lte_rx::TemperatureIndex(handle);
    int level = -1;
    double storedGain = 32.0 * route.nominalPaGainDb;
    int paCompensation = 0;
    LteTone tone;
    tone.band = band;
    tone.ulFrequency = ulFrequency;
    tone.paMode = paMode;
    if (held) {
        const LteTpcRecord& record = held->record;
        level = point ? point->level : ToneLevel(record, paMode, powerDbm);
        if (point) {
            storedGain = point->paGain;
        } else if (level >= 0) {
            storedGain = runTimeGains ? (*runTimeGains)[static_cast<std::size_t>(level)]
                                      : record.paGain[level];
        }
        tone.couplerLoss = record.couplerLoss[paMode];
        const int k = NearestSubband(*held, band, ulFrequency);
        if (k >= 0 && temperature < static_cast<int>(QUORCalibrationLibrary::kLteTpcTemperatures)) {
            paCompensation = record.paCompensation[paMode][temperature][k];
            tone.detectorCompensation = record.detectorCompensation[paMode][temperature][k];
        }
    }
    if (point && !held) {
        level = point->level;
        storedGain = point->paGain;
    }
    const double gain = mmrf_truth::TxGainDb(route, level < 0 ? 0 : level, bandwidth, khz) +
                        mmrf_truth::TxTemperatureDriftDb(
                            route, PhoneTemperatureC(Bench::Instance().Rf().Truth(handle)));
    const double linear = powerDbm + gain - storedGain / 32.0 - paCompensation / 32.0;
    tone.outputDbm = mmrf_truth::CompressedTxDbm(route, linear);
    tone.detectorDb = tone.outputDbm + mmrf_truth::CouplerDb(route, paMode, khz);
    return tone;
}

std::optional<LteTone> ToneOf(int handle, int band, std::uint16_t ulFrequency, int paMode,
                              double powerDbm, const std::optional<PointOverride>& point,
                              int path = lte_tx::kNormalPath, std::uint16_t named = 0) {
    const auto route = lte_tx::TxRouteOf(handle, band, named, ulFrequency);
    if (!route || paMode < 0 || paMode >= kMmrfPaModes) {
        return std::nullopt;
    }
    const LteTxPhone phone = LteTxState::Instance().Phones().Get(handle);
    const auto found = phone.bands.find(band);
    const LteTxBand bandState = found != phone.bands.end() ? found->second : LteTxBand{};
    // A named route the phone holds a table for sends by that table; the band's run-time gains
    // belong to the band's record, not to it.
    const std::optional<lte_tx::StoredTpc> routeRecord =
        LteNamedRouteRecord(handle, band, named, path);
    const std::optional<std::array<std::uint16_t, kLteTpcLevels>> runTimeGains =
        path == lte_tx::kNormalPath && !routeRecord ? bandState.runTimeGains : std::nullopt;
    auto tone =
        ToneOnRoute(handle, *route, band, ulFrequency, paMode, powerDbm,
                    routeRecord ? routeRecord : PathRecord(bandState, path), runTimeGains, point);
    if (path == lte_tx::kFilterModePath) {
        tone.outputDbm -= route->sawPathLossDb;
    }
    tone.route = named;
    return tone;
}

// What the instrument measures of a tone through the DUT's Tx link, with the power noise.
double MeasuredThroughTxLink(int handle, const LteTone& tone) {
    Bench& bench = Bench::Instance();
    return tone.outputDbm + LinkGainDb(bench, handle, SimRat::kLte, 0, tone.ulFrequency / 10.0) +
           bench.Rf().Noise(handle, NoiseQuantity::kPower);
}

}  // namespace

std::optional<LteTone> LteToneOf(int handle, int band, std::uint16_t ulFrequency, int paMode,
                                 double powerDbm, int path) {
    return ToneOf(handle, band, ulFrequency, paMode, powerDbm, std::nullopt, path);
}

std::optional<LteTone> LteFhcToneOf(int handle, int band, std::uint16_t ulFrequency, int paMode,
                                    int level, std::uint16_t paGain, double powerDbm) {
    if (level < 0 || level >= static_cast<int>(kLteTpcLevels)) {
        return std::nullopt;
    }
    return ToneOf(handle, band, ulFrequency, paMode, powerDbm, PointOverride{level, paGain});
}

std::int16_t LteDetectorReport(const LteTone& tone) {
    const double report =
        std::round(32.0 * tone.detectorDb) - tone.couplerLoss - tone.detectorCompensation;
    return static_cast<std::int16_t>(std::fmin(std::fmax(report, -32768.0), 32767.0));
}

bool StartLteTone(int handle, int band, std::uint16_t ulFrequency, int paMode, double powerDbm,
                  int path, std::uint16_t route) {
    const auto tone =
        ToneOf(handle, band, ulFrequency, paMode, powerDbm, std::nullopt, path, route);
    if (!tone) {
        return false;
    }
    LteTxState::Instance().Phones().Update(handle, [&](LteTxPhone& phone) { phone.tone = *tone; });
    SimulatedPhone* phone = Bench::Instance().Phone(handle);
    PhoneRfState state = phone->Rf();
    state.rat = SimRat::kLte;
    state.band = band;
    state.channel = ulFrequency;
    state.frequencyMHz = ulFrequency / 10.0;
    state.transmitting = true;
    TxCommand command;
    command.targetDbm = tone->outputDbm;
    state.slots = {command};
    phone->SetRf(state);
    return true;
}

void StoreLteTxRouteTables(int handle, std::size_t count, const std::uint16_t* routes,
                           const QUORCalibrationLibrary::LteTxRouteTable* tables,
                           const QUORCalibrationLibrary::LteTxRouteTableV3* thirdFormTables,
                           bool toNvram) {
    LteTxState::Instance().Phones().Update(handle, [&](LteTxPhone& phone) {
        for (std::size_t k = 0; k < count; ++k) {
            lte_tx::StoredRouteTable stored;
            if (thirdFormTables != nullptr) {
                const QUORCalibrationLibrary::LteTxRouteTableV3& v3 = thirdFormTables[k];
                stored.table.head = v3.head;
                stored.table.paControl = v3.paControl;
                stored.table.compensation = v3.compensation;
                stored.thirdForm = true;
            } else {
                stored.table = tables[k];
            }
            stored.toNvram = toNvram;
            phone.routeTables[{routes[k], stored.table.head.pathFlags & 3}] = stored;
        }
    });
}

namespace lte_tx {

std::optional<MmrfTxRouteTruth> TxRoute(int handle, int band, std::uint16_t ulFrequency) {
    return LteRouteAt(Bench::Instance().Rf().Truth(handle).mmrf.tx, band, ulFrequency * 100u);
}

std::optional<MmrfTxRouteTruth> TxRouteOf(int handle, int band, std::uint16_t route,
                                          std::uint16_t ulFrequency) {
    if (route != 0) {
        const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
        const auto found = truth.mmrf.tx.find({0, route});
        if (found != truth.mmrf.tx.end() && found->second.band == band) {
            return found->second;
        }
    }
    return TxRoute(handle, band, ulFrequency);
}

std::optional<StoredTpc> StoredTpcRecord(int handle, int band) {
    const LteTxPhone phone = LteTxState::Instance().Phones().Get(handle);
    const auto found = phone.bands.find(band);
    if (found == phone.bands.end()) {
        return std::nullopt;
    }
    return found->second.stored;
}

std::optional<QUORCalibrationLibrary::LteTadcSetting> StoredTadc(int handle) {
    return LteTxState::Instance().Phones().Get(handle).tadc;
}

std::uint16_t UplinkFrequencyOfEarfcn(int band, std::uint32_t earfcn) {
    // The 3GPP uplink tables: lowest frequency (100 kHz) and EARFCN offset of bands 1 to 8.
    static constexpr struct {
        int low;
        int offset;
    } kUplink[] = {{19200, 18000}, {18500, 18600}, {17100, 19200}, {17100, 19950},
                   {8240, 20400},  {8300, 20650},  {25000, 20750}, {8800, 21450}};
    if (band < 1 || band > 8) {
        return 0;
    }
    const auto& row = kUplink[band - 1];
    const int frequency = row.low + static_cast<int>(earfcn) - row.offset;
    return frequency > 0 && frequency <= 65535 ? static_cast<std::uint16_t>(frequency) : 0;
}

std::optional<StoredTpc> StoredPathTpcRecord(int handle, int path, int band) {
    const LteTxPhone phone = LteTxState::Instance().Phones().Get(handle);
    const auto found = phone.bands.find(band);
    if (found == phone.bands.end()) {
        return std::nullopt;
    }
    return PathRecord(found->second, path);
}

std::optional<TxPointReading> MeasureCaTxPoint(int handle, int band, int path,
                                               std::uint16_t ulFrequency, int paMode,
                                               std::uint16_t paGain, double powerDbm) {
    const auto record = StoredPathTpcRecord(handle, path, band);
    const int level = record ? ToneLevel(record->record, paMode, powerDbm) : -1;
    if (level < 0) {
        return std::nullopt;
    }
    const auto tone =
        ToneOf(handle, band, ulFrequency, paMode, powerDbm, PointOverride{level, paGain}, path);
    if (!tone) {
        return std::nullopt;
    }
    TxPointReading reading;
    reading.report = LteDetectorReport(*tone);
    reading.measuredDbm = MeasuredThroughTxLink(handle, *tone);
    return reading;
}

StoredTpc RouteTableAsTpc(const QUORCalibrationLibrary::LteTxRouteTable& table) {
    StoredTpc stored;
    LteTpcRecord& record = stored.record;
    record.levelCount = table.paControl.levelCount;
    record.temperatureIndex = table.paControl.temperatureIndex;
    for (std::size_t level = 0; level < kLteTpcLevels; ++level) {
        record.paMode[level] = table.paControl.paMode[level];
        record.prf[level] = table.paControl.prf[level];
        record.paGain[level] = table.paControl.paGain[level];
    }
    const auto& compensation = table.compensation;
    for (std::size_t m = 0; m < QUORCalibrationLibrary::kLteTpcPaModes; ++m) {
        record.couplerLoss[m] = compensation.couplerLoss[m];
        for (std::size_t t = 0; t < QUORCalibrationLibrary::kLteTpcTemperatures; ++t) {
            for (std::size_t k = 0; k < QUORCalibrationLibrary::kLteTxRouteSubbands; ++k) {
                record.paCompensation[m][t][k] = compensation.paCompensation[m][t][k];
                record.detectorCompensation[m][t][k] = compensation.detectorCompensation[m][t][k];
            }
        }
    }
    for (std::size_t k = 0; k < QUORCalibrationLibrary::kLteTxRouteSubbands; ++k) {
        record.subbandFrequency[k] = compensation.subbandFrequency[k];
    }
    return stored;
}

std::optional<TxPointReading> MeasureCaRouteTxPoint(
    int handle, std::uint16_t route, const QUORCalibrationLibrary::LteTxRouteTable& table,
    std::uint16_t ulFrequency, int paMode, std::uint16_t paGain, double powerDbm) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({0, route});
    const StoredTpc held = RouteTableAsTpc(table);
    const int level = ToneLevel(held.record, paMode, powerDbm);
    if (found == truth.mmrf.tx.end() || level < 0 || paMode >= kMmrfPaModes) {
        return std::nullopt;
    }
    const LteTone tone = ToneOnRoute(handle, found->second, found->second.band, ulFrequency, paMode,
                                     powerDbm, held, std::nullopt, PointOverride{level, paGain});
    TxPointReading reading;
    reading.report = LteDetectorReport(tone);
    reading.measuredDbm = MeasuredThroughTxLink(handle, tone);
    return reading;
}

std::optional<StoredRouteTable> StoredTxRouteTable(int handle, std::uint16_t route, int pathKind) {
    const LteTxPhone phone = LteTxState::Instance().Phones().Get(handle);
    const auto found = phone.routeTables.find({route, pathKind});
    if (found == phone.routeTables.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<QUORCalibrationLibrary::LteHlTempDc2dcRecord> StoredHlTempDc2dc(int handle,
                                                                              std::uint16_t route,
                                                                              int pathKind) {
    const LteTxPhone phone = LteTxState::Instance().Phones().Get(handle);
    const auto found = phone.hlTempDc2dc.find({route, pathKind != 0 ? 1 : 0});
    if (found == phone.hlTempDc2dc.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<int> NsftTxPowerOffsetResets(int handle) {
    return LteTxState::Instance().Phones().Get(handle).nsftOffsetResets;
}

std::optional<std::int16_t> DetectorReport(int handle, int band, std::uint16_t ulFrequency,
                                           int paMode, double powerDbm) {
    const auto tone = LteToneOf(handle, band, ulFrequency, paMode, powerDbm);
    if (!tone) {
        return std::nullopt;
    }
    return LteDetectorReport(*tone);
}

}  // namespace lte_tx

std::optional<lte_tx::StoredTpc> LteNamedRouteRecord(int handle, int band, std::uint16_t route,
                                                     int path) {
    if (route == 0 || path != lte_tx::kNormalPath) {
        return std::nullopt;
    }
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({0, route});
    if (found == truth.mmrf.tx.end() || found->second.band != band) {
        return std::nullopt;
    }
    const std::optional<lte_tx::StoredRouteTable> stored =
        lte_tx::StoredTxRouteTable(handle, route, 0);
    if (!stored) {
        return std::nullopt;
    }
    return lte_tx::RouteTableAsTpc(stored->table);
}

std::optional<LteTone> LteRouteToneOf(int handle, std::uint16_t route, std::uint16_t ulFrequency,
                                      int paMode, double powerDbm) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({0, route});
    const std::optional<lte_tx::StoredRouteTable> stored =
        lte_tx::StoredTxRouteTable(handle, route, 0);
    if (found == truth.mmrf.tx.end() || !stored) {
        return std::nullopt;
    }
    return ToneOnRoute(handle, found->second, found->second.band, ulFrequency, paMode, powerDbm,
                       lte_tx::RouteTableAsTpc(stored->table), std::nullopt, std::nullopt);
}

}  // namespace quorsim
