#pragma once
// CMmrfDpdPathDelaySearchV2Class: the base of the DPD path-delay searches (LTE, WCDMA, C2K).
// The phone searches its own DPD path delays (TR values); the item gives it the current values
// from the INI file, starts the search, reads the found values back, judges them and writes
// them back. The base fixes the order of those steps over the driver's steps; a member
// supplies them. It makes no instrument call.
//
// The three phone commands of a member fail with codes of their own (4001, 4005, 3000 or
// 2002, by member and command), some after a line naming the command, its result and its
// error text: CommandCalls gives the checked calls that fail so.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {

class CMmrfDpdPathDelaySearchV2Class : public ICalibrationInterface {
  public:
    CMmrfDpdPathDelaySearchV2Class(IItemHandle* owner, uint32_t handleId);
    ~CMmrfDpdPathDelaySearchV2Class() override;

    const char* GetClassName() const override { return "CMmrfDpdPathDelaySearchV2Class"; }

    void StartCheck() override { CheckDpdDelaySearchResult(); }
    void StartCalibration() override {
        ExcuteDpdDelaySearchCommand();
        GetDpdDelaySearchResult();
    }
    void ParseCalibrationConfig() override { ParseDpdDelaySearchCfg(); }
    void PopulateInitialValues() override {
        ParseDpdDelaySearchIniFile();
        SetDpdDelaySearchInitialData();
    }
    void WriteCalibrationData() override { UpdateDpdDelaySearchResult(); }

    virtual void ParseDpdDelaySearchIniFile() = 0;
    virtual void SetDpdDelaySearchInitialData() = 0;
    virtual void ParseDpdDelaySearchCfg() = 0;
    virtual void ExcuteDpdDelaySearchCommand() = 0;
    virtual void GetDpdDelaySearchResult() = 0;
    virtual void CheckDpdDelaySearchResult() = 0;
    virtual void UpdateDpdDelaySearchResult() = 0;

    const std::string& SectionName() const { return m_sectionName; }
    uint16_t RatWord() const { return m_ratWord; }
    // Whether the found values are written back, and the bands searched, as configured.
    bool WritesResultsToIni() const { return m_writeResultsToIni; }
    const std::vector<uint8_t>& BandList() const { return m_bandList; }

  protected:
    // The checked calls of one command: a failure ends the step with `code`, after the line
    // "<command> (<result>) <error text>" when `logLine`.
    CheckedCalls CommandCalls(int32_t code, bool logLine);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    // Runs `step`; any failure of it ends the step with `code` instead (the detail kept).
    template <typename Step>
    void AsCode(int32_t code, Step step) {
        try {
            step();
        } catch (const CQuorErrorStatus& status) {
            Fail(code, status.GetDetail());
        }
    }
    // The step logs its qualified name first.
    void LogStep(const char* className, const char* operation) const;

    std::string m_sectionName;
    uint16_t m_ratWord = 0;
    bool m_writeResultsToIni = true;
    std::vector<uint8_t> m_bandList;

  private:
    class CommandFailure;
    CommandFailure* m_commandFailure;  // owned
};

}  // namespace QUORCalibrationLibrary
