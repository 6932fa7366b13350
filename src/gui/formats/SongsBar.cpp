#include "SongsBar.h"

#include "gui/art/PictureButton.h"
#include "ui_SongsBar.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace melodrix {

SongsBar::SongsBar(const Names& names, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SongsBar>())
{
    m_ui->setupUi(this);
    m_ui->importButton->setObjectName(names.importButton);
    m_ui->exportSongsButton->setObjectName(names.exportSongs);
    setPicture(m_ui->importButton, Picture::Import);
    setPicture(m_ui->exportSongsButton, Picture::ExportSongs);
    for (QPushButton* button : { m_ui->importButton, m_ui->exportSongsButton })
        button->setAccessibleName(button->text());
}

SongsBar::~SongsBar() = default;

QPushButton* SongsBar::importButton() const
{
    return m_ui->importButton;
}

QPushButton* SongsBar::exportSongsButton() const
{
    return m_ui->exportSongsButton;
}

int SongsBar::sideBySideWidth() const
{
    const QMargins margins = m_ui->row->contentsMargins();
    return m_ui->importButton->sizeHint().width() + m_ui->row->spacing() + m_ui->exportSongsButton->sizeHint().width()
        + margins.left() + margins.right();
}

// The column may be narrower than both buttons side by side: then they stand one above
// the other.
QSize SongsBar::minimumSizeHint() const
{
    const QMargins margins = m_ui->row->contentsMargins();
    const int width
        = std::max(m_ui->importButton->minimumSizeHint().width(), m_ui->exportSongsButton->minimumSizeHint().width())
        + margins.left() + margins.right();
    return { width, m_ui->row->minimumSize().height() };
}

void SongsBar::arrange(int width)
{
    const auto direction = width >= sideBySideWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_ui->row->direction() != direction) {
        m_ui->row->setDirection(direction);
        updateGeometry();
    }
}

void SongsBar::resizeEvent(QResizeEvent* event)
{
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

bool SongsBar::event(QEvent* event)
{
    // A new font or style changes what fits.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        arrange(width());
    return QWidget::event(event);
}

} // namespace melodrix
