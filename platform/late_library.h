#pragma once
// A shared library opened the first time the game needs it rather than by
// the loader at start-up. Sound (the mixer and the decoders it brings) and
// HTTP (curl with its TLS, SSH and LDAP libraries) were over half of the
// loader's work before main, and neither is wanted before the first frame.
//
//     static LateLibrary curl("libcurl.so.4");
//     decltype(&curl_easy_init) easy_init = nullptr;
//     if (!curl.bind(easy_init, "curl_easy_init", why)) ...
//
// Opening is done once and is safe from any thread; a library or function
// that is missing is an answer with its reason, never a crash.
#include <mutex>
#include <string>

namespace hs {

class LateLibrary {
public:
    explicit LateLibrary(std::string soname) : m_soname(std::move(soname)) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Opens it, the first time; false with the reason when it cannot be.
    bool open(std::string& why);
    // A function of it, by name; false (and `out` null) with the reason.
    template <class F>
    bool bind(F*& out, const char* name, std::string& why) {
        out = reinterpret_cast<F*>(symbol(name, why));
        return out != nullptr;
    }
    const std::string& soname() const { return m_soname; }

private:
    void* symbol(const char* name, std::string& why);

    std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::string m_error;
};

}  // namespace hs
