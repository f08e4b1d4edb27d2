#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "items/base/config_rows.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kCfgRefusal = 1002;
constexpr char kQualifiedPrefix[] = "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::";

// A count of a 16-bit field: a larger value is held at the field's top, never wrapped.
uint16_t Count16(ConfigReader& reader, const ConfigRow& row) {
    return static_cast<uint16_t>(std::min(reader.Integer(row), nr_fr2_rows::kMaxCount16));
}

// A criterion read through its row into its field of a group.
template <class Group>
struct RealField {
    const ConfigRow* row;
    double Group::*field;
};

template <class Group, size_t N>
void ReadReals(ConfigReader&& reader, Group& group, const RealField<Group> (&fields)[N]) {
    for (const RealField<Group>& f : fields) {
        group.*(f.field) = reader.Real(*f.row);
    }
}

}  // namespace

CNrFr2NsftDelegatorClass::CNrFr2NsftDelegatorClass(IItemHandle* handle, uint32_t handleId,
                                                   CQuorErrorStatus& status)
    : m_handle(handle), m_handleId(handleId), m_status(status) {}

void CNrFr2NsftDelegatorClass::ParseTxCheckCriteria(TIniFile* cfg, NrFr2TxCheckCriteria& criteria) {
    Log(m_handleId, "%sParseTxCheckCriteria()", kQualifiedPrefix);
    ParseModulationCriteria(cfg, criteria);
    ParseAclrCriteria(cfg, criteria);
    ParseSemCriteria(cfg, criteria);
    ParseFlatnessCriteria(cfg, criteria);
}

void CNrFr2NsftDelegatorClass::ParseModulationCriteria(TIniFile* cfg,
                                                       NrFr2TxCheckCriteria& criteria) {
    using namespace nr_fr2_rows;
    using M = NrFr2ModulationCriteria;
    static constexpr RealField<M> kFields[] = {
        {&kMaxFrequencyError, &M::maxFrequencyError},
        {&kMinFrequencyError, &M::minFrequencyError},
        {&kMaxIqOffset, &M::maxIqOffset},
        {&kMinIqOffset, &M::minIqOffset},
        {&kMaxMagnitudeError, &M::maxMagnitudeError},
        {&kMinMagnitudeError, &M::minMagnitudeError},
        {&kMaxPhaseError, &M::maxPhaseError},
        {&kMinPhaseError, &M::minPhaseError},
        {&kMaxIqImbalanceGain, &M::maxIqImbalanceGain},
        {&kMaxIqImbalancePhase, &M::maxIqImbalancePhase},
        {&kMaxDcLeakage, &M::maxDcLeakage},
        {&kMaxLoLeakage, &M::maxLoLeakage},
    };
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.modulation, kFields);
}

void CNrFr2NsftDelegatorClass::ParseAclrCriteria(TIniFile* cfg, NrFr2TxCheckCriteria& criteria) {
    using namespace nr_fr2_rows;
    using A = NrFr2AclrCriteria;
    static constexpr RealField<A> kFields[] = {
        {&kMaxLowerAclr, &A::maxLowerOffset},
        {&kMinLowerAclr, &A::minLowerOffset},
        {&kMaxUpperAclr, &A::maxUpperOffset},
        {&kMinUpperAclr, &A::minUpperOffset},
    };
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.aclr, kFields);
}

void CNrFr2NsftDelegatorClass::ParseSemCriteria(TIniFile* cfg, NrFr2TxCheckCriteria& criteria) {
    using namespace nr_fr2_rows;
    using S = NrFr2SemCriteria;
    static constexpr RealField<S> kFields[] = {
        {&kSemLowerPeakOffset1, &S::lowerPeakPowerOffset1},
        {&kSemLowerPeakOffset2, &S::lowerPeakPowerOffset2},
    };
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.sem, kFields);
}

void CNrFr2NsftDelegatorClass::ParseFlatnessCriteria(TIniFile* cfg,
                                                     NrFr2TxCheckCriteria& criteria) {
    using namespace nr_fr2_rows;
    using F = NrFr2FlatnessCriteria;
    static constexpr RealField<F> kFields[] = {
        {&kMaxFlatnessRp1, &F::maxRp1},   {&kMinFlatnessRp1, &F::minRp1},
        {&kMaxFlatnessRp2, &F::maxRp2},   {&kMinFlatnessRp2, &F::minRp2},
        {&kMaxFlatnessRp12, &F::maxRp12}, {&kMinFlatnessRp12, &F::minRp12},
        {&kMaxFlatnessRp21, &F::maxRp21}, {&kMinFlatnessRp21, &F::minRp21},
    };
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.flatness, kFields);
}

void CNrFr2NsftDelegatorClass::ParseRxCheckCriteria(TIniFile* cfg, NrFr2RxCheckCriteria& criteria) {
    Log(m_handleId, "%sParseRxCheckCriteria()", kQualifiedPrefix);
    ParseBerCriteria(cfg, criteria);
    ParseRxMeasurementCount(cfg, criteria.rxMeasurementCount);
}

void CNrFr2NsftDelegatorClass::ParseBerCriteria(TIniFile* cfg, NrFr2RxCheckCriteria& criteria) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    criteria.berLimit = reader.Real(nr_fr2_rows::kBerLimit);
    criteria.berTestBlocks = Count16(reader, nr_fr2_rows::kBerTestBlocks);
}

void CNrFr2NsftDelegatorClass::ParseRxMeasurementCount(TIniFile* cfg, uint16_t& count) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    count = Count16(reader, nr_fr2_rows::kRxMeasurementCount);
}

void CNrFr2NsftDelegatorClass::SetToneTestcaseDefaults(NrFr2TxTestcase& testcase) const {
    testcase.ulBandwidth = 100;
    testcase.ulScs = 120;
    testcase.slotConfig = 1;
    for (NrFr2TxPowerStep& step : testcase.powerSteps) {
        step.rbOffset = 32;
        step.rbLength = 1;
        step.mcsMode = 2;
        const bool txPower = step.checks.txPower;
        step.checks = NrFr2TxCheckFlags{};
        step.checks.txPower = txPower;
    }
}

void CNrFr2NsftDelegatorClass::PrintPolarValues(const char* title, const uint16_t values[2]) const {
    static constexpr const char* kPolarisations[2] = {"V", "H"};
    const char* shown = title != nullptr ? title : "";
    for (int i = 0; i < 2; ++i) {
        Log(m_handleId, "%s[%s] = %d", shown, kPolarisations[i], values[i]);
    }
}

}  // namespace QUORCalibrationLibrary
