/*
 * Shows modal boxes and file dialogs, or in test mode answers them from queues without opening
 * anything. One shared state holds the mode, the prepared answers, the dialog handler and the
 * record of what would have been shown. A test switches the mode on first, then queues answers,
 * runs the code and collects the record. The error helpers at the end build on the same message
 * function, so a test sees those errors as well.
 */
#include "Dialogs.h"

#include "core/base/Error.h"
#include "core/base/Identity.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QQueue>

namespace melodrix {

namespace {

    // Each kind of box has its own queue, served first in, first out, so answers for different
    // kinds may be queued in any order relative to each other.
    struct TestState {
        bool on = false;
        QQueue<QMessageBox::StandardButton> answers;
        QQueue<std::optional<QString>> texts;
        QQueue<QStringList> files;
        QQueue<QString> saveNames;
        std::function<int(QDialog*)> dialogHandler;
        QList<Dialogs::Shown> shown;
    };

    TestState& test()
    {
        // Built on first use and shared by the whole process, so what one test leaves here is seen
        // by the next until setTestMode replaces it.
        static TestState state;
        return state;
    }

} // namespace

namespace Dialogs {

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
    {
        if (test().on) {
            // Recorded before an answer is looked up, so a box that falls back to its default is
            // listed too.
            test().shown.append({ icon, title, text, {} });
            if (!test().answers.isEmpty())
                return test().answers.dequeue();
            // With no queued answer, a plain Ok box returns Ok, while the Yes and No of confirm
            // give No, which makes confirm return false.
            return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
        }
        QMessageBox box(icon, title, text, buttons, parent);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        return QMessageBox::StandardButton(box.exec());
    }

    bool confirm(QWidget* parent, const QString& title, const QString& text)
    {
        // No is the default button, so pressing Enter at once does not agree to the question.
        return message(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }

    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& prompt, const QString& preset)
    {
        if (test().on) {
            test().shown.append({ QMessageBox::NoIcon, title, prompt, preset });
            if (!test().texts.isEmpty())
                return test().texts.dequeue();
            return std::nullopt;
        }
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, preset, &ok);
        // Cancelling must differ from accepting an empty line: the first gives nullopt, the second
        // an empty string.
        if (!ok)
            return std::nullopt;
        return text;
    }

    QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& filter)
    {
        if (test().on) {
            test().shown.append({ QMessageBox::NoIcon, title, filter, {} });
            if (!test().files.isEmpty())
                return test().files.dequeue();
            return {};
        }
        return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
    }

    QString getSaveFileName(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
    {
        if (test().on) {
            test().shown.append({ QMessageBox::NoIcon, title, filter, suggested });
            return test().saveNames.isEmpty() ? QString() : test().saveNames.dequeue();
        }
        return QFileDialog::getSaveFileName(parent, title, suggested, filter);
    }

    void setFrame(QDialog* dialog)
    {
        // Changing the flags of a visible window hides it in Qt, so this belongs before the dialog
        // is shown.
        dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }

    int exec(QDialog* dialog)
    {
        // The handler is used whenever one is set, whether or not test mode is on, and the dialog
        // is not added to the record.
        if (test().dialogHandler)
            return test().dialogHandler(dialog);
        return dialog->exec();
    }

    void setTestMode(bool on)
    {
        // Starting from a fresh state drops leftover answers, records and the handler, in both
        // directions. Set the handler and queue answers after this call, or they are lost.
        test() = TestState {};
        test().on = on;
    }

    void setNextAnswer(QMessageBox::StandardButton answer)
    {
        test().answers.enqueue(answer);
    }

    void setNextText(std::optional<QString> text)
    {
        test().texts.enqueue(text);
    }

    void setNextFileNames(const QStringList& files)
    {
        test().files.enqueue(files);
    }

    void setNextSaveFileName(const QString& file)
    {
        test().saveNames.enqueue(file);
    }

    void setDialogHandler(std::function<int(QDialog*)> handler)
    {
        test().dialogHandler = std::move(handler);
    }

    QList<Shown> takeShown()
    {
        // Hands over the record and leaves it empty, so the next call returns only boxes shown
        // since this one.
        return std::exchange(test().shown, {});
    }

} // namespace Dialogs

void showError(QWidget* parent, const QString& message)
{
    // The full stop is added here, so a message that brings its own would end in two.
    Dialogs::message(parent, QMessageBox::Critical, QString::fromLatin1(productName), message + u'.');
}

bool guarded(QWidget* parent, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        // The box opens inside the catch block, and the caller gets control back only once it is
        // closed.
        showError(parent, messageOf(e));
    } catch (...) {
        showError(parent, messageOf());
    }
    return false;
}

} // namespace melodrix
