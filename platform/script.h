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

    // The same, written with the script's own member functions, checked when
    // compiled: start_routine(&Game_Controller::StartingAnim),
    // invoke(&Game_Controller::ShowBigBanner, 0.02). Each still runs under
    // the name it was registered with, so stopping or cancelling by name
    // reaches it; one that describe() never registered is one error line.
    template <class C>
    void start_routine(Routine (C::*fn)()) {
        if (const std::string* n = registered_name(type().find_routine_of(fn), "start_routine")) start_routine(*n);
    }
    template <class C>
    void stop_routine(Routine (C::*fn)()) {
        if (const std::string* n = registered_name(type().find_routine_of(fn), "stop_routine")) stop_routine(*n);
    }
    template <class C>
    bool routine_running(Routine (C::*fn)()) const {
        const RoutineInfo* r = type().find_routine_of(fn);
        return r && routine_running(r->name);
    }
    template <class C>
    void invoke(void (C::*fn)(), double delay) {
        if (const std::string* n = registered_name(type().find_operation_of(fn), "invoke")) invoke(*n, delay);
    }
    template <class C>
    void invoke_repeating(void (C::*fn)(), double delay, double interval) {
        if (const std::string* n = registered_name(type().find_operation_of(fn), "invoke_repeating"))
            invoke_repeating(*n, delay, interval);
    }
    template <class C>
    void cancel_invoke(void (C::*fn)()) {
        if (const std::string* n = registered_name(type().find_operation_of(fn), "cancel_invoke")) cancel_invoke(*n);
    }
    template <class C>
    bool is_invoking(void (C::*fn)()) const {
        const OperationInfo* op = type().find_operation_of(fn);
        return op && is_invoking(op->name);
    }

private:
    template <class Info>
    const std::string* registered_name(const Info* info, std::string_view call) {
        if (info) return &info->name;
        not_registered(call);
        return nullptr;
    }
    void not_registered(std::string_view call);
};

}  // namespace hs
