#pragma once
// The faces behind buttons and panels, and the whole-screen backdrop,
// worked out pixel by pixel: each face is a few layers (a soft shadow, a
// lip, the body, light above and shade below), each a rounded rectangle
// whose edge is antialiased from its exact distance. Every layer's colour
// depends on the height alone, so the middle of each row is one colour
// worked out once and only the rounded ends are worked pixel by pixel: a
// large panel takes a fraction of a millisecond, where drawing it from
// triangles at twice its size took ten.
#include <SDL.h>

#include <glm/glm.hpp>

namespace hs {

enum class FaceStyle { Button, Panel, Backdrop };

// A face `size` pixels across with corners of `radius`, drawn in a picture
// `margin` larger on every side (room for the shadow; backdrops take none):
// ARGB8888 with straight alpha, clear around the face; a backdrop is opaque
// whatever the colour's alpha. Null when SDL cannot make the surface.
SDL_Surface* make_face_surface(glm::ivec2 size, int margin, float radius, glm::vec4 color, FaceStyle style);
// The picture's size: the face and its margin.
glm::ivec2 face_picture_size(glm::ivec2 size, int margin, FaceStyle style);
// The same drawn into pixels of that size already there (a locked texture's).
void draw_face_into(SDL_Surface* target, glm::ivec2 size, float radius, glm::vec4 color, FaceStyle style);

// One pixel of that picture, worked out on its own (x, y from its top left):
// what every row's shortcut must agree with.
glm::vec4 face_pixel(glm::ivec2 size, int margin, float radius, glm::vec4 color, FaceStyle style, int x, int y);

}  // namespace hs
