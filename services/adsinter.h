#pragma once
// Requests an interstitial when a control or event in the scene calls Showad.
#include "platform/script.h"

namespace hs {

class adsinter : public Script {
public:
    void Showad();
    static void describe(ComponentType<adsinter>& t) { t.operation("Showad", &adsinter::Showad); }
};

}  // namespace hs
