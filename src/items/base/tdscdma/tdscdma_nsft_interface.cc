/*
 * Loads the test plan from the CFG, unpacks the instrument's measurement record and turns each
 * case's values into report rows and one pass flag. ParseNsftConfig fills m_config, m_checks and
 * m_bandMask, and SelectBerSource reads m_config, so it must run after it.
 * ReadTdscdmaNsftMeasurement then turns the raw bytes into the struct that CheckTxResult and
 * CheckRxResult judge. These two take configuration, switches and results as arguments and share
 * only the report manager, whose properties StartCaseRows prepares for each case.
 */
#include "items/base/tdscdma/tdscdma_nsft_interface.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "foundation/common/hex_text.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/legacy_nsft_entry.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr const char kCommonSettings[] = "TDSCDMA NSFT Common Settings";
constexpr size_t kSectionSize = 64;

// The two settings that pace the BER and RSCP steps: the one counts phone queries, the other
// is a pause, each kept unsigned: a negative value would wrap to about 4e9 of either.
constexpr ConfigRow kMaxBerIterationRow{
    kCommonSettings, "Max BER Iteration",        ConfigKind::kInteger, "", 0, 2147483647.0,
    "100",           "the BER queries of a case"};
constexpr ConfigRow kRscpDelayRow{kCommonSettings,
                                  "RSCP Delay (ms)",
                                  ConfigKind::kInteger,
                                  "ms",
                                  0,
                                  2147483647.0,
                                  "250",
                                  "the pause before an RSCP read"};

// Reads the CFG keys of one section; without a CFG every key gives its default.
class CfgSection {
  public:
    // Keeps both pointers without copying, so the section string must outlive the object; in the
    // case loop it points into that iteration's name buffer.
    CfgSection(TIniFile* cfg, const char* section) : m_cfg(cfg), m_section(section) {}
    // A capital Y anywhere in the value means yes: "Y" and "YES" switch on, "y" and "1" do not.
    bool Yes(const char* key, const char* fallback) const {
        return Text(key, fallback).find('Y') != std::string::npos;
    }
    std::string Text(const char* key, const char* fallback) const {
        return m_cfg != nullptr ? m_cfg->ReadString(m_section, key, fallback) : fallback;
    }
    int32_t Integer(const char* key, int32_t fallback) const {
        return m_cfg != nullptr ? m_cfg->ReadInteger(m_section, key, fallback) : fallback;
    }
    double Float(const char* key, double fallback) const {
        return m_cfg != nullptr ? m_cfg->ReadFloat(m_section, key, fallback) : fallback;
    }

  private:
    TIniFile* m_cfg;
    const char* m_section;
};
}  // namespace

// The TD-SCDMA part gets the address of the same m_errorStatus that ParseNsftConfig later gives
// its ConfigReader, so both work on one status object.
ITdscdmaNsftInterface::ITdscdmaNsftInterface(IItemHandle* owner, uint32_t handleId,
                                             bool /*constructVirtualBases*/)
    : INsftInterface(owner, handleId), ITdscdmaInterface(owner, &m_errorStatus, false) {
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    // Printed last, so that the output shows the three settings made above.
    m_reportManager.PrintReportTypeInformation();
}

ITdscdmaNsftInterface::~ITdscdmaNsftInterface() = default;

uint32_t ITdscdmaNsftInterface::Run() {
    return RunLegacyNsftEntry(*this);
}

// Uses two ways to read the same CFG: CfgSection takes a value as it stands, while ConfigReader
// takes a ConfigRow that carries the key's range, unit and default. Without a CFG the CfgSection
// keys give their defaults and no case is enabled.
void ITdscdmaNsftInterface::ParseNsftConfig() {
    Log(m_handleId, "ITdscdmaNsftInterface::ParseNsftConfig()");
    TIniFile* cfg = m_owner->GetCfg();
    const CfgSection common(cfg, kCommonSettings);
    m_config.berFromTester = common.Yes("BER from tester", "N");
    m_config.rscpTest = common.Yes("RSCP Test", "N");
    m_config.berTest = common.Yes("BER Test", "Y");
    ConfigReader reader(cfg, m_errorStatus, 1002);
    m_config.rscpDelayMs = static_cast<uint32_t>(reader.Integer(kRscpDelayRow));
    m_config.loopBackType = static_cast<uint8_t>(common.Integer("LoopBack Type", 1));
    m_config.rmcType = static_cast<uint8_t>(common.Integer("RMC Type", 1));
    m_config.bitPattern = static_cast<uint8_t>(common.Integer("Bit Pattern", 2));
    m_config.psc = static_cast<uint16_t>(common.Integer("PSC", 0));
    m_config.ovsf = static_cast<uint16_t>(common.Integer("OVSF", 9));
    m_config.tfci = static_cast<uint16_t>(common.Integer("TFCI", 1));
    m_config.scCode = static_cast<uint32_t>(common.Integer("SC Code", 0));
    m_config.maxBerIteration = static_cast<uint32_t>(reader.Integer(kMaxBerIterationRow));
    m_config.berCount = static_cast<uint32_t>(common.Integer("BER Count", 1000));
    // Only the value 1 turns the trace on; 0, 2 or any other number leaves it off.
    m_config.temperatureTrace = common.Integer("TEMPERATURE_TRACE", 0) == 1;
    m_checks.tcp = common.Yes("TCP check", "Y");
    m_checks.tobw = common.Yes("TOBW check", "Y");
    m_checks.tsem = common.Yes("TSEM check", "Y");
    m_checks.tacl = common.Yes("TACL check", "Y");
    m_checks.twq = common.Yes("TWQ check", "Y");
    m_checks.oop = common.Yes("OOP check", "Y");
    m_checks.clp = common.Yes("CLP check", "Y");
    // Zeroed first, so an entry the parser leaves untouched counts as off. The flags decide which
    // of the three RSCP rows CheckRxResult judges.
    uint8_t lnaModes[3] = {};
    // This object serves only for its text conversion, so the list is parsed in the same way when
    // cfg is null.
    TIniFile parser;
    const std::string modes = common.Text("USE_USER_RSSI_LNA_MODE_CONFIG", "1,1,1");
    parser.StringToByteArray(modes.c_str(), lnaModes, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        m_config.useUserRssiLnaMode[i] = lnaModes[i] != 0;
    }

    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        // Sections count from 1 while the arrays count from 0: k = 0 reads "TDSCDMA NSFT Test
        // Case_1" and k = 29 reads "TDSCDMA NSFT Test Case_30".
        char name[kSectionSize] = {};
        std::snprintf(name, sizeof name, "TDSCDMA NSFT Test Case_%u", k + 1);
        // A case is enabled by the mere presence of its section. For an absent one the loop moves
        // on, and its channel, limits and levels keep what they held before, which is zero after
        // construction.
        m_config.caseEnabled[k] = cfg != nullptr && cfg->SectionExists(name);
        if (!m_config.caseEnabled[k]) {
            continue;
        }
        const CfgSection section(cfg, name);
        m_config.channel[k] = static_cast<uint16_t>(section.Integer("Channel", 10562));
        // A limit or a loss only compares or offsets, and a cell level goes to the generator
        // as a double and is compared with the phone's RSCP: any finite number.
        const auto limitRow = [&](const char* key, const char* fallback, const char* unit) {
            // Built inside the loop because each row names the section of the current case.
            return ConfigRow{name,        key,        ConfigKind::kReal, unit,
                             -kAnyFinite, kAnyFinite, fallback,          "a limit of the case"};
        };
        const auto limit = [&](const char* key, const char* fallback, const char* unit) {
            return reader.Real(limitRow(key, fallback, unit));
        };
        const auto level = [&](const char* key, const char* fallback) {
            return reader.Real(ConfigRow{name, key, ConfigKind::kReal, "dBm", -kAnyFinite,
                                         kAnyFinite, fallback, "a downlink level of the case"});
        };
        m_config.cableLoss[k] = limit("Cable Loss (dB)", "0.5", "dB");
        m_config.maxPowerAverageHigh[k] = limit("Max Power Average High (dBm)", "24.0", "dBm");
        m_config.maxPowerAverageLow[k] = limit("Max Power Average Low (dBm)", "19.0", "dBm");
        // No field keeps this value: it is read before the loop because each area's read takes it
        // as its last argument.
        const double offPower = limit("OFF Power (dBm)", "-65.0", "dBm");
        for (uint32_t area = 0; area < 3; ++area) {
            char key[kSectionSize] = {};
            // The key also counts from 1, so area 0 reads "ON/OFF Power Area1(dBm)".
            std::snprintf(key, sizeof key, "ON/OFF Power Area%u(dBm)", area + 1);
            m_config.onOffPowerArea[k][area] =
                reader.Real(limitRow(key, "-65.0", "dBm"), nullptr, offPower);
        }
        m_config.ilpcRel1Pow[k] = limit("ILPC REL1POW (dB)", "0.5", "dB");
        m_config.frequencyErrorPeak[k] = limit("Frequency Error Peak (Hz)", "195.0", "Hz");
        m_config.iqOriginOffset[k] = limit("IQ OriginOffset (dB)", "-25.0", "dB");
        m_config.aclr16[k] = limit("ACLR 1.6M (dB)", "-33.0", "dB");
        m_config.aclr32[k] = limit("ACLR 3.2M (dB)", "-43.0", "dB");
        m_config.minPowerAverageHigh[k] = limit("Min Power Average High (dBm)", "-50.0", "dBm");
        m_config.berLevel[k] = level("BER Level (dBm)", "-70.0");
        m_config.berLimit[k] = limit("BER Limit (%)", "0.1", "%");
        m_config.evmRmsMax[k] = limit("EVM RMS Max", "17.5", "");
        m_config.iqImbalance[k] = limit("IQ Imbalance", "-15.0", "");
        m_config.obwMax[k] = limit("OBW Max", "5.0", "");
        m_config.pcdeMax[k] = limit("PCDE Max", "-15.0", "");
        m_config.rscpTest1Level[k] = level("RSCP Test1 (dBm)", "-35.0");
        m_config.rscpTest2Level[k] = level("RSCP Test2 (dBm)", "-65.0");
        m_config.rscpTest3Level[k] = level("RSCP Test3 (dBm)", "-85.0");
        m_config.rscpAccuracy[k] = limit("RSCP Accuracy (dB)", "2.0", "dB");
    }
    // The band mask comes from a section of its own and is hexadecimal text: "0x01" sets bit 0,
    // band A alone, and "0x21" sets bits 0 and 5, bands A and F.
    const CfgSection bands(cfg, "TDSCDMA Common");
    m_bandMask =
        static_cast<uint16_t>(HexStringToUInt(bands.Text("TDSCDMA_BAND_CONFIG", "0x01").c_str()));
}

// Needs the parsed configuration, since berFromTester is false until then. With the run's flag
// set, "BER from tester" = N gives source 3 and Y gives 1; with the flag clear the source is 1
// either way.
void ITdscdmaNsftInterface::SelectBerSource() {
    m_berMode = 0;
    m_berSource =
        m_owner->GetStartConfig().TDSCDMA_NSFT_BER() != 0 && !m_config.berFromTester ? 3u : 1u;
}

namespace {
// Copies bytes instead of casting the pointer, because a byte array promises no alignment for a
// double. Nothing here checks the range: offset plus sizeof(T) * count must stay within the
// record, and T must be trivially copyable.
template <typename T>
void ReadAt(const uint8_t* record, size_t offset, T* out, size_t count = 1) {
    std::memcpy(out, record + offset, sizeof(T) * count);
}

// Fixed notation with three decimals keeps item names uniform: 1.2 becomes "1.200".
std::string Fixed3(double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Indexed together with the three-element SEM arrays of the measurement, so the order must match
// theirs.
constexpr const char* kSemRanges[3] = {"0.8-1.8", "1.8-2.4", "2.4-4.0"};
}  // namespace

// The struct is not an overlay of the record: it leaves out parts of it, so each field is copied
// from its own offset. Adding or reordering struct fields therefore doesn't move the offsets, and
// the array reference makes the compiler reject a buffer of another size.
TdscdmaNsftMeasurement ReadTdscdmaNsftMeasurement(
    const uint8_t (&record)[kTdscdmaNsftMeasurementSize]) {
    TdscdmaNsftMeasurement m{};
    ReadAt(record, 0, &m.minAveragePower);
    ReadAt(record, 8, &m.maxAveragePower);
    ReadAt(record, 16, &m.occupiedBandwidthHz);
    // A one-byte flag; the next double starts at 32, not 25, so offsets can't be derived by adding
    // up field sizes.
    ReadAt(record, 24, &m.semPass);
    ReadAt(record, 32, m.semLevel, 3);
    ReadAt(record, 56, m.semFrequencyOffsetHz, 3);
    ReadAt(record, 80, m.semMargin, 3);
    ReadAt(record, 104, m.semRangePass, 3);
    ReadAt(record, 112, m.semInChannelPower, 3);
    ReadAt(record, 144, m.aclr, 4);
    ReadAt(record, 184, &m.evmRms);
    ReadAt(record, 192, &m.maxFrequencyError);
    ReadAt(record, 208, &m.pcde);
    ReadAt(record, 216, &m.lowPowerEvmRms);
    ReadAt(record, 224, &m.lowPowerMaxFrequencyError);
    ReadAt(record, 240, &m.lowPowerPcde);
    ReadAt(record, 248, &m.onOffPowerPass);
    ReadAt(record, 272, m.offPower, 3);
    ReadAt(record, 296, &m.ilpcPass);
    ReadAt(record, 392, &m.phoneBer);
    // The last field: 400 plus 8 bytes ends exactly at the record size of 408.
    ReadAt(record, 400, &m.testerBer);
    return m;
}

// Checks k before it is used as an array index, and the callers return on false without touching
// their results. The reset drops what an earlier case left behind; the properties set after it
// identify the case, with the same numbering from 1 as the CFG sections.
bool ITdscdmaNsftInterface::StartCaseRows(uint32_t k, const TdscdmaNsftConfig& config) {
    if (k >= kTdscdmaNsftCaseCount) {
        return false;
    }
    m_reportManager.ResetProperties();
    m_reportManager.SetReportSection(std::string(GetDisplayName()));
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "TDSCDMA");
    m_reportManager.SetProperty(REPORT_PROPERTY_TEST_CASE, k + 1);
    m_reportManager.SetProperty(REPORT_PROPERTY_UL_CHANNEL, config.channel[k]);
    return true;
}

// The pointers must not be null. Every enabled check runs even after a failure, because &= doesn't
// short-circuit, so the report shows all failing rows of the case. With all switches off the case
// passes.
void ITdscdmaNsftInterface::CheckTxResult(uint32_t, uint32_t k, const TdscdmaNsftConfig* config,
                                          const TdscdmaNsftMeasurement* r, const bool switches[7],
                                          TdscdmaNsftCaseResults* results) {
    if (!StartCaseRows(k, *config)) {
        return;
    }
    const TdscdmaNsftConfig& c = *config;
    ReportManager& report = m_reportManager;
    bool overall = true;
    // The positions follow the field order of TdscdmaNsftChecks; a change to one order must be
    // made in the other.
    const bool tcp = switches[0], tobw = switches[1], tsem = switches[2], tacl = switches[3],
               twq = switches[4], oop = switches[5], clp = switches[6];
    if (tcp) {
        overall &= report.CheckUpperAndReport("MinAvgPower", "dBm", r->minAveragePower,
                                              c.minPowerAverageHigh[k]);
        // Maximum power has a window, minimum power only an upper limit. With the default limits
        // of 19.0 and 24.0 dBm, a maximum of 18.5 dBm fails.
        overall &= report.CheckAndReport("MaxAvgPower", "dBm", r->maxAveragePower,
                                         c.maxPowerAverageHigh[k], c.maxPowerAverageLow[k]);
    }
    if (clp) {
        // The record's flag is nonzero for a pass, while the report takes 1 for a failure, hence
        // the inversion.
        overall &= report.ReportFailFlag("CLPC", r->ilpcPass == 0 ? 1 : 0);
    }
    if (oop) {
        overall &= report.ReportFailFlag("OnOffPowerMeasurement", r->onOffPowerPass == 0 ? 1 : 0);
        for (uint32_t j = 0; j < 3; ++j) {
            const std::string item = "OffPower" + std::to_string(j + 1);
            overall &= report.CheckUpperAndReport(item.c_str(), "dBm", r->offPower[j],
                                                  c.onOffPowerArea[k][j]);
        }
    }
    if (tobw) {
        // The record holds Hz and the limit is in MHz: 1600000 Hz is judged as 1.6.
        overall &= report.CheckUpperAndReport("OBW", "MHz", r->occupiedBandwidthHz / 1000000.0,
                                              c.obwMax[k]);
    }
    if (tsem) {
        // The record's overall SEM verdict gets no row of its own, so it can fail the case even
        // when all three range rows pass.
        if (r->semPass == 0) {
            overall = false;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            const bool pass = report.ReportFailFlag("SEM", r->semRangePass[i] == 0 ? 1 : 0);
            overall &= pass;
            // Set to 0 for the margin row only and put back to 1 below, so that later rows are
            // written with 1 again.
            report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 0);
            // With power 20, offset 1200000 Hz and level -40, range 0 gives
            // "SEM-MaskMargin(Range1:0.8-1.8-InChannelPower20.000-FreqOffset1.200MHz-Level-40.000dB)".
            const std::string item = "SEM-MaskMargin(Range" + std::to_string(i + 1) + ":" +
                                     kSemRanges[i] + "-InChannelPower" +
                                     Fixed3(r->semInChannelPower[i]) + "-FreqOffset" +
                                     Fixed3(r->semFrequencyOffsetHz[i] / 1000000.0) + "MHz-Level" +
                                     Fixed3(r->semLevel[i]) + "dB)";
            report.SetProperty(REPORT_PROPERTY_ITEM, item.c_str());
            report.SetProperty(REPORT_PROPERTY_UNIT, "dB");
            report.SetProperty(REPORT_PROPERTY_VALUE, r->semMargin[i]);
            // The margin isn't compared with a limit here; its row repeats the verdict of the
            // range flag.
            report.SetProperty(REPORT_PROPERTY_RESULT, pass);
            report.WriteReport(1);
            report.ClearItemProperties();
            report.SetProperty(REPORT_PROPERTY_RECORD_DELIVERY, 1);
        }
    }
    if (tacl) {
        const char* const names[4] = {"ACLR[-1.6MHz]", "ACLR[+1.6MHz]", "ACLR[-3.2MHz]",
                                      "ACLR[+3.2MHz]"};
        // Entries 0 and 1 are the 1.6 MHz offsets and share one limit; entries 2 and 3 are the 3.2
        // MHz offsets and share the other.
        for (uint32_t i = 0; i < 4; ++i) {
            overall &= report.CheckUpperAndReport(names[i], "dB", r->aclr[i],
                                                  i < 2 ? c.aclr16[k] : c.aclr32[k]);
        }
    }
    if (twq) {
        // One configured value gives a window around zero: 195 allows -195 to 195 Hz. The
        // low-power rows use the same limits as the others.
        const double peak = c.frequencyErrorPeak[k];
        overall &= report.CheckUpperAndReport("EVM-RMS", "%", r->evmRms, c.evmRmsMax[k]);
        overall &=
            report.CheckAndReport("MaxFrequencyError", "Hz", r->maxFrequencyError, peak, -peak);
        overall &= report.CheckUpperAndReport("PCDE", "dB", r->pcde, c.pcdeMax[k]);
        overall &=
            report.CheckUpperAndReport("LowPower-EVM-RMS", "%", r->lowPowerEvmRms, c.evmRmsMax[k]);
        overall &= report.CheckAndReport("LowPower-MaxFrequencyError", "Hz",
                                         r->lowPowerMaxFrequencyError, peak, -peak);
        overall &= report.CheckUpperAndReport("LowPower-PCDE", "dB", r->lowPowerPcde, c.pcdeMax[k]);
    }
    results->txPass[k] = overall;
}

// Switch 0 is RSCP and switch 1 is BER, though BER is judged first. A null rscpDiff skips the RSCP
// rows and leaves the verdict to BER; with nothing judged the case passes.
void ITdscdmaNsftInterface::CheckRxResult(uint32_t, uint32_t k, const TdscdmaNsftConfig* config,
                                          const TdscdmaNsftMeasurement* r, const double* rscpDiff,
                                          const bool rxSwitches[2],
                                          TdscdmaNsftCaseResults* results) {
    if (!StartCaseRows(k, *config)) {
        return;
    }
    const TdscdmaNsftConfig& c = *config;
    ReportManager& report = m_reportManager;
    bool overall = true;
    if (rxSwitches[1]) {
        const double measured = c.berFromTester ? r->testerBer : r->phoneBer;
        // A BER of -1.0 must be excluded by name, since it would otherwise pass as lower than the
        // limit. The comparison is strict: at a limit of 0.1 a measured 0.1 fails.
        const bool pass = measured < c.berLimit[k] && measured != -1.0;
        std::ostringstream item;
        // The stream's default format drops trailing zeros: a level of -70.0 gives "BER[-70]".
        item << "BER[" << c.berLevel[k] << "]";
        report.SetProperty(REPORT_PROPERTY_ITEM, item.str().c_str());
        report.SetProperty(REPORT_PROPERTY_UNIT, "%");
        report.SetProperty(REPORT_PROPERTY_VALUE, measured);
        report.SetProperty(REPORT_PROPERTY_UPPER_LIMIT, c.berLimit[k]);
        report.SetProperty(REPORT_PROPERTY_RESULT, pass);
        report.WriteReport(1);
        report.ClearItemProperties();
        overall &= pass;
    }
    if (rxSwitches[0] && rscpDiff != nullptr) {
        for (uint32_t i = 0; i < 3; ++i) {
            // A level whose flag is off gets no row and doesn't affect the verdict; the others
            // keep their number, so the rows may read TEST1 and TEST3.
            if (!c.useUserRssiLnaMode[i]) {
                continue;
            }
            const std::string item = "RSCP-TEST" + std::to_string(i + 1) + "-diff";
            // The accuracy applies in both directions: at 2.0 dB a difference of -2.5 fails.
            overall &= report.CheckAndReport(item.c_str(), "dB", rscpDiff[i], c.rscpAccuracy[k],
                                             -c.rscpAccuracy[k]);
        }
    }
    results->rxPass[k] = overall;
}

}  // namespace QUORCalibrationLibrary
