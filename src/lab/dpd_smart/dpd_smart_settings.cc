#include "lab/dpd_smart/dpd_smart_settings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/ini/string_buffer_array.h"
#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_smart_config_rows.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

namespace {

using namespace dpd_smart_rows;

constexpr const char* kLteCbw[6] = {"1M4", "3M", "5M", "10M", "15M", "20M"};
constexpr uint16_t kMostCases = 256;
constexpr uint16_t kMostCcaCases = 32;

ConfigRow In(const ConfigRow& row, const std::string& section) {
    return InSection(row, section.c_str());
}

// `count` numbers of the list key; false when the text holds fewer.
bool ReadNumbers(const DpdItemContext& item, const std::string& section, const char* key,
                 double* out, size_t count) {
    ConfigReader reader(item.cfg, *item.status);
    const std::string text = reader.Raw(In(kNumberList, section), key);
    std::vector<double> values(count, 0.0);
    const int read =
        item.cfg->StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(count));
    // A short list keeps the values it gives; the rest are zero, not another setting's.
    std::copy(values.begin(), values.end(), out);
    return read >= static_cast<int>(count);
}

}  // namespace

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void FailItem(const DpdItemContext& item, int32_t code, const std::string& line) {
    LogError(item.handleId, "%s", line.c_str());
    item.status->SetError(code, line.c_str());
    throw *item.status;
}

void CheckDbErrorTexts(const DpdItemContext& item, int paErrCnt, int vpaErrCnt,
                       const char (*paTexts)[70], const char (*vpaTexts)[32], int textCount) {
    Log(item.handleId, "pa_err_cnt = %d, vpa_err_cnt = %d", paErrCnt, vpaErrCnt);
    for (int k = 0; k < paErrCnt && k < textCount; ++k) {
        Log(item.handleId, "pa_err_msg[%d]: %.70s", k, paTexts[k]);
    }
    for (int k = 0; k < vpaErrCnt && k < textCount; ++k) {
        Log(item.handleId, "vpa_err_msg[%d]: %.32s", k, vpaTexts[k]);
    }
    if (paErrCnt != 0 || vpaErrCnt != 0) {
        LogError(item.handleId, "pa_err_cnt != 0 or vpa_err_cnt != 0");
        item.status->SetError(4005, "");
        throw *item.status;
    }
}

std::vector<double> ReadDataList(const DpdItemContext& item, TIniFile& ini,
                                 const std::string& section, const std::string& key,
                                 const char* fallback, size_t limit, size_t required) {
    const std::string text = ini.ReadString(section.c_str(), key.c_str(), fallback);
    std::vector<double> values(std::max<size_t>(limit, 1), 0.0);
    const int kept = ini.StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(limit));
    values.resize(static_cast<size_t>(std::max(kept, 0)));
    if (values.size() != required) {
        FailItem(item, 2002,
                 Format("Number of %s is not equal to %d @ [%s]", key.c_str(),
                        static_cast<int>(required), section.c_str()));
    }
    return values;
}

void ReadDataDc2dc(const DpdItemContext& item, TIniFile& ini, const std::string& section,
                   const std::string& key, const char* fallback, uint8_t (&levels)[kSubBands]) {
    const std::string text = ini.ReadString(section.c_str(), key.c_str(), fallback);
    switch (ReadDc2dcLevels(text, levels)) {
        case Dc2dcRead::kTooFew:
            FailItem(item, 2002,
                     Format("Number of %s is not equal to %d @ [%s]", key.c_str(),
                            static_cast<int>(kSubBands), section.c_str()));
        case Dc2dcRead::kBadToken:
            FailItem(item, 2002,
                     Format("[%s] %s value format is error (should be like 1.0V, can't be 1.0 or "
                            "1V) or not between 0.1V ~ 5.2V",
                            section.c_str(), key.c_str()));
        case Dc2dcRead::kOk:
            break;
    }
}

std::vector<std::string> WordsOf(TIniFile& file, const std::string& text, size_t count) {
    CStringBufferArray buffers(static_cast<uint32_t>(text.size() + 1),
                               static_cast<uint32_t>(count));
    const int n = file.StringToStringArray(text.c_str(), buffers.GetBuffers(), buffers.GetSize(),
                                           static_cast<int>(count));
    std::vector<std::string> words;
    for (int i = 0; i < n; ++i) {
        words.emplace_back(buffers.GetBuffers()[i]);
    }
    return words;
}

void ReadRfKpiSettings(const DpdItemContext& item, const std::string& s,
                       const std::string& timeoutSection, bool v9, DpdRfKpiSettings* k) {
    const uint32_t id = item.handleId;
    ConfigReader reader(item.cfg, *item.status);
    const auto integer = [&](const ConfigRow& row, const char* key) {
        return reader.Integer(In(row, s), key);
    };
    k->performanceCheckSwitch = static_cast<uint32_t>(reader.Integer(In(kPerformanceCheck, s)));
    Log(id, "m_performanceCheckSwitch: %s", k->performanceCheckSwitch != 0 ? "true" : "false");
    k->startCalTimeoutMs =
        static_cast<uint32_t>(reader.Integer(In(kStartCalTimeout, timeoutSection))) * 1000u;
    k->retryCount = reader.Integer(In(kRetryCount, s));
    k->testAverageCount = static_cast<uint16_t>(integer(kU16Count, "Test_Average_Count"));
    k->spurAverageCount = static_cast<uint16_t>(integer(kU16Count, "Spur_Test_Average_Count"));
    k->spurExpectedPower = static_cast<int16_t>(integer(kI16Value, "Spur_Test_Expected_Power"));
    k->spurMixerLevelOffset =
        static_cast<int16_t>(integer(kI16Value, "Spur_Test_Mixer_Level_offset"));
    k->spurRbwKhz = static_cast<uint16_t>(integer(kU16Value, "Spur_Test_RBW(1KHz)"));
    k->spurVbwKhz = static_cast<uint16_t>(integer(kU16Value, "Spur_Test_VBW(1KHz)"));
    if (v9) {
        k->spurSweepTimeMs = static_cast<uint16_t>(integer(kU16Value, "Spur_Sweep_Time(ms)"));
    }
    k->desenseMeasCount = static_cast<uint16_t>(integer(kU16Count, "De-sense_Test_Meas_Count"));
    k->desenseReportPeriod =
        static_cast<uint16_t>(integer(kU16Count, "De-sense_Test_Report_Period"));
    k->desenseBerCriterion = reader.Real(In(kBerCriterion, s));
    k->desenseDelay =
        static_cast<uint16_t>(reader.Integer(In(kU16Count, s), "De-sense_Test_Delay", 500));
    if (v9) {
        Log(id, "m_rfKpiRetryCount = %d, testAvgCount = %d", k->retryCount, k->testAverageCount);
    }
    const auto list = [&](const std::string& key, double* out, size_t count, bool warnOnly) {
        if (ReadNumbers(item, s, key.c_str(), out, count)) {
            return;
        }
        const std::string line = Format("Cfg's [%s] (%s) value is invalid, need %d items",
                                        s.c_str(), key.c_str(), static_cast<int>(count));
        if (warnOnly) {
            LogWarning(id, "%s", line.c_str());
            return;
        }
        FailItem(item, 1002, line);
    };
    list("Spur_Test_FL_Scale", k->spurFlScale, 2, false);
    list("Spur_Test_FR_Scale", k->spurFrScale, 2, false);
    if (item.lte) {
        for (size_t b = 0; b < 6; ++b) {
            list(Format("Spur_Test_CBW_%s_FL_offset", kLteCbw[b]), k->spurFlOffset[b], 2, false);
            list(Format("Spur_Test_CBW_%s_FR_offset", kLteCbw[b]), k->spurFrOffset[b], 2, false);
        }
    }
    if (v9) {
        k->tddCurrentMeasMode =
            static_cast<uint8_t>(integer(kByteValue, "TDD Band Current Meas Mode"));
        k->tddConfig = static_cast<uint8_t>(reader.Integer(In(kByteValue, s), "TDD Config", 3));
        k->tddSfConfig =
            static_cast<uint8_t>(reader.Integer(In(kByteValue, s), "TDD SF Config", 7));
    }
    const size_t luts = v9 ? kLuts : kV8Luts;
    list("Power Tolerance(dB)", k->powerTolerance, luts, false);
    list("EUTRA Spec(dBc)", k->eutraSpec, luts, false);
    list("UTRA1 Spec(dBc)", k->utra1Spec, luts, false);
    list("UTRA2 Spec(dBc)", k->utra2Spec, luts, false);
    for (int m = 0; m < 4; ++m) {
        list(Format("SEM%d Margin Spec(dB)", m + 1), k->semMarginSpec[m], luts, false);
    }
    list("EVM Spec(%)", k->evmSpec, luts, false);
    list("Current Spec(mA)", k->currentSpec, luts, false);
    list("Spur Spec(dBm)", k->spurSpec, luts, false);
    list("De-sense Spec(dB)", k->desenseSpec, luts, v9);
}

void ReadTestCases(const DpdItemContext& item, CMmrfSmartCharUtil& util,
                   const std::string& commonSection, const TestCaseSectionName& sectionOf,
                   const DpdRfKpiSettings& settings, const char* sectionLogName,
                   std::vector<DpdTestBand>* tree, std::vector<SmartCharTestCase>* cases) {
    const uint32_t id = item.handleId;
    const auto parse = [&](const std::string& section, uint16_t number, bool cca) {
        Log(id, "%s(), Test Case: %d, CCA: %d", sectionLogName, number, cca ? 1 : 0);
        SmartCharTestCase record;
        util.ParseTestCaseFromFile(section.c_str(), number, cca, &record);
        if (item.lte && util.IsDuplexTddMode(record.band)) {
            record.tddConfig = settings.tddConfig;
            record.tddSpecialSubframe = settings.tddSfConfig;
        }
        const uint16_t index = static_cast<uint16_t>(cases->size());
        cases->push_back(record);
        AttachTestCase(item, index, number, tree, cases);
    };
    ForEachTestCaseSection(item, commonSection, sectionOf, parse);
}

void ForEachTestCaseSection(const DpdItemContext& item, const std::string& commonSection,
                            const TestCaseSectionName& sectionOf,
                            const std::function<void(const std::string&, uint16_t, bool)>& parse) {
    for (uint16_t n = 1; n <= kMostCases; ++n) {
        const std::string section = sectionOf(n, false);
        if (item.cfg->SectionExists(section.c_str())) {
            parse(section, n, false);
        }
    }
    ConfigReader reader(item.cfg, *item.status);
    if (item.lte && reader.Flag(In(kCcaEnable, commonSection))) {
        for (uint16_t n = 1; n <= kMostCcaCases; ++n) {
            const std::string section = sectionOf(n, true);
            if (item.cfg->SectionExists(section.c_str())) {
                parse(section, n, true);
            }
        }
    }
}

void AttachTestCase(const DpdItemContext& item, uint16_t index, uint16_t number,
                    std::vector<DpdTestBand>* tree, std::vector<SmartCharTestCase>* cases) {
    const SmartCharTestCase& record = (*cases)[index];
    for (DpdTestBand& band : *tree) {
        if (band.band != record.band) {
            continue;
        }
        std::optional<Attachment> full;
        const std::vector<Attachment> done =
            Attach(&band, index, record.ulBandwidth[0], record.subCases.size(), &full);
        for (const Attachment& a : done) {
            const DpdTestRoute& route = band.routes[a.route];
            (*cases)[index].ownerWord = route.bws[a.bw].segment;
            Log(item.handleId,
                "Test Case: %d => band: %d, comp_route: %d, FEBW: %d, UL_BW(MHz): %.1f", number,
                band.band, route.cid, route.bws[a.bw].segment, record.ulBandwidth[0]);
        }
        if (full) {
            FailItem(item, 1002,
                     Format("Band(%d) CID(%d) FEBW(%d) takes at most %d test cases, please "
                            "check cfg file",
                            band.band, band.routes[full->route].cid,
                            band.routes[full->route].bws[full->bw].segment,
                            static_cast<int>(kMostSlots)));
        }
    }
}

void CheckTestCases(const DpdItemContext& item, const std::vector<DpdTestBand>& tree,
                    const std::vector<SmartCharTestCase>& cases, bool currentRequired) {
    for (const DpdTestBand& band : tree) {
        bool enabled = false;
        bool current = false;
        for (const DpdTestRoute& route : band.routes) {
            for (const DpdTestBw& bw : route.bws) {
                for (const DpdTestSlot& slot : bw.slots) {
                    for (const SmartCharSubCase& step : cases[slot.testCaseIdx].subCases) {
                        enabled = enabled || step.enabled != 0;
                        current = current || (step.enabled != 0 && step.currentBitMap != 0);
                    }
                }
            }
        }
        if (!enabled) {
            FailItem(item, 1002,
                     Format("Band(%d) has no RF KPI test case, please check cfg file", band.band));
        }
        if (!current) {
            const std::string line = Format(
                "Band(%d) must enable [Current Test Bit Map], please check cfg file", band.band);
            if (currentRequired) {
                FailItem(item, 1002, line);
            }
            LogWarning(item.handleId, "%s", line.c_str());
        }
    }
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
