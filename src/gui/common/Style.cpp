#include "Style.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace melodrix {

namespace {

// Names after # match a widget's object name, and .primary, .positive and .picture match its
// dynamic "class" property, so renaming a widget in a form silently drops its rules. When two
// rules are equally specific, the later one wins, so the order matters: :pressed follows :hover
// because a pressed button is usually hovered too. Likewise, a disabled primary button keeps white
// text, since QPushButton.primary comes after QPushButton:disabled. A property changed after a
// widget has been polished takes effect only once the widget is polished again.
const char styleSheet[] = R"(
QWidget { color: #1d2b44; }
QWidget:disabled { color: #9aa6b8; }
QMainWindow, QDialog { background: #eef3fa; }
QTabWidget::pane { border: 1px solid #b8c9e3; background: #f7faff; }
#back { background: rgb(40, 85, 156); }
#back #Title { color: white; font-weight: bold; font-size: 13pt; }
#cpr { color: white; }
#back #Label2 { color: white; background: rgb(5, 157, 80); }
#back QToolButton { border: none; border-radius: 3px; padding: 2px; }
#back QToolButton:hover { background: rgba(255, 255, 255, 60); }
#Panel1 { background: #dde7f5; border-right: 1px solid #b8c9e3; }
#Panel1 QToolButton { border: 1px solid transparent; border-radius: 4px; background: transparent; padding: 2px 0px; font-size: 11px; }
#Panel1 QToolButton:hover { background: #cbdaf0; }
#Panel1 QToolButton:checked { background: rgb(40, 85, 156); color: white; border-color: rgb(30, 65, 125); }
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
QLineEdit, QComboBox, QPlainTextEdit, QListView, QTableView {
    background: white; border: 1px solid #a9bddc; border-radius: 2px; selection-background-color: rgb(40, 85, 156);
}
QLineEdit, QComboBox { padding: 3px 5px; }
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

// Forms and style sheets name Tahoma; where it is missing, the nearest sans-serif font
// stands in (narrow ones first, so that texts laid out for Tahoma still fit).
const QStringList tahomaStandIns = { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans") };

} // namespace

void applyStyle(QApplication& app)
{
    // create() returns null when the style is not available; the application then keeps its
    // current style. setStyle() takes ownership of the new one.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QFont font = app.font();
    // A size in pixels replaces the point size and does not vary with the screen's logical DPI;
    // family and weight stay those of the application font.
    font.setPixelSize(12);
    app.setFont(font);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), tahomaStandIns);
    // The text is read as Latin-1, so characters outside that set cannot be used in the sheet.
    app.setStyleSheet(QString::fromLatin1(styleSheet));
}

QFont tahomaFont(int pixels, bool bold)
{
    // Starts from the application's default font, so whatever is not set below is inherited from
    // it. The weight is not: bold == false sets normal weight. `pixels` must be above zero, as
    // QFont ignores other sizes.
    QFont f;
    f.setFamilies(QStringList { QStringLiteral("Tahoma") } + tahomaStandIns);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace melodrix
