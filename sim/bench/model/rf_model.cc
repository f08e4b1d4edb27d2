/*
 * Holds the random but repeatable world behind the readings: truth record, seed and noise stream
 * per handle, and seed, noise deviations and true losses for the bench. The bench seed yields the
 * phone seeds, and a phone seed fixes both its truth and its noise stream, so the same seed brings
 * back the same values. Truth records are swapped by pointer, which lets a reader keep one without
 * holding a lock. Where both locks are held together, the bench-wide mutex is taken before the
 * handle's.
 */
#include "bench/model/rf_model.h"

#include <algorithm>

#include "bench/model/phone_truth.h"

namespace quorsim {
namespace {

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

// The handle is mixed before the XOR. With a plain XOR of handle + 1, bench seed 2 with handle 2
// and bench seed 3 with handle 1 would both give 1 and so the same phone.
std::uint64_t PhoneSeedFromBench(std::uint64_t benchSeed, int handle) {
    return SplitMix64(benchSeed ^ SplitMix64(static_cast<std::uint64_t>(handle) + 1));
}

}  // namespace

// With points 9000 at 1.0 dB and 9200 at 2.0 dB, 9050 lies a quarter of the way and gives 1.25 dB.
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
    // The end checks above ensure that a point exists on either side. The upper one is strictly
    // above the frequency and the lower one is not, so the span cannot be zero, even with
    // duplicate frequencies.
    const auto upper = std::upper_bound(
        table.begin(), table.end(), frequency,
        [](std::uint32_t f, const LossPoint& point) { return f < point.frequency; });
    const auto lower = upper - 1;
    const double span = static_cast<double>(upper->frequency - lower->frequency);
    const double part = static_cast<double>(frequency - lower->frequency) / span;
    return lower->lossDb + (upper->lossDb - lower->lossDb) * part;
}

std::vector<LossPoint> SortedByFrequency(std::vector<LossPoint> table) {
    // Stable, so points of equal frequency keep their given order; between the table's ends the
    // last of them sets the value at that frequency.
    std::stable_sort(table.begin(), table.end(), [](const LossPoint& a, const LossPoint& b) {
        return a.frequency < b.frequency;
    });
    return table;
}

RfModel::RfModel() {
    Reset();
}

// Goes back to bench seed 1 with new truths and restarted noise streams. Without loss tables each
// link has a true loss of 0 dB until set again.
void RfModel::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_benchSeed = 1;
    for (int handle = 0; handle < kHandleCount; ++handle) {
        SeedPhoneLocked(handle, PhoneSeedFromBench(m_benchSeed, handle));
    }
    m_sigma = NoiseSigma{};
    m_trueLosses.clear();
}

// The caller holds m_mutex; the handle's own lock is taken here, after the record is built, so
// readers wait only for the swap.
void RfModel::SeedPhoneLocked(int handle, std::uint64_t seed) {
    const auto index = static_cast<std::size_t>(handle);
    auto seeded = std::make_shared<const PhoneTruth>(truth::Seeded(seed));
    std::lock_guard<std::mutex> lock(m_handleMutexes[index].mutex);
    m_phoneSeeds[index] = seed;
    m_truths[index] = std::move(seeded);
    // Mixed with a constant so that the noise does not start from the very number the truth was
    // made from.
    m_noise[index].seed(SplitMix64(seed ^ 0x6E6F697365ULL));
}

void RfModel::SetBenchSeed(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_benchSeed = seed;
    // Reseeds every phone, which overwrites seeds and truths set for single handles before.
    for (int handle = 0; handle < kHandleCount; ++handle) {
        SeedPhoneLocked(handle, PhoneSeedFromBench(seed, handle));
    }
}

std::uint64_t RfModel::BenchSeed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_benchSeed;
}

void RfModel::SetPhoneSeed(int handle, std::uint64_t seed) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    SeedPhoneLocked(handle, seed);
}

std::uint64_t RfModel::PhoneSeed(int handle) const {
    if (!ValidHandle(handle)) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_handleMutexes[static_cast<std::size_t>(handle)].mutex);
    return m_phoneSeeds[static_cast<std::size_t>(handle)];
}

std::shared_ptr<const PhoneTruth> RfModel::SharedTruth(int handle) const {
    if (!ValidHandle(handle)) {
        // A shared default record stands in for a bad handle, so callers can dereference the
        // result without a null test.
        static const auto none = std::make_shared<const PhoneTruth>();
        return none;
    }
    std::lock_guard<std::mutex> lock(m_handleMutexes[static_cast<std::size_t>(handle)].mutex);
    return m_truths[static_cast<std::size_t>(handle)];
}

PhoneTruth RfModel::Truth(int handle) const {
    // Copied outside any lock.
    return *SharedTruth(handle);
}

// Replaces the truth alone: the seed and the noise stream's position stay, so PhoneSeed still
// reports the seed set before.
void RfModel::SetTruth(int handle, const PhoneTruth& truth) {
    if (!ValidHandle(handle)) {
        return;
    }
    auto replaced = std::make_shared<const PhoneTruth>(truth);
    std::lock_guard<std::mutex> lock(m_handleMutexes[static_cast<std::size_t>(handle)].mutex);
    m_truths[static_cast<std::size_t>(handle)] = std::move(replaced);
}

void RfModel::SetNoise(const NoiseSigma& sigma) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sigma = sigma;
}

double RfModel::SigmaLocked(NoiseQuantity quantity) const {
    switch (quantity) {
        case NoiseQuantity::kPower:
            return m_sigma.powerDb;
        case NoiseQuantity::kFrequency:
            return m_sigma.frequencyHz;
        case NoiseQuantity::kRxLevel:
            return m_sigma.rxLevelDb;
        case NoiseQuantity::kIq:
            return m_sigma.iqDb;
    }
    return 0.0;
}

double RfModel::Noise(int handle, NoiseQuantity quantity) {
    return MeanNoise(handle, quantity, 1);
}

double RfModel::MeanNoise(int handle, NoiseQuantity quantity, std::uint32_t samples) {
    if (!ValidHandle(handle)) {
        return 0.0;
    }
    double sigma = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sigma = SigmaLocked(quantity);
    }
    // Written as a negation so that NaN counts as off too. With noise off nothing is drawn and the
    // stream stays where it is.
    if (!(sigma > 0.0)) {
        return 0.0;
    }
    // The bench-wide lock is already released here, so DUTs drawing noise do not hold each other
    // up.
    std::lock_guard<std::mutex> lock(m_handleMutexes[static_cast<std::size_t>(handle)].mutex);
    const std::uint32_t count = std::clamp<std::uint32_t>(samples, 1, kMaxAveragedSamples);
    // Made anew per call, so a value the distribution may keep back is not carried into the next
    // reading.
    std::normal_distribution<double> distribution(0.0, sigma);
    std::mt19937_64& stream = m_noise[static_cast<std::size_t>(handle)];
    double sum = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        sum += distribution(stream);
    }
    return sum / static_cast<double>(count);
}

// Replaces the whole table for this link. Sorting here, before the lock, is what lets
// InterpolateLoss rely on the order.
void RfModel::SetTrueLoss(int handle, int port, int direction,
                          const std::vector<LossPoint>& table) {
    std::vector<LossPoint> sorted = SortedByFrequency(table);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trueLosses[{handle, port, direction}] = std::move(sorted);
}

// A link without a table and one with an empty table both give 0 dB; HasTrueLoss tells them apart.
double RfModel::TrueLossDb(int handle, int port, int direction, std::uint32_t frequency) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_trueLosses.find({handle, port, direction});
    return found != m_trueLosses.end() ? InterpolateLoss(found->second, frequency) : 0.0;
}

bool RfModel::HasTrueLoss(int handle, int port, int direction) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_trueLosses.count({handle, port, direction}) != 0;
}

}  // namespace quorsim
