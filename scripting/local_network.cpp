#include "scripting/local_network.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebPage>
#include <QWebSettings>

namespace paint {

namespace {

// The answer to a refused address: no data, the error "access denied" with the reason, finished
// from the event loop as a real reply would be.
class c_refused_reply : public QNetworkReply {
public:
    c_refused_reply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                    const QString& reason, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setOpenMode(QIODevice::ReadOnly);
        setError(QNetworkReply::ContentAccessDenied, reason);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(QNetworkReply::ContentAccessDenied);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class c_local_network_manager : public QNetworkAccessManager {
public:
    c_local_network_manager(const QString& folder, QObject* parent) : QNetworkAccessManager(parent), folder_(folder) {}

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        const QString scheme = request.url().scheme().toLower();
        if (scheme == QLatin1String("file")) {
            if (!file_url_inside(request.url(), folder_))
                return new c_refused_reply(request, operation, QStringLiteral("outside the page folder"), this);
        } else if (scheme != QLatin1String("qrc") && scheme != QLatin1String("data") && !html_network_allowed()) {
            return new c_refused_reply(request, operation, QStringLiteral("network access is off (html_network)"), this);
        }
        return QNetworkAccessManager::createRequest(operation, request, data);
    }

private:
    const QString folder_;
};

// The real path of an absolute path: symbolic links and "." and ".." resolved.  A path that does
// not exist takes its real folder and its own name; a dangling link, a missing folder or a name
// of dots gives "".
QString real_path(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute())
        return QString();
    if (info.exists())
        return info.canonicalFilePath();
    const QString name = info.fileName();
    if (info.isSymLink() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

} // namespace

bool file_url_inside(const QUrl& url, const QString& folder)
{
    if (!url.isLocalFile() || !url.host().isEmpty() || folder.isEmpty())
        return false;
    QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = real_path(url.toLocalFile());
    if (root.isEmpty() || path.isEmpty())
        return false;
    if (path == root)
        return true;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return path.startsWith(root);
}

bool html_network_allowed()
{
    const c_config_file* settings = get_main_config_file();
    return settings && settings->get_int_or("html_network", 0) == 1;
}

QNetworkAccessManager* new_local_network_manager(QObject* parent, const QString& folder)
{
    return new c_local_network_manager(folder, parent);
}

void keep_page_local(QWebPage* page, const QString& folder)
{
    page->setNetworkAccessManager(new_local_network_manager(page, folder));
    if (!html_network_allowed())
        page->settings()->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
}

} // namespace paint
