#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class FeedFetcher;
class UserDefaults;

// Looks for a newer version of the program. On Linux the package manager
// installs updates; this only tells the user, once a day and on demand,
// when the feed announces a newer version, and where to download it.
//
// Without a feed (distribution builds) nothing is ever fetched. The feed is
// the build's QM_UPDATE_FEED, or "UpdateFeedURL" when set; only https
// feeds are read.
//
// A scheduled check never interrupts the writing: when mayInterrupt says
// no, the find waits quietly as pendingVersion for the status menu. A check
// the user asked for always answers in a window.
class Updater : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::hours kInterval{24};

    // What a check found.
    enum class Finding {
        Newer,
        NothingNewer, // the feed's version is this one or older
        Failed,       // no feed read; logged
    };
    enum class Trigger { Scheduled, User };
    // What the program does about it.
    enum class Response {
        Offer,    // the offer window
        Pending,  // the status menu's item
        UpToDate, // the window saying so
        Nothing,
    };

    Updater(UserDefaults &defaults, FeedFetcher &fetcher, const QString &currentVersion, QObject *parent = nullptr);

    bool automaticChecks() const;
    void setAutomaticChecks(bool enabled);

    // Asked before a scheduled check's find is shown.
    std::function<bool()> mayInterrupt = [] { return true; };

    std::optional<QString> pendingVersion() const { return m_pendingVersion; }
    bool hasFeed() const;

    // Applies the older "UpdateCheckEnabled" flag once and starts the daily checks.
    void start();

    static Response respond(Finding finding, Trigger trigger, bool mayInterrupt);
    // The wait before the next scheduled check, after one at `last` (none: never).
    static std::chrono::milliseconds untilNextCheck(const std::optional<QDateTime> &last, const QDateTime &now);

public Q_SLOTS:
    // A check the user asked for: its answer shows in a window.
    void checkNow();

Q_SIGNALS:
    void pendingVersionChanged();
    // The window offering `version`, downloaded from `page`. Showing it is
    // the user's attention: pendingVersion is cleared.
    void offered(const QString &version, const QUrl &page);
    void upToDate();

private:
    struct Result
    {
        Finding finding = Finding::Failed;
        QString version;
        QUrl page;
    };

    QCoro::Task<> check(Trigger trigger);
    // Touches nothing of the updater once suspended: it may be gone by then.
    static QCoro::Task<Result> read(FeedFetcher &fetcher, QString location, QString currentVersion);
    void schedule();
    void checkScheduled();
    void setPendingVersion(const std::optional<QString> &version);

    UserDefaults &m_defaults;
    FeedFetcher &m_fetcher;
    QString m_currentVersion;
    QTimer m_timer;
    std::optional<QString> m_pendingVersion;
    bool m_checking = false;
    // A user's check asked for while another ran: it answers that one.
    bool m_userWaiting = false;
};
