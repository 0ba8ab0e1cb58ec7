/*
 * Keeps a single-shot timer set for the next daily check from the stored last-check time, and
 * resets it whenever the automatic-checks flag or the feed setting changes. A check reads the feed
 * through the fetcher in a coroutine and compares versions; respond then maps finding, trigger and
 * mayInterrupt to an offer, a pending version, an up-to-date window or nothing. Only one check
 * runs at a time. Scheduled checks begin only after start().
 */
#include "Updater.h"

#include "core/app/BuildSettings.h"
#include "core/log/Log.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/update/FeedFetcher.h"
#include "core/update/UpdateFeed.h"
#include "core/update/VersionNumber.h"

#include <QPointer>

#include <utility>

Updater::Updater(UserDefaults &defaults, FeedFetcher &fetcher, const QString &currentVersion, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_fetcher(fetcher)
    , m_currentVersion(currentVersion)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Updater::checkScheduled);
}

bool Updater::automaticChecks() const
{
    // Unset means on.
    return m_defaults.flag(SettingsKey::updateAutomaticChecks, true);
}

void Updater::setAutomaticChecks(bool enabled)
{
    m_defaults.setValue(SettingsKey::updateAutomaticChecks, enabled);
}

namespace {

QString feedLocation(const UserDefaults &defaults)
{
    // A blank or whitespace-only setting falls back to the build's feed; when that is empty too,
    // hasFeed is false and nothing is scheduled.
    const QString configured = defaults.string(SettingsKey::updateFeedURL).value_or(QString()).trimmed();
    return configured.isEmpty() ? BuildSettings::updateFeed() : configured;
}

}

bool Updater::hasFeed() const
{
    return !feedLocation(m_defaults).isEmpty();
}

void Updater::start()
{
    // The older flag is copied once and removed, so later starts skip this.
    if (const std::optional<bool> old = m_defaults.boolean(SettingsKey::updateCheckEnabled)) {
        setAutomaticChecks(*old);
        m_defaults.remove(SettingsKey::updateCheckEnabled);
    }
    m_defaults.onChange(SettingsKey::updateAutomaticChecks, this, [this] { schedule(); });
    m_defaults.onChange(SettingsKey::updateFeedURL, this, [this] { schedule(); });
    schedule();
}

Updater::Response Updater::respond(Finding finding, Trigger trigger, bool mayInterrupt)
{
    switch (finding) {
    case Finding::Newer:
        // A user check always offers a newer version; a scheduled one offers only when
        // mayInterrupt allows, else it becomes pending. Failed answers nothing for either trigger.
        return trigger == Trigger::User || mayInterrupt ? Response::Offer : Response::Pending;
    case Finding::NothingNewer:
        return trigger == Trigger::User ? Response::UpToDate : Response::Nothing;
    case Finding::Failed:
        break;
    }
    return Response::Nothing;
}

std::chrono::milliseconds Updater::untilNextCheck(const std::optional<QDateTime> &last, const QDateTime &now)
{
    // A last check in the future means the clock was set back: check now.
    if (!last || !last->isValid() || *last > now)
        return std::chrono::milliseconds(0);
    // Last check yesterday 10:00, now 08:00: 2 hours left. A check more than 24 hours ago gives a
    // negative value, clamped to 0.
    const qint64 left = now.msecsTo(last->addDuration(kInterval));
    return std::chrono::milliseconds(std::max<qint64>(left, 0));
}

void Updater::schedule()
{
    m_timer.stop();
    // Stopping first means turning checks off or removing the feed cancels a waiting check.
    if (!hasFeed() || !automaticChecks())
        return;
    std::optional<QDateTime> last;
    if (const std::optional<qint64> stored = m_defaults.integer(SettingsKey::updateLastCheck))
        last = QDateTime::fromMSecsSinceEpoch(*stored, Qt::UTC);
    m_timer.start(untilNextCheck(last, QDateTime::currentDateTimeUtc()));
}

void Updater::checkScheduled()
{
    // Stored first, so a restart during the check does not check again today.
    m_defaults.setValue(SettingsKey::updateLastCheck, double(QDateTime::currentMSecsSinceEpoch()));
    check(Trigger::Scheduled);
    // check() has stored nothing yet and returns at its first suspension; the last-check time just
    // written puts the next timer 24 hours out.
    schedule();
}

void Updater::checkNow()
{
    check(Trigger::User);
}

QCoro::Task<> Updater::check(Trigger trigger)
{
    if (trigger == Trigger::User)
        m_userWaiting = true;
    // A second call returns at once; m_userWaiting set above makes the running check answer as the
    // user's.
    if (m_checking)
        co_return;
    m_checking = true;
    QPointer<Updater> self(this);
    QCoro::Task<Result> reading = read(m_fetcher, feedLocation(m_defaults), m_currentVersion);
    const Result result = co_await reading;
    // The updater was destroyed during the read, so no member is touched.
    if (!self)
        co_return;
    m_checking = false;
    // Reads and clears the flag in one step.
    const Trigger answered = std::exchange(m_userWaiting, false) ? Trigger::User : trigger;
    switch (respond(result.finding, answered, mayInterrupt())) {
    case Response::Offer:
        setPendingVersion(std::nullopt);
        Q_EMIT offered(result.version, result.page);
        break;
    case Response::Pending:
        setPendingVersion(result.version);
        break;
    case Response::UpToDate:
        Q_EMIT upToDate();
        break;
    case Response::Nothing:
        break;
    }
}

QCoro::Task<Updater::Result> Updater::read(FeedFetcher &fetcher, QString location, QString currentVersion)
{
    // A default Result is Finding::Failed.
    if (location.isEmpty()) {
        Log::line(QStringLiteral("no update feed is configured; nothing is fetched"));
        co_return Result{};
    }
    QCoro::Task<std::optional<QByteArray>> fetching = fetcher.fetch(QUrl(location, QUrl::StrictMode));
    const std::optional<QByteArray> body = co_await fetching;
    if (!body)
        co_return Result{};
    const std::optional<UpdateFeed> feed = UpdateFeed::parse(*body);
    if (!feed) {
        Log::line(QStringLiteral("the update feed %1 names no version with an https download page").arg(location));
        co_return Result{};
    }
    // isNewer is false when either version does not parse, so that also reads as nothing newer.
    if (!VersionNumber::isNewer(feed->version, currentVersion)) {
        Log::line(QStringLiteral("the update feed %1 offers version %2; this is %3, nothing newer")
                      .arg(location, feed->version, currentVersion));
        co_return Result{Finding::NothingNewer, feed->version, feed->page};
    }
    co_return Result{Finding::Newer, feed->version, feed->page};
}

void Updater::setPendingVersion(const std::optional<QString> &version)
{
    // exchange stores the new value and returns the old; the signal fires only on a real change.
    if (std::exchange(m_pendingVersion, version) != version)
        Q_EMIT pendingVersionChanged();
}
