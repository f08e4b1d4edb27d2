#pragma once
// CNrFr2NsftDelegatorClass: the configuration and check engine of the NR FR2 non-signalling
// test. The test embeds one instance and calls it; it has no test flow of its own. These are
// its readers of the common check criteria, the fixed settings of a tone test case, the AIF
// mode switch and the two-polarisation printer; none of them talks to a phone or instrument.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr_fr2/nr_fr2_nsft_records.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

class CNrFr2NsftDelegatorClass {
  public:
    CNrFr2NsftDelegatorClass(IItemHandle* handle, uint32_t handleId, CQuorErrorStatus& status);
    CNrFr2NsftDelegatorClass(const CNrFr2NsftDelegatorClass&) = delete;
    CNrFr2NsftDelegatorClass& operator=(const CNrFr2NsftDelegatorClass&) = delete;

    // The common settings and the tone switch. The bandwidth lists are appended to.
    void ParseCommonConfig(TIniFile* cfg, Fr2NsftCommonConfig& common);
    // Every existing case section from 1 to maxCount, in number order, that the case filter
    // lets through (TX: the tone sections instead in tone mode, where no filter applies).
    void ParseTxTestCaseConfig(TIniFile* cfg, std::list<Fr2TxTestCase>& cases, uint16_t maxCount,
                               bool tone);
    void ParseRxTestCaseConfig(TIniFile* cfg, std::list<Fr2RxTestCase>& cases, uint16_t maxCount);
    void ParseTxTestCase(TIniFile* cfg, const char* section, Fr2TxTestCase& testCase);
    void ParseRxTestCase(TIniFile* cfg, const char* section, Fr2RxTestCase& testCase);
    // The frequency, SCS, slot format and power steps of one section.
    void ParseTxTestCaseConfig(TIniFile* cfg, const char* section, Fr2TxTestCase& testCase);
    void ParseRxTestCaseConfig(TIniFile* cfg, const char* section, Fr2RxTestCase& testCase);
    void ParseAimTestCfg(TIniFile* cfg, const char* section, Fr2AimTestCfg& aim, bool tx);
    // The numbers of a case filter key, at most maxCount; none when the key is empty.
    std::vector<uint16_t> ParseTestCaseFilter(TIniFile* cfg, const ConfigRow& row,
                                              uint16_t maxCount);
    // trx 0 reads [RX AWV List], 1 [TX AWV List]; keys AWV0 .. AWV<maxCount-1>.
    void ParseAwvSettings(TIniFile* cfg, std::list<Fr2AwvSetting>& awvs, int trx,
                          uint16_t maxCount);
    void CheckTxTestCaseAwvSetting(const std::list<Fr2TxTestCase>& cases);
    void CheckRxTestCaseAwvSetting(const std::list<Fr2RxTestCase>& cases,
                                   const std::list<Fr2AwvSetting>& awvs);
    static const Fr2AwvSetting* FindAwvByIndex(const std::list<Fr2AwvSetting>& awvs,
                                               uint16_t index);

    // The phone's IF of every case (uplink for TX, downlink for RX), by case number.
    void QueryAifFrequencies(const std::list<Fr2TxTestCase>& tx,
                             const std::list<Fr2RxTestCase>& rx);
    // 0 for a direction other than 0 (uplink) and 1 (downlink) or a case not queried.
    uint32_t GetAifFreqFromCaseNo(uint16_t caseNo, uint8_t direction) const;

    // While on, the reading logs as the list-mode loader: a refused case step or RX AWV with
    // the loader's tags ("[ParseTxTestCaseConfigByStep] %s", "[ParseRxTestCaseConfigbyStep] %s",
    // "[CheckRxTestCaseAwvSetting] %s" with the status text) in place of the reader's own line,
    // the other lines under the loader's qualified names, and without the reader's headlines
    // the loader does not write. With a logger, the lines go at the loader's levels through it
    // (its minimum level applies).
    void UseLoaderTags(bool on, TestFrameworkLogger* logger = nullptr) {
        m_loaderTags = on;
        m_loaderLogger = on ? logger : nullptr;
    }

    // Judges every case's switch reports and writes one result line per item under
    // "[NR FR2 NSFT]"; true when nothing failed. Every case is judged after a failure too.
    bool CheckTxTestCases(const std::list<Fr2TxTestCase>& cases,
                          const Fr2TxCheckCriteria& criteria);
    bool CheckRxTestCases(const std::list<Fr2RxTestCase>& cases, const Fr2RxCheckCriteria& criteria,
                          const std::list<Fr2AwvSetting>& awvs);
    // The texts of the case header lines.
    static std::string FormatBeamBookInfo(const Fr2TxTestCase& testCase);
    std::string ConstructAwvInfoByRxTestCase(const Fr2RxTestCase& testCase,
                                             const std::list<Fr2AwvSetting>& awvs) const;
    // The same text for another caller: a missing entry is logged under `qualifiedName`, at
    // the error level when `asError` (the list-mode report) or else as a warning.
    std::string ConstructAwvInfoByRxTestCase(const Fr2RxTestCase& testCase,
                                             const std::list<Fr2AwvSetting>& awvs,
                                             const char* qualifiedName, bool asError) const;
    std::string BuildTxResultName(const Fr2TxTestCase& testCase, const Fr2TxSwitchReport& report,
                                  const Fr2TxMeasurement& measurement);
    std::string BuildRxResultName(const Fr2RxTestCase& testCase, const Fr2RxSwitchReport& report,
                                  const Fr2RxMeasurement& measurement);

    // Each reader fills its criteria from "FR2 NSFT Common Settings"; a missing key gives its
    // default, a value outside its row fails with 1002.
    void ParseTxCheckCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseModulationCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseAclrCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseSemCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);
    void ParseFlatnessCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria);

    void ParseRxCheckCriteria(TIniFile* cfg, Fr2RxCheckCriteria& criteria);
    void ParseBerCriteria(TIniFile* cfg, Fr2RxCheckCriteria& criteria);
    void ParseRxMeasurementCount(TIniFile* cfg, uint16_t& count);

    // A tone test case always runs one resource block at 120 kHz and measures only its power:
    // whatever its section asked, only the TX power check keeps its configured value.
    void ApplyToneTestSetting(Fr2TxTestCase& testcase) const;

    // The list mode reads an "RB Length" of "FULL RB" as the maximum RB count of the case's SCS
    // and bandwidth in every step; the traditional test refuses it.
    void SetFullRbAllowed(bool allowed) { m_fullRbAllowed = allowed; }

    // 1 once the target's phone environment gave the intermediate frequencies of the cases.
    void SetAifNameMode(uint32_t mode) { m_aifMode = mode; }
    uint32_t GetAifNameMode() const { return m_aifMode; }

    // Logs "<title>[V] = <v>" and "<title>[H] = <h>".
    void PrintAwvMaskPair(const char* title, const uint16_t values[2]) const;
    // Logs "<title>[V] = <p0>,<p1>,...," and the same for H: the sixteen phases of each side.
    void PrintAwvPhaseTable(const char* title, const uint8_t phases[2][16]) const;

  private:
    // The qualified name of an operation: the list-mode loader's while its tags are on.
    std::string Named(const char* operation) const;
    // One line of the reading: at `level` through the loader's logger while it reads, else to
    // the handle's log (an error line for level 5).
    void Line(int32_t level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // Refuses the key with 1002 and its detail, logged "%s() %s" (the operation, the status
    // text) or with the loader's tag.
    [[noreturn]] void Refuse(const char* operation, const ConfigRow& row, const char* section,
                             const std::string& value, const std::string& why);
    // A case's frequency in kHz: the band's centre by default, refused outside the band.
    uint32_t ReadCaseFrequency(ConfigReader& reader, const char* operation, const char* section,
                               uint16_t band, bool downlink);
    bool StartTxCheckByTestCase(const Fr2TxTestCase& testCase,
                                const Fr2TxCheckCriteria& criteria);
    bool StartRxCheckByTestCase(const Fr2RxTestCase& testCase,
                                const Fr2RxCheckCriteria& criteria);
    bool CheckTxSwitchReport(const Fr2TxTestCase& testCase, const Fr2TxSwitchReport& report,
                             const Fr2TxCheckCriteria& criteria);
    bool CheckRxSwitchReport(const Fr2RxTestCase& testCase, const Fr2RxSwitchReport& report,
                             const Fr2RxCheckCriteria& criteria);
    bool CheckTxReport(const Fr2TxTestCase& testCase, const Fr2TxSwitchReport& report,
                       const Fr2TxMeasurement& measurement, const Fr2TxCheckCriteria& criteria);
    bool CheckRxReport(const Fr2RxTestCase& testCase, const Fr2RxSwitchReport& report,
                       const Fr2RxMeasurement& measurement, const Fr2RxCheckCriteria& criteria);
    void PrintReportLines(const std::vector<std::string>& lines);

    IItemHandle* m_handle;
    uint32_t m_handleId;
    CQuorErrorStatus& m_status;
    uint32_t m_aifMode = 0;
    bool m_loaderTags = false;
    TestFrameworkLogger* m_loaderLogger = nullptr;
    bool m_fullRbAllowed = false;
    CNrUtilityClass m_nrUtility;
    std::map<uint16_t, uint32_t> m_ifKhz[2];  // uplink, downlink: case number to IF
};

}  // namespace QUORCalibrationLibrary
