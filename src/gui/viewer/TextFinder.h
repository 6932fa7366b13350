#pragma once

#include <QObject>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace melodrix {

class SheetViewer;
class TextMarks;

// The find bar of a viewer: the text typed in its box is marked in the viewer (TextMarks)
// in place of the last search while the bar is open, and the bar counts the hits and moves
// between them. Its keys (Enter, Shift+Enter, Escape in the box) are actions of the
// viewer's table.
class TextFinder final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QWidget* bar;
        QLineEdit* box;
        QLabel* count;
        QAbstractButton* previous;
        QAbstractButton* next;
        QAbstractButton* close;
    };

    TextFinder(SheetViewer& viewer, TextMarks& marks, Controls controls, QObject* parent = nullptr);

    void openBar();
    void closeBar();
    bool isOpen() const;

private:
    void typed();
    void showCount();

    SheetViewer& m_viewer;
    TextMarks& m_marks;
    Controls m_controls;
};

} // namespace melodrix
