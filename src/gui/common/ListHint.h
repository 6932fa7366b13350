#pragma once

#include <QLabel>

class QAbstractItemView;

namespace melodrix {

// A line drawn over an empty list that says why it is empty and what to do. Screen readers
// get it twice: as the list's description, read with the list, and as an alert that is
// announced when the line appears.
class ListHint final : public QLabel {
    Q_OBJECT

public:
    explicit ListHint(QAbstractItemView* list);

    // Shows the text over the list; an empty text shows nothing.
    void setHint(const QString& text);
    QString hint() const { return isHidden() ? QString() : text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_list;
};

} // namespace melodrix
