// A file manager's part in the real-input tests: a small window that drags the files named
// on its command line when the mouse is pressed in it and moved, as a file manager's list
// does. It runs under the same X server as the program and is driven by real X input, so
// the drop reaches the program through the X drag-and-drop protocol.
//
// Usage: drag_source X Y FILE...   (the window's top left corner on the screen)
// Prints "ready" once shown, and after each drag "dropped" or "not dropped".
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource final : public QLabel {
public:
    explicit DragSource(QList<QUrl> files)
        : QLabel(QStringLiteral("Drag me"))
        , m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_files);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::IgnoreAction ? "not dropped" : "dropped");
        std::fflush(stdout);
    }

    void showEvent(QShowEvent* event) override
    {
        QLabel::showEvent(event);
        std::printf("ready\n");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_files;
    QPoint m_pressed;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: drag_source X Y FILE...\n");
        return 2;
    }
    QList<QUrl> files;
    for (const QString& file : args.mid(3))
        files.append(QUrl::fromLocalFile(file));
    DragSource source(files);
    source.setGeometry(args[1].toInt(), args[2].toInt(), 200, 120);
    source.show();
    return QApplication::exec();
}
