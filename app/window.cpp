#include "app/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/audio_player.h"
#include "app/autoplay_demo.h"
#include "app/game_types.h"
#include "app/pointer_input.h"
#include "app/renderer.h"
#include "app/shot.h"
#include "shell/saved_state.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/kits/touch_stick.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace hs {

namespace {

constexpr const char* k_no_display =
    "homesteps: no display here; play headless with: homesteps scenario tests/scenarios/demo/demo_tour.scn";
constexpr double k_max_dt = 0.1;         // a long stall runs as one tenth of a second
constexpr double k_frame_seconds = 1.0 / 60;
constexpr SDL_FingerID k_mouse_pointer = -1;
constexpr const char* k_shoot_axis = "Fire1";  // the Space bar

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// With HS_STARTUP_TIMES set, each step of the start-up is one line on the
// standard error with the monotonic clock in nanoseconds, so that whoever
// started the game (bench/bench_startup.cpp) can tell how long after its own
// start the window and the first frame came.
void startup_mark(const char* step) {
    static const bool on = env_set("HS_STARTUP_TIMES");
    if (!on) return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::cerr << "startup: " << step << " " << (long long)t.tv_sec * 1000000000LL + t.tv_nsec << "\n";
}

// X11 or Wayland, or a video driver the user picked by hand.
bool display_available() { return env_set("SDL_VIDEODRIVER") || env_set("DISPLAY") || env_set("WAYLAND_DISPLAY"); }

std::filesystem::path data_folder() {
    // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && std::filesystem::path(x).is_absolute())
        return std::filesystem::path(x) / "homesteps";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "homesteps";
    return std::filesystem::current_path() / "homesteps-data";
}

// ---- the test script ------------------------------------------------------------

struct ScriptStep {
    enum class Kind { Wait, WaitFor, Click, Drag, Key, Report, Shot, Quit } kind = Kind::Quit;
    double seconds = 0;
    glm::vec2 a{0}, b{0};
    std::string name;  // key, object or file
    int line = 0;
};

const std::map<std::string, SDL_Keycode>& script_keys() {
    static const std::map<std::string, SDL_Keycode> keys = {
        {"w", SDLK_w},       {"a", SDLK_a},         {"s", SDLK_s},         {"d", SDLK_d},
        {"up", SDLK_UP},     {"down", SDLK_DOWN},   {"left", SDLK_LEFT},   {"right", SDLK_RIGHT},
        {"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE}, {"h", SDLK_h}};
    return keys;
}

bool parse_script(const std::filesystem::path& file, std::vector<ScriptStep>& steps, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read the window script";
        return false;
    }
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string cmd;
        if (!(words >> cmd)) continue;
        ScriptStep s;
        s.kind = ScriptStep::Kind::Quit;
        s.line = line;
        bool ok = true;
        if (cmd == "wait") {
            s.kind = ScriptStep::Kind::Wait;
            ok = bool(words >> s.seconds) && s.seconds >= 0;
        } else if (cmd == "waitfor") {
            // waitfor OBJECT [SECONDS]: until the object is shown and the game runs at full
            // speed with no ad on screen (a loading bar or an ad slows or covers it), at most
            // SECONDS (30)
            s.kind = ScriptStep::Kind::WaitFor;
            ok = bool(words >> s.name);
            if (ok && !(words >> s.seconds)) {
                s.seconds = 30;
                words.clear();
            }
            ok = ok && s.seconds >= 0;
        } else if (cmd == "click") {
            s.kind = ScriptStep::Kind::Click;
            ok = bool(words >> s.a.x >> s.a.y);
        } else if (cmd == "drag") {
            s.kind = ScriptStep::Kind::Drag;
            ok = bool(words >> s.a.x >> s.a.y >> s.b.x >> s.b.y);
            if (ok && !(words >> s.seconds)) {
                s.seconds = 0;  // no hold: up at once
                words.clear();
            }
            ok = ok && s.seconds >= 0;
        } else if (cmd == "key") {
            s.kind = ScriptStep::Kind::Key;
            ok = bool(words >> s.name >> s.seconds) && s.seconds >= 0 && script_keys().count(s.name);
        } else if (cmd == "report") {
            s.kind = ScriptStep::Kind::Report;
            ok = bool(words >> s.name);
        } else if (cmd == "shot") {
            s.kind = ScriptStep::Kind::Shot;
            ok = bool(words >> s.name);
        } else if (cmd == "quit") {
            s.kind = ScriptStep::Kind::Quit;
        } else {
            error = file.string() + ":" + std::to_string(line) + ": unknown step \"" + cmd + "\"";
            return false;
        }
        std::string extra;
        if (!ok || (words >> extra)) {
            error = file.string() + ":" + std::to_string(line) + ": cannot read \"" + text + "\"";
            return false;
        }
        steps.push_back(std::move(s));
    }
    return true;
}

// ---- the window ---------------------------------------------------------------------

class Window {
public:
    Window(SDL_Window* window, SDL_Renderer* renderer, GameHost& host, const std::filesystem::path& assets)
        : m_window(window), m_renderer(renderer), m_host(host), m_frame(renderer, assets) {}

    void set_script(std::vector<ScriptStep> steps) { m_script = std::move(steps); }
    void set_audio(std::unique_ptr<AudioPlayer> audio) { m_audio = std::move(audio); }
    // Sound starts once the first frame is on screen: opening the device and
    // reading the sounds would hold the window up (loops already playing
    // join when it opens).
    void open_audio_after_first_frame(std::function<std::unique_ptr<AudioPlayer>()> open) {
        m_open_audio = std::move(open);
    }
    void set_autoplay(std::unique_ptr<AutoplayDemo> demo) { m_demo = std::move(demo); }

    int run() {
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        m_clock = 0;
        while (!m_quit) {
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::min(k_max_dt, double(now - last) / double(freq));
            last = now;
            m_clock += dt;

            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            play_script();
            if (m_quit) break;

            bool overlay = m_host.services().ads.overlay_active();
            if (overlay && !m_overlay_was_up) let_go();  // the ad takes the screen from under the fingers
            m_overlay_was_up = overlay;
            if (!overlay) m_keys.apply();  // held keys win over a stick let go meanwhile
            if (m_demo) {
                m_demo->before_frame(dt);
                // The window's title says what the autoplayer is about.
                if (std::string status = m_demo->status(); status != m_shown_status) {
                    m_shown_status = status;
                    SDL_SetWindowTitle(m_window, ("Home Steps (autoplay) - " + status).c_str());
                }
            }

            m_host.tick(dt);
            if (!m_host.running() || m_host.device().quit_requested()) break;
            if (m_audio) m_audio->update(m_host.engine());

            // A frame that would come out as the last one shown is not drawn
            // again (a menu at rest costs next to nothing); once a second it
            // is anyway, in case the window lost its pixels.
            const std::uint64_t look = m_frame.fingerprint(m_host, {m_hover});
            if (look != m_shown_look || m_clock - m_shown_at >= 1.0 || !m_pending_shot.empty()) {
                m_frame.draw(m_host, {m_hover});
                if (!m_pending_shot.empty()) save_window_picture();
                SDL_RenderPresent(m_renderer);
                m_shown_look = look;
                m_shown_at = m_clock;
                if (m_frames_drawn++ == 0) {
                    startup_mark("first-frame");
                    if (m_open_audio) m_audio = std::exchange(m_open_audio, nullptr)();
                    startup_mark("sound");
                }
            }
            wait_for_next_frame(now, freq);
        }
        m_host.quit();
        return m_exit_code;
    }

private:
    // Sleeps out the rest of this 60th of a second, waking early for input.
    void wait_for_next_frame(Uint64 frame_start, Uint64 freq) {
        double spent = double(SDL_GetPerformanceCounter() - frame_start) / double(freq);
        if (spent >= k_frame_seconds) return;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int((k_frame_seconds - spent) * 1000))) {
            handle(e);
            m_shown_look = 0;  // something happened: look again
        }
        spent = double(SDL_GetPerformanceCounter() - frame_start) / double(freq);
        if (spent < k_frame_seconds) SDL_Delay(Uint32((k_frame_seconds - spent) * 1000));
    }

    glm::ivec2 output_size() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        return {w, h};
    }

    // Window coordinates to output pixels (they differ on high-density screens).
    glm::vec2 to_output(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        glm::vec2 out = output_size();
        return {float(x) * out.x / float(std::max(ww, 1)), float(y) * out.y / float(std::max(wh, 1))};
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: m_quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND: m_host.pause(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    m_host.pause();  // the store is flushed, as when a phone app goes to the background
                    let_go();
                } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    m_hover.reset();
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(e.key); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer_down(k_mouse_pointer, to_output(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer_up(k_mouse_pointer, to_output(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    m_hover = to_output(e.motion.x, e.motion.y);
                    pointer_move(k_mouse_pointer, *m_hover);
                }
                break;
            case SDL_FINGERDOWN: pointer_down(e.tfinger.fingerId, finger_point(e.tfinger)); break;
            case SDL_FINGERMOTION: pointer_move(e.tfinger.fingerId, finger_point(e.tfinger)); break;
            case SDL_FINGERUP: pointer_up(e.tfinger.fingerId, finger_point(e.tfinger)); break;
            default: break;
        }
    }

    glm::vec2 finger_point(const SDL_TouchFingerEvent& f) const {
        glm::vec2 out = output_size();
        return {f.x * out.x, f.y * out.y};
    }

    void key(const SDL_KeyboardEvent& k) {
        KeyState state = k.type == SDL_KEYDOWN ? KeyState::Held : KeyState::Released;
        std::optional<Direction> d;
        switch (k.keysym.sym) {
            case SDLK_w: case SDLK_UP: d = Direction::Up; break;
            case SDLK_s: case SDLK_DOWN: d = Direction::Down; break;
            case SDLK_a: case SDLK_LEFT: d = Direction::Left; break;
            case SDLK_d: case SDLK_RIGHT: d = Direction::Right; break;
            case SDLK_SPACE:
                // Held to charge a shot, let go to kick.
                if (!k.repeat && !m_host.services().ads.overlay_active())
                    Input::get().set_axis(k_shoot_axis, state == KeyState::Held ? 1.0f : 0.0f);
                return;
            case SDLK_ESCAPE:
                // The phone's back key; an ad on screen keeps it from the game.
                if (state == KeyState::Held && !k.repeat && !m_host.services().ads.overlay_active())
                    Input::get().press_back();
                return;
            case SDLK_h:
                if (state == KeyState::Held && !k.repeat && !m_host.services().ads.overlay_active())
                    Input::get().press_key("Horn");
                return;
            default: return;
        }
        m_keys.set_key(*d, state);
        // At once, in event order: a key let go in the same frame as a
        // finger lands on the stick must not zero what the finger wrote.
        if (!m_host.services().ads.overlay_active()) m_keys.apply();
    }

    // ---- pointers: the mouse and each finger
    void pointer_down(SDL_FingerID id, glm::vec2 p) { m_pointers.down(id, p, output_size()); }
    void pointer_move(SDL_FingerID id, glm::vec2 p) { m_pointers.move(id, p, output_size()); }
    void pointer_up(SDL_FingerID id, glm::vec2 p) { m_pointers.up(id, p, output_size()); }

    // Everything held goes up: focus lost, or an ad took the screen.
    void let_go() {
        m_pointers.let_go();
        m_keys.release_all();
        m_keys.apply();
        Input::get().set_axis(k_shoot_axis, 0);
    }

    // ---- the test script
    void push_mouse(Uint32 type, glm::vec2 reference) {
        // Reference pixels to window coordinates, through the same layout.
        glm::vec2 out = ScreenLayout::for_output(output_size()).to_output(reference);
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        glm::vec2 o = output_size();
        SDL_Event e{};
        int x = int(out.x * float(ww) / o.x), y = int(out.y * float(wh) / o.y);
        if (type == SDL_MOUSEMOTION) {
            e.type = type;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    void push_key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }

    void play_script() {
        if (m_let_go && m_clock >= m_resume_at) {
            m_let_go();
            m_let_go = nullptr;
        }
        while (m_next < m_script.size() && m_clock >= m_resume_at && !m_let_go) {
            const ScriptStep& s = m_script[m_next++];
            switch (s.kind) {
                case ScriptStep::Kind::Wait: m_resume_at = m_clock + s.seconds; break;
                case ScriptStep::Kind::WaitFor: {
                    // Steps wait on what the screen shows, not on how fast a loaded machine draws.
                    // Never on the frame it begins, so a click just pushed is seen first.
                    if (m_waitfor_since < 0) {
                        m_waitfor_since = m_clock;
                        --m_next;
                        return;
                    }
                    GameObject* o = m_host.engine().find(s.name);
                    bool settled = !m_host.services().ads.overlay_active() && m_host.engine().time().time_scale > 0.999;
                    if (o && o->active_in_hierarchy() && settled) {
                        m_waitfor_since = -1;
                        break;
                    }
                    if (m_clock - m_waitfor_since >= s.seconds) {
                        std::cout << "waitfor " << s.name << " timed out" << std::endl;
                        m_waitfor_since = -1;
                        break;
                    }
                    --m_next;  // look again next frame
                    return;
                }
                case ScriptStep::Kind::Click:
                    push_mouse(SDL_MOUSEBUTTONDOWN, s.a);
                    push_mouse(SDL_MOUSEBUTTONUP, s.a);
                    break;
                case ScriptStep::Kind::Drag: {
                    push_mouse(SDL_MOUSEBUTTONDOWN, s.a);
                    push_mouse(SDL_MOUSEMOTION, s.b);
                    glm::vec2 to = s.b;
                    if (s.seconds <= 0) {
                        push_mouse(SDL_MOUSEBUTTONUP, to);
                        return;  // one frame per tap
                    }
                    m_let_go = [this, to] { push_mouse(SDL_MOUSEBUTTONUP, to); };
                    m_resume_at = m_clock + s.seconds;
                    return;
                }
                case ScriptStep::Kind::Key: {
                    SDL_Keycode key = script_keys().at(s.name);
                    push_key(key, true);
                    m_let_go = [this, key] { push_key(key, false); };
                    m_resume_at = m_clock + s.seconds;
                    return;
                }
                case ScriptStep::Kind::Report: {
                    GameObject* o = m_host.engine().find(s.name);
                    if (!o) {
                        std::cout << "report " << s.name << " missing" << std::endl;
                    } else {
                        glm::vec3 p = o->position();
                        std::cout << "report " << s.name << " " << p.x << " " << p.y << " " << p.z << std::endl;
                    }
                    break;
                }
                case ScriptStep::Kind::Shot: m_pending_shot = s.name; return;  // after this frame is drawn
                case ScriptStep::Kind::Quit: {
                    SDL_Event e{};
                    e.type = SDL_QUIT;
                    SDL_PushEvent(&e);
                    return;
                }
            }
            if (s.kind == ScriptStep::Kind::Click) return;  // one frame per tap
        }
    }

    void save_window_picture() {
        // A bare name lands in this run's own folder, as a scenario's shot does.
        const std::string file = shot_path(std::exchange(m_pending_shot, {}), shots_folder()).string();
        std::error_code ec;
        if (std::filesystem::path(file).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        glm::ivec2 size = output_size();
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
            SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
        if (!s || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0 ||
            IMG_SavePNG(s.get(), file.c_str()) != 0) {
            std::cerr << "homesteps: cannot save the window picture " << file << ": " << SDL_GetError() << "\n";
            m_exit_code = 1;
        }
    }

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    GameHost& m_host;
    FrameRenderer m_frame;
    std::unique_ptr<AudioPlayer> m_audio;
    std::function<std::unique_ptr<AudioPlayer>()> m_open_audio;
    KeyboardStick m_keys;
    PointerRouter m_pointers{m_host};
    std::optional<glm::vec2> m_hover;
    bool m_quit = false;
    bool m_overlay_was_up = false;
    int m_exit_code = 0;
    double m_clock = 0;  // real seconds since the loop began
    std::uint64_t m_frames_drawn = 0;
    std::vector<ScriptStep> m_script;
    std::size_t m_next = 0;
    double m_resume_at = 0;
    double m_waitfor_since = -1;  // when the waitfor step being played began
    std::function<void()> m_let_go;  // ends the key or drag being held
    std::string m_pending_shot;
    std::uint64_t m_shown_look = 0;  // the fingerprint of the frame on the screen
    double m_shown_at = -1;
    std::unique_ptr<AutoplayDemo> m_demo;
    std::string m_shown_status;
};

// The game plays on without sound where there is no audio device.
std::unique_ptr<AudioPlayer> open_audio() {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "homesteps: playing without sound: " << SDL_GetError() << "\n";
        return nullptr;
    }
    auto audio = AudioPlayer::open(AudioPlayer::default_sounds_dir(), why);
    if (!audio) std::cerr << "homesteps: playing without sound: " << why << "\n";
    return audio;
}

}  // namespace

int run_window(const std::filesystem::path& assets_dir, const WindowOptions& window_options) {
    startup_mark("main");
    std::string scene = window_options.scene;
    if (window_options.autoplay && scene.empty()) scene = "GamePlay";
    if (!display_available()) {
        std::cerr << k_no_display << "\n";
        return 1;
    }
    std::vector<ScriptStep> script;
    if (const char* file = std::getenv("HS_WINDOW_SCRIPT"); file && *file) {
        std::string error;
        if (!parse_script(file, script, error)) {
            std::cerr << "homesteps: " << error << "\n";
            return 2;
        }
    }
    // Fingers are handled as fingers, so a thumb on the stick and another
    // tapping a button both count.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The game takes no typed text, so the X input method's compose table
    // (thousands of lines read a character at a time, a third of the
    // start-up's own work before the window) is never used: an empty one,
    // unless the player has set their own.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << k_no_display << "\n";
        return 1;
    }
    std::string error;
    if (!start_drawing_libraries(error)) {
        std::cerr << "homesteps: " << error << "\n";
        SDL_Quit();
        return 1;
    }
    int code = 1;
    SDL_Window* window = SDL_CreateWindow("Home Steps", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          k_reference_width, k_reference_height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window) {
        SDL_SetWindowMinimumSize(window, 320, 180);
        // The painter is made for SDL's software renderer (every draw figure
        // is read on it), and drawing into the window's own X or Wayland
        // framebuffer opens in well under a millisecond where an OpenGL
        // context takes a tenth of a second or more to start, before the
        // first frame. SDL_RENDER_DRIVER still picks another.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    startup_mark("window");
    if (!window || !renderer) {
        std::cerr << "homesteps: cannot open the game window: " << SDL_GetError() << "\n";
    } else {
        // The show plays in a folder of its own: the player's progress stays as it was.
        std::optional<DataFolder> show_data;
        try {
            GameOptions options;
            options.data_dir = data_folder();
            if (window_options.autoplay) {
                show_data.emplace(DataFolder::make_temporary());
                options.data_dir = show_data->path();
                // The day mode takes its level from the store, the others from the level list.
                PrefsStore store(options.data_dir / "prefs.db");
                store.set_int("CurrentLevel", window_options.level);
                store.save();
                const int level = window_options.level;
                options.before_first_scene = [level] { saved::LevelSelectionHandler::Level_No = level; };
            }
            options.assets_dir = assets_dir;
            options.device = GameOptions::DeviceKind::Desktop;
            options.register_types = register_game_types;
            debug_log().set_echo(true);  // the game's own lines go to the terminal it was started from
            GameHost host(std::move(options));
            if (scene.empty()) host.launch();
            else host.launch_into(scene);
            startup_mark("scene");
            Window w(window, renderer, host, assets_dir);
            w.set_script(std::move(script));
            w.open_audio_after_first_frame(open_audio);
            if (window_options.autoplay) w.set_autoplay(std::make_unique<AutoplayDemo>(host));
            code = w.run();
        } catch (const std::exception& e) {
            std::cerr << "homesteps: " << e.what() << "\n";
            code = 1;
        }
        if (show_data) show_data->remove_all();
        debug_log().set_echo(false);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

}  // namespace hs
