#pragma once

#include "core/base/Error.h"
#include "gui/shell/TMyLibFrm.h"
#include "platform/Platform.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace melodrix::test {

// Records what would leave the machine: the browser and the file manager. Told to fail,
// it throws instead, as a system service that breaks down would.
class RecordingDesktop final : public Desktop {
public:
    void openUrl(const QString& address) override { urls.append(checked(address)); }
    void openPath(const QString& path) override { paths.append(checked(path)); }
    void showInFileManager(const QString& file) override { shown.append(checked(file)); }

    QStringList urls;
    QStringList paths;
    QStringList shown;
    QString failure; // the error's message while not empty

private:
    const QString& checked(const QString& what) const
    {
        if (!failure.isEmpty())
            throw Error(failure);
        return what;
    }
};

// The machine's network connection cannot be pulled by a test: this one answers as told.
class SwitchableConnectivity final : public Connectivity {
public:
    bool isConnected() override { return connected; }
    bool connected = true;
};

// Real settings (a settings file under the temporary config home that the test main
// sets up), real system status, real downloads, a recording desktop.
struct TestPlatform {
    NativeSettingsStore settings;
    RecordingDesktop desktop;
    HostSystemStatus status;
    NetworkDownloader downloader;
    SwitchableConnectivity connectivity;
    Platform platform { settings, desktop, status, downloader, connectivity };
};

// A program folder in a temporary place, with the user folders of every language.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const; // with a trailing separator
    QString file(const QString& relative) const;
    // The folders of a portable program here: catalogues and user files in this folder.
    DataPaths paths() const;

private:
    QTemporaryDir m_dir;
};

// A main window over a program folder of its own. Tests derive from it to lay out the
// catalogues and user files the window should find, then open it.
struct TestWindow {
    TestPlatform p;
    ProgramFolder folder;
    std::unique_ptr<TMyLibFrm> w;

    TMyLibFrm& openWindow()
    {
        w = std::make_unique<TMyLibFrm>(p.platform, folder.paths());
        w->show();
        return *w;
    }
};

// Points the settings at a fresh temporary config home and stops modal boxes.
void prepareGuiTest();
// Writes a settings value, as a previous run of the program would have.
void presetSetting(const QString& key, const QString& value);
// Before the application starts: the headless screen gets this size instead of the
// plugin's 800 x 600, which is smaller than the main window.
void useOffscreenScreenOf(int width, int height);

} // namespace melodrix::test

#define MELODRIX_GUI_TEST_MAIN(TestObject) MELODRIX_GUI_TEST_MAIN_ON_SCREEN(TestObject, 0, 0)

// The same with a headless screen of the given size (0 x 0: the plugin's own).
#define MELODRIX_GUI_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));   \
        if ((width) > 0)                                                                                               \
            melodrix::test::useOffscreenScreenOf((width), (height));                                                   \
        melodrix::test::prepareGuiTest();                                                                              \
        QApplication app(argc, argv);                                                                                  \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
