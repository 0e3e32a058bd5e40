#pragma once
#include <string>

#include "platform/reflect.h"

namespace hs {

// A plain record that nothing reads or writes.
struct WebClient {
    std::string url;
    bool Activate = false;
    static void describe(RecordType<WebClient>& r) {
        r.field("url", &WebClient::url).field("Activate", &WebClient::Activate);
    }
};

}  // namespace hs
