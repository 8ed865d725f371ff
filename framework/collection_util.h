// Shuffles and random picks over lists, drawn from the caller's random source or from one
// class-wide source.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace tonkerel {

class CollectionUtil {
public:
    // Fisher-Yates from the last element down.
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::Random* random = nullptr) {
        engine::Random& source = random ? *random : defaultSource();
        for (std::size_t n = list.size(); n >= 2; --n) {
            const std::size_t k = source.below(static_cast<std::uint32_t>(n));
            std::swap(list[k], list[n - 1]);
        }
    }

    // The element at a uniformly drawn index; the list must not be empty.
    template <class T>
    static const T& RandomElement(const std::vector<T>& list, engine::Random* random = nullptr) {
        engine::Random& source = random ? *random : defaultSource();
        return list[source.below(static_cast<std::uint32_t>(list.size()))];
    }

    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        return list == nullptr || list->empty();
    }

private:
    // One class-wide source, made at first use; seeded alike every run so runs repeat.
    static engine::Random& defaultSource() {
        static engine::Random source(0x7031);
        return source;
    }
};

}  // namespace tonkerel
