#pragma once
// The NR non-signalling state: per phone the PUSCH it transmits, its mixed Rx session, its Rx
// antenna mask and its faults; per DUT the instrument's NR presetting, Tx measurement set-up and
// Rx downlink.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/nsft_nr.h"

namespace quorsim {

struct NrNsftOnAir {
    QUORCalibrationLibrary::NrPuschNsftRequest request{};
    double outputDbm = 0.0;  // at the antenna
    double saturationDbm = 28.0;
    double rippleDb = 0.0;
    double ripplePeriodMHz = 20.0;
    std::int16_t afcDac = 4096;
};

struct NrNsftMixRx {
    QUORCalibrationLibrary::NrMixRxV7Request request{};
    std::uint32_t goodBlocks = 0;
    std::uint32_t errorBlocks = 0;
};

// What each Rx path of a route heard of a cell and its sensitivity there, as the phone record
// keeps them for the test's check.
struct NrNsftRxTruth {
    std::optional<double> levelDbm[2];
    std::optional<double> sensitivityDbm[2];
};

struct NrNsftPhone {
    std::optional<NrNsftOnAir> tx;
    std::optional<NrNsftMixRx> mixRx;
    std::uint8_t rxAntennaMask = 3;
    NrNsftFaults faults;
    // What the phone truly sent at the antenna for each Tx step it was asked, by band, UL
    // frequency (kHz) and requested power (thousandths of a dBm): the phone record's truth.
    std::map<std::tuple<int, std::uint32_t, std::int32_t>, double> trueTxDbm;
    // The transceiver power test's true output at the antenna of each step the phone reported,
    // by the same key, and at the transceiver, whose front end differs by the Tx TAS state in
    // force, by that key and the state.
    std::map<std::tuple<int, std::uint32_t, std::int32_t>, double> tpcTrueAntennaDbm;
    std::map<std::tuple<int, std::uint32_t, std::int32_t, int>, double> tpcTrueTransceiverDbm;
    // By Rx route and the cell's downlink power (thousandths of a dBm).
    std::map<std::pair<std::uint16_t, std::int32_t>, NrNsftRxTruth> rxTruth;
};

struct NrNsftDownlink {
    int band = 0;
    std::uint32_t dlFrequencyKhz = 0;
    double powerDbm = -200.0;
};

struct NrNsftInstrument {
    std::optional<QUORCalibrationLibrary::NrTradNsftPreSetting> preSetting;
    std::optional<QUORCalibrationLibrary::NrTradNsftTxMeasure> txMeasure;
    std::optional<NrNsftDownlink> downlink;
    // The Rx ports opened for the downlink in multi-port use; while none is open the
    // single-port switch decides.
    std::optional<std::set<int>> openRxPorts;
    NrNsftInstrumentFaults faults;
};

}  // namespace quorsim
