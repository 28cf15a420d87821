#pragma once

#include <QString>

class Modal;
class QWidget;

// The rules dialog of nuts and bolts, one at a time under its node name.
namespace NutsHelp {

extern const QString NAME;
extern const QString TEXT;
// Opens the dialog on `parent`; the caller connects its closing.
Modal *open(QWidget *parent);

} // namespace NutsHelp
