/*
 * Sets up the two song buttons with names, pictures and accessible names, and hands them out for
 * the owner to connect, as the bar handles no clicks itself.
 */
#include "SongsBar.h"

#include "gui/art/PictureButton.h"
#include "gui/common/ReflowLayouts.h"
#include "ui_SongsBar.h"

#include <utility>

namespace melodrix {

SongsBar::SongsBar(const Names& names, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SongsBar>())
{
    m_ui->setupUi(this);
    // A narrow column puts the buttons one above the other.
    wrapRow(std::exchange(m_ui->row, nullptr));
    // Replaces the names given by setupUi(), so code that looks the buttons up must use the page's
    // names.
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

} // namespace melodrix
