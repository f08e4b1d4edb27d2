#pragma once
// CWcdmaNsftV2Class: the WCDMA step test of phones with external LNAs. The RSSI test of a
// band with an E-LNA on either path runs at the E-LNA cell powers, and each path's gain comes
// from the gain table of the band's E-LNA case (none, diversity only, main only, both); the
// phone measures with its E-LNA RSSI command. Everything else is the step test's.

#include <cstdint>
#include <string>

#include "nsft/legacy/wcdma/wcdma_nsft_class.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaElnaCases = 4;
inline constexpr uint32_t kWcdmaElnaGainModes = 4;

class CWcdmaNsftV2Class : public CWcdmaNsftClass {
  public:
    CWcdmaNsftV2Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CWcdmaNsftV2Class"; }
    void ParseNsftConfig() override;
    void MeasureRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                     bool withRxd) override;
    void MeasureRssiTwoPort(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                            bool rxdCapable, bool mainPath, bool diversityPath) override;
    double GetLnaModeDlPower(uint32_t bandIndex, uint32_t lnaMode) const override;

    virtual void ParseNsftElnaConfig();
    // The gain of the band's E-LNA case for the gain mode on the path (0 main, 1 diversity).
    virtual double GetElnaGain(uint32_t bandIndex, uint32_t lnaMode, uint32_t path) const;
    virtual bool IsElnaBand(uint32_t bandIndex, uint32_t path) const;
    virtual void ParseNsftElnaV1Config();
    virtual void ParseNsftElnaV2Config();

  private:
    std::string Qualified(const char* method) const;
    [[noreturn]] void FailAs(int32_t code, const std::string& detail, const char* method);
    // Runs a parse; what it throws becomes 3000 under the operation's name, a status too
    // unless `passStatuses`.
    void Guarded(const char* method, bool passStatuses, void (CWcdmaNsftV2Class::*parse)());
    void ParseAll();
    void ParseElnaScheme();
    void ReadV1Keys();
    void ReadV2Keys();
    // Both paths' RSSI (dBm) of one E-LNA measurement; the two-port form reads the diversity
    // report where that form carries it.
    void ReadElnaRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode, bool twoPort,
                      const char* method, double* main, double* diversity);

    double m_elnaPowerDbm[kWcdmaNsftLnaModes] = {};
    double m_rxGainDb[kWcdmaNsftLnaModes] = {};
    double m_prxGainDb[kWcdmaElnaCases][kWcdmaElnaGainModes] = {};
    double m_drxGainDb[kWcdmaElnaCases][kWcdmaElnaGainModes] = {};
};

}  // namespace QUORCalibrationLibrary
