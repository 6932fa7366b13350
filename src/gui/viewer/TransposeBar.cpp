#include "TransposeBar.h"

#include "core/chords/ChordSheet.h"
#include "core/chords/SongKey.h"
#include "gui/art/PictureButton.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/SheetViewer.h"
#include "ui_TransposeBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace melodrix {

TransposeBar::TransposeBar(SheetViewer& viewer, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TransposeBar>())
    , m_viewer(viewer)
{
    m_ui->setupUi(this);
    setPicture(m_ui->btnTransposeReset, Picture::Reset);
    // Screen readers on Linux name a drop-down after its label and read its current entry
    // as its value; the bar has no room to show a label, so it has one only for them.
    auto* spellingLabel = new QLabel(m_ui->cmbChordSpelling->accessibleName(), this);
    spellingLabel->setObjectName(QStringLiteral("lblChordSpelling"));
    spellingLabel->setBuddy(m_ui->cmbChordSpelling);
    spellingLabel->hide();
    // The signs read as words.
    m_ui->cmbChordSpelling->setItemData(1, tr("Sharps"), Qt::AccessibleTextRole);
    m_ui->cmbChordSpelling->setItemData(2, tr("Flats"), Qt::AccessibleTextRole);
    connectGuarded(&viewer, &SheetViewer::sourceChanged, this, &TransposeBar::sourceChanged);
    connectGuarded(m_ui->btnTransposeDown, &QAbstractButton::clicked, this, [this] { transpose(-1); });
    connectGuarded(m_ui->btnTransposeUp, &QAbstractButton::clicked, this, [this] { transpose(1); });
    connectGuarded(m_ui->btnTransposeReset, &QAbstractButton::clicked, this, &TransposeBar::reset);
    connectGuarded(m_ui->cmbChordSpelling, &QComboBox::activated, this, &TransposeBar::apply);
    // The notation stands apart from the key, so that a narrow row can wrap between them.
    m_notationBox = new QWidget(this);
    m_notationBox->setObjectName(QStringLiteral("chordNotationBox"));
    auto* notationRow = new QHBoxLayout(m_notationBox);
    notationRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part :
        { static_cast<QWidget*>(m_ui->cmbChordNotation), static_cast<QWidget*>(m_ui->chkSoundingChords) }) {
        m_ui->transposeRow->removeWidget(part);
        notationRow->addWidget(part);
    }
    const auto notationPicked = [this] {
        apply();
        Q_EMIT notationChanged(notation(), soundingChords());
    };
    connectGuarded(m_ui->cmbChordNotation, &QComboBox::activated, this, notationPicked);
    connectGuarded(m_ui->chkSoundingChords, &QCheckBox::toggled, this, notationPicked);
    m_original = viewer.content();
    m_moved = m_original;
    showState();
}

TransposeBar::~TransposeBar() = default;

ChordSpelling TransposeBar::spelling() const
{
    switch (m_ui->cmbChordSpelling->currentIndex()) {
    case 1:
        return ChordSpelling::Sharps;
    case 2:
        return ChordSpelling::Flats;
    default:
        return ChordSpelling::Auto;
    }
}

void TransposeBar::transpose(int semitones)
{
    if (m_editing)
        return;
    m_shift = std::clamp(m_shift + semitones, -widest, widest);
    apply();
}

void TransposeBar::reset()
{
    const bool moved = m_shift != 0 || spelling() != ChordSpelling::Auto;
    m_shift = 0;
    {
        const QSignalBlocker quiet(m_ui->cmbChordSpelling);
        m_ui->cmbChordSpelling->setCurrentIndex(0);
    }
    if (moved || renamesChords())
        show(m_original);
    showState();
}

void TransposeBar::setEditing(bool editing)
{
    // The text to edit is the sheet as it came, in its own names.
    m_editing = editing;
    if (editing)
        reset();
    else
        apply();
    showState();
}

ChordNotation TransposeBar::notation() const
{
    return ChordNotation(std::clamp(m_ui->cmbChordNotation->currentIndex(), 0, int(ChordNotation::Roman)));
}

bool TransposeBar::soundingChords() const
{
    return m_ui->chkSoundingChords->isChecked();
}

void TransposeBar::setNotation(ChordNotation notation, bool soundingChords)
{
    {
        const QSignalBlocker quiet(m_ui->cmbChordNotation);
        const QSignalBlocker quietToo(m_ui->chkSoundingChords);
        m_ui->cmbChordNotation->setCurrentIndex(int(notation));
        m_ui->chkSoundingChords->setChecked(soundingChords);
    }
    apply();
}

bool TransposeBar::renamesChords() const
{
    return notation() != ChordNotation::Letters || (soundingChords() && capo() > 0);
}

int TransposeBar::capo() const
{
    if (m_shift < 0)
        return capoFret(-m_shift);
    return m_shift == 0 ? declaredCapo(m_original) : 0;
}

QString TransposeBar::shownInLetters() const
{
    return m_editing ? m_viewer.content() : m_moved;
}

void TransposeBar::show(const QString& letters)
{
    m_moved = letters;
    if (m_editing) {
        m_viewer.showInstead(letters);
        return;
    }
    m_viewer.showInstead(displayedSheet(letters, { notation(), capo(), soundingChords() }));
}

void TransposeBar::sourceChanged()
{
    m_original = m_viewer.content();
    m_moved = m_original;
    m_mover = nullptr;
    m_shift = 0;
    {
        const QSignalBlocker quiet(m_ui->cmbChordSpelling);
        m_ui->cmbChordSpelling->setCurrentIndex(0);
    }
    if (!m_editing && renamesChords())
        show(m_original);
    showState();
}

void TransposeBar::apply()
{
    if (m_shift == 0 && spelling() == ChordSpelling::Auto)
        show(m_original);
    else
        show(moveSheet(m_original, m_shift, spelling(), m_mover));
    showState();
}

void TransposeBar::showState()
{
    m_ui->lblTransposeShift->setText(shiftText(m_shift));
    // The reading that helps: moved down, the shown shapes with a capo sound in the sheet's
    // own key; moved up, the sheet's own shapes with a capo sound in the new one.
    m_ui->lblCapo->setText(capoReading(m_shift, sheetKey(m_original)));
    // What each figure is, with its value: a screen reader would read "+2" alone.
    m_ui->lblTransposeShift->setAccessibleName(tr("Transpose: %1").arg(shiftText(m_shift)));
    m_ui->lblCapo->setAccessibleName(capoFret(std::abs(m_shift)) == 0 || m_shift == 0
            ? tr("Capo: none")
            : tr("Capo: %1").arg(m_ui->lblCapo->text()));
    m_ui->btnTransposeDown->setEnabled(!m_editing && m_shift > -widest);
    m_ui->btnTransposeUp->setEnabled(!m_editing && m_shift < widest);
    m_ui->btnTransposeReset->setEnabled(!m_editing);
    m_ui->cmbChordSpelling->setEnabled(!m_editing);
    m_ui->cmbChordNotation->setEnabled(!m_editing);
    m_ui->chkSoundingChords->setEnabled(!m_editing);
}

} // namespace melodrix
