#pragma once

#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace melodrix {

// Every modal box of the program goes through here, so that a test can answer a box in
// advance instead of leaving a modal loop waiting for a person.
namespace Dialogs {

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A Yes/No question with the question icon; true on Yes.
    bool confirm(QWidget* parent, const QString& title, const QString& text);

    // The text-input box. Empty when it was cancelled.
    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& prompt, const QString& preset);

    // The file-open dialog for several files.
    QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& filter);

    // The file-save dialog; `suggested` is the file offered. Empty when it was cancelled.
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);

    // Gives a dialog of the program its frame: a caption and a close button, nothing to
    // minimise, maximise or ask for help.
    void setFrame(QDialog* dialog);

    // Runs a dialog of the program modally; returns its result code.
    int exec(QDialog* dialog);

    // --- for tests -------------------------------------------------------------------
    // In test mode nothing is shown: each box takes the next queued answer, or its
    // default (Ok, No, cancel, no files), and is recorded.
    void setTestMode(bool on);
    void setNextAnswer(QMessageBox::StandardButton answer);
    void setNextText(std::optional<QString> text);
    void setNextFileNames(const QStringList& files);
    // The next save dialog's answer (empty: cancelled); the suggested file is recorded as the
    // shown box's preset.
    void setNextSaveFileName(const QString& file);
    // Called with each program dialog instead of running it; it decides the result.
    void setDialogHandler(std::function<int(QDialog*)> handler);

    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QString preset; // the preset text of a text-input box, the file a save dialog offers
    };
    QList<Shown> takeShown();

} // namespace Dialogs

// The standard error box: the product name as caption, the error icon and the message
// with a full stop appended.
void showError(QWidget* parent, const QString& message);

// Runs a handler body; an error that escapes it is shown in the standard error box.
// Returns false when it failed.
bool guarded(QWidget* parent, const std::function<void()>& body);

} // namespace melodrix
