#pragma once
// The start-up fetch beside the cross-promotion: on its first frame it
// downloads a small JSON record from jsonURL and writes its name to the
// debug log ("Data : " + Name). A download that fails (no network, an HTTP
// error, a timeout) is dropped silently, and offline none is tried; a body that is not the record is
// named in one warning line. A published remote value "CrossPromotionURL"
// takes the place of jsonURL when it is an http or https address, and is
// refused with a log line otherwise.
#include <string>

#include "platform/script.h"
#include "platform/services/http.h"

namespace hs {

class JsonManager : public Script {
public:
    // The downloaded record.
    struct Data {
        std::string Name;
        std::string ImageURL;
        static void describe(RecordType<Data>& r);
    };

    std::string jsonURL;    // the download address, a setting
    float timeout = 10;     // seconds the whole download may take
    Data data;              // the last record read
    static constexpr const char* k_remote_key = "CrossPromotionURL";

    void start() override;
    void on_destroy() override;
    // The download: one GET, read as a Data record when it succeeds.
    void GetData(const std::string& url);

    static void describe(ComponentType<JsonManager>& t);

private:
    void received(const std::string& url, const HttpResult& result);
    HttpRequestId m_request = 0;
};

}  // namespace hs
