#include "world/FillImage.h"

#include "platform/engine.h"

namespace hs {

void FillImage::start() { img = get_component<Image>(); }

void FillImage::update() {
    Image& bar = *img.require();
    if (isFill || bar.fill_amount() >= 1) return;
    float next = bar.fill_amount() + float(engine().time().delta_time) * Speed;
    // Sums of frame times land a hair short of 1 on the frame that fills it.
    if (next >= 1 - 1e-5f) next = 1;
    bar.set_fill_amount(next);
    if (bar.fill_amount() == 1) isFill = true;
}

void FillImage::describe(ComponentType<FillImage>& t) {
    t.field("isFill", &FillImage::isFill).field("img", &FillImage::img).field("Speed", &FillImage::Speed);
}

}  // namespace hs
