#pragma once

#include "core/chords/ChordNotation.h"
#include "core/chords/ChordSheet.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TransposeBar;
}

namespace melodrix {

class SheetViewer;

// Moves the shown chord sheet to another key, and names its chords in the player's own
// notation (with the sounding chord beside the shape under a capo). Only the view changes:
// the viewer shows the sheet moved by the shift, which copying and saving then take in
// letters (shownInLetters()), while the sheet itself stays as it came. A new sheet starts unmoved; editing works on the
// sheet as it came, so entering it moves the view back. A page that shows chord sheets puts the bar beside its viewer
// and hands it to its ViewerTools.
class TransposeBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int widest = widestShift;

    explicit TransposeBar(SheetViewer& viewer, QWidget* parent = nullptr);
    ~TransposeBar() override;

    int shift() const { return m_shift; }
    ChordSpelling spelling() const;
    // Moves the view by `semitones` more, within `widest` either way.
    void transpose(int semitones);
    // Back to the sheet as it came: no shift, spelling as the key suggests.
    void reset();
    // How the chords are named, which stays from sheet to sheet.
    ChordNotation notation() const;
    bool soundingChords() const;
    void setNotation(ChordNotation notation, bool soundingChords);
    // The capo under which the shown shapes sound: moved down, the fret of the shift; else
    // the capo the sheet asks for. 0 for none.
    int capo() const;
    // The notation box and the sounding chords' check, for the page to place beside the bar.
    QWidget* notationBox() const { return m_notationBox; }
    // The sheet as shown, moved, with its chords in letters: what copies and saves take.
    QString shownInLetters() const;
    void setEditing(bool editing);

    // How the shown sheet moves, where the page knows better than the chord lines do (a
    // ChordPro sheet moves its source, and its tablature stays): the text to show for a
    // shift and a spelling. A new sheet in the viewer forgets it.
    using Mover = SheetMover;
    void setMover(Mover mover) { m_mover = std::move(mover); }

Q_SIGNALS:
    void notationChanged(melodrix::ChordNotation notation, bool soundingChords);

private:
    void sourceChanged();
    void show(const QString& letters);
    bool renamesChords() const;
    void apply();
    void showState();

    std::unique_ptr<Ui::TransposeBar> m_ui;
    SheetViewer& m_viewer;
    QString m_original;
    QString m_moved; // m_original moved, in letters
    QWidget* m_notationBox = nullptr;
    Mover m_mover;
    int m_shift = 0;
    bool m_editing = false;
};

} // namespace melodrix
