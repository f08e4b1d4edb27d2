#pragma once
// Objects of the target layer that a handle keeps beside its target information and drops
// with it (a reset or the end of the handle): the helpers the handle holds per RAT, such as
// the dynamic configuration and band information helpers. Kept by name; the target layer
// names and creates them.

#include <map>
#include <memory>
#include <string>

namespace QUORCalibrationLibrary {

class TargetHelperStore {
  public:
    class Helper {
      public:
        virtual ~Helper() = default;
    };

    // The helper kept under the name, or null.
    template <typename T>
    T* Find(const std::string& name) const {
        const auto it = m_helpers.find(name);
        return it == m_helpers.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    template <typename T>
    T& Keep(const std::string& name, std::unique_ptr<T> helper) {
        T& kept = *helper;
        m_helpers[name] = std::move(helper);
        return kept;
    }
    // Releases the helper kept under the name, if any.
    void Drop(const std::string& name) { m_helpers.erase(name); }
    void Clear() { m_helpers.clear(); }

  private:
    std::map<std::string, std::unique_ptr<Helper>> m_helpers;
};

}  // namespace QUORCalibrationLibrary
