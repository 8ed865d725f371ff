// Deployment settings of the push notifications: the push service's application id (a GUID)
// and the messaging sender's id (12 digits), and the package id the device is tagged with.
#pragma once

#include <string>

namespace tonkerel {

struct PushSettings {
    std::string appId = "7c4e2a19-5b3d-4f80-9e61-2d8a0c5b3f47";
    std::string senderId = "318640527914";
    std::string packageId;
};

}  // namespace tonkerel
