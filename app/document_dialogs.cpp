#include "app/document_dialogs.h"

#include "app/app_helpers.h"
#include "platform/path_map.h"
#include "ui/mainwindow/new_image_dialog.h"

#include <QFileDialog>

namespace paint {

namespace {
c_document_dialogs* g_installed = nullptr;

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
    return from_dialog(QFileDialog::getSaveFileName(nullptr, QString::fromUtf8(caption.c_str()),
                                                    local_text(platform::to_system_path(start)),
                                                    QString::fromUtf8(filter.c_str())));
}

std::string c_document_dialogs::existing_folder(const std::string& caption)
{
    return from_dialog(QFileDialog::getExistingDirectory(nullptr, QString::fromUtf8(caption.c_str()), QString(),
                                                         QFileDialog::ShowDirsOnly |
                                                             QFileDialog::DontResolveSymlinks));
}

bool c_document_dialogs::new_image(int& width, int& height, int& resolution)
{
    c_new_image_dialog dialog(width, height, resolution, g_interface_language != 1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    width = dialog.width_value();
    height = dialog.height_value();
    resolution = dialog.resolution_value();
    return true;
}

c_document_dialogs& document_dialogs()
{
    static c_document_dialogs own;
    return g_installed ? *g_installed : own;
}

c_document_dialogs* set_document_dialogs(c_document_dialogs* dialogs)
{
    c_document_dialogs* old = g_installed;
    g_installed = dialogs;
    return old;
}

std::string chosen_folder(const std::string& chosen)
{
    const std::size_t slash = chosen.rfind('/');
    return slash == std::string::npos ? std::string() : chosen.substr(0, slash);
}

} // namespace paint
