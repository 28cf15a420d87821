#pragma once

#include <QByteArray>

// The texts of the nuts scene's programs. The surface shader of the nuts and
// rods is a data file (assets/nuts/nuts_surface.frag); the others live here.
namespace nuts_shaders {

QByteArray vertex();
QByteArray lit();       // the plain lit material of the footings
QByteArray surface();   // the shader file, with the shared lighting in front
QByteArray shadow();    // the unlit soft round shadow
// The version line and precision for the context in use.
QByteArray header(bool gles);

} // namespace nuts_shaders
