#pragma once

#include "core/chords/ChordDiagram.h"
#include "core/chords/ChordNotation.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

namespace melodrix {

class DiagramCanvas;

// A row of chord diagrams under a sheet: one for every chord of the sheet, each once, in
// the order the chords first appear, for the guitar or the ukulele. A shape that the
// sheet defines itself (a ChordPro {define}) stands in for the one found by rule. The row
// scrolls sideways when it is wider than the strip.
class ChordStrip final : public QWidget {
    Q_OBJECT

public:
    explicit ChordStrip(QWidget* parent = nullptr);
    ~ChordStrip() override;

    // The sheet as the player reads it (moved to its key), and a note such as the capo.
    void setSheet(const QString& sheet, const QString& note = QString());
    // How the diagrams name their chords (the sheet stays in letters).
    void setNotation(ChordNotation notation);
    // Shapes the sheet defines, by chord name; they win over the rule.
    void setDefinitions(const QList<ChordDiagram>& definitions);
    Instrument::Kind instrument() const;
    void setInstrument(Instrument::Kind kind);
    // Light text on black for the stage, or the window's own colours.
    void setColours(const QColor& ink, const QColor& paper);
    void setDiagramFont(const QFont& font);
    int diagramFontPixels() const;
    // The room the boxes beside the diagrams take.
    int sideWidth() const;
    // Only the instrument box beside the diagrams: no print box and no note, where the
    // view around the strip names the capo itself and does not print.
    void setCompact(bool compact);

    // The chords shown, in order, named in the notation, with their shapes (empty frets:
    // no shape).
    const QList<ChordDiagram>& diagrams() const { return m_diagrams; }
    QString note() const;
    // Whether print and PDF take the diagrams too (the strip's own box).
    bool printDiagrams() const;

Q_SIGNALS:
    void instrumentChanged(Instrument::Kind kind);

private:
    void rebuild();

    QComboBox* m_instrument = nullptr;
    QLabel* m_note = nullptr;
    QCheckBox* m_print = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_compact = false;
    DiagramCanvas* m_canvas = nullptr;
    QString m_sheet;
    ChordNotation m_notation = ChordNotation::Letters;
    QList<ChordDiagram> m_definitions;
    QList<ChordDiagram> m_diagrams;
};

// The diagrams of a sheet: each chord once, in order, a definition where the sheet has
// one for the chord's name and the instrument, else the shape found by rule (empty frets
// when there is none).
QList<ChordDiagram> sheetDiagrams(const QString& sheet, const QList<ChordDiagram>& definitions,
    const Instrument& instrument);
// The diagrams named in `notation`, counted from the sheet's key as its chords are.
void nameDiagrams(QList<ChordDiagram>& diagrams, const QString& sheet, ChordNotation notation);

} // namespace melodrix
