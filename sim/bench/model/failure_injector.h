#pragma once
// Failures armed by tests: the Nth matching call of a named function, and optionally the
// calls after it, fail with a chosen result and error text.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "quorsim/control.h"

namespace quorsim {

struct InjectedFailure {
    int result = 0;
    std::string errorText;
    std::uint32_t errorCode = 0;
};

class FailureInjector {
  public:
    void Add(const FailureSpec& spec);
    void Clear();
    std::size_t Pending() const;

    // Counts the call against every armed failure it matches and returns the first that is
    // due now.
    std::optional<InjectedFailure> OnCall(const std::string& function, int handle);

  private:
    struct Armed {
        FailureSpec spec;
        unsigned int seen = 0;
        unsigned int fired = 0;
    };
    static bool Spent(const Armed& armed);

    mutable std::mutex m_mutex;
    std::vector<Armed> m_armed;
};

}  // namespace quorsim
