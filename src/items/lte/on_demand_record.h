#pragma once
// A fixed-layout record of a phone or instrument command that an item only needs when a step
// runs the command: it is allocated, zeroed, on the first use, so that an item holds only the
// records of the generation it runs (a later generation's driver keeps its elders' members)
// and none before its step, and gives it back once the step is over (a later use allocates it
// zeroed again). It reads like the owning pointer it replaces.

#include <memory>

namespace QUORCalibrationLibrary {

template <typename Record>
class OnDemandRecord {
  public:
    // The record, allocated zeroed on the first call.
    Record* get() const {
        if (m_record == nullptr) {
            m_record = std::make_unique<Record>();
        }
        return m_record.get();
    }
    Record* operator->() const { return get(); }
    Record& operator*() const { return *get(); }
    // Whether a step has used the record yet.
    bool Allocated() const { return m_record != nullptr; }
    // Frees the record; what it held is gone.
    void Release() { m_record.reset(); }

  private:
    mutable std::unique_ptr<Record> m_record;
};

}  // namespace QUORCalibrationLibrary
