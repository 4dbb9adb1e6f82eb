#include "scripting/local_network.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebPage>
#include <QWebSettings>

namespace paint {

namespace {

// The answer to a refused address: no data, the error "access denied", finished from the event
// loop as a real reply would be.
class c_refused_reply : public QNetworkReply {
public:
    c_refused_reply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setOpenMode(QIODevice::ReadOnly);
        setError(QNetworkReply::ContentAccessDenied, QStringLiteral("network access is off (html_network)"));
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
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        const QString scheme = request.url().scheme().toLower();
        const bool local = scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
                           scheme == QLatin1String("data");
        if (!local && !html_network_allowed())
            return new c_refused_reply(request, operation, this);
        return QNetworkAccessManager::createRequest(operation, request, data);
    }
};

} // namespace

bool html_network_allowed()
{
    const c_config_file* settings = get_main_config_file();
    return settings && settings->get_int_or("html_network", 0) == 1;
}

QNetworkAccessManager* new_local_network_manager(QObject* parent)
{
    return new c_local_network_manager(parent);
}

void keep_page_local(QWebPage* page)
{
    page->setNetworkAccessManager(new_local_network_manager(page));
    if (!html_network_allowed())
        page->settings()->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
}

} // namespace paint
