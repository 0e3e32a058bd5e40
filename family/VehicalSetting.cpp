/*
 * Fits one shared car object to a chosen model. ActivateCar reshapes the shared parts (body
 * collider, wheel colliders, wheel objects), while DisableOther touches only the entry's own body
 * and visible wheels. ActivateCar does not hide the other models; that takes DisableOther on their
 * entries.
 */
#include "family/VehicalSetting.h"

#include <stdexcept>

#include "platform/kits/vehicle.h"
#include "platform/physics.h"

namespace hs {

namespace {

// Guards the parallel lists, which are matched by index. With four Tyres but three tyrePositions,
// j = 3 throws, by which time the body is shown and the first three wheels are placed.
GameObject& entry(const std::vector<Ref<GameObject>>& list, std::size_t j, const char* field,
                  const std::string& car) {
    if (j >= list.size())
        throw std::out_of_range("VehicalSetting \"" + car + "\": " + field + " has no entry " + std::to_string(j) +
                                " (one per tyre)");
    return *list[j].require();
}

}  // namespace

void VehicalSetting::ActivateCar(BoxCollider& bodyCol) const {
    carBody.require()->set_active(true);
    bodyCol.center = {offSet_x, offSet_y, offSet_z};
    bodyCol.size = {ColSize_x, ColSize_y, ColSize_z};
    bodyCol.refresh();
    for (std::size_t j = 0; j < Tyres.size(); ++j) {
        GameObject& wheel = entry(wheelColliders, j, "wheelColliders", carName);
        const GameObject& place = entry(tyrePositions, j, "tyrePositions", carName);
        // A wheel object without a WheelCollider is still placed below; it just gets no suspension
        // or radius.
        if (auto* w = wheel.get_component<WheelCollider>()) {
            w->suspension_distance = SusDistance;
            w->radius = wheelRadius;
        }
        wheel.copy_placement(place);
        entry(Tyres, j, "Tyres", carName).copy_placement(place);
        entry(TyresModels, j, "TyresModels", carName).set_active(true);
    }
}

// Empty references are skipped here, whereas ActivateCar insists on them through require.
void VehicalSetting::DisableOther() const {
    if (GameObject* body = carBody.get()) body->set_active(false);
    for (auto& m : TyresModels)
        if (GameObject* o = m.get()) o->set_active(false);
}

void VehicalSetting::describe(RecordType<VehicalSetting>& r) {
    using V = VehicalSetting;
    r.field("carName", &V::carName)
        .field("wheelRadius", &V::wheelRadius)
        .field("SusDistance", &V::SusDistance)
        .field("carBody", &V::carBody)
        .field("wheelColliders", &V::wheelColliders)
        .field("Tyres", &V::Tyres)
        .field("TyresModels", &V::TyresModels)
        .field("tyrePositions", &V::tyrePositions)
        .field("offSet_x", &V::offSet_x)
        .field("offSet_y", &V::offSet_y)
        .field("offSet_z", &V::offSet_z)
        .field("ColSize_x", &V::ColSize_x)
        .field("ColSize_y", &V::ColSize_y)
        .field("ColSize_z", &V::ColSize_z);
}

}  // namespace hs
