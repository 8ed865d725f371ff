#include "tests/support/scoped_env.h"

#include <cstdlib>

namespace testsupport {
namespace {

void assign(const std::string& name, const char* value) {
    if (value) {
        setenv(name.c_str(), value, 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    assign(name_, value);
}

ScopedEnv::~ScopedEnv() {
    assign(name_, previous_ ? previous_->c_str() : nullptr);
}

}  // namespace testsupport
