#pragma once
// The modem generation of a DUT, on the scale the rest of the library chooses command and
// instrument-call generations by. The handle reports small capability-generation values for
// LTE and NR; CModemCommonCapability maps them onto E_MODEM_GEN_TYPE and answers which
// optional test-path attributes exist in that generation. It is a small value object built on
// the stack wherever a decision needs the generation; it asks anew on every call.

#include <cstdint>

namespace QUORCalibrationLibrary {

// Modem generations, oldest to newest (there is no 91, 94 or 96). Callers compare them
// numerically.
enum E_MODEM_GEN_TYPE : int32_t {
    MODEM_GEN_TYPE_INVALID = -1,
    MODEM_GEN_TYPE_AALO = 90,
    MODEM_GEN_TYPE_ABRI = 92,
    MODEM_GEN_TYPE_ARVO = 93,
    MODEM_GEN_TYPE_BEXO = 95,
    MODEM_GEN_TYPE_CORM = 97,
    MODEM_GEN_TYPE_DORN = 98,
    MODEM_GEN_TYPE_ELVA = 99,
};

// Which capability a CModemCommonCapability asks.
enum E_MODEM_RAT_SELECTOR : uint8_t {
    MODEM_RAT_SELECTOR_LTE = 0,
    MODEM_RAT_SELECTOR_NR = 1,
};

// Optional test-path attributes whose presence depends on the generation.
enum E_TEST_PATH_ATTRIBUTE : uint32_t {
    TEST_PATH_ATTRIBUTE_SX = 3,               // "SX"
    TEST_PATH_ATTRIBUTE_RF_ROUTE = 4,         // "RF Route"
    TEST_PATH_ATTRIBUTE_FE_LAYOUT_GROUP = 5,  // "FE Layout group"
};

// What the DUT's handle offers for the generation questions: its capability-generation
// getters (0 when the capability gives none) and its handle id.
class IModemGenerationProvider {
  public:
    virtual uint8_t GetModemGenerationByLteCapability() = 0;
    virtual uint8_t GetModemGenerationByNrCapability() = 0;
    virtual uint32_t GetHandleId() const = 0;

  protected:
    ~IModemGenerationProvider() = default;
};

class CModemCommonCapability {
  public:
    // Keeps the provider and the selector and copies the provider's handle id for the log. A
    // null provider answers every question as an invalid generation.
    CModemCommonCapability(IModemGenerationProvider* provider, uint8_t ratSelector);

    // LTE capability generation 1..7 -> 90, 92, 93, 95, 97, 98, 99; anything else -1 and an
    // error line.
    E_MODEM_GEN_TYPE GetLteGenType() const;
    // NR capability generation 1..3 -> 97, 98, 99; anything else -1 and an error line.
    E_MODEM_GEN_TYPE GetNrGenType() const;
    // LTE for selector 0, NR for selector 1; another selector gives -1 and an error line.
    E_MODEM_GEN_TYPE GetModemGenType() const;

    // SX exists in 97 and 98, RF route and FE layout group in 99; every other attribute is
    // supported in every generation, an invalid one included.
    bool IsGenTypeSupported(uint32_t attribute) const;

  private:
    IModemGenerationProvider* m_provider;
    uint8_t m_ratSelector;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
