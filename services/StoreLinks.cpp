/*
 * Load lays the settings file over the defaults, and the other methods assemble their strings from
 * the members at each call, so a changed member shows in the next link.
 */
#include "services/StoreLinks.h"

#include "services/settings_file.h"

namespace hs {

std::string StoreLinks::AppLink() const { return "market://details?id=" + packageName; }

std::string StoreLinks::WebLink() const {
    // Trailing slashes go first, because the path brings its own: "host//" gives
    // "host/store/apps/details?id=" and the package.
    std::string host = storeWebAddress;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/store/apps/details?id=" + packageName;
}

std::string StoreLinks::ShareText() const { return productName + "\n"; }

std::string StoreLinks::GameLink() const { return "Download the game on play store at \n " + WebLink(); }

StoreLinks StoreLinks::Load() {
    StoreLinks links;
    // The result is not needed here: after a failed read the defaults still stand.
    read_settings_file(settings_path(k_asset), links, "store settings");
    return links;
}

void StoreLinks::describe(RecordType<StoreLinks>& r) {
    r.field("productName", &StoreLinks::productName)
        .field("packageName", &StoreLinks::packageName)
        .field("version", &StoreLinks::version)
        .field("storeWebAddress", &StoreLinks::storeWebAddress)
        .field("storeAppPackage", &StoreLinks::storeAppPackage);
}

}  // namespace hs
