#pragma once
// The GSM base tests: a real handle on the simulated bench whose target information is a
// double answering a chosen GSM/EDGE capability and calibration-sequence record, and a probe
// Tx power item that names its own keys and lets a test run its calibration step.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "items/base/driver_test_support.h"
#include "items/base/gsm/gsm_afc_interface.h"
#include "items/base/gsm/gsm_apc_interface.h"

namespace QUORCalibrationLibrary {

// The carrier of an ARFCN of a GSM band (1 GSM850 to 4 PCS1900) in MHz, from the bench's own
// channel plan, so that a test never takes a frequency from the library it checks; 0 when
// the band has the channel, else 1 with `mhz` untouched.
inline int BenchGsmCarrierMHz(uint32_t band, uint32_t arfcn, bool downlink, double* mhz) {
    const std::optional<double> carrier =
        downlink ? quorsim::gsm::DownlinkMHz(static_cast<int>(band), arfcn)
                 : quorsim::gsm::UplinkMHz(static_cast<int>(band), arfcn);
    if (!carrier) {
        return 1;
    }
    *mhz = *carrier;
    return 0;
}

// A band's C0 as a CFG text gives it in "C0 for each Bank"; -1 when the text has none.
inline int CfgGsmC0(TIniFile& cfg, uint32_t band) {
    static const char* const kKeys[] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM", "arfcn_C0_DCS",
                                        "arfcn_C0_PCS"};
    return band >= 1 && band <= 4 ? cfg.ReadInteger("C0 for each Bank", kKeys[band], -1) : -1;
}

namespace gsm_testing {

inline S_GGE_UE_CAPABILITY g_gge{};
inline S_GGE_CAL_SEQ_INFO g_calSeq{};
inline S_MMRF_UE_CAPABILITY g_mmrf{};
inline int16_t g_afcDac = 0;
// Item word 11 of the LTE capability (bit 0: the LTE co-TMS data).
inline uint32_t g_lteCoTmsWord = 0;

class FakeGsmTarget : public ITargetInformation {
  public:
    explicit FakeGsmTarget(IItemHandle&) : m_lte(std::make_unique<S_LTE_UE_CAPABILITY_RECORD>()) {}
    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override { *info = {}; }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO&) override {}
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override { *capability = g_gge; }
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override { *info = g_calSeq; }
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY*) override {}
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY*) override {}
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY*) override {}
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY*) override {}
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        m_lte->capability.calibrationItems[11] = g_lteCoTmsWord;
        return m_lte.get();
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD*) override {}
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override { *capability = g_mmrf; }
    void GetCarkitMapInfo(CarkitMapRecord*) override {}
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t, const std::vector<uint16_t>*) override {
        return {};
    }
    bool IsLabTuningSupported() override { return false; }
    int16_t GetAfcDac() override { return g_afcDac; }
    bool SetAfcDac(uint32_t dac) override {
        g_afcDac = static_cast<int16_t>(dac);
        return true;
    }

  private:
    std::unique_ptr<S_LTE_UE_CAPABILITY_RECORD> m_lte;
};

inline std::unique_ptr<ITargetInformation> BuildFakeGsmTarget(IItemHandle& handle) {
    return std::make_unique<FakeGsmTarget>(handle);
}

// A GSM Tx power item of the GMSK family's key names, for bands 1 to 4.
class ProbeApcItem : public IGsmApcInterface {
  public:
    ProbeApcItem(IItemHandle* owner, uint32_t handleId) : IGsmApcInterface(owner, handleId, true) {
        m_displayName = "GSM TX Power probe";
        UseTxPclTable(kGmskTxPclTable);
    }
    void StartCheck() override {}
    void StartCalibration() override {
        ++calibrations;
        if (calibrate) {
            calibrate(*this);
        }
    }
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    const char* GetClassName() const override { return "ProbeApcItem"; }

    int calibrations = 0;
    std::function<void(ProbeApcItem&)> calibrate;

    // The members the tests look into.
    using IGsmApcInterface::m_adaptiveCEnabled;
    using IGsmApcInterface::m_apcDelta;
    using IGsmApcInterface::m_fhcPclDacDeltaRange;
    using IGsmApcInterface::m_fhcPclDacDeltaRangeMidLevel;
    using IGsmApcInterface::m_flatnessCheckPcl;
    using IGsmApcInterface::m_flatnessRange;
    using IGsmApcInterface::m_maxPdAdc;
    using IGsmApcInterface::m_maxTempAdc;
    using IGsmApcInterface::m_minPdAdc;
    using IGsmApcInterface::m_minTempAdc;
    using IGsmApcInterface::m_recursiveTimes;
    using IGsmApcInterface::m_txpcTemperature;
    using IGsmApcInterface::m_wantedPower;
};

// A GSM AFC item that runs only the base's configuration.
class ProbeAfcItem : public IGsmAfcInterface {
  public:
    ProbeAfcItem(IItemHandle* owner, uint32_t id, bool constructVirtualBases)
        : IMmrfCalibrationInterface(owner, 0), IGsmAfcInterface(owner, id, constructVirtualBases) {}
    void StartCheck() override {}
    void StartCalibration() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    const char* GetClassName() const override { return "ProbeAfcItem"; }
};

class GsmBaseTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        g_gge = S_GGE_UE_CAPABILITY{};
        g_calSeq = S_GGE_CAL_SEQ_INFO{};
        g_mmrf = S_MMRF_UE_CAPABILITY{};
        g_afcDac = 0;
        DriverTest::SetUp();
        gsmFactory_ = std::make_unique<ScopedTargetInformationFactory>(&BuildFakeGsmTarget);
        handle_->ResetTargetInfo();
    }
    void TearDown() override {
        gsmFactory_.reset();
        DriverTest::TearDown();
    }
    // The next call of `function` on this DUT answers `result`.
    void FailNext(const char* function, int result) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.handle = Id();
        spec.result = result;
        quorsim::failures::Inject(spec);
    }
    // Writes `text` as the handle's INI file of initial values.
    void UseIni(const std::string& text) {
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("init.ini", text).c_str()));
    }
    std::unique_ptr<ProbeApcItem> MakeItem() {
        return std::make_unique<ProbeApcItem>(handle_, id_);
    }
    std::unique_ptr<ScopedTargetInformationFactory> gsmFactory_;
};

}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
