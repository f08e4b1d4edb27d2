#include "nsft/legacy/tdscdma/tdscdma_nsft_class.h"

#include <cstring>
#include <optional>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/legacy/tdscdma/quor_cal_lib_target_nsft_ctrl.h"
#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"
#include "nsft/legacy/tdscdma/tdscdma_step_test_support.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[TDSCDMA NSFT]";
constexpr const char kSettingsQuery[] = "VANTIX_TDSCDMA_GET_SpecificSettings_r";
constexpr uint8_t kNoPortYet = 39;
constexpr unsigned int kPhoneTimeoutMs = 5000;
constexpr unsigned int kApiQueryTimeoutMs = 3000;
constexpr uint32_t kStartSettleMs = 100;
constexpr uint32_t kBerQueryPauseMs = 100;
constexpr uint32_t kPhoneCountsBer = 3;

}  // namespace

CTdscdmaNsftClass::CTdscdmaNsftClass(IItemHandle* owner, uint32_t handleId)
    : ITdscdmaNsftInterface(owner, handleId, true) {
    m_startBanner = "-------------- TDSCDMA NSFT start --------------";
    m_endBanner = "--------------- TDSCDMA NSFT end ---------------";
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_reportManager.SetReportSection(kReportSection);
    m_checks = TdscdmaNsftChecks{};
}

CTdscdmaNsftClass::~CTdscdmaNsftClass() = default;

bool CTdscdmaNsftClass::ItemFlag(E_START_CONFIG_FLAG flag) const {
    return m_owner->GetStartConfig().Flag(flag);
}

void CTdscdmaNsftClass::StartTest() {
    const uint32_t id = INsftInterface::GetHandleId();
    Log(id, " ================== TDSCDMA NSFT begin ===================");
    InitTdscdmaRf(id);
    if (m_config.rscpTest) {
        Log(id, "RSCP Test Enable");
    }
    if (m_config.berTest) {
        Log(id, "BER Test Enable");
    }
    SelectBerSource();
    m_instrument = TdscdmaInstrumentName(*this);
    const TdscdmaNsftPreSetting pre =
        TdscdmaPreSetting(static_cast<uint8_t>(GetBerSource()), GetNsftBandMask());
    Calls().VANTIX_TDSCDMA_NSFT_PreSetting_r(static_cast<int>(id), &pre);

    uint8_t lastTx = kNoPortYet;
    uint8_t lastRx = kNoPortYet;
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        m_owner->CheckIfUserTerminate();
        m_results.txPass[k] = false;
        m_results.rxPass[k] = false;
        if (!m_config.caseEnabled[k]) {
            continue;
        }
        const uint8_t nvBand = GetNvBandByUarfcn(m_config.channel[k]);
        if (!IsTDANVBandSupported(id, nvBand, GetNsftBandMask())) {
            continue;
        }
        if (const uint8_t tx = GetRfPort(id, nvBand, RF_PORT_TYPE_TX); tx != lastTx) {
            SwitchAndConfigTxPort(nvBand);
            lastTx = tx;
        }
        if (const uint8_t rx = GetRfPort(id, nvBand, RF_PORT_TYPE_RX); rx != lastRx) {
            SwitchAndConfigRxPort(nvBand);
            lastRx = rx;
        }
        RunCase(k);
    }
}

void CTdscdmaNsftClass::RunCase(uint32_t k) {
    const uint32_t id = INsftInterface::GetHandleId();
    const int handle = static_cast<int>(id);
    CQUORCalLibTargetNSFTCtrl phone(id);
    Log(id, " --- Test Case_%u start ---", k + 1);
    m_reportManager.SetReportSection(kReportSection);
    m_reportManager.WriteText("%s", TdscdmaCaseLine(m_config, k).c_str());
    m_result = TdscdmaNsftResult{};

    const TdscdmaNsftTestCase testCase = TdscdmaTesterCase(m_config, k);
    Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFT (start)", m_instrument.c_str());
    Calls().VANTIX_TDSCDMA_ConfigTesterForNSFT(handle, &testCase);
    Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFT (end)", m_instrument.c_str());

    TdscdmaNsftStart start{kPhoneTimeoutMs, {}};
    TdscdmaNsftStartRequest& r = start.request;
    r.uarfcn = m_config.channel[k];
    r.field4 = 4;
    r.field8 = 3;
    r.field12 = 1;
    r.field16 = 65536;
    r.phoneCountsBer = m_config.berFromTester ? 0 : 1;
    r.field26 = 24;
    if (GetBerSource() == kPhoneCountsBer) {
        // Without the tester's settings the phone loops the pattern back.
        TdscdmaSpecificSettings settings{};
        const bool read = AnsweredCalls().VANTIX_TDSCDMA_GET_SpecificSettings_r(handle, &settings);
        r.loopback = !read || settings.nsftLoopbackOff == 0 ? 1 : 0;
    }
    TdscdmaSpecificSettings settings{};
    if (!AnsweredCalls().VANTIX_TDSCDMA_GET_SpecificSettings_r(handle, &settings)) {
        // A refused read: the line keeps the wording the field's log readers search for.
        LogError(id, "%s() %s is not yet implemented", GetClassName(), kSettingsQuery);
        m_errorStatus.SetError(5013, kSettingsQuery);
        throw m_errorStatus;
    }
    r.startOption = settings.nsftStartOption;

    phone.QueryCapabilityAndTemperature(m_config.temperatureTrace);
    Log(id, "target < start NSFT RF (start)");
    if (const int result = phone.StartOperation(&start); result != 0) {
        LogError(id, "%s() target < start NSFT RF (failed)",
                 "QUORCalibrationLibrary::CTdscdmaNsftClass::StartTest");
        m_errorStatus.SetError(4001, ErrorDetailCommand("StartOperation", result).c_str());
        throw m_errorStatus;
    }
    Log(id, "target < start NSFT RF (end)");
    Log(id, "add delay (start)");
    PauseMilliseconds(kStartSettleMs);
    Log(id, "add delay (end)");

    FetchTxTest(k);
    FetchRxTest(k);
    Calls().VANTIX_TDSCDMA_NSFT_EndTestCase_r(handle);
    // A phone left in its test mode would carry this case's carrier into the next one.
    if (const int result = phone.StopOperation(); result != 0) {
        m_errorStatus.SetError(4001, ErrorDetailCommand("StopOperation", result).c_str());
        throw m_errorStatus;
    }
}

void CTdscdmaNsftClass::FetchTxTest(uint32_t k) {
    const uint32_t id = INsftInterface::GetHandleId();
    Log(id, "QUORCalibrationLibrary::CTdscdmaNsftClass::FetchTxTest");
    if (!ItemFlag(START_FLAG_TDSCDMA_NSFT_TPC)) {
        m_results.txPass[k] = true;
        return;
    }
    const TdscdmaNsftTxInput input = TdscdmaTxInput(m_config, k);
    Log(id, "%s < VANTIX_TDSCDMA_MeasureTPCForNSFT (start)", m_instrument.c_str());
    Calls().VANTIX_TDSCDMA_MeasureTPCForNSFT(static_cast<int>(id), &input, &m_result);
    Log(id, "%s < VANTIX_TDSCDMA_MeasureTPCForNSFT (end)", m_instrument.c_str());
    std::memcpy(m_measurement, &m_result, sizeof m_measurement);
    const TdscdmaNsftMeasurement measured = ReadTdscdmaNsftMeasurement(m_measurement);
    const bool switches[7] = {m_checks.tcp, m_checks.tobw, m_checks.tsem, m_checks.tacl,
                              m_checks.twq, m_checks.oop,  m_checks.clp};
    CheckTxResult(id, k, &m_config, &measured, switches, &m_results);
}

void CTdscdmaNsftClass::FetchRxTest(uint32_t k) {
    const uint32_t id = INsftInterface::GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CTdscdmaNsftClass::FetchRxTest");
    if (!ItemFlag(START_FLAG_TDSCDMA_NSFT_BER) || (!m_config.rscpTest && !m_config.berTest)) {
        m_results.rxPass[k] = true;
        return;
    }
    bool rscpTested = false;
    bool berTested = false;
    for (double& diff : m_rscpDiff) {
        diff = 0.0;
    }
    if (m_config.rscpTest) {
        if (!AnsweredCalls().ZEB_CAL_QueryAPISupported_r(static_cast<int>(id), kApiQueryTimeoutMs,
                                                         "ZEB_NSFT_GetRscp_r")) {
            Log(id, "Query ZEB_NSFT_GetRscp_r support failed, skip RSCP");
        } else {
            rscpTested = true;
            MeasureRscp(k);
        }
    }
    if (m_config.berTest) {
        berTested = true;
        const TdscdmaNsftBerSetting setting =
            TdscdmaBerSetting(m_config.berLevel[k], m_config.berFromTester, m_config.berCount);
        Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFTBer (start)", m_instrument.c_str());
        Calls().VANTIX_TDSCDMA_ConfigTesterForNSFTBer(static_cast<int>(id), &setting);
        Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFTBer (end)", m_instrument.c_str());
        if (m_config.berFromTester) {
            Log(id, "%s < VANTIX_TDSCDMA_MeasureLBerForNSFT (start)", m_instrument.c_str());
            Calls().VANTIX_TDSCDMA_MeasureLBerForNSFT(static_cast<int>(id), &m_result);
            Log(id, " Loopback BER from tester (%.2f)", m_result.testerBerPct);
            Log(id, "%s < VANTIX_TDSCDMA_MeasureLBerForNSFT (end)", m_instrument.c_str());
        } else {
            MeasurePhoneBer(k);
        }
    }
    std::memcpy(m_measurement, &m_result, sizeof m_measurement);
    const TdscdmaNsftMeasurement measured = ReadTdscdmaNsftMeasurement(m_measurement);
    const bool rxSwitches[2] = {rscpTested, berTested};
    CheckRxResult(id, k, &m_config, &measured, m_rscpDiff, rxSwitches, &m_results);
}

void CTdscdmaNsftClass::MeasureRscp(uint32_t k) {
    const uint32_t id = INsftInterface::GetHandleId();
    const int handle = static_cast<int>(id);
    TdscdmaSpecificSettings settings{};
    if (!AnsweredCalls().VANTIX_TDSCDMA_GET_SpecificSettings_r(handle, &settings)) {
        // A refused read, logged in the same wording as the start request's.
        LogError(id, "%s() %s is not yet implemented",
                 "QUORCalibrationLibrary::CTdscdmaNsftClass::FetchRxTest", kSettingsQuery);
        m_errorStatus.SetError(5013, kSettingsQuery);
        throw m_errorStatus;
    }
    Log(id, "S_VANTIX_TDSCDMA_SPECIFIC_SETTINGS_T.PCCPCH = %i", settings.nsftPccpchDb);
    const double levels[3] = {m_config.rscpTest1Level[k], m_config.rscpTest2Level[k],
                              m_config.rscpTest3Level[k]};
    for (uint32_t level = 0; level < 3; ++level) {
        if (!m_config.useUserRssiLnaMode[level]) {
            continue;
        }
        const double downlink = levels[level] - settings.nsftPccpchDb;
        const TdscdmaNsftBerSetting setting =
            TdscdmaBerSetting(downlink, m_config.berFromTester, kTdscdmaRscpStepCount);
        Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFTBer (start)", m_instrument.c_str());
        Calls().VANTIX_TDSCDMA_ConfigTesterForNSFTBer(handle, &setting);
        Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFTBer (end)", m_instrument.c_str());
        Log(id, "RSCP Delay %i ms", static_cast<int>(m_config.rscpDelayMs));
        PauseMilliseconds(m_config.rscpDelayMs);
        short raw = 0;
        Calls()
            .WithFailureLine(id, "%s() target < NSFT RSCP Query (failed)",
                             "QUORCalibrationLibrary::CTdscdmaNsftClass::FetchRxTest")
            .ZEB_NSFT_GetRscp_r(handle, kPhoneTimeoutMs, &raw);
        const double rscp = raw * 0.25;
        m_rscpDiff[level] = rscp - levels[level];
        Log(id,
            "RSCP TEST%d, ZEB_NSFT_GetRszcp_r, rscp = %.2f (%d), Cell Power=%.2f, RSCP Diff = "
            "%.2f",
            static_cast<int>(level + 1), rscp, raw, downlink, m_rscpDiff[level]);
    }
}

void CTdscdmaNsftClass::MeasurePhoneBer(uint32_t k) {
    (void)k;
    const uint32_t id = INsftInterface::GetHandleId();
    const int handle = static_cast<int>(id);
    const CheckedCalls counters =
        Calls().WithFailureLine(id, "%s() target < start NSFT BER Query (failed)",
                                "QUORCalibrationLibrary::CTdscdmaNsftClass::FetchRxTest");
    unsigned int bits = 0;
    unsigned int errors = 0;
    counters.ZEB_NSFT_GetBitCount_r(handle, kPhoneTimeoutMs, &bits, &errors);
    TdscdmaBitCountBer ber(m_config.berCount);
    ber.SetBaseline(bits, errors);
    for (uint32_t query = 1; query <= m_config.maxBerIteration; ++query) {
        PauseMilliseconds(kBerQueryPauseMs);
        counters.ZEB_NSFT_GetBitCount_r(handle, kPhoneTimeoutMs, &bits, &errors);
        if (bits == 0) {
            Log(id, "target < BER Query return 0, so wait (%u/%u)", ber.ErrorGrowth(),
                ber.BitGrowth());
            continue;
        }
        const std::optional<double> pct = ber.Add(bits, errors);
        Log(id, "target < [%u] BER Query so far (%u/%u) :: (%u/%u)", query, ber.ErrorGrowth(),
            ber.BitGrowth(), errors, bits);
        if (pct) {
            m_result.phoneBerPct = *pct;
            Log(id, "target < BER Query finished (%u/%u)", ber.ErrorGrowth(), ber.BitGrowth());
            return;
        }
    }
    LogError(id, "target < BER Query failed after try (%u) iterations", m_config.maxBerIteration);
    m_result.phoneBerPct = kTdscdmaUnmeasuredBerPct;
}

void CTdscdmaNsftClass::StartCheck() {
    Log(INsftInterface::GetHandleId(), "CTdscdmaNsftClass::StartCheck()");
    CheckTdscdmaCases(*this, m_config, m_results, ItemFlag(START_FLAG_TDSCDMA_NSFT_TPC),
                      ItemFlag(START_FLAG_TDSCDMA_NSFT_BER));
}

}  // namespace QUORCalibrationLibrary
