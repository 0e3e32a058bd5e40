#pragma once
// The app's identity in the store and the links built from it: the store
// app's page, the store's web page and the share message. Kept in
// assets/settings/Store.json (members by name over these defaults), read
// anew by each script that needs it.
#include <string>

#include "platform/reflect.h"

namespace hs {

struct StoreLinks {
    std::string productName = "Home Steps";
    std::string packageName = "com.quillon.homesteps";
    std::string version = "0.1.0";  // the installed app's version
    std::string storeWebAddress = "https://play.google.com";  // the store's web host
    std::string storeAppPackage = "com.android.vending";      // the store app on the phone

    // "market://details?id=" + package: the store app's page of this app.
    std::string AppLink() const;
    // The web host + "/store/apps/details?id=" + package.
    std::string WebLink() const;
    // The two halves of the share message: product name + "\n", then
    // "Download the game on play store at \n " + the web link.
    std::string ShareText() const;
    std::string GameLink() const;

    // The settings file, or the defaults with an error line naming the file
    // when it cannot be read.
    static StoreLinks Load();
    static constexpr const char* k_asset = "settings/Store.json";

    static void describe(RecordType<StoreLinks>& r);
};

}  // namespace hs
