#pragma once
// The W-coefficient state of the 32 simulated phones and the downlink sequences each ran,
// behind quorsim/gsm_w_coef.h.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "bench/gsm/dts_sequence.h"
#include "quorsim/control.h"
#include "quorsim/gsm_w_coef.h"

namespace quorsim {

class Bench;
using gsm_w::GsmWCoefPair;
using gsm_w::WCoefPathStore;

class GsmWCoefState {
  public:
    static GsmWCoefState& Instance();
    void Reset();
    void Blank(int handle);

    gsm_w::WTruth Truth(int handle) const;
    void SetTruth(int handle, const gsm_w::WTruth& truth);
    WCoefPathStore Store(int handle) const;
    void SetStore(int handle, const WCoefPathStore& store);
    void SetPath(int handle, int path, const GsmWCoefPair (&points)[19]);

    // A measurement on (band, ARFCN) of the paths in the mask (bit 0 main, bit 1 diversity);
    // ifFlag 0 for a plain measurement, 1 or 2 for a retry of a normal or the negative-IF point.
    void Measure(Bench& bench, int handle, int band, std::uint32_t arfcn, int ifFlag,
                 unsigned int paths);
    // A downlink sequence has run: the points of the channels it measured, and its record.
    void SequenceRan(int handle, const DtsPhoneRequest& request,
                     const std::vector<DtsInstrumentStep>& steps,
                     const std::vector<DtsMeasuredChannel>& measured);
    std::vector<gsm_w::Sequence> Sequences(int handle) const;

  private:
    GsmWCoefState();
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    struct Dut {
        gsm_w::WTruth truth;
        WCoefPathStore store{};
        std::vector<gsm_w::Sequence> sequences;
    };
    static void BlankLocked(Dut& dut);
    void SetPointLocked(int handle, Dut& dut, int path, int point, std::uint32_t arfcn, bool heard);

    mutable std::mutex m_mutex;
    std::array<Dut, kHandleCount> m_duts;
};

}  // namespace quorsim
