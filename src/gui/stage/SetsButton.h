#pragma once

#include "core/sets/SetList.h"

#include <QToolButton>

#include <functional>

class QMenu;

namespace melodrix {

class SetsPage;

// The set lists' door on the lyric and the chord page, among the viewer's tools: its menu
// adds the shown sheet to one of the sets or to a new one, opens the set lists (Ctrl+L)
// and plays the shown sheet on the whole screen (F11). The menu is made afresh each time
// it opens, so it always lists the sets as they are.
class SetsButton final : public QToolButton {
    Q_OBJECT

public:
    // `sets` hands over the set lists page when the menu needs it: the window may build
    // that page only then.
    SetsButton(std::function<SetsPage&()> sets, SheetKind kind, QWidget* parent = nullptr);

Q_SIGNALS:
    // "Set lists" was chosen: the window shows the sets page.
    void openSetsRequested();

private:
    void fillMenu();
    void add(int set);
    void confirm(const QString& text);

    std::function<SetsPage&()> m_sets;
    SheetKind m_kind;
    QMenu* m_menu = nullptr;
};

} // namespace melodrix
