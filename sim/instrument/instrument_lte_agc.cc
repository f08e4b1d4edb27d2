// Instrument library stand-in: the LTE downlink cell of Rx calibration. Once set up, the cell
// is the DUT's generator at the power and DL frequency last set; the diversity cable-loss
// query answers the RXD loss the instrument library knows of the band (quorsim/lte_rx.h), or,
// by car kits, the diversity car kit's own Rx offset when the bench gives it one.

#include <cstddef>
#include <limits>

#include "bench/mmrf/lte_rx_state.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/carkit_loss_offset.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

constexpr int kRxdPortType = 2;
constexpr int kRxdDirection = 2;
// The diversity connection's place in the compensation the instrument holds for it.
constexpr std::size_t kDiversitySlot = 1;

// Applies a change to the DUT's cell, which must be set up, and sends what it now is.
template <typename Change>
int ChangeCell(int handle, const char* what, Change change) {
    Bench& bench = Bench::Instance();
    quorsim::LteCell cell = quorsim::LteRxState::Instance().Cells().Get(handle);
    if (!cell.setUp) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                       quorsim::Format("no LTE cell set up for its %s", what));
    }
    change(cell);
    quorsim::LteRxState::Instance().Cells().Set(handle, cell);
    quorsim::GeneratorState generator;
    generator.on = cell.dlFrequency != 0;
    generator.levelDbm = cell.powerDbm;
    generator.frequencyMHz = cell.dlFrequency / 10.0;
    generator.band = static_cast<int>(cell.bandIndex);
    generator.channel = cell.dlFrequency;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_LTE_AGC_PreSetting_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    quorsim::LteCell cell;
    cell.setUp = true;
    quorsim::LteRxState::Instance().Cells().Set(handleId, cell);
    Bench::Instance().InstrumentRfState().SetGenerator(handleId, quorsim::GeneratorState{});
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_AGC_ChangeCellBand_r(int handleId, unsigned int bandIndex) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("band=%u", bandIndex))) {
        return *early;
    }
    return ChangeCell(handleId, "band", [&](quorsim::LteCell& cell) {
        cell.bandIndex = bandIndex;
        cell.dlFrequency = 0;
    });
}

int VANTIX_LTE_AGC_ChangeCellPower_r(int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("power=%.3f", powerDbm))) {
        return *early;
    }
    return ChangeCell(handleId, "power", [&](quorsim::LteCell& cell) { cell.powerDbm = powerDbm; });
}

int VANTIX_LTE_AGC_ChangeDlFrequency_r(int handleId, const LteDlFrequencyRecord* record) {
    std::string fields;
    if (record != nullptr) {
        fields = quorsim::Format("dlFrequency=%u offset=%u", record->dlFrequency,
                                 record->frequencyOffset);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (record == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "null DL frequency record");
    }
    return ChangeCell(handleId, "DL frequency",
                      [&](quorsim::LteCell& cell) { cell.dlFrequency = record->dlFrequency; });
}

int VANTIX_LTE_GetRxCableLoss_r(int handleId, unsigned int band, unsigned int dlFrequency,
                                double* lossDb) {
    if (lossDb != nullptr) {
        *lossDb = std::numeric_limits<double>::quiet_NaN();  // no loss, unless answered
    }
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId, quorsim::Format("band=%u dlFrequency=%u", band, dlFrequency))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (lossDb == nullptr || band == 0) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no band or no place for the loss");
    }
    const int bandIndex = static_cast<int>(band) - 1;
    const int carkit = bench.RfPorts().BandCarkit(quorsim::SimRat::kLte, bandIndex, kRxdPortType);
    *lossDb = bench.RfPorts().BandLossDb(quorsim::SimRat::kLte, bandIndex, kRxdDirection,
                                         carkit >= 0 ? carkit : quorsim::ports::kEveryCarkit,
                                         dlFrequency, handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_GetRxCableLoss_V2_r(int handleId, unsigned int band, unsigned int dlFrequency,
                                   unsigned int mainCarkit, unsigned int diversityCarkit,
                                   double* lossDb) {
    if (lossDb != nullptr) {
        *lossDb = std::numeric_limits<double>::quiet_NaN();  // no loss, unless answered
    }
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("band=%u dlFrequency=%u mainCarkit=%u diversityCarkit=%u", band,
                            dlFrequency, mainCarkit, diversityCarkit))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (lossDb == nullptr || band == 0) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no band or no place for the loss");
    }
    // A route's diversity car kit with an Rx offset of its own: the instrument compensates the
    // main path, and the diversity path's readings lack what its car kit's cable loses beyond
    // what is compensated of it.
    if (const auto offset =
            LteCarkitRxOffsetDb(handleId, band, dlFrequency, static_cast<int>(diversityCarkit))) {
        *lossDb = *offset;
        return quorsim::kInstrumentOk;
    }
    // Otherwise the band's diversity loss, less what the instrument compensates already on a
    // diversity connection configured with its loss (nothing on a sweep that leaves it so).
    *lossDb =
        bench.RfPorts().BandLossDb(quorsim::SimRat::kLte, static_cast<int>(band) - 1, kRxdDirection,
                                   static_cast<int>(diversityCarkit), dlFrequency, handleId) -
        bench.RfPorts().ConfiguredLossDb(handleId, quorsim::SimRat::kLte, kRxdDirection,
                                         dlFrequency, kDiversitySlot);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
