#pragma once

#include <QString>

// The rules dialog of nuts and bolts, one at a time under its node name.
namespace NutsHelp {

extern const QString NAME;
extern const QString TEXT;

} // namespace NutsHelp
