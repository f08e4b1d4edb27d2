/*
 * Sets up the step-by-step form of the V5 LTE test: how its results are labelled, which waveform
 * it uses and how a band's Rx routes are spread over extra test cases. ParseNsftConfig builds on
 * the base parse and refuses a multi-DUT mode the test cannot work with. The waveform type settled
 * there later decides both the TDD configuration and the cell identity.
 */
#include "nsft/lte/lte_trad_nsft_v5_class.h"

#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_trad_nsft_v5_config_rows.h"
#include "nsft/lte/lte_trad_nsft_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kParseNsftConfig[] = "QUORCalibrationLibrary::CLteTradNsftV5Class::ParseNsftConfig";
// The instrument serves one command of one phone at a time: a step-by-step test cannot hold it.
constexpr unsigned int kPerCommandLock = 3;

}  // namespace

CLteTradNsftV5Class::CLteTradNsftV5Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                         bool constructVirtualBases)
    : CLteNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE Traditional NSFT V5 start --------------";
    m_endBanner = "--------------- LTE Traditional NSFT V5 end ---------------";
    m_displayName = "[LTE NSFT V5]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_reportManager.SetReportSection("[LTE NSFT V5]");
}

CLteTradNsftV5Class::~CLteTradNsftV5Class() = default;

void CLteTradNsftV5Class::Refuse(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    // The log line names ParseNsftConfig whatever the caller, so this helper suits failures of the
    // parse only.
    LogError(m_handleId, "%s() %s", kParseNsftConfig, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteTradNsftV5Class::GetInstrumentSpecificSetting() {
    Log(m_handleId, "CLteTradNsftV5Class::GetInstrumentSpecificSetting()");
    CLteNsftV5Class::GetInstrumentSpecificSetting();
}

void CLteTradNsftV5Class::TakeSpecificSettings(const LteNsftSpecificSettings& settings) {
    m_waveformType = lte_trad_nsft_v5::WaveformOfPreference(settings.waveformPreference);
    m_mergedRx = settings.broadcastSupported;
}

void CLteTradNsftV5Class::ParseNsftConfig() {
    try {
        CLteNsftV5Class::ParseNsftConfig();
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
        // The current m_waveformType, taken from the instrument's preference, is the default, so a
        // CFG without this key leaves it as it was. Reading the key before the base parse would
        // let the preference overwrite it.
        m_waveformType = static_cast<uint8_t>(
            reader.Integer(lte_trad_nsft_v5_rows::kWaveformType, nullptr, m_waveformType));
        unsigned int mode = 0;
        Calls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(m_handleId), &mode);
        // A derived class whose instrument can work under this lock overrides
        // IsPerCommandLockSupported and is let through.
        if (!IsPerCommandLockSupported() && mode == kPerCommandLock) {
            LogError(m_handleId, "%s(): Not support per-cmd lock.", kParseNsftConfig);
            Refuse(1002, ErrorDetailSectionKeywordValue("Multi Dut Setting", "TestMode", "3"));
        }
    } catch (const CQuorErrorStatus&) {
        // Refuse throws from inside this try block. Without this handler the catch-all below would
        // turn its 1002 into 3000.
        throw;
    } catch (...) {
        LogError(m_handleId,
                 "Parse LTE traditional NSFT V5 config failed, please check the config file");
        Refuse(3000, kParseNsftConfig);
    }
}

void CLteTradNsftV5Class::ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) {
    const uint8_t extra = lte_trad_nsft_v5::ExtraRxSegments(
        testCase.downlinkFrequency, m_rxRoutes.at(testCase.bandIndex).routeCount);
    // The group is raised before each copy is stored. With two extra segments and a case at group
    // 0, copies with groups 1 and 2 are added, and the caller's own case is left at group 2.
    for (uint8_t i = 0; i < extra; ++i) {
        Log(m_handleId, "CLteTradNsftV5Class::ArrangeExtraTestcase() Band %d", testCase.bandNumber);
        ++testCase.rxRouteGroup;
        m_testCases.push_back(testCase);
    }
}

uint8_t CLteTradNsftV5Class::GetTddConfig() const {
    return lte_trad_nsft_v5::TddConfig(m_waveformType);
}

uint8_t CLteTradNsftV5Class::GetCellId(uint8_t duplexMode) const {
    return lte_trad_nsft_v5::CellId(m_waveformType, duplexMode);
}

}  // namespace QUORCalibrationLibrary
