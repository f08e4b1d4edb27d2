#pragma once
// The W-coefficient state of the 32 simulated phones and the instrument's downlink sequence
// iteration of each DUT, behind quorsim/gsm_w_coef.h.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "quorsim/control.h"
#include "quorsim/gsm_w_coef.h"

namespace quorsim {

class Bench;
using gsm_w::DtsEqList;
using gsm_w::GsmWCoefPair;
using gsm_w::RF_DTS_REQ;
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

    void StartSequence(int handle, const RF_DTS_REQ& request);
    // Nothing when no sequence was started; otherwise whether it has run, with the verdict.
    struct Poll {
        bool complete = false;
        bool allHeard = false;
    };
    std::optional<Poll> PollSequence(Bench& bench, int handle);
    std::vector<RF_DTS_REQ> Requests(int handle) const;

    void PresetIteration(int handle);
    bool SetIteration(int handle, const DtsEqList& list, unsigned int steps);
    bool StartIteration(int handle);
    void StopIteration(int handle);
    std::vector<gsm_w::Iteration> Iterations(int handle) const;

  private:
    GsmWCoefState();
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    struct Dut {
        gsm_w::WTruth truth;
        WCoefPathStore store{};
        std::vector<RF_DTS_REQ> requests;
        unsigned int pollsLeft = 0;
        bool sequenceStarted = false;
        bool sequenceDone = false;
        bool allHeard = false;
        std::vector<gsm_w::Iteration> iterations;
        bool iterating = false;
    };
    void BlankLocked(Dut& dut);
    bool HeardByIterationLocked(const Dut& dut, int band, double frequencyMHz) const;
    void MeasureLocked(Bench& bench, int handle, Dut& dut, int band, std::uint32_t arfcn,
                       int ifFlag, unsigned int paths, bool fromSequence);

    mutable std::mutex m_mutex;
    std::array<Dut, kHandleCount> m_duts;
};

}  // namespace quorsim
