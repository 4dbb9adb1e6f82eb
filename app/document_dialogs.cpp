/*
 * Puts the questions of the document commands to the user as modal dialogs and hands the answers
 * back as plain values. Callers reach the object through document_dialogs(), which chooses between
 * the installed one and a static default at each call. Start paths arrive in the program's form,
 * are mapped by to_system_path and decoded from the local 8-bit encoding; chosen paths return in
 * that encoding but still in system form, so mapping them back is left to the caller. Captions and
 * filters are UTF-8 instead.
 */
#include "app/document_dialogs.h"

#include "platform/path_map.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/panels/tone_curve_ui.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace paint {

namespace {
// Null means that the program's own dialogs answer.
c_document_dialogs* g_installed = nullptr;

// The save dialog of a filter: a name typed without an extension gets the filter's first one
// before the dialog checks it, so that the question before overwriting names the file that
// will be written.  Qt's own default suffix, kept for the platforms' native dialogs, goes only
// to a path without any dot, folders included, and would turn a typed folder's name into a file
// name: it is set aside while a folder is opened.
class c_save_dialog : public QFileDialog {
public:
    c_save_dialog(const QString& caption, const QString& start, const QString& filter, const QString& suffix)
        : QFileDialog(nullptr, caption, start, filter), suffix_(suffix)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setDefaultSuffix(suffix);
    }

    // Runs each time the user confirms, possibly more than once per dialog, since the base class
    // may keep it open after opening a folder or a refused overwrite.
    void accept() override
    {
        // Found by the object name Qt gives its own name field. Without such a child, typed stays
        // empty and the first branch runs, so edit is not null where setText uses it.
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        // A quoted list of names or an empty name is left to the dialog.
        if (suffix_.isEmpty() || typed.isEmpty() || typed.contains(QLatin1Char('"'))) {
            // An empty suffix_, from a filter naming no extension, also ends here, so the name
            // stays as typed.
            QFileDialog::accept();
        } else if (QFileInfo(directory(), typed).isDir()) {
            // The suffix is put back right after, because the dialog stays open in the new folder
            // and the next confirmation needs it.
            setDefaultSuffix(QString());
            QFileDialog::accept();
            setDefaultSuffix(suffix_);
        } else {
            // Only the last part of the path is tested: with suffix "png", "a.b/pic" becomes
            // "a.b/pic.png", while "pic.v2" stays as it is.
            if (!QFileInfo(typed).fileName().contains(QLatin1Char('.')))
                edit->setText(typed + QLatin1Char('.') + suffix_);
            QFileDialog::accept();
        }
    }

private:
    QString suffix_;
};

QString local_text(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

std::string from_dialog(const QString& chosen)
{
    return chosen.toLocal8Bit().toStdString();
}
} // namespace

std::string c_document_dialogs::open_file_name(const std::string& caption, const std::string& start,
                                               const std::string& filter)
{
    return from_dialog(QFileDialog::getOpenFileName(nullptr, QString::fromUtf8(caption.c_str()),
                                                    local_text(platform::to_system_path(start)),
                                                    QString::fromUtf8(filter.c_str())));
}

std::string c_document_dialogs::save_file_name(const std::string& caption, const std::string& start,
                                               const std::string& filter)
{
    c_save_dialog dialog(QString::fromUtf8(caption.c_str()), local_text(platform::to_system_path(start)),
                         QString::fromUtf8(filter.c_str()),
                         QString::fromUtf8(filter_extension(filter).c_str()));
    // The list is tested too, because first() must not be called on an empty one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return from_dialog(dialog.selectedFiles().first());
}

std::string c_document_dialogs::existing_folder(const std::string& caption)
{
    return from_dialog(QFileDialog::getExistingDirectory(nullptr, QString::fromUtf8(caption.c_str()), QString(),
                                                         QFileDialog::ShowDirsOnly |
                                                             QFileDialog::DontResolveSymlinks));
}

bool c_document_dialogs::new_image(int& width, int& height, int& resolution)
{
    c_new_image_dialog dialog(width, height, resolution);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's variables as they were.
    // Ranges are checked by the caller, new_picture_dialog.
    width = dialog.width_value();
    height = dialog.height_value();
    resolution = dialog.resolution_value();
    return true;
}

int c_document_dialogs::layer_name(c_layer_option_form& form, Layer* layer)
{
    // The form belongs to the caller, who reads the answer from it after this returns.
    return form.run(layer);
}

int c_document_dialogs::channel_name(c_channel_option_form& form, AlphaChannel* channel)
{
    return form.run(channel);
}

int c_document_dialogs::canvas_size(c_canvas_size_form& form)
{
    return form.run();
}

int c_document_dialogs::select_amount(c_select_expand_form& form)
{
    return form.run();
}

int c_document_dialogs::save_web(Pic* picture, int& width, int& height)
{
    // This form is local, unlike those passed in by reference, so the size must be copied out
    // before it is destroyed.
    c_save_web_form dialog;
    const int answer = dialog.run(picture);
    if (answer == 1) {
        width = dialog.width;
        height = dialog.height;
    }
    return answer;
}

int c_document_dialogs::tone_curve(c_tone_curve_ui& runner, Filter* filter)
{
    return runner.exec_tone_curve(filter);
}

int c_document_dialogs::tone_curve_hsv(c_tone_curve_ui& runner, Filter* filter)
{
    return runner.exec_tone_curve_hsv(filter);
}

c_document_dialogs& document_dialogs()
{
    static c_document_dialogs own;
    return g_installed ? *g_installed : own;
}

c_document_dialogs* set_document_dialogs(c_document_dialogs* dialogs)
{
    c_document_dialogs* old = g_installed;
    // Takes effect at the next document_dialogs() call; the returned pointer lets the caller
    // restore the former object.
    g_installed = dialogs;
    return old;
}

std::string filter_extension(const std::string& filter)
{
    // Takes the word characters after the first "*." that has any: "(*.psd *.jpg)" gives "psd",
    // and "(*.* *.png)" gives "png" because "*" is no word character.
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(QString::fromUtf8(filter.c_str()));
    return found.hasMatch() ? found.captured(1).toStdString() : std::string();
}

std::string chosen_folder(const std::string& chosen)
{
    // Looks for "/" only, so it must get the path before to_program_path: "/home/a/pic.png" gives
    // "/home/a".
    const std::size_t slash = chosen.rfind('/');
    return slash == std::string::npos ? std::string() : chosen.substr(0, slash);
}

} // namespace paint
