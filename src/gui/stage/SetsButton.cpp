/*
 * Offers the sheet now shown to the sets through a small button with a menu. Each opening of the
 * menu runs fillMenu(), which asks the page behind m_sets for its sets and builds one row for each
 * of them. A chosen row goes through add() to the page, and confirm() reports what was done in a
 * tooltip under the button. The perform action is shared with the window, so its enabled state is
 * changed only while the menu is open.
 */
#include "SetsButton.h"

#include "gui/art/PictureButton.h"
#include "gui/common/Actions.h"
#include "gui/common/GuardedConnect.h"
#include "gui/stage/SetsPage.h"

#include <QAction>
#include <QMenu>
#include <QToolTip>

namespace melodrix {

SetsButton::SetsButton(std::function<SetsPage&()> sets, SheetKind kind, Commands commands, QWidget* parent)
    : QToolButton(parent)
    , m_sets(std::move(sets))
    , m_kind(kind)
    , m_commands(commands)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("btnAddToSet"));
    const auto hint = [this] {
        setToolTip(tr("Add to set, %1, %2")
                       .arg(textWithKeys(*m_commands.openSets).toLower(), textWithKeys(*m_commands.perform).toLower()));
    };
    hint();
    // The tooltip quotes the texts and keys of both actions, so it is written again whenever
    // either of them changes.
    connectGuarded(m_commands.openSets, &QAction::changed, this, hint);
    connectGuarded(m_commands.perform, &QAction::changed, this, hint);
    setFixedSize(28, 28);
    setIconSize(QSize(20, 20));
    setProperty("class", QStringLiteral("picture"));
    setPicture(this, Picture::SetList);
    setAccessibleName(tr("Add to set"));
    // The picture says it: no menu arrow squeezed into the small button.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_menu->setObjectName(QStringLiteral("mnuAddToSet"));
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    connectGuarded(m_menu, &QMenu::aboutToShow, this, &SetsButton::fillMenu);
    // Perform is off in the menu while nothing is shown; its key stays on and finds nothing.
    connectGuarded(m_menu, &QMenu::aboutToHide, this, [this] { m_commands.perform->setEnabled(true); });
}

void SetsButton::fillMenu()
{
    // Deletes the rows the menu itself made the last time. The shared command actions belong to
    // others, so they are only taken out and can be added again below.
    m_menu->clear();
    const bool shown = m_sets().hasShownSheet(m_kind);
    const QList<SetList>& sets = m_sets().sets();
    for (int i = 0; i < sets.size(); ++i) {
        QAction* add = m_menu->addAction(tr("Add to \u201C%1\u201D").arg(sets[i].name));
        add->setEnabled(shown);
        connectGuarded(add, &QAction::triggered, this, [this, i] { this->add(i); });
    }
    QAction* fresh = m_menu->addAction(tr("Add to a new set..."));
    fresh->setEnabled(shown);
    connectGuarded(fresh, &QAction::triggered, this, [this] {
        const int set = m_sets().newSetWithShown(m_kind);
        if (set >= 0)
            confirm(tr("Added to \u201C%1\u201D").arg(m_sets().sets().at(set).name));
    });
    m_menu->addSeparator();
    m_menu->addAction(m_commands.openSets);
    m_commands.perform->setEnabled(shown);
    m_menu->addAction(m_commands.perform);
    m_menu->addSeparator();
    m_menu->addAction(m_commands.keys);
}

void SetsButton::add(int set)
{
    // The index dates from when the menu was filled, so it is checked against the sets as they are
    // now. The list is read after the adding: a set that had 4 songs reports song 5.
    if (set < m_sets().sets().size() && m_sets().addShownTo(set, m_kind)) {
        const SetList& list = m_sets().sets().at(set);
        confirm(tr("Added to \u201C%1\u201D as song %2").arg(list.name).arg(list.entries.size()));
    }
}

// A word where the user looks, that fades by itself.
void SetsButton::confirm(const QString& text)
{
    setAccessibleDescription(text);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
}

} // namespace melodrix
