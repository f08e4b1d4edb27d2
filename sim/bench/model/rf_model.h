#pragma once
// The physical model's state: each phone's truth record and seed, each DUT's link truth
// (true losses per port and direction) and the measurement noise, drawn per handle from its
// own stream so that DUTs measuring in any interleaving get the same values. A handle's
// truth and noise stream sit behind a lock of their own, so DUTs never wait for each other to
// read their phones; a truth once set is never changed in place, only replaced.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <tuple>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "quorsim/control.h"

namespace quorsim {

enum class NoiseQuantity { kPower, kFrequency, kRxLevel, kIq };

class RfModel {
  public:
    RfModel();
    void Reset();

    void SetBenchSeed(std::uint64_t seed);
    std::uint64_t BenchSeed() const;
    void SetPhoneSeed(int handle, std::uint64_t seed);
    std::uint64_t PhoneSeed(int handle) const;
    PhoneTruth Truth(int handle) const;
    // The handle's truth as it is now, without a copy: it stays as it was however the truth is
    // replaced later.
    std::shared_ptr<const PhoneTruth> SharedTruth(int handle) const;
    void SetTruth(int handle, const PhoneTruth& truth);

    void SetNoise(const NoiseSigma& sigma);
    // A normal draw of the quantity's deviation from the handle's stream; 0 when it is off.
    double Noise(int handle, NoiseQuantity quantity);
    // The noise of a reading that averages `samples` draws (their mean, so its deviation is
    // sigma / sqrt(samples)); 0 and 1 sample are one draw, more than kMaxAveragedSamples
    // average that many.
    static constexpr std::uint32_t kMaxAveragedSamples = 4096;
    double MeanNoise(int handle, NoiseQuantity quantity, std::uint32_t samples);

    void SetTrueLoss(int handle, int port, int direction, const std::vector<LossPoint>& table);
    double TrueLossDb(int handle, int port, int direction, std::uint32_t frequency) const;
    // Whether a cable joins an instrument port to the phone in a direction (0 Tx, 1 Rx main,
    // 2 Rx diversity): the bench wired it with a true loss.
    bool HasTrueLoss(int handle, int port, int direction) const;

  private:
    double SigmaLocked(NoiseQuantity quantity) const;
    void SeedPhoneLocked(int handle, std::uint64_t seed);

    // Bench-wide values: the seed, the noise sigmas and the true losses. Taken before a
    // handle's lock when both are needed.
    mutable std::mutex m_mutex;
    std::uint64_t m_benchSeed = 1;
    // Per handle: its seed, truth and noise stream.
    mutable std::array<HandleLock, kHandleCount> m_handleMutexes;
    std::array<std::uint64_t, kHandleCount> m_phoneSeeds{};
    std::array<std::shared_ptr<const PhoneTruth>, kHandleCount> m_truths;
    std::array<std::mt19937_64, kHandleCount> m_noise;
    NoiseSigma m_sigma;
    std::map<std::tuple<int, int, int>, std::vector<LossPoint>> m_trueLosses;
};

// Linear between points, the end values beyond, 0 for an empty table. Points sorted by
// frequency, as SortedByFrequency leaves them.
double InterpolateLoss(const std::vector<LossPoint>& table, std::uint32_t frequency);
std::vector<LossPoint> SortedByFrequency(std::vector<LossPoint> table);

}  // namespace quorsim
