/*
 * Blocking HTTP(S) fetches for background threads. FetchBytes packs a request into a shared TJob,
 * queues it to one fetch thread that starts on first use, and waits on the job's promise.
 * TFetcher, on that thread, runs the transfer, collects the body up to the job's limit, and
 * answers the promise on finish, abort or its own destruction. Per-thread task gates let
 * AbortFetches end every transfer of a closed TBackground. GMutex guards the thread, the fetcher
 * pointer and the stopped flag; once StopFetchThread has run, no thread starts again.
 */
#include "web/Fetch.h"

#include "web/TaskGate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace qb {

namespace web {

namespace {

thread_local const TTaskGate* GCurrentGate = nullptr;

// Shared by the waiting caller and the fetch thread; each path that answers the promise first
// takes the job out of FJobs, so it is answered once.
struct TJob {
    QUrl Url;
    int TimeoutMs = 0;
    QString Agent;
    qint64 Limit = KFetchCeiling;
    const TTaskGate* Gate = nullptr;
    QByteArray Body;
    int Status = 0; // set before Done
    std::promise<QByteArray> Done;
};

// Lives in the fetch thread and runs every transfer there; the threads that asked wait for
// their job's promise.
class TFetcher final : public QObject {
public:
    // Moving the map out keeps Complete from finding these jobs, and disconnecting before abort
    // keeps finished from reaching this object as it goes; waiters get whatever body had arrived.
    ~TFetcher() override
    {
        auto jobs = std::move(FJobs);
        for (auto& [reply, job] : jobs) {
            reply->disconnect(this);
            reply->abort();
            job->Done.set_value(job->Body);
        }
    }

    void Start(const std::shared_ptr<TJob>& job)
    {
        // A gate that closed between the caller's check and now ends the job at once with an empty
        // body.
        if (job->Gate && job->Gate->Closed) {
            job->Done.set_value({});
            return;
        }
        if (!FNet) {
            FNet = new QNetworkAccessManager(this);
            FNet->setAutoDeleteReplies(false);
        }
        QNetworkRequest request(job->Url);
        request.setHeader(QNetworkRequest::UserAgentHeader, job->Agent);
        request.setTransferTimeout(job->TimeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
        QNetworkReply* reply = FNet->get(request);
        FJobs[reply] = job;
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { Collect(reply); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { Complete(reply); });
        // Connect, send and receive each have the timeout; together no more than three.
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        // Example: a 5000 ms timeout caps the whole transfer at 15000 ms; the timer is the reply's
        // child, so it goes with it.
        deadline->start(3 * job->TimeoutMs);
    }

    void Abort(const TTaskGate* gate)
    {
        // Aborting can run Complete at once, which erases from FJobs, so the replies are gathered
        // before any is aborted, and QPointer skips one already gone.
        std::vector<QPointer<QNetworkReply>> replies;
        for (auto& [reply, job] : FJobs)
            if (job->Gate == gate)
                replies.emplace_back(reply);
        for (const auto& reply : replies)
            if (reply)
                reply->abort();
    }

private:
    void Collect(QNetworkReply* reply)
    {
        const auto found = FJobs.find(reply);
        if (found == FJobs.end())
            return;
        TJob& job = *found->second;
        if (!reply->isOpen())
            return;
        // Reads only what fits under the limit: with a limit of 100 and 90 bytes held, at most 10
        // more are taken.
        job.Body += reply->read(job.Limit - job.Body.size());
        if (job.Body.size() >= job.Limit)
            reply->abort();
    }

    void Complete(QNetworkReply* reply)
    {
        // Takes any last bytes before the job leaves the map.
        Collect(reply);
        const auto found = FJobs.find(reply);
        if (found == FJobs.end())
            return;
        const std::shared_ptr<TJob> job = found->second;
        FJobs.erase(found);
        job->Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        job->Done.set_value(job->Body);
    }

    QNetworkAccessManager* FNet = nullptr;
    std::map<QNetworkReply*, std::shared_ptr<TJob>> FJobs;
};

std::mutex GMutex;
QThread* GThread = nullptr;
TFetcher* GFetcher = nullptr;
bool GStopped = false;

// Runs when the application object goes: every fetch still waiting returns what it has.
void StopFetchThread()
{
    std::lock_guard lock(GMutex);
    if (!GThread)
        return;
    TFetcher* fetcher = GFetcher;
    // The fetcher is deleted on its own thread, then quit lets wait below return; GMutex stays
    // held, so Fetcher cannot start a thread meanwhile.
    QMetaObject::invokeMethod(
        fetcher,
        [fetcher] {
            delete fetcher;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    GThread->wait();
    delete GThread;
    GThread = nullptr;
    GFetcher = nullptr;
    // Stays set, so later fetches return empty instead of starting a new thread.
    GStopped = true;
}

// Under GMutex.
TFetcher* Fetcher()
{
    if (GFetcher || GStopped || !QCoreApplication::instance())
        return GFetcher;
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    GThread = new QThread;
    GThread->setObjectName(QStringLiteral("fetch"));
    GFetcher = new TFetcher;
    GFetcher->moveToThread(GThread);
    GThread->start();
    qAddPostRoutine(StopFetchThread);
    return GFetcher;
}

} // namespace

const TTaskGate* CurrentGate()
{
    return GCurrentGate;
}

void SetCurrentGate(const TTaskGate* gate)
{
    GCurrentGate = gate;
}

void AbortFetches(const TTaskGate* gate)
{
    std::lock_guard lock(GMutex);
    // Queued, so Abort runs on the fetch thread after any Start queued before it.
    if (TFetcher* fetcher = GFetcher)
        QMetaObject::invokeMethod(
            fetcher, [fetcher, gate] { fetcher->Abort(gate); }, Qt::QueuedConnection);
}

} // namespace web

QString ProgramAgent()
{
    return QStringLiteral("Quillbar/") + QCoreApplication::applicationVersion();
}

QByteArray FetchBytes(const QString& url, int timeoutMs, const QString& agent, qint64 maxBytes, int* status)
{
    if (status)
        *status = 0;
    const web::TTaskGate* gate = web::CurrentGate();
    if (gate && gate->Closed)
        return {};
    QCoreApplication* app = QCoreApplication::instance();
    // Waiting on the application thread would hold up its event loop for the whole fetch.
    if (!app || QThread::currentThread() == app->thread())
        return {};
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return {};

    auto job = std::make_shared<web::TJob>();
    job->Url = address;
    job->TimeoutMs = qMax(1, timeoutMs);
    job->Agent = agent;
    // A maxBytes of zero or less means the ceiling; larger values are clamped to it.
    job->Limit = maxBytes > 0 ? qMin(maxBytes, KFetchCeiling) : KFetchCeiling;
    job->Gate = gate;
    std::future<QByteArray> answer = job->Done.get_future();
    {
        std::lock_guard lock(web::GMutex);
        web::TFetcher* fetcher = web::Fetcher();
        if (!fetcher)
            return {};
        QMetaObject::invokeMethod(
            fetcher, [fetcher, job] { fetcher->Start(job); }, Qt::QueuedConnection);
    }
    // Only the status is read from the job once its answer is there.
    const std::shared_ptr<const web::TJob> finished = status ? job : nullptr;
    // Without status the caller keeps no reference, and the fetch thread holds the last one.
    job.reset();
    try {
        // Throws future_error when the job is destroyed unanswered, as when the queued Start never
        // runs.
        QByteArray body = answer.get();
        if (finished)
            *status = finished->Status;
        return body;
    } catch (const std::future_error&) {
        // The fetch thread ended before it took the job.
        return {};
    }
}

QString FetchUrl(const QString& url, int timeoutMs, const QString& agent, qint64 maxBytes)
{
    return QString::fromUtf8(FetchBytes(url, timeoutMs, agent, maxBytes));
}

} // namespace qb
