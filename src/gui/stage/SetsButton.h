#pragma once

#include "core/sets/SetList.h"

#include <QToolButton>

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
    SetsButton(SetsPage& sets, SheetKind kind, QWidget* parent = nullptr);

Q_SIGNALS:
    // "Set lists" was chosen: the window shows the sets page.
    void openSetsRequested();

private:
    void fillMenu();
    void add(int set);
    void confirm(const QString& text);

    SetsPage& m_sets;
    SheetKind m_kind;
    QMenu* m_menu = nullptr;
};

} // namespace melodrix
