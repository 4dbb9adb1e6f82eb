#include "scripting/local_network.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "platform/file_kind.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebPage>
#include <QWebSettings>

#include <cerrno>

namespace paint {

namespace {

// The answer to a refused address or a file that cannot be read: no data, the error with the
// reason, finished from the event loop as a real reply would be.
class c_refused_reply : public QNetworkReply {
public:
    c_refused_reply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                    NetworkError error, const QString& reason, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setOpenMode(QIODevice::ReadOnly);
        setError(error, reason);
        setFinished(true);
        QTimer::singleShot(0, this, [this, error] {
            emit errorOccurred(error);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

// A "file:" read: the bytes of a file opened by platform::open_regular_file, with its length
// and last-write time, announced from the event loop as Qt's own file replies do.
class c_file_reply : public QNetworkReply {
public:
    c_file_reply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, int fd,
                 QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
        QNetworkReply::open(QIODevice::ReadOnly);
        setFinished(true);
        size_ = file_.size();
        setHeader(QNetworkRequest::LastModifiedHeader, file_.fileTime(QFileDevice::FileModificationTime));
        setHeader(QNetworkRequest::ContentLengthHeader, size_);
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            emit downloadProgress(size_, size_);
            emit readyRead();
            emit finished();
        });
    }
    void abort() override { file_.close(); }
    void close() override
    {
        file_.close();
        QNetworkReply::close();
    }
    qint64 bytesAvailable() const override
    {
        return QNetworkReply::bytesAvailable() + (file_.isOpen() ? file_.bytesAvailable() : 0);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        if (!file_.isOpen())
            return -1;
        const qint64 n = file_.read(data, most);
        if (file_.bytesAvailable() == 0)
            file_.close();
        return n > 0 ? n : -1;
    }

private:
    QFile file_;
    qint64 size_ = 0;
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


// The real path of the "file:" address when it lies inside the folder (the folder itself
// included), both taken by their real paths; "" otherwise.
QString real_path_inside(const QUrl& url, const QString& folder)
{
    if (!url.isLocalFile() || !url.host().isEmpty() || folder.isEmpty())
        return QString();
    QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = real_path(url.toLocalFile());
    if (root.isEmpty() || path.isEmpty())
        return QString();
    if (path == root)
        return path;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return path.startsWith(root) ? path : QString();
}

// "file:" addresses read regular files and write none: a page's script cannot empty or make a
// file with a PUT, nor remove one, and a pipe or a device under a file's name cannot hold the
// program.  Which files may be read, and what other addresses get, is the subclass's.
class c_file_reading_manager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        if (request.url().scheme().toLower() == QLatin1String("file"))
            return read_file(operation, request);
        return other_request(operation, request, data);
    }

    // The real path of the file the address may read, "" for none; `why` says why not.
    virtual QString readable_path(const QUrl& url, QString& why) const = 0;
    virtual QNetworkReply* other_request(Operation operation, const QNetworkRequest& request, QIODevice* data)
    {
        return QNetworkAccessManager::createRequest(operation, request, data);
    }

    QNetworkReply* refuse(Operation operation, const QNetworkRequest& request, const QString& reason,
                          QNetworkReply::NetworkError error = QNetworkReply::ContentAccessDenied)
    {
        return new c_refused_reply(request, operation, error, reason, this);
    }

private:
    QNetworkReply* read_file(Operation operation, const QNetworkRequest& request)
    {
        if (operation != GetOperation && operation != HeadOperation)
            return refuse(operation, request, QStringLiteral("pages only read files"),
                          QNetworkReply::ContentOperationNotPermittedError);
        QString why;
        const QString path = readable_path(request.url(), why);
        if (path.isEmpty())
            return refuse(operation, request, why);
        const int fd = platform::open_regular_file(QFile::encodeName(path).toStdString());
        if (fd < 0)
            return errno == ENOENT ? refuse(operation, request, QStringLiteral("no such file"),
                                            QNetworkReply::ContentNotFoundError)
                                   : refuse(operation, request, QStringLiteral("not a readable file"));
        return new c_file_reply(request, operation, fd, this);
    }
};

// A panel page's: the files of its own folder, and the network only while "html_network" is 1.
class c_local_network_manager : public c_file_reading_manager {
public:
    c_local_network_manager(const QString& folder, QObject* parent) : c_file_reading_manager(parent), folder_(folder) {}

    const QString& folder() const { return folder_; }

protected:
    QString readable_path(const QUrl& url, QString& why) const override
    {
        why = QStringLiteral("outside the page folder");
        return real_path_inside(url, folder_);
    }

    QNetworkReply* other_request(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        const QString scheme = request.url().scheme().toLower();
        if (scheme != QLatin1String("qrc") && scheme != QLatin1String("data") && !html_network_allowed())
            return refuse(operation, request, QStringLiteral("network access is off (html_network)"));
        return QNetworkAccessManager::createRequest(operation, request, data);
    }

private:
    const QString folder_;
};

// A page the user addressed: any local file on this machine, and every other address as Qt
// serves it.
class c_typed_page_manager : public c_file_reading_manager {
public:
    using c_file_reading_manager::c_file_reading_manager;

protected:
    QString readable_path(const QUrl& url, QString& why) const override
    {
        why = QStringLiteral("no local file");
        return url.isLocalFile() && url.host().isEmpty() ? real_path(url.toLocalFile()) : QString();
    }
};

} // namespace

bool file_url_inside(const QUrl& url, const QString& folder)
{
    return !real_path_inside(url, folder).isEmpty();
}

QString page_file_folder(QWebPage* page)
{
    const auto* manager = page ? dynamic_cast<const c_local_network_manager*>(page->networkAccessManager()) : nullptr;
    return manager ? manager->folder() : QString();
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

void keep_page_files_read_only(QWebPage* page)
{
    page->setNetworkAccessManager(new c_typed_page_manager(page));
}

void keep_page_local(QWebPage* page, const QString& folder)
{
    page->setNetworkAccessManager(new_local_network_manager(page, folder));
    if (!html_network_allowed())
        page->settings()->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
}

} // namespace paint
