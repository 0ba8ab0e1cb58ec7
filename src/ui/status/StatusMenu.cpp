/*
 * Builds a fixed QMenu for the tray icon: a disabled title, hidden update and accessibility items,
 * write and documents items, a recent-texts submenu, a mood submenu, then settings, feedback and
 * quit. Every item only emits a signal. On aboutToShow, the menu emits aboutToOpen so the owner
 * can call refresh(State). refresh updates the write item's shortcut, the hidden items, the mood
 * check marks, and rebuilds the recent-texts list. With debug logging enabled for the category,
 * each opening also logs the visible menu tree.
 */
#include "StatusMenu.h"

#include "core/delivery/LastText.h"
#include "core/moods/Mood.h"
#include "core/text/Graphemes.h"
#include "ui/menus/MenuKeys.h"
#include "ui/menus/MoodIcon.h"

#include <QLoggingCategory>
#include <QMenu>

// Lists what the menu shows each time it opens (enable with QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcStatusMenu, "quillmere.menu", QtWarningMsg)

namespace {

constexpr int kTitleLength = 44;
constexpr int kTooltipLength = 400;

// Recurses into submenus with two spaces of indent per level, and skips hidden items. For example,
// a checked mood one level down logs as "  Name [x]", and the disabled title logs as "Title
// (disabled)".
QString describe(const QMenu *menu, int depth = 0)
{
    QString lines;
    for (QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        QString line = QString(depth * 2, QLatin1Char(' '));
        line += action->isSeparator() ? QStringLiteral("---") : action->text();
        if (action->isCheckable() && action->isChecked())
            line += QStringLiteral(" [x]");
        if (!action->isEnabled())
            line += QStringLiteral(" (disabled)");
        lines += line + QLatin1Char('\n');
        if (action->menu())
            lines += describe(action->menu(), depth + 1);
    }
    return lines;
}

}

StatusMenu::StatusMenu(const QString &version, QObject *parent)
    : QObject(parent)
    , m_menu(new QMenu)
    , m_moodMenu(new QMenu(QStringLiteral("Stimmung"), m_menu))
    , m_recentMenu(new QMenu(QStringLiteral("Letzte Texte"), m_menu))
{
    m_menu->setToolTipsVisible(true);
    m_recentMenu->setToolTipsVisible(true);

    // An empty version shows "?" in the title.
    QAction *title = m_menu->addAction(QStringLiteral("Quillmere v") + (version.isEmpty() ? QStringLiteral("?") : version));
    title->setEnabled(false);

    m_updateItem = m_menu->addAction(QString(), this, &StatusMenu::updateChosen);
    // Both items stay hidden until refresh reports a pending version or missing trust.
    m_updateItem->setVisible(false);
    m_accessItem = m_menu->addAction(QStringLiteral("Bedienungshilfen erlauben \u2026"), this,
                                     &StatusMenu::accessibilityChosen);
    m_accessItem->setVisible(false);
    m_menu->addSeparator();

    m_writeItem = m_menu->addAction(QStringLiteral("Fokus-Schreiben"), this, &StatusMenu::writeChosen);
    m_menu->addAction(QStringLiteral("Dokumente"), this, &StatusMenu::docsChosen);
    m_recentItem = m_menu->addMenu(m_recentMenu);

    for (const Mood &mood : Mood::all()) {
        QAction *item = m_moodMenu->addAction(MoodIcon::forSymbol(mood.symbol()), mood.title);
        // The mood id is stored on the item. refresh matches it to decide which item is checked.
        item->setData(mood.id);
        item->setCheckable(true);
        // The id is captured by value, so each item emits its own mood.
        connect(item, &QAction::triggered, this, [this, id = mood.id] { Q_EMIT moodChosen(id); });
    }
    m_menu->addMenu(m_moodMenu);
    m_menu->addSeparator();

    MenuKeys::assign(m_menu->addAction(QStringLiteral("Einstellungen \u2026"), this, &StatusMenu::settingsChosen),
                     QStringLiteral("\u2318,"));
    m_menu->addAction(QStringLiteral("Feedback senden \u2026"), this, &StatusMenu::feedbackChosen);
    m_menu->addSeparator();
    MenuKeys::assign(m_menu->addAction(QStringLiteral("Quillmere beenden"), this, &StatusMenu::quitChosen),
                     QStringLiteral("\u2318Q"));

    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        Q_EMIT aboutToOpen();
        // qCDebug evaluates its arguments only when debug output is enabled for the category.
        // Since the category defaults to warnings, describe is normally not run.
        qCDebug(lcStatusMenu).noquote() << "status menu opened:\n" + describe(m_menu);
    });
}

StatusMenu::~StatusMenu()
{
    delete m_menu;
}

void StatusMenu::refresh(const State &state)
{
    // The shortcut appears beside the write item only when it has a menu key sequence. Otherwise
    // any shortcut shown earlier is cleared.
    if (state.shortcut.menuKeySequence())
        MenuKeys::assign(m_writeItem, state.shortcut.display());
    else
        MenuKeys::clear(m_writeItem);

    m_accessItem->setVisible(!state.trusted);

    if (state.pendingVersion) {
        m_updateItem->setText(QStringLiteral("Update auf Version ") + *state.pendingVersion
                              + QStringLiteral(" installieren \u2026"));
        m_updateItem->setVisible(true);
    } else {
        m_updateItem->setVisible(false);
    }

    for (QAction *item : m_moodMenu->actions())
        item->setChecked(item->data().toString() == state.selectedMoodId);

    rebuildRecent(state);
}

void StatusMenu::rebuildRecent(const State &state)
{
    // The list is rebuilt from scratch on every refresh. clear drops the previous entries and
    // their connections.
    m_recentMenu->clear();
    // An empty list has two outcomes. If keeping texts is on, the submenu is disabled. If it is
    // off, the submenu stays enabled and shows a single disabled notice.
    if (state.recentTexts.isEmpty()) {
        if (state.keepRecentTexts) {
            m_recentItem->setEnabled(false);
        } else {
            m_recentMenu->addAction(QStringLiteral("Ausgeschaltet (Einstellungen)"))->setEnabled(false);
            m_recentItem->setEnabled(true);
        }
        return;
    }
    m_recentItem->setEnabled(true);
    // The first line is a disabled hint rather than a text, so indices in the signal still count
    // only state.recentTexts.
    m_recentMenu->addAction(QStringLiteral("Klicken kopiert den Text"))->setEnabled(false);
    for (int index = 0; index < state.recentTexts.size(); ++index) {
        const QString &text = state.recentTexts.at(index);
        // Titles are shortened to 44 by LastText::title. Tooltips hold up to 400 graphemes, so
        // long texts still preview more than the title.
        QString title = LastText::title(text, kTitleLength);
        // A lone "&" would turn the next letter into a menu accelerator.
        QAction *item = m_recentMenu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setToolTip(Graphemes::prefix(text, kTooltipLength));
        // The index refers to state.recentTexts as it was when the list was built. A later refresh
        // rebuilds the list, so indices follow the new list.
        connect(item, &QAction::triggered, this, [this, index] { Q_EMIT recentTextChosen(index); });
    }
    m_recentMenu->addSeparator();
    m_recentMenu->addAction(QStringLiteral("Verlauf löschen"), this, &StatusMenu::clearRecentChosen);
}
