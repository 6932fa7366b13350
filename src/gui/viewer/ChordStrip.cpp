/*
 * Turns the chords of a sheet into a row of diagrams beside an instrument box, a print box and a
 * note. The setters for the sheet, notation, definitions, instrument and font store their value
 * and call rebuild(), which finds the shapes, renames the chords, hands the list to the canvas and
 * fits the strip's height to it. Shapes are looked up by the names written in the sheet, so
 * renaming has to come after the lookup. Colours take another way: they change no layout and only
 * need a repaint.
 */
#include "ChordStrip.h"

#include "gui/common/GuardedConnect.h"
#include "gui/viewer/DiagramPainter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <QVBoxLayout>

namespace melodrix {

// The diagrams side by side, drawn in the strip's colours.
class DiagramCanvas final : public QWidget {
public:
    explicit DiagramCanvas(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("chordDiagrams"));
        setAccessibleName(tr("Chord diagrams"));
    }

    void show(const QList<ChordDiagram>& diagrams, Instrument::Kind kind)
    {
        m_diagrams = diagrams;
        m_kind = kind;
        // The scroll area does not resize its widget, so the canvas has to take its new size
        // itself. Without adjustSize() a longer row would be cut off at the old width.
        updateGeometry();
        adjustSize();
        update();
    }

    QSize sizeHint() const override
    {
        const QSizeF one = painter().size(Instrument::of(m_kind));
        // Counts at least one diagram, so a sheet without chords keeps the strip at its usual
        // height. Widths are rounded up after multiplying, so the last diagram is not clipped by a
        // fraction of a pixel.
        return { qCeil(one.width() * std::max<qsizetype>(1, m_diagrams.size())), qCeil(one.height()) };
    }

    QColor ink;
    QColor paper;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (paper.isValid())
            p.fillRect(rect(), paper);
        const DiagramPainter diagramPainter = painter();
        const QSizeF one = diagramPainter.size(Instrument::of(m_kind));
        for (qsizetype i = 0; i < m_diagrams.size(); ++i) {
            const ChordDiagram& d = m_diagrams[i];
            // Empty frets mean that no shape is known; the painter then gets no diagram and draws
            // an empty grid under the name.
            diagramPainter.paint(p, QRectF(QPointF(one.width() * i, 0), one), d.name,
                d.frets.isEmpty() ? std::nullopt : std::optional(d), Instrument::of(m_kind));
        }
    }

private:
    DiagramPainter painter() const
    {
        // Made anew at each use, so sizes and drawing follow the current font. Until setColours()
        // gives an ink, the palette's text colour is used.
        return DiagramPainter(font(), ink.isValid() ? ink : palette().color(QPalette::WindowText));
    }

    QList<ChordDiagram> m_diagrams;
    Instrument::Kind m_kind = Instrument::Guitar;
};

QList<ChordDiagram> sheetDiagrams(const QString& sheet, const QList<ChordDiagram>& definitions,
    const Instrument& instrument)
{
    QList<ChordDiagram> diagrams;
    for (const QString& name : chordsInOrder(sheet)) {
        // The name alone is not enough: a definition with six frets must not stand in on an
        // instrument with four strings. Of several that fit, the first wins.
        const auto defined = std::find_if(definitions.begin(), definitions.end(),
            [&](const ChordDiagram& d) { return d.name == name && d.frets.size() == instrument.tuning.size(); });
        if (defined != definitions.end()) {
            diagrams.append(*defined);
            continue;
        }
        // The chord stays in the row with empty frets when its name cannot be parsed or no shape
        // is found, so the row still shows each chord of the sheet.
        ChordDiagram diagram { name, {}, {} };
        if (const auto chord = parseChord(name)) {
            if (const auto found = findDiagram(*chord, instrument)) {
                diagram.frets = found->frets;
                diagram.fingers = found->fingers;
            }
        }
        diagrams.append(diagram);
    }
    return diagrams;
}

void nameDiagrams(QList<ChordDiagram>& diagrams, const QString& sheet, ChordNotation notation)
{
    if (notation == ChordNotation::Letters)
        return;
    // Without a key there is nothing to count from, and the names stay in letters. The names
    // passed in must still be in letters, so a list already renamed must not be passed in again.
    if (const auto key = sheetKey(sheet)) {
        for (ChordDiagram& diagram : diagrams)
            diagram.name = displayedChord(diagram.name, { notation }, *key);
    }
}

ChordStrip::ChordStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chordStrip"));
    // As high as the diagrams: the sheet above takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* side = new QVBoxLayout;
    m_instrument = new QComboBox(this);
    m_instrument->setObjectName(QStringLiteral("cmbInstrument"));
    // The order matters: instrument() and setInstrument() take index 0 for the guitar and 1 for
    // the ukulele.
    m_instrument->addItems({ tr("Guitar"), tr("Ukulele") });
    m_instrument->setAccessibleName(tr("Instrument of the chord diagrams"));
    m_instrument->setToolTip(tr("Instrument of the chord diagrams"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblDiagramNote"));
    m_note->setWordWrap(true);
    m_print = new QCheckBox(tr("In print"), this);
    m_print->setObjectName(QStringLiteral("chkPrintDiagrams"));
    m_print->setToolTip(tr("Print and PDF take the chord diagrams too"));
    m_print->setAccessibleName(tr("Chord diagrams in print"));
    side->addWidget(m_instrument);
    side->addWidget(m_print);
    side->addWidget(m_note);
    side->addStretch();
    layout->addLayout(side);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("diagramScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The canvas keeps its own width, which is what lets a long row scroll sideways instead of
    // being squeezed.
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_canvas = new DiagramCanvas(m_scroll);
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll, 1);
    // activated comes only from the user's choice, so setInstrument() rebuilds the row without
    // sending instrumentChanged.
    connectGuarded(m_instrument, &QComboBox::activated, this, [this] {
        rebuild();
        Q_EMIT instrumentChanged(instrument());
    });
}

ChordStrip::~ChordStrip() = default;

QString ChordStrip::note() const
{
    return m_note->text();
}

bool ChordStrip::printDiagrams() const
{
    return m_print->isChecked();
}

void ChordStrip::setSheet(const QString& sheet, const QString& note)
{
    m_sheet = sheet;
    m_note->setText(note);
    // An empty note is hidden, and a compact strip hides any note; setCompact() applies the same
    // rule when the mode changes.
    m_note->setVisible(!m_compact && !note.isEmpty());
    rebuild();
}

void ChordStrip::setNotation(ChordNotation notation)
{
    if (notation == m_notation)
        return;
    m_notation = notation;
    rebuild();
}

void ChordStrip::setDefinitions(const QList<ChordDiagram>& definitions)
{
    m_definitions = definitions;
    rebuild();
}

Instrument::Kind ChordStrip::instrument() const
{
    return m_instrument->currentIndex() == 1 ? Instrument::Ukulele : Instrument::Guitar;
}

void ChordStrip::setInstrument(Instrument::Kind kind)
{
    m_instrument->setCurrentIndex(kind == Instrument::Ukulele ? 1 : 0);
    rebuild();
}

void ChordStrip::setCompact(bool compact)
{
    m_compact = compact;
    // A compact strip's owner sizes the diagrams to fit; no scroll bar takes its room.
    m_scroll->setHorizontalScrollBarPolicy(compact ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_print->setVisible(!compact);
    m_note->setVisible(!compact && !m_note->text().isEmpty());
}

void ChordStrip::setColours(const QColor& ink, const QColor& paper)
{
    // The whole strip on the paper, not only the diagrams.
    QPalette own = this->palette();
    own.setColor(QPalette::Window, paper);
    own.setColor(QPalette::WindowText, ink);
    setPalette(own);
    setAutoFillBackground(true);
    // The box's border is halfway between ink and paper: white on black gives 127 for each
    // channel, visible on either.
    const QColor between((ink.red() + paper.red()) / 2, (ink.green() + paper.green()) / 2,
        (ink.blue() + paper.blue()) / 2);
    m_instrument->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3;"
                                               " padding: 1px 4px; } QComboBox QAbstractItemView { color: %1;"
                                               " background: %2; }")
                                    .arg(ink.name(), paper.name(), between.name()));
    m_canvas->ink = ink;
    m_canvas->paper = paper;
    // The program's style sheet colours scroll areas and labels; here the strip's own win.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }").arg(paper.name()));
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    m_print->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, paper);
    palette.setColor(QPalette::WindowText, ink);
    m_scroll->setPalette(palette);
    // The viewport is a widget of its own that fills the area beside a short row, so it needs the
    // paper colour too.
    m_scroll->viewport()->setPalette(palette);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_note->setPalette(palette);
    // ink and paper are plain fields, and setting them does not repaint the canvas by itself.
    m_canvas->update();
}

int ChordStrip::diagramFontPixels() const
{
    // Qt gives -1 here when the font's size was set in points instead of pixels.
    return m_canvas->font().pixelSize();
}

int ChordStrip::sideWidth() const
{
    // Counts the instrument box only, the one widget left beside the diagrams in a compact strip.
    return m_instrument->sizeHint().width() + layout()->spacing();
}

void ChordStrip::setDiagramFont(const QFont& font)
{
    m_canvas->setFont(font);
    // The diagrams' size comes from the font, so the canvas and the strip's height must be worked
    // out again.
    rebuild();
}

void ChordStrip::rebuild()
{
    m_diagrams = sheetDiagrams(m_sheet, m_definitions, Instrument::of(instrument()));
    nameDiagrams(m_diagrams, m_sheet, m_notation);
    m_canvas->show(m_diagrams, instrument());
    // Room for the scroll bar is kept even while none shows, so the strip does not change height
    // when the row outgrows it. A canvas 116 high with a bar of 15 gives 116 + 15 + 2 = 133, and
    // 118 when compact.
    const int bar = m_compact ? 0 : m_scroll->horizontalScrollBar()->sizeHint().height();
    m_scroll->setFixedHeight(m_canvas->sizeHint().height() + bar + 2);
}

} // namespace melodrix
