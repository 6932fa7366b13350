#pragma once

#include <QString>

namespace melodrix {

// Hands addresses, files and folders to the desktop. When no program can be started for
// them (no browser, no player, no file manager) each call throws Error saying so; what
// the started program then does is not looked at.
class Desktop {
public:
    virtual ~Desktop() = default;
    // A web address, opened in the user's browser.
    virtual void openUrl(const QString& address) = 0;
    // A file or folder, opened with its default program (a folder in the file manager).
    virtual void openPath(const QString& path) = 0;
    // Opens the file manager on the file's folder with the file selected.
    virtual void showInFileManager(const QString& file) = 0;
};

class SystemDesktop final : public Desktop {
public:
    void openUrl(const QString& address) override;
    void openPath(const QString& path) override;
    void showInFileManager(const QString& file) override;
};

} // namespace melodrix
