/*
 * Loads a shared library with dlopen on first request and looks up functions in it, handing back
 * any failure as text for the caller.
 */
#include "platform/late_library.h"

#include <dlfcn.h>

namespace hs {

bool LateLibrary::open(std::string& why) {
    std::call_once(m_once, [this] {
        m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* e = dlerror();
            m_error = "cannot load " + m_soname + (e ? std::string(": ") + e : std::string());
        }
    });
    // The one attempt is final: later calls give the stored reason again.
    if (!m_handle) why = m_error;
    return m_handle != nullptr;
}

void* LateLibrary::symbol(const char* name, std::string& why) {
    if (!open(why)) return nullptr;
    dlerror();
    void* f = dlsym(m_handle, name);
    if (!f) why = m_soname + " has no " + name;
    return f;
}

}  // namespace hs
