/*
 * Both forms of setPicture() make an icon and leave the rest to dress(), which takes the tool tip
 * as accessible name only if none is set, so the tip must be there first.
 */
#include "PictureButton.h"

#include <QAbstractButton>

namespace melodrix {

namespace {

    void dress(QAbstractButton* button, const QIcon& icon)
    {
        button->setIcon(icon);
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->toolTip());
        button->setCursor(Qt::PointingHandCursor);
    }

} // namespace

void setPicture(QAbstractButton* button, Picture picture)
{
    dress(button, pictureIcon(picture));
}

void setPicture(QAbstractButton* button, Picture picture, const QColor& colour)
{
    dress(button, pictureIcon(picture, colour));
}

} // namespace melodrix
