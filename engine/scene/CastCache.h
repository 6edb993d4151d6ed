#pragma once
// Remembered answers of dynamic_cast by dynamic type, for the component look-ups that run every
// frame. A dynamic_cast that fails walks the whole class tree comparing type names; the answer
// only depends on the object's dynamic type and the type asked for, so it is worked out once.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

/// Per target type: dynamic type of an object -> offset from the base pointer to the target
/// (or "no such base"). Fixed size; types beyond it are answered by dynamic_cast every time.
class CastCache {
public:
    /// Marks a dynamic type that is not a target.
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

    /// True and the offset when the dynamic type is known.
    bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
        for (unsigned i = Slot(type);; i = (i + 1) & (kSlots - 1)) {
            if (types_[i] == type) {
                offset = offsets_[i];
                return true;
            }
            if (!types_[i]) return false;  // never full: Add stops at three quarters
        }
    }
    /// Remembers the answer for a dynamic type (ignored once the table is three quarters full).
    void Add(const std::type_info* type, std::ptrdiff_t offset) {
        if (used_ >= kSlots * 3 / 4) return;
        unsigned i = Slot(type);
        while (types_[i] && types_[i] != type) i = (i + 1) & (kSlots - 1);
        if (!types_[i]) ++used_;
        types_[i] = type;
        offsets_[i] = offset;
    }

    /// dynamic_cast<T*>(object), answered from the cache of T. object must not be null.
    template <typename T, typename Base>
    static T* Cast(Base* object) {
        if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<Base>>) {
            return object;
        } else {
            static CastCache cache;  // one per (T, Base); the scene runs on one thread
            using Byte = std::conditional_t<std::is_const_v<Base>, const char, char>;
            Byte* raw = reinterpret_cast<Byte*>(object);
            const std::type_info* type = &typeid(*object);
            std::ptrdiff_t offset;
            if (cache.Find(type, offset))
                return offset == kNone ? nullptr : reinterpret_cast<T*>(raw + offset);
            T* found = dynamic_cast<T*>(object);
            cache.Add(type, found ? reinterpret_cast<const char*>(found) - raw : kNone);
            return found;
        }
    }

private:
    static constexpr unsigned kSlots = 64;
    static unsigned Slot(const std::type_info* type) {
        return static_cast<unsigned>(
            (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    const std::type_info* types_[kSlots] = {};
    std::ptrdiff_t offsets_[kSlots] = {};
    unsigned used_ = 0;
};

}  // namespace engine
