/*
 * Gives the whole application one light blue look, whatever the desktop's palette. applyStyle()
 * layers it: a Fusion-based style with its own focus frame, a font substitution, a full palette,
 * and last a style sheet. An event filter on the application then puts back the cue colour of line
 * edits whenever their palette changes. The palette and the style sheet repeat the same colours as
 * separate literals, so a change of tone has to be made in both. tahomaFont() and
 * keepLargeGlyphs() stand apart and need none of this to have run.
 */
#include "Style.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFocusRect>

namespace melodrix {

namespace {

    // Names after # are object names and have to match those of the widgets. Focus rings keep the
    // outer size by trading padding for border: a push button goes from 1 + 4 and 1 + 10 pixels to
    // 2 + 3 and 2 + 9, a line edit from 1 + 3 and 1 + 5 to 2 + 2 and 2 + 4. Change one side of
    // such a pair and the other must follow. Tool buttons in #back and #Panel1 hold a transparent
    // border of two pixels instead, so that focus changes only its colour. Keep the text to
    // Latin-1, as applyStyle() decodes it so.
    const char styleSheet[] = R"(
QWidget { color: #1d2b44; }
QWidget:disabled { color: #9aa6b8; }
QMainWindow, QDialog { background: #eef3fa; }
QTabWidget::pane { border: 1px solid #b8c9e3; background: #f7faff; }
#back { background: rgb(40, 85, 156); }
#back #Title { color: white; font-weight: bold; font-size: 13pt; }
#cpr { color: white; }
#back #Label2 { color: white; background: rgb(5, 157, 80); }
#back QToolButton { border: 2px solid transparent; border-radius: 3px; padding: 0px; }
#back QToolButton:hover { background: rgba(255, 255, 255, 60); }
#back QToolButton:focus { border-color: white; }
#Panel1 { background: #dde7f5; border-right: 1px solid #b8c9e3; }
#Panel1 QToolButton { border: 2px solid transparent; border-radius: 4px; background: transparent; padding: 1px 0px; font-size: 11px; }
#Panel1 QToolButton:hover { background: #cbdaf0; }
#Panel1 QToolButton:checked { background: rgb(40, 85, 156); color: white; border-color: rgb(30, 65, 125); }
#Panel1 QToolButton:focus { border-color: rgb(40, 85, 156); }
#Panel1 QToolButton:checked:focus { border-color: #0d1b33; }
#spdSU, #sbMore { font-weight: bold; font-style: italic; }
QPushButton { background: #ffffff; border: 1px solid #a9bddc; border-radius: 3px; padding: 4px 10px; }
QPushButton:hover { background: #e6eefb; }
QPushButton:pressed { background: #cfdcf2; }
QPushButton:disabled { color: #9aa6b8; border-color: #d3dbe7; background: #f3f5f9; }
QPushButton[flat="true"] { border: none; background: transparent; }
QPushButton.primary { color: white; background: rgb(40, 85, 156); border-color: rgb(30, 65, 125); font-weight: bold; }
QPushButton.primary:hover { background: rgb(52, 102, 182); }
QPushButton.positive { color: white; background: rgb(54, 158, 60); border-color: rgb(40, 130, 46); font-weight: bold; }
QPushButton.positive:hover { background: rgb(66, 176, 72); }
QPushButton.primary:disabled, QPushButton.positive:disabled { background: #b9c4d6; border-color: #b9c4d6; }
QToolButton.picture { border: 1px solid transparent; border-radius: 3px; background: transparent; }
QToolButton.picture:hover { border-color: #a9bddc; background: #e6eefb; }
QToolButton.picture:disabled { background: transparent; }
/* The keyboard focus: a ring of two pixels, the border's outer size kept, so that nothing
   moves when the focus does. Controls drawn by the style get the style's focus frame. */
QPushButton:focus { border: 2px solid rgb(40, 85, 156); padding: 3px 9px; }
QPushButton.primary:focus, QPushButton.positive:focus { border-color: #0d1b33; }
QToolButton.picture:focus { border: 2px solid rgb(40, 85, 156); }
QLineEdit, QComboBox, QPlainTextEdit, QListView, QTableView {
    background: white; border: 1px solid #a9bddc; border-radius: 2px; selection-background-color: rgb(40, 85, 156);
}
QLineEdit, QComboBox { padding: 3px 5px; }
QLineEdit:focus, QComboBox:focus { border: 2px solid rgb(40, 85, 156); padding: 2px 4px; }
QPlainTextEdit:focus, QListView:focus, QTableView:focus { border: 2px solid rgb(40, 85, 156); }
/* A drop-down opens its list below the box, as a list of its own. The menu-like list that
   the style would draw instead takes its top and bottom margins from the box's padding,
   which the focus ring changes: the list came out a few pixels short of its entries, with
   a scroll arrow over the last one. */
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView:focus { border-width: 1px; }
QComboBox QAbstractItemView::item { padding: 3px 5px; }
QLineEdit:disabled, QComboBox:disabled, QPlainTextEdit:disabled, QListView:disabled { background: #f3f5f9; border-color: #d3dbe7; }
QListView::item { padding: 1px 3px; }
QHeaderView::section { background: #dde7f5; border: none; border-right: 1px solid #b8c9e3;
    border-bottom: 1px solid #b8c9e3; padding: 3px 6px; }
QStatusBar { background: #dde7f5; border-top: 1px solid #b8c9e3; }
QStatusBar QLabel { border-right: 1px solid #b8c9e3; padding: 0px; }
QStatusBar::item { border: none; }
QGroupBox { border: 1px solid #b8c9e3; border-radius: 3px; margin-top: 10px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: rgb(40, 85, 156); }
QLabel[link="true"] { color: #0000ee; text-decoration: underline; }
)";

    // Every colour the look relies on, so that a dark (or any other) desktop palette leaves it
    // readable: check marks, alternate rows and tab captions included. The style sheet draws
    // the rest in the same tones.
    QPalette flatBluePalette()
    {
        // Ink, faded, blue, window and pale also stand in the style sheet, some as hexadecimal and
        // some as rgb(): blue is rgb(40, 85, 156) there, pale is #f3f5f9.
        const QColor ink(0x1d, 0x2b, 0x44);
        const QColor faded(0x9a, 0xa6, 0xb8);
        const QColor blue(40, 85, 156);
        const QColor paper(Qt::white);
        const QColor window(0xee, 0xf3, 0xfa);
        const QColor stripe(0xf2, 0xf6, 0xfc);
        const QColor pale(0xf3, 0xf5, 0xf9);

        QPalette p;
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            // Active and inactive windows get the same colours, so nothing changes tone when a
            // window loses the focus; only the disabled group differs, and only in some roles.
            const bool disabled = group == QPalette::Disabled;
            p.setColor(group, QPalette::Window, window);
            p.setColor(group, QPalette::WindowText, disabled ? faded : ink);
            p.setColor(group, QPalette::Base, disabled ? pale : paper);
            p.setColor(group, QPalette::AlternateBase, stripe);
            p.setColor(group, QPalette::Text, disabled ? faded : ink);
            // Read as text: 6:1 on white (WCAG asks 4.5:1), and still lighter than the ink.
            p.setColor(group, QPalette::PlaceholderText, disabled ? faded : QColor(0x58, 0x64, 0x7a));
            p.setColor(group, QPalette::Button, disabled ? pale : paper);
            p.setColor(group, QPalette::ButtonText, disabled ? faded : ink);
            p.setColor(group, QPalette::BrightText, paper);
            // The selection stays visible in a disabled list but turns grey, with the same white
            // text on it.
            p.setColor(group, QPalette::Highlight, disabled ? faded : blue);
            p.setColor(group, QPalette::HighlightedText, paper);
            p.setColor(group, QPalette::Link, QColor(0, 0, 0xee));
            p.setColor(group, QPalette::LinkVisited, QColor(0x55, 0x1a, 0x8b));
            p.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
            p.setColor(group, QPalette::ToolTipText, ink);
            // The shades that the style draws frames, bevels and check marks with.
            p.setColor(group, QPalette::Light, paper);
            p.setColor(group, QPalette::Midlight, QColor(0xe3, 0xeb, 0xf7));
            p.setColor(group, QPalette::Mid, QColor(0xb8, 0xc9, 0xe3));
            p.setColor(group, QPalette::Dark, QColor(0x8d, 0xa2, 0xc4));
            p.setColor(group, QPalette::Shadow, QColor(0x5a, 0x6b, 0x85));
        }
        return p;
    }

    // Fusion, with a focus frame that shows: two pixels in the strong blue, or white on a dark
    // background. As in Fusion, it appears once the keyboard has moved the focus.
    class FocusFrameStyle final : public QProxyStyle {
    public:
        // Given a style's name, QProxyStyle creates that style itself and passes on to it whatever
        // is not overridden here.
        FocusFrameStyle()
            : QProxyStyle(QStringLiteral("Fusion"))
        {
        }

        void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
            const QWidget* widget) const override
        {
            // Everything but a focus frame moved by the keyboard goes to Fusion unchanged,
            // including a focus frame without that flag.
            if (element != PE_FrameFocusRect || !(option->state & State_KeyboardFocusChange)) {
                QProxyStyle::drawPrimitive(element, option, painter, widget);
                return;
            }
            const auto* frame = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
            // The cast gives null for an option of another type, and the background colour may be
            // unset; either way the window colour decides.
            const QColor behind = frame && frame->backgroundColor.isValid() ? frame->backgroundColor
                                                                            : option->palette.color(QPalette::Window);
            // The painter belongs to the caller, so its pen, brush and hints are put back
            // afterwards.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // Lightness runs from 0 to 255. The window colour #eef3fa has (250 + 238) / 2 = 244
            // and gets the blue frame; the blue itself has (156 + 40) / 2 = 98 and gets the white
            // one.
            painter->setPen(QPen(behind.lightness() < 128 ? QColor(Qt::white) : m_focusBlue, 2));
            painter->setBrush(Qt::NoBrush);
            // A pen of two pixels reaches one pixel to each side of its path. Moving the path in
            // by one keeps the frame inside the rectangle: for a width of 20 the path is 18 wide
            // and the stroke covers all 20.
            painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 2, 2);
            painter->restore();
        }

    private:
        const QColor m_focusBlue { 40, 85, 156 };
    };

    // A style sheet that gives a line edit its text colour draws the cue in that colour at
    // half strength: 3:1 on white, too faint to read. Whenever the style sheet has set a
    // line edit's colours, its cue takes the palette's own colour again.
    class CueColour final : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The filter sees the events of every object in the application, so the cheap test of
            // the type comes before the cast.
            if (event->type() == QEvent::PaletteChange) {
                if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                    QPalette p = edit->palette();
                    const QPalette& app = QApplication::palette();
                    bool changed = false;
                    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
                        const QColor cue = app.color(group, QPalette::PlaceholderText);
                        // Setting the palette below sends another PaletteChange, which comes back
                        // here. On that second pass the cues already agree, nothing is set and the
                        // recursion ends; setting the palette without this test could go on
                        // without end.
                        if (p.color(group, QPalette::PlaceholderText) != cue) {
                            p.setColor(group, QPalette::PlaceholderText, cue);
                            changed = true;
                        }
                    }
                    if (changed)
                        edit->setPalette(p);
                }
            }
            // The event is only watched: the line edit must still receive it to repaint itself.
            return false;
        }
    };

    // Forms and style sheets name Tahoma; where it is missing, the nearest sans-serif font
    // stands in (narrow ones first, so that texts laid out for Tahoma still fit).
    QStringList tahomaStandIns()
    {
        return { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("DejaVu Sans") };
    }

} // namespace

// The order counts. The palette follows the style so that it replaces the colours the style
// brings, and the filter is in place before the style sheet, whose palette changes it has to
// catch. The application takes ownership of the style.
void applyStyle(QApplication& app)
{
    // The desktop's font, family and size, as the user has set it: the layouts take their
    // room from it.
    app.setStyle(new FocusFrameStyle);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), tahomaStandIns());
    QApplication::setPalette(flatBluePalette());
    static QPointer<CueColour> cueColour;
    // A second call finds the filter still alive and installs no other. The filter is a child of
    // the application, and QPointer turns null when it is destroyed with it, so a later
    // application gets a filter of its own.
    if (!cueColour) {
        cueColour = new CueColour(&app);
        app.installEventFilter(cueColour);
    }
    app.setStyleSheet(QString::fromLatin1(styleSheet));
}

QFont tahomaFont(int pixels, bool bold)
{
    QFont f;
    f.setFamilies(QStringList { QStringLiteral("Tahoma") } + tahomaStandIns());
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void keepLargeGlyphs()
{
    constexpr const char* limit = "QT_MAX_CACHED_GLYPH_SIZE";
    // A value already in the environment wins, even an empty one. Setting the variable helps only
    // while Qt has not read it yet, so call this early, before any text is drawn.
    if (!qEnvironmentVariableIsSet(limit))
        qputenv(limit, "320");
}

} // namespace melodrix
