#pragma once
// The seeded RF model that joins the simulated phones and the instrument. Its core is the
// signal path through an instrument port (path loss by frequency) and each phone's own gain
// errors; further phone characteristics (crystal offset against DAC or cap ID, Tx power
// against PA settings, RSSI against level, temperature ADC) extend PhoneRfTraits and get
// their own functions here.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>

#include "quorsim/control.h"

namespace quorsim {

class RfModel {
  public:
    RfModel();
    void Reset();

    void SetSeed(std::uint64_t seed);
    std::uint64_t Seed() const;
    void SetGainErrorLimitDb(double limitDb);
    void SetNoiseSigmaDb(double sigmaDb);
    void SetPortLoss(int port, const PortLoss& loss);
    void SetTraits(int handle, const PhoneRfTraits& traits);

    double PathLossDb(int port, double frequencyMHz) const;
    PhoneRfTraits Traits(int handle) const;

    // Power arriving at the instrument when the phone transmits with `txPowerDbm` set.
    double UplinkAtInstrumentDbm(int handle, double txPowerDbm, int port, double frequencyMHz);
    // Level the phone reports when the instrument sends `levelDbm`.
    double DownlinkReportedDbm(int handle, double levelDbm, int port, double frequencyMHz);

  private:
    void ReseedLocked();
    PhoneRfTraits TraitsLocked(int handle) const;
    double PathLossLocked(int port, double frequencyMHz) const;
    double NoiseLocked(int handle);

    mutable std::mutex mutex_;
    std::uint64_t seed_ = 1;
    double gainErrorLimitDb_ = 1.0;
    double noiseSigmaDb_ = 0.0;
    std::map<int, PortLoss> portLosses_;
    std::map<int, PhoneRfTraits> traitOverrides_;
    std::array<std::mt19937_64, kHandleCount> noise_;
};

}  // namespace quorsim
