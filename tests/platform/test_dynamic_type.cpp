// Script types defined at run time: one class behind several named types,
// each with its own fields and operations, reached by name like any other.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/dynamic_type.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "tests/platform/engine_fixture.h"

using namespace hs;

namespace {

// One class, many types: each instance keeps its values in slots.
class Slots : public Script {
public:
    Ref<GameObject> target;
    Ref<Animator> anim;
    int rings = 0;
};

// Counts runs of the definition callback, so a test can tell a first registration from a repeated
// one.
int g_defines = 0;

// Safe to call from each test: the callback fills in the TypeInfo only when the name is not yet
// defined, and later calls hand back the same object.
TypeInfo& bell_type() {
    return register_dynamic_type("DynBell", [](TypeInfo& t) {
        ++g_defines;
        // The accessors below cast Component to Slots without a check, so this must go on creating
        // a Slots.
        t.create = [] { return std::unique_ptr<Component>(new Slots()); };
        add_dynamic_field<Ref<GameObject>>(t, "target", FieldNeed::Required,
                                           [](Component& c) { return &static_cast<Slots&>(c).target; });
        add_dynamic_field<Ref<Animator>>(t, "anim", FieldNeed::Optional,
                                         [](Component& c) { return &static_cast<Slots&>(c).anim; });
        add_dynamic_operation(t, "ring", [](Component& c) { ++static_cast<Slots&>(c).rings; });
    });
}

class DynamicTypeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests need a compiled type to set against the dynamic one: its name must be refused,
        // and the "anim" field needs it to find its component.
        register_component<Animator>("Animator");
    }
};

TEST_F(DynamicTypeTest, IsRegisteredOnceUnderItsNameAndKeptAcrossRegistrations) {
    TypeInfo& a = bell_type();
    // Read after the first call, because an earlier test in the same process may have defined the
    // type already. Only a change from here on counts.
    int defines = g_defines;
    TypeInfo& b = bell_type();  // a relaunch registers again
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(g_defines, defines);
    EXPECT_EQ(TypeRegistry::get().find("DynBell"), &a);
    EXPECT_TRUE(is_dynamic_type("DynBell"));
    EXPECT_FALSE(is_dynamic_type("Animator"));
    ASSERT_TRUE(a.find_field("target"));
    EXPECT_TRUE(a.find_field("target")->required);
    EXPECT_FALSE(a.find_field("anim")->required);
}

TEST_F(DynamicTypeTest, ANameOfACompiledTypeIsRefused) {
    EXPECT_THROW(register_dynamic_type("Animator", [](TypeInfo&) {}), std::logic_error);
}

TEST_F(DynamicTypeTest, OperationsRunByNameDirectlyAndAsDelayedCalls) {
    Slots* bell = nullptr;
    scene([&](Scene& s) { bell = static_cast<Slots*>(s.create_object("Bell")->add_component(bell_type())); });
    EXPECT_EQ(bell->type_name(), "DynBell");
    EXPECT_TRUE(engine->call_operation(*bell, "ring"));
    bell->invoke("ring", 0.5);
    // 29 frames of 1/60 s make about 0.483 s, short of the 0.5 s delay, so the one ring so far is
    // the direct call. Two more frames reach about 0.517 s and bring the second.
    frames(29);
    EXPECT_EQ(bell->rings, 1);
    frames(2);
    EXPECT_EQ(bell->rings, 2);
}

TEST_F(DynamicTypeTest, ReferenceFieldsTakeAnObjectPathByName) {
    Slots* bell = nullptr;
    GameObject* hidden = nullptr;
    scene([&](Scene& s) {
        bell = static_cast<Slots*>(s.create_object("Bell")->add_component(bell_type()));
        GameObject* level = s.create_object("Level3");
        hidden = s.create_object("Cam2", level);
        hidden->set_active(false);
        s.create_object("Plain");
        s.create_object("Dancer")->add_component<Animator>();
    });
    const FieldInfo* target = bell->type().find_field("target");
    const FieldInfo* anim = bell->type().find_field("anim");
    // locate turns the component into the address of its slot, and the codec reads or writes
    // there. The text is resolved as a path through the scene, parent first.
    EXPECT_TRUE(target->codec->set(target->locate(bell), std::string("Level3/Cam2")));
    EXPECT_EQ(bell->target.get(), hidden) << "hidden objects count";
    EXPECT_EQ(target->codec->get(target->locate(bell)).s, "Level3/Cam2");
    EXPECT_FALSE(target->codec->set(target->locate(bell), std::string("Level3/Nowhere")));
    EXPECT_EQ(bell->target.get(), hidden) << "a failed set keeps the value";
    // A number is no path, so the codec refuses it by returning false and does not throw.
    EXPECT_FALSE(target->codec->set(target->locate(bell), 3LL));

    EXPECT_FALSE(anim->codec->set(anim->locate(bell), std::string("Plain"))) << "no Animator there";
    EXPECT_TRUE(anim->codec->set(anim->locate(bell), std::string("Dancer")));
    ASSERT_TRUE(bell->anim);
    EXPECT_EQ(bell->anim->owner()->name(), "Dancer");
    EXPECT_TRUE(target->codec->set(target->locate(bell), std::string()));
    EXPECT_FALSE(bell->target) << "an empty text clears it";
}

}  // namespace
