#pragma once
// A keyed record of attributes whose value types differ from key to key: the agents turn each
// row of a phone answer into one ArbitraryDataContainer. Writers and readers agree on the key
// numbers (or texts) and the value type of each key.
//
// Adding a key that is present replaces its value (and may change its type). Reading a key
// that is absent throws the plain int 1, not a status object. Reading a key as another type
// than it was written with converts between integral types (so a u16 read as one byte yields
// its low byte) and throws int 1 for any other mismatch.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace QUORCalibrationLibrary {

// What ArbitraryDataContainer throws for a missing key or a type it cannot read the value as.
inline constexpr int kArbitraryDataMissing = 1;

// The base of every holder; deleting through it destroys the value as the holder decides.
class ArbitraryData {
  public:
    virtual ~ArbitraryData() = default;
    // The held value as an integer, when it is of an integral or enumeration type.
    virtual bool AsInteger(uint64_t* value) const = 0;
};

// A holder of one T: owned (copied from a value, deleted with the holder) or borrowed (kept
// by pointer, never deleted here).
template <typename T>
class FinalData : public ArbitraryData {
  public:
    explicit FinalData(const T& value) : m_data(new T(value)), m_owned(1) {}
    explicit FinalData(T* data) : m_data(data), m_owned(0) {}
    ~FinalData() override {
        if (m_owned == 1) {
            delete m_data;
        }
    }
    FinalData(const FinalData&) = delete;
    FinalData& operator=(const FinalData&) = delete;

    T* Data() const { return m_data; }
    bool AsInteger(uint64_t* value) const override {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            *value = static_cast<uint64_t>(*m_data);
            return true;
        } else {
            (void)value;
            return false;
        }
    }

  private:
    T* m_data;
    uint32_t m_owned;
};

class ArbitraryDataContainer {
  public:
    ArbitraryDataContainer() = default;
    ~ArbitraryDataContainer();
    ArbitraryDataContainer(const ArbitraryDataContainer&) = delete;
    ArbitraryDataContainer& operator=(const ArbitraryDataContainer&) = delete;

    template <typename T>
    void AddData(uint32_t key, const T* value) {
        Store(&m_numbered, key, std::make_unique<FinalData<T>>(*value));
    }
    template <typename T>
    void AddData(const char* key, const T* value) {
        Store(&m_named, std::string(key), std::make_unique<FinalData<T>>(*value));
    }
    // Keeps the pointer; the value is not freed with the container.
    template <typename T>
    void AddDataPointer(const char* key, T* value) {
        Store(&m_named, std::string(key), std::make_unique<FinalData<T>>(value));
    }

    template <typename T>
    T GetValue(uint32_t key) const {
        return Read<T>(Find(m_numbered, key));
    }
    template <typename T>
    T GetValue(const char* key) const {
        return Read<T>(Find(m_named, std::string(key)));
    }
    // The held value of a text key, or null when the key is absent or holds another type.
    template <typename T>
    T* GetPointer(const char* key) const {
        const ArbitraryData* holder = Find(m_named, std::string(key), false);
        const auto* typed = dynamic_cast<const FinalData<T>*>(holder);
        return typed != nullptr ? typed->Data() : nullptr;
    }
    bool HasKey(uint32_t key) const { return m_numbered.count(key) != 0; }

  private:
    template <typename Map, typename Key>
    static void Store(Map* map, const Key& key, std::unique_ptr<ArbitraryData> holder) {
        (*map)[key] = std::move(holder);
    }
    template <typename Map, typename Key>
    static const ArbitraryData* Find(const Map& map, const Key& key, bool required = true) {
        const auto it = map.find(key);
        if (it == map.end()) {
            if (required) {
                throw kArbitraryDataMissing;
            }
            return nullptr;
        }
        return it->second.get();
    }
    template <typename T>
    static T Read(const ArbitraryData* holder) {
        if (const auto* typed = dynamic_cast<const FinalData<T>*>(holder)) {
            return *typed->Data();
        }
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            uint64_t value = 0;
            if (holder->AsInteger(&value)) {
                if constexpr (std::is_same_v<T, bool>) {
                    return static_cast<uint8_t>(value) != 0;
                } else {
                    return static_cast<T>(value);
                }
            }
        }
        throw kArbitraryDataMissing;
    }

    // The text map is emptied before the number map, as the destructor promises.
    std::map<std::string, std::unique_ptr<ArbitraryData>> m_named;
    std::map<uint32_t, std::unique_ptr<ArbitraryData>> m_numbered;
};

}  // namespace QUORCalibrationLibrary
