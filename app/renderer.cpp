/*
 * Draws a frame in fixed order: the picture cache opens it, the painter paints, then unused
 * pictures are forgotten.
 */
#include "app/renderer.h"

namespace hs {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets_dir)
    : m_pictures(renderer, std::move(assets_dir)), m_painter(renderer, m_pictures) {}

void FrameRenderer::draw(GameHost& host, const DrawOptions& options) {
    m_pictures.begin_frame();
    m_painter.paint(host, options);
    m_pictures.forget_unused();
}

}  // namespace hs
