#include "ViewerTools.h"

#include "gui/chords/TransposeBar.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/PictureButton.h"
#include "gui/viewer/AutoScroller.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/TextFinder.h"
#include "ui_CataloguePage.h"

#include <QAction>

#include <algorithm>

namespace melodrix {

ViewerTools::ViewerTools(Ui::CataloguePage& ui, QWidget& page, std::function<QString()> title, bool transpose)
    : QObject(&page)
    , m_ui(ui)
    , m_page(page)
    , m_title(std::move(title))
{
    m_scroller = new AutoScroller(*ui.viewer, this);
    m_finder = new TextFinder(*ui.viewer,
        { ui.findBar, ui.txtFind, ui.lblFindHits, ui.btnFindPrevious, ui.btnFindNext, ui.btnFindClose }, this);
    if (transpose) {
        m_transpose = new TransposeBar(*ui.viewer,
            { ui.btnTransposeDown, ui.lblTransposeShift, ui.btnTransposeUp, ui.lblCapo, ui.btnTransposeReset,
                ui.cmbChordSpelling },
            this);
    } else {
        delete ui.transposeBar;
        ui.transposeBar = nullptr;
    }
    m_scroller->setSpeed(PageSettings::defaultValue(PageSettings::AutoScrollSpeed));
    setUpPictures();
    connectControls();
    addShortcuts();
    showRunning(false);
    showSpeed();
}

ViewerTools::~ViewerTools() = default;

void ViewerTools::setUpPictures()
{
    setPicture(m_ui.btnScrollSlower, Picture::Slower);
    setPicture(m_ui.btnScrollFaster, Picture::Faster);
    setPicture(m_ui.btnPrint, Picture::Print);
    setPicture(m_ui.btnExportPdf, Picture::Pdf);
    setPicture(m_ui.btnFindPrevious, Picture::Previous);
    setPicture(m_ui.btnFindNext, Picture::Next);
    setPicture(m_ui.btnFindClose, Picture::Cancel);
    if (m_transpose)
        setPicture(m_ui.btnTransposeReset, Picture::Reset);
}

void ViewerTools::connectControls()
{
    SheetViewer* viewer = m_ui.viewer;
    connectGuarded(m_ui.btnAutoScroll, &QAbstractButton::clicked, this, [this] { m_scroller->toggle(); });
    connectGuarded(viewer, &SheetViewer::spacePressed, this, [this] { m_scroller->toggle(); });
    connectGuarded(m_scroller, &AutoScroller::runningChanged, this, &ViewerTools::showRunning);
    connectGuarded(m_ui.btnScrollSlower, &QAbstractButton::clicked, this, [this] { changeSpeed(-1); });
    connectGuarded(m_ui.btnScrollFaster, &QAbstractButton::clicked, this, [this] { changeSpeed(1); });
    connectGuarded(viewer, &SheetViewer::zoomRequested, this, &ViewerTools::zoom);
    connectGuarded(m_ui.btnPrint, &QAbstractButton::clicked, this, &ViewerTools::print);
    connectGuarded(m_ui.btnExportPdf, &QAbstractButton::clicked, this, &ViewerTools::exportPdf);
    connectGuarded(m_ui.chkIgnoreAccents, &QCheckBox::toggled, this,
        [this](bool on) { remember(PageSettings::IgnoreAccents, on ? 1 : 0); });
}

void ViewerTools::addShortcut(const QList<QKeySequence>& keys, const std::function<void()>& action)
{
    auto* shortcut = new QAction(&m_page);
    shortcut->setShortcuts(keys);
    shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_page.addAction(shortcut);
    connectGuarded(shortcut, &QAction::triggered, this, action);
}

void ViewerTools::addShortcuts()
{
    addShortcut({ QKeySequence::Find }, [this] { m_finder->openBar(); });
    addShortcut({ QKeySequence(Qt::Key_F3) }, [this] { m_finder->findNext(false); });
    addShortcut({ QKeySequence(Qt::SHIFT | Qt::Key_F3) }, [this] { m_finder->findNext(true); });
    addShortcut({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) }, [this] { zoom(1); });
    addShortcut({ QKeySequence(Qt::CTRL | Qt::Key_Minus) }, [this] { zoom(-1); });
    addShortcut({ QKeySequence(Qt::CTRL | Qt::Key_0) }, [this] { resetZoom(); });
}

void ViewerTools::usePreferences(SettingsStore& store, const QString& group)
{
    m_settings.emplace(store, group);
    m_ui.viewer->setFontPixelSize(m_settings->number(PageSettings::FontPixelSize));
    m_scroller->setSpeed(m_settings->number(PageSettings::AutoScrollSpeed));
    showSpeed();
    const QSignalBlocker quiet(m_ui.chkIgnoreAccents);
    m_ui.chkIgnoreAccents->setChecked(m_settings->flag(PageSettings::IgnoreAccents));
}

void ViewerTools::remember(PageSettings::Key key, int value)
{
    if (m_settings)
        m_settings->setNumber(key, value);
}

Folding ViewerTools::folding() const
{
    return m_ui.chkIgnoreAccents->isChecked() ? Folding::IgnoreAccents : Folding::AsciiCase;
}

void ViewerTools::searched(const QString& query, TextQuery::Mode mode)
{
    m_finder->setSearch(query, mode, folding());
}

void ViewerTools::forgetSearch()
{
    m_finder->clearSearch();
}

void ViewerTools::shown(bool userText)
{
    m_finder->setUserText(userText);
}

void ViewerTools::setEditing(bool editing)
{
    m_scroller->stop();
    if (m_transpose)
        m_transpose->setEditing(editing);
    m_ui.btnAutoScroll->setEnabled(!editing);
    showSpeed();
}

void ViewerTools::zoom(int steps)
{
    const int size = std::clamp(m_ui.viewer->fontPixelSize() + steps,
        PageSettings::minimum(PageSettings::FontPixelSize), PageSettings::maximum(PageSettings::FontPixelSize));
    m_ui.viewer->setFontPixelSize(size);
    remember(PageSettings::FontPixelSize, size);
}

void ViewerTools::resetZoom()
{
    zoom(PageSettings::defaultValue(PageSettings::FontPixelSize) - m_ui.viewer->fontPixelSize());
}

void ViewerTools::changeSpeed(int by)
{
    m_scroller->setSpeed(m_scroller->speed() + by);
    showSpeed();
    remember(PageSettings::AutoScrollSpeed, m_scroller->speed());
}

void ViewerTools::showSpeed()
{
    const int speed = m_scroller->speed();
    m_ui.lblScrollSpeed->setText(QString::number(speed));
    m_ui.btnScrollSlower->setEnabled(m_ui.btnAutoScroll->isEnabled() && speed > AutoScroller::slowest);
    m_ui.btnScrollFaster->setEnabled(m_ui.btnAutoScroll->isEnabled() && speed < AutoScroller::fastest);
}

void ViewerTools::showRunning(bool running)
{
    QToolButton* button = m_ui.btnAutoScroll;
    const QString hint = running ? tr("Stop autoscroll (Space)") : tr("Start autoscroll (Space)");
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    setPicture(button, running ? Picture::Pause : Picture::AutoScroll);
}

ShownSheet ViewerTools::shownSheet() const
{
    ShownSheet sheet { m_title(), m_ui.viewer->content(), m_ui.viewer->font(), {}, Instrument::Guitar, QString() };
    if (m_printExtras)
        m_printExtras(sheet);
    return sheet;
}

void ViewerTools::print()
{
    if (!m_ui.viewer->document()->isEmpty())
        printSheet(&m_page, shownSheet());
}

void ViewerTools::exportPdf()
{
    if (!m_ui.viewer->document()->isEmpty())
        exportSheetPdf(&m_page, shownSheet());
}

} // namespace melodrix
