#pragma once

#include "gui/art/Pictures.h"

class QAbstractButton;

namespace melodrix {

// Dresses a button of a form with one of the program's pictures: the picture as its
// icon, its hint (tool tip) as its accessible name, so that screen readers and tests
// find a button that shows no text, and the hand cursor. Size and hint live in the form.
void setPicture(QAbstractButton* button, Picture picture);
void setPicture(QAbstractButton* button, Picture picture, const QColor& colour);

} // namespace melodrix
