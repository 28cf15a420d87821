#pragma once

#include "games/nuts/nuts_renderer.h"
#include "games/nuts/nuts_scene.h"

#include <QImage>

#include <vector>

// The nuts scene drawn flat with QPainter, from the same instances and camera
// as the 3D picture, for machines where no OpenGL context can be made. It
// keeps the game playable and readable; it does not try to look the same.
namespace nuts_flat {

// Drawn in `bands` bands of rows side by side; 0: as many as the machine has room for.
QImage render(const std::vector<NutsRenderer::Instance> &items, const NutsScene &scene, int bands = 0);

} // namespace nuts_flat
