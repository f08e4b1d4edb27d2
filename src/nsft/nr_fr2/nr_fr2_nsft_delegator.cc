/*
 * Reads the limits that the TX and RX checks compare against, forces the fixed settings of a tone
 * case and logs tables with one row per polarisation. The real-valued TX limits are table driven:
 * a table pairs a configuration row with a struct field, and ReadReals walks it. The RX limits are
 * read one by one, because two of them are 16-bit counts. A reader is built per group, and the
 * readers share the caller's status object.
 */
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"

#include <algorithm>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kCfgRefusal = 1002;
constexpr char kQualifiedPrefix[] = "QUORCalibrationLibrary::CNrFr2NsftDelegatorClass::";

// A count of a 16-bit field: a larger value is held at the field's top, never wrapped.
uint16_t Count16(ConfigReader& reader, const ConfigRow& row) {
    // The limit is applied before the cast, because a bare cast of 70000 would keep 4464. std::min
    // takes two arguments of one type, so kMaxCount16 has to keep the type that Integer returns.
    return static_cast<uint16_t>(std::min(reader.Integer(row), nr_fr2_rows::kMaxCount16));
}

// A criterion read through its row into its field of a group.
template <class Group>
struct RealField {
    const ConfigRow* row;
    double Group::*field;
};

// N is deduced from the table, so a line can be added to a table without touching a count. The
// temporary reader lives until the call returns and serves the whole group.
template <class Group, size_t N>
void ReadReals(ConfigReader&& reader, Group& group, const RealField<Group> (&fields)[N]) {
    for (const RealField<Group>& f : fields) {
        // Fields are written as they are read: if a reading throws, the ones before it already
        // hold new values.
        group.*(f.field) = reader.Real(*f.row);
    }
}

using namespace nr_fr2_rows;

// The Group type ties a table to its struct, so a field of an unrelated struct does not compile. A
// swapped max and min does compile, since both are doubles.
constexpr RealField<Fr2ModulationCriteria> kModulationFields[] = {
    {&kMaxFrequencyError, &Fr2ModulationCriteria::maxFrequencyError},
    {&kMinFrequencyError, &Fr2ModulationCriteria::minFrequencyError},
    {&kMaxIqOffset, &Fr2ModulationCriteria::maxIqOffset},
    {&kMinIqOffset, &Fr2ModulationCriteria::minIqOffset},
    {&kMaxMagnitudeError, &Fr2ModulationCriteria::maxMagnitudeError},
    {&kMinMagnitudeError, &Fr2ModulationCriteria::minMagnitudeError},
    {&kMaxPhaseError, &Fr2ModulationCriteria::maxPhaseError},
    {&kMinPhaseError, &Fr2ModulationCriteria::minPhaseError},
    {&kMaxIqImbalanceGain, &Fr2ModulationCriteria::maxIqImbalanceGain},
    {&kMaxIqImbalancePhase, &Fr2ModulationCriteria::maxIqImbalancePhase},
    {&kMaxDcLeakage, &Fr2ModulationCriteria::maxDcLeakage},
    {&kMaxLoLeakage, &Fr2ModulationCriteria::maxLoLeakage},
};

constexpr RealField<Fr2AclrCriteria> kAclrFields[] = {
    {&kMaxLowerAclr, &Fr2AclrCriteria::maxLowerOffset},
    {&kMinLowerAclr, &Fr2AclrCriteria::minLowerOffset},
    {&kMaxUpperAclr, &Fr2AclrCriteria::maxUpperOffset},
    {&kMinUpperAclr, &Fr2AclrCriteria::minUpperOffset},
};

constexpr RealField<Fr2SemCriteria> kSemFields[] = {
    {&kSemLowerPeakOffset1, &Fr2SemCriteria::lowerPeakPowerOffset1},
    {&kSemLowerPeakOffset2, &Fr2SemCriteria::lowerPeakPowerOffset2},
};

constexpr RealField<Fr2FlatnessCriteria> kFlatnessFields[] = {
    {&kMaxFlatnessRp1, &Fr2FlatnessCriteria::maxRp1},
    {&kMinFlatnessRp1, &Fr2FlatnessCriteria::minRp1},
    {&kMaxFlatnessRp2, &Fr2FlatnessCriteria::maxRp2},
    {&kMinFlatnessRp2, &Fr2FlatnessCriteria::minRp2},
    {&kMaxFlatnessRp12, &Fr2FlatnessCriteria::maxRp12},
    {&kMinFlatnessRp12, &Fr2FlatnessCriteria::minRp12},
    {&kMaxFlatnessRp21, &Fr2FlatnessCriteria::maxRp21},
    {&kMinFlatnessRp21, &Fr2FlatnessCriteria::minRp21},
};

}  // namespace

// The status is kept by reference: it must outlive this object, and errors recorded through it
// show in the caller's own object.
CNrFr2NsftDelegatorClass::CNrFr2NsftDelegatorClass(IItemHandle* handle, uint32_t handleId,
                                                   CQuorErrorStatus& status)
    : m_handle(handle), m_handleId(handleId), m_status(status) {}

// The groups fill separate members of the criteria, so their order decides only which of several
// bad values is met first.
void CNrFr2NsftDelegatorClass::ParseTxCheckCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria) {
    Log(m_handleId, "%sParseTxCheckCriteria()", kQualifiedPrefix);
    ParseModulationCriteria(cfg, criteria);
    ParseAclrCriteria(cfg, criteria);
    ParseSemCriteria(cfg, criteria);
    ParseFlatnessCriteria(cfg, criteria);
}

void CNrFr2NsftDelegatorClass::ParseModulationCriteria(TIniFile* cfg,
                                                       Fr2TxCheckCriteria& criteria) {
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.modulation, kModulationFields);
}

void CNrFr2NsftDelegatorClass::ParseAclrCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria) {
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.aclr, kAclrFields);
}

void CNrFr2NsftDelegatorClass::ParseSemCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria) {
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.sem, kSemFields);
}

void CNrFr2NsftDelegatorClass::ParseFlatnessCriteria(TIniFile* cfg, Fr2TxCheckCriteria& criteria) {
    ReadReals(ConfigReader(cfg, m_status, kCfgRefusal), criteria.flatness, kFlatnessFields);
}

void CNrFr2NsftDelegatorClass::ParseRxCheckCriteria(TIniFile* cfg, Fr2RxCheckCriteria& criteria) {
    Log(m_handleId, "%sParseRxCheckCriteria()", kQualifiedPrefix);
    ParseBerCriteria(cfg, criteria);
    ParseRxMeasurementCount(cfg, criteria.rxMeasurementCount);
}

void CNrFr2NsftDelegatorClass::ParseBerCriteria(TIniFile* cfg, Fr2RxCheckCriteria& criteria) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    criteria.berLimit = reader.Real(nr_fr2_rows::kBerLimit);
    criteria.berTestBlocks = Count16(reader, nr_fr2_rows::kBerTestBlocks);
}

void CNrFr2NsftDelegatorClass::ParseRxMeasurementCount(TIniFile* cfg, uint16_t& count) {
    ConfigReader reader(cfg, m_status, kCfgRefusal);
    count = Count16(reader, nr_fr2_rows::kRxMeasurementCount);
}

// Overwrites what the section gave, so it has to run after the case and its steps are parsed; a
// step added later would keep its own values.
void CNrFr2NsftDelegatorClass::ApplyToneTestSetting(Fr2TxTestCase& testcase) const {
    testcase.txBandwidthMhz = 100;
    testcase.txScsKhz = 120;
    testcase.slotConfig = 1;
    for (Fr2TxPowerStep& step : testcase.stepCfgVec) {
        step.rbOffset = 32;
        step.rbLength = 1;
        step.mcsMode = 2;  // DFT-s-OFDM QPSK
        // txPowerCheck is the one check missing from this list and so survives. A check added to
        // Fr2TxPowerStep must be added here too, or it would stay on in tone cases.
        for (uint8_t* check : {&step.evmCheck, &step.aclrCheck, &step.semCheck, &step.flatnessCheck,
                               &step.gainErrCheck, &step.phaseErrCheck, &step.caLeakageCheck,
                               &step.iqImbalanceCheck}) {
            *check = 0;
        }
    }
}

void CNrFr2NsftDelegatorClass::PrintAwvPhaseTable(const char* title,
                                                  const uint8_t phases[2][16]) const {
    static constexpr const char* kPolarisations[2] = {"V", "H"};
    // A null title becomes an empty one, since passing null for %s is undefined.
    const char* shown = title != nullptr ? title : "";
    for (int i = 0; i < 2; ++i) {
        std::string text;
        for (int j = 0; j < 16; ++j) {
            // to_string takes the byte as a number, not as a character. The comma follows the last
            // value too, so a row ends in one.
            text += std::to_string(phases[i][j]) + ",";
        }
        Log(m_handleId, "%s[%s] = %s", shown, kPolarisations[i], text.c_str());
    }
}

void CNrFr2NsftDelegatorClass::PrintAwvMaskPair(const char* title, const uint16_t values[2]) const {
    static constexpr const char* kPolarisations[2] = {"V", "H"};
    const char* shown = title != nullptr ? title : "";
    for (int i = 0; i < 2; ++i) {
        Log(m_handleId, "%s[%s] = %d", shown, kPolarisations[i], values[i]);
    }
}

}  // namespace QUORCalibrationLibrary
