#pragma once

#include "Controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace melodrix::test {

// Drives a catalogue page the way a user does: by the objectNames of its controls.
class PageDriver {
public:
    explicit PageDriver(QWidget& page)
        : m_page(page)
    {
    }

    template <typename T = QWidget> T* get(const char* name) const { return child<T>(&m_page, name); }

    void click(const char* button) const { QTest::mouseClick(get<QAbstractButton>(button), Qt::LeftButton); }

    void pick(const char* box, int index) const
    {
        auto* combo = get<QComboBox>(box);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    QStringList titles(const char* list) const
    {
        QStringList out;
        const QAbstractItemModel* model = get<QListView>(list)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out.append(model->index(row, 0).data().toString());
        return out;
    }

    // The selected title of the list, or empty.
    QString selected(const char* list) const
    {
        const QModelIndexList rows = get<QListView>(list)->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }

    // Clicks a title of the list; false when it is not listed.
    bool clickTitle(const char* list, const QString& title) const
    {
        auto* view = get<QListView>(list);
        const int row = int(titles(list).indexOf(title));
        if (row < 0)
            return false;
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        return true;
    }

    QString text(const char* viewer) const { return get<QPlainTextEdit>(viewer)->toPlainText(); }

    // Replaces the editor's second line (the title line) by typing.
    void typeTitle(const char* viewer, const QString& title) const
    {
        auto* editor = get<QPlainTextEdit>(viewer);
        QTextCursor cursor(editor->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // Key by key with the text each key gives, which holds for any character.
        for (QChar c : title) {
            QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Which of the named buttons are enabled, as a string of 0 and 1.
    QString enabled(std::initializer_list<const char*> names) const
    {
        QString out;
        for (const char* name : names)
            out += get(name)->isEnabled() ? u'1' : u'0';
        return out;
    }

private:
    QWidget& m_page;
};

// Makes a temporary folder the working folder for as long as it lives.
class WorkingFolder {
public:
    WorkingFolder()
        : m_old(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
    }
    ~WorkingFolder() { QDir::setCurrent(m_old); }
    QString file(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace melodrix::test
