// The readable, namespace-qualified name of a type ("tonkerel::TouchGuard"), for log lines and
// the names of objects the framework creates.
#pragma once

#include <string>
#include <typeinfo>

namespace tonkerel {

std::string demangledTypeName(const std::type_info& type);

template <class T>
const std::string& fullTypeName() {
    static const std::string name = demangledTypeName(typeid(T));
    return name;
}

}  // namespace tonkerel
