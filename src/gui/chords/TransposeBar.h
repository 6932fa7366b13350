#pragma once

#include "core/chords/ChordSheet.h"

#include <QObject>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace melodrix {

class SheetViewer;

// Moves the shown chord sheet to another key. Only the view changes: the viewer shows
// the sheet moved by the shift, which copying and saving then take, while the sheet
// itself stays as it came. A new sheet starts unmoved; editing works on the sheet as it
// came, so entering it moves the view back.
class TransposeBar final : public QObject {
    Q_OBJECT

public:
    static constexpr int widest = 11; // semitones either way

    struct Controls {
        QAbstractButton* down;
        QLabel* shift;
        QAbstractButton* up;
        QLabel* capo;
        QAbstractButton* reset;
        QComboBox* spelling; // Auto, sharps, flats
    };

    TransposeBar(SheetViewer& viewer, Controls controls, QObject* parent = nullptr);

    int shift() const { return m_shift; }
    ChordSpelling spelling() const;
    // Moves the view by `semitones` more, within `widest` either way.
    void transpose(int semitones);
    // Back to the sheet as it came: no shift, spelling as the key suggests.
    void reset();
    void setEditing(bool editing);

private:
    void sourceChanged();
    void apply();
    void showState();

    SheetViewer& m_viewer;
    Controls m_controls;
    QString m_original;
    int m_shift = 0;
    bool m_editing = false;
};

} // namespace melodrix
