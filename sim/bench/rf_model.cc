#include "bench/rf_model.h"

#include <algorithm>

#include "bench/phone_truth.h"

namespace quorsim {
namespace {

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

std::uint64_t PhoneSeedFromBench(std::uint64_t benchSeed, int handle) {
    return SplitMix64(benchSeed ^ SplitMix64(static_cast<std::uint64_t>(handle) + 1));
}

}  // namespace

double InterpolateLoss(const std::vector<LossPoint>& table, std::uint32_t frequency) {
    if (table.empty()) {
        return 0.0;
    }
    if (frequency <= table.front().frequency) {
        return table.front().lossDb;
    }
    if (frequency >= table.back().frequency) {
        return table.back().lossDb;
    }
    const auto upper = std::upper_bound(
        table.begin(), table.end(), frequency,
        [](std::uint32_t f, const LossPoint& point) { return f < point.frequency; });
    const auto lower = upper - 1;
    const double span = static_cast<double>(upper->frequency - lower->frequency);
    const double part = static_cast<double>(frequency - lower->frequency) / span;
    return lower->lossDb + (upper->lossDb - lower->lossDb) * part;
}

std::vector<LossPoint> SortedByFrequency(std::vector<LossPoint> table) {
    std::stable_sort(table.begin(), table.end(), [](const LossPoint& a, const LossPoint& b) {
        return a.frequency < b.frequency;
    });
    return table;
}

RfModel::RfModel() {
    Reset();
}

void RfModel::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    benchSeed_ = 1;
    for (int handle = 0; handle < kHandleCount; ++handle) {
        SeedPhoneLocked(handle, PhoneSeedFromBench(benchSeed_, handle));
    }
    sigma_ = NoiseSigma{};
    trueLosses_.clear();
}

void RfModel::SeedPhoneLocked(int handle, std::uint64_t seed) {
    const auto index = static_cast<std::size_t>(handle);
    phoneSeeds_[index] = seed;
    truths_[index] = truth::Seeded(seed);
    noise_[index].seed(SplitMix64(seed ^ 0x6E6F697365ULL));
}

void RfModel::SetBenchSeed(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    benchSeed_ = seed;
    for (int handle = 0; handle < kHandleCount; ++handle) {
        SeedPhoneLocked(handle, PhoneSeedFromBench(seed, handle));
    }
}

std::uint64_t RfModel::BenchSeed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return benchSeed_;
}

void RfModel::SetPhoneSeed(int handle, std::uint64_t seed) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    SeedPhoneLocked(handle, seed);
}

std::uint64_t RfModel::PhoneSeed(int handle) const {
    if (!ValidHandle(handle)) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return phoneSeeds_[static_cast<std::size_t>(handle)];
}

PhoneTruth RfModel::Truth(int handle) const {
    if (!ValidHandle(handle)) {
        return PhoneTruth{};
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return truths_[static_cast<std::size_t>(handle)];
}

void RfModel::SetTruth(int handle, const PhoneTruth& truth) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    truths_[static_cast<std::size_t>(handle)] = truth;
}

void RfModel::SetNoise(const NoiseSigma& sigma) {
    std::lock_guard<std::mutex> lock(mutex_);
    sigma_ = sigma;
}

double RfModel::Noise(int handle, NoiseQuantity quantity) {
    if (!ValidHandle(handle)) {
        return 0.0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    double sigma = 0.0;
    switch (quantity) {
        case NoiseQuantity::kPower:
            sigma = sigma_.powerDb;
            break;
        case NoiseQuantity::kFrequency:
            sigma = sigma_.frequencyHz;
            break;
        case NoiseQuantity::kRxLevel:
            sigma = sigma_.rxLevelDb;
            break;
        case NoiseQuantity::kIq:
            sigma = sigma_.iqDb;
            break;
    }
    if (!(sigma > 0.0)) {
        return 0.0;
    }
    std::normal_distribution<double> distribution(0.0, sigma);
    return distribution(noise_[static_cast<std::size_t>(handle)]);
}

void RfModel::SetTrueLoss(int handle, int port, int direction,
                          const std::vector<LossPoint>& table) {
    std::vector<LossPoint> sorted = SortedByFrequency(table);
    std::lock_guard<std::mutex> lock(mutex_);
    trueLosses_[{handle, port, direction}] = std::move(sorted);
}

double RfModel::TrueLossDb(int handle, int port, int direction, std::uint32_t frequency) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = trueLosses_.find({handle, port, direction});
    return found != trueLosses_.end() ? InterpolateLoss(found->second, frequency) : 0.0;
}

}  // namespace quorsim
