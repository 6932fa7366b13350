#include "SongsBar.h"

#include "ui_SongsBar.h"

namespace melodrix {

SongsBar::SongsBar(const Names& names, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SongsBar>())
{
    m_ui->setupUi(this);
    m_ui->importButton->setObjectName(names.importButton);
    m_ui->exportSongsButton->setObjectName(names.exportSongs);
    if (names.exportChordPro.isEmpty()) {
        delete m_ui->exportChordProButton;
        m_ui->exportChordProButton = nullptr;
    } else {
        m_ui->exportChordProButton->setObjectName(names.exportChordPro);
    }
    for (QPushButton* button : { m_ui->importButton, m_ui->exportSongsButton, m_ui->exportChordProButton }) {
        if (button)
            button->setAccessibleName(button->text());
    }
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

QPushButton* SongsBar::exportChordProButton() const
{
    return m_ui->exportChordProButton;
}

} // namespace melodrix
