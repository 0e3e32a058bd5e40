/*
 * Renders the host's current frame off screen and stores it as a PNG. The software renderer draws
 * straight into a surface in memory, and that surface is what gets saved. The surface is declared
 * before the renderer, so on every return the renderer is destroyed first, while its pixels still
 * exist.
 */
#include "app/shot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <memory>
#include <system_error>

#include "app/renderer.h"
#include "platform/game_host.h"

namespace hs {

std::filesystem::path shots_folder() {
    // A variable set to an empty string counts as unset.
    if (const char* set = std::getenv("HS_SHOTS"); set && *set) return set;
    return {};
}

std::filesystem::path shot_path(const std::filesystem::path& named, const std::filesystem::path& folder) {
    // Even "./menu.png" has a parent path, so it bypasses the folder.
    if (folder.empty() || named.has_parent_path()) return named;
    return folder / named;
}

bool save_shot(GameHost& host, const std::filesystem::path& png, std::string& error) {
    if (!start_drawing_libraries(error)) return false;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, k_reference_width, k_reference_height, 32, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    if (!surface) {
        error = std::string("cannot make a picture for ") + png.string() + ": " + SDL_GetError();
        return false;
    }
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                            SDL_DestroyRenderer);
    if (!renderer) {
        error = std::string("cannot draw ") + png.string() + ": " + SDL_GetError();
        return false;
    }
    {
        // The inner block ends the frame renderer's life before the SDL renderer it was given is
        // destroyed.
        FrameRenderer frame(renderer.get(), host.options().assets_dir);
        frame.draw(host);
    }
    // A bare name has no folder to create.
    if (png.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(png.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder " + png.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    if (IMG_SavePNG(surface.get(), png.string().c_str()) != 0) {
        error = "cannot write " + png.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace hs
