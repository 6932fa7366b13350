// The peer of starting Melodrix: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Trivial"));
    window.setWindowTitle(QStringLiteral("Trivial"));
    window.resize(900, 650);
    window.show();
    return app.exec();
}
