#pragma once
// The PA supply voltages a WCDMA phone offers: its list of VPA register values with their
// voltage texts ("3.4V"), through which the Tx power and DPD items read PA supply settings
// from text and write them back. A modem family that offers no supply below 1.5 V has those
// entries left out. A list the phone answers with more entries than its record holds, or with
// a register beyond a byte, is refused (4005); so is a lookup in an empty list, which would
// otherwise send the phone a register it never offered.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/quor_core_records.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

class WcdmaVpaVoltageList {
  public:
    struct Pair {
        uint8_t reg;
        std::string text;
    };
    // Ends the item: sets the error and throws (code, detail, qualified operation name).
    using Failure =
        std::function<void(int32_t code, const std::string& detail, const std::string& where)>;

    // `className` names the item in its log lines.
    WcdmaVpaVoltageList(uint32_t handleId, std::string className);

    // Queries the phone's list; a refused query fails through `calls`, a broken answer or a
    // version the phone cannot give through `fail`.
    void Load(CheckedCalls calls, const Failure& fail);
    bool Loaded() const { return m_loaded; }
    // The list; 4005 through `fail` when it is empty.
    const std::vector<Pair>& Pairs(const Failure& fail) const;
    // The register of a voltage text, the list's first when none has it; the text of a
    // register likewise.
    uint8_t RegisterOfText(const std::string& text, const Failure& fail) const;
    std::string TextOfRegister(uint8_t reg, const Failure& fail) const;

  private:
    uint32_t m_handleId;
    std::string m_className;
    std::vector<Pair> m_pairs;
    bool m_loaded = false;
};

}  // namespace QUORCalibrationLibrary
