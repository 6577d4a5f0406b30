#pragma once
// Class records made at run time for the classes the template table names but no library
// registers: each gets a record under its own name whose creation function makes a
// stand-in that reports that record as its class.
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "apx/app/doc_templates.h"
#include "platform/base/object.h"

namespace apx::app {

struct StandInClass {
    std::string name;
    CRuntimeClass record{};
};

// `Tag` keeps the tables of different kinds apart.
template <class Tag>
class StandInClasses {
public:
    static constexpr std::size_t kSlots = kDocTemplateCount;
    using Maker = CObject* (*)(const StandInClass&);

    // Registers `name` (not yet registered) as a class of `base` made by `make`; false when
    // every slot is taken or the name is known.
    static bool Register(const char* name, int size, const CRuntimeClass* base, Maker make) {
        if (CRuntimeClass::FromName(name) != nullptr) return false;
        std::size_t used = 0;
        while (used < kSlots && !Slots()[used].name.empty()) ++used;
        if (used == kSlots) return false;
        static constexpr auto creators = Creators(std::make_index_sequence<kSlots>());
        Makers()[used] = make;
        StandInClass& slot = Slots()[used];
        slot.name = name;
        slot.record = {slot.name.c_str(), size, 0xFFFF, creators[used], base};
        AfxRegisterClasses({&slot.record});
        return true;
    }
    static bool Contains(const CRuntimeClass* cls) {
        for (const StandInClass& slot : Slots())
            if (cls != nullptr && cls == &slot.record) return true;
        return false;
    }

private:
    static std::array<StandInClass, kSlots>& Slots() {
        static std::array<StandInClass, kSlots> table;
        return table;
    }
    static std::array<Maker, kSlots>& Makers() {
        static std::array<Maker, kSlots> makers{};
        return makers;
    }
    template <std::size_t N>
    static CObject* Create() {
        return Makers()[N](Slots()[N]);
    }
    template <std::size_t... N>
    static constexpr std::array<CObject* (*)(), sizeof...(N)> Creators(std::index_sequence<N...>) {
        return {&Create<N>...};
    }
};

}  // namespace apx::app
