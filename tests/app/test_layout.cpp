// The layout of every screen of every scene, as a player would meet it:
// each scene (each family, day and football level in its own launch) is
// looked at whole as it opens, and then each of its panels on its own
// (shown in turn, what lies outside it left out, since the game hides or
// covers that when it brings the panel up). On every one of them:
//   - no two controls a finger can reach overlap,
//   - no text runs out of its box (as the painter sets it: bold on buttons
//     and titles, a line too long set smaller down to a limit, then wrapped),
//   - no two words over the world overlap, nor cover a control.
// Every fault is listed with the scene, the screen and the objects.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/kits/touch_stick.h"
#include "platform/reflect.h"
#include "platform/screen_layout.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "tests/common/real_game_options.h"

using namespace hs;

namespace {

constexpr double k_frame = 1.0 / 60;

bool overlap(const Rect& a, const Rect& b, float slack = 1) {
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

std::string describe(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return o.str();
}

struct Launch {
    std::string scene;
    int family_level = -1;  // LevelSelectionHandler.Level_No
    int day_level = -1;     // the stored "CurrentLevel"
    std::string name() const {
        std::string n = scene;
        if (family_level >= 0) n += " level " + std::to_string(family_level);
        if (day_level >= 0) n += " day level " + std::to_string(day_level);
        return n;
    }
};

class Layout : public ::testing::TestWithParam<Launch> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(start_drawing_libraries(error)) << error;
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, k_reference_width, k_reference_height, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
        m_font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
        m_bold = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 24);
        ASSERT_TRUE(m_font && m_bold) << TTF_GetError();
    }
    void TearDown() override {
        frame.reset();
        host.reset();
        Input::get().reset();
        if (m_data) m_data->remove_all();
        if (m_font) TTF_CloseFont(m_font);
        if (m_bold) TTF_CloseFont(m_bold);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }

    void launch(const Launch& l) {
        m_data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        GameOptions go = test::real_game_options(m_data->path());
        const int family = l.family_level, day = l.day_level;
        go.before_first_scene = [family, day] {
            if (family >= 0) test::choose_level(family);
            if (day >= 0) prefs().set_int("CurrentLevel", day);
        };
        Input::get().reset();
        host = std::make_unique<GameHost>(std::move(go));
        host->launch_into(l.scene);
        for (int i = 0; i < 30 && host->running(); ++i) host->tick(k_frame);
        frame = std::make_unique<FrameRenderer>(m_renderer, host->options().assets_dir);
    }

    // The controls a finger can reach: shown, taking input, and the topmost
    // thing under their own middle.
    std::vector<std::pair<const GameObject*, Rect>> reachable_controls(const GameObject* within) {
        std::vector<std::pair<const GameObject*, Rect>> out;
        for (const ScreenElement& e : screen_elements(*host)) {
            const GameObject* o = e.object;
            if (within && o != within && !o->is_descendant_of(within)) continue;
            bool control = false;
            if (auto* b = o->get_component<Button>()) control = b->enabled() && b->accepts_input();
            if (auto* s = o->get_component<Slider>()) control = control || slider_takes_input(*s);
            if (auto* t = o->get_component<Toggle>()) control = control || toggle_takes_input(*t);
            if (auto* st = o->get_component<TouchStick>()) control = control || (st->enabled() && st->mode == StickMode::Stick);
            if (!control || e.rect.w < 1 || e.rect.h < 1) continue;
            PointerTarget hit = pointer_target_at(*host, e.rect.center(), {k_reference_width, k_reference_height});
            if (hit.object == o) out.emplace_back(o, e.rect);
        }
        return out;
    }

    // How high and wide the painter sets a text in its box.
    glm::vec2 set_size(const GameObject& o, const Text& t, const Rect& box, float scale) {
        bool bold = Painter::raised_text(o, t);
        TTF_Font* f = bold ? m_bold : m_font;
        float px = float(t.font_size) * scale;
        if (bold && t.text.find('\n') == std::string::npos) {
            TTF_SetFontSize(f, int(std::lround(px)));
            int w = 0, h = 0;
            TTF_SizeUTF8(f, t.text.c_str(), &w, &h);
            float room = box.w - 8;
            if (float(w) > room && room > 0) px = std::max(px * Painter::k_smallest_fit, px * room / float(w));
        }
        TTF_SetFontSize(f, int(std::lround(px)));
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), {255, 255, 255, 255}, Uint32(std::max(1.0f, box.w)));
        if (!s) return {0, 0};
        glm::vec2 size(s->w, s->h);
        SDL_FreeSurface(s);
        return size;
    }

    // Where the set words land in their box, as the text's alignment puts them.
    static Rect ink_rect(const Text& t, const Rect& box, glm::vec2 size) {
        auto has = [&](const char* w) { return t.alignment.find(w) != std::string::npos; };
        float x = has("left") || has("Left") ? box.x : has("right") || has("Right") ? box.x + box.w - size.x : box.x + (box.w - size.x) / 2;
        float y = has("top") || has("Top") || has("upper") || has("Upper")            ? box.y
                  : has("bottom") || has("Bottom") || has("lower") || has("Lower") ? box.y + box.h - size.y
                                                                                   : box.y + (box.h - size.y) / 2;
        return {x, y, size.x, size.y};
    }

    // Words an opaque picture drawn later hides (a pop-up over the menu).
    static bool covered(const std::vector<ScreenElement>& elements, std::size_t k, const Rect& ink) {
        for (std::size_t j = k + 1; j < elements.size(); ++j) {
            const Image* img = elements[j].object->get_component<Image>();
            const Rect& r = elements[j].rect;
            if (img && img->enabled() && img->sprite.empty() && !img->filled && img->color.a >= 0.9f && r.x <= ink.x &&
                r.y <= ink.y && r.x + r.w >= ink.x + ink.w && r.y + r.h >= ink.y + ink.h)
                return true;
        }
        return false;
    }

    void check(const std::string& where, std::vector<std::string>& faults, const GameObject* within = nullptr) {
        auto controls = reachable_controls(within);
        for (std::size_t a = 0; a < controls.size(); ++a)
            for (std::size_t b = a + 1; b < controls.size(); ++b)
                if (overlap(controls[a].second, controls[b].second))
                    faults.push_back(where + ": " + controls[a].first->path() + " " + describe(controls[a].second) +
                                     " overlaps " + controls[b].first->path() + " " + describe(controls[b].second));
        std::vector<std::pair<const GameObject*, Rect>> inked;
        const std::vector<ScreenElement> elements = screen_elements(*host);
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const ScreenElement& e = elements[k];
            auto* t = e.object->get_component<Text>();
            if (!t || !t->enabled() || t->text.empty() || e.rect.w < 2 || e.rect.h < 2) continue;
            if (within && e.object != within && !e.object->is_descendant_of(within)) continue;
            glm::vec2 size = set_size(*e.object, *t, e.rect, e.scale.y);
            const float slack = 2;
            if (size.x > e.rect.w + slack || size.y > e.rect.h + slack)
                faults.push_back(where + ": the text \"" + t->text + "\" of " + e.object->path() + " needs " +
                                 std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)) + " in its box " +
                                 describe(e.rect));
            Rect ink = ink_rect(*t, e.rect, size);
            if (!covered(elements, k, ink)) inked.emplace_back(e.object, ink);
        }
        // Two texts written over each other (a card's name and its "Locked").
        for (std::size_t a = 0; a < inked.size(); ++a)
            for (std::size_t b = a + 1; b < inked.size(); ++b)
                if (overlap(inked[a].second, inked[b].second, 3))
                    faults.push_back(where + ": the words of " + inked[a].first->path() + " " + describe(inked[a].second) +
                                     " and of " + inked[b].first->path() + " " + describe(inked[b].second) + " overlap");
        if (within) return;  // words over the world belong to the whole screen
        frame->draw(*host);
        const auto& words = frame->painter().captions_placed();
        for (std::size_t a = 0; a < words.size(); ++a) {
            for (std::size_t b = a + 1; b < words.size(); ++b)
                if (overlap(words[a], words[b]))
                    faults.push_back(where + ": two words over the world overlap at " + describe(words[a]));
            for (auto& [o, r] : controls)
                if (overlap(words[a], r)) faults.push_back(where + ": a word over the world covers " + o->path());
        }
    }

    // Every panel of the scene (a screen element with a picture or colour
    // over a fifth of the screen, hidden now, its parent shown or a screen of
    // its own) shown in
    // turn, with what it covers still under it.
    std::vector<GameObject*> hidden_panels() {
        std::vector<GameObject*> out;
        host->engine().for_each_object([&](GameObject& o) {
            if (o.active_self() || (o.parent() && !o.parent()->active_in_hierarchy())) return;
            auto* rt = o.get_component<RectTransform>();
            auto* img = o.get_component<Image>();
            if (!rt || !img) return;
            o.set_active(true);
            std::optional<Rect> r = element_rect(*host, o);
            o.set_active(false);
            if (r && r->w * r->h >= 0.2f * k_reference_width * k_reference_height) out.push_back(&o);
        });
        return out;
    }

    std::unique_ptr<GameHost> host;
    std::unique_ptr<FrameRenderer> frame;

private:
    std::unique_ptr<DataFolder> m_data;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    TTF_Font* m_font = nullptr;
    TTF_Font* m_bold = nullptr;
};

TEST_P(Layout, NoControlsOverlapNoTextOverflowsNoWordsCollide) {
    const Launch& l = GetParam();
    launch(l);
    ASSERT_TRUE(host->running());
    std::vector<std::string> faults;
    check(l.name() + ", as it opens", faults);
    for (GameObject* panel : hidden_panels()) {
        panel->set_active(true);
        check(l.name() + ", " + panel->path() + " on its own", faults, panel);
        panel->set_active(false);
    }
    std::string all;
    for (auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

std::vector<Launch> every_screen() {
    std::vector<Launch> out = {{"Start"}, {"MainMenu"}, {"Football_Mode"}};
    for (int n = 0; n < 12; ++n) out.push_back({"GamePlay", n});
    for (int n = 0; n < 7; ++n) out.push_back({"GamePlay 1", -1, n});
    return out;
}

std::string test_name(const ::testing::TestParamInfo<Launch>& info) {
    std::string n;
    for (char c : info.param.name())
        if (std::isalnum(static_cast<unsigned char>(c))) n += c;
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Layout, ::testing::ValuesIn(every_screen()), test_name);

}  // namespace
