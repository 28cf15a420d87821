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
// `reuse` is the picture of an earlier frame: when nothing else holds it and it has
// the size, the new frame is painted into its memory instead of fresh memory,
// which the system would have to map and clear at every frame.
QImage render(const std::vector<NutsRenderer::Instance> &items, const NutsScene &scene, int bands = 0,
              QImage reuse = QImage());

} // namespace nuts_flat
