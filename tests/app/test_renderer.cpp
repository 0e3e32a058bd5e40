// The window's drawing as a player sees it: the demo scene drawn by the
// software renderer into a picture, pixels read back; and the hit tests
// that decide what a tap reaches.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "app/game_types.h"
#include "app/renderer.h"
#include "app/shot.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/visual.h"
#include "tests/common/real_game_options.h"

using namespace hs;

namespace {

// Channels are held as int although SDL reads them as Uint8, so differences can go negative and
// the stream operator prints numbers rather than characters.
struct Rgb {
    int r, g, b;
};

// Compares channel by channel, so one channel further off than the tolerance fails the match even
// when the others agree. The slack absorbs rounding: 0.5 of 255 is 127.5, which may come out as
// 127 or 128.
bool near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Lets a failed expectation stream the colour it found instead of just reporting false.
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

const Rgb k_button_blue{51, 128, 230};  // the demo's buttons: 0.2, 0.5, 0.9

// Gives a test its own Demo scene, data folder and software-drawn picture. The picture starts at
// 1280 × 720, where the layout scale is 1 and the origin is zero, so reference pixels and picture
// pixels have the same coordinates.
class RendererTest : public ::testing::Test {
public:  // the case tables below build scenes through these
    // Also called from inside a test to start over, so it must build the whole state anew and rely
    // on nothing but a finished TearDown.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(start_drawing_libraries(error)) << error;
        m_data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        host = std::make_unique<GameHost>(test::real_game_options(m_data->path()));
        host->launch_into("Demo");
        host->tick(1.0 / 60);
        resize(1280, 720);
    }

    // Takes things down in reverse order of building: the drawing target, then the host, and last
    // the data folder whose path the host was given.
    void TearDown() override {
        release_target();
        host.reset();
        m_data->remove_all();
    }

    // The order matters: the frame renderer was built on m_renderer and goes first, and the SDL
    // software renderer draws into m_surface, so the surface goes last. Setting both pointers to
    // null makes a second call harmless, and the first resize in SetUp calls this before anything
    // exists.
    void release_target() {
        frame.reset();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
        m_renderer = nullptr;
        m_surface = nullptr;
    }

    // Replaces the surface, the SDL renderer and the FrameRenderer together, so nothing kept from
    // earlier frames carries over. The host is left as it is, which lets a test draw one scene at
    // several sizes or with another assets folder.
    void resize(int w, int h, std::filesystem::path assets = std::filesystem::path(HS_SOURCE_DIR) / "assets") {
        release_target();
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(m_surface, nullptr) << SDL_GetError();
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
        frame = std::make_unique<FrameRenderer>(m_renderer, std::move(assets));
    }

    glm::ivec2 size() const { return {m_surface->w, m_surface->h}; }

    void draw(DrawOptions options = {}) { frame->draw(*host, options); }

    // Reads back one pixel in picture coordinates. The pitch counts bytes, so the row is found
    // through a byte pointer before it is read as 32-bit values. Nothing checks the range: x and y
    // must lie inside the surface.
    Rgb pixel(int x, int y) const {
        auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
        Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b;
        SDL_GetRGB(v, m_surface->format, &r, &g, &b);
        return {r, g, b};
    }

    // Every pixel of a rectangle, to compare two drawings of one place.
    std::vector<Uint32> region(int x, int y, int w, int h) const {
        // Keeps the raw 32-bit values, alpha included, so comparing two regions is exact and has
        // no tolerance, unlike near.
        std::vector<Uint32> out;
        for (int j = y; j < y + h; ++j) {
            // Goes row by row through the pitch, since a surface row may be longer in memory than
            // its visible pixels.
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(m_surface->pixels) + j * m_surface->pitch);
            out.insert(out.end(), row + x, row + x + w);
        }
        return out;
    }

    // A missing object is recorded as a failure with its name, yet null is still returned: the
    // fatal ASSERT macros can't be used in a function that returns a value.
    GameObject* find(const char* name) const {
        GameObject* o = host->engine().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }

    GameObject* make(const std::string& name, GameObject* parent = nullptr) {
        return host->engine().scenes().active_scene()->create_object(name, parent);
    }

    // A screen element under `parent` at a reference-pixel centre.
    GameObject* make_element(const std::string& name, GameObject* parent, glm::vec2 center, glm::vec2 size) {
        GameObject* o = make(name, parent);
        auto* rt = o->add_component<RectTransform>();
        // With this anchor the offset counts from the parent's top left corner to the element's
        // centre. On the full-screen canvas {640, 150} is therefore that very screen point, while
        // inside the 200 × 60 AddButton {100, 30} is its middle.
        rt->anchor = Anchor::TopLeft;
        rt->offset = center;
        rt->size = size;
        return o;
    }

    // Brings the first ad network to the initialized state the ad tests start from. The event
    // callback is empty because the tests ask the network for its state instead. The reference
    // belongs to the host's services and must not outlive the host.
    AdNetwork& first_network_ready() {
        AdNetwork& ads = host->services().ads.first();
        ads.initialize([](const AdEvent&) {});
        // Initialization is checked after a tick of the host, not straight after the request.
        host->tick(1.0 / 60);
        EXPECT_TRUE(ads.is_initialized());
        return ads;
    }

    // Returns the component itself, so tests can compare it by address with what button_at
    // reports.
    Button* demo_button(const char* name) const { return find(name)->get_component<Button>(); }

    std::unique_ptr<GameHost> host;
    std::unique_ptr<FrameRenderer> frame;

private:
    std::unique_ptr<DataFolder> m_data;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// The AddButton: bottom-left anchor, offset (130, -100), 200 × 60.
const glm::vec2 k_add_center{130, 620};
// The button covers 30..230 by 590..650, its centre plus and minus half its size, so x 40 is 10 px
// inside the left edge.
const glm::ivec2 k_add_face{40, 620};  // inside the button across its middle (its own colour), clear of its label

}  // namespace

TEST_F(RendererTest, ButtonDrawsItsFaceWhereItsRectIs) {
    draw();
    EXPECT_TRUE(near(pixel(k_add_face.x, k_add_face.y), k_button_blue)) << pixel(k_add_face.x, k_add_face.y);
    // Both points miss by 10 px in one direction only: x 20 against the left edge at 30, and y 660
    // against the bottom edge at 650.
    EXPECT_FALSE(near(pixel(20, 600), k_button_blue));  // just left of it
    EXPECT_FALSE(near(pixel(40, 660), k_button_blue));  // just below it

    // Rules out that the blue came from something behind the button.
    find("AddButton")->set_active(false);
    draw();
    EXPECT_FALSE(near(pixel(k_add_face.x, k_add_face.y), k_button_blue)) << "a hidden button still drew";
}

// Compares three drawings of one place: panel hidden, shown and destroyed. The shown one proves
// that the region is where the panel would appear, and the destroyed one is the reference for a
// picture without it.
TEST_F(RendererTest, HiddenPanelDrawsNothingWhereItWouldBe) {
    // ZonePanel: 400 × 80 centred at (640, 120), hidden until the player is in the garden.
    GameObject* panel = find("Canvas")->find_child("ZonePanel");
    ASSERT_FALSE(panel->active_self());
    draw();
    auto hidden = region(440, 80, 400, 80);
    panel->set_active(true);
    draw();
    EXPECT_NE(region(440, 80, 400, 80), hidden) << "the shown panel should draw";
    panel->set_active(false);
    // Removed at once and without a tick, so the world behind the panel stands still and any
    // difference must come from the panel.
    host->engine().destroy_now(panel);
    draw();
    EXPECT_EQ(region(440, 80, 400, 80), hidden) << "the hidden panel drew something";
}

// A layer can be switched off in two ways, by its Canvas component or by its object. Both must
// give the same whole picture, so the first drawing serves as the reference for the second.
TEST_F(RendererTest, DisabledCanvasDrawsNothingAndTakesNoTaps) {
    GameObject* canvas = find("Canvas");
    ASSERT_EQ(button_at(*host, k_add_center), demo_button("AddButton"));

    canvas->get_component<Canvas>()->set_enabled(false);
    draw();
    auto layer_off = region(0, 0, 1280, 720);
    EXPECT_EQ(button_at(*host, k_add_center), nullptr);
    EXPECT_EQ(slider_at(*host, {1080, 620}).slider, nullptr);

    // The component is switched back on before the object is switched off, so the second drawing
    // tests the object's switch alone.
    canvas->get_component<Canvas>()->set_enabled(true);
    canvas->set_active(false);
    draw();
    EXPECT_EQ(region(0, 0, 1280, 720), layer_off) << "a switched-off layer drew something";
}

TEST_F(RendererTest, FullScreenAdCoversEverythingAndBlocksTaps) {
    AdNetwork& ads = first_network_ready();
    ads.load(AdFormat::Interstitial, "demo-unit", [](const AdEvent&) {});
    // Loading gets a tick to finish before the ad is shown; the overlay is then expected to be
    // active right after show, without another tick.
    host->tick(1.0 / 60);
    ads.show(AdFormat::Interstitial, "demo-unit", [](const AdEvent&) {});
    ASSERT_TRUE(host->services().ads.overlay_active());
    draw();
    const Rgb ad_dark{18, 18, 26};
    // The four corners, 5 px in, show that the ad reaches the edges. The point {40, 600} lies on
    // the AddButton, whose blue would show through if the ad were drawn below the controls.
    for (glm::ivec2 p : {glm::ivec2{5, 5}, {1275, 5}, {5, 715}, {1275, 715}, {40, 600}, {1100, 40}, {640, 600}})
        EXPECT_TRUE(near(pixel(p.x, p.y), ad_dark, 3)) << "at " << p.x << ", " << p.y << ": " << pixel(p.x, p.y);
    EXPECT_EQ(button_at(*host, k_add_center), nullptr);
    EXPECT_EQ(slider_at(*host, {1080, 620}).slider, nullptr);

    // 72 ticks of 1/60 s make 1.2 s, which leaves a margin of 0.2 s past the closing time.
    for (int i = 0; i < 72; ++i) host->tick(1.0 / 60);  // it closes after 1 s of real time
    ASSERT_FALSE(host->services().ads.overlay_active());
    EXPECT_EQ(button_at(*host, k_add_center), demo_button("AddButton"));
}

TEST_F(RendererTest, ShownBannerDrawsAndTakesTheTapsOverIt) {
    // 320 × 50 dp at the bottom centre: 640 × 100 reference pixels, over
    // the right part of AddTenButton (250..450 × 590..650).
    const glm::vec2 under_banner{400, 640};
    // The tap must reach the button before the banner comes, or the null result later would prove
    // nothing. The banner covers x 320..960 and y 620..720, so {400, 640} lies in both, while x
    // 260 is still clear of it.
    ASSERT_EQ(button_at(*host, under_banner), demo_button("AddTenButton"));
    AdNetwork& ads = first_network_ready();
    BannerOptions banner;
    banner.unit_id = "demo-banner";
    ads.load_banner(0, banner, [](const AdEvent&) {});
    // The banner is expected to show itself after loading; no separate call shows it.
    host->tick(1.0 / 60);
    ASSERT_TRUE(ads.is_banner_shown(0));
    draw();
    EXPECT_TRUE(near(pixel(640, 700), {247, 247, 242}, 4)) << pixel(640, 700);
    EXPECT_EQ(button_at(*host, under_banner), nullptr);
    EXPECT_EQ(button_at(*host, {260, 640}), demo_button("AddTenButton"));  // the part left of the banner
    // The tap area must be free again as soon as the banner is hidden, with no tick between.
    ads.hide_banner(0);
    EXPECT_EQ(button_at(*host, under_banner), demo_button("AddTenButton"));
}

TEST_F(RendererTest, TapGoesToTheTopmostRaycastTarget) {
    // Each case puts something where AddButton is and says what a tap there reaches.
    struct Case {
        const char* what;
        // Receives the fixture rather than capturing it, so a case builds through the same helpers
        // as the tests, in the scene made just before the call.
        std::function<void(RendererTest&)> build;
        const char* reaches;  // the button's object, or null: nothing
    };
    const Case cases[] = {
        {"a later sibling button on top",
         [](RendererTest& t) {
             GameObject* b = t.make_element("Over", t.find("Canvas"), k_add_center, {100, 40});
             b->add_component<Image>();
             b->add_component<Button>();
         },
         "Over"},
        {"a button on a layer of lower sort order, later in the hierarchy",
         [](RendererTest& t) {
             GameObject* layer = t.make("Under Canvas");
             // Sort order must win over hierarchy order here: the layer is created last but sorts
             // below the demo's canvas, so its button loses the tap.
             layer->add_component<Canvas>()->sort_order = -1;
             layer->add_component<RectTransform>()->anchor = Anchor::Stretch;
             GameObject* b = t.make_element("Under", layer, k_add_center, {100, 40});
             b->add_component<Image>();
             b->add_component<Button>();
         },
         "AddButton"},
        {"a panel that takes rays",
         [](RendererTest& t) { t.make_element("Panel", t.find("Canvas"), k_add_center, {300, 300})->add_component<Image>(); },
         nullptr},
        {"a panel that lets rays through",
         [](RendererTest& t) {
             auto* img = t.make_element("Glass", t.find("Canvas"), k_add_center, {300, 300})->add_component<Image>();
             // The same size and place as the panel in the case before; this flag alone decides
             // whether the tap gets through.
             img->raycast_target = false;
         },
         "AddButton"},
        {"a button that is not interactable",
         [](RendererTest& t) {
             GameObject* b = t.make_element("Dead", t.find("Canvas"), k_add_center, {100, 40});
             b->add_component<Image>();
             // A button that can't be used still stops the tap. It must not fall through to the
             // AddButton underneath.
             b->add_component<Button>()->interactable = false;
         },
         nullptr},
        {"an icon inside the button",
         [](RendererTest& t) { t.make_element("Icon", t.find("AddButton"), {100, 30}, {40, 40})->add_component<Image>(); },
         "AddButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already been set up once, so it is taken down first. Without a fresh
        // scene the objects of earlier cases would stay stacked on the same point and decide the
        // result. The last case's scene is left for the test framework to take down.
        TearDown();
        SetUp();
        c.build(*this);
        Button* got = button_at(*host, k_add_center);
        if (!c.reaches) {
            // The message after the expectation is evaluated only when it fails, and then got is
            // not null, so reading its name is valid.
            EXPECT_EQ(got, nullptr) << "reached " << got->game_object().name();
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->game_object().name(), c.reaches);
        }
    }
}

TEST_F(RendererTest, FilledImageDrawsItsFillAmountAsABarFromTheLeft) {
    // A red bar over open ground at the top: 400 × 40 at (440..840, 130..170).
    auto* bar = make_element("Bar", find("Canvas"), {640, 150}, {400, 40})->add_component<Image>();
    bar->color = {1, 0, 0, 1};
    bar->filled = true;
    for (float fill : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(fill);
        bar->set_fill_amount(fill);
        draw();
        int red = 0;
        // Counts the red pixels along the bar's middle row, adding 1 for each match. A fill of
        // 0.25 should give 100 of the 400, with 3 px of slack for the rounded end.
        for (int x = 440; x < 840; ++x) red += near(pixel(x, 150), {255, 0, 0}, 2);
        EXPECT_NEAR(red, fill * 400, 3);
        // The count alone can't tell which end the bar grows from; a red pixel 5 px inside the
        // left edge does. At zero fill nothing is red, so the check is skipped.
        if (fill > 0) {
            EXPECT_TRUE(near(pixel(445, 150), {255, 0, 0}, 2));
        }
    }
}

TEST_F(RendererTest, ButtonLooksShowHoverPressAndDisabled) {
    // Sums the channels into one number. The plain blue gives about 51 + 128 + 230 = 409, so
    // hovering must bring it above 439 and pressing below 349.
    auto brightness = [&] {
        Rgb c = pixel(k_add_face.x, k_add_face.y);
        return c.r + c.g + c.b;
    };
    Button* add = demo_button("AddButton");
    draw();
    int normal = brightness();
    draw({k_add_center});
    EXPECT_GT(brightness(), normal + 30) << "hovered";
    draw({glm::vec2{640, 100}});
    EXPECT_EQ(brightness(), normal) << "the mouse elsewhere";
    // The button stays pressed until release is called, so the drawing without a mouse position
    // shows the pressed look by itself.
    ASSERT_TRUE(add->press());
    draw();
    EXPECT_LT(brightness(), normal - 60) << "pressed";
    add->release();
    add->interactable = false;
    // Drawn with the mouse over it, so a hover look can't win over the greyed one. The normal blue
    // has red and blue 179 apart; under 60 counts as grey.
    draw({k_add_center});
    Rgb c = pixel(k_add_face.x, k_add_face.y);
    EXPECT_LT(std::abs(c.r - c.b), 60) << "not interactable: greyed, not blue " << c;
}

TEST_F(RendererTest, LayoutKeepsTheAspectAndCentresTheReferenceArea) {
    struct Case {
        glm::ivec2 output;
        float scale;
        glm::vec2 origin;
    };
    // The scale is the smaller of width / 1280 and height / 720, and what is left over is split
    // evenly. For 640 × 720 that is 0.5, so the reference area is 360 px high and starts at (720 -
    // 360) / 2 = 180.
    for (Case c : {Case{{1280, 720}, 1, {0, 0}}, Case{{2560, 1440}, 2, {0, 0}}, Case{{1280, 1024}, 1, {0, 152}},
                   Case{{1920, 720}, 1, {320, 0}}, Case{{640, 720}, 0.5f, {0, 180}}}) {
        SCOPED_TRACE(testing::Message() << c.output.x << " x " << c.output.y);
        ScreenLayout l = ScreenLayout::for_output(c.output);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
        EXPECT_FLOAT_EQ(l.origin.x, c.origin.x);
        EXPECT_FLOAT_EQ(l.origin.y, c.origin.y);
        resize(c.output.x, c.output.y);
        draw();
        // In the 640 × 720 case the face point (40, 620) lands at (20, 490).
        glm::vec2 face = l.to_output(glm::vec2(k_add_face));
        EXPECT_TRUE(near(pixel(int(face.x), int(face.y)), k_button_blue)) << pixel(int(face.x), int(face.y));
        // The tap is given in output pixels together with the output size, so the hit test has to
        // undo the same scale and origin that the drawing applied.
        EXPECT_EQ(button_at(*host, l.to_output(k_add_center), c.output), demo_button("AddButton"));
    }
}

TEST_F(RendererTest, SliderPointsStandForValuesAlongItsTrack) {
    // VolumeSlider: 300 × 30 centred at (1080, 620); a 30 px handle leaves
    // 945..1215 for the values 0..1.
    Slider* volume = find("VolumeSlider")->get_component<Slider>();
    struct Case {
        float x;
        float value;
    };
    // The track is 930..1230 and half a handle, 15 px, comes off at both ends, leaving 270 px. So
    // 1012.5 is 67.5 px along, a quarter of the way.
    for (Case c : {Case{945, 0}, Case{1012.5f, 0.25f}, Case{1080, 0.5f}, Case{1215, 1}}) {
        SliderHit hit = slider_at(*host, {c.x, 620});
        ASSERT_EQ(hit.slider, volume);
        EXPECT_NEAR(hit.value, c.value, 1e-4) << "at x " << c.x;
    }
    // A drag that leaves the slider keeps to its ends.
    Rect r = *element_rect(*host, volume->game_object());
    // The point's height plays no part here, and positions beyond the ends are held to the nearest
    // end value.
    EXPECT_FLOAT_EQ(slider_value_at(*volume, r, {2000, 0}), 1);
    EXPECT_FLOAT_EQ(slider_value_at(*volume, r, {-50, 900}), 0);
    volume->whole_numbers = true;
    volume->max_value = 10;
    EXPECT_FLOAT_EQ(slider_value_at(*volume, r, {1012.5f + 5, 620}), 3);  // 2.6 rounds to 3

    volume->set_value(0.75f);
    volume->whole_numbers = false;
    volume->max_value = 1;
    draw();
    EXPECT_TRUE(near(pixel(1000, 620), {77, 173, 255}, 8)) << "filled part " << pixel(1000, 620);
    EXPECT_FALSE(near(pixel(1210, 620), {77, 173, 255}, 30)) << "beyond the handle";
}

TEST_F(RendererTest, WorldIsSeenFromAboveThroughTheDeepestCamera) {
    // The player (a 0.8 m orange disc) stands at the origin; the demo's
    // camera looks down at it from above, 16 m of ground top to bottom.
    const Rgb player{245, 143, 56};
    // 45 pixels per metre, from the picture's height over the metres the camera shows.
    const float ppm = 720.0f / 16;
    draw();
    // The disc's radius is 0.4 m × 45 = 18 px, so 14 px beside the centre is still on it.
    EXPECT_TRUE(near(pixel(640 + 14, 360), player)) << pixel(654, 360);

    GameObject* cam = find("Main Camera");
    // Two metres right and one metre up for the camera put her 90 px left of and 45 px below the
    // middle, so the sampled point is (564, 405).
    cam->set_position(cam->position() + glm::vec3(2, 0, 1));  // the view follows: she is left of and below the middle
    draw();
    EXPECT_TRUE(near(pixel(int(640 - 2 * ppm + 14), int(360 + ppm)), player));

    GameObject* other = make("Close Camera");
    other->set_position({-3, 20, 0});
    other->set_euler_angles({90, 0, 0});
    auto* close = other->add_component<Camera>();
    // Greater than the main camera's depth, which is what should make this one take the screen.
    close->depth = 1;
    close->view_size = 8;  // twice as close
    draw();
    // Eight metres of height give 90 px per metre. She is 3 m right of this camera, so 270 px from
    // the middle, and 28 px beside her centre is inside her doubled radius of 36.
    EXPECT_TRUE(near(pixel(int(640 + 3 * 2 * ppm + 28), 360), player)) << "the deeper camera should win";
}

// A camera view shows the world through its own camera inside its
// rectangle, turned as the bodies are; that camera does not take over the
// screen, however deep it is.
TEST_F(RendererTest, CameraViewShowsItsCamerasWorldInItsRectangleTurnedAsItIs) {
    const Rgb player{245, 143, 56};
    GameObject* box = make("Prize");
    // Far outside the main camera's view, which is about 28 m wide at this picture size, so red on
    // the screen can come only through the camera view.
    box->set_position({200, 0, 0});
    auto* look = box->add_component<Visual>();
    look->size = {2, 2};
    look->color = {0.9f, 0.1f, 0.1f, 1};
    GameObject* cam = make("Prize Camera");
    cam->set_position({200, 20, 0});
    cam->set_euler_angles({90, 0, 0});
    auto* c = cam->add_component<Camera>();
    // Deeper than the main camera on purpose: without the CameraView it would be a candidate for
    // the whole screen, as the test before shows.
    c->depth = 5;
    c->view_size = 4;  // 200 px for 4 m: the box is 100 px across
    GameObject* layer = make("Prize Layer");
    layer->add_component<Canvas>()->sort_order = 10;
    layer->add_component<RectTransform>()->anchor = Anchor::Stretch;
    GameObject* view = make_element("Prize View", layer, {900, 200}, {200, 200});
    view->add_component<CameraView>()->camera = c;
    const Rgb red{230, 26, 26};
    draw();
    EXPECT_TRUE(near(pixel(900, 200), red)) << pixel(900, 200);
    EXPECT_TRUE(near(pixel(945, 245), red)) << "a corner of the square";
    EXPECT_TRUE(near(pixel(640 + 14, 360), player)) << "the screen still looks through the main camera";

    // The box reaches 50 px from the centre to its sides and about 71 px to its corners. Turned by
    // 45 degrees it points a corner straight down, so 65 px below the centre is red, while the
    // point 45 px across and 45 px down falls outside.
    box->set_euler_angles({0, 45, 0});
    draw();
    EXPECT_FALSE(near(pixel(945, 245), red)) << "the corner turned away";
    EXPECT_TRUE(near(pixel(900, 200 + 65), red)) << "and came round to the bottom";

    // At 50 px per metre the box, still turned, would reach about 212 px to the right, well past x
    // 1020. The view ends at x 1000, so only cutting at its edge can keep that pixel clear.
    look->size = {6, 6};  // wider than the view: cut at its edge
    draw();
    EXPECT_TRUE(near(pixel(900 + 95, 200), red));
    EXPECT_FALSE(near(pixel(900 + 120, 200), red)) << pixel(1020, 200);
}

TEST_F(RendererTest, ObjectsWithoutAVisualLookAsTheRulesSay) {
    // Builds an object and hands it to the caller's function to be filled. No tick follows, as
    // world_look reads the components as they stand.
    auto add = [&](const std::string& name, std::function<void(GameObject&)> fill) {
        GameObject* o = make(name);
        fill(*o);
        return o;
    };
    GameObject* zone = add("Zone", [](GameObject& o) {
        auto* c = o.add_component<BoxCollider>();
        c->is_trigger = true;
        // The look is seen from above, so the collider's x and z become its width and depth and
        // the height is dropped: {3, 1, 2} gives 3 × 2.
        c->size = {3, 1, 2};
    });
    GameObject* solid = add("Solid", [](GameObject& o) { o.add_component<BoxCollider>()->size = {4, 1, 0.5f}; });
    GameObject* body = add("Walker", [](GameObject& o) {
        o.add_component<CircleCollider>()->radius = 0.3f;
        o.add_component<ControlledBody>();
    });
    GameObject* marker = add("CamPos1", [](GameObject&) {});
    GameObject* scaled = add("Scaled", [](GameObject& o) {
        // Scale times collider size gives 2 × 1 along x and 3 × 2 along z, hence the 2 × 6
        // expected below.
        o.set_local_scale({2, 1, 3});
        o.add_component<BoxCollider>()->size = {1, 1, 2};
        o.add_component<Visual>()->color = {0, 0, 1, 1};
    });
    GameObject* placed = add("PlacedMarker", [](GameObject& o) {
        o.add_component<BoxCollider>();
        o.add_component<Visual>()->shape = VisualShape::Marker;
    });

    auto z = world_look(*zone);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->style, LookStyle::Faint);
    EXPECT_EQ(z->shape, VisualShape::Box);
    EXPECT_EQ(z->size, glm::vec2(3, 2));
    EXPECT_LT(z->color.a, 0.5f);

    auto s = world_look(*solid);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->style, LookStyle::Solid);
    EXPECT_EQ(s->size, glm::vec2(4, 0.5f));
    EXPECT_NEAR(s->color.r, s->color.b, 0.05f) << "grey";

    auto b = world_look(*body);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->shape, VisualShape::Circle);
    EXPECT_TRUE(b->facing);
    EXPECT_NEAR(b->size.x, 0.6f, 1e-5);
    // Together with the next line this fixes the drawing order: zones lowest, then solid things,
    // then bodies on top.
    EXPECT_GT(b->layer, s->layer);
    EXPECT_LT(z->layer, s->layer);

    EXPECT_FALSE(world_look(*marker)) << "a bare place is not drawn";
    EXPECT_FALSE(world_look(*placed)) << "a marker visual hides even a collider";

    auto v = world_look(*scaled);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size, glm::vec2(2, 6)) << "a zero size takes the scaled collider's";
    EXPECT_EQ(v->color, glm::vec4(0, 0, 1, 1));

    // A renderer on the object tints the look and, switched off, hides it
    // (a footstep lit green, a pick-up blinking).
    auto* mesh = scaled->add_component<Renderer>();
    // The tint multiplies the visual's colour channel by channel, so green on pure blue leaves
    // black. The white tint with alpha 0.5 below keeps the blue and halves its opacity.
    mesh->color = {0, 1, 0, 1};
    EXPECT_EQ(world_look(*scaled)->color, glm::vec4(0, 0, 0, 1));
    mesh->color = {1, 1, 1, 0.5f};
    EXPECT_EQ(world_look(*scaled)->color, glm::vec4(0, 0, 1, 0.5f));
    mesh->set_enabled(false);
    EXPECT_FALSE(world_look(*scaled));

    solid->set_active(false);
    EXPECT_FALSE(world_look(*solid));
    EXPECT_FALSE(world_look(*find("AddButton"))) << "screen elements are not world objects";
}

TEST_F(RendererTest, SpritesComeFromTheAssetsFolderOrFallBackToTheShape) {
    // A small assets folder with one red picture.
    DataFolder assets = DataFolder::make_temporary();
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(red, nullptr, SDL_MapRGB(red->format, 255, 0, 0));
    ASSERT_EQ(IMG_SavePNG(red, (assets.path() / "red.png").c_str()), 0);
    SDL_FreeSurface(red);
    // The assets folder is given to the frame renderer when it is built, so using another one
    // takes a new target.
    resize(1280, 720, assets.path());

    // On open ground left of the house: world (-10, 6) is (190, 90) on screen.
    auto place = [&](const std::string& name, const std::string& sprite) {
        GameObject* o = make(name);
        // At 45 px per metre, 10 m left is 640 - 450 = 190 and 6 m up is 360 - 270 = 90.
        o->set_position({-10, 0, 6});
        auto* v = o->add_component<Visual>();
        v->size = {2, 2};
        // White leaves the picture's own red untinted, and it makes the fallback box easy to tell
        // from the picture.
        v->color = {1, 1, 1, 1};
        v->sprite = sprite;
        return o;
    };
    GameObject* good = place("Picture", "red.png");
    draw();
    EXPECT_TRUE(near(pixel(190, 90), {255, 0, 0}, 2)) << pixel(190, 90);
    // Later objects stand on the same spot, so this one must be gone before their colour is read.
    host->engine().destroy_now(good);

    // A name that isn't in the folder, one that climbs out of it, and an absolute path: all three
    // must end in the plain shape and one warning.
    for (const char* bad : {"missing.png", "../red.png", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        // Emptied before the drawing, so the single line counted below belongs to this sprite.
        debug_log().clear();
        GameObject* o = place("Broken", bad);
        draw();
        EXPECT_TRUE(near(pixel(190, 90), {255, 255, 255}, 2)) << "drawn as its white box " << pixel(190, 90);
        EXPECT_EQ(debug_log().lines().size(), 1u) << "one warning naming the sprite";
        // The count above is a non-fatal check, so the test goes on even with an empty log, and
        // reading its first line needs this guard.
        if (!debug_log().lines().empty()) {
            EXPECT_NE(debug_log().lines()[0].text.find(bad), std::string::npos);
        }
        draw();
        EXPECT_EQ(debug_log().lines().size(), 1u) << "not one per frame";
        host->engine().destroy_now(o);
    }
    assets.remove_all();
}

TEST_F(RendererTest, ShotSavesTheFrameAsAPictureOrSaysWhyNot) {
    DataFolder out = DataFolder::make_temporary();
    std::string error;
    // The folder "deeper" doesn't exist yet, so saving has to create it on the way.
    auto file = out.path() / "deeper" / "demo.png";
    // Takes the host alone and not this fixture's renderer; the size checked below is therefore
    // the one save_shot chooses.
    ASSERT_TRUE(save_shot(*host, file, error)) << error;
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 1280);
    EXPECT_EQ(picture->h, 720);
    SDL_FreeSurface(picture);

    // The stream is a temporary that closes at the end of the statement, so a plain file is in
    // place where the next path needs a folder, and creating that folder must fail.
    std::ofstream(out.path() / "plain") << "a file, not a folder";
    auto blocked = out.path() / "plain" / "demo.png";
    EXPECT_FALSE(save_shot(*host, blocked, error));
    // The message has to name the path that stood in the way, not merely say that saving failed.
    EXPECT_NE(error.find((out.path() / "plain").string()), std::string::npos) << error;
    out.remove_all();
}
