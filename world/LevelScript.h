#pragma once
// The stage runner behind every level trigger script. Each instance in
// level_script_table() is registered as a script type of its own name
// ("momtalkscene", "doortrigger", ...) with its own fields; its named stages
// are operations, so hand prompts, skip buttons and delayed calls reach them
// by name.
//
// Entry points: the first frame, and a collider tagged "Player" entering or
// leaving the trigger volume. A stage runs all its actions in one frame; a
// schedule is a delayed call on game time that nothing cancels, so a second
// entry starts a second chain beside the first. An empty required field
// stops its stage with one error line naming the script, stage and field.
#include <string_view>
#include <vector>

#include "platform/media.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "world/level_script_table.h"

namespace hs {

class LevelScript : public Script {
public:
    explicit LevelScript(const LevelScriptDef& def);

    const LevelScriptDef& definition() const { return *m_def; }

    void start() override;
    void on_trigger_enter(GameObject& other) override;
    void on_trigger_exit(GameObject& other) override;

    // A stage now, by name; `other` is the collider that entered, if any.
    void run_stage(std::string_view name, GameObject* other = nullptr);

    // The storage of a field of this instance when it has type V
    // (Ref<GameObject>, std::vector<Ref<GameObject>>, Ref<Animator>,
    // Ref<AudioSource>, Ref<Image>, float), else null.
    template <class V>
    V* field(std::string_view name) {
        for (std::size_t i = 0; i < m_def->fields.size(); ++i)
            if (m_def->fields[i].name == name) return m_values.get<V>(i);
        return nullptr;
    }
    void* slot(std::size_t index) const { return m_values.at(index); }

private:
    enum class Flow { Next, Stop };
    struct Run {
        const LevelScriptStage& stage;
        GameObject* other;
    };

    Flow perform(const LevelScriptAction& a, const Run& run);
    GameObject& object(const std::string& name, const Run& run);
    GameObject* optional_object(const std::string& name);
    Animator& animator(const std::string& name, const Run& run);
    template <class V>
    V& value(const std::string& name, const Run& run);
    [[noreturn]] void missing(const std::string& field, const Run& run) const;

    const LevelScriptDef* m_def;
    FieldValues m_values;
};

// Registers every instance of the table as a script type (once per process;
// later calls find them registered).
void register_level_scripts();

}  // namespace hs
