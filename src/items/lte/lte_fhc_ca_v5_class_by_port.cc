// The arrangement by car kit of CLteFhcCaV5Class ("2PortCal"): each band's Tx and Rx step
// sequences of each car kit paired into records, the records of car kit 0 first, then 1 and
// so on, each car kit's in calibration band order. A car kit without a Tx (Rx) sequence in a
// band borrows a dummy step: the band's own first step of that car kit when it has one, else
// the car kit's first step over all bands, else the first over all car kits, else the first
// row of the phone's route table.

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_ca_v5_class.h"
#include "items/lte/lte_agc_ca_v5_route_paths.h"
#include "items/lte/lte_apc_ca_v5_class.h"
#include "items/lte/lte_fhc_ca_v5_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kCarkits = kLteCaCarkits;
static_assert(kCarkits == CLteApcCaV5Class::kCarkits, "the two items group by the same car kits");
// The first of the phone's Tx route rows of the fifth generation's layout (from byte 100 of
// the CA area, {u16 band number; u16 route; ...}, band number 0 ending the table).
constexpr size_t kTxRouteRowsAt = 100;
constexpr uint8_t kNoBand = 255;

template <typename Step>
struct FirstStep {
    Step step{};
    uint8_t bandIndex = kNoBand;
    bool found = false;
};
using FirstTx = FirstStep<LteFhcCaV5TxRoute>;
using FirstRx = FirstStep<LteFhcCaV2PlanRoute>;

// A band's sequences of every car kit.
struct CarkitSequences {
    std::array<std::vector<LteTxRouteBatch>, kCarkits> tx;
    LteCaCarkitGroups rx;
};

LteFhcCaV5TxRoute TxStepOf(const LteTxRoutePair& pair) {
    return {pair.route, pair.kind, 0};
}

}  // namespace

void CLteFhcCaV5Class::ArrangeTrxCalibrationPlanByPort() {
    Log(ItemHandleId(), "CLteFhcCaV5Class::ArrangeTrxCalibrationPlanByPort()");
    m_bandSequenceV5.clear();
    const size_t txRoom = std::size(FhcCaV5BandSequence{}.txRoutes);
    // The support steps saturate at the items' 16 bits: a wrapped limit would cut sequences
    // short of what the instrument takes.
    const auto sequencesOf = [&](uint8_t band) {
        CarkitSequences sequences;
        if (m_apcCaV5 != nullptr) {
            std::vector<LteTxRouteBatch> batches[kCarkits];
            m_apcCaV5->ArrangeTxCalibraitonPlanByInstrumentLimitByPort(
                static_cast<uint16_t>(std::min<uint32_t>(m_maxTxSteps, 0xFFFFu)), band, batches,
                m_carkitMapping, false);
            for (size_t k = 0; k < kCarkits; ++k) {
                // A sequence longer than a record's room goes in several records.
                sequences.tx[k] = CutSequences(batches[k], txRoom);
            }
        }
        if (m_agcCaV5 != nullptr) {
            LteCaCarkitGroups groups;
            m_agcCaV5->ArrangeRxCalibraitonPlanByInstrumentLimitByPort(
                static_cast<uint16_t>(std::min<uint32_t>(m_maxRxSteps, 0xFFFFu)), band, groups,
                m_carkitMapping);
            for (size_t k = 0; k < kCarkits; ++k) {
                sequences.rx[k] = CutSequences(groups[k], kLteCaV5PlanRoutes);
            }
        }
        return sequences;
    };

    // Pass 1: each car kit's first steps over all bands, and the first of all car kits.
    std::array<FirstTx, kCarkits> firstTx;
    std::array<FirstRx, kCarkits> firstRx;
    FirstTx globalTx;
    FirstRx globalRx;
    for (const uint8_t band : m_calibrationBandList) {
        const CarkitSequences sequences = sequencesOf(band);
        for (size_t k = 0; k < kCarkits; ++k) {
            if (!firstTx[k].found && !sequences.tx[k].empty() && !sequences.tx[k][0].empty()) {
                firstTx[k] = {TxStepOf(sequences.tx[k][0][0]), band, true};
                if (!globalTx.found) {
                    globalTx = firstTx[k];
                }
            }
            if (!firstRx[k].found && !sequences.rx[k].empty() && !sequences.rx[k][0].empty()) {
                firstRx[k] = {sequences.rx[k][0][0], band, true};
                if (!globalRx.found) {
                    globalRx = firstRx[k];
                }
            }
        }
    }
    // A car kit without a step of its own takes the first of all car kits, else the phone's
    // first route row.
    FirstTx tableTx;
    if (CaAreaU16(kTxRouteRowsAt) != 0) {
        tableTx.step = {CaAreaU16(kTxRouteRowsAt + 2), 0, 0};
        tableTx.bandIndex = GetBandIndexByNumber(CaAreaU16(kTxRouteRowsAt));
        tableTx.found = true;
    }
    FirstRx tableRx;
    if (CaAreaU16(kLteCaV5Type1RouteRecordsAt) != 0) {
        tableRx.step = {CaAreaU16(kLteCaV5Type1RouteRecordsAt + 2), 1, 0};
        tableRx.bandIndex = GetBandIndexByNumber(CaAreaU16(kLteCaV5Type1RouteRecordsAt));
        tableRx.found = true;
    }
    for (size_t k = 0; k < kCarkits; ++k) {
        if (!firstTx[k].found) {
            firstTx[k] = globalTx.found ? globalTx : tableTx;
        }
        if (!firstRx[k].found) {
            firstRx[k] = globalRx.found ? globalRx : tableRx;
        }
        const LteFhcCaV2PlanRoute& rx = firstRx[k].step;
        Log(ItemHandleId(), "First TX route %d carkit %d for carkit %d", firstTx[k].step.route,
            m_carkitMapping.GetCarkit(firstTx[k].step.route, 0), static_cast<int>(k));
        Log(ItemHandleId(), "First RX route %d ant %d carkit [%d,%d] for carkit %d", rx.route,
            rx.carrier, m_carkitMapping.GetCarkit(rx.route, 1),
            m_carkitMapping.GetCarkit(rx.route, 2), static_cast<int>(k));
    }

    // A borrowed step must name a band the phone knows.
    const auto requireBand = [&](uint8_t bandIndex, size_t carkit, const char* side) {
        if (bandIndex == kNoBand || GetBandNumberByIndex(bandIndex) == 0xFFFF) {
            Fail(4004, "ArrangeTrxCalibrationPlanByPort",
                 std::string("DUT - Capability not supported: carkit ") + std::to_string(carkit) +
                     " has no " + side + " step to borrow");
        }
    };

    // Pass 2: the records of each car kit, band by band.
    std::array<std::vector<std::unique_ptr<FhcCaV5BandSequence>>, kCarkits> lists;
    auto scratch = std::make_unique<FhcCaV5BandSequence>();
    for (const uint8_t band : m_calibrationBandList) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        const CarkitSequences sequences = sequencesOf(band);
        const uint8_t duplex = static_cast<uint8_t>(GetDuplexModeByBandIndex(band));
        const bool rxOnly = IsRxOnlyBand(band);
        for (size_t k = 0; k < kCarkits; ++k) {
            const std::vector<LteTxRouteBatch>& tx = sequences.tx[k];
            const std::vector<LteCaV2RouteGroup>& rx = sequences.rx[k];
            const size_t nTx = tx.size();
            const size_t nRx = rx.size();
            for (size_t i = 0; i < std::max(nTx, nRx); ++i) {
                std::memset(scratch.get(), 0, sizeof(FhcCaV5BandSequence));
                FhcCaV5BandSequence& record = *scratch;
                record.bandIndex = band;
                record.driverByte = duplex;
                record.planType = FHC_PLAN_NORMAL;
                record.rxOnly = rxOnly ? 1 : 0;
                const auto addTx = [&](const LteFhcCaV5TxRoute& step) {
                    record.txRoutes[record.txRouteCount++] = step;
                };
                const auto addRx = [&](const LteFhcCaV2PlanRoute& step) {
                    record.rxRoutes[record.rxRouteCount++] = step;
                };
                if (i < nTx) {
                    for (const LteTxRoutePair& pair : tx[i]) {
                        addTx(TxStepOf(pair));
                    }
                }
                if (i < nRx) {
                    for (const LteFhcCaV2PlanRoute& step : rx[i]) {
                        addRx(step);
                    }
                }
                if (nTx == nRx) {
                    record.txCarkit = static_cast<uint8_t>(k);
                    record.rxCarkit = static_cast<uint8_t>(k);
                } else if (nRx > nTx) {
                    if (i >= nTx) {
                        record.planType = FHC_PLAN_DUMMY_TX;
                        if (nTx > 0) {
                            addTx(TxStepOf(tx[0][0]));
                        } else {
                            requireBand(firstTx[k].bandIndex, k, "Tx");
                            addTx(firstTx[k].step);
                            record.dummyBand = 1;
                            record.dummyBandIndex = firstTx[k].bandIndex;
                            record.dummyDriverByte = static_cast<uint8_t>(
                                GetDuplexModeByBandIndex(firstTx[k].bandIndex));
                        }
                    }
                    record.rxCarkit = static_cast<uint8_t>(k);
                    record.txCarkit = m_carkitMapping.GetCarkit(
                        record.txRoutes[record.txRouteCount - 1].route, 0);
                } else {
                    if (i >= nRx) {
                        record.planType = FHC_PLAN_DUMMY_RX;
                        if (nRx > 0) {
                            addRx(rx[0][0]);
                        } else {
                            requireBand(firstRx[k].bandIndex, k, "Rx");
                            addRx(firstRx[k].step);
                            record.dummyBand = 1;
                            record.dummyBandIndex = band;
                            record.dummyDriverByte = duplex;
                            record.bandIndex = firstRx[k].bandIndex;
                            record.driverByte = static_cast<uint8_t>(
                                GetDuplexModeByBandIndex(firstRx[k].bandIndex));
                        }
                    }
                    record.txCarkit = static_cast<uint8_t>(k);
                    const LteFhcCaV2PlanRoute& last = record.rxRoutes[record.rxRouteCount - 1];
                    record.rxCarkit =
                        m_carkitMapping.GetCarkit(last.route, last.carrier == 0 ? 1 : 2);
                }
                lists[k].push_back(std::make_unique<FhcCaV5BandSequence>(record));
            }
        }
    }
    for (auto& list : lists) {
        for (auto& record : list) {
            m_bandSequenceV5.push_back(std::move(record));
        }
    }
}

}  // namespace QUORCalibrationLibrary
