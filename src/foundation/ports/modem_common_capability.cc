/*
 * Turns the small capability-generation numbers a handle reports into E_MODEM_GEN_TYPE values
 * through one lookup table for LTE and one for NR. The selector given at construction decides
 * which table GetModemGenType uses, and IsGenTypeSupported builds on its answer. Results are not
 * cached, so the provider must outlive the object. A number without a table row becomes
 * MODEM_GEN_TYPE_INVALID and an error line.
 */
#include "foundation/ports/modem_common_capability.h"

#include <cstddef>
#include <limits>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

// Handle id of a provider-less object: one that reaches no handle's log.
constexpr uint32_t kNoHandleId = std::numeric_limits<uint32_t>::max();

constexpr E_MODEM_GEN_TYPE kLteGenerations[] = {
    MODEM_GEN_TYPE_AALO, MODEM_GEN_TYPE_ABRI, MODEM_GEN_TYPE_ARVO, MODEM_GEN_TYPE_BEXO,
    MODEM_GEN_TYPE_CORM, MODEM_GEN_TYPE_DORN, MODEM_GEN_TYPE_ELVA,
};

// The NR rows start at CORM, so a number means different things per table: 1 is AALO (90) for LTE
// but CORM (97) here.
constexpr E_MODEM_GEN_TYPE kNrGenerations[] = {
    MODEM_GEN_TYPE_CORM,
    MODEM_GEN_TYPE_DORN,
    MODEM_GEN_TYPE_ELVA,
};

// Capability generation n (counted from 1) is row n-1 of the table.
template <std::size_t N>
E_MODEM_GEN_TYPE MapGeneration(const E_MODEM_GEN_TYPE (&table)[N], uint8_t generation) {
    // Refusing 0 keeps the index below from going negative. With the three NR rows, 3 gives ELVA
    // and 4 is invalid.
    if (generation < 1 || generation > N) {
        return MODEM_GEN_TYPE_INVALID;
    }
    return table[generation - 1];
}

}  // namespace

CModemCommonCapability::CModemCommonCapability(IModemGenerationProvider* provider,
                                               uint8_t ratSelector)
    : m_provider(provider),
      m_ratSelector(ratSelector),
      m_handleId(provider != nullptr ? provider->GetHandleId() : kNoHandleId) {}

E_MODEM_GEN_TYPE CModemCommonCapability::GetLteGenType() const {
    // A null provider counts as generation 0, which has no row and so takes the invalid path
    // below.
    const uint8_t generation =
        m_provider != nullptr ? m_provider->GetModemGenerationByLteCapability() : 0;
    const E_MODEM_GEN_TYPE result = MapGeneration(kLteGenerations, generation);
    if (result == MODEM_GEN_TYPE_INVALID) {
        LogError(m_handleId, "%s() Invalid generation %d",
                 "QUORCalibrationLibrary::CModemCommonCapability::GetLteGenType", generation);
    }
    return result;
}

E_MODEM_GEN_TYPE CModemCommonCapability::GetNrGenType() const {
    const uint8_t generation =
        m_provider != nullptr ? m_provider->GetModemGenerationByNrCapability() : 0;
    const E_MODEM_GEN_TYPE result = MapGeneration(kNrGenerations, generation);
    if (result == MODEM_GEN_TYPE_INVALID) {
        LogError(m_handleId, "%s() Invalid generation %d",
                 "QUORCalibrationLibrary::CModemCommonCapability::GetNrGenType", generation);
    }
    return result;
}

E_MODEM_GEN_TYPE CModemCommonCapability::GetModemGenType() const {
    switch (m_ratSelector) {
        case MODEM_RAT_SELECTOR_LTE:
            return GetLteGenType();
        case MODEM_RAT_SELECTOR_NR:
            return GetNrGenType();
        default:
            LogError(m_handleId, "%s() Invalid RAT %d",
                     "QUORCalibrationLibrary::CModemCommonCapability::GetModemGenType",
                     m_ratSelector);
            return MODEM_GEN_TYPE_INVALID;
    }
}

bool CModemCommonCapability::IsGenTypeSupported(uint32_t attribute) const {
    // Asked before the attribute is examined, so an invalid generation is logged even when the
    // answer is the default true.
    const E_MODEM_GEN_TYPE generation = GetModemGenType();
    switch (attribute) {
        case TEST_PATH_ATTRIBUTE_SX:
            // Exact comparison, not a range: an invalid generation (-1) and ELVA both answer
            // false.
            return generation == MODEM_GEN_TYPE_CORM || generation == MODEM_GEN_TYPE_DORN;
        case TEST_PATH_ATTRIBUTE_RF_ROUTE:
        case TEST_PATH_ATTRIBUTE_FE_LAYOUT_GROUP:
            return generation == MODEM_GEN_TYPE_ELVA;
        default:
            return true;
    }
}

}  // namespace QUORCalibrationLibrary
