#pragma once
// The base of every game script: a component with timed routines and
// delayed calls by name.
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace hs {

class Script : public Component {
public:
    // Routines by the name registered in describe(); a second start of the
    // same name runs beside the first, as engines do.
    void start_routine(std::string_view name);
    // A routine made in code, labelled with a name so it can be stopped.
    void start_routine(std::string_view name, Routine routine);
    void stop_routine(std::string_view name);  // harmless when none runs
    void stop_all_routines();
    bool routine_running(std::string_view name) const;

    // Delayed calls of a registered operation without argument, on game time.
    void invoke(std::string_view operation, double delay);
    void invoke_repeating(std::string_view operation, double delay, double interval);
    void cancel_invoke(std::string_view operation);
    void cancel_invoke();
    bool is_invoking(std::string_view operation) const;
};

}  // namespace hs
