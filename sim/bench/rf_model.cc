#include "bench/rf_model.h"

namespace quorsim {
namespace {

std::uint64_t SplitMix64(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// A value in [-1, 1) that depends only on the seed, the handle and which trait it is, so a
// phone's traits do not change with the order in which they are asked for.
double SignedUnit(std::uint64_t seed, int handle, std::uint64_t trait) {
    const std::uint64_t bits =
        SplitMix64(seed ^ SplitMix64(static_cast<std::uint64_t>(handle) + 1) ^ (trait << 56));
    return static_cast<double>(bits >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

enum TraitSlot : std::uint64_t { kTxGainTrait = 1, kRxGainTrait = 2, kNoiseStream = 3 };

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

}  // namespace

RfModel::RfModel() {
    ReseedLocked();
}

void RfModel::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    seed_ = 1;
    gainErrorLimitDb_ = 1.0;
    noiseSigmaDb_ = 0.0;
    portLosses_.clear();
    traitOverrides_.clear();
    ReseedLocked();
}

void RfModel::ReseedLocked() {
    for (int handle = 0; handle < kHandleCount; ++handle) {
        noise_[static_cast<std::size_t>(handle)].seed(SplitMix64(
            seed_ ^ SplitMix64(static_cast<std::uint64_t>(handle) + 1) ^ (kNoiseStream << 56)));
    }
}

void RfModel::SetSeed(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    seed_ = seed;
    ReseedLocked();
}

std::uint64_t RfModel::Seed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seed_;
}

void RfModel::SetGainErrorLimitDb(double limitDb) {
    std::lock_guard<std::mutex> lock(mutex_);
    gainErrorLimitDb_ = limitDb < 0.0 ? -limitDb : limitDb;
}

void RfModel::SetNoiseSigmaDb(double sigmaDb) {
    std::lock_guard<std::mutex> lock(mutex_);
    noiseSigmaDb_ = sigmaDb > 0.0 ? sigmaDb : 0.0;
}

void RfModel::SetPortLoss(int port, const PortLoss& loss) {
    std::lock_guard<std::mutex> lock(mutex_);
    portLosses_[port] = loss;
}

void RfModel::SetTraits(int handle, const PhoneRfTraits& traits) {
    if (!ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    traitOverrides_[handle] = traits;
}

double RfModel::PathLossLocked(int port, double frequencyMHz) const {
    const auto found = portLosses_.find(port);
    if (found == portLosses_.end()) {
        return 0.0;
    }
    return found->second.baseDb + found->second.slopeDbPerGHz * frequencyMHz / 1000.0;
}

double RfModel::PathLossDb(int port, double frequencyMHz) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return PathLossLocked(port, frequencyMHz);
}

PhoneRfTraits RfModel::TraitsLocked(int handle) const {
    const auto found = traitOverrides_.find(handle);
    if (found != traitOverrides_.end()) {
        return found->second;
    }
    PhoneRfTraits traits;
    traits.txGainErrorDb = gainErrorLimitDb_ * SignedUnit(seed_, handle, kTxGainTrait);
    traits.rxGainErrorDb = gainErrorLimitDb_ * SignedUnit(seed_, handle, kRxGainTrait);
    return traits;
}

PhoneRfTraits RfModel::Traits(int handle) const {
    if (!ValidHandle(handle)) {
        return PhoneRfTraits{};
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return TraitsLocked(handle);
}

double RfModel::NoiseLocked(int handle) {
    if (noiseSigmaDb_ == 0.0) {
        return 0.0;
    }
    std::normal_distribution<double> distribution(0.0, noiseSigmaDb_);
    return distribution(noise_[static_cast<std::size_t>(handle)]);
}

double RfModel::UplinkAtInstrumentDbm(int handle, double txPowerDbm, int port,
                                      double frequencyMHz) {
    if (!ValidHandle(handle)) {
        return txPowerDbm;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return txPowerDbm + TraitsLocked(handle).txGainErrorDb - PathLossLocked(port, frequencyMHz) +
           NoiseLocked(handle);
}

double RfModel::DownlinkReportedDbm(int handle, double levelDbm, int port, double frequencyMHz) {
    if (!ValidHandle(handle)) {
        return levelDbm;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return levelDbm - PathLossLocked(port, frequencyMHz) + TraitsLocked(handle).rxGainErrorDb +
           NoiseLocked(handle);
}

}  // namespace quorsim
