#pragma once
// CLteTasV3Class: the traditional LTE TAS test of phones whose LTE interface names
// compensation routes (TAS generation 3). The states, loops, trials and checks are those of
// CLteTasClass; the phone transmits its PUSCH on the band's first Tx route and receives on the
// band's first Rx route, and every band's Rx paths are measured.

#include <cstdint>

#include "nsft/tas/lte_tas_class.h"
#include "nsft/tas/lte_tas_v3_rules.h"

namespace QUORCalibrationLibrary {

// The names the lines and failures of the operations a later generation inherits carry, whole
// per generation.
struct LteTasRouteNames {
    const char* parseTasConfig;  // qualified
    const char* parseTrxCaInfo;  // the headline
    const char* txRouteFailure;  // qualified operation of a Tx route table that is not built
    const char* rxRouteFailure;
    const char* txRouteFailedLine;
    const char* rxRouteFailedLine;
    const char* excuteDutTxFunction;  // qualified
};

class CLteTasV3Class : public CLteTasClass {
  public:
    CLteTasV3Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags);
    ~CLteTasV3Class() override;

    const char* GetClassName() const override { return "CLteTasV3Class"; }
    void ParseTasConfig() override;

  protected:
    // Reads both route tables (4005 when either cannot be built).
    virtual void ParseTrxCaInfo();
    // One route type's table from the phone's LTE interface.
    virtual bool ReadRouteList(uint32_t routeType, LteCompensationRouteTable* table) const;
    void SetBanners(const char* start, const char* end);
    void SetNames(const LteTasRouteNames& names) { m_names = &names; }

    void DutTxTestCaseSyncTest(const lte_tas::LteTasTestCase& testCase,
                               uint16_t downlink100Khz) override;
    void DutRxTestCaseSyncTest(const lte_tas::LteTasTestCase& testCase) override;
    void GetDutMixRxReport(LteMixRxReport* report) override;

    uint16_t TxRoute(const lte_tas::LteTasTestCase& testCase) const;
    uint16_t RxRoute(const lte_tas::LteTasTestCase& testCase) const;
    // The failure of a PUSCH start: its lines, then 4001.
    [[noreturn]] void FailTx(const char* command, int32_t result, unsigned int status);

  private:
    void ParseTrxCaInfoForRoute(uint32_t routeType, LteCompensationRouteTable* table);

    const LteTasRouteNames* m_names;
    LteCompensationRouteTable m_txRoutes{};
    LteCompensationRouteTable m_rxRoutes{};
};

}  // namespace QUORCalibrationLibrary
