#pragma once
// CMMC2kNsftClass: the C2K step test on the multi-mode command set. The configuration, result
// store and checks are the legacy test's; the phone is powered up once per try (the first case
// brings up the traffic channel for all that follow), the instrument's ports follow each case's
// band (switched only when its port changes), the CFG's cases state no cable losses, a case
// whose carkit is bypassed for a path is not judged on that path, and the spurious margins are
// judged as ACLR rows. The cases are also grouped by the instrument's Tx port, the order in
// which the list-mode variant runs them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nsft/legacy/c2k/c2k_nsft_class.h"
#include "platform/quor_core_mmc2k_nsft_records.h"

namespace QUORCalibrationLibrary {

class CMMC2kNsftClass : public CC2kNsftClass {
  public:
    CMMC2kNsftClass(IItemHandle* owner, uint32_t handleId);
    ~CMMC2kNsftClass() override;

    const char* GetClassName() const override { return "CMMC2kNsftClass"; }
    void ParseNsftConfig() override;
    void StartTest() override;

    // Case indexes by the grouping key (1 without the two-port Rx item, else the instrument's
    // Tx port of the case's band), ascending.
    const std::map<int32_t, std::vector<uint32_t>>& TxPortCaseGroups() const { return m_groups; }
    // Copies list results into the cases in group order, at most `count`.
    void CopyListModeResults(const C2kNsftTestResult* results, uint32_t count);

  protected:
    bool CaseBandSupported(uint32_t bandClass) override;
    bool CaseBandSupportedRxd(uint32_t bandClass) override;
    bool PathBypassed(uint32_t bandClass, uint32_t path) const override;
    void ReportCaseHeader(uint32_t index) override;
    void CaseEnabled(uint32_t index) override;
    // "<command> (<result>) (<its text>), status=<status>(<status text>)", at most 150 chars.
    std::string CommandFailureDetail(const char* command, QUOR_RESULT result, int32_t status);

  private:
    void RunPath(bool main, bool diversity);
    void RunCase(uint32_t index, bool main, bool diversity);
    // The failure of a command: 4001 (or `code`) with its result, text and confirm status.
    [[noreturn]] void CommandFailed(const char* command, QUOR_RESULT result, int32_t status,
                                    int32_t code = 4001);
    void Check(const char* command, QUOR_RESULT result, int32_t status, int32_t code = 4001);
    void SetTxPower(const C2kNsftCaseConfig& config, double powerDbm);

    bool m_poweredUp = false;
    uint16_t m_poweredBand = 0;
    uint16_t m_poweredChannel = 0;
    std::map<int32_t, std::vector<uint32_t>> m_groups;
};

}  // namespace QUORCalibrationLibrary
