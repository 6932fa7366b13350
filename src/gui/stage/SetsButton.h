#pragma once

#include "core/sets/SetList.h"

#include <QToolButton>

#include <functional>

class QAction;
class QMenu;

namespace melodrix {

class SetsPage;

// The set lists' door on the lyric and the chord page, among the viewer's tools: its menu
// adds the shown sheet to one of the sets or to a new one, and holds the commands around
// them (open the set lists, play the shown sheet on the whole screen, the Keys dialog),
// which show their own texts and keys. The menu is made afresh each time it opens, so it
// always lists the sets as they are.
class SetsButton final : public QToolButton {
    Q_OBJECT

public:
    // `sets` hands over the set lists page when the menu needs it: the window may build
    // that page only then.
    // The window's and the page's actions the menu offers.
    struct Commands {
        QAction* openSets;
        QAction* perform; // the shown sheet
        QAction* keys;
    };
    SetsButton(std::function<SetsPage&()> sets, SheetKind kind, Commands commands, QWidget* parent = nullptr);

private:
    void fillMenu();
    void add(int set);
    void confirm(const QString& text);

    std::function<SetsPage&()> m_sets;
    SheetKind m_kind;
    Commands m_commands;
    QMenu* m_menu = nullptr;
};

} // namespace melodrix
