#pragma once
// A first-network full-screen ad as the ad manager holds it: made for a unit
// identifier when requested, replaced by the next request. An ad object that
// does not exist counts as not loaded everywhere.
#include <string>

#include "platform/reflect.h"

namespace hs {

struct AdObject {
    bool exists = false;
    std::string adUnitId;

    static void describe(RecordType<AdObject>& r) {
        r.field("exists", &AdObject::exists).field("adUnitId", &AdObject::adUnitId);
    }
};

}  // namespace hs
