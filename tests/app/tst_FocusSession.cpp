/*
 * Runs FocusSession with a real FocusOverlay, ActiveWindow and TextInserter on a screen without
 * XTEST, so every paste commit goes through the clipboard. ScriptedEngine replaces the speech
 * engine: it emits what a test says and takes 300 ms to stop, which lets a test act while a commit
 * waits. LibraryDesk plays the docs window over a LibraryFixture: its front decides whether a
 * toggle opens a paste session on the saved draft or a document session, and it records every
 * hand-back. init builds everything anew per test, and cleanup removes the session before what it
 * refers to.
 */
#include "app/FocusSession.h"
#include "core/docs/DocumentDesk.h"
#include "core/library/LibraryFixture.h"
#include "core/delivery/LastText.h"
#include "core/dictation/DictationCleanup.h"
#include "core/dictation/DictationSetting.h"
#include "core/manuscript/Draft.h"
#include "core/manuscript/Manuscript.h"
#include "platform/delivery/TextInserter.h"
#include "platform/net/LocalLanguageModel.h"
#include "platform/system/ActiveWindow.h"
#include "platform/system/XTestTrust.h"
#include "support/ChatServer.h"
#include "support/JournalSound.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedRandom.h"
#include "ui/overlay/FocusOverlay.h"
#include "ui/overlay/ShortcutHints.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotimer.h>

namespace {

// A speech engine that "hears" what the test says, and takes a moment to stop.
class ScriptedEngine : public DictationEngine
{
public:
    bool running = false;
    int stops = 0;

    bool isRunning() const override { return running; }
    QCoro::Task<> start() override
    {
        running = true;
        Q_EMIT stateChanged(State::Listening, QString());
        co_return;
    }
    QCoro::Task<> stop() override
    {
        // Each call is counted at once, and the stop ends 300 ms later. The QPointer ends the
        // coroutine quietly if the engine was deleted during the sleep, as cleanup can do.
        ++stops;
        QPointer<ScriptedEngine> self(this);
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        if (!self)
            co_return;
        running = false;
        Q_EMIT stateChanged(State::Stopped, QString());
    }
    // Confirmed and tentative words arrive together as one updated signal.
    void hear(const QString &confirmed, const QString &tentative) { Q_EMIT updated(confirmed, tentative); }
};

// The docs window as the session sees it, over a real library: `front` is
// what it shows, and what came back is noted.
class LibraryDesk : public DocumentDesk
{
public:
    explicit LibraryDesk(Library &library)
        : m_library(library)
    {
    }

    std::optional<QUrl> front;
    QList<QUrl> finished;

    // front decides what frontDocument answers, so a test picks the session kind by setting it
    // before toggling.
    std::optional<QUrl> frontDocument() const override { return front; }
    std::shared_ptr<Manuscript> manuscriptForWriting(const QUrl &url) override { return m_library.manuscript(url); }
    // Hand-backs are only recorded, so a test can count them.
    void finishedWriting(const QUrl &url) override { finished.append(url); }

private:
    Library &m_library;
};

QStringList hintLabels(FocusOverlay &overlay)
{
    QStringList labels;
    for (const OverlayHint &hint : overlay.hints()->hints())
        labels.append(hint.label);
    return labels;
}

}

// Sessions as the program runs them, on a screen without XTEST: every
// commit of a text takes the clipboard path.
class TestFocusSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void blankCommitClosesAndDeletesTheDraft();
    void commitWithoutPermissionLeavesTextOnClipboard();
    void staleCloseLeavesANewSessionAlone();
    void toggleTwiceClosesAgain();
    void commitWaitsForDictation();
    void escapeDropsAWaitingCommit();
    void dictationIsSmoothed_data();
    void dictationIsSmoothed();
    void dictationSwitch_data();
    void dictationSwitch();
    void documentSessionSavesAndHandsBack();
    void toggleDuringTheClosingFade_data();
    void toggleDuringTheClosingFade();
    void writeInDocumentRefused_data();
    void writeInDocumentRefused();
    void tourAmbienceOutlivesSessions();

private:
    void openAndType(const QString &text);
    void commitByKey();
    void verifyPasteSession();
    void verifyDocumentSession(const QUrl &url);

    std::unique_ptr<ScopedDefaults> m_defaults;
    std::unique_ptr<QTemporaryDir> m_data;
    XTestTrust m_trust;
    std::unique_ptr<ActiveWindow> m_activeWindow;
    std::unique_ptr<TextInserter> m_inserter;
    std::unique_ptr<FocusOverlay> m_overlay;
    std::unique_ptr<FocusSession> m_session;
    std::unique_ptr<ScriptedEngine> m_engine;
    std::unique_ptr<LibraryFixture> m_library;
    std::unique_ptr<LibraryDesk> m_desk;
};

void TestFocusSession::init()
{
    m_defaults = std::make_unique<ScopedDefaults>();
    m_data = std::make_unique<QTemporaryDir>();
    // XDG_DATA_HOME points at the temporary folder before the draft is saved, so Draft::save and
    // Draft::path both use it.
    qputenv("XDG_DATA_HOME", m_data->path().toUtf8());
    // Saved before pasteDraft loads it, so every paste session opens on this text.
    Draft::save(QStringLiteral("vom letzten Mal"));
    auto draft = Manuscript::pasteDraft();
    m_activeWindow = std::make_unique<ActiveWindow>();
    m_inserter = std::make_unique<TextInserter>(m_trust);
    m_overlay = std::make_unique<FocusOverlay>(Mood::winter(), draft, m_defaults->store());
    m_session = std::make_unique<FocusSession>(*m_overlay, draft, m_defaults->store(), m_trust, *m_activeWindow, *m_inserter);
    m_engine = std::make_unique<ScriptedEngine>();
    m_session->setDictation(m_engine.get());
    m_session->configureDictation();
    m_library = std::make_unique<LibraryFixture>(
        QStringList{QStringLiteral("Notiz.md=# Notiz\n"), QStringLiteral("Brief.md=Liebe Ida,")});
    m_library->tree.write(QStringLiteral("Alt.md"), QByteArray("caf\xe9")); // Latin-1
    m_desk = std::make_unique<LibraryDesk>(*m_library->library);
    m_session->setDocumentDesk(m_desk.get());
}

void TestFocusSession::cleanup()
{
    // The session goes first because it refers to the overlay, desk and engine; the desk goes
    // before the library it refers to.
    m_session.reset();
    m_desk.reset();
    m_library.reset();
    m_engine.reset();
    m_overlay.reset();
}

void TestFocusSession::openAndType(const QString &text)
{
    m_session->toggle();
    QVERIFY(m_overlay->isVisible());
    // Keys go to the text view only once it has focus, which the overlay gives after showing.
    QTRY_VERIFY(m_overlay->textView()->hasFocus());
    QTest::keyClicks(m_overlay->textView(), text);
}

void TestFocusSession::commitByKey()
{
    QTest::keyClick(m_overlay->textView(), Qt::Key_Return, Qt::ControlModifier);
}

void TestFocusSession::blankCommitClosesAndDeletesTheDraft()
{
    m_session->toggle();
    QTRY_VERIFY(m_overlay->textView()->hasFocus());
    QCOMPARE(m_overlay->text(), QStringLiteral("vom letzten Mal"));
    // Select all, then delete, leaves the text blank before the commit.
    QTest::keyClick(m_overlay->textView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_overlay->textView(), Qt::Key_Backspace);
    commitByKey();
    QVERIFY(!m_overlay->isVisible());
    // A blank commit removes the draft file and records no recent text.
    QVERIFY(!QFile::exists(Draft::path()));
    QVERIFY(LastText::recent(m_defaults->store()).isEmpty());
    QVERIFY(!m_overlay->notice()->isVisible());
}

void TestFocusSession::commitWithoutPermissionLeavesTextOnClipboard()
{
    // The default XTestTrust is not trusted here, so delivery falls back to the clipboard.
    QVERIFY(!m_trust.isTrusted());
    QSignalSpy delivered(m_session.get(), &FocusSession::delivered);
    openAndType(QStringLiteral(" und weiter"));
    commitByKey();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vom letzten Mal und weiter"));
    QCOMPARE(LastText::recent(m_defaults->store()).value(0), QStringLiteral("vom letzten Mal und weiter"));
    QCOMPARE(delivered.count(), 1);
    // The one delivered signal carries false without the permission.
    QCOMPARE(delivered.first().first().toBool(), false);
    // The notice shows while the overlay stays; the draft is already empty.
    QVERIFY(m_overlay->isVisible());
    QCOMPARE(m_overlay->notice()->text(), FocusSession::notTrustedNotice());
    QVERIFY(m_overlay->notice()->text().contains(QStringLiteral("mit Strg+V einfügen")));
    QCOMPARE(m_overlay->text(), QString());
    QVERIFY(!QFile::exists(Draft::path()));
    // The notice then closes the overlay by itself, within its 2500 ms delay plus a margin.
    QTRY_VERIFY_WITH_TIMEOUT(!m_overlay->isVisible(), 4000);
}

void TestFocusSession::staleCloseLeavesANewSessionAlone()
{
    QCOMPARE(m_session->noticeCloseDelayMs(), 2500);
    // A short delay, so the test can wait well past it.
    m_session->setNoticeCloseDelayMs(200);
    openAndType(QStringLiteral("!"));
    commitByKey();
    QVERIFY(m_overlay->isVisible());
    // Escape during the notice, and a new session right away.
    QTest::keyClick(m_overlay->textView(), Qt::Key_Escape);
    QVERIFY(!m_overlay->isVisible());
    m_session->toggle();
    // The reopened overlay is the second session.
    QCOMPARE(m_session->session(), 2);
    // Well past the old session's close.
    QTest::qWait(600);
    // The first session's delayed close, due after 200 ms, leaves the second session open.
    QVERIFY(m_overlay->isVisible());
}

void TestFocusSession::toggleTwiceClosesAgain()
{
    m_session->toggle();
    m_session->toggle();
    QVERIFY(!m_overlay->isVisible());
    // Closing does not count as a new session.
    QCOMPARE(m_session->session(), 1);
    // isIdle holds only once the closing fade has ended.
    QTRY_VERIFY(m_overlay->isIdle());
    // The draft was kept as it was.
    QCOMPARE(Draft::load(), QStringLiteral("vom letzten Mal"));
}

void TestFocusSession::commitWaitsForDictation()
{
    QSignalSpy delivered(m_session.get(), &FocusSession::delivered);
    openAndType(QStringLiteral(":"));
    QTest::keyClick(m_overlay->textView(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(m_engine->running);
    m_engine->hear(QStringLiteral("heute ist"), QStringLiteral("es still"));
    // Confirmed and tentative words are both in the text, after a space that follows the colon.
    QCOMPARE(m_overlay->text(), QStringLiteral("vom letzten Mal: heute ist es still"));
    commitByKey();
    QCOMPARE(m_overlay->notice()->text(), QStringLiteral("Diktat wird übernommen …"));
    commitByKey(); // a second Ctrl+Return adds nothing
    // The second commit does not stop the engine again.
    QCOMPARE(m_engine->stops, 1);
    // Nothing goes out while the engine takes its 300 ms to stop.
    QVERIFY(delivered.isEmpty());
    // Once the engine has stopped, the whole text goes out, once.
    QTRY_COMPARE(delivered.count(), 1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vom letzten Mal: heute ist es still"));
    QCOMPARE(LastText::recent(m_defaults->store()), QStringList{"vom letzten Mal: heute ist es still"});
    QVERIFY(!m_overlay->textView()->isDictating());
}

void TestFocusSession::escapeDropsAWaitingCommit()
{
    QSignalSpy delivered(m_session.get(), &FocusSession::delivered);
    openAndType(QStringLiteral(" und"));
    QTest::keyClick(m_overlay->textView(), Qt::Key_D, Qt::ControlModifier);
    m_engine->hear(QStringLiteral("noch mehr"), QString());
    commitByKey();
    // Escape while the commit still waits for the engine.
    QTest::keyClick(m_overlay->textView(), Qt::Key_Escape);
    QVERIFY(!m_overlay->isVisible());
    // 700 ms is well past the engine's 300 ms stop, so a late delivery would show here.
    QTest::qWait(700);
    QVERIFY(delivered.isEmpty());
    QVERIFY(LastText::recent(m_defaults->store()).isEmpty());
    // The draft keeps everything, the dictated words included.
    QCOMPARE(Draft::load(), QStringLiteral("vom letzten Mal und noch mehr"));
}

void TestFocusSession::dictationIsSmoothed_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("result");
    QTest::newRow("smoothed") << true << true << "vom letzten Mal: Heute ist es still. Ende";
    QTest::newRow("switched off") << false << true << "vom letzten Mal: heute ist äh es still Ende";
    // The text changes only with smoothing on and a server that answers; otherwise the raw words
    // stay, äh included.
    QTest::newRow("no model") << true << false << "vom letzten Mal: heute ist äh es still Ende";
}

// Against a model server of our own: the smoothing replaces the dictated
// words as one undo step, keeping what was typed while it ran.
void TestFocusSession::dictationIsSmoothed()
{
    QFETCH(bool, enabled);
    QFETCH(bool, serverUp);
    QFETCH(QString, result);
    ChatServer server;
    QVERIFY(server.listen());
    server.answer = [](const ChatRequest &) { return ChatServer::completion(QStringLiteral(" Heute ist es still.")); };
    // The 400 ms delay on the answer leaves time to type while smoothing runs.
    server.delay = std::chrono::milliseconds(400);
    LocalLanguageModel model(m_defaults->store());
    // With serverUp false, the model is pointed at port 1 on localhost instead of the test server.
    model.setDefaultServersForTesting({serverUp ? server.url(QString()) : QUrl(QStringLiteral("http://127.0.0.1:1"))});
    QCoro::waitFor(model.probe());
    DictationCleanup cleanup(m_defaults->store(), model);
    DictationCleanup::setEnabled(m_defaults->store(), enabled);
    m_session->setCleanup(&cleanup);
    QSignalSpy finished(m_session.get(), &FocusSession::dictationFinished);

    openAndType(QStringLiteral(":"));
    QTest::keyClick(m_overlay->textView(), Qt::Key_D, Qt::ControlModifier);
    m_engine->hear(QStringLiteral("heute ist äh es still"), QString());
    // The second Ctrl+D stops the dictation, which starts smoothing when it is on.
    QTest::keyClick(m_overlay->textView(), Qt::Key_D, Qt::ControlModifier);
    if (enabled && serverUp)
        QTRY_COMPARE(m_overlay->notice()->text(), QStringLiteral("Diktat wird geglättet …"));
    else
        QTRY_VERIFY(!m_overlay->textView()->isDictating());
    // Typed while smoothing may still run; the result keeps these words after the smoothed ones.
    QTest::keyClicks(m_overlay->textView(), QStringLiteral(" Ende"));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_overlay->text(), result);
    if (!(enabled && serverUp)) {
        // The server gets no request unless smoothing is on and the server is up.
        QCOMPARE(server.chats().size(), 0);
        return;
    }
    // The model was warmed when the dictation began, and asked once it ended.
    QCOMPARE(server.chats().size(), 2);
    // The first request asks for a single token only: the warm-up.
    QCOMPARE(server.chats().at(0).body.value(QStringLiteral("max_tokens")).toInt(), 1);
    QVERIFY(server.chats().at(1).content(QStringLiteral("user")).contains(QStringLiteral("heute ist äh es still")));
    QTRY_VERIFY(!m_overlay->notice()->isVisible());
    QCOMPARE(m_overlay->textView()->history().undoActionName(), QStringLiteral("Glätten"));
    // Ctrl+Z undoes the smoothing alone, bringing back the raw words while Ende stays.
    QTest::keyClick(m_overlay->textView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_overlay->text(), QStringLiteral("vom letzten Mal: heute ist äh es still Ende"));
}

void TestFocusSession::dictationSwitch_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QList<bool>>("writes");
    QTest::addColumn<int>("stops");
    QTest::addColumn<bool>("offered");

    // Writing false stops a running engine once and needs no stop for an idle one; writing false,
    // then true, leaves dictation offered.
    QTest::newRow("off while dictating") << true << QList<bool>{false} << 1 << false;
    QTest::newRow("off while idle") << false << QList<bool>{false} << 0 << false;
    QTest::newRow("off and on again") << false << QList<bool>{false, true} << 0 << true;
}

// The setting is written as the settings window writes it: the session
// follows the store without being told.
void TestFocusSession::dictationSwitch()
{
    QFETCH(bool, running);
    QFETCH(QList<bool>, writes);
    QFETCH(int, stops);
    QFETCH(bool, offered);

    openAndType(QString());
    if (running)
        QTest::keyClick(m_overlay->textView(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_engine->running, running);
    for (bool enabled : writes)
        DictationSetting::setEnabled(m_defaults->store(), enabled);
    // The engine stops only after its 300 ms, so the check retries.
    QTRY_VERIFY(!m_engine->running);
    QCOMPARE(m_engine->stops, stops);
    QCOMPARE(m_overlay->offersDictation(), offered);
    // Ctrl+D starts the engine only while dictation is still offered.
    QTest::keyClick(m_overlay->textView(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_engine->running, offered);
    // The hints change with the next showing.
    m_session->close();
    QTRY_VERIFY(m_overlay->isIdle());
    // Reopening builds the hints again, now with or without Diktieren.
    m_session->toggle();
    const QList<OverlayHint> hints = m_overlay->hints()->hints();
    QCOMPARE(std::any_of(hints.begin(), hints.end(), [](const OverlayHint &h) { return h.label == QLatin1String("Diktieren"); }),
             offered);
}

void TestFocusSession::verifyPasteSession()
{
    QVERIFY(m_overlay->isVisible());
    // A paste session: the draft buffer as plain text, no document, and the Einfügen and
    // Beiseitelegen hints.
    QCOMPARE(m_overlay->manuscript()->id, QStringLiteral("draft"));
    QCOMPARE(m_overlay->text(), QStringLiteral("vom letzten Mal"));
    QVERIFY(!m_overlay->markdown());
    QCOMPARE(m_overlay->documentUrl(), QUrl());
    QVERIFY(hintLabels(*m_overlay).contains(QStringLiteral("Einfügen")));
    QVERIFY(hintLabels(*m_overlay).contains(QStringLiteral("Beiseitelegen")));
    QCOMPARE(m_session->writingDocument(), std::nullopt);
}

void TestFocusSession::verifyDocumentSession(const QUrl &url)
{
    QVERIFY(m_overlay->isVisible());
    // The very buffer the docs editor shows.
    QCOMPARE(m_overlay->manuscript(), m_library->library->manuscript(url));
    QVERIFY(m_overlay->markdown());
    QCOMPARE(m_overlay->documentUrl(), url);
    QVERIFY(hintLabels(*m_overlay).contains(QStringLiteral("Fertig")));
    QVERIFY(hintLabels(*m_overlay).contains(QStringLiteral("Zurück")));
    QVERIFY(!hintLabels(*m_overlay).contains(QStringLiteral("Einfügen")));
    QCOMPARE(m_session->writingDocument(), url);
}

void TestFocusSession::documentSessionSavesAndHandsBack()
{
    const QUrl url = m_library->url(QStringLiteral("Notiz.md"));
    // With Notiz.md in front, the toggle opens a document session on it.
    m_desk->front = url;
    QSignalSpy delivered(m_session.get(), &FocusSession::delivered);
    QApplication::clipboard()->setText(QStringLiteral("vorher"));

    openAndType(QStringLiteral("Mehr."));
    verifyDocumentSession(url);
    commitByKey();
    // Closed without delivering; the last keys are in the file at once.
    QVERIFY(!m_overlay->isVisible());
    // The typed words follow "# Notiz\n", the file's existing end.
    QCOMPARE(m_library->bytes(QStringLiteral("Notiz.md")), QByteArray("# Notiz\nMehr."));
    QVERIFY(delivered.isEmpty());
    QVERIFY(LastText::recent(m_defaults->store()).isEmpty());
    // The clipboard keeps "vorher", since a document session pastes nothing.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));
    QVERIFY(m_desk->finished.isEmpty()); // not before the fade is over

    // Handed back once the fade ends, and only once.
    QTRY_COMPARE(m_desk->finished, QList<QUrl>{url});
    QTRY_VERIFY(m_overlay->isIdle());
    QCOMPARE(m_desk->finished.size(), 1);
    QCOMPARE(m_session->writingDocument(), std::nullopt);
    QCOMPARE(Draft::load(), QStringLiteral("vom letzten Mal"));

    // With no front document, the next toggle is a paste session on the untouched draft.
    m_desk->front.reset();
    m_session->toggle();
    verifyPasteSession();
}

void TestFocusSession::toggleDuringTheClosingFade_data()
{
    QTest::addColumn<QString>("next"); // the front document at the second toggle, if any
    QTest::newRow("paste session") << QString();
    QTest::newRow("another document") << QStringLiteral("Brief.md");
    QTest::newRow("the same document") << QStringLiteral("Notiz.md");
}

// A second toggle while the first session still fades out: the document is
// handed back once, before the new session starts, and the old fade's end
// leaves the new session alone.
void TestFocusSession::toggleDuringTheClosingFade()
{
    QFETCH(QString, next);
    const QUrl first = m_library->url(QStringLiteral("Notiz.md"));
    m_desk->front = first;
    openAndType(QStringLiteral("Eins"));
    // Escape closes the document session and starts its fade.
    QTest::keyClick(m_overlay->textView(), Qt::Key_Escape);
    QVERIFY(!m_overlay->isVisible());

    m_desk->front = next.isEmpty() ? std::nullopt : std::optional(m_library->url(next));
    // Toggling during the fade hands the first document back at once and writes its file, before
    // the new session opens.
    m_session->toggle();
    QCOMPARE(m_desk->finished, QList<QUrl>{first});
    QCOMPARE(m_library->bytes(QStringLiteral("Notiz.md")), QByteArray("# Notiz\nEins"));
    QTRY_VERIFY(m_overlay->isIdle());
    // The end of the old fade adds no second hand-back.
    QCOMPARE(m_desk->finished, QList<QUrl>{first});
    QCOMPARE(m_session->session(), 2);
    if (next.isEmpty())
        verifyPasteSession();
    else
        verifyDocumentSession(m_library->url(next));
}

void TestFocusSession::writeInDocumentRefused_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("pasteSessionOpen");
    // A document session is refused while a paste session shows, and for a file that is not UTF-8;
    // either way the overlay stays on the draft and the session count is unchanged.
    QTest::newRow("while the overlay shows") << QStringLiteral("Notiz.md") << true;
    QTest::newRow("a file that is not UTF-8") << QStringLiteral("Alt.md") << false;
}

void TestFocusSession::writeInDocumentRefused()
{
    QFETCH(QString, document);
    QFETCH(bool, pasteSessionOpen);
    if (pasteSessionOpen)
        m_session->toggle();
    m_session->writeInDocument(m_library->url(document));
    QCOMPARE(m_overlay->isVisible(), pasteSessionOpen);
    QCOMPARE(m_session->session(), pasteSessionOpen ? 1 : 0);
    QCOMPARE(m_session->writingDocument(), std::nullopt);
    QCOMPARE(m_overlay->manuscript()->id, QStringLiteral("draft"));
}

void TestFocusSession::tourAmbienceOutlivesSessions()
{
    Journal journal;
    JournalEngine engine(journal);
    ScriptedRandom random({0.0});
    QTemporaryDir resources;
    QVERIFY(QDir(resources.path()).mkpath(QStringLiteral("sounds")));
    // An empty winter.ogg is written so the winter loop file exists in the resource folder.
    QFile loop(resources.filePath(QStringLiteral("sounds/winter.ogg")));
    QVERIFY(loop.open(QIODevice::WriteOnly));
    Ambience ambience(engine, random, resources.path(), QStringLiteral("winter"), QStringLiteral("klick"), 0.25f);
    // Only the ambience is given, with no other sound.
    m_session->setSound(nullptr, &ambience);

    m_session->beginTourAmbience();
    QVERIFY(m_session->tourAmbience());
    QVERIFY(ambience.isActive());
    // A session plays its own loop, then the tour's comes back.
    m_session->toggle();
    QVERIFY(ambience.isActive());
    // Closing silences the ambience at first; the tour's loop comes back a while later, hence the
    // retrying check.
    m_session->close();
    QVERIFY(!ambience.isActive());
    QTRY_VERIFY(ambience.isActive());
    m_session->endTourAmbience();
    QVERIFY(!m_session->tourAmbience());
    QVERIFY(!ambience.isActive());

    // The tour ends while a session shows: the session keeps its sound,
    // and nothing starts the tour's again after it.
    m_session->beginTourAmbience();
    m_session->toggle();
    m_session->endTourAmbience();
    QVERIFY(ambience.isActive());
    m_session->close();
    // 1200 ms covers the close and its fade, after which nothing starts the tour's loop again.
    QTest::qWait(1200);
    QVERIFY(!ambience.isActive());
    // The session lets go of the ambience, which is destroyed at the end of this function while
    // the session lives on until cleanup.
    m_session->setSound(nullptr, nullptr);
}

QTEST_MAIN(TestFocusSession)
#include "tst_FocusSession.moc"
