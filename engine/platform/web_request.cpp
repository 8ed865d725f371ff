// The end of a web request's life: WebClient records the outcome here once, on the main thread.
#include "engine/platform/web_request.h"

namespace engine {

void WebRequest::finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    progress_ = 1.0f;
    done_ = true;
}

}  // namespace engine
