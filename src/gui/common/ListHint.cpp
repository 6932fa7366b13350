/*
 * Lays a transparent text label over a list's viewport and keeps it the same size through an event
 * filter. Setting a hint updates the list's accessible description and the label together. A
 * factory gives the label an alert role, so that showing it again is what makes a new text heard.
 */
#include "ListHint.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

namespace melodrix {

namespace {

    // An alert to screen readers: they announce it when it shows, without the focus moving.
    class HintAccessible final : public QAccessibleWidget {
    public:
        explicit HintAccessible(QLabel* label)
            : QAccessibleWidget(label, QAccessible::AlertMessage)
        {
        }

        QString text(QAccessible::Text t) const override
        {
            if (t == QAccessible::Name)
                return static_cast<QLabel*>(widget())->text();
            return QAccessibleWidget::text(t);
        }
    };

    QAccessibleInterface* hintAccessible(const QString& className, QObject* object)
    {
        // Qt asks the factory about other classes too; a null result lets it look further for
        // them.
        if (className == QLatin1String(ListHint::staticMetaObject.className()) && object->isWidgetType())
            return new HintAccessible(static_cast<QLabel*>(object));
        return nullptr;
    }

} // namespace

ListHint::ListHint(QAbstractItemView* list)
    : QLabel(list->viewport())
    , m_list(list)
{
    // A static initialiser runs once, so the factory is installed with the first hint and not
    // again for later ones.
    static const bool factory = [] {
        QAccessible::installFactory(hintAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setObjectName(QStringLiteral("emptyListHint"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(8);
    setStyleSheet(QStringLiteral("color: #5a677d; background: transparent;"));
    // The label covers the whole viewport, so clicks, drops of the pointer and wheel turns must
    // pass through to the list.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(list->viewport()->rect());
    list->viewport()->installEventFilter(this);
    hide();
}

void ListHint::setHint(const QString& text)
{
    // A hidden label reports an empty hint, so clearing twice does nothing, and repeating the
    // shown text causes no second announcement.
    if (text == hint())
        return;
    m_list->setAccessibleDescription(text);
    // Hidden first, so that a new text is announced as it shows.
    hide();
    setText(text);
    setVisible(!text.isEmpty());
}

bool ListHint::eventFilter(QObject* watched, QEvent* event)
{
    // No layout manages the label, so it has to follow the viewport's size by itself.
    if (event->type() == QEvent::Resize && watched == m_list->viewport())
        setGeometry(m_list->viewport()->rect());
    return QLabel::eventFilter(watched, event);
}

} // namespace melodrix
