#include "bench/mmrf/lte_phone_record.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "bench/mmrf/crystal_record_section.h"
#include "bench/mmrf/lte_dpd_fac_state.h"
#include "bench/mmrf/lte_et_state.h"
#include "bench/mmrf/lte_fhc_ca_state.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/bench.h"
#include "quorsim/lte_cim3.h"
#include "quorsim/lte_dpd.h"
#include "quorsim/lte_et.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

constexpr int kLteRat = 0;
void WriteCrystal(const cal::ErfAfcSetting& setting, const PhoneTruth& truth, std::ostream& out) {
    WriteCrystalRecordSection("LTE Crystal", setting.capId, setting.initDac, setting.slopeInv,
                              truth, out);
}

void WriteRx(int handle, int band, std::ostream& out) {
    const std::optional<cal::LtePathLossBlock> block = lte_rx::StoredPathLoss(handle, band);
    if (!block) {
        return;
    }
    const int row = lte_rx::TemperatureIndex(handle);
    if (row >= static_cast<int>(cal::kLtePathLossTemperatures)) {
        return;
    }
    out << "[LTE Rx " << band << "]\n"
        << "Row = " << row << "\n";
    for (int path = 0; path < 2; ++path) {
        const std::uint16_t* frequencies =
            path == 0 ? block->mainFrequency : block->diversityFrequency;
        const cal::LtePathLossTable& table = path == 0 ? block->mainLoss : block->diversityLoss;
        for (std::size_t f = 0; f < cal::kLtePathLossFrequencies && frequencies[f] != 0; ++f) {
            out << "Frequency." << path << "." << f << " = " << frequencies[f] << "\n";
            const std::optional<MmrfRxRouteTruth> route =
                lte_rx::RxRoute(handle, band, frequencies[f]);
            for (std::size_t mode = 0; mode < cal::kLteLnaModes; ++mode) {
                out << "Loss." << path << "." << mode << "." << f << " = " << table[row][f][mode]
                    << "\n";
                if (route) {
                    out << "TrueLoss." << path << "." << mode << "." << f << " = "
                        << 32.0 * mmrf_truth::RxLossDb(*route, path, 0, static_cast<int>(mode),
                                                       frequencies[f] * 100u)
                        << "\n";
                }
            }
        }
    }
    out << "\n";
}

// Whether the phone binds the route to a band's CA group, which makes it an NCCA route.
bool IsNccaRoute(int handle, int routeId) {
    constexpr std::size_t kCaGroup = 3;
    for (const auto& [band, routes] : LteFhcCaRuns().Get(handle).routes) {
        if (routes.size() > kCaGroup && routes[kCaGroup] == routeId) {
            return true;
        }
    }
    return false;
}

// The first CA generation's NCCA route block the phone holds of an Rx route, beside the
// route's true losses at its frequencies (1/32 dB): per path, carrier and pair of LNA modes
// (PCC, SCC; 0 to 5) the carrier's own mode's loss raised by the coupling of the other's.
void WriteNccaRx(const cal::CaRouteBlock& block, int routeId, const MmrfRxRouteTruth& route,
                 std::ostream& out) {
    out << "[LTE NCCA Rx " << routeId << "]\n"
        << "Band = " << static_cast<int>(block.band) << "\n";
    for (std::size_t f = 0; f < cal::kLtePathLossFrequencies && block.dlFrequency[f] != 0; ++f) {
        const std::uint16_t frequency = block.dlFrequency[f];
        out << "Frequency." << f << " = " << frequency << "\n";
        for (int path = 0; path < 2; ++path) {
            const auto& table = path == 0 ? block.type2.mainLoss : block.type2.diversityLoss;
            for (int carrier = 0; carrier < 2; ++carrier) {
                for (int i = 0; i < static_cast<int>(cal::kLteNccaModes); ++i) {
                    for (int j = 0; j < static_cast<int>(cal::kLteNccaModes); ++j) {
                        MmrfGbgStepTruth step;
                        step.eLna = carrier == 0 ? i : j;
                        step.iLna[0] = step.iLna[1] = carrier == 0 ? j : i;
                        const std::string key = std::to_string(path) + "." +
                                                std::to_string(carrier) + "." + std::to_string(i) +
                                                "." + std::to_string(j) + "." + std::to_string(f);
                        out << "Loss." << key << " = " << table[f][carrier][i][j] << "\n"
                            << "TrueLoss." << key << " = "
                            << 32.0 * mmrf_truth::RxGbgLossDb(route, path, 0, step, carrier,
                                                              frequency * 100u)
                            << "\n";
                    }
                }
            }
        }
    }
    out << "\n";
}

// The first CA generation's route block the phone holds of an Rx route, beside the route's
// true losses at its frequencies (1/32 dB): a type-1 block per LNA mode (0 to 5), an NCCA
// route's by WriteNccaRx.
void WriteCaRx(int handle, int routeId, const MmrfRxRouteTruth& route, std::ostream& out) {
    const std::optional<cal::CaRouteBlock> block = lte_rx::StoredCaRoute(handle, routeId);
    if (!block) {
        return;
    }
    if (IsNccaRoute(handle, routeId)) {
        WriteNccaRx(*block, routeId, route, out);
        return;
    }
    out << "[LTE CA Rx " << routeId << "]\n"
        << "Band = " << static_cast<int>(block->band) << "\n";
    for (std::size_t f = 0; f < cal::kLtePathLossFrequencies && block->dlFrequency[f] != 0; ++f) {
        const std::uint16_t frequency = block->dlFrequency[f];
        out << "Frequency." << f << " = " << frequency << "\n";
        for (int path = 0; path < 2; ++path) {
            const auto& table = path == 0 ? block->type1.mainLoss : block->type1.diversityLoss;
            for (std::size_t mode = 0; mode < cal::kLteLnaModes; ++mode) {
                out << "Loss." << path << "." << mode << "." << f << " = " << table[f][mode] << "\n"
                    << "TrueLoss." << path << "." << mode << "." << f << " = "
                    << 32.0 * mmrf_truth::RxLossDb(route, path, 0, static_cast<int>(mode),
                                                   frequency * 100u)
                    << "\n";
            }
        }
    }
    out << "\n";
}

// Each PA control level of a Tx table (its PA mode, PRF in 0.1 dBm and PA gain) and what a
// tone at its PRF puts out at the route's middle frequency (toneAt gives the tone of a PA mode
// and power), then each PA mode's coupler loss beside the true one (1/32 dB).
template <typename Levels, typename ToneAt>
void WriteTpcLevels(const Levels& table, const std::int16_t* couplerLoss,
                    const MmrfTxRouteTruth& route, ToneAt toneAt, std::ostream& out) {
    const std::uint32_t middleKhz = mmrf_truth::CentreKhz(route.lowKhz, route.highKhz);
    const std::size_t levels =
        table.levelCount < cal::kLteTpcLevels ? table.levelCount : cal::kLteTpcLevels;
    std::set<int> modes;
    for (std::size_t level = 0; level < levels; ++level) {
        const int paMode = table.paMode[level];
        const double prfDbm = table.prf[level] / 10.0;
        out << "PaMode." << level << " = " << paMode << "\n"
            << "Prf." << level << " = " << prfDbm << "\n"
            << "PaGain." << level << " = " << table.paGain[level] << "\n";
        if (const std::optional<LteTone> tone = toneAt(paMode, prfDbm)) {
            out << "Output." << level << " = " << tone->outputDbm << "\n";
        }
        modes.insert(paMode);
    }
    for (const int mode : modes) {
        if (mode < 0 || mode >= kMmrfPaModes) {
            continue;
        }
        out << "Coupler." << mode << " = " << couplerLoss[mode] << "\n"
            << "TrueCoupler." << mode << " = "
            << 32.0 * mmrf_truth::CouplerDb(route, mode, middleKhz) << "\n";
    }
    out << "\n";
}

// The third CA generation's record the phone holds of a type-1 Rx route, beside the route's
// true losses at its frequencies (1/32 dB): per frequency, path, LNA mode 0 to 5 and power
// mode (0 HPM, 1 LPM; the truth's numbering, not the record's).
void WriteCaV3Rx(int handle, int routeId, const MmrfRxRouteTruth& route, std::ostream& out) {
    const std::optional<cal::LteCaV3RouteRecord> record = lte_rx::StoredCaV3Route(handle, routeId);
    if (!record) {
        return;
    }
    const cal::LteCaV3Type1Record& type1 = record->type1;
    out << "[LTE CA V3 Rx " << routeId << "]\n"
        << "Band = " << type1.band << "\n";
    for (std::size_t f = 0; f < cal::kLtePathLossFrequencies && type1.dlFrequency[f] != 0; ++f) {
        const std::uint16_t frequency = type1.dlFrequency[f];
        out << "Frequency." << f << " = " << frequency << "\n";
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < static_cast<int>(cal::kLteLnaModes); ++mode) {
                for (int power = 0; power < 2; ++power) {
                    const std::string key = std::to_string(path) + "." + std::to_string(mode) +
                                            "." + std::to_string(power) + "." + std::to_string(f);
                    out << "Loss." << key << " = "
                        << type1.loss[f][path][mode]
                                     [power == 0 ? cal::kLteCaV3Hpm : cal::kLteCaV3Lpm]
                        << "\n"
                        << "TrueLoss." << key << " = "
                        << 32.0 * mmrf_truth::RxLossDb(route, path, power, mode, frequency * 100u)
                        << "\n";
                }
            }
        }
    }
    out << "\n";
}

// The route table the phone holds of a Tx route's normal path (the route-list generations),
// its levels and coupler losses as WriteTpcLevels writes them.
void WriteCaV3Tx(int handle, int routeId, const MmrfTxRouteTruth& route, std::ostream& out) {
    const auto routeIndex = static_cast<std::uint16_t>(routeId);
    const std::optional<lte_tx::StoredRouteTable> stored =
        lte_tx::StoredTxRouteTable(handle, routeIndex, 0);
    if (!stored) {
        return;
    }
    const auto middle =
        static_cast<std::uint16_t>(mmrf_truth::CentreKhz(route.lowKhz, route.highKhz) / 100u);
    out << "[LTE Route Tx " << routeId << "]\n"
        << "Band = " << stored->table.head.band << "\n"
        << "Frequency = " << middle << "\n";
    WriteTpcLevels(
        stored->table.paControl, stored->table.compensation.couplerLoss, route,
        [&](int paMode, double prfDbm) {
            return LteRouteToneOf(handle, routeIndex, middle, paMode, prfDbm);
        },
        out);
}

// The name of a Tx signal path in the record's section names: "", "HRM " or "FILTER MODE ".
const char* PathForm(int path) {
    if (path == lte_tx::kHrmPath) {
        return "HRM ";
    }
    return path == lte_tx::kFilterModePath ? "FILTER MODE " : "";
}

void WriteTx(int handle, int band, const MmrfTxRouteTruth& route, std::ostream& out,
             int path = lte_tx::kNormalPath) {
    const std::optional<lte_tx::StoredTpc> stored =
        path == lte_tx::kNormalPath ? lte_tx::StoredTpcRecord(handle, band)
                                    : lte_tx::StoredPathTpcRecord(handle, path, band);
    if (!stored) {
        return;
    }
    const cal::LteTpcRecord& record = stored->record;
    const auto middle =
        static_cast<std::uint16_t>(mmrf_truth::CentreKhz(route.lowKhz, route.highKhz) / 100u);
    out << "[LTE " << PathForm(path) << "Tx " << band << "]\n"
        << "Frequency = " << middle << "\n";
    WriteTpcLevels(
        record, record.couplerLoss, route,
        [&](int paMode, double prfDbm) {
            return LteToneOf(handle, band, middle, paMode, prfDbm, path);
        },
        out);
}

// A comma list of what f gives for 0 .. count - 1.
template <typename Value>
std::string ListOf(int count, Value value) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(value(i));
    }
    return text;
}

// The DPD results the phone's model gives for the plain-path PA control record it holds of a
// Tx route, in the third command set's widths.
void WriteDpd(int handle, int band, int route, std::ostream& out) {
    const auto held = lte_dpd::HeldRecord(handle, route, 0);
    if (!held) {
        return;
    }
    const double sat = lte_dpd::SaturationDbm(handle, route, band);
    const auto c = [sat](double x) { return lte_dpd::CompressionAtDb(sat, x); };
    out << "[LTE DPD " << band << "]\n"
        << "Route = " << route << "\n";
    const int levels = std::min<int>(held->paControlLevel, cal::kLteDpdPaLevels);
    for (int level = 0; level < levels; ++level) {
        out << "PaGain." << level << " = "
            << held->paGain[level] - std::lround(32.0 * c(held->prf[level] / 10.0)) << "\n";
    }
    out << "TxPathCompensation = " << ListOf(cal::kLteDpdV3TxPathValues, [&](int i) {
        return std::lround(32.0 * c(sat - 16.0 + i / 16.0));
    }) << "\n";
    for (int s = 0; s < cal::kLteDpdSubbands; ++s) {
        for (int g = 0; g < cal::kLteDpdGainNumbers; ++g) {
            const auto x = [&](int k) { return sat - 12.0 + k + 0.5 * g + 0.1 * s; };
            out << "Am." << s << "." << g << " = " << ListOf(cal::kLteDpdGainPoints, [&](int k) {
                return std::lround(128.0 * std::pow(10.0, -c(x(k)) / 20.0));
            }) << "\n";
            out << "Pm." << s << "." << g << " = " << ListOf(cal::kLteDpdGainPoints, [&](int k) {
                return std::clamp<long>(std::lround(lte_dpd::kAmPmDegPerDb * c(x(k))), -128, 127);
            }) << "\n";
        }
    }
    out << "\n";
}

// A comma list of `count` values.
template <typename Value>
std::string ListOfValues(const Value* values, int count) {
    return ListOf(count, [values](int i) { return static_cast<long>(values[i]); });
}

// The first DPD command generation's results of a band's path (normal, HRM or filter mode), as
// the phone's model gives them: of the PA profile it calibrated, its APT channel, each level's PA
// gain (1/32 dB) and the Tx path compensation there; of the DPD sub-bands it calibrated, their
// frequencies, the AM and PM tables and the Tx path compensation at the first.
void WriteFirstDpd(int handle, int band, int path, std::ostream& out) {
    const char* const form = PathForm(path);
    const LteDpdFacState state = LteDpdFacStates().Get(handle);
    const auto profile = state.profiles.find({band, path});
    const auto channel = state.profileCalibratedAt.find({band, path});
    if (profile != state.profiles.end() && channel != state.profileCalibratedAt.end()) {
        cal::LteDpdPaProfileRecord answer{};
        LteDpdPaFacAnswer(handle, profile->second, channel->second, cal::kLteDpdPartSubbands,
                          &answer);
        const cal::LteDpdTxPathPart txPath = LteDpdFacTxPath(handle, band, channel->second);
        out << "[LTE DPD PA " << form << band << "]\n"
            << "AptChannel = " << channel->second << "\n"
            << "PaGain = " << ListOfValues(answer.paGain, cal::kLteDpdFacPaLevels) << "\n"
            << "TxPathCompensation = "
            << ListOfValues(txPath.txPathCompensation, cal::kLteDpdFacTxPathValues) << "\n\n";
    }
    const auto subbands = state.subbands.find({band, path});
    if (subbands == state.subbands.end() || state.dpdCalibrated.count({band, path}) == 0) {
        return;
    }
    const cal::LteDpdSubbandPart& held = subbands->second;
    auto am = std::make_unique<cal::LteDpdAmPart>();
    auto pm = std::make_unique<cal::LteDpdPmPart>();
    LteDpdFacTables(handle, band, held, am.get(), pm.get());
    const cal::LteDpdTxPathPart txPath = LteDpdFacTxPath(handle, band, held.subbandFrequency[0]);
    out << "[LTE DPD FAC " << form << band << "]\n"
        << "Subbands = " << ListOfValues(held.subbandFrequency, cal::kLteDpdFacSubbands) << "\n";
    for (int s = 0; s < cal::kLteDpdFacSubbands; ++s) {
        for (int n = 0; n < cal::kLteDpdFacGainNumbers; ++n) {
            out << "Am." << s << "." << n << " = "
                << ListOfValues(am->amGain[s][n], cal::kLteDpdFacGainPoints) << "\n"
                << "Pm." << s << "." << n << " = "
                << ListOfValues(pm->pmGain[s][n], cal::kLteDpdFacGainPoints) << "\n";
        }
    }
    out << "TxPathCompensation = "
        << ListOfValues(txPath.txPathCompensation, cal::kLteDpdFacTxPathValues) << "\n\n";
}

// The CIM3 parameters the phone holds of a band it calibrated, and the gain table its own
// calibration gives from them: per sub-band s and gain entry n the four values.
void WriteCim3(int handle, int band, std::ostream& out) {
    const std::optional<cal::LteCim3SubbandInfo> held = lte_cim3::HeldParameters(handle, band);
    if (!held || lte_cim3::StartCount(handle, band) == 0) {
        return;
    }
    out << "[LTE CIM3 " << band << "]\n"
        << "Subbands = " << ListOfValues(held->subbandFrequency, cal::kLteCim3Subbands) << "\n"
        << "MeasurementOffsets = "
        << ListOfValues(held->measurementOffset, cal::kLteCim3MeasurementOffsets) << "\n";
    for (int s = 0; s < cal::kLteCim3Subbands; ++s) {
        for (int n = 0; n < cal::kLteCim3GainEntries; ++n) {
            out << "Gain." << s << "." << n << " = " << ListOf(cal::kLteCim3GainValues, [&](int v) {
                return lte_cim3::Gain(handle, band, s, n, v);
            }) << "\n";
        }
    }
    out << "\n";
}

// The ET entries of the third command set the phone calibrated, by (route, path): the band,
// the route PA's true saturation, what the start request gave it and the tables its own ET
// calibration gives (quorsim/lte_et.h).
void WriteEtV3(int handle, std::ostream& out) {
    for (const auto& [pair, entry] : LteEtStates().Get(handle).v3) {
        const cal::LteEtV3Result answer = lte_et::V3Answer(handle, entry);
        out << "[LTE ET V3 Route " << pair.first << " Path " << pair.second << "]\n"
            << "Band = " << entry.band << "\n"
            << "SaturationDbm = " << lte_dpd::SaturationDbm(handle, entry.route, entry.band) << "\n"
            << "GainComp0 = " << ListOfValues(entry.gainComp0, cal::kLteEtSubbands) << "\n"
            << "TxGainIdx = " << ListOfValues(entry.txGainIdx, cal::kLteEtSubbands) << "\n"
            << "EtkAlgorithm = " << entry.etkAlgorithm << "\n"
            << "PoutMax = " << ListOfValues(answer.poutMax, cal::kLteEtSubbands) << "\n"
            << "GainCompDb = " << ListOfValues(answer.gainCompDb, cal::kLteEtSubbands) << "\n";
        constexpr int kPoints = sizeof answer.vinVpaLut[0] / sizeof answer.vinVpaLut[0][0];
        for (int sub = 0; sub < cal::kLteEtSubbands; ++sub) {
            out << "VinVpaLut." << sub << " = " << ListOfValues(answer.vinVpaLut[sub], kPoints)
                << "\n"
                << "VinPmLut." << sub << " = " << ListOfValues(answer.vinPmLut[sub], kPoints)
                << "\n"
                << "VinAmLut." << sub << " = " << ListOfValues(answer.vinAmLut[sub], kPoints)
                << "\n";
        }
        out << "\n";
    }
}

}  // namespace

void WriteLtePhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out) {
    SimulatedPhone* phone = Bench::Instance().Phone(handle);
    if (phone == nullptr) {
        return;
    }
    const cal::ErfAfcSetting setting = phone->LteAfcSetting();
    if (setting.initDac != 0 || setting.capId != 0 || setting.slopeInv != 0) {
        WriteCrystal(setting, truth, out);
    }
    std::set<int> rxBands;
    for (const auto& [key, route] : truth.mmrf.rx) {
        if (key.first == kLteRat) {
            rxBands.insert(route.band);
        }
    }
    for (const int band : rxBands) {
        WriteRx(handle, band, out);
    }
    for (const auto& [key, route] : truth.mmrf.rx) {
        if (key.first == kLteRat) {
            WriteCaRx(handle, key.second, route, out);
            WriteCaV3Rx(handle, key.second, route, out);
        }
    }
    std::set<int> txBands;
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first == kLteRat && txBands.insert(route.band).second) {
            WriteTx(handle, route.band, route, out);
            WriteTx(handle, route.band, route, out, lte_tx::kHrmPath);
            WriteTx(handle, route.band, route, out, lte_tx::kFilterModePath);
        }
        if (key.first == kLteRat) {
            WriteCaV3Tx(handle, key.second, route, out);
        }
    }
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first == kLteRat) {
            WriteDpd(handle, route.band, key.second, out);
        }
    }
    for (const int band : txBands) {
        WriteFirstDpd(handle, band, lte_tx::kNormalPath, out);
        WriteFirstDpd(handle, band, lte_tx::kHrmPath, out);
        WriteFirstDpd(handle, band, lte_tx::kFilterModePath, out);
        WriteCim3(handle, band, out);
    }
    WriteEtV3(handle, out);
}

}  // namespace quorsim
