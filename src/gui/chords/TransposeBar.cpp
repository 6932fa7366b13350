/*
 * Works out each view from the kept original text and a single shift number, so repeated steps
 * never transpose a text that was already transposed. The button and combo signals lead to
 * transpose, reset or apply, which give the viewer its text and end in showState. The viewer's own
 * sourceChanged signal replaces the kept text and zeroes the shift.
 */
#include "TransposeBar.h"

#include "gui/common/GuardedConnect.h"
#include "gui/viewer/SheetViewer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace melodrix {

TransposeBar::TransposeBar(SheetViewer& viewer, Controls controls, QObject* parent)
    : QObject(parent)
    , m_viewer(viewer)
    , m_controls(controls)
{
    connectGuarded(&viewer, &SheetViewer::sourceChanged, this, &TransposeBar::sourceChanged);
    connectGuarded(m_controls.down, &QAbstractButton::clicked, this, [this] { transpose(-1); });
    connectGuarded(m_controls.up, &QAbstractButton::clicked, this, [this] { transpose(1); });
    connectGuarded(m_controls.reset, &QAbstractButton::clicked, this, &TransposeBar::reset);
    connectGuarded(m_controls.spelling, &QComboBox::activated, this, &TransposeBar::apply);
    m_original = viewer.content();
    showState();
}

ChordSpelling TransposeBar::spelling() const
{
    switch (m_controls.spelling->currentIndex()) {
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
    // With a widest of 11, a shift of 10 plus 1 gives 11, and a further step up stays at 11.
    m_shift = std::clamp(m_shift + semitones, -widest, widest);
    apply();
}

void TransposeBar::reset()
{
    // Taken before the shift and the combo are cleared, since afterwards it would come out false
    // each time.
    const bool moved = m_shift != 0 || spelling() != ChordSpelling::Auto;
    m_shift = 0;
    {
        const QSignalBlocker quiet(m_controls.spelling);
        m_controls.spelling->setCurrentIndex(0);
    }
    if (moved)
        m_viewer.showInstead(m_original);
    showState();
}

void TransposeBar::setEditing(bool editing)
{
    if (editing)
        reset();
    m_editing = editing;
    showState();
}

void TransposeBar::sourceChanged()
{
    m_original = m_viewer.content();
    m_shift = 0;
    const QSignalBlocker quiet(m_controls.spelling);
    m_controls.spelling->setCurrentIndex(0);
    showState();
}

void TransposeBar::apply()
{
    // The kept text itself is shown here, so the unmoved sheet comes back unchanged; a zero shift
    // with sharps or flats still passes through transposeSheet.
    if (m_shift == 0 && spelling() == ChordSpelling::Auto)
        m_viewer.showInstead(m_original);
    else
        m_viewer.showInstead(transposeSheet(m_original, m_shift, spelling()));
    showState();
}

void TransposeBar::showState()
{
    m_controls.shift->setText(shiftText(m_shift));
    // The reading that helps: moved down, the shown shapes with a capo sound in the sheet's
    // own key; moved up, the sheet's own shapes with a capo sound in the new one.
    m_controls.capo->setText(capoReading(m_shift, sheetKey(m_original)));
    // At a shift of -11 only the way up stays open, at 11 only the way down.
    m_controls.down->setEnabled(!m_editing && m_shift > -widest);
    m_controls.up->setEnabled(!m_editing && m_shift < widest);
    m_controls.reset->setEnabled(!m_editing);
    m_controls.spelling->setEnabled(!m_editing);
}

} // namespace melodrix
