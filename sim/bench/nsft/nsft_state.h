#pragma once
// The non-signalling state of the bench: per phone its sensitivity truth where a test set it,
// its faults, the mixed Rx session it runs (request, block counters) and the traditional Tx
// step it transmits; per DUT the instrument's NSFT downlink and Tx measurement set-up.

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/nsft.h"

namespace quorsim {

struct NsftMixRxSession {
    QUORCalibrationLibrary::LteMixRxRequest request{};
    std::uint32_t goodCount = 0;
    std::uint32_t errorCount = 0;
};

struct NsftPhone {
    std::map<std::tuple<SimRat, int, int>, double> sensitivityDbm;  // (RAT, band, path)
    NsftFaults faults;
    std::optional<NsftMixRxSession> mixRx;
    std::optional<QUORCalibrationLibrary::LteTraditionalTxNsftRequest> txStep;
};

struct NsftDownlink {
    int band = 0;  // band number
    std::uint16_t dlFrequency = 0;
    double powerDbm = -200.0;
};

struct NsftInstrument {
    std::optional<NsftDownlink> downlink;
    std::optional<QUORCalibrationLibrary::LteNsftTxMeasureConfig> txMeasure;
};

class NsftState {
  public:
    static NsftState& Instance();
    void Reset();

    PerHandleStore<NsftPhone>& Phones() { return m_phones; }
    PerHandleStore<NsftInstrument>& Instruments() { return m_instruments; }

  private:
    PerHandleStore<NsftPhone> m_phones;
    PerHandleStore<NsftInstrument> m_instruments;
};

}  // namespace quorsim
