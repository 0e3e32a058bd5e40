#pragma once
// One selectable car: its model under the car object, where its wheels sit
// and the size of its body's box collider. Filled in by the designers, one
// entry per car of the garage.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class BoxCollider;

struct VehicalSetting {
    std::string carName;
    float wheelRadius = 0.2649083f;
    float SusDistance = 0.2f;
    Ref<GameObject> carBody;                      // this model under the car object
    std::vector<Ref<GameObject>> wheelColliders;  // the car's wheel colliders, one per wheel
    std::vector<Ref<GameObject>> Tyres;           // the car's wheel objects; their count sets the wheels
    std::vector<Ref<GameObject>> TyresModels;     // this model's visible wheels
    std::vector<Ref<GameObject>> tyrePositions;   // where this model's wheels sit
    float offSet_x = 0, offSet_y = 0, offSet_z = 0;     // centre of the body's box collider
    float ColSize_x = 1, ColSize_y = 1, ColSize_z = 1;  // its size

    // Fits the car to this model: shows it, sizes the body collider and puts
    // the wheels in place.
    void ActivateCar(BoxCollider& bodyCol) const;
    // Hides this model and its visible wheels.
    void DisableOther() const;

    static void describe(RecordType<VehicalSetting>& r);
};

}  // namespace hs
